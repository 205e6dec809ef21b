// The "E&xport Now" and "Se&lect..." buttons of the mission window's export
// sub-tab, over the window without widgets, exporting a real history file.
#include "reporter/ascii_export_controls.h"

#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/two_day_history.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString kNoHistory = QStringLiteral(
    "No history file found for current mission. You must run the mission first before exporting to ASCII.");
const QString kInvalidName = QStringLiteral("You must enter a valid filename where the ASCII data will be saved.");
const QString kReadOnly = QStringLiteral("You have selected a file that is marked Read-only. Please try again.");
// This is a box's title, whereas the three constants above are message texts; the loop in the
// first test decides for each box which of the two it records.
const QString kFinishedTitle = QStringLiteral("Export data file finished");

// Returns a marker for a file that cannot be opened, so that a comparison shows "<missing>" rather
// than an empty result that could also be an empty file.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Holds a mission window without widgets that is ready to export: a Results folder, two ticked
// columns and the first range option. The clock stands at 3/15/2024 14:00, which determines both
// what counts as today and the stamp in a unique file name.
class AsciiExportControlsTest : public ScriptedDialogsTest {
public:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // Keeps the process-wide default locale for TearDown. The tests compare dates in the
        // American short form, such as 3/15/2024, so they must not depend on the machine's own
        // locale.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 0))));
        // Run state and open missions are program-wide, so they are cleared before a slot is
        // taken, and again in TearDown for whatever runs next.
        GlobalModule::ResetRunState();
        ClearOpenMissions();
        m_index = MissionModule::TakeMissionSlot();
        GlobalModule::MissionData()[m_index].MissionID = 3;
        m_window = std::make_unique<MissionFormModel>(m_index);
        QDir().mkpath(PathIn(QStringLiteral("Results")));
        Elements().SetText(QStringLiteral("ResultsDirText"), PathIn(QStringLiteral("Results")));
        Elements().SetCheck(QStringLiteral("chkExportData"), 1);
        // Sets ten entries explicitly, so the selection does not depend on what the list starts
        // with. Entries 1 and 3 have to agree with the Engine and URL columns in the expected file
        // contents.
        for (int i = 0; i < 10; ++i)
            Elements().SetTicked(QStringLiteral("lstExportColumns"), i, i == 1 || i == 3); // Engine, URL
        Elements().SetCheck(QStringLiteral("chkExportIncludeCompetitor"), 1);
        Elements().Choose(QStringLiteral("optExport1"));
    }
    void TearDown() override
    {
        // The window was built on the mission slot, so it goes before the missions are cleared.
        m_window.reset();
        GlobalModule::ResetRunState();
        ClearOpenMissions();
        QLocale::setDefault(m_locale);
        ScriptedDialogsTest::TearDown();
    }
    MissionElements& Elements() { return m_window->Elements(); }
    // Lies in the folder that SetUp enters as ResultsDirText. The tests decide whether a mission
    // has a history by writing or removing this file.
    QString History() { return PathIn(QStringLiteral("Results/History3-3.dat")); }

    QLocale m_locale;
    qint16 m_index = -1;
    std::unique_ptr<MissionFormModel> m_window;
};

// Each row prepares the files and fields afresh, presses the button once and compares the boxes
// shown, the name left in the field, the file's content and the last-export date.
TEST_F(AsciiExportControlsTest, ExportNowChecksTheRequestAndWritesTheChosenColumns)
{
    const QString existing = PathIn(QStringLiteral("old.txt"));
    const QString readOnly = PathIn(QStringLiteral("locked.txt"));
    const QString whole = QString::fromLatin1(TwoDayHistoryEngineAndUrl());
    // The history's second day is the clock's today, so this is what remains of the whole when the
    // range is today only.
    const QString today = QString::fromLatin1(SecondDayEngineAndUrl());
    struct Case {
        const char* name;
        bool history;
        QString typed;       // txtExportFileName
        // With 1, the export goes to a name built from the typed one and the clock: old.txt at
        // 14:00:00 on 2024-03-15 becomes old240315-140000.txt. The field goes on showing old.txt.
        qint32 unique;       // chkExportUniqueFileName
        const char* option;  // the chosen range
        // One answer for each expected box, in order; an export that finishes needs an Ok for its
        // closing box as well.
        QList<PromptAnswer> answers;
        QStringList messages; // the boxes, in order
        QString shown;        // txtExportFileName afterwards
        // Also names a file that must have stayed as it was, such as old.txt with the content
        // "old" after the answer No.
        QString file;         // the file written ("": none)
        QString content;
        // True where an export was completed. A refusal or a No has to leave the earlier date in
        // place.
        bool dated;           // txtLastExport set to today
    };
    const QString report = PathIn(QStringLiteral("report"));
    const QString folderWithPeriod = PathIn(QStringLiteral("my.data/report"));
    const QList<Case> cases = {
        {"never run: refused before the name is looked at", false, QString(), 0, "optExport1", {PromptAnswer::Ok},
         {kNoHistory}, QString(), QString(), QString(), false},
        {"empty name", true, QStringLiteral("   "), 0, "optExport1", {PromptAnswer::Ok}, {kInvalidName},
         QStringLiteral("   "), QString(), QString(), false},
        {"a name ending in a separator", true, PathIn(QStringLiteral("out/")), 0, "optExport1", {PromptAnswer::Ok},
         {kInvalidName}, PathIn(QStringLiteral("out/")), QString(), QString(), false},
        {"no period: .asc, trimmed, shown", true, QStringLiteral("  ") + report + QStringLiteral(" "), 0, "optExport1",
         {PromptAnswer::Ok}, {kFinishedTitle}, report + QStringLiteral(".asc"), report + QStringLiteral(".asc"),
         whole, true},
        {"a period only in a folder name: no .asc", true, folderWithPeriod, 0, "optExport1", {PromptAnswer::Ok},
         {kFinishedTitle}, folderWithPeriod, folderWithPeriod, whole, true},
        {"today only", true, PathIn(QStringLiteral("today.txt")), 0, "optExport2", {PromptAnswer::Ok},
         {kFinishedTitle}, PathIn(QStringLiteral("today.txt")), PathIn(QStringLiteral("today.txt")), today, true},
        {"an existing file, No", true, existing, 0, "optExport1", {PromptAnswer::No},
         {QStringLiteral("Overwrite Existing Export File?")}, existing, existing, QStringLiteral("old"), false},
        {"an existing file, Yes", true, existing, 0, "optExport1", {PromptAnswer::Yes, PromptAnswer::Ok},
         {QStringLiteral("Overwrite Existing Export File?"), kFinishedTitle}, existing, existing, whole, true},
        {"a read-only file is refused without a question", true, readOnly, 0, "optExport1", {PromptAnswer::Ok},
         {kReadOnly}, readOnly, readOnly, QStringLiteral("locked"), false},
        {"a unique name: no question, the old file stays", true, existing, 1, "optExport1", {PromptAnswer::Ok},
         {kFinishedTitle}, existing, existing, QStringLiteral("old"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one prompt script, so questions and answers from the row before are
        // removed first.
        Prompts().Clear();
        QFile::remove(History());
        if (c.history) {
            ASSERT_TRUE(WriteTwoDayHistory(History()));
        }
        // The row before left this file read-only, which could make the rewrite below fail. On the
        // first pass there is no file yet and the call simply returns false.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
        // Written again for each row because the row answered with Yes replaces its content.
        WriteFile(QStringLiteral("old.txt"), "old");
        WriteFile(QStringLiteral("locked.txt"), "locked");
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup);
        Elements().SetText(QStringLiteral("txtExportFileName"), c.typed);
        Elements().SetCheck(QStringLiteral("chkExportUniqueFileName"), c.unique);
        Elements().Choose(QString::fromLatin1(c.option));
        // Any date other than the clock's would do; it makes an update to 3/15/2024 visible.
        Elements().SetText(QStringLiteral("txtLastExport"), QStringLiteral("3/1/2024"));
        // Starts away from the export sub-tab, so that finding tab 5 open after an invalid name
        // shows that the handler switched to it.
        m_window->ShowTab(1, 1, QString());
        for (const PromptAnswer answer : c.answers)
            Prompts().QueueAnswer(answer);

        AsciiExportControls(*m_window).cmdExportAsciiNow_Click();

        QStringList seen;
        // Records the title where it mentions "Export" and the text otherwise. The overwrite and
        // finished boxes are thus known by title, and the refusals by their message.
        for (const auto& q : Prompts().Questions())
            seen << (q.title.contains(QLatin1String("Export")) ? q.title : q.text);
        EXPECT_EQ(seen, c.messages);
        EXPECT_EQ(Elements().Text(QStringLiteral("txtExportFileName")), c.shown);
        if (!c.file.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(Read(c.file)), c.content);
        }
        // value(0) gives an empty string for an empty list, where at(0) would be out of range. An
        // invalid name must also lead the user to the field that needs correcting.
        if (c.messages.value(0) == kInvalidName) {
            EXPECT_EQ(m_window->CurrentTab(), 5);
            EXPECT_EQ(Elements().Value(QStringLiteral("CurrentOptionsSubtab")).toInt(), 2);
            EXPECT_EQ(m_window->FocusControl(), QStringLiteral("txtExportFileName"));
        }
        EXPECT_EQ(Elements().Text(QStringLiteral("txtLastExport")),
                  c.dated ? QStringLiteral("3/15/2024") : QStringLiteral("3/1/2024"));
        // An answer left over means that an expected box never appeared.
        EXPECT_EQ(Prompts().PendingCount(), 0);
    }
    // The unique-name export wrote a file of its own beside the old one.
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("old240315-140000.txt"))));
}

TEST_F(AsciiExportControlsTest, TheRangeFollowsTheChosenOption)
{
    ASSERT_TRUE(WriteTwoDayHistory(History()));
    Elements().SetText(QStringLiteral("txtExportFileName"), PathIn(QStringLiteral("range.txt")));
    Elements().SetCheck(QStringLiteral("chkExportUniqueFileName"), 1);
    Elements().SetText(QStringLiteral("txtExportFromDate"), QStringLiteral("3/10/2024"));
    Elements().SetText(QStringLiteral("txtExportToDate"), QStringLiteral("3/14/2024"));
    m_allowSurprises = true; // the export's own boxes
    // One object serves each of the runs below, because the run without a chosen option expects
    // the range left by the run before it. The order of the calls therefore matters.
    AsciiExportControls controls(*m_window);
    // Returns the two limits as "from|to", so an open side shows as nothing beside the bar.
    const auto run = [&](const char* option, const QString& lastExport) {
        Elements().ClearGroup(QStringLiteral("optExport1"));
        if (*option)
            Elements().Choose(QString::fromLatin1(option));
        // Set anew for each run, since a completed export writes today's date into this field.
        Elements().SetText(QStringLiteral("txtLastExport"), lastExport);
        controls.cmdExportAsciiNow_Click();
        return controls.ExportFromDate() + QLatin1Char('|') + controls.ExportToDate();
    };
    EXPECT_EQ(run("optExport1", QString()), QStringLiteral("3/10/2024|3/14/2024"));
    EXPECT_EQ(run("", QString()), QStringLiteral("3/10/2024|3/14/2024")); // none chosen: kept
    EXPECT_EQ(run("optExport2", QString()), QStringLiteral("3/15/2024|3/15/2024"));
    // An empty last-export date is no lower limit.
    EXPECT_EQ(run("optExport3", QString()), QStringLiteral("|"));
    // The last export date becomes the lower limit and the upper one stays open.
    EXPECT_EQ(run("optExport3", QStringLiteral("3/15/2024")), QStringLiteral("3/15/2024|"));
}

TEST_F(AsciiExportControlsTest, SelectOpensInTheLastExportFolderAndKeepsTheOpenFileType)
{
    QDir().mkpath(PathIn(QStringLiteral("exports")));
    // The setting holds a file's path, while the dialog has to start in that file's folder.
    SettingsFile::Reporter::ExportPath.Write(PathIn(QStringLiteral("exports/last.txt")));
    // An arbitrary value that must come through both the cancelled and the accepted dialog
    // unchanged.
    SettingsFile::Application::OpenFileType.Write(QStringLiteral("4"));
    Elements().SetText(QStringLiteral("txtExportFileName"), QStringLiteral("before.asc"));

    // Cancelling must leave the typed name and the stored path as they were; the checks after the
    // call compare both.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    AsciiExportControls(*m_window).cmdExportFileName_Click();
    ASSERT_EQ(Files().Requests().size(), 1);
    EXPECT_EQ(Files().Requests().at(0).title, QStringLiteral("Export ASCII File"));
    EXPECT_EQ(Files().Requests().at(0).startFolder, PathIn(QStringLiteral("exports")));
    EXPECT_EQ(Files().Requests().at(0).filter, QStringLiteral("ASCII Text File (*.txt);;All Files (*.*)"));
    EXPECT_EQ(Elements().Text(QStringLiteral("txtExportFileName")), QStringLiteral("before.asc"));
    EXPECT_EQ(SettingsFile::Reporter::ExportPath.Text(), PathIn(QStringLiteral("exports/last.txt")));
    EXPECT_EQ(SettingsFile::Application::OpenFileType.Text(), QStringLiteral("4"));

    const QString chosen = PathIn(QStringLiteral("elsewhere/new.txt"));
    // An accepted choice goes to two places: the name field and the stored path from which the
    // next dialog takes its folder.
    Files().QueueOpen(chosen);
    AsciiExportControls(*m_window).cmdExportFileName_Click();
    EXPECT_EQ(Elements().Text(QStringLiteral("txtExportFileName")), chosen);
    EXPECT_EQ(SettingsFile::Reporter::ExportPath.Text(), chosen);
    EXPECT_EQ(SettingsFile::Application::OpenFileType.Text(), QStringLiteral("4"));
}
