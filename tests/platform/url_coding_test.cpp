/*
 * Pins down how CommonProcs combines a base with a relative address, splits an address into parts
 * and joins them again, and percent-encodes and decodes text in a chosen code page. CombineUrl
 * works on whole strings, while ResolveAddress works on parts that SplitAddress has filled, and
 * JoinAddress turns parts back into a string. In the coding tests a code page of -1 means the
 * default, in which "é" is the single byte E9, whereas 65001 makes it C3 A9.
 */
#include "platform/common_procs.h"

#include <gtest/gtest.h>

namespace {

// RFC 3986 section 5.4: every normal and abnormal example against its base.
TEST(UrlCombine, Rfc3986Examples)
{
    // A relative path replaces what follows the base path's last slash, here "d;p", and drops the
    // query: "g" lands in "/b/c/" and "../g" in "/b/". An empty address or "#s" keeps path and
    // query, and "?y" keeps the path alone.
    const QString base = QStringLiteral("http://a/b/c/d;p?q");
    // Surplus ".." segments stop at the root, and dots after "?" or "#" are ordinary text.
    // "http:g" comes back unchanged because a scheme makes an address absolute, even when it
    // equals the base's scheme.
    const std::pair<const char*, const char*> cases[] = {
        // 5.4.1 normal examples
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // 5.4.2 abnormal examples
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [relative, expected] : cases)
        EXPECT_EQ(CommonProcs::CombineUrl(base, QString::fromUtf8(relative)), QString::fromUtf8(expected))
            << relative;

    // A host without a path, and parts kept whole.
    EXPECT_EQ(CommonProcs::CombineUrl("http://example.com", "page.html"), "http://example.com/page.html");
    // The base's own query is dropped, and "%20" passes through without being decoded.
    EXPECT_EQ(CommonProcs::CombineUrl("https://example.com/dir/x.html?a=1", "../y.html?b=%20"),
              "https://example.com/y.html?b=%20");
}

TEST(UrlCombine, SplitAddressParts)
{
    CommonProcs::AddressParts parts;
    // The parts are stored without their delimiters, apart from the slash that starts the path;
    // JoinAddress has to put "://", "@", ":", "?" and "#" back.
    ASSERT_TRUE(CommonProcs::SplitAddress("https://user:pw@www.example.com:8443/a/b.html?q=1#top", parts));
    EXPECT_EQ(parts.scheme, "https");
    EXPECT_EQ(parts.userInfo, "user:pw");
    EXPECT_EQ(parts.host, "www.example.com");
    EXPECT_EQ(parts.port, "8443");
    EXPECT_EQ(parts.path, "/a/b.html");
    EXPECT_EQ(parts.query, "q=1");
    EXPECT_EQ(parts.fragment, "top");
    EXPECT_EQ(CommonProcs::JoinAddress(parts), "https://user:pw@www.example.com:8443/a/b.html?q=1#top");

    ASSERT_TRUE(CommonProcs::SplitAddress("http://[::1]:80/", parts));
    // The brackets stay in the host, which keeps the colons inside them apart from the one before
    // the port.
    EXPECT_EQ(parts.host, "[::1]");
    EXPECT_EQ(parts.port, "80");
    ASSERT_TRUE(CommonProcs::SplitAddress("http://h/?", parts));
    EXPECT_TRUE(parts.hasQuery);
    EXPECT_EQ(CommonProcs::JoinAddress(parts), "http://h/?");
    EXPECT_FALSE(CommonProcs::SplitAddress("", parts));

    CommonProcs::AddressParts base;
    CommonProcs::AddressParts relative;
    CommonProcs::SplitAddress("http://h/a/b", base);
    CommonProcs::SplitAddress("../c", relative);
    // Dropping "b" from "/a/b" leaves "/a/", and ".." then climbs to "/", which gives "/c".
    EXPECT_EQ(CommonProcs::ResolveAddress(base, relative), "http://h/c");
}

TEST(UrlCoding, EncodeInWindows1252AndUtf8)
{
    struct Case {
        QString text;
        bool keepBlanks;
        // Characters to leave unescaped in addition to letters, digits and "-_.~".
        QString keep;
        int codePage;
        QString encoded;
    } const cases[] = {
        {QString::fromUtf8("café"), false, "", -1, "caf%E9"},
        {QString::fromUtf8("café"), false, "", 1252, "caf%E9"},
        {QString::fromUtf8("café"), false, "", 65001, "caf%C3%A9"},
        {QString::fromUtf8("€"), false, "", -1, "%80"},
        {QString::fromUtf8("€"), false, "", 65001, "%E2%82%AC"},
        {"blue widgets", false, "", -1, "blue%20widgets"},
        {"blue widgets", true, "", -1, "blue widgets"},
        {"a+b&c=d/e?f%", false, "", 65001, "a%2Bb%26c%3Dd%2Fe%3Ff%25"},
        {"a+b/c%", false, "+/%", 65001, "a+b/c%25"}, // "%" is always escaped
        {"-_.~AZaz09", false, "", -1, "-_.~AZaz09"},
        {QString::fromUtf8("日本"), false, "", 65001, "%E6%97%A5%E6%9C%AC"},
        {QString::fromUtf8("日本"), false, "", 932, "%93%FA%96%7B"},
        {QString::fromUtf8("日"), false, "", -1, "%3F"}, // not in Windows-1252
        {"", false, "", -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonProcs::UrlEncode(c.text, c.keepBlanks, c.keep, c.codePage), c.encoded)
            << c.text.toStdString() << " in " << c.codePage;
        // "%3F" may stand for a character the code page lacks, and "日" would then come back as
        // "?". The condition looks only at the encoded text, so the row with a genuine "?" is left
        // out of the way back too, as is the row with a keep list.
        if (!c.encoded.contains("%3F") && c.keep.isEmpty()) {
            EXPECT_EQ(CommonProcs::UrlDecode(c.encoded, c.codePage), c.text) << c.encoded.toStdString();
        }
    }
}

// Addresses from pages: a run of escapes is UTF-8 when it spells UTF-8, else
// the default code page, run by run.
TEST(UrlCoding, DecodePreferringUtf8ReadsEachRunOnItsOwn)
{
    EXPECT_EQ(CommonProcs::UrlDecodePreferringUtf8("Kleinger%C3%A4te"), QString::fromUtf8("Kleingeräte"));
    // The slash separates two runs: E9 alone is not valid UTF-8 and is read in the default page,
    // while C3 A9 is valid, and both give "é".
    EXPECT_EQ(CommonProcs::UrlDecodePreferringUtf8("caf%E9/%C3%A9"), QString::fromUtf8("café/é"));
    // "%25" becomes "%" and the result is not decoded again, while "%zz" and the cut-off "%4" stay
    // as typed.
    EXPECT_EQ(CommonProcs::UrlDecodePreferringUtf8("100%25%zz%4"), "100%%zz%4");
}

TEST(UrlCoding, DecodeLeavesBrokenEscapesAlone)
{
    EXPECT_EQ(CommonProcs::UrlDecode("100%", 65001), "100%");
    EXPECT_EQ(CommonProcs::UrlDecode("%4", 65001), "%4");
    // A broken escape does not stop the decoding: the "%41" behind it still becomes "A".
    EXPECT_EQ(CommonProcs::UrlDecode("%zz%41", 65001), "%zzA");
    EXPECT_EQ(CommonProcs::UrlDecode("a+b", 65001), "a+b");
    // Only the escaped bytes go through the code page. The default page lacks "日" and "本", so
    // sending the whole text through it would turn them into "?".
    EXPECT_EQ(CommonProcs::UrlDecode(QString::fromUtf8("日%20本"), -1), QString::fromUtf8("日 本"));
    EXPECT_EQ(CommonProcs::UrlDecode("caf%E9", -1), QString::fromUtf8("café"));
    EXPECT_EQ(CommonProcs::UrlDecode("caf%C3%A9", 65001), QString::fromUtf8("café"));
}

} // namespace
