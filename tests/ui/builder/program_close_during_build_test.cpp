// The program closed with the main window's close box while a Page Builder
// builds and other mission windows opened before it hold changes: the
// questions each window asks, and how often.

#include "tests/ui/builder/generator_window_test.h"

#include "app/shutdown.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "submitter/submitter_mission.h"
#include "submitter/submitter_mission_file.h"
#include "tests/support/qstring_printer.h"
#include "ui/reporter/mission_form.h"
#include "ui/submitter/submitter_form.h"

#include <QDir>
#include <QPointer>

#include <functional>

using generator_window_tests::GeneratorFormTest;

namespace {

// A mission window as the program opened it, changed by typing: the window,
// whether it holds changes, and a way to drop them (before the next case).
struct Opened {
    QPointer<ChildWindow> window;
    std::function<bool()> changed;
    std::function<void()> forget;
    std::function<QString()> domain; // what the domain box shows
};

void TypeAtTheEnd(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, text);
    QCoreApplication::processEvents();
}

// A Reporter mission file written as file.mis, opened by the main window as
// the program opens one and changed by typing into its domain box.
Opened OpenChangedReporter(MainMDIForm& main, const QString& file, const QString& results)
{
    MissionDataType mission;
    mission.MissionName = QStringLiteral("Widgets");
    mission.DomainName = QStringLiteral("www.example.com");
    mission.OutputPath = results;
    mission.SearchKeywords = QStringLiteral("blue widgets");
    mission.SearchKeywordsCheck = 1;
    mission.PickedEngines = {QStringLiteral("Beta Find")};
    mission.OldEngineName = {QString()};
    mission.PickedEnginesDetailError = {QString()};
    EXPECT_TRUE(MissionModule::WriteMissionToFile(mission, file + QStringLiteral(".mis")));
    main.OpenFile(file + QStringLiteral(".mis"), false, false);
    QCoreApplication::processEvents();
    QPointer<MissionForm> form = qobject_cast<MissionForm*>(main.ActiveChild());
    if (form)
        TypeAtTheEnd(qobject_cast<QComboBox*>(form->Control(QStringLiteral("cmbDomainName")))->lineEdit(),
                     QStringLiteral("/shop"));
    return Opened{form.data(), [form] { return form && form->DataChanged(); },
                  [form] { if (form) form->Model().SetDataChanged(false); },
                  [form] { return form ? qobject_cast<QComboBox*>(form->Control(QStringLiteral("cmbDomainName")))->currentText() : QString(); }};
}

// The same for a Submitter mission (file.smis), changed in its domain box.
Opened OpenChangedSubmitter(MainMDIForm& main, const QString& file, const QString& results)
{
    SubmitterMission mission;
    mission.MissionID = 77;
    mission.Domain = QStringLiteral("www.example.test");
    mission.OutputPath = results;
    CDataStore store;
    store.SetFileName(file + QStringLiteral(".smis"));
    EXPECT_TRUE(SubmitterMissionFile::Write(store, mission));
    EXPECT_TRUE(store.Save());
    main.OpenFile(file + QStringLiteral(".smis"), false, false);
    QCoreApplication::processEvents();
    QPointer<SubmitterForm> form = qobject_cast<SubmitterForm*>(main.ActiveChild());
    if (form)
        TypeAtTheEnd(qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtDomain"))), QStringLiteral("/shop"));
    return Opened{form.data(), [form] { return form && form->Modified(); },
                  [form] { if (form) form->SetModified(false); },
                  [form] { return form ? qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtDomain")))->text() : QString(); }};
}

} // namespace

// The main window's close box during a build, with a changed Reporter or
// Submitter mission opened before the Page Builder: the build stops and the
// Page Builder asks its save question first; once it has closed, the program's
// end is asked again and the other window asks its question, once. Cancel to
// the Page Builder's question ends the closing there: the other window is not
// asked at all and keeps its changes.
TEST_F(GeneratorFormTest, ClosingTheProgramDuringABuildAsksTheBuilderFirstAndTheOtherWindowsOnce)
{
    QList<int> exits;
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    const QString page = PathIn(QStringLiteral("out/widgets.htm"));
    const QString builderTitle = QStringLiteral("Page Builder Mission Has Changed");
    QDir().mkpath(PathIn(QStringLiteral("Results")));
    const auto reporter = [&](const QString& file) { return OpenChangedReporter(*m_main, file, PathIn(QStringLiteral("Results"))); };
    const auto submitter = [&](const QString& file) { return OpenChangedSubmitter(*m_main, file, PathIn(QStringLiteral("Results"))); };
    const QString reporterTitle = QStringLiteral("Reporter Mission Has Changed");
    const QString submitterTitle = QStringLiteral("Submitter Mission Has Changed");
    const struct {
        const char* name;
        std::function<Opened(const QString&)> open;
        QString title; // of the window's save question
        int builderAnswer;
        int answer; // the window's, when it is asked
    } cases[] = {
        {"Reporter, No", reporter, reporterTitle, 2, 2},
        {"Reporter, the Reporter's Cancel", reporter, reporterTitle, 2, 3},
        {"Reporter, the Page Builder's Cancel", reporter, reporterTitle, 3, 0},
        {"Submitter, No", submitter, submitterTitle, 2, 2},
        {"Submitter, the Submitter's Cancel", submitter, submitterTitle, 2, 3},
        {"Submitter, the Page Builder's Cancel", submitter, submitterTitle, 3, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetShutdownState();
        exits.clear();
        const Opened before = c.open(PathIn(QStringLiteral("Site%1").arg(++n)));
        ASSERT_FALSE(before.window.isNull());
        ASSERT_TRUE(before.changed());

        GeneratorForm& form = OpenNew();
        QPointer<GeneratorForm> builder = &form;
        FillInAPage();
        QFile::remove(page);
        auto* start = qobject_cast<QPushButton*>(form.Control(QStringLiteral("cmdStart")));
        bool building = false;
        QMetaObject::Connection pressed;
        pressed = QObject::connect(start, &QPushButton::pressed, &form, [&] {
            QObject::disconnect(pressed);
            QTimer::singleShot(0, &form, [&] {
                building = form.Building();
                m_main->close();
            });
        });
        Prompts().Clear();
        Prompts().QueueCustom(2); // the build's save offer: No
        Prompts().QueueCustom(c.builderAnswer);
        if (c.answer != 0)
            Prompts().QueueCustom(c.answer);
        Click(QStringLiteral("cmdStart"), 1);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(building);
        QStringList asked;
        for (const auto& question : Prompts().Questions().mid(1))
            asked << question.title;
        EXPECT_EQ(asked, c.answer != 0 ? QStringList({builderTitle, c.title}) : QStringList({builderTitle}));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        // The build stopped in every case: no page.
        EXPECT_FALSE(QFile::exists(page));
        EXPECT_EQ(builder.isNull(), c.builderAnswer == 2);
        if (c.answer == 2) {
            EXPECT_EQ(exits, QList<int>{0});
            EXPECT_FALSE(m_main->isVisible());
        } else {
            EXPECT_TRUE(exits.isEmpty());
            EXPECT_TRUE(m_main->isVisible());
            ASSERT_FALSE(before.window.isNull());
            EXPECT_TRUE(before.changed());
            before.forget();
        }
        // The next case in a program opened afresh.
        m_form = nullptr;
        OpenMainWindow();
    }
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}

// The main window's close box with two changed mission windows: the first
// answers its save question, the second's Cancel calls the program's end off.
// A No of the first is taken back: it still holds its changes, marked as
// such, and the next close asks it again; a Yes has saved it, and it is not
// asked again. The second close, answered No throughout, ends the program.
TEST_F(GeneratorFormTest, ClosingTheProgramCalledOffByALaterWindowLeavesTheEarlierWindowsChangesMarked)
{
    QList<int> exits;
    GlobalModule::SetExitHook([&exits](int code) { exits << code; });
    QDir().mkpath(PathIn(QStringLiteral("Results")));
    const auto reporter = [&](const QString& file) { return OpenChangedReporter(*m_main, file, PathIn(QStringLiteral("Results"))); };
    const auto submitter = [&](const QString& file) { return OpenChangedSubmitter(*m_main, file, PathIn(QStringLiteral("Results"))); };
    const QString reporterTitle = QStringLiteral("Reporter Mission Has Changed");
    const QString submitterTitle = QStringLiteral("Submitter Mission Has Changed");
    const struct {
        const char* name;
        std::function<Opened(const QString&)> first;
        QString firstTitle;
        std::function<Opened(const QString&)> second;
        QString secondTitle;
        int firstAnswer; // in the round the second window calls off
        bool askedAgain;
    } cases[] = {
        {"Reporter No, then a Submitter's Cancel", reporter, reporterTitle, submitter, submitterTitle, 2, true},
        {"Submitter No, then a Reporter's Cancel", submitter, submitterTitle, reporter, reporterTitle, 2, true},
        {"Reporter No, then another Reporter's Cancel", reporter, reporterTitle, reporter, reporterTitle, 2, true},
        {"Reporter Yes, then a Submitter's Cancel", reporter, reporterTitle, submitter, submitterTitle, 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetShutdownState();
        exits.clear();
        const Opened first = c.first(PathIn(QStringLiteral("First%1").arg(++n)));
        const Opened second = c.second(PathIn(QStringLiteral("Second%1").arg(n)));
        ASSERT_FALSE(first.window.isNull());
        ASSERT_FALSE(second.window.isNull());
        ASSERT_TRUE(first.changed());
        ASSERT_TRUE(second.changed());
        const QString typed = first.domain();
        ASSERT_TRUE(typed.endsWith(QStringLiteral("/shop")));

        Prompts().Clear();
        Prompts().QueueCustom(c.firstAnswer);
        Prompts().QueueCustom(3); // the second window's Cancel
        m_main->close();
        QCoreApplication::processEvents();
        QStringList asked;
        for (const auto& question : Prompts().Questions())
            asked << question.title;
        EXPECT_EQ(asked, QStringList({c.firstTitle, c.secondTitle}));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_TRUE(exits.isEmpty());
        EXPECT_TRUE(m_main->isVisible());
        ASSERT_FALSE(first.window.isNull());
        ASSERT_FALSE(second.window.isNull());
        EXPECT_EQ(first.changed(), c.askedAgain);
        EXPECT_EQ(first.domain(), typed);
        EXPECT_TRUE(second.changed());

        // Closed again, every window still changed is asked once: No ends the program.
        Prompts().Clear();
        if (c.askedAgain)
            Prompts().QueueCustom(2);
        Prompts().QueueCustom(2);
        m_main->close();
        QCoreApplication::processEvents();
        asked.clear();
        for (const auto& question : Prompts().Questions())
            asked << question.title;
        EXPECT_EQ(asked, c.askedAgain ? QStringList({c.firstTitle, c.secondTitle}) : QStringList({c.secondTitle}));
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        EXPECT_EQ(exits, QList<int>{0});
        EXPECT_FALSE(m_main->isVisible());
        EXPECT_TRUE(first.window.isNull());
        EXPECT_TRUE(second.window.isNull());
        // The next case in a program opened afresh.
        m_form = nullptr;
        OpenMainWindow();
    }
    GlobalModule::SetExitHook({});
    GlobalModule::ResetShutdownState();
}
