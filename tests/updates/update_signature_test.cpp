/*
 * Exercises the check of a downloaded installer against its detached signature, on files in a
 * temporary home. A test writes a payload and a ".sig" beside it, sets the public keys the process
 * accepts, and asks UpdateSignature for a verified copy, a start or a bare check of bytes. The key
 * list is process-wide state, so the fixture puts the built-in one back after each test.
 */
#include "updates/update_signature.h"
#include "updates/update_trust_root_for_tests.h"
#include "platform/common_procs.h"
#include "tests/support/temp_home.h"
#include "tests/support/update_signing_keys.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class UpdateSignatureTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        UpdateTrustRootForTests::UseBuiltIn();
        TempHomeTest::TearDown();
    }
    // The key this process trusts (empty: none).
    static void SetKey(const QByteArray& publicKey)
    {
        // An empty array becomes an empty list and not a list holding one empty key, so the "no
        // key" case means a process without keys.
        UpdateTrustRootForTests::Use(publicKey.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{publicKey});
    }

    UpdateSigningKeys m_maker;
    const QByteArray m_program = QByteArrayLiteral("#!/bin/sh\nexit 0\n");
};

TEST_F(UpdateSignatureTest, AGoodSignatureGivesAnExecutablePrivateCopy)
{
    // Any of the maker's keys verifies.
    const UpdateSigningKeys former;
    // The signing key stands second, so a check that gave up after the first key would fail here.
    UpdateTrustRootForTests::Use({former.publicKey, m_maker.publicKey});
    for (const bool base64 : {false, true}) {
        SCOPED_TRACE(base64 ? "Base64 signature" : "raw signature");
        const QString update = WriteFile(QStringLiteral("download/setup-5.sh"), m_program);
        const QByteArray signature = m_maker.Sign(m_program);
        // The Base64 form ends in a newline as a text file would, and the reader has to accept it
        // as well as the raw bytes.
        WriteFile(QStringLiteral("download/setup-5.sh.sig"), base64 ? signature.toBase64() + "\n" : signature);

        QString reason;
        const QString copy = UpdateSignature::VerifiedCopy(update, &reason);
        ASSERT_FALSE(copy.isEmpty()) << reason.toStdString();
        EXPECT_TRUE(copy.startsWith(UpdateSignature::PrivateFolder()));
        EXPECT_EQ(ReadFile(copy), m_program);
        // ExeOther is in the mask but not in the expected value: the owner may read and run the
        // copy, others may not run it.
        EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther),
                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(QFileInfo(UpdateSignature::PrivateFolder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
}

TEST_F(UpdateSignatureTest, ABadOrMissingSignatureOrKeyIsRefused)
{
    const UpdateSigningKeys stranger;
    struct Case {
        const char* what;
        QByteArray key;        // empty: no setting
        QByteArray content;    // the file as downloaded
        QByteArray signature;  // empty: no signature file
    };
    const QByteArray signature = m_maker.Sign(m_program);
    QByteArray flipped = signature;
    // Flipping one bit keeps the length, so this case cannot be refused for its size as the short
    // signature can.
    flipped[10] = char(flipped[10] ^ 0x01);
    // Each row spoils one part of a key, content and signature that otherwise belong together.
    const QList<Case> cases{
        {"tampered file", m_maker.publicKey, m_program + "rm -rf ~\n", signature},
        {"damaged signature", m_maker.publicKey, m_program, flipped},
        {"another maker's key", stranger.publicKey, m_program, signature},
        {"signed by another", m_maker.publicKey, m_program, stranger.Sign(m_program)},
        {"no signature", m_maker.publicKey, m_program, {}},
        {"short signature", m_maker.publicKey, m_program, signature.left(63)},
        {"no key", {}, m_program, signature},
        {"malformed key", m_maker.publicKey.left(31), m_program, signature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetKey(c.key);
        const QString update = WriteFile(QStringLiteral("download/setup.sh"), c.content);
        // The rows share one file name, so without this the "no signature" row would find the
        // signature of the row before it.
        QFile::remove(update + QStringLiteral(".sig"));
        if (!c.signature.isEmpty())
            WriteFile(QStringLiteral("download/setup.sh.sig"), c.signature);
        QString reason;
        EXPECT_TRUE(UpdateSignature::VerifiedCopy(update, &reason).isEmpty());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(QFile::exists(CommonProcs::JoinPath(UpdateSignature::PrivateFolder(), QStringLiteral("setup.sh"))));
        // StartVerified gets the downloaded path, not a verified copy, and has to refuse it by
        // itself.
        EXPECT_FALSE(UpdateSignature::StartVerified(update));
    }
}

TEST_F(UpdateSignatureTest, VerifyChecksTheBytesAgainstTheKey)
{
    const QByteArray signature = m_maker.Sign(m_program);
    EXPECT_TRUE(UpdateSignature::Verify(m_program, signature, m_maker.publicKey));
    EXPECT_FALSE(UpdateSignature::Verify(m_program + " ", signature, m_maker.publicKey));
    EXPECT_FALSE(UpdateSignature::Verify(m_program, {}, m_maker.publicKey));
    EXPECT_FALSE(UpdateSignature::Verify(m_program, signature, {}));
}

} // namespace
