/*
 * Sends a mission's report mail to a local SMTP peer and checks both ends of the exchange: what
 * the peer received, and what the form, the questions, the log rows and the trace show. The
 * fixture's SetUp fills the form with settings that pass the check and writes a small report file;
 * each test then alters a few form values and calls the check, SendEmail or the button handler.
 * The code under test reads the form double at the time of the call, so changes made between two
 * calls take effect. The peer's port is known once it runs, so StartPeer comes before a send, and
 * an answer is queued before the call that asks for it. The last two tests also render the mailed
 * report in a headless browser and look at single pixels.
 */
#include "submitter/submit_reports.h"
#include "submitter/submitter_records.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "mail_ftp/email.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "platform/scripted_prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/submit_reports_form_double.h"
#include "tests/support/temp_home.h"
#include "tests/support/zip_entries.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Distinctive text, so finding it in a trace line, a log row or a question means the password
// itself was written there.
const QString kSecret = QStringLiteral("pa55-Secret-word");

// Stands in for the scheduler log and keeps each row as mission|message|status, so a test can
// compare a whole row or just its end, such as "|Failed".
class SubmitEmailLog : public GlobalModule::UpdateLogWriter {
public:
    void UpdateLog(const QString& mission, const QString& message, const QString& status) override
    {
        rows << mission + QLatin1Char('|') + message + QLatin1Char('|') + status;
    }
    QStringList rows;
};

// The prompt backend, the log writer, the unattended flag and the trace are process-wide, so SetUp
// installs this test's own and TearDown takes them out again. A new global double needs both
// halves, or it reaches into the next test.
class SubmitEmailTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The reset comes before the log writer is installed, so it cannot undo what this test
        // sets up.
        GlobalModule::ResetGlobalState();
        prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(prompt);
        log = std::make_shared<SubmitEmailLog>();
        GlobalModule::SetUpdateLogWriter(log);
        // The trace buffer outlives a test; without clearing it, EverythingShown would also search
        // the lines of earlier tests.
        TraceLog::Instance().ClearRecent();
        form.resultsFolder = PathIn(QStringLiteral("results"));
        QDir().mkpath(form.resultsFolder);
        // Two domains on purpose: the mail body is later expected to name the first one alone.
        form.domain = QStringLiteral("www.example.com, www.example.org");
        form.lastRun = OleDate::FromDateAndTime(QDate(2026, 3, 30), QTime(9, 0));
        form.values.SMTPfrom = QStringLiteral("reports@example.com");
        // Two recipients, one to a line, and one blind copy below give 2 + 1 = 3 envelope
        // recipients in the login test.
        form.values.SMTPRecipients = QStringLiteral("first@example.com\r\nsecond@example.com");
        form.values.SMTPbccto = QStringLiteral("hidden@example.com");
        form.values.SMTPsubject = QStringLiteral("Submissions");
        // The placeholder is replaced by the domain when the mail is built. Another test writes it
        // as {domainname}, in lower case.
        form.values.SMTPtemplate = WriteFile(QStringLiteral("body.txt"), "Results for {DomainName} attached.");
        form.values.SMTPserver = QStringLiteral("localhost");
        form.values.SMTPsecurity = QStringLiteral("none");
        form.values.SMTPallowPlainAuth = true;
        // The form chooses the report's name, which the tests below expect to be SR025.htm. The
        // file must exist in the results folder, or the send stops to ask about a missing
        // attachment.
        report = form.GetSubmitResultFilename(0, 0, -1);
        WriteFile(QStringLiteral("results/") + QFileInfo(report).fileName(), "<html>report</html>");
    }
    void TearDown() override
    {
        // Some tests end with the unattended flag set; left on, it would silence the questions
        // that the next test waits for.
        GlobalModule::SetUnattendedRun(false);
        GlobalModule::SetUpdateLogWriter(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }
    // Starts the peer and copies its port into the settings. The port is not known before Start,
    // so a test that sends has to call this first.
    void StartPeer(const SmtpPeer::Options& options = {})
    {
        ASSERT_TRUE(peer.Start(options)) << peer.ErrorText().toStdString();
        form.values.SMTPport = peer.Port();
    }
    // Every text the program wrote or showed: the trace, the scheduler log, the questions.
    QString EverythingShown() const
    {
        // Joins the sources into one text, so a single contains() can prove that the password
        // appears in none of them. A new place where the program shows text belongs here as well.
        QStringList all = TraceLog::Instance().RecentLines();
        all << log->rows;
        for (const auto& q : prompt->Questions())
            all << q.text << q.title;
        return all.join(QLatin1Char('\n'));
    }
    // Turns the outcome of a send into a number that can be compared: 0 when SendEmail returns,
    // the error's number when it raises an AppError. An exception of another type passes through
    // and fails the test.
    qint32 SendError()
    {
        try {
            reports.SendEmail(false);
        } catch (const AppError& error) {
            return error.Number();
        }
        return 0;
    }

    SmtpPeer peer;
    SubmitReportsFormDouble form;
    // Built from form, and members are initialised in the order of declaration, so form has to
    // stay above this line.
    SubmitReports reports{form};
    // Shared with the Prompt backend; the test keeps its own pointer to queue answers and to read
    // the questions afterwards.
    std::shared_ptr<ScriptedPrompt> prompt;
    std::shared_ptr<SubmitEmailLog> log;
    QString report;
};

// Each case spoils the valid settings in one way and expects one question, whose Yes opens the
// settings. The rest covers the tidying of the recipients and the unattended run, which has nobody
// to ask.
TEST_F(SubmitEmailTest, TheCheckNamesWhatIsMissingAndTidiesTheRecipients)
{
    form.email = false;
    EXPECT_TRUE(reports.ValidateEmailSettings());
    form.email = true;

    // The text field holds just the start of the question, since the closing offer to customize is
    // the same for the four cases. The focus field is true for the two cases whose problem lies in
    // the recipients alone.
    const struct {
        const char* name;
        std::function<void(EmailSettingsValues&)> change;
        const char* text;
        const char* title;
        bool focus;
    } cases[] = {
        {"only the recipients", [](EmailSettingsValues& v) { v.SMTPRecipients = QStringLiteral(" \r\n "); },
         "The E-mail recipients must be specified.\r\n", "Configure Email Settings", true},
        {"sender and server", [](EmailSettingsValues& v) { v.SMTPfrom.clear(); v.SMTPserver.clear(); },
         "The following fields were not specified:\r\n\tFrom\r\n\tSMTP Server\r\n\r\n", "Configure Email Settings", false},
        {"an address without @",
         [](EmailSettingsValues& v) { v.SMTPRecipients = QStringLiteral("\r\n  ok@example.com \r\n\r\nnobody\r\n"); },
         "One of the selected recipient addresses does not have the form", "Invalid Field", true},
        {"no template file", [this](EmailSettingsValues& v) { v.SMTPtemplate = PathIn(QStringLiteral("none.txt")); },
         "Invalid path specified for the E-mail template file.\r\n", "Invalid Field", false},
    };
    // A case changes form.values, and the check itself writes the tidied recipients back, so each
    // round starts again from this copy.
    const EmailSettingsValues good = form.values;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.values = good;
        form.recipientsFocused = false;
        c.change(form.values);
        prompt->Clear();
        prompt->QueueAnswer(PromptAnswer::Yes);
        // The counter runs on through the cases, so the check is for one more than before and not
        // for a fixed number.
        const int customized = form.customized;
        EXPECT_FALSE(reports.ValidateEmailSettings());
        ASSERT_EQ(prompt->QuestionCount(), 1);
        EXPECT_TRUE(prompt->Questions().first().text.startsWith(QString::fromUtf8(c.text)))
            << prompt->Questions().first().text.toStdString();
        EXPECT_TRUE(prompt->Questions().first().text.endsWith(QStringLiteral("Would you like to customize the E-mail settings now?")));
        EXPECT_EQ(prompt->Questions().first().title, QString::fromUtf8(c.title));
        EXPECT_EQ(form.recipientsFocused, c.focus);
        EXPECT_EQ(form.customized, customized + 1);
    }
    // The bad address was selected where it stands in the tidied box.
    form.values = good;
    form.values.SMTPRecipients = QStringLiteral("\r\n  ok@example.com \r\n\r\nnobody\r\n");
    // Answering No leaves the settings unopened, but the check still fails, so the caller does not
    // go on to send.
    prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(reports.ValidateEmailSettings());
    EXPECT_EQ(form.values.SMTPRecipients, QStringLiteral("ok@example.com\r\nnobody"));
    EXPECT_EQ(form.selected, QStringLiteral("nobody"));
    form.values = good;
    EXPECT_TRUE(reports.ValidateEmailSettings());

    // Unattended: one "Failed" row and no question.
    GlobalModule::SetUnattendedRun(true);
    prompt->Clear();
    form.values.SMTPserver.clear();
    EXPECT_FALSE(reports.ValidateEmailSettings());
    EXPECT_EQ(prompt->QuestionCount(), 0);
    // The log is not cleared in this test, so a count of one also shows that the attended failures
    // above wrote no row.
    ASSERT_EQ(log->rows.size(), 1);
    EXPECT_TRUE(log->rows.first().endsWith(QStringLiteral("|Failed")));
}

// A send with login, zip and result pages switched on. It follows the report into the envelope,
// the message parts and the archive, then searches what was written along the way for the
// password.
TEST_F(SubmitEmailTest, TheReportGoesOutZippedWithItsResultPagesAndNoPasswordIsWritten)
{
    SmtpPeer::Options options;
    // The peer is given the same user name and password as the form below, so the login has a
    // known pair to match.
    options.auth = QStringLiteral("user@example.com:") + kSecret;
    StartPeer(options);
    form.values.SMTPuserName = QStringLiteral("user@example.com");
    form.values.SMTPpassword = kSecret;
    form.values.SMTPrequiresAuthentication = true;
    form.zip = true;
    form.includeResults = true;
    WriteFile(QStringLiteral("results/SR125_1.htm"), "answer one");
    WriteFile(QStringLiteral("outside.htm"), "not in the results folder");
    // One of these three records belongs in the archive: the page that lies in the results folder.
    // The entries compared further down are therefore the report and SR125_1.htm.
    CSubmitterRecords records;
    records.Add()->SetResultsFile(form.resultsFolder + QStringLiteral("/SR125_1.htm"));
    records.Add()->SetResultsFile(QStringLiteral("C:\\old\\SR125_2.htm")); // gone: passed over
    records.Add()->SetResultsFile(PathIn(QStringLiteral("../outside.htm")));
    form.records = &records;
    // Everything traced, into a log file of the test's own.
    const TraceLog::Settings oldTrace = TraceLog::Instance().CurrentSettings();
    // A changed copy goes in and oldTrace is kept, because the trace settings belong to the whole
    // process.
    TraceLog::Settings trace = oldTrace;
    trace.writeToDisk = 2;
    trace.logFile = PathIn(QStringLiteral("trace.log"));
    TraceLog::Instance().Configure(trace);

    EXPECT_EQ(SendError(), 0);
    // Put back directly after the send, before the first ASSERT that could leave the test early
    // and carry these settings into the next one.
    TraceLog::Instance().Configure(oldTrace);
    EXPECT_EQ(form.emailStatus, QStringLiteral("Succeeded"));
    EXPECT_FALSE(form.emailDate.isEmpty());
    ASSERT_EQ(peer.MessageCount(), 1);
    EXPECT_EQ(peer.Envelope(1).value(QStringLiteral("rcpt_tos")).toArray().size(), 3);
    const QJsonObject parsed = peer.Parsed(1);
    QStringList names;
    QString body;
    for (const QJsonValue& part : parsed.value(QStringLiteral("parts")).toArray()) {
        names << part[QStringLiteral("filename")].toString();
        // The part without a file name is the body text; the others are attachments.
        if (part[QStringLiteral("filename")].toString().isEmpty())
            body = part[QStringLiteral("text")].toString();
    }
    // The form holds two domains and {DomainName} became the first of them.
    EXPECT_TRUE(body.contains(QStringLiteral("Results for www.example.com attached."))) << body.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("SR025.zip"))) << names.join(QLatin1Char(',')).toStdString();

    // The archive, read back: the report and the one result page of the folder.
    const QString archive = form.resultsFolder + QStringLiteral("/SR025.zip");
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    QStringList entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        entries << QString::fromUtf8(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    zip_stat_t stat;
    // The size is the uncompressed length of the report from SetUp: 6 for the opening tag, 6 for
    // the word and 7 for the closing tag make 19.
    ASSERT_EQ(zip_stat(zip, "SR025.htm", 0, &stat), 0);
    EXPECT_EQ(stat.size, 19u);
    zip_close(zip);
    // Sorted so that the order in which the files were packed does not matter.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("SR025.htm"), QStringLiteral("SR125_1.htm")}));

    EXPECT_FALSE(EverythingShown().contains(kSecret));
    // Guards the line above: with an empty trace, the search for the password would pass without
    // proving anything. The trace file gets the same pair of checks.
    EXPECT_TRUE(EverythingShown().contains(QStringLiteral("SendEmail")));
    const QByteArray traced = ReadFile(PathIn(QStringLiteral("trace.log")));
    EXPECT_TRUE(traced.contains("SendEmail"));
    EXPECT_FALSE(traced.contains(kSecret.toUtf8()));
}

// One peer serves the whole test, so its message count carries over: 0 after the refused sends, 1
// once a send goes through.
TEST_F(SubmitEmailTest, FailedSendsRaiseAndSetTheStatus)
{
    StartPeer();
    // A template that cannot be read fails the send, naming the file.
    const QString folderAsTemplate = PathIn(QStringLiteral("results"));
    // A folder stands in for the template: the path exists, but it cannot be read as a file.
    form.values.SMTPtemplate = folderAsTemplate;
    // Caught here and not through SendError, because the description has to be checked as well as
    // the number.
    try {
        reports.SendEmail(false);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number(), SubmitReports::ErrUnreadableTemplate);
        EXPECT_TRUE(error.Description().contains(folderAsTemplate));
    }
    EXPECT_EQ(form.emailStatus, QStringLiteral("Error sending E-mail"));
    EXPECT_EQ(peer.MessageCount(), 0);

    // A missing report: No to the question ends the send with 2007.
    form.values.SMTPtemplate = WriteFile(QStringLiteral("body.htm"), "<HTML><body>{domainname}</body></HTML>");
    // The form still names the report, so the send finds out about the missing file by itself and
    // asks.
    QFile::remove(report);
    prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(SendError(), CEmail::ErrAttachment);
    EXPECT_EQ(form.emailStatus, QStringLiteral("Invalid Attachment"));
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_TRUE(prompt->Questions().first().text.startsWith(QStringLiteral("The ") + form.resultsFolder +
                                                           QStringLiteral("/SR025.htm file attachment was not found.")));
    EXPECT_EQ(prompt->Questions().first().defaultButton, 2);
    // Yes sends without it, as HTML.
    prompt->QueueAnswer(PromptAnswer::Yes);
    EXPECT_EQ(SendError(), 0);
    // One message in all: the two failed attempts before it delivered nothing.
    ASSERT_EQ(peer.MessageCount(), 1);
    EXPECT_TRUE(peer.RawMessage(1).contains("text/html"));

    // Unattended, a report that cannot be zipped: a log row and 2007.
    GlobalModule::SetUnattendedRun(true);
    form.zip = true;
    // The report is still missing from above, so there is nothing to zip. No answer is queued, as
    // an unattended send reports through the log.
    EXPECT_EQ(SendError(), CEmail::ErrAttachment);
    ASSERT_EQ(log->rows.size(), 1);
    EXPECT_EQ(log->rows.first(), QStringLiteral("/missions/site.smis|The ") + form.resultsFolder +
                                     QStringLiteral("/SR025.htm file could not be zipped up.|Failed"));
}

// The same handler starts a send and, called again while that send is waiting, cancels it. The
// second call therefore runs nested inside the first, and the first returns after the cancel has
// taken effect.
TEST_F(SubmitEmailTest, SendNowCancelsItsOwnSendInAStalledData)
{
    SmtpPeer::Options options;
    // The peer takes the DATA command and then stalls, so the send is still pending when the
    // second click comes.
    options.stallInData = true;
    StartPeer(options);
    // The send waits for the server in its own event loop: the second click
    // comes from a timer once the server has taken DATA.
    bool clicked = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The flag keeps the repeating timer to one cancelling click, and waiting for DATA makes
        // that click land in the middle of the message and not during the connect.
        if (!clicked && peer.CommandLog().contains(QStringLiteral("DATA"))) {
            clicked = true;
            reports.cmdSendEmailNow_Click();
        }
    });
    // Started when the form is locked, so the ticks come while the send is running. The callback
    // holds a reference to the local timer and must not be called after this test ends.
    form.onLock = [&driver] { driver.start(5); };
    prompt->QueueAnswer(PromptAnswer::Ok);
    reports.cmdSendEmailNow_Click();
    driver.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(form.emailStatus, QStringLiteral("Send Process Cancelled"));
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_EQ(prompt->Questions().first().text, QStringLiteral("E-mails have not been sent."));
    // Locked once and released once: the cancelling click adds no pair of its own.
    EXPECT_EQ(form.locks, (QList<bool>{true, false}));
    EXPECT_FALSE(reports.Sending());
    EXPECT_EQ(peer.MessageCount(), 0);

    // A mission that never ran sends nothing.
    form.lastRun = 0;
    prompt->Clear();
    prompt->QueueAnswer(PromptAnswer::Ok);
    reports.cmdSendEmailNow_Click();
    EXPECT_EQ(prompt->Questions().first().text, QStringLiteral("You must run this mission before you can send emails."));
    // Still the two entries from the first send, so the handler turned back before it locked the
    // form.
    EXPECT_EQ(form.locks.size(), 2);
}

} // namespace

// The archive must hold the files the report links by plain name, here report.css and logo.png.
// The web link and the picture one folder up stay out.
TEST_F(SubmitEmailTest, TheMailedZipCarriesTheReportsStyleSheetAndPicturesAndRendersStyled)
{
    StartPeer();
    form.zip = true;
    // A report as the template writes it: its style sheet and a picture beside it.
    WriteFile(QStringLiteral("results/") + QFileInfo(report).fileName(),
              "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"report.css\"></head><body>"
              "<h1>Report</h1><img src=\"logo.png\" alt=\"\"><a href=\"https://elsewhere.example/x.css\">x</a>"
              "<img src=\"../outside.png\"></body></html>");
    // A colour no browser uses as its default background, so finding it in the screenshot means
    // that the style sheet was applied.
    WriteFile(QStringLiteral("results/report.css"), "body { background: rgb(10, 120, 200); margin: 0; }");
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(form.resultsFolder + QStringLiteral("/logo.png")));
    // This file really exists where ../outside.png points, so its absence from the zip is the
    // sender's choice and not a failed lookup.
    WriteFile(QStringLiteral("outside.png"), "not the folder's");
    EXPECT_EQ(SendError(), 0);
    ASSERT_EQ(peer.MessageCount(), 1);

    // The zip as mailed, read back: the report with what it links by name.
    const QList<std::pair<QString, QByteArray>> entries =
        ZipEntries(ReadFile(form.resultsFolder + QStringLiteral("/SR025.zip")));
    QStringList names;
    // Unpacked into a folder of its own, so the browser can find just what the archive carried and
    // not the originals in the results folder.
    const QString unpacked = PathIn(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    for (const auto& [name, bytes] : entries) {
        names << name;
        QFile out(unpacked + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    names.sort();
    // The sort is case-sensitive, which puts the capital S before l and r.
    EXPECT_EQ(names, (QStringList{QStringLiteral("SR025.htm"), QStringLiteral("logo.png"), QStringLiteral("report.css")}));

    // Skips after the archive checks, so these still run on a machine without the browser.
    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "no headless Chromium on this machine";
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    const QImage shot(browser.Screenshot(unpacked + QStringLiteral("/SR025.htm"), QStringLiteral("mailed-report")));
    ASSERT_FALSE(shot.isNull());
    // The style sheet's background, away from the heading and the picture.
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(10, 120, 200));
}

// Without a zip there is a single attachment, so the style sheet and the pictures have to travel
// inside the HTML itself. The test reads that attachment back and opens it far from the results
// folder.
TEST_F(SubmitEmailTest, TheUnzippedMailedReportCarriesItsStyleAndPicturesAndRendersStyled)
{
    StartPeer();
    form.zip = false;
    // A report as the template writes it: its style sheet (with a picture of
    // its own) and a picture beside it; what is not the folder's stays out.
    WriteFile(QStringLiteral("results/") + QFileInfo(report).fileName(),
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"report.css\"></head>"
              "<body><img src=\"logo.png\" width=\"40\" height=\"40\" alt=\"\"><div class=\"mark\"></div>"
              "<h1>Caf\xC3\xA9</h1><img src=\"../outside.png\"><a href=\"https://elsewhere.example/x.css\">x</a>"
              "</body></html>");
    // The style sheet names a picture too, so embedding has to go two steps deep: from page to
    // style sheet, then from style sheet to mark.png.
    WriteFile(QStringLiteral("results/report.css"),
              "body { background: rgb(10, 120, 200); margin: 0; }\n"
              ".mark { width: 40px; height: 40px; background: url(\"mark.png\"); }");
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(form.resultsFolder + QStringLiteral("/logo.png")));
    // Green here and red for the logo, so that a pixel's colour tells which of the two pictures
    // was drawn.
    QImage mark(4, 4, QImage::Format_RGB32);
    mark.fill(Qt::green);
    ASSERT_TRUE(mark.save(form.resultsFolder + QStringLiteral("/mark.png")));
    WriteFile(QStringLiteral("outside.png"), "not the folder's");
    EXPECT_EQ(SendError(), 0);
    ASSERT_EQ(peer.MessageCount(), 1);

    // The mail read back: one attachment, the report under its own name.
    QString mailed;
    QStringList attached;
    for (const QJsonValue& part : peer.Parsed(1).value(QStringLiteral("parts")).toArray()) {
        const QString name = part.toObject().value(QStringLiteral("filename")).toString();
        if (name.isEmpty())
            continue;
        attached << name;
        // The peer hands over the attachment's bytes as hex digits; they are turned back into
        // bytes first and then read as UTF-8, so the accented heading can be compared.
        mailed = QString::fromUtf8(
            QByteArray::fromHex(part.toObject().value(QStringLiteral("hex")).toString().toLatin1()));
    }
    EXPECT_EQ(attached, QStringList{QStringLiteral("SR025.htm")});
    EXPECT_TRUE(mailed.contains(QStringLiteral("<h1>Café</h1>")));
    // References that lead out of the results folder stay as they were written, while the link to
    // report.css has been replaced by its content.
    EXPECT_TRUE(mailed.contains(QStringLiteral("src=\"../outside.png\"")));
    EXPECT_TRUE(mailed.contains(QStringLiteral("href=\"https://elsewhere.example/x.css\"")));
    EXPECT_FALSE(mailed.contains(QStringLiteral("report.css")));

    if (!HeadlessChromium::Available())
        GTEST_SKIP() << "no headless Chromium on this machine";
    // Opened where nothing of the results folder lies beside it.
    const QString alone = PathIn(QStringLiteral("mailbox"));
    QDir().mkpath(alone);
    const QString opened = WriteFile(QStringLiteral("mailbox/SR025.htm"), mailed.toUtf8());
    const HeadlessChromium browser(PathIn(QStringLiteral("chromium")));
    const QImage shot(browser.Screenshot(opened, QStringLiteral("mailed-report-unzipped")));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(10, 120, 200)) << "the style sheet";
    // With no body margin the 40 by 40 logo fills the top left corner, so (20, 20) is its middle.
    // The marked box, also 40 high, follows just below it, so y = 60 falls inside that box.
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 0, 0)) << "the picture";
    EXPECT_EQ(shot.pixelColor(20, 60), QColor(0, 255, 0)) << "the style sheet's picture";
}
