// The export buttons of the Reporter mission window driven as a person would:
// "E&xport Now" and "Se&lect..." of the export data file, and the New, Edit
// and Remove buttons of the analytics report connections.
#include "ui/reporter/mission_form.h"

#include "platform/clock.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reporter/mission_form_model.h"
#include "services/mission_data.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_analytics_export.h"
#include "tests/support/two_day_history.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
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
