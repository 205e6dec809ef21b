// The delivery steps after a Reporter run's reports: the dated archive and
// its "archive.js" lists, the e-mail with its failures shown or logged, and
// the offer to view the results.
#include "reporter/mission_delivery_steps.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/scripted_prompt.h"
#include "reporter/imission_window.h"
#include "reporter/mission_delivery.h"
#include "services/mission_data.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The mission window as the delivery steps see it: tests set the check boxes and the domain text,
// and ShowTab only records where the user would have been sent. A check box that was not set reads
// as 0, unticked.
class DeliveryWindow : public IMissionWindow {
public:
    FakeEngineList Picker;
    QHash<QString, qint32> NamedChecks;
    QString DomainText;
    struct Shown {
        int tab;
        int subtab;
        QString focus;
    };
    QList<Shown> ShownTabs;

    // Matches the single mission that SetUp puts at position 0 of Missions().
    qint16 MissionIndex() const override { return 0; }
    IEngineList& EngineList1() override { return Picker; }
    QString DomainNameText() const override { return DomainText; }
    qint32 CheckBoxValue(const QString& name) const override { return NamedChecks.value(name, 0); }
    void ShowTab(int tab, int optionsSubtab, const QString& focusControl) override
    {
        ShownTabs.append({tab, optionsSubtab, focusControl});
    }
};

// A mail client that fails with the error given, or sends.
class MailDouble : public IMissionDelivery {
public:
    std::optional<AppError> Failure;
    // A reference to the flag the steps raise, not a copy, so SendEmail can look at its value
    // while the send is under way.
    bool& SendingFlag;
    bool SendingWhileSent = false;
    int Sends = 0;
    explicit MailDouble(bool& sending) : SendingFlag(sending) {}
    void SendEmail(bool abort, QString& workingFolder) override
    {
        // The steps must ask for a real send, not an abort, and pass an empty working folder.
        EXPECT_FALSE(abort);
        EXPECT_TRUE(workingFolder.isEmpty());
        ++Sends;
        // Noted before the throw, so the flag is recorded for failing sends too.
        SendingWhileSent = SendingFlag;
        if (Failure)
            throw *Failure;
    }
    void cmdExportVistaledger_Click() override {}
    void AnalyzeTopPages(qint16, const std::function<bool()>&) override {}
};

class LogRows : public GlobalModule::UpdateLogWriter {
public:
    QStringList Rows;
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        // Joined with "|" so that a test can compare a whole row as one string: mission, message,
        // status.
        Rows << sMission + QLatin1Char('|') + sMessage + QLatin1Char('|') + sStatus;
    }
};

class MissionDeliveryStepsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Run state, missions, prompt backend and log writer are global, so they are set afresh
        // here and taken down again in TearDown.
        GlobalModule::ResetRunState();
        MissionDataType mission;
        mission.MissionID = 7;
        mission.OutputPath = PathIn(QStringLiteral("Results"));
        // The archive folder is named after this date, not today's: 2 March 2026 gives
        // "report-2026-03-02".
        mission.LastRunDate = OleDate::FromDateAndTime(QDate(2026, 3, 2), QTime(10, 0));
        GlobalModule::Missions() = {mission};
        QDir().mkpath(Results());
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_log = std::make_shared<LogRows>();
        GlobalModule::SetUpdateLogWriter(m_log);
    }
    void TearDown() override
    {
        GlobalModule::SetUpdateLogWriter(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetRunState();
        GlobalModule::Missions().clear();
        TempHomeTest::TearDown();
    }

    MissionDataType& Mission() { return GlobalModule::Missions()[0]; }
    // Without a name this is the results folder itself, otherwise a path inside it.
    QString Results(const QString& name = {}) const
    {
        return name.isEmpty() ? PathIn(QStringLiteral("Results")) : PathIn(QStringLiteral("Results/") + name);
    }
    // Puts the run into scheduler mode with one mission, so log rows begin with
    // "/missions/Widgets.mis". Call it before the step under test, since the steps choose between
    // a box and a log row by this state.
    void Unattended()
    {
        GlobalModule::SetMissionsToRun({{QStringLiteral("/missions/Widgets.mis")}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
    }

    // The order of these members matters: m_mail refers to m_sending, and m_steps to the window,
    // the mail double and the flag, so they are declared first and destroyed last.
    DeliveryWindow m_window;
    bool m_sending = false;
    MailDouble m_mail{m_sending};
    int m_opened = 0;
    // Built with the fixture, before SetUp fills Missions(). The callback stands for opening the
    // browser and merely counts.
    MissionDeliverySteps m_steps{m_window, m_mail, m_sending, [this] { ++m_opened; }};
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<LogRows> m_log;
};

QString Text(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so line ends and stray bytes survive into the
    // comparison.
    return QString::fromLatin1(bytes);
}

TEST_F(MissionDeliveryStepsTest, TheArchiveCopiesTheReportsAndListsOnlyDatedArchiveFolders)
{
    // A mix of names to copy and to leave: "notes.txt", "X.DAT" and "noextension" must stay
    // behind, while "logo.PNG" shows that letter case does not matter.
    for (const char* name : {"Menu-7.htm", "Summary-7.htm", "rankwright.css", "chart.svg", "logo.PNG", "notes.txt",
                             "X.DAT", "archive.js", "noextension", "kw-search-0312-M7.htm"})
        WriteFile(QStringLiteral("Results/") + QString::fromLatin1(name), "v1");
    // A folder whose name ends like a report: only files are to be copied.
    QDir().mkpath(Results(QStringLiteral("sub.htm")));
    // Two dated folders and three that must not be listed. The capital in "Report-2026-01-31" is
    // deliberate: the list below has it in lower case.
    for (const char* folder : {"report-2026-02-28", "Report-2026-01-31", "report-old", "reports", "other"})
        QDir().mkpath(Results(QStringLiteral("Archive/") + QString::fromLatin1(folder)));
    WriteFile(QStringLiteral("Results/Archive/report-2026-03-09.htm"), "a file, not a folder");

    EXPECT_TRUE(m_steps.Archive());

    const QString dated = Results(QStringLiteral("Archive/report-2026-03-02"));
    // The lock file each copy takes is deleted after it: none is left. The
    // saved result pages that the reports link are copied with them.
    const QStringList copied = QDir(dated).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Hidden files are included so that a leftover would show up. The sort is case-sensitive,
    // which puts "Menu" and "Summary" before "archive.js".
    EXPECT_EQ(copied, (QStringList{QStringLiteral("Menu-7.htm"), QStringLiteral("Summary-7.htm"),
                                   QStringLiteral("archive.js"), QStringLiteral("chart.svg"),
                                   QStringLiteral("kw-search-0312-M7.htm"), QStringLiteral("logo.PNG"),
                                   QStringLiteral("rankwright.css")}));
    // The source folder's "archive.js" held "v1"; the dated folder gets a script of its own, with
    // the flag at 1 and an empty list.
    EXPECT_EQ(Text(ReadFile(dated + QStringLiteral("/archive.js"))),
              QStringLiteral("var IsArchive= 1;\r\nvar archivelist= new Array();\r\n"));
    // Entries run from oldest to newest and include this run's folder, so the list has to be
    // written after that folder exists.
    const QString list = QStringLiteral("var IsArchive= 0;\r\nvar archivelist= new Array();\r\n"
                                        "archivelist[0]=\"report-2026-01-31\";\r\n"
                                        "archivelist[1]=\"report-2026-02-28\";\r\n"
                                        "archivelist[2]=\"report-2026-03-02\";\r\n");
    EXPECT_EQ(Text(ReadFile(Results(QStringLiteral("archive.js")))), list);

    // A second run of the same day overwrites its copies and is listed once.
    WriteFile(QStringLiteral("Results/Menu-7.htm"), "v2");
    EXPECT_TRUE(m_steps.Archive());
    EXPECT_EQ(ReadFile(dated + QStringLiteral("/Menu-7.htm")), QByteArray("v2"));
    // The list is rebuilt from the folders on disk rather than appended to, so the repeated date
    // still takes one entry.
    EXPECT_EQ(Text(ReadFile(Results(QStringLiteral("archive.js")))), list);
}

TEST_F(MissionDeliveryStepsTest, AnArchiveFolderThatCannotBeMadeCopiesNothingButTheListIsWritten)
{
    WriteFile(QStringLiteral("Results/Menu-7.htm"), "menu");
    // A plain file under the dated name makes creating the folder fail.
    WriteFile(QStringLiteral("Results/Archive/report-2026-03-02"), "a file where the folder would go");
    QDir().mkpath(Results(QStringLiteral("Archive/report-2026-01-05")));

    EXPECT_FALSE(m_steps.Archive());
    // The blocking file has a valid dated name but is no folder, so only the January entry is
    // listed.
    EXPECT_EQ(Text(ReadFile(Results(QStringLiteral("archive.js")))),
              QStringLiteral("var IsArchive= 0;\r\nvar archivelist= new Array();\r\narchivelist[0]=\"report-2026-01-05\";\r\n"));
}

TEST_F(MissionDeliveryStepsTest, ArchiveListsAreJavaScriptEscapedAndOnlyDatedNamesCount)
{
    // The names end up inside a quoted script string in a page. A quote becomes \x22, a backslash
    // is doubled, and the angle brackets become \x3C and \x3E, so "</script>" cannot end the
    // script block early.
    EXPECT_EQ(Text(MissionDeliverySteps::ArchiveListText(false, {QStringLiteral("a\"b\\c</script>")})),
              QStringLiteral("var IsArchive= 0;\r\nvar archivelist= new Array();\r\n"
                             "archivelist[0]=\"a\\x22b\\\\c\\x3C/script\\x3E\";\r\n"));
    // The whole name has to match, in any letter case, with two-digit month and day:
    // "report-2026-3-2" fails, and so does a valid date with one more character before or after
    // it.
    const struct {
        const char* name;
        bool dated;
    } names[] = {{"report-2026-03-02", true},  {"REPORT-2026-03-02", true},     {"report-", false},
                 {"report-2026-3-2", false},   {"report-2026-03-02x", false},   {"report-2026-03-02\"", false},
                 {"xreport-2026-03-02", false}, {"report-2026-03-02/..", false}};
    for (const auto& n : names)
        EXPECT_EQ(MissionDeliverySteps::IsArchiveFolderName(QString::fromLatin1(n.name)), n.dated) << n.name;
}

TEST_F(MissionDeliveryStepsTest, WithoutArchivingTheListIsRewrittenEmpty)
{
    // A stale list and a matching folder are both present, so an empty result proves that the old
    // file was replaced and the folders were not read.
    WriteFile(QStringLiteral("Results/archive.js"), "var IsArchive= 0;\r\narchivelist[0]=\"report-2020-01-01\";\r\n");
    QDir().mkpath(Results(QStringLiteral("Archive/report-2020-01-01")));
    m_steps.WriteEmptyArchiveList();
    EXPECT_EQ(Text(ReadFile(Results(QStringLiteral("archive.js")))),
              QStringLiteral("var IsArchive= 0;\r\nvar archivelist= new Array();\r\n"));
}

TEST_F(MissionDeliveryStepsTest, TheEmailCopiesTheWindowsOptionsAndFlagsTheSend)
{
    // The 2 for chkEmailMultipart shows that the number itself is copied, not reduced to on or
    // off.
    m_window.NamedChecks = {{QStringLiteral("chkEmail"), 1},          {QStringLiteral("chkEmailConcise"), 1},
                            {QStringLiteral("chkRemoveNonRankingKeywords"), 1}, {QStringLiteral("chkEmailVisStats"), 1},
                            {QStringLiteral("chkEmailMultipart"), 2}, {QStringLiteral("chkEmailKeywordSummary"), 1}};
    m_window.DomainText = QStringLiteral("example.com, example.org");

    m_steps.EmailReports();
    EXPECT_EQ(m_mail.Sends, 1);
    // The flag is up during the send and down again afterwards.
    EXPECT_TRUE(m_mail.SendingWhileSent);
    EXPECT_FALSE(m_sending);
    EXPECT_TRUE(m_steps.EmailSucceeded());
    const MissionDataType& mission = Mission();
    EXPECT_EQ(mission.chkEmail, 1);
    EXPECT_EQ(mission.chkEmailConcise, 1);
    EXPECT_EQ(mission.chkRemoveNonRankingKeywords, 1);
    // The one option whose names differ: the window calls it chkEmailVisStats.
    EXPECT_EQ(mission.chkEmailVisibility, 1);
    EXPECT_EQ(mission.chkEmailMultipart, 2);
    EXPECT_EQ(mission.chkEmailKeywordSummary, 1);
    // The domain text is stored whole, with both domains, not cut to the first.
    EXPECT_EQ(mission.DomainName, QStringLiteral("example.com, example.org"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(MissionDeliveryStepsTest, EmailOutcomesAreShownToAPersonOrLoggedWhenUnattended)
{
    const QString clientError = QStringLiteral("The SMTP server refused the sender.");
    // Each row is run twice, once attended and once unattended. The fields from subtab on describe
    // the message box and the tab shown to a person; the row without a failure leaves them unused.
    struct Case {
        const char* name;
        std::optional<AppError> failure;
        QString logRow;
        int subtab;
        QString focus;
        QString text;
        QString title;
        PromptIcon icon;
    };
    const QString missionEntry = QStringLiteral("/missions/Widgets.mis|");
    // The error number picks the outcome: 53 means missing reports, EmailCancelled a cancel, and
    // EmailErrorFirst + 3 a mail client error whose own text is both shown and logged. For other
    // numbers the two differ: the box shows the error's text, the log a general hint about server
    // settings.
    const Case cases[] = {
        {"sent", std::nullopt, missionEntry + QStringLiteral("E-mail was sent successfully.|Succeeded"), 0, {}, {}, {},
         PromptIcon::None},
        {"report files missing", AppError(53, QStringLiteral("File not found")),
         missionEntry + QStringLiteral("Unable to find report files to E-mail.|Failed"), IMissionWindow::SubtabArchive,
         QStringLiteral("ResultsDirText"),
         QStringLiteral("Unable to find report files.  Make sure the output results directory specified on the General "
                        "Options tab of the Reporter Mission contains the reports you have selected to send via E-mail."),
         QStringLiteral("No Reports"), PromptIcon::Exclamation},
        {"cancelled by the user", AppError(IMissionDelivery::EmailCancelled, QStringLiteral("Cancelled")),
         missionEntry + QStringLiteral("E-mail send process cancelled by user.|Cancelled"), IMissionWindow::SubtabEmail,
         QStringLiteral("cmdCustomizeEmail"), QStringLiteral("E-mails have not been sent."),
         QStringLiteral("E-mail Cancelled"), PromptIcon::Information},
        {"mail client error", AppError(IMissionDelivery::EmailErrorFirst + 3, clientError),
         missionEntry + clientError + QStringLiteral("|Failed"), IMissionWindow::SubtabEmail,
         QStringLiteral("cmdCustomizeEmail"), clientError, QStringLiteral("Error Sending E-mail"),
         PromptIcon::Information},
        {"any other error", AppError(5, QStringLiteral("Invalid procedure call")),
         missionEntry + QStringLiteral("Problem sending email. Check SMTP server settings.|Failed"),
         IMissionWindow::SubtabEmail, QStringLiteral("cmdCustomizeEmail"), QStringLiteral("Invalid procedure call"),
         QStringLiteral("Error Sending E-mail"), PromptIcon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_mail.Failure = c.failure;

        // A person at the window.
        GlobalModule::SetUnattendedRun(false);
        // Prompt, window and log are shared by the rows, so what the previous row left is dropped
        // first. No answer is queued for the box; this fixture's TearDown does not check for that.
        m_prompt->Clear();
        m_window.ShownTabs.clear();
        m_log->Rows.clear();
        m_steps.EmailReports();
        EXPECT_EQ(m_steps.EmailSucceeded(), !c.failure.has_value());
        EXPECT_FALSE(m_sending);
        EXPECT_TRUE(m_log->Rows.isEmpty());
        if (c.failure) {
            // Fatal, because the lines below take the first question and would read past an empty
            // list.
            ASSERT_EQ(m_prompt->QuestionCount(), 1);
            EXPECT_EQ(m_prompt->Questions().first().text, c.text);
            EXPECT_EQ(m_prompt->Questions().first().title, c.title);
            EXPECT_EQ(m_prompt->Questions().first().icon, c.icon);
            ASSERT_EQ(m_window.ShownTabs.size(), 1);
            EXPECT_EQ(m_window.ShownTabs.first().tab, IMissionWindow::TabOptions);
            // Missing reports lead to the archive subtab, where the results folder is set; the
            // other failures lead to the e-mail subtab.
            EXPECT_EQ(m_window.ShownTabs.first().subtab, c.subtab);
            EXPECT_EQ(m_window.ShownTabs.first().focus, c.focus);
        } else {
            EXPECT_EQ(m_prompt->QuestionCount(), 0);
        }

        // Nobody there: one scheduler-log row and no box.
        Unattended();
        // The log rows are not cleared here: the attended half must have written none, so the
        // comparison below covers both halves.
        m_prompt->Clear();
        m_window.ShownTabs.clear();
        m_steps.EmailReports();
        EXPECT_EQ(m_steps.EmailSucceeded(), !c.failure.has_value());
        // Comparing with a one-element list checks the count and the text together.
        EXPECT_EQ(m_log->Rows, QStringList{c.logRow});
        EXPECT_EQ(m_prompt->QuestionCount(), 0);
        EXPECT_TRUE(m_window.ShownTabs.isEmpty());
    }
}

TEST_F(MissionDeliveryStepsTest, WithoutAMailClientTheEmailFailsClearly)
{
    bool sending = false;
    MissionDeliveryUnavailable none;
    // The callback for viewing results is left out, as this test only sends e-mail.
    MissionDeliverySteps steps(m_window, none, sending);
    Unattended();
    steps.EmailReports();
    EXPECT_FALSE(steps.EmailSucceeded());
    ASSERT_EQ(m_log->Rows.size(), 1);
    EXPECT_TRUE(m_log->Rows.first().endsWith(QStringLiteral("|Failed")));
    // Field 1 of the row is the message between the two bars. Its wording is left open; it must
    // only be long enough to tell the reader something.
    EXPECT_GT(m_log->Rows.first().section(QLatin1Char('|'), 1, 1).size(), 10) << m_log->Rows.first().toStdString();
}

TEST_F(MissionDeliveryStepsTest, ViewResultsAsksUnlessToldNotToAndRemembersTheAnswer)
{
    const QString settings = CommonProcs::SettingsFile();
    // Reads the settings file anew at each call, so it sees what ViewResults has just stored.
    const auto viewResults = [&] {
        return CommonProcs::ReadSetting(settings, QStringLiteral("Settings"), QStringLiteral("ViewResults"));
    };
    struct Case {
        const char* name;
        QString stored;
        int button; // 0: no question expected
        int tick;
        int opened;
        QString storedAfter;
    };
    // The tick is stored whichever button is pressed, so an unticked Yes turns an empty setting
    // into "0". A ticked No stores "1" but opens nothing this time; the next row starts from that
    // "1" and opens without a question.
    const Case cases[] = {
        {"Yes opens", {}, 1, 0, 1, QStringLiteral("0")},
        {"No does not", QStringLiteral("0"), 2, 0, 0, QStringLiteral("0")},
        {"ticked No remembers but does not open now", QStringLiteral("0"), 2, 1, 0, QStringLiteral("1")},
        {"remembered: opens without asking", QStringLiteral("1"), 0, 0, 1, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each row, so no row depends on what the one before it stored.
        CommonProcs::WriteSetting(settings, QStringLiteral("Settings"), QStringLiteral("ViewResults"), c.stored);
        m_prompt->Clear();
        m_opened = 0;
        // Queued only where a question is due: a question in the remembered row would then count
        // as unexpected and fail below.
        if (c.button)
            m_prompt->QueueCustom(c.button, c.tick);
        m_steps.ViewResults();
        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(viewResults(), c.storedAfter);
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        // Fatal for the sake of first() below, which needs one question to be there.
        ASSERT_EQ(m_prompt->QuestionCount(), c.button ? 1 : 0);
        if (c.button) {
            const auto& q = m_prompt->Questions().first();
            EXPECT_EQ(q.text, QStringLiteral("View mission results in your browser now?"));
            EXPECT_EQ(q.title, QStringLiteral("Mission Complete"));
            EXPECT_EQ(q.buttonTexts, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
            EXPECT_EQ(q.checkBoxText, QStringLiteral("Always view results without prompting."));
        }
    }
}

TEST_F(MissionDeliveryStepsTest, NoResultsOfferAfterAFailedEmailWithUploadOrUnattended)
{
    // With "1" stored, ViewResults would open without asking, so a count of 0 below can only come
    // from the conditions in the table.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Settings"), QStringLiteral("ViewResults"),
                              QStringLiteral("1"));
    m_mail.Failure = AppError(IMissionDelivery::EmailCancelled, QStringLiteral("Cancelled"));
    m_prompt->QueueAnswer(PromptAnswer::Ok); // the cancelled e-mail's message
    // One failed send is enough for the whole table: m_steps keeps the outcome, so
    // EmailSucceeded() stays false for the rows that follow.
    m_steps.EmailReports();

    struct Case {
        const char* name;
        qint32 email;
        qint32 upload;
        bool unattended;
        int opened;
    };
    // The failed send blocks the offer only while chkEmail is ticked, so the first row still
    // opens. In the last two rows e-mail is off, which leaves upload or the unattended run as the
    // sole reason.
    const Case cases[] = {
        {"e-mail off: the failed send does not count", 0, 0, false, 1},
        {"e-mail on and failed", 1, 0, false, 0},
        {"upload on", 0, 1, false, 0},
        {"unattended", 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.NamedChecks = {{QStringLiteral("chkEmail"), c.email}, {QStringLiteral("chkUploadReports"), c.upload}};
        GlobalModule::SetUnattendedRun(c.unattended);
        m_opened = 0;
        m_steps.ViewResults();
        EXPECT_EQ(m_opened, c.opened);
    }
}

} // namespace
