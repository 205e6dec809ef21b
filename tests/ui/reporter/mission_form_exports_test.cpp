// The export buttons of the Reporter mission window driven as a person would:
// "E&xport Now" and "Se&lect..." of the export data file, the New, Edit and
// Remove buttons of the analytics report connections, and the "E. Vistaledgers
// Export" sub-tab: its two "Export..." buttons with the analytics subsystem's
// export dialog recorded, its two "Se&lect..." folder buttons, the report
// parameter's entries and the settings kept through a save.
#include "ui/reporter/mission_form.h"

#include "app/mission_windows.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_analytics_export.h"
#include "tests/support/two_day_history.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

class MissionFormExportsTest : public MissionWindowTest {
protected:
    void SetUp() override
    {
        MissionWindowTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 0))));
    }
    void TearDown() override
    {
        MissionWindowTest::TearDown();
        QLocale::setDefault(m_locale);
    }
    QPushButton* Button(const char* name)
    {
        return qobject_cast<QPushButton*>(Window().Control(QString::fromLatin1(name)));
    }
    QStringList Entries()
    {
        auto* combo = qobject_cast<QComboBox*>(Window().Control(QStringLiteral("cmbTallyhawkProfile")));
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
        return out;
    }
    // The entries of a combo box's list.
    QStringList Items(const QString& name)
    {
        auto* combo = qobject_cast<QComboBox*>(Window().Control(name));
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    QLocale m_locale;
};

TEST_F(MissionFormExportsTest, ExportNowWritesTheHistoryIntoTheNamedFileAndDatesTheExport)
{
    const QString mission = WriteMission(QStringLiteral("export.mis"), [this](MissionDataType& m) {
        m.MissionID = 5;
        m.ExportData = 1;
        m.ExportOption = 2; // Today
        m.ExportFileName = PathIn(QStringLiteral("ranks"));
        m.ExportColumns = {};
        m.ExportColumns[1] = true; // Engine
        m.ExportColumns[3] = true; // URL
        m.ExportIncludeCompetitor = 1;
    });
    QDir().mkpath(Results());
    ASSERT_TRUE(WriteTwoDayHistory(Results() + QStringLiteral("/History3-5.dat")));
    Open(mission);
    EXPECT_EQ(Button("cmdExportAsciiNow")->text(), QStringLiteral("E&xport Now"));
    EXPECT_EQ(Button("cmdExportFileName")->text(), QStringLiteral("Se&lect..."));
    ASSERT_TRUE(Button("cmdExportAsciiNow")->isEnabled());

    Prompts().QueueAnswer(PromptAnswer::Ok); // "The export file ... was created."
    Click(QStringLiteral("cmdExportAsciiNow"));

    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Export data file finished"));
    QFile written(PathIn(QStringLiteral("ranks.asc")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), SecondDayEngineAndUrl());
    EXPECT_EQ(Shown(QStringLiteral("txtExportFileName")), PathIn(QStringLiteral("ranks.asc")));
    EXPECT_EQ(Shown(QStringLiteral("txtLastExport")), QStringLiteral("3/15/2024"));

    // Choosing another file puts it into the box.
    Files().QueueOpen(PathIn(QStringLiteral("other.txt")));
    Click(QStringLiteral("cmdExportFileName"));
    EXPECT_EQ(Shown(QStringLiteral("txtExportFileName")), PathIn(QStringLiteral("other.txt")));

    // Unticking the export box disables both buttons.
    Click(QStringLiteral("chkExportData"));
    EXPECT_FALSE(Button("cmdExportAsciiNow")->isEnabled());
    EXPECT_FALSE(Button("cmdExportFileName")->isEnabled());
    Click(QStringLiteral("chkExportData"));
    EXPECT_TRUE(Button("cmdExportAsciiNow")->isEnabled());
}

TEST_F(MissionFormExportsTest, TheConnectionButtonsEditTheStoredConnectionsAndTheList)
{
    RecordingAnalyticsExport analytics;
    analytics.Stored = {QStringLiteral("Shop"), QStringLiteral("Blog"), QStringLiteral("News")};
    const QString mission = WriteMission(QStringLiteral("connections.mis"), [](MissionDataType& m) {
        m.cmbTallyhawkProfile = QStringLiteral("Blog");
    });
    Open(mission);
    EXPECT_EQ(Entries(), (QStringList{"Shop=1", "Blog=2", "News=3"}));
    EXPECT_EQ(Shown(QStringLiteral("cmbTallyhawkProfile")), QStringLiteral("Blog"));
    EXPECT_FALSE(Window().DataChanged());
    const QStringList captions = {Button("cmdServerNew")->text() + QLatin1Char('|') + Button("cmdServerNew")->toolTip(),
                                  Button("cmdServerEdit")->text() + QLatin1Char('|') + Button("cmdServerEdit")->toolTip(),
                                  Button("cmdServerRemove")->text() + QLatin1Char('|') + Button("cmdServerRemove")->toolTip()};
    EXPECT_EQ(captions, (QStringList{"New|New Tallyhawk Report Connection", "Edit|Edit Tallyhawk Report Connection",
                                     "Remove|Delete Tallyhawk Report Connection"}));

    // Edit saves the connection under a new name: it moves to the end, selected.
    analytics.QueueSave(QStringLiteral("Diary"));
    Click(QStringLiteral("cmdServerEdit"));
    EXPECT_EQ(analytics.EditorOpenedWith, QStringList{QStringLiteral("Blog")});
    EXPECT_EQ(Entries(), (QStringList{"Shop=1", "News=2", "Diary=3"}));
    EXPECT_EQ(Shown(QStringLiteral("cmbTallyhawkProfile")), QStringLiteral("Diary"));
    EXPECT_TRUE(Window().DataChanged());

    // Remove asks; Yes removes it and selects the top entry.
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(QStringLiteral("cmdServerRemove"));
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Are you sure you want to remove 'Diary' Tallyhawk profile connection?"));
    EXPECT_EQ(analytics.Stored, (QStringList{"Shop", "News"}));
    EXPECT_EQ(Entries(), (QStringList{"Shop=1", "News=2"}));
    EXPECT_EQ(Shown(QStringLiteral("cmbTallyhawkProfile")), QStringLiteral("Shop"));

    // New, cancelled: nothing stored, the top entry selected.
    analytics.QueueCancel();
    Click(QStringLiteral("cmdServerNew"));
    EXPECT_EQ(analytics.EditorOpenedWith.last(), QString());
    EXPECT_EQ(analytics.Stored, (QStringList{"Shop", "News"}));
    EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("cmbTallyhawkProfile")), QStringLiteral("Shop"));
}

namespace {

const QString kAll = QStringLiteral("Most Recent Searches by Entry Page (All)");
const QString kPaid = QStringLiteral("Most Recent Paid Searches by Entry Page");
const QString kOrganic = QStringLiteral("Most Recent Organic Searches by Entry Page");

// One line per showing of the export dialog: call, type, location, then the
// connection, report and entry count it held.
QStringList Described(const QList<RecordingAnalyticsExport::ExportRun>& runs)
{
    QStringList out;
    for (const auto& run : runs) {
        const VistaledgersExportInputs& in = run.inputs;
        out << QStringLiteral("%1 %2 %3 [%4|%5|%6]")
                   .arg(run.call)
                   .arg(in.bExportType)
                   .arg(in.sExportLocation, in.sTallyhawkServerConnection, in.sTallyhawkCustomReportGuid,
                        in.sMaxNumberOfEntriesToDownLoad);
    }
    return out;
}

} // namespace

// Each "Export..." button refuses what its export cannot run with and
// otherwise shows the export dialog with the inputs of its type; a second
// click while the dialog is open is ignored, and an export that wrote data
// shows its date on the window.
TEST_F(MissionFormExportsTest, TheExportButtonsRefuseOrShowTheDialogWithTheirInputs)
{
    RecordingAnalyticsExport analytics;
    const QString mission = WriteMission(QStringLiteral("vl.mis"), [](MissionDataType& m) {
        m.MissionID = 4;
        m.txtTallyhawkCustomReportGuid = kAll;
        m.txtMaxNumberOfEntriesToDownLoad = QStringLiteral("20");
        m.sVLPrimaryLastExportDate = QStringLiteral("3/1/2024");
        m.sVLSecondaryLastExportDate = QStringLiteral("2/1/2024");
    });
    Open(mission);
    // What the dialog held before: inputs a type does not use stay as they were.
    {
        VistaledgersExportInputs& held = AnalyticsExport::frmExportVistaledgersDataNow()->Inputs();
        held.sTallyhawkServerConnection = QStringLiteral("Earlier");
        held.sTallyhawkCustomReportGuid = QStringLiteral("earlier report");
        held.sMaxNumberOfEntriesToDownLoad = QStringLiteral("7");
    }
    const QString program = AppIdentity::Instance().DisplayName();
    // A person's step, the button clicked, and the refusal shown or the
    // dialog's inputs (empty refusal: the dialog shows).
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* button;
        QString refusal;
        QString shown;
    };
    const QString primaryAt = PathIn(QStringLiteral("vl"));
    const QList<Step> steps = {
        {"database box not ticked", [] {}, "cmdExportVistaledgerPrimary",
         QStringLiteral("You must select Export to a Vistaledgers database."), {}},
        {"ticked with an empty location",
         [&] {
             Click(QStringLiteral("chkExportToVistaledger"));
             TypeInto(QStringLiteral("txtVLDataStoreLocation"), QString());
         },
         "cmdExportVistaledgerPrimary", QStringLiteral("You must provide a valid Vistaledgers data location."), {}},
        {"a location of spaces is no location",
         [&] { TypeInto(QStringLiteral("txtVLDataStoreLocation"), QStringLiteral("   ")); },
         "cmdExportVistaledgerPrimary", QStringLiteral("You must provide a valid Vistaledgers data location."), {}},
        {"type 1 without a connection",
         [&] { TypeInto(QStringLiteral("txtVLDataStoreLocation"), primaryAt); }, "cmdExportVistaledgerPrimary", {},
         QStringLiteral("ShowModal 1 %1 [|earlier report|7]").arg(primaryAt)},
        {"analytics data without a connection",
         [&] { Click(QStringLiteral("chkIncludeTallyhawkData")); }, "cmdExportVistaledgerPrimary",
         QStringLiteral("You must select a valid Tallyhawk Report Connection."), {}},
        {"analytics data without a report",
         [&] {
             TypeInto(QStringLiteral("cmbTallyhawkProfile"), QStringLiteral("Shop"));
             TypeInto(QStringLiteral("txtTallyhawkCustomReportGuid"), QString());
         },
         "cmdExportVistaledgerPrimary", QStringLiteral("You must select a valid Tallyhawk Custom Report id."), {}},
        {"analytics data: type 2 with connection, report and count",
         [&] {
             TypeInto(QStringLiteral("txtTallyhawkCustomReportGuid"), kPaid);
             TypeInto(QStringLiteral("txtMaxNumberOfEntriesToDownLoad"), QStringLiteral("35"));
         },
         "cmdExportVistaledgerPrimary", {}, QStringLiteral("ShowModal 2 %1 [Shop|%2|35]").arg(primaryAt, kPaid)},
        {"external file box not ticked", [] {}, "cmdExportSCAsSecondaryData",
         QStringLiteral("You must select Export to Vistaledgers external data file."), {}},
        {"external file with an empty location",
         [&] {
             Click(QStringLiteral("chkExportSCAsSecondaryData"));
             TypeInto(QStringLiteral("txtExportSCAsSecondaryDataLocation"), QString());
         },
         "cmdExportSCAsSecondaryData", QStringLiteral("You must provide a valid external data file location."), {}},
        {"external file: type 3 without a connection, the analytics inputs kept",
         [&] { TypeInto(QStringLiteral("txtExportSCAsSecondaryDataLocation"), PathIn(QStringLiteral("ext"))); },
         "cmdExportSCAsSecondaryData", {},
         QStringLiteral("ShowModal 3 %1 [|%2|35]").arg(PathIn(QStringLiteral("ext")), kPaid)},
    };
    // The exports record today as the date of the export they ran; a click
    // on the same button while the dialog is open changes nothing.
    QString reclick;
    analytics.Exported = [&](const VistaledgersExportInputs& in) {
        Click(reclick);
        return in.bExportType == 3 ? qMakePair(in.sLastExportOnPrimary, QStringLiteral("3/15/2024"))
                                   : qMakePair(QStringLiteral("3/15/2024"), in.sLastExportOnSecondary);
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        analytics.Runs.clear();
        Prompts().Clear();
        step.act();
        if (!step.refusal.isEmpty())
            Prompts().QueueAnswer(PromptAnswer::Ok);
        reclick = QString::fromLatin1(step.button);
        Click(reclick);
        if (step.refusal.isEmpty()) {
            EXPECT_EQ(Prompts().QuestionCount(), 0);
            EXPECT_EQ(Described(analytics.Runs), QStringList{step.shown});
            ASSERT_EQ(analytics.Runs.size(), 1);
            const VistaledgersExportInputs& in = analytics.Runs.first().inputs;
            EXPECT_EQ(in.MissionIndex, Window().Model().MissionIndex());
            EXPECT_EQ(in.sHistoryFileName, Results() + QStringLiteral("/History3-4.dat"));
        } else {
            EXPECT_TRUE(analytics.Runs.isEmpty());
            ASSERT_EQ(Prompts().QuestionCount(), 1);
            EXPECT_EQ(Prompts().Questions().at(0).text, step.refusal);
            EXPECT_EQ(Prompts().Questions().at(0).title, program);
        }
    }
    // Both exports wrote their dates, which the window shows and the file keeps.
    EXPECT_EQ(Shown(QStringLiteral("sVLPrimaryLastExportDate")), QStringLiteral("3/15/2024"));
    EXPECT_EQ(Shown(QStringLiteral("sVLSecondaryLastExportDate")), QStringLiteral("3/15/2024"));
    EXPECT_FALSE(Window().DataChanged());
    Drop();
    Open(mission);
    EXPECT_EQ(Shown(QStringLiteral("sVLSecondaryLastExportDate")), QStringLiteral("3/15/2024"));
    EXPECT_EQ(Shown(QStringLiteral("txtMaxNumberOfEntriesToDownLoad")), QStringLiteral("35"));
}

// Each "Se&lect..." button browses from its box's folder, or from the default
// data folder when the box is empty; a chosen folder replaces the box's text
// and a cancel leaves it as it was.
TEST_F(MissionFormExportsTest, TheSelectButtonsBrowseForTheirLocation)
{
    const QString mission = WriteMission(QStringLiteral("select.mis"), [this](MissionDataType& m) {
        m.txtVLDataStoreLocation = PathIn(QStringLiteral("db"));
        m.txtExportSCAsSecondaryDataLocation = PathIn(QStringLiteral("ext"));
    });
    Open(mission);
    const QString defaultFolder = MissionModule::GetDefaultDataFolder();
    struct Case {
        const char* button;
        const char* box;
        QString prompt;
        QString start;
    };
    const QList<Case> cases = {
        {"cmdVistaledgerDataStoreLocation", "txtVLDataStoreLocation", QStringLiteral("Select Vistaledgers data location:"),
         PathIn(QStringLiteral("db"))},
        {"cmdExportSCAsSecondaryDataLocation", "txtExportSCAsSecondaryDataLocation",
         QStringLiteral("Select Tallyhawk Vistaledgers data location:"), PathIn(QStringLiteral("ext"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString button = QString::fromLatin1(c.button);
        const QString box = QString::fromLatin1(c.box);
        Files().Clear();
        EXPECT_EQ(qobject_cast<QPushButton*>(Window().Control(button))->text(), QStringLiteral("Se&lect..."));

        // From the box's folder; the chosen folder goes into the box.
        Files().QueueFolder(PathIn(QStringLiteral("chosen")));
        Click(button);
        EXPECT_EQ(Shown(box), PathIn(QStringLiteral("chosen")));
        // An empty box starts in the default data folder; cancel keeps it empty.
        TypeInto(box, QString());
        Files().QueueCancel(ScriptedFileDialogs::Kind::Folder);
        Click(button);
        EXPECT_EQ(Shown(box), QString());

        ASSERT_EQ(Files().Requests().size(), 2);
        EXPECT_EQ(Files().Requests().at(0).title, c.prompt);
        EXPECT_EQ(Files().Requests().at(0).startFolder, c.start);
        EXPECT_EQ(Files().Requests().at(1).startFolder, defaultFolder);
        EXPECT_EQ(Files().UnexpectedCount(), 0);
    }
    EXPECT_TRUE(Window().DataChanged());
}

// A new mission offers the three reports with the first shown and 20
// entries; what the person chooses on the sub-tab is saved with the mission
// and shown again when it is opened.
TEST_F(MissionFormExportsTest, TheSubTabStartsWithItsDefaultsAndKeepsItsSettingsThroughASave)
{
    MissionForm* made = MissionWindows::CreateNewReporterMission({});
    ASSERT_NE(made, nullptr);
    made->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window.reset(made);
    EXPECT_EQ(Items(QStringLiteral("txtTallyhawkCustomReportGuid")), (QStringList{kAll, kPaid, kOrganic}));
    EXPECT_EQ(Shown(QStringLiteral("txtTallyhawkCustomReportGuid")), kAll);
    EXPECT_EQ(Shown(QStringLiteral("txtMaxNumberOfEntriesToDownLoad")), QStringLiteral("20"));
    EXPECT_EQ(Shown(QStringLiteral("txtVLDataStoreLocation")), MissionModule::GetDefaultDataFolder());
    EXPECT_EQ(Shown(QStringLiteral("lblMissionGUID")).size(), 38);
    Drop();

    const QString mission = WriteMission(QStringLiteral("kept.mis"), [](MissionDataType& m) {
        m.txtTallyhawkCustomReportGuid = kAll;
        m.txtMaxNumberOfEntriesToDownLoad = QStringLiteral("20");
    });
    Open(mission);
    const QString guid = Shown(QStringLiteral("lblMissionGUID"));
    // The person picks the last report from the list with the keyboard.
    ShowPageOf(QStringLiteral("txtTallyhawkCustomReportGuid"));
    auto* report = qobject_cast<QComboBox*>(Window().Control(QStringLiteral("txtTallyhawkCustomReportGuid")));
    report->setFocus();
    QTest::keyClick(report, Qt::Key_Down);
    QTest::keyClick(report, Qt::Key_Down);
    EXPECT_EQ(Window().Model().Elements().Text(QStringLiteral("txtTallyhawkCustomReportGuid")), kOrganic);
    EXPECT_TRUE(Window().DataChanged());
    Click(QStringLiteral("chkIncludeTallyhawkData")); // ticks the database export too
    Click(QStringLiteral("chkExportSCAsSecondaryData"));
    TypeInto(QStringLiteral("cmbTallyhawkProfile"), QStringLiteral("Shop"));
    TypeInto(QStringLiteral("txtMaxNumberOfEntriesToDownLoad"), QStringLiteral("50"));
    TypeInto(QStringLiteral("txtVLDataStoreLocation"), PathIn(QStringLiteral("db")));
    TypeInto(QStringLiteral("txtExportSCAsSecondaryDataLocation"), PathIn(QStringLiteral("ext")));
    GrabArtefact(QStringLiteral("mission_form"), QStringLiteral("tab5E_export"));
    Window().Item(QStringLiteral("mnuFileSave"))->trigger();
    EXPECT_FALSE(Window().DataChanged());
    Drop();

    Open(mission);
    const QStringList names = {"chkExportToVistaledger", "chkIncludeTallyhawkData", "chkExportSCAsSecondaryData",
                               "cmbTallyhawkProfile", "txtTallyhawkCustomReportGuid", "txtMaxNumberOfEntriesToDownLoad",
                               "txtVLDataStoreLocation", "txtExportSCAsSecondaryDataLocation", "lblMissionGUID"};
    QStringList shown;
    for (const QString& name : names)
        shown << Shown(name);
    EXPECT_EQ(shown, (QStringList{"1", "1", "1", "Shop", kOrganic, "50", PathIn(QStringLiteral("db")),
                                  PathIn(QStringLiteral("ext")), guid}));
    EXPECT_FALSE(Window().DataChanged());
}

// An export date that is no date: the message, then the date's box holds the
// focus with its whole text selected, ready to be typed over.
TEST_F(MissionFormExportsTest, AnExportDateThatIsNoDateIsSelectedForTyping)
{
    const QString mission = WriteMission(QStringLiteral("export.mis"), [this](MissionDataType& m) {
        m.MissionID = 5;
        m.ExportData = 1;
        m.ExportOption = 1; // Custom
        m.ExportFileName = PathIn(QStringLiteral("ranks.txt"));
        m.ExportColumns = {};
        m.ExportColumns[1] = true;
    });
    QDir().mkpath(Results());
    ASSERT_TRUE(WriteTwoDayHistory(Results() + QStringLiteral("/History3-5.dat")));
    Open(mission);
    ShowPageOf(QStringLiteral("txtExportFromDate"));
    TypeInto(QStringLiteral("txtExportFromDate"), QStringLiteral("13/45/99"));
    TypeInto(QStringLiteral("txtExportToDate"), QStringLiteral("3/15/2024"));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    Click(QStringLiteral("cmdExportAsciiNow"));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Invalid From Date"));
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("txtExportFromDate"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("13/45/99"));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("ranks.txt"))));
}
