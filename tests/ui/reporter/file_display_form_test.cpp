// "Select Text": a saved page shown read-only, a phrase picked from it with the
// keyboard, the selection rules, and the window as a plain viewer.
#include "ui/reporter/file_display_form.h"

#include "platform/common_procs.h"
#include "platform/scripted_prompt.h"
#include "reporter/url_list.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {

// Runs the step on the dialog once it is shown modally (the test's own event
// loop runs inside the modal showing).
void WhenShown(std::function<void(FileDisplayForm&)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* form = qobject_cast<FileDisplayForm*>(QApplication::activeModalWidget());
        if (form == nullptr || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(*form);
    });
    timer->start();
}

// Selects count characters from the start of the line with the keyboard.
void SelectOnLine(FileDisplayForm& form, int line, int from, int count)
{
    form.TextBuffer->setFocus();
    QTest::keyClick(form.TextBuffer, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i)
        QTest::keyClick(form.TextBuffer, Qt::Key_Down);
    for (int i = 0; i < from; ++i)
        QTest::keyClick(form.TextBuffer, Qt::Key_Right);
    for (int i = 0; i < count; ++i)
        QTest::keyClick(form.TextBuffer, Qt::Key_Right, Qt::ShiftModifier);
}

using FileDisplayFormTest = ScriptedDialogsTest;

// 61 characters are too long, a ">" is a tag, 60 are taken as selected (the
// blanks at the ends kept); OK waits for a selection.
TEST_F(FileDisplayFormTest, SelectionRulesAndTheChosenPhrase)
{
    const QString page = WriteFile(QStringLiteral("page.htm"),
                                   QByteArray(61, 'a') + "\n<b>bold</b> phrase\n  a unique phrase here\n");
    bool okDisabledAtFirst = false;
    QString shown;
    WhenShown([&](FileDisplayForm& form) {
        okDisabledAtFirst = !form.cmdOK->isEnabled();
        shown = form.TextBuffer->toPlainText();
        EXPECT_FALSE(SaveWidgetArtefact(form, QStringLiteral("quick_start"), QStringLiteral("select_text")).isEmpty());
        SelectOnLine(form, 0, 0, 61);
        EXPECT_TRUE(form.cmdOK->isEnabled());
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        SelectOnLine(form, 1, 2, 6); // "b>bold"
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        SelectOnLine(form, 2, 0, 17); // "  a unique phrase"
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(page), QStringLiteral("  a unique phrase"));
    EXPECT_TRUE(okDisabledAtFirst);
    // Bare line feeds are shown as line breaks.
    EXPECT_TRUE(shown.startsWith(QString(61, QLatin1Char('a')) + QStringLiteral("\n<b>bold</b> phrase\n")));
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions()[0].title, QStringLiteral("Selection Too Long"));
    EXPECT_EQ(Prompts().Questions()[1].title, QStringLiteral("HTML Tags Selected"));

    // Exactly 60 characters, and a line break inside a selection counting two.
    WhenShown([](FileDisplayForm& form) {
        SelectOnLine(form, 0, 1, 60);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(page), QString(60, QLatin1Char('a')));
    WhenShown([&](FileDisplayForm& form) {
        SelectOnLine(form, 0, 2, 60); // 59 letters and the line break, counting 61
        Prompts().QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(page), QString());
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Selection Too Long"));
}

TEST_F(FileDisplayFormTest, CancelCloseBoxAndAnUnreadableFileGiveNothing)
{
    const QString page = WriteFile(QStringLiteral("page.htm"), "one phrase\r\n");
    WhenShown([](FileDisplayForm& form) {
        SelectOnLine(form, 0, 0, 3);
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(page), QString());
    WhenShown([](FileDisplayForm& form) {
        SelectOnLine(form, 0, 0, 3);
        form.close();
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(page), QString());

    Prompts().QueueAnswer(PromptAnswer::Ok);
    const QString missing = PathIn(QStringLiteral("missing.htm"));
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(missing), QString());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions()[0].text.startsWith(QStringLiteral("Error reading %1.\r\n\r\n").arg(missing)));
}

// 32752 characters are shown whole; one more and the rest gives way to the marker.
TEST_F(FileDisplayFormTest, LongPagesAreCutWithTheMoreMarker)
{
    const struct {
        int size;
        bool cut;
    } cases[] = {{32752, false}, {32753, true}};
    for (const auto& c : cases) {
        const QString page = WriteFile(QStringLiteral("long.htm"), QByteArray(c.size, 'x'));
        QString shown;
        WhenShown([&](FileDisplayForm& form) {
            shown = form.TextBuffer->toPlainText();
            QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
        });
        FileDisplayForm::SelectHTMLText(page);
        if (c.cut)
            EXPECT_EQ(shown, QString(32752, QLatin1Char('x')) + QStringLiteral("\n\n<More...>"));
        else
            EXPECT_EQ(shown, QString(32752, QLatin1Char('x')));
    }
}

// A UTF-8 page fetched from the local server: the phrase picked is the page's
// own text, not its bytes read as Windows-1252.
TEST_F(FileDisplayFormTest, APhraseOfAUtf8PageIsThePagesOwnText)
{
    LocalHttpServer server;
    server.Route(QStringLiteral("/greek"), [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(
            "\xce\xb1\xce\xb8\xce\xae\xce\xbd\xce\xb1 \xce\xba\xce\xad\xce\xbd\xcf\x84\xcf\x81\xce\xbf\n"
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>\n"
            "</html>\n",
            200, "text/html");
    });
    ASSERT_TRUE(server.Start());
    // The connection check before a download connects to the local server.
    CommonProcs::WriteConnectionSetting(QStringLiteral("TCPIPHostCheck"),
                                        QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    const QString local = PathIn(QStringLiteral("greek.htm"));
    ASSERT_TRUE(UrlList::FetchPage(server.Url(QStringLiteral("/greek")), local));
    WhenShown([](FileDisplayForm& form) {
        SelectOnLine(form, 0, 0, 12);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(FileDisplayForm::SelectHTMLText(local), QStringLiteral("αθήνα κέντρο"));
}

TEST_F(FileDisplayFormTest, ViewerModeOnlyHides)
{
    FileDisplayForm form;
    form.SetSuppressValidation(true);
    form.setWindowTitle(QStringLiteral("Submission Notes"));
    form.TextBuffer->setPlainText(QStringLiteral("<notes> of more than sixty characters, tags and all, no rule applies"));
    form.cmdOK->setEnabled(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(SaveWidgetArtefact(form, QStringLiteral("quick_start"), QStringLiteral("viewer_mode")).isEmpty());
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancelled());
    form.show();
    QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Cancelled());
    form.show();
    QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(form.Cancelled());
    form.show();
    form.close();
    EXPECT_TRUE(form.Cancelled());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

} // namespace
