/*
 * Drives the editor for one analytics connection, with a local HTTP server in place of the remote
 * service. A test sets the XML the server will answer with, and Edit passes a connection name in
 * through EditConnectionName, lets a callback work the modal form and returns the name left there.
 * What was saved is then read back through a new connection object, and the log-in request is
 * taken from the server's record. The tests cover a connection to one's own server, one to the
 * hosted service, and the editing, renaming and loss of a stored one.
 */
#include "integrations/analytics_protocol_cipher.h"
#include "tests/support/analytics_log_in_peer.h"
#include "integrations/analytics_cipher.h"
#include "integrations/analytics_export.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/integrations/kvd_keyword_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Server and answer belong to the fixture, so the route can serve whatever the running test has
// put into the answer.
class KvdKeywordFormTest : public SettingsWindowsTest {
protected:
    void SetUp() override
    {
        SettingsWindowsTest::SetUp();
        ASSERT_TRUE(m_peer.Start());
        // Captures this, not the text, so the answer is read when a request arrives. It is still
        // empty here, and a test has to fill it before its form connects.
        m_peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [this](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(m_answer, 200, "text/xml");
        });
        // The first slot takes the export window, which is not opened here.
        AnalyticsExport::Register({nullptr, [] { return std::make_unique<cTallyhawkConnection>(); },
                                   [] { return std::make_unique<frmKVDKeyword>(); }});
    }
    void TearDown() override
    {
        AnalyticsExport::Register({});
        SettingsWindowsTest::TearDown();
    }
    // Shows the one editor as its callers do, with `person` at it; answers EditConnectionName after.
    QString Edit(const QString& name, std::function<void(frmKVDKeyword*)> person)
    {
        IKvdKeyword* editor = AnalyticsExport::frmKVDKeyword();
        EXPECT_NE(editor, nullptr);
        // An empty name makes the editor start a new connection, a filled one makes it load the
        // stored entry of that name.
        editor->EditConnectionName = name;
        // Queued before ShowModal, whose event loop then runs it.
        QTimer::singleShot(0, [person] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<frmKVDKeyword*>(widget); form && form->isVisible()) {
                    QApplication::setActiveWindow(form);
                    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                    person(form);
                    // Closes what the person left open, so that ShowModal can return.
                    if (form->isVisible())
                        form->reject();
                    return;
                }
            }
            ADD_FAILURE() << "no editor on screen";
        });
        editor->ShowModal();
        // Copied before the clearing below. The editor is not owned here and outlives the call, so
        // a name left in it would still be there at its next use.
        const QString after = editor->EditConnectionName;
        editor->EditConnectionName.clear();
        return after;
    }
    // Ctrl+A selects the old text and the first key replaces it. The keys go to the widget that
    // has the focus, so the box must be visible and enabled: choose the kind of service before
    // typing into its boxes.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Kind 0 is the hosted service, any other value one's own server.
    static void Choose(frmKVDKeyword* form, int kind)
    {
        auto* option = form->Control<QRadioButton>(kind == 0 ? "OptionService0" : "OptionService1");
        // Clicks near the left edge, on the indicator, because the rest of a wide radio button may
        // not react.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }

    LocalHttpServer m_peer;
    // Body of the server's next answers.
    QByteArray m_answer;
};

TEST_F(KvdKeywordFormTest, ANewConnectionLogsInPicksAProfileAndIsSaved)
{
    // Each profile has a key, which is stored, and a description, which the person sees. With two
    // of them the test can tell that the first is preselected.
    m_answer = "<r><Config><ProfileList><Profile><Key>p-7</Key><Description>Main shop</Description></Profile>"
               "<Profile><Key>p-8</Key><Description>Blog</Description></Profile></ProfileList></Config></r>";
    const QString saved = Edit(QString(), [this](frmKVDKeyword* form) {
        // Must come first: a new form opens on the hosted service, where the server and port boxes
        // are hidden and could not take the typing.
        Choose(form, 1);
        Type(form->Control<QLineEdit>("TextServer"), QStringLiteral("127.0.0.1"));
        Type(form->Control<QLineEdit>("TextPort"), QString::number(m_peer.Port()));
        // Save before anything else: one message per missing entry, in order.
        for (int i = 0; i < 3; ++i)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        // All three messages come up within this one click, so their answers are queued
        // beforehand. Save goes on past the first missing entry; server and port are filled in by
        // now and bring no message.
        QTest::mouseClick(form->Control<QPushButton>("cmdSave"), Qt::LeftButton);
        ASSERT_EQ(Prompts().QuestionCount(), 3);
        EXPECT_EQ(Prompts().Questions().at(0).text, QStringLiteral("You must provide a Username"));
        EXPECT_EQ(Prompts().Questions().at(1).text, QStringLiteral("You must provide a Name"));
        EXPECT_EQ(Prompts().Questions().at(2).text, QStringLiteral("You must select a Profile"));
        Type(form->Control<QLineEdit>("TextUser"), QStringLiteral("admin"));
        // The ampersand separates items in a form body. Sent without escaping, it would cut the
        // password to "pw".
        Type(form->Control<QLineEdit>("TextPassword"), QStringLiteral("pw&1"));
        Type(form->Control<QLineEdit>("TextName"), QStringLiteral("Shop stats"));
        // The profile list is expected to be filled when this click returns.
        QTest::mouseClick(form->Control<QPushButton>("Connect"), Qt::LeftButton);
        QComboBox* profiles = form->Control<QComboBox>("ComboProfiles");
        ASSERT_EQ(profiles->count(), 2);
        EXPECT_EQ(profiles->currentText(), QStringLiteral("Main shop"));
        SaveWidgetArtefact(*form, QStringLiteral("integrations"), QStringLiteral("frmKVDKeyword"));
        QTest::mouseClick(form->Control<QPushButton>("cmdSave"), Qt::LeftButton);
    });
    // Saving puts the new name into EditConnectionName, which is how the caller learns it.
    EXPECT_EQ(saved, QStringLiteral("Shop stats"));
    const LocalHttpServer::Request& login = m_peer.Requests().last();
    EXPECT_EQ(login.query.queryItemValue(QStringLiteral("controlData")), QStringLiteral("1"));
    // The log-in goes in the body of the POST, not in the address.
    EXPECT_FALSE(login.query.hasQueryItem(QStringLiteral("password")));
    // Two layers come off in order: full decoding removes the percent escapes, then the cipher is
    // opened with the protocol's key text. Escapes left in place would spoil the cipher text.
    EXPECT_EQ(OpenAnalyticsLogIn(QUrlQuery(QString::fromLatin1(login.body)).queryItemValue(QStringLiteral("password"),
                                                                                         QUrl::FullyDecoded),
                                 AnalyticsProtocolCipher::KeyText()),
              QStringLiteral("pw&1"));
    // The user name has to stay out of the address as well.
    EXPECT_FALSE(login.target.contains("admin"));
    cTallyhawkConnection stored;
    stored.SetCurrentConnection(QStringLiteral("Shop stats"));
    EXPECT_EQ(stored.TallyhawkProfile(), QStringLiteral("p-7"));
    EXPECT_EQ(stored.TallyhawkProfileName(), QStringLiteral("Main shop"));
    // The account belongs to the hosted service, so it stays empty for one's own server.
    EXPECT_EQ(stored.TallyhawkAccountName(), QString());
    // Template and report were not entered by the person; the editor stores them with a new
    // connection.
    EXPECT_EQ(stored.TallyhawkTemplate(), QStringLiteral("_internal_sco.wct"));
    EXPECT_EQ(stored.TallyhawkReport(), QStringLiteral("topsearchkeyphrases"));
}

// A new connection opens on the hosted service's account, its boxes the ones
// shown: a person who fills in what is shown logs in to the hosted service
// and saves without a word about boxes that are not there.
TEST_F(KvdKeywordFormTest, ANewConnectionFilledInAsShownLogsInToTheHostedServiceAndIsSaved)
{
    // The hosted service has no server box, so this setting is what leads its log-in to the local
    // server. It must be in place before Connect is clicked.
    GlobalModule::EngineConfig().Set(QStringLiteral("TallyhawkExportHost"),
                                     QStringLiteral("http://127.0.0.1:%1").arg(m_peer.Port()));
    m_answer = "<r><Config><ProfileList><Profile><Key>p-3</Key><Description>Shop</Description></Profile>"
               "</ProfileList></Config></r>";
    const QString saved = Edit(QString(), [](frmKVDKeyword* form) {
        EXPECT_TRUE(form->Control<QRadioButton>("OptionService0")->isChecked());
        EXPECT_FALSE(form->Control<QRadioButton>("OptionService1")->isChecked());
        // The name is added to the failure message, since one line checks several boxes.
        for (const char* name : {"TextOndemandUser", "TextOndemandPassword", "TextAccount"}) {
            EXPECT_TRUE(form->Control<QLineEdit>(name)->isVisible()) << name;
            EXPECT_TRUE(form->Control<QLineEdit>(name)->isEnabled()) << name;
        }
        // isVisible is also false for a box in a hidden window, but Edit calls the person just
        // when the form is on screen, so false here means that the box itself is hidden.
        for (const char* name : {"TextServer", "TextPort", "TextUser", "TextPassword"})
            EXPECT_FALSE(form->Control<QLineEdit>(name)->isVisible()) << name;
        Type(form->Control<QLineEdit>("TextOndemandUser"), QStringLiteral("owner"));
        Type(form->Control<QLineEdit>("TextOndemandPassword"), QStringLiteral("secret"));
        Type(form->Control<QLineEdit>("TextAccount"), QStringLiteral("shop-account"));
        Type(form->Control<QLineEdit>("TextName"), QStringLiteral("Hosted shop"));
        QTest::mouseClick(form->Control<QPushButton>("Connect"), Qt::LeftButton);
        EXPECT_EQ(form->Control<QComboBox>("ComboProfiles")->currentText(), QStringLiteral("Shop"));
        QTest::mouseClick(form->Control<QPushButton>("cmdSave"), Qt::LeftButton);
    });
    // The hidden server and port boxes are empty, yet Save must not complain about them.
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    EXPECT_EQ(saved, QStringLiteral("Hosted shop"));
    ASSERT_FALSE(m_peer.Requests().isEmpty());
    const LocalHttpServer::Request& login = m_peer.Requests().last();
    // A missing item gives an empty string, so the sum holds whether the alias travels in the
    // address or in the body. Sent in both it would read "shop-accountshop-account" and fail.
    EXPECT_EQ(login.query.queryItemValue(QStringLiteral("accountAlias")) +
                  QUrlQuery(QString::fromLatin1(login.body)).queryItemValue(QStringLiteral("accountAlias")),
              QStringLiteral("shop-account"));
    cTallyhawkConnection stored;
    stored.SetCurrentConnection(QStringLiteral("Hosted shop"));
    EXPECT_EQ(stored.TallyhawkAccountName(), QStringLiteral("shop-account"));
    // The hosted form has its own user box, but its text is stored in the same field as that of
    // the other kind.
    EXPECT_EQ(stored.TallyhawkUser(), QStringLiteral("owner"));
    // The stored port is 80 although the request went to the test server's port, so the host
    // setting does not leak into the saved connection.
    EXPECT_EQ(stored.TallyhawkServerPort(), QStringLiteral("80"));
    EXPECT_EQ(stored.TallyhawkProfile(), QStringLiteral("p-3"));
}

TEST_F(KvdKeywordFormTest, EditKeepsTheStoredProfileRenamesAndCancelLeavesTheCallersName)
{
    // "Old" is stored first and "Other" second. The check of positions after the rename depends on
    // this order.
    cTallyhawkConnection connections;
    connections.SetNew(cTallyhawkConnection::Name, QStringLiteral("Old"));
    connections.SetNew(cTallyhawkConnection::Server, QStringLiteral("stats.local"));
    connections.SetNew(cTallyhawkConnection::Port, QStringLiteral("7099"));
    connections.SetNew(cTallyhawkConnection::User, QStringLiteral("me"));
    connections.SetNew(cTallyhawkConnection::Profile, QStringLiteral("p-1"));
    connections.SetNew(cTallyhawkConnection::ProfileName, QStringLiteral("Site"));
    connections.AddNew();
    connections.SetNew(cTallyhawkConnection::Name, QStringLiteral("Other"));
    connections.AddNew();
    // The editor reads the store, so the entries must be saved before it opens.
    ASSERT_TRUE(connections.Save());

    EXPECT_EQ(Edit(QStringLiteral("Old"), [](frmKVDKeyword* form) {
                  // The entry has a server and no account, and the form opens on one's own server.
                  EXPECT_TRUE(form->Control<QRadioButton>("OptionService1")->isChecked());
                  EXPECT_EQ(form->Control<QLineEdit>("TextServer")->text(), QStringLiteral("stats.local"));
                  QTest::mouseClick(form->Control<QPushButton>("Cancel"), Qt::LeftButton);
              }),
              QStringLiteral("Old"));

    // Rename without a new log-in: the old one goes, the new name stands last with its profile.
    EXPECT_EQ(Edit(QStringLiteral("Old"), [](frmKVDKeyword* form) {
                  Type(form->Control<QLineEdit>("TextName"), QStringLiteral("Renamed"));
                  // The focus is still in the name box; Return there sets off the default button,
                  // which saves.
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              }),
              QStringLiteral("Renamed"));
    cTallyhawkConnection after;
    EXPECT_EQ(after.NumberOfConnections(), 2);
    after.SetCurrentConnection(QStringLiteral("Renamed"));
    // Positions count from 1. With "Old" at 1 removed, "Other" moves up from 2 to 1 and the
    // renamed entry is added as 2.
    EXPECT_EQ(after.getCurrentConnectionNumber(), 2);
    // No log-in took place, so the profile can come just from the stored entry.
    EXPECT_EQ(after.TallyhawkProfile(), QStringLiteral("p-1"));
    after.SetCurrentConnection(QStringLiteral("Old"));
    // Selecting a name that is not stored gives -1.
    EXPECT_EQ(after.getCurrentConnectionNumber(), -1);

    // A name no longer stored: the warning, the name kept in the box.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    // The warning comes on opening, before the person acts, so its answer is queued ahead. The
    // callback leaves the form open and Edit closes it.
    Edit(QStringLiteral("Gone"), [](frmKVDKeyword* form) {
        EXPECT_EQ(form->Control<QLineEdit>("TextName")->text(), QStringLiteral("Gone"));
    });
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QLatin1String("Connection \"Gone\" does not exist.")));
}

} // namespace
