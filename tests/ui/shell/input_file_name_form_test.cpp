// The file-name question, answered with the keyboard and its buttons.
#include "tests/support/scripted_dialogs.h"
#include "ui/shell/input_file_name_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Drives a question that blocks its caller. Ask queues the person's actions, opens the form, and
// returns its answer, leaving the title, the prompt and the way it closed in the fields for the
// test to check afterwards.
class InputFileNameFormTest : public ScriptedDialogsTest {
protected:
    // Asks, letting the person act on the shown form first.
    QString Ask(const std::function<void(InputFileNameForm&)>& person)
    {
        // Must be queued before GetFileName, which does not return until the form closes. The zero
        // timer fires inside the form's own event loop, when the form is already the active modal
        // widget. Capturing by reference is sound because Ask is still waiting at that point.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<InputFileNameForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            caption = form->windowTitle();
            prompt = form->findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
            person(*form);
            // Read before the fallback reject, so it tells whether the person's own action closed
            // the form. The reject then ends a form left open, which would otherwise keep Ask
            // waiting forever.
            closedByPerson = !form->isVisible();
            if (!closedByPerson)
                form->reject();
        });
        return InputFileNameForm::GetFileName(QStringLiteral("Enter a URL or select a local page."),
                                              QStringLiteral("Import Keywords"), QStringLiteral("http://a.example/"),
                                              QStringLiteral("Web Pages|*.htm;*.html"));
    }
    static QLineEdit* Text(InputFileNameForm& form)
    {
        return form.findChild<QLineEdit*>(QStringLiteral("txtFileName"));
    }

    QString caption;
    QString prompt;
    bool closedByPerson = false;
};

} // namespace

TEST_F(InputFileNameFormTest, OkAnswersTheTextAsTypedAndEscOrCancelTheEmptyText)
{
    // The blanks around the name must come back too: the answer is not trimmed.
    EXPECT_EQ(Ask([](InputFileNameForm& form) {
                  Text(form)->setText(QStringLiteral(" page.htm "));
                  QTest::keyClick(Text(form), Qt::Key_Return);
              }),
              QStringLiteral(" page.htm "));
    EXPECT_TRUE(closedByPerson);
    EXPECT_EQ(caption, QStringLiteral("Import Keywords"));
    EXPECT_EQ(prompt, QStringLiteral("Enter a URL or select a local page."));

    // Text typed before Escape must not leak into the answer, so the result is empty and not
    // "typed.htm".
    EXPECT_TRUE(Ask([](InputFileNameForm& form) {
                    QTest::keyClicks(Text(form), QStringLiteral("typed.htm"));
                    QTest::keyClick(Text(form), Qt::Key_Escape);
                }).isEmpty());
    EXPECT_TRUE(closedByPerson);
    EXPECT_TRUE(Ask([](InputFileNameForm& form) {
                    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                }).isEmpty());
    EXPECT_TRUE(closedByPerson);
}

TEST_F(InputFileNameFormTest, SelectReplacesTheTextOnlyWhenAFileWasChosen)
{
    // The queued answers are used in order: the first click on the button gets the cancel, the
    // second gets the path. The text therefore still shows the starting address after the first
    // click and the chosen file after the second.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
    Files().QueueSave(QStringLiteral("/pages/index.html"));
    QStringList seen;
    const QString answer = Ask([&](InputFileNameForm& form) {
        auto* select = form.findChild<QPushButton*>(QStringLiteral("cmdBrowse"));
        QTest::mouseClick(select, Qt::LeftButton);
        seen << Text(form)->text();
        QTest::mouseClick(select, Qt::LeftButton);
        seen << Text(form)->text();
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    EXPECT_EQ(seen, QStringList({"http://a.example/", "/pages/index.html"}));
    EXPECT_EQ(answer, QStringLiteral("/pages/index.html"));
    // The cancelled request counts as well, hence two.
    ASSERT_EQ(Files().Requests().size(), 2);
    EXPECT_EQ(Files().Requests().at(0).title, QStringLiteral("Select File"));
    // The form is given its filter as "Web Pages|*.htm;*.html". The file dialog must receive it in
    // Qt's notation, with the patterns in brackets and separated by blanks.
    EXPECT_EQ(Files().Requests().at(0).filter, QStringLiteral("Web Pages (*.htm *.html)"));
}
