/*
 * Tests the enciphering of stored texts: sealing and opening with a key text, the settings that
 * replace the built-in keys, and the search for enciphered values in raw bytes. Encipher puts a
 * marker in front of its result, and Decipher, IsEnciphered and HoldsEnciphered tell sealed values
 * from plain ones by it. EncipheredWatch does the same search on bytes that arrive in parts, and
 * must agree with HoldsEnciphered however they are cut.
 */
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"
#include "tests/support/temp_home.h"

#include <vector>

namespace {

class StringCipherTest : public TempHomeTest {};

const QString Key = QStringLiteral("Keep clear of gulls!");

TEST_F(StringCipherTest, RoundTripsTextsAndHidesThem)
{
    // Covers INI separators and a trailing blank, line breaks, characters beyond Latin-1 including
    // a surrogate pair, and a long text.
    const QStringList texts = {
        QStringLiteral("hunter2"),
        QStringLiteral("p=a;s,s\\word with blanks "),
        QStringLiteral("line one\r\nline two"),
        QStringLiteral("Пароль 密码 κωδικός 😀"),
        QString(500, u'x'),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QString sealed = StringCipher::Encipher(text, Key);
        EXPECT_TRUE(sealed.startsWith(QLatin1StringView(StringCipher::Marker)));
        EXPECT_TRUE(StringCipher::IsEnciphered(sealed));
        EXPECT_FALSE(sealed.contains(text));
        // Only Base64 characters follow the marker: safe in INI files and stores.
        EXPECT_EQ(sealed, QString::fromLatin1(sealed.toLatin1()));
        // Starts as the opposite of what is expected, so Decipher has to set it.
        bool ok = false;
        EXPECT_EQ(StringCipher::Decipher(sealed, Key, &ok), text);
        EXPECT_TRUE(ok);
        // A fresh nonce every time.
        EXPECT_NE(StringCipher::Encipher(text, Key), sealed);
    }
}

TEST_F(StringCipherTest, PlainAndEmptyValuesPassThrough)
{
    // Without the colon, or in lower case, the marker does not count. Such a text comes back
    // unchanged with ok true: ok means that nothing failed, not that something was deciphered.
    for (const QString& plain : {QStringLiteral("hunter2"), QStringLiteral("RWC1"), QStringLiteral("rwc1:abc"),
                                 QString()}) {
        bool ok = false;
        EXPECT_EQ(StringCipher::Decipher(plain, Key, &ok), plain);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(StringCipher::IsEnciphered(plain));
    }
    // An empty text stays empty and gets no marker.
    EXPECT_EQ(StringCipher::Encipher(QString(), Key), QString());
}

TEST_F(StringCipherTest, WrongKeyOrTamperedValueGivesEmptyText)
{
    const QString sealed = StringCipher::Encipher(QStringLiteral("hunter2"), Key);

    // Each key text gives its own cipher: another key cannot open it.
    bool ok = true;
    EXPECT_EQ(StringCipher::Decipher(sealed, QStringLiteral("Keep clear of gulls?"), &ok), QString());
    EXPECT_FALSE(ok);

    QString flipped = sealed;
    // Six from the end lies before any Base64 padding, which is two characters at most. Swapping
    // one letter there keeps the value well formed, so the fault shows only on opening.
    const qsizetype at = flipped.size() - 6;
    flipped[at] = flipped[at] == u'A' ? u'B' : u'A';
    const QString marker = QLatin1StringView(StringCipher::Marker);
    // The others lose their last eight characters, hold characters outside Base64, decode to just
    // three bytes, or have nothing after the marker.
    const QStringList damaged = {flipped, sealed.left(sealed.size() - 8), marker + QStringLiteral("not base64!"),
                                 marker + QStringLiteral("AAAA"), marker};
    for (const QString& text : damaged) {
        SCOPED_TRACE(text.toStdString());
        ok = true;
        EXPECT_EQ(StringCipher::Decipher(text, Key, &ok), QString());
        EXPECT_FALSE(ok);
    }
    EXPECT_TRUE(StringCipher::IsEnciphered(flipped)); // well formed, but fails to open
    EXPECT_FALSE(StringCipher::IsEnciphered(marker + QStringLiteral("AAAA")));
}

TEST_F(StringCipherTest, BuiltInKeysAreSettingsWithTheirDefaults)
{
    EXPECT_EQ(StringCipher::StoredPasswordKey(), QStringLiteral("Keep clear of gulls!"));
    EXPECT_EQ(StringCipher::ConfigPassPhrase(), QStringLiteral("Oriel Bram Tesk Wynne Corla"));
    EXPECT_EQ(StringCipher::PreviousLogInPasswordKey(), QStringLiteral("QRX 7.1 was a grand plan!"));

    const QString settings = AppIdentity::Instance().SettingsFile();
    ASSERT_TRUE(IniFile::WriteValue(settings, QStringLiteral("Secrets"), QStringLiteral("StoredPasswordKey"),
                                    QStringLiteral("our own key")));
    // The new value counts at once, so the key is not held from the first read above.
    EXPECT_EQ(StringCipher::StoredPasswordKey(), QStringLiteral("our own key"));
    // The name is found whatever its case, and the default x gives way to the stored setting.
    EXPECT_EQ(StringCipher::KeyText(QStringLiteral("storedpasswordkey"), QStringLiteral("x")),
              QStringLiteral("our own key"));
    EXPECT_EQ(StringCipher::ConfigPassPhrase(), QStringLiteral("Oriel Bram Tesk Wynne Corla"));
}

// What a file holding a stored password is told by, whole and handed over a
// part at a time: either marker anywhere, at the edges of the sixteen-byte
// steps too, or an enciphered configuration store's first line at the start.
TEST_F(StringCipherTest, BytesHoldingAnEncipheredValueAreToldWholeAndHoweverTheyArePartedOnTheWay)
{
    // Forty bytes span two and a half steps of sixteen, so a marker moved through them starts at
    // every offset within a step and also crosses the borders.
    const QByteArray filler(40, 'x');
    const QByteArray storeStart = QByteArray(ConfigStore::FormatLine) + " enciphered ";
    struct Case {
        QByteArray bytes;
        bool holds;
    };
    // In "RRWC2::" the first R is a false start that must not use up the second. The store's first
    // line counts only at the very start and with its closing blank, but a plain store that holds
    // a marker further on is found as well.
    std::vector<Case> cases = {
        {QByteArray(), false},
        {"RWC2:", true},
        {"RWC1:", true},
        {"RWC2", false},
        {"WC2:", false},
        {"RWC3:", false},
        {"RWC2;", false},
        {"rwc2:", false},
        {"RW C2:", false},
        {"RRWC2::", true},
        {"R:R:R:RWC1", false},
        {storeStart + "AAAA", true},
        {storeStart.chopped(1), false},
        {"x" + storeStart, false},
        {QByteArray(ConfigStore::FormatLine) + "\r\nName=RWC1:AAAA", true},
        // Many places that begin and end as a marker does.
        {QByteArray("RWC0:").repeated(20000), false},
        {QByteArray("RWC0:").repeated(20000) + "RWC1:", true},
    };
    // Each marker at every place of a few sixteen-byte steps, and cut by the end.
    for (const char* marker : {StringCipher::Marker, StringCipher::LegacyMarker}) {
        for (qsizetype at = 0; at <= filler.size(); ++at) {
            QByteArray bytes = filler;
            bytes.insert(at, marker);
            cases.push_back({bytes, true});
            // Keeps at + 4 bytes: for at = 3 that is xxx and the marker without its colon, which
            // must not count.
            cases.push_back({bytes.chopped(bytes.size() - at - 4), false});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(60).toStdString());
        EXPECT_EQ(StringCipher::HoldsEnciphered(c.bytes), c.holds);
        // The cuts below scan the bytes anew for every pair of places, which would take far too
        // long for the cases of 100000 bytes.
        if (c.bytes.size() > 200)
            continue;
        // Cut in two at every place, in three, and a byte at a time.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            // The middle part has zero to six bytes, so a five-byte marker can lie whole inside
            // it, be spread over all three parts, or meet an empty part.
            for (qsizetype second = cut; second <= qMin(c.bytes.size(), cut + 6); ++second) {
                StringCipher::EncipheredWatch watch;
                watch.Take(QByteArrayView(c.bytes).first(cut));
                watch.Take(QByteArrayView(c.bytes).sliced(cut, second - cut));
                // Take answers for everything handed over so far: a marker that ended in an
                // earlier part still gives true here.
                EXPECT_EQ(watch.Take(QByteArrayView(c.bytes).sliced(second)), c.holds) << cut << " " << second;
                EXPECT_EQ(watch.Seen(), c.holds);
            }
        }
        StringCipher::EncipheredWatch bytewise;
        for (const char byte : c.bytes)
            bytewise.Take(QByteArrayView(&byte, 1));
        EXPECT_EQ(bytewise.Seen(), c.holds);
    }
}

} // namespace
