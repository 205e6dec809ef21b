// The export window as the Reporter mission window shows it: the person picks
// a range and exports; the status box and the mission's export log follow.
#include "integrations/analytics_export.h"
#include "integrations/export_locale.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/integrations/export_vistaledgers_data_now_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the mission window to the form under test. Its guid "G7" comes back in the loader's
// arguments as G7_SCREPORTER_cfg.ini; the results folder stays empty until the fixture's set-up
// fills it in, and the export log is looked for there.
struct ExportFormParent : IVistaledgersExportParent {
    QString MissionGuid() const override { return QStringLiteral("G7"); }
    QString MissionName() const override { return QStringLiteral("Shop"); }
    QString ResultsFolder() const override { return results; }
    void SetLastExportDates(const QString& primary, const QString& secondary) override
    {
        // One entry per call with both dates joined by a bar, so the list shows how often the form
        // reported as well as what: a primary date alone gives "2024-03-05|".
        saved << primary + QLatin1Char('|') + secondary;
    }
    QString results;
    QStringList saved;
};

// Gives each test a history file with two days of data, a loader script that notes its arguments,
// and a fixed clock and locale, so that dates and log stamps can be compared as exact text.
class ExportVistaledgersFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        // The expected texts are month first without padding, such as 3/1/2024, so the locale is
        // pinned and not taken from the machine.
        ExportLocale::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        // The log line expected later carries this very time, 03-05-2024 18:00:00.
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(18, 0))));
        // The third slot takes the connection editor, which these tests do not open, so it stays
        // null.
        AnalyticsExport::Register({[] { return std::make_unique<frmExportVistaledgersDataNow>(); },
                                   [] { return std::make_unique<cTallyhawkConnection>(); }, nullptr});
        m_history = PathIn(QStringLiteral("History3-1.dat"));
        CReportsDataFile history;
        ASSERT_TRUE(history.OpenDataFile(m_history));
        // Rows exist for 1 and 5 March with a gap between them. The export of all dates is
        // expected to start the loader twice, so the empty days must not start it.
        for (const int day : {1, 5}) {
            CReportsResult row;
            row.SetRunDate(OleDate::FromDateTime(QDateTime(QDate(2024, 3, day), QTime(9, 0))));
            row.SetEngine(QStringLiteral("Bing"));
            row.SetKeyword(QStringLiteral("shoes"));
            row.SetUrl(QStringLiteral("http://shop.example/"));
            row.SetPosition(0, 1);
            row.SetPosition(1, 1);
            row.SetStatusCode(QStringLiteral("SUCCESS"));
            ASSERT_TRUE(history.WriteNextResult(&row));
        }
        history.CloseDataFile();
        // The script appends its second argument as one line per start. The file therefore shows
        // how many times the loader ran and with which configuration, and it does not exist until
        // the first start.
        const QString loader = WriteFile(QStringLiteral("loader.sh"), "#!/bin/sh\necho \"$2\" >> \"" +
                                                                          QFile::encodeName(PathIn("argv.txt")) + "\"\n");
        // A script needs the execute bit to be started as a program, and the read bit so that the
        // shell can read it.
        QFile::setPermissions(loader, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("VistaledgersDataLoader"), loader);
        m_parent.results = PathIn(QStringLiteral("results"));
        ASSERT_TRUE(QDir().mkpath(m_parent.results));
    }
    void TearDown() override
    {
        // The factories are process-wide, so they are taken out again before the next test; the
        // base is torn down last, in the reverse order of the set-up.
        AnalyticsExport::Register({});
        ExportLocale::Reset();
        ScriptedDialogsTest::TearDown();
    }
    // Shows the window as the mission window's Export button does and lets `person` use it.
    void UseExportWindow(const std::function<void(frmExportVistaledgersDataNow*)>& person)
    {
        IExportVistaledgersDataNow* dialog = AnalyticsExport::frmExportVistaledgersDataNow();
        ASSERT_NE(dialog, nullptr);
        // A reference, so the assignments below reach the dialog itself. They must stand before
        // ShowModal, which blocks until the window is closed.
        VistaledgersExportInputs& inputs = dialog->Inputs();
        inputs.ParentForm = &m_parent;
        inputs.bExportType = 1;
        inputs.sHistoryFileName = m_history;
        inputs.sExportLocation = PathIn(QStringLiteral("exports"));
        bool seen = false;
        // A zero timer waits for an event loop, and the next one to run is the one inside
        // ShowModal. That is how the person gets to act while the call below is blocking.
        QTimer::singleShot(0, [&seen, person, dialog] {
            auto* window = dynamic_cast<frmExportVistaledgersDataNow*>(dialog);
            // ASSERT leaves just this lambda. The flag then stays false, and the check after
            // ShowModal fails too.
            ASSERT_NE(window, nullptr);
            seen = window->isVisible();
            QApplication::setActiveWindow(window);
            person(window);
            // A person may leave the window open, as the invalid date test does; without this
            // ShowModal would not return.
            if (window->isVisible())
                window->reject();
        });
        dialog->ShowModal();
        EXPECT_TRUE(seen);
    }
    static void Click(QWidget* widget)
    {
        // Aims near the left edge at half height. A radio button reacts on its indicator and
        // label, not over its full width, so a click in the middle of a wide one could miss.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }

    QString m_history;
    ExportFormParent m_parent;
};

TEST_F(ExportVistaledgersFormTest, ThePersonExportsAllDatesAndTheStatusReachesTheBoxAndTheExportLog)
{
    UseExportWindow([this](frmExportVistaledgersDataNow* window) {
        EXPECT_EQ(window->Control<QLineEdit>("txtLastExport")->text(), QStringLiteral("Never"));
        EXPECT_TRUE(window->Control<QRadioButton>("optExport1")->isChecked());
        EXPECT_FALSE(window->Control<QLineEdit>("txtExportFromDate")->isEnabled());
        EXPECT_EQ(window->Control<QLineEdit>("txtExportFileName")->text(), PathIn(QStringLiteral("exports")));
        SaveWidgetArtefact(*window, QStringLiteral("integrations"), QStringLiteral("frmExportVistaledgersDataNow"));
        Click(window->Control<QRadioButton>("optExport2"));
        // The checks that follow count on the run being over when the click returns.
        Click(window->Control<QPushButton>("cmdExportNow"));
        const QString box = window->Control<QPlainTextEdit>("txtStatusBar")->toPlainText();
        EXPECT_TRUE(box.contains(QStringLiteral("Exporting Serpcompass data for: 3/1/2024"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Exporting Serpcompass data for: 3/5/2024")));
        // The completion message must be the last text in the box, hence endsWith, while the day
        // lines may stand anywhere before it.
        EXPECT_TRUE(box.endsWith(QStringLiteral("Serpcompass Vistaledgers data export was completed for days that "
                                                "contained data.")));
        EXPECT_EQ(window->Control<QLineEdit>("txtLastExport")->text(), QStringLiteral("3/5/2024"));
        EXPECT_TRUE(window->Control<QPushButton>("cmdExportNow")->isEnabled()) << "the run unlocks the window";
        EXPECT_FALSE(window->Control<QPushButton>("cmdCancel")->isEnabled());
        SaveWidgetArtefact(*window, QStringLiteral("integrations"), QStringLiteral("frmExportVistaledgersDataNow-done"));
        Click(window->Control<QPushButton>("cmdClose"));
        EXPECT_FALSE(window->isVisible()) << "no run is under way: Close asks nothing";
    });
    // A single entry for two exported days: the dates are handed over once per run. The parent
    // gets them in ISO form, though the window shows 3/5/2024.
    EXPECT_EQ(m_parent.saved, QStringList{QStringLiteral("2024-03-05|")});
    // Two lines for the two days with data, both naming the configuration after the mission's
    // guid.
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("argv.txt"))), "G7_SCREPORTER_cfg.ini\nG7_SCREPORTER_cfg.ini\n");
    const QByteArray log = ReadFile(m_parent.results + QStringLiteral("/export_vl.log"));
    // The stamp is padded and uses dashes, unlike the day inside the message, and the line ends
    // with CR LF.
    EXPECT_TRUE(log.contains("03-05-2024 18:00:00 Exporting Serpcompass data for: 3/1/2024\r\n")) << log.constData();
    EXPECT_EQ(Prompts().UnexpectedCount(), 0);
}

TEST_F(ExportVistaledgersFormTest, AnInvalidCustomDateIsToldAndTheBoxTakesTheFocus)
{
    // Queued before the window opens, because the message comes up inside the click on Export and
    // needs its answer there.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    UseExportWindow([this](frmExportVistaledgersDataNow* window) {
        Click(window->Control<QRadioButton>("optExport3"));
        auto* from = window->Control<QLineEdit>("txtExportFromDate");
        ASSERT_TRUE(from->isEnabled());
        QTest::mouseClick(from, Qt::LeftButton);
        // No date in either reading: there is no month 13 with a day 45, and no day 13 in a month
        // 45.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13/45/2024"));
        Click(window->Control<QPushButton>("cmdExportNow"));
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Invalid From Date"));
        EXPECT_EQ(QApplication::focusWidget(), from);
        // The whole entry is selected, so the person can type straight over it.
        EXPECT_EQ(from->selectedText(), QStringLiteral("13/45/2024"));
    });
    EXPECT_TRUE(m_parent.saved.isEmpty());
    // The script creates this file on its first start, so its absence shows that the loader was
    // not run.
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("argv.txt"))));
}

} // namespace
