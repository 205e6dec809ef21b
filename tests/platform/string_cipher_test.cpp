#include "platform/app_identity.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"
#include "tests/support/temp_home.h"

namespace {

class StringCipherTest : public TempHomeTest {};

const QString Key = QStringLiteral("Keep clear of gulls!");

TEST_F(StringCipherTest, RoundTripsTextsAndHidesThem)
{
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
        bool ok = false;
        EXPECT_EQ(StringCipher::Decipher(sealed, Key, &ok), text);
        EXPECT_TRUE(ok);
        // A fresh nonce every time.
        EXPECT_NE(StringCipher::Encipher(text, Key), sealed);
    }
}

TEST_F(StringCipherTest, PlainAndEmptyValuesPassThrough)
{
    for (const QString& plain : {QStringLiteral("hunter2"), QStringLiteral("RWC1"), QStringLiteral("rwc1:abc"),
                                 QString()}) {
        bool ok = false;
        EXPECT_EQ(StringCipher::Decipher(plain, Key, &ok), plain);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(StringCipher::IsEnciphered(plain));
    }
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
    const qsizetype at = flipped.size() - 6;
    flipped[at] = flipped[at] == u'A' ? u'B' : u'A';
    const QString marker = QLatin1StringView(StringCipher::Marker);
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
    EXPECT_EQ(StringCipher::StoredPasswordKey(), QStringLiteral("our own key"));
    EXPECT_EQ(StringCipher::KeyText(QStringLiteral("storedpasswordkey"), QStringLiteral("x")),
              QStringLiteral("our own key"));
    EXPECT_EQ(StringCipher::ConfigPassPhrase(), QStringLiteral("Oriel Bram Tesk Wynne Corla"));
}

} // namespace
