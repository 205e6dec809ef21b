/*
 * Drives the keyword import dialog against an HTTP server on this machine that answers the export
 * path with a one-row report. Connections are written to the store first, then the dialog is made
 * by the registered factory and shown modally while a queued callback plays the person. The
 * keywords are read from the dialog after it closes. One test runs with no connection stored and
 * follows the prompts; the other imports through a chosen connection and then removes one. Prompt
 * answers must be queued before the step that asks.
 */
#include "integrations/ikvd_import.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/common_procs.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widget_artefact.h"
#include "tests/ui/settings/settings_windows_test.h"
#include "ui/integrations/kvd_import_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The server is a member, so each test gets a new one and its request count starts from zero.
class KvdImportFormTest : public SettingsWindowsTest {
protected:
    void SetUp() override
    {
        SettingsWindowsTest::SetUp();
        ASSERT_TRUE(m_peer.Start());
        // The answer ignores the request's query. Its single Data cell is what the import test
        // expects back as "red shoes" and a line end.
        m_peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(
                "<x><Report><Chapter><Contents><Table><Row><Data>red shoes</Data></Row></Table></Contents></Chapter>"
                "</Report></x>",
                200, "text/xml");
        });
    }
    // SetNew fills in the fields of a pending connection, AddNew adds it to the list and Save
    // writes the list out. Without Save the entry would be lost with this local object, and the
    // dialog would not find it.
    void AddConnection(const QString& name)
    {
        cTallyhawkConnection connections;
        connections.SetNew(cTallyhawkConnection::Name, name);
        connections.SetNew(cTallyhawkConnection::Server, QStringLiteral("127.0.0.1"));
        // Read from the running server, so SetUp must have started it before this is called.
        connections.SetNew(cTallyhawkConnection::Port, QString::number(m_peer.Port()));
        connections.SetNew(cTallyhawkConnection::User, QStringLiteral("u"));
        connections.SetNew(cTallyhawkConnection::Pass, QStringLiteral("p"));
        connections.AddNew();
        ASSERT_TRUE(connections.Save());
    }
    // Shows the dialog as the keyword basket does, with `person` at it; answers its keywords.
    QString UseDialog(std::function<void(frmKVDImport*)> person)
    {
        const KvdImportFactory& factory = RegisteredKvdImport();
        // EXPECT and an explicit return, because gtest's ASSERT works just in functions that
        // return void.
        EXPECT_TRUE(static_cast<bool>(factory));
        if (!factory)
            return {};
        std::unique_ptr<IKvdImport> dialog = factory();
        // Runs inside ShowModal's event loop. The factory hands out an interface, so the form
        // itself is looked up among the top-level widgets.
        QTimer::singleShot(0, [person] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<frmKVDImport*>(widget); form && form->isVisible()) {
                    QApplication::setActiveWindow(form);
                    // The question about a missing connection comes with the first activation.
                    // Waiting for it, and then handling what is still pending, lets the person
                    // find that question already asked.
                    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                    QCoreApplication::processEvents();
                    person(form);
                    // Ends the modal loop if the person left the form open.
                    if (form->isVisible())
                        form->reject();
                    return;
                }
            }
            // A match returns from the loop above, so this is reached when no import form was
            // visible.
            ADD_FAILURE() << "no dialog on screen";
        });
        dialog->ShowModal();
        // Read while the dialog object still exists; it is destroyed when this function returns.
        return dialog->GetKeywords();
    }

    LocalHttpServer m_peer;
};

TEST_F(KvdImportFormTest, WithoutConnectionsTheFirstActivationAsksAndImportNeedsOne)
{
    // Taken in this order: No declines the question on activation, Ok closes the message that
    // Import brings up.
    Prompts().QueueAnswer(PromptAnswer::No);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    const QString keywords = UseDialog([this](frmKVDImport* form) {
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(
            QLatin1String("You do not have a configured Tallyhawk Report Connection.  You must use the \"New\" button")));
        EXPECT_EQ(form->Control<QComboBox>("ComboDate")->currentText(), QStringLiteral("Last 30 Days"));
        EXPECT_EQ(form->Control<QComboBox>("ComboReport")->currentText(), QStringLiteral("Search Keywords"));
        QTest::mouseClick(form->Control<QPushButton>("cmdImport"), Qt::LeftButton);
        EXPECT_EQ(Prompts().Questions().last().text,
                  QStringLiteral("Please select a Tallyhawk Report Connection or create a new one"));
        // The refused import leaves the form open, so the person can still pick or create a
        // connection.
        EXPECT_TRUE(form->isVisible());
    });
    EXPECT_EQ(keywords, QString());
}

TEST_F(KvdImportFormTest, AnImportThroughTheChosenConnectionHandsTheKeywordsToTheBasket)
{
    // Two connections, so that a move from the preselected "Blog" to "Shop" can be seen.
    AddConnection(QStringLiteral("Blog"));
    AddConnection(QStringLiteral("Shop"));
    const QString keywords = UseDialog([](frmKVDImport* form) {
        QComboBox* servers = form->Control<QComboBox>("ComboServers");
        EXPECT_EQ(servers->count(), 2);
        EXPECT_EQ(servers->currentText(), QStringLiteral("Blog"));
        SaveWidgetArtefact(*form, QStringLiteral("integrations"), QStringLiteral("frmKVDImport"));
        servers->setFocus();
        // On a closed combo box the Down key selects the next entry without opening the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(servers->currentText(), QStringLiteral("Shop"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the default button: Import
    });
    // One row gives one keyword, closed with CR LF even though nothing follows it.
    EXPECT_EQ(keywords, QStringLiteral("red shoes\r\n"));
    ASSERT_EQ(m_peer.RequestCount(QStringLiteral("/kvd/bin/KVDExport")), 1);

    // Remove asks first and then lists what is left.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    // A new dialog starts on "Blog" again although "Shop" was used last, as the name in the
    // question below shows.
    UseDialog([](frmKVDImport* form) {
        QTest::mouseClick(form->Control<QPushButton>("cmdDeleteConnection"), Qt::LeftButton);
        EXPECT_EQ(form->Control<QComboBox>("ComboServers")->count(), 1);
        EXPECT_EQ(form->Control<QComboBox>("ComboServers")->currentText(), QStringLiteral("Shop"));
        QTest::mouseClick(form->Control<QPushButton>("Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("Are you sure you want to remove the 'Blog' Tallyhawk Report Connection"));
    // A newly made object reads the store, so this proves that the removal was saved and not just
    // taken out of the combo box.
    EXPECT_EQ(cTallyhawkConnection().NumberOfConnections(), 1);
}

} // namespace
