// The reporting-database export of a Reporter mission window after a run and
// the check of its settings, over the window without widgets, with the
// analytics subsystem's export dialog recorded.
#include "reporter/vistaledgers_export.h"

#include "core/run_state.h"
#include "core/status_line.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_delivery.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_analytics_export.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/scripted_dialogs.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

class VistaledgersExportTest : public ScriptedDialogsTest {
public:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetRunState();
        ClearOpenMissions();
        m_index = MissionModule::TakeMissionSlot();
        GlobalModule::MissionSlots()[m_index].FileName = PathIn(QStringLiteral("export.mis"));
        Record().MissionID = 7;
        Record().sVLPrimaryLastExportDate = QStringLiteral("3/1/2024");
        Record().sVLSecondaryLastExportDate = QStringLiteral("2/1/2024");
        m_window = std::make_unique<MissionFormModel>(m_index);
        Elements().SetText(QStringLiteral("ResultsDirText"), PathIn(QStringLiteral("Results")));
        Elements().SetText(QStringLiteral("txtVLDataStoreLocation"), QStringLiteral("/data/primary"));
        Elements().SetText(QStringLiteral("txtExportSCAsSecondaryDataLocation"), QStringLiteral("/data/external"));
        Elements().SetText(QStringLiteral("cmbTallyhawkProfile"), QStringLiteral("Shop"));
        Elements().SetText(QStringLiteral("txtTallyhawkCustomReportGuid"), QStringLiteral("Most Recent Paid Searches by Entry Page"));
        Elements().SetText(QStringLiteral("txtMaxNumberOfEntriesToDownLoad"), QStringLiteral("35"));
        Elements().SetText(QStringLiteral("lblMissionGUID"), QStringLiteral("{GUID-OF-MISSION}"));
    }
    void TearDown() override
    {
        m_window.reset();
        GlobalModule::ResetRunState();
        ClearOpenMissions();
        ScriptedDialogsTest::TearDown();
    }
    MissionElements& Elements() { return m_window->Elements(); }
    MissionDataType& Record() { return GlobalModule::MissionData()[m_index]; }

    qint16 m_index = -1;
    std::unique_ptr<MissionFormModel> m_window;
};

// One line per export run: call, type, location, connection, report, entries,
// last primary and secondary dates.
QStringList Described(const QList<RecordingAnalyticsExport::ExportRun>& runs)
{
    QStringList out;
    for (const auto& run : runs) {
        const VistaledgersExportInputs& in = run.inputs;
        out << QStringLiteral("%1 %2 %3 [%4|%5|%6] %7 %8")
                   .arg(run.call)
                   .arg(in.bExportType)
                   .arg(in.sExportLocation, in.sTallyhawkServerConnection, in.sTallyhawkCustomReportGuid,
                        in.sMaxNumberOfEntriesToDownLoad, in.sLastExportOnPrimary, in.sLastExportOnSecondary);
    }
    return out;
}

} // namespace

TEST_F(VistaledgersExportTest, AfterARunTheTickedExportsRunAtOnceDatabaseFirst)
{
    const QString paid = QStringLiteral("Most Recent Paid Searches by Entry Page");
    struct Case {
        const char* name;
        qint32 primary;
        qint32 analytics;
        qint32 secondary;
        QStringList runs;
    };
    const QList<Case> cases = {
        {"neither box", 0, 0, 0, {}},
        {"a greyed box passes the check but exports nothing", 2, 0, 0, {}},
        {"database only", 1, 0, 0,
         {QStringLiteral("ExportNow(true) 1 /data/primary [Shop|%1|35] 3/1/2024 2/1/2024").arg(paid)}},
        {"database with analytics data", 1, 1, 0,
         {QStringLiteral("ExportNow(true) 2 /data/primary [Shop|%1|35] 3/1/2024 2/1/2024").arg(paid)}},
        {"external file only: the analytics inputs are the dialog's own", 0, 0, 1,
         {QStringLiteral("ExportNow(true) 3 /data/external [||] 3/1/2024 2/1/2024")}},
        // The external file export sees the date the database export recorded.
        {"both", 1, 0, 1,
         {QStringLiteral("ExportNow(true) 1 /data/primary [Shop|%1|35] 3/1/2024 2/1/2024").arg(paid),
          QStringLiteral("ExportNow(true) 3 /data/external [Shop|%1|35] 3/15/2024 2/1/2024").arg(paid)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().sVLPrimaryLastExportDate = QStringLiteral("3/1/2024");
        Record().sVLSecondaryLastExportDate = QStringLiteral("2/1/2024");
        RecordingAnalyticsExport analytics;
        analytics.Exported = [](const VistaledgersExportInputs& in) {
            return in.bExportType == 3 ? qMakePair(in.sLastExportOnPrimary, QStringLiteral("3/15/2024"))
                                       : qMakePair(QStringLiteral("3/15/2024"), in.sLastExportOnSecondary);
        };
        Elements().SetCheck(QStringLiteral("chkExportToVistaledger"), c.primary);
        Elements().SetCheck(QStringLiteral("chkIncludeTallyhawkData"), c.analytics);
        Elements().SetCheck(QStringLiteral("chkExportSCAsSecondaryData"), c.secondary);
        GlobalModule::SetStatus(QStringLiteral("before"));

        MissionFormDelivery delivery(*m_window);
        delivery.cmdExportVistaledger_Click();

        EXPECT_EQ(Described(analytics.Runs), c.runs);
        for (const auto& run : analytics.Runs)
            EXPECT_EQ(run.inputs.MissionIndex, m_index);
        if (!c.runs.isEmpty()) {
            EXPECT_EQ(analytics.Runs.first().inputs.sHistoryFileName,
                      PathIn(QStringLiteral("Results")) + QStringLiteral("/History3-7.dat"));
            // The new dates are on the window and in the saved mission.
            EXPECT_EQ(Elements().Text(QStringLiteral("sVLPrimaryLastExportDate")), Record().sVLPrimaryLastExportDate);
            QFile saved(PathIn(QStringLiteral("export.mis")));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().contains("3/15/2024"));
        }
        EXPECT_TRUE(GlobalModule::LastStatusText().isEmpty());
        EXPECT_EQ(Prompts().QuestionCount(), 0);
        QFile::remove(PathIn(QStringLiteral("export.mis")));
    }
}

TEST_F(VistaledgersExportTest, ABlankGuidIsMadeOnlyForTheDatabaseExport)
{
    RecordingAnalyticsExport analytics;
    const auto runWith = [&](qint32 primary, qint32 secondary) {
        Elements().SetText(QStringLiteral("lblMissionGUID"), QStringLiteral("  "));
        Elements().SetCheck(QStringLiteral("chkExportToVistaledger"), primary);
        Elements().SetCheck(QStringLiteral("chkExportSCAsSecondaryData"), secondary);
        VistaledgersExport(*m_window).cmdExportVistaledger_Click();
        return Elements().Text(QStringLiteral("lblMissionGUID"));
    };
    EXPECT_EQ(runWith(0, 1), QStringLiteral("  "));
    const QString made = runWith(1, 0);
    EXPECT_TRUE(made.startsWith(QLatin1Char('{')) && made.endsWith(QLatin1Char('}')) && made.size() == 38) << made.toStdString();
    EXPECT_EQ(analytics.Runs.size(), 2);
}

TEST_F(VistaledgersExportTest, WithoutTheAnalyticsSubsystemNothingIsExportedAndTheCheckSaysWhy)
{
    Elements().SetCheck(QStringLiteral("chkExportToVistaledger"), 1);
    VistaledgersExport exporter(*m_window);
    EXPECT_FALSE(VistaledgersExport::HasRequiredMdac());
    exporter.cmdExportVistaledger_Click();
    EXPECT_FALSE(exporter.validateVistaledgersDataLocation(false));
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(exporter.validateVistaledgersDataLocation(true));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).text,
              QStringLiteral("Vistaledgers Export requires Microsoft Data Access Components (MDAC) 2.7 or higher to "
                             "be installed. \r\n\r\nYou can download MDAC by selecting Serpcompass Website > "
                             "Vistaledgers Area from the Help menu, or get it directly from the Microsoft web site. "));
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Vistaledgers Export"));
    EXPECT_EQ(Prompts().Questions().at(0).icon, PromptIcon::Information);
}

TEST_F(VistaledgersExportTest, TheCheckWithMessagesRefusesAnExactlyEmptyLocationOfATickedExport)
{
    RecordingAnalyticsExport analytics;
    struct Case {
        const char* name;
        qint32 primary;
        qint32 secondary;
        const char* primaryLocation;
        const char* secondaryLocation;
        bool withMessages;
        bool passes;
        const char* message; // empty: none
        const char* focus;
    };
    const QList<Case> cases = {
        {"neither box", 0, 0, "", "", true, false, "", ""},
        {"database without location", 1, 0, "", "/x", true, false, "Please enter Vistaledgers data location.",
         "txtVLDataStoreLocation"},
        {"external file without location", 0, 1, "", "", true, false, "Please enter external data file location.",
         "txtExportSCAsSecondaryDataLocation"},
        {"both without location: the database first", 1, 1, "", "", true, false,
         "Please enter Vistaledgers data location.", "txtVLDataStoreLocation"},
        {"a location of blanks is no location", 1, 1, "  ", "/x", true, false, "Please enter Vistaledgers data location.",
         "txtVLDataStoreLocation"},
        {"blanks in the external file location too", 0, 1, "", " \t", true, false,
         "Please enter external data file location.", "txtExportSCAsSecondaryDataLocation"},
        {"without messages empty locations pass", 1, 1, "", "", false, true, "", ""},
        {"a greyed box is no ticked box", 2, 0, "", "", true, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().Clear();
        m_window->ShowTab(1, 1, QStringLiteral("MissionNameText"));
        Elements().SetCheck(QStringLiteral("chkExportToVistaledger"), c.primary);
        Elements().SetCheck(QStringLiteral("chkExportSCAsSecondaryData"), c.secondary);
        Elements().SetText(QStringLiteral("txtVLDataStoreLocation"), QString::fromLatin1(c.primaryLocation));
        Elements().SetText(QStringLiteral("txtExportSCAsSecondaryDataLocation"), QString::fromLatin1(c.secondaryLocation));
        const bool message = *c.message != '\0';
        if (message)
            Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(VistaledgersExport(*m_window).validateVistaledgersDataLocation(c.withMessages), c.passes);
        ASSERT_EQ(Prompts().QuestionCount(), message ? 1 : 0);
        if (message) {
            EXPECT_EQ(Prompts().Questions().at(0).text, QString::fromLatin1(c.message));
            EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Vistaledgers Export"));
            EXPECT_EQ(m_window->CurrentTab(), 5);
            EXPECT_EQ(Elements().Value(QStringLiteral("CurrentOptionsSubtab")).toInt(), 5);
            EXPECT_EQ(m_window->FocusControl(), QString::fromLatin1(c.focus));
        } else {
            EXPECT_EQ(m_window->CurrentTab(), 1);
        }
    }
}

// Either "Export..." button gives a blank mission GUID a new one before the
// dialog shows and leaves a GUID alone; without the analytics subsystem it
// tells why nothing is exported. Greyed export boxes pass the buttons' test.
TEST_F(VistaledgersExportTest, TheExportButtonsMakeABlankGuidAndSayWhenTheExportIsMissing)
{
    Elements().SetCheck(QStringLiteral("chkExportToVistaledger"), 2);
    Elements().SetCheck(QStringLiteral("chkExportSCAsSecondaryData"), 2);
    using Handler = void (VistaledgersExport::*)();
    const QList<std::pair<const char*, Handler>> buttons = {
        {"database", &VistaledgersExport::cmdExportVistaledgerPrimary_Click},
        {"external file", &VistaledgersExport::cmdExportSCAsSecondaryData_Click}};
    for (const auto& [name, handler] : buttons) {
        SCOPED_TRACE(name);
        VistaledgersExport exporter(*m_window);
        {
            RecordingAnalyticsExport analytics;
            QString guidAtShowing;
            analytics.Exported = [&](const VistaledgersExportInputs& in) {
                guidAtShowing = in.ParentForm->MissionGuid();
                return qMakePair(in.sLastExportOnPrimary, in.sLastExportOnSecondary);
            };
            Elements().SetText(QStringLiteral("lblMissionGUID"), QStringLiteral(" "));
            (exporter.*handler)();
            EXPECT_EQ(guidAtShowing.size(), 38) << guidAtShowing.toStdString();
            EXPECT_EQ(Elements().Text(QStringLiteral("lblMissionGUID")), guidAtShowing);
            (exporter.*handler)();
            EXPECT_EQ(guidAtShowing, Elements().Text(QStringLiteral("lblMissionGUID")));
            EXPECT_EQ(analytics.Runs.size(), 2);
        }
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        (exporter.*handler)();
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QStringLiteral("Vistaledgers Export requires")));
        QFile::remove(PathIn(QStringLiteral("export.mis")));
    }
}
