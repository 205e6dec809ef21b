// Whether an address needs the browser's encoding, told from its bytes, for
// each character that decides it at every place of a long address (the bytes
// are looked at in chunks: a character at a chunk's edge must count too).
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct EncodingCase {
    const char* what; // put into the address
    bool needs;       // before the fragment
};

TEST(HttpClientUrl, TheBrowserEncodingIsNeededWhereverTheCharacterStands)
{
    const EncodingCase cases[] = {
        {" ", true},       {"\t", true},      {"\x7f", true},      {"\x01", true}, {"%", true},
        {"%4", true},      {"%4g", true},     {"%41", false},      {"%aF", false}, {"!", false},
        {"~", false},      {"\"", false},     {"+", false},
    };
    const QByteArray head = "http://site.test/";
    for (const EncodingCase& c : cases) {
        for (qsizetype at = 0; at <= 48; ++at) {
            const QByteArray url = head + QByteArray(at, 'a') + c.what + QByteArray(48 - at, 'z');
            EXPECT_EQ(HttpClient::NeedsBrowserEncoding(url), c.needs) << c.what << " at " << at;
            EXPECT_EQ(HttpClient::BrowserEncodedUrl(QString::fromLatin1(url)) != url, c.needs) << c.what << " at " << at;
            // Behind a fragment nothing is encoded; a "#" ends what is looked at.
            const QByteArray fragment = head + QByteArray(at, 'a') + "#x" + c.what + "z";
            EXPECT_FALSE(HttpClient::NeedsBrowserEncoding(fragment)) << c.what << " behind # at " << at;
            const QByteArray before = head + QByteArray(at, 'a') + c.what + "#" + QByteArray(40, 'z');
            EXPECT_EQ(HttpClient::NeedsBrowserEncoding(before), c.needs) << c.what << " before # at " << at;
        }
    }
    // Blanks around the address go.
    EXPECT_TRUE(HttpClient::NeedsBrowserEncoding(" " + head + QByteArray(40, 'a')));
    EXPECT_TRUE(HttpClient::NeedsBrowserEncoding(head + QByteArray(40, 'a') + " "));
    EXPECT_FALSE(HttpClient::NeedsBrowserEncoding(head + QByteArray(40, 'a')));
    EXPECT_FALSE(HttpClient::NeedsBrowserEncoding(QByteArray()));
    // Shorter than a chunk.
    EXPECT_TRUE(HttpClient::NeedsBrowserEncoding("/a b"));
    EXPECT_TRUE(HttpClient::NeedsBrowserEncoding("/a%4"));
    EXPECT_FALSE(HttpClient::NeedsBrowserEncoding("/a%41#b c"));
}

} // namespace
