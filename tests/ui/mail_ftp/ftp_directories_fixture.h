#pragma once

// The FTP folder dialog as its host opens it, against pyftpdlib, and the
// person's hands on it: shared by the dialog's tests and the sweep.
#include "ui/mail_ftp/ftp_directories_form.h"

#include "mail_ftp/ftp_client.h"
#include "tests/support/ftp_peer.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

class FtpDirectoriesFormTest : public ScriptedDialogsTest {
protected:
    void StartPeer(const FtpPeer::Options& options = {})
    {
        if (!FtpPeer::Available(FtpPeer::Python()))
            GTEST_SKIP() << "python3 is missing";
        ASSERT_TRUE(m_peer.Start(options)) << m_peer.ErrorText().toStdString();
    }
    void Put(const QString& name)
    {
        QDir().mkpath(QFileInfo(m_peer.PathIn(name)).absolutePath());
        QFile file(m_peer.PathIn(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    void Folder(const QString& name) { QDir().mkpath(m_peer.PathIn(name)); }

    // The host's part: a configured client whose status box is the dialog's.
    void Configure(FtpDirectoriesForm& form, const QString& user = QStringLiteral("writer"),
                   const QString& password = QStringLiteral("secret-pw"))
    {
        m_client.SetHOST(QStringLiteral("127.0.0.1"));
        m_client.SetPort(m_peer.Port());
        m_client.SetLogonName(user);
        m_client.SetLogonPassword(password);
        m_client.SetConnectionType(1);
        m_client.SetSecurity(FtpX::Security::Plain);
        m_client.ResultsTextbox(form.ResultsBox());
        form.SetFtpClient(&m_client);
    }
    // Shows the dialog and lets its first activation run to its end.
    static void Open(FtpDirectoriesForm& form)
    {
        form.show();
        // The peer is a separate process: on a busy machine its log-on alone
        // can take seconds.
        EXPECT_TRUE(QTest::qWaitFor([&form] { return (form.Activated() && !form.Busy()) || form.isHidden(); }, 60000))
            << "the dialog's first listing never ended";
    }
    static QStringList Entries(const FtpDirectoriesForm& form)
    {
        QStringList entries;
        for (int i = 0; i < form.lstDirectories->count(); ++i)
            entries << form.lstDirectories->item(i)->text();
        return entries;
    }
    static QStringList Selected(const FtpDirectoriesForm& form)
    {
        QStringList entries;
        for (int i = 0; i < form.lstDirectories->count(); ++i)
            if (form.lstDirectories->item(i)->isSelected())
                entries << form.lstDirectories->item(i)->text();
        return entries;
    }
    static QPoint At(const FtpDirectoriesForm& form, const QString& entry)
    {
        const QList<QListWidgetItem*> found = form.lstDirectories->findItems(entry, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << entry.toStdString();
        return found.isEmpty() ? QPoint() : form.lstDirectories->visualItemRect(found.first()).center();
    }
    // Ctrl+click on each entry: the person's way of picking several.
    static void Pick(FtpDirectoriesForm& form, const QStringList& entries)
    {
        for (const QString& entry : entries) {
            form.lstDirectories->scrollToItem(form.lstDirectories->findItems(entry, Qt::MatchExactly).value(0));
            QTest::mouseClick(form.lstDirectories->viewport(), Qt::LeftButton, Qt::ControlModifier, At(form, entry));
        }
    }
    static void Click(FtpDirectoriesForm& form, const QString& entry)
    {
        form.lstDirectories->scrollToItem(form.lstDirectories->findItems(entry, Qt::MatchExactly).value(0));
        QTest::mouseClick(form.lstDirectories->viewport(), Qt::LeftButton, {}, At(form, entry));
    }
    static void DoubleClick(FtpDirectoriesForm& form, const QString& entry)
    {
        form.lstDirectories->scrollToItem(form.lstDirectories->findItems(entry, Qt::MatchExactly).value(0));
        // The first click makes the entry current, the second one is the double-click.
        const QPoint at = At(form, entry);
        QTest::mouseClick(form.lstDirectories->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.lstDirectories->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList Commands(const QString& verbs) const
    {
        return m_peer.CommandLog().filter(QRegularExpression(QStringLiteral("^(%1) ").arg(verbs)));
    }

    FtpPeer m_peer;
    CFtpClient m_client;
};
