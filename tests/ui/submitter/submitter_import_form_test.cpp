#include "ui/submitter/submitter_import_form.h"

#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SubmitterImportFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_files = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::SetBackend(m_files);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        FileDialogs::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }

    // Opens the dialog for the domain, lets the person act on it, and answers its list.
    QString Run(const QString& domain, const std::function<void(frmSubmitterImport&)>& person)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmSubmitterImport*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            person(*dialog);
        });
        return frmSubmitterImport::GetListOfURLs(domain, nullptr);
    }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<ScriptedFileDialogs> m_files;
};

TEST_F(SubmitterImportFormTest, TypedLinesComeBackNulSeparatedAndCancelGivesNothing)
{
    const QString typed = Run(QStringLiteral("site.test"), [](frmSubmitterImport& d) {
        d.txtUrlList->setFocus();
        QTest::keyClicks(d.txtUrlList, QStringLiteral("a.htm"));
        QTest::keyClick(d.txtUrlList, Qt::Key_Return); // Enter starts a new line in the list
        QTest::keyClick(d.txtUrlList, Qt::Key_Return);
        QTest::keyClicks(d.txtUrlList, QStringLiteral("b.htm"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(typed, QStringLiteral("a.htm") + QChar(0) + QStringLiteral("b.htm") + QChar(0));

    const QString cancelled = Run(QStringLiteral("site.test"), [](frmSubmitterImport& d) {
        d.txtUrlList->setPlainText(QStringLiteral("a.htm"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled, QString());
}

TEST_F(SubmitterImportFormTest, LoadNowAndImportNowFillTheListAndADepthOf0IsRefused)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start());
    server.Route(QStringLiteral("/"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text("<a href=p.htm>p</a><a href=q.htm>q</a>", 200, "text/html");
    });
    const QString host = QStringLiteral("127.0.0.1:") + QString::number(server.Port());
    const QString file = WriteFile(QStringLiteral("urls.txt"), "one.htm\r\n\r\ntwo.htm\r\nthree.htm,four.htm\r\n");
    m_files->QueueOpen(file);
    m_prompt->QueueAnswer(PromptAnswer::Yes); // split at the commas
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // 4 URLs imported
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // the depth message
    m_prompt->QueueAnswer(PromptAnswer::Ok);  // 3 URLs found

    QString loaded;
    const QString crawled = Run(host, [&](frmSubmitterImport& d) {
        const auto choose = [](QRadioButton* option) {
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        };
        choose(d.optImportOption[1]);
        EXPECT_TRUE(d.cmdLoadFile->isEnabled());
        EXPECT_FALSE(d.cmdSpiderNow->isEnabled());
        QTest::mouseClick(d.cmdLoadFile, Qt::LeftButton);
        loaded = d.txtUrlList->toPlainText();

        choose(d.optImportOption[2]);
        EXPECT_FALSE(d.cmdLoadFile->isEnabled());
        d.txtSpiderDepth->selectAll();
        QTest::keyClicks(d.txtSpiderDepth, QStringLiteral("0"));
        QTest::mouseClick(d.cmdSpiderNow, Qt::LeftButton);
        d.txtSpiderDepth->selectAll();
        QTest::keyClicks(d.txtSpiderDepth, QStringLiteral("100"));
        EXPECT_EQ(d.txtSpiderDepth->text(), QStringLiteral("10")); // at most two characters
        d.txtSpiderDepth->selectAll();
        QTest::keyClicks(d.txtSpiderDepth, QStringLiteral("1"));
        QTest::mouseClick(d.cmdSpiderNow, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(loaded, QStringLiteral("one.htm\ntwo.htm\nthree.htm\nfour.htm"));
    EXPECT_EQ(crawled, host + "/" + QChar(0) + host + "/p.htm" + QChar(0) + host + "/q.htm" + QChar(0));
    ASSERT_EQ(m_prompt->QuestionCount(), 4);
    EXPECT_EQ(m_prompt->Questions().at(2).title, QStringLiteral("Invalid Field"));
    EXPECT_EQ(m_prompt->Questions().at(3).text, QStringLiteral("3 URLs have been found on the web site."));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("SubmitterImportUseFilters")).toInt(), 0);
}

} // namespace

TEST_F(SubmitterImportFormTest, LoadNowTakesOnlyTheMissionSitesAddressesAndCountsTheRest)
{
    const QString file = WriteFile(QStringLiteral("urls.txt"), "http://site.test/caf\xC3\xA9.htm\n"
                                                               "https://www.site.test/b.htm\n"
                                                               "c.htm\n"
                                                               "http://other.test/d.htm\n"
                                                               "https://site.test.other.test/e.htm\n"
                                                               "javascript:alert(1)\n"
                                                               "ftp://site.test/f.htm\n");
    m_files->QueueOpen(file);
    m_prompt->QueueAnswer(PromptAnswer::Ok); // what was imported
    const QString list = Run(QStringLiteral("www.site.test"), [](frmSubmitterImport& d) {
        QTest::mouseClick(d.optImportOption[1], Qt::LeftButton, {}, QPoint(6, d.optImportOption[1]->height() / 2));
        QTest::mouseClick(d.cmdLoadFile, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(list, QStringLiteral("http://site.test/café.htm") + QChar(0) + "https://www.site.test/b.htm" + QChar(0) +
                        "c.htm" + QChar(0));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("3 URLs have been imported. 4 lines were left out: only http and https addresses of the "
                             "site are taken."));
    EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
}
