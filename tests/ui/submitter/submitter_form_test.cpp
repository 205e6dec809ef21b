// The Submitter window as the program opens it: the real main window with the
// program's own services, a person's keys and clicks, the mission file on disk.

#include "app/mission_file_commands.h"
#include "app/program_services.h"
#include "app/window_factory.h"
#include "reporter/running_missions.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"
#include "tests/ui/shell/program_window_test.h"
#include "tests/support/widget_artefact.h"
#include "ui/shell/app_globals.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/engines_form.h"
#include "ui/controls/treelist.h"
#include "ui/submitter/submitter_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class SubmitterFormTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        OpenMainWindow();
    }

    QList<SubmitterForm*> OpenWindows() const { return WindowsOf<SubmitterForm>(); }
    // File > New > Submitter.
    SubmitterForm* OpenNew() { return OpenNewMission<SubmitterForm>(5); }

    static void TypeInto(SubmitterForm& form, const QString& name, const QString& text)
    {
        QWidget* widget = form.Control(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        for (int i = 0; i < form.Tabs()->count(); ++i) {
            if (form.Tabs()->widget(i)->isAncestorOf(widget))
                form.Tabs()->setCurrentIndex(i);
        }
        QCoreApplication::processEvents();
        QTest::mouseClick(widget, Qt::LeftButton);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        // Keys outside ASCII come as the text of one key press, as a keyboard layout sends them.
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(widget, Qt::Key_Return);
            else if (c.unicode() < 0x80)
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
};

TEST_F(SubmitterFormTest, AMissionTypedInAWindowComesBackInAFreshWindowFromItsFile)
{
    // One engine, whose submissions carry the keywords, title and description.
    GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha"));
    GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QStringLiteral("Alpha")) + QStringLiteral("Pattern"),
                                        QStringLiteral("http://alpha.test/add?u={@PageURL}&kw={@Keywords}"));
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->NewMissionType(), 5);
    EXPECT_FALSE(form->Modified());

    const struct {
        const char* control;
        const char* text;
    } typed[] = {
        {"txtDomain", "www.example.test"},
        {"txtName", "Jane Roe"},
        {"txtEmail", "jane@example.test"},
        {"txtWebSiteTitle", "Example \xce\xb1\xce\xb2 \xe6\xbc\xa2"},
        {"txtKeywords", "seo tools\nseo"},
        {"txtDescription", "A site for tests"},
        {"txtOutputPath", "/tmp/results"},
        {"txtArchiveDays", "45"},
    };
    // A page for the first engine, whose submissions carry the keywords: the
    // Keywords tab's boxes open for it.
    TypeInto(*form, QStringLiteral("txtDomain"), QStringLiteral("www.example.test"));
    TypeInto(*form, QStringLiteral("txtPageName"), QStringLiteral("index.html"));
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<EnginesForm*>(QApplication::activeModalWidget());
        if (!chooser) {
            ADD_FAILURE() << "the engine chooser did not open";
            return;
        }
        TreeList* tree = chooser->Picker()->Tree(0);
        const QPoint at(tree->width() / 2, 2 + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
        QTest::keyClick(tree, Qt::Key_Space);
        QTest::mouseClick(chooser->FinishedButton(), Qt::LeftButton);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_GE(form->RowCount(), 1);
    for (const auto& row : typed)
        TypeInto(*form, QString::fromLatin1(row.control), QString::fromUtf8(row.text));
    QTest::mouseClick(qobject_cast<QCheckBox*>(form->Control(QStringLiteral("chkSlowSubmit"))), Qt::LeftButton);
    EXPECT_TRUE(form->Modified());

    const QString path = QDir::home().filePath(QStringLiteral("Site.smis"));
    ASSERT_TRUE(form->SaveSubmitterMission(path));
    EXPECT_FALSE(form->Modified());
    const bool slow = form->Mission().SlowSubmit;

    // The window holding the file is closed first: a second window of the same
    // file is refused while the first holds its lock.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    m_main->OpenFile(path, false, false);
    QCoreApplication::processEvents();
    const QList<SubmitterForm*> forms = OpenWindows();
    ASSERT_EQ(forms.size(), 1);
    SubmitterForm* fresh = forms.first();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->FileName(), path);
    for (const auto& row : typed) {
        QWidget* widget = fresh->Control(QString::fromLatin1(row.control));
        QString shown;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            shown = line->text();
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            shown = edit->toPlainText();
        EXPECT_EQ(shown, QString::fromUtf8(row.text)) << row.control;
    }
    EXPECT_EQ(qobject_cast<QCheckBox*>(fresh->Control(QStringLiteral("chkSlowSubmit")))->isChecked(), slow);
    EXPECT_FALSE(fresh->Modified());

    for (int i = 0; i < fresh->Tabs()->count(); ++i) {
        fresh->Tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_FALSE(SaveWidgetArtefact(*fresh, QStringLiteral("submitter"), QStringLiteral("tab%1").arg(i + 1)).isEmpty());
    }
}

// A page typed into the Submitter asks for its engines in a chooser that
// offers "Submit Only 1 URL per day per engine."; ticking it gives every
// engine the limit 1 and is kept for the next time.
TEST_F(SubmitterFormTest, AddingAPageOffersTheOneUrlPerDayBox)
{
    GlobalModule::SubmitterConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("Alpha,Beta"));
    for (const char* engine : {"Alpha", "Beta"})
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey(QString::fromLatin1(engine)) + QStringLiteral("Pattern"),
                                            QStringLiteral("http://engine.test/add?u={@PageURL}"));
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TypeInto(*form, QStringLiteral("txtDomain"), QStringLiteral("www.example.test"));
    TypeInto(*form, QStringLiteral("txtPageName"), QStringLiteral("index.html"));
    bool boxShown = false;
    QTimer::singleShot(0, [&boxShown] {
        auto* chooser = qobject_cast<EnginesForm*>(QApplication::activeModalWidget());
        if (!chooser) {
            ADD_FAILURE() << "the engine chooser did not open";
            return;
        }
        auto* box = chooser->findChild<QCheckBox*>(QStringLiteral("chkSubmitOne"));
        boxShown = box != nullptr && box->isVisible();
        if (boxShown && !box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        TreeList* tree = chooser->Picker()->Tree(0);
        QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(tree->width() / 2, 2 + tree->RowHeight() / 2));
        QTest::keyClick(tree, Qt::Key_Space);
        QTest::mouseClick(chooser->FinishedButton(), Qt::LeftButton);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxShown) << "the chooser hid its one-URL-per-day box";
    EXPECT_EQ(GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne"), 0).toInt(), 1);
    for (const char* engine : {"Alpha", "Beta"})
        EXPECT_EQ(GlobalModule::UserConfig()
                      .Get(CommonProcs::EngineKey(QString::fromLatin1(engine)) + QStringLiteral("SubmitLimit"), QString())
                      .toString(),
                  QStringLiteral("1"))
            << engine;
    EXPECT_GE(form->RowCount(), 1);
    form->SetModified(false);
}

TEST_F(SubmitterFormTest, StartWithoutADomainIsRefusedOnTheFirstTabWithTheDomainFocused)
{
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    form->Tabs()->setCurrentIndex(2);
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_GE(Prompts().QuestionCount(), 1);
    EXPECT_FALSE(Prompts().Questions().first().text.isEmpty());
    EXPECT_EQ(form->Tabs()->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->Control(QStringLiteral("cboDomain")));
    // Nothing was written: a refused start leaves the mission unsaved.
    EXPECT_TRUE(form->FileName().isEmpty());
}

TEST_F(SubmitterFormTest, ClosingAChangedMissionAsksAndCancelKeepsTheWindowOpen)
{
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TypeInto(*form, QStringLiteral("txtName"), QStringLiteral("Jane"));
    const QString path = QDir::home().filePath(QStringLiteral("Closed.smis"));
    // The buttons of the question: 1 Yes, 2 No, 3 Cancel.
    const struct {
        int button;
        QString savedAs;
        bool closes;
    } cases[] = {
        {3, {}, false},
        {1, {}, false}, // the Save dialog is cancelled
        {1, path, true},
    };
    for (const auto& c : cases) {
        Prompts().QueueCustom(c.button);
        if (c.button == 1 && c.savedAs.isEmpty())
            Files().QueueCancel(ScriptedFileDialogs::Kind::Save);
        else if (c.button == 1)
            Files().QueueSave(c.savedAs);
        EXPECT_EQ(form->QueryUnload(), c.closes) << c.button;
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(form->Modified());
}

TEST_F(SubmitterFormTest, AltWithADigitShowsThatTabWithTheFocusOnItsFirstBox)
{
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    TypeInto(*form, QStringLiteral("txtName"), QStringLiteral("x"));
    // The fixture's engines ask for keywords: the Keywords tab is there, its
    // boxes closed while no row of the new mission asks for them.
    ASSERT_EQ(form->KeywordsTab(), 3);
    const struct {
        int digit;
        const char* focused;
    } cases[] = {{4, "txtOutputPath"}, {3, "qt_tabwidget_tabbar"}, {2, "mlstAutomatedSubmissions"},
                 {1, "cboDomain"}};
    for (const auto& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + c.digit), Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->Tabs()->currentIndex(), c.digit - 1);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focused)) << c.digit;
    }
    form->SetModified(false);
}

// More than eight simultaneous submissions ask, when the box is left,
// whether the value stands: "re-enter" brings the person back to the box; the
// check box of the question ends the question for good.
TEST_F(SubmitterFormTest, MoreThanEightSimultaneousSubmissionsAskWhetherTheValueStands)
{
    SubmitterForm* form = OpenNew();
    ASSERT_NE(form, nullptr);
    const QString box = QStringLiteral("txtSimulSubmissions");
    auto leave = [&](const QString& value) {
        TypeInto(*form, box, value);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    leave(QStringLiteral("8"));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    Prompts().QueueCustom(2); // No, re-enter the value
    leave(QStringLiteral("12"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    const auto& asked = Prompts().Questions().first();
    EXPECT_EQ(asked.title, QStringLiteral("WARNING"));
    EXPECT_EQ(asked.buttonTexts,
              (QStringList{QStringLiteral("&Yes, use the value"), QStringLiteral("&No, re-enter the value")}));
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("WARNING:  Change the simultaneous value from the default of 8")));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("submissions start to FAIL")));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), box);

    // Yes, with "Do Not Display this message again." ticked: no question after.
    Prompts().QueueCustom(1, 1);
    leave(QStringLiteral("12"));
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_NE(QApplication::focusWidget()->objectName(), box);
    leave(QStringLiteral("20"));
    EXPECT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                       QStringLiteral("SubmitterSimulSurpress"), QString()),
              QStringLiteral("True"));
    form->SetModified(false);
}

} // namespace
