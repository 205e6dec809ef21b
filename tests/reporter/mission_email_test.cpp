// The report e-mail of a Reporter mission: which files of the results folder
// it carries, how it packs them, and the whole delivery against a real SMTP
// server (aiosmtpd) on loopback, read back with Python's email package.
#include "reporter/mission_email.h"

#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "mail_ftp/email.h"
#include "platform/app_error.h"
#include "reporter/mission_form_model.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/temp_home.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

using NamedFiles = QList<std::pair<QString, QByteArray>>;

// Takes ints so that values above 127, such as 0xFF, can be written without a narrowing error.
// Appending one char at a time keeps zero bytes, at which a string literal would be cut off.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

TEST(MissionEmailFiles, ReportFilesGoByTheirLastExtensionInAnyLetterCase)
{
    // Only the last extension counts: "a.b.htm" is taken, "old.htm.bak" is not. "page.html" is
    // refused because "htm" has to match in full. Saved result pages are recognised by how the
    // name starts, so "my-kw-search-notes.htm" still goes.
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"menu.htm", true},      {"Graph.PNG", true},      {"logo.jpg", true},   {"anim.gif", true},
        {"style.CSS", true},     {"archive.js", true},     {"page.html", false}, {"Report.mhtml", false},
        {"Report.zip", false},   {"history.dat", false},   {"result", false},    {"old.htm.bak", false},
        {"a.b.htm", true},       {".htm", true},
        // The engines' saved result pages are the run's own, never mailed.
        {"kw-search-0101-M7.htm", false}, {"URL-SEARCH-0203-M7.HTM", false}, {"link-search-0102-M12.htm", false},
        {"site-search-0102-M12.htm", false}, {"my-kw-search-notes.htm", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionEmailFiles::IsReportFile(QString::fromLatin1(c.name)), c.taken) << c.name;
}

TEST(MissionEmailFiles, BodyTemplateFillsItsThreeFieldsInAnyLetterCase)
{
    const QString text = QStringLiteral("See {MenuFileName} of {missionname} for {DOMAINNAME}; {subject} stays.");
    // Of several domains only the first is filled in, so "a.com, b.com" gives "a.com". A field the
    // template does not know stays as typed.
    EXPECT_EQ(MissionEmailFiles::FillBodyTemplate(text, 7, QStringLiteral("Shop"), QStringLiteral("a.com, b.com")),
              QStringLiteral("See menu-7.htm of Shop for a.com; {subject} stays."));
    // Mission number 0 counts as none and leaves its place empty: "menu-.htm".
    EXPECT_EQ(MissionEmailFiles::FillBodyTemplate(QStringLiteral("{menufilename}|{domainname}"), 0, {}, {}),
              QStringLiteral("menu-.htm|"));
    // Four digits, to show that no thousands separator gets into the file name.
    EXPECT_EQ(MissionEmailFiles::FillBodyTemplate(QStringLiteral("{menufilename}"), 1234, {}, {}),
              QStringLiteral("menu-1234.htm"));
}

// Pages keep their bytes (a Windows-1252 "é", a UTF-8 "ü", lone LF ends),
// pictures are Base64 in lines of 76, each part typed by its extension.
TEST(MissionEmailFiles, MultipartPageKeepsEveryFilesBytesAndTypesItsParts)
{
    // 120 bytes that wrap round at 256, so high values occur as well. In Base64 they make 160
    // characters, which is two lines of 76 and one of 8.
    QByteArray picture;
    for (int i = 0; i < 120; ++i)
        picture += static_cast<char>(i * 7);
    // The order matters as well as the bytes, since the parts are compared in sequence with the
    // golden file.
    const NamedFiles files = {
        {QStringLiteral("menu.htm"), QByteArray("<html><body>Caf\xe9\r\nline two\n</body></html>")},
        {QStringLiteral("style.css"), QByteArray("body { color: red; }\r\n")},
        {QStringLiteral("archive.js"), MissionEmailFiles::MailedArchiveScript()},
        {QStringLiteral("graph.PNG"), picture},
        {QStringLiteral("logo.jpg"), Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10})},
        {QStringLiteral("dot.gif"), QByteArray("GIF89a")},
        {QStringLiteral("über.htm"), QStringLiteral("<p>über</p>").toUtf8()},
    };
    // Compared byte for byte (RW_WRITE_GOLDEN=1 writes the golden file).
    const QByteArray page = MissionEmailFiles::MhtmlText(files);
    const QString golden = FixturePath(QStringLiteral("mission_email/report.mhtml"));
    // In write mode the test returns without comparing anything, so the new golden file has to be
    // looked over by hand and the test run again without the variable.
    if (qEnvironmentVariableIntValue("RW_WRITE_GOLDEN") == 1) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page);
        return;
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(page, in.readAll());
}

TEST(MissionEmailFiles, BoundaryChangesWhenAFileHoldsIt)
{
    EXPECT_EQ(MissionEmailFiles::MhtmlBoundary({"plain", "text"}), QByteArray("AAAAAAAAAAAAA"));
    // The usual boundary occurs in this text, and a reader would end the part there, so another
    // one has to be chosen.
    const QByteArray first = MissionEmailFiles::MhtmlBoundary({"x --AAAAAAAAAAAAA-- y"});
    EXPECT_NE(first, QByteArray("AAAAAAAAAAAAA"));
    // Adding the second choice to the contents rules that out too, so the search must go on past
    // one replacement.
    const QByteArray second = MissionEmailFiles::MhtmlBoundary({"x --AAAAAAAAAAAAA-- y", first});
    EXPECT_NE(second, first);

    const NamedFiles files = {{QStringLiteral("menu.htm"), "<p>--AAAAAAAAAAAAA</p>"}};
    const QByteArray page = MissionEmailFiles::MhtmlText(files);
    // The same replacement is expected for different contents that clash in the same way, so the
    // choice must not be random.
    EXPECT_TRUE(page.contains("boundary=\"" + first + "\""));
    EXPECT_TRUE(page.endsWith("--" + first + "--\r\n"));
    // The file starts right after the blank line that ends the part's headers. The line end before
    // the boundary belongs to the boundary, so the page gains no bytes of its own.
    EXPECT_TRUE(page.contains("\r\n\r\n<p>--AAAAAAAAAAAAA</p>\r\n--" + first + "--"));
}

// ---- the delivery against aiosmtpd

class EmailLogRows : public GlobalModule::UpdateLogWriter {
public:
    QStringList Rows;
    void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus) override
    {
        Rows << sMission + QLatin1Char('|') + sMessage + QLatin1Char('|') + sStatus;
    }
};

// Sends a mission's results folder through MissionEmail to a local SMTP peer. SetUp builds the
// folder, the mission in its slot, the window model for that slot and the sender, in that order. A
// test adjusts the options, calls StartPeer and Send, then reads the message back from the peer.
class MissionEmailTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetRunState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        m_log = std::make_shared<EmailLogRows>();
        GlobalModule::SetUpdateLogWriter(m_log);

        QDir().mkpath(PathIn(QStringLiteral("results/Archive/report-2024-01-02")));
        // Contents that careless handling would change: a byte that is not valid UTF-8, lone line
        // feeds, a file without a final line end, and a picture with a zero byte.
        m_files = {
            {QStringLiteral("menu.htm"), QByteArray("<html><body>Caf\xe9 <a href=\"Menu-7.htm\">x</a></body></html>\r\n")},
            {QStringLiteral("Menu-7.htm"), QByteArray("<html>\n<p>ranks</p>\n</html>")},
            {QStringLiteral("style.css"), QByteArray("p { margin: 0 }")},
            {QStringLiteral("graph.PNG"), Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0xFF})},
        };
        for (const auto& [name, bytes] : m_files)
            WriteFile(QStringLiteral("results/") + name, bytes);
        // This script lists an archive folder. The mail carries a different script under the same
        // name, so the tests can check that the file on disk is not altered.
        m_archiveScript = QByteArray("var IsArchive= 0;\r\nvar archivelist= new Array();\r\narchivelist[0]=\"report-2024-01-02\";\r\n");
        WriteFile(QStringLiteral("results/archive.js"), m_archiveScript);
        // These three must stay out of the mail: two by their extension, and "old.htm" because it
        // lies in a subfolder.
        WriteFile(QStringLiteral("results/page.html"), "<p>not mailed</p>");
        WriteFile(QStringLiteral("results/history.dat"), "not mailed");
        WriteFile(QStringLiteral("results/Archive/report-2024-01-02/old.htm"), "not mailed");
        WriteFile(QStringLiteral("template.txt"), "Dear reader,\r\nsee {MENUFILENAME} of {missionname} ({domainname}).\r\n");

        m_index = MissionModule::TakeMissionSlot();
        MissionDataType& m = GlobalModule::MissionData()[m_index];
        m.MissionID = 7;
        m.OutputPath = PathIn(QStringLiteral("results"));
        m.SMTPfrom = QStringLiteral("reports@example.com");
        // One address per line, with stray blanks and an empty line between them; two clean
        // recipients must come of it.
        m.SMTPto = QStringLiteral("  first@example.com \r\n\r\nsecond@example.com\r\n");
        m.SMTPbccto = QStringLiteral("hidden@example.com");
        // The subject is sent as typed: the field is filled in the body template but not here, as
        // the first delivery test checks.
        m.SMTPsubject = QStringLiteral("Rankings of {missionname}");
        m.SMTPserver = QStringLiteral("localhost");
        m.SMTPtemplate = PathIn(QStringLiteral("template.txt"));
        m_window = std::make_unique<MissionFormModel>(m_index);
        MissionElements& e = m_window->Elements();
        e.SetCheck(QStringLiteral("chkEmail"), 1);
        // Both packing options start off, so the files go as separate attachments unless a test
        // ticks one.
        e.SetCheck(QStringLiteral("chkEmailMultipart"), 0);
        e.SetCheck(QStringLiteral("chkZipAttachment"), 0);
        e.SetText(QStringLiteral("MissionNameText"), QStringLiteral("Shop"));
        e.SetText(QStringLiteral("cmbDomainName"), QStringLiteral("shop.example, other.example"));
        m_email = std::make_unique<MissionEmail>(*m_window);
    }
    void TearDown() override
    {
        // The sender was built on a reference to the window model, so it goes first.
        m_email.reset();
        m_window.reset();
        GlobalModule::SetUpdateLogWriter(nullptr);
        GlobalModule::ResetRunState();
        GlobalModule::MissionData().clear();
        GlobalModule::MissionSlots().clear();
        ScriptedDialogsTest::TearDown();
    }
    void StartPeer(const SmtpPeer::Options& options = {})
    {
        ASSERT_TRUE(m_peer.Start(options)) << m_peer.ErrorText().toStdString();
        // The port is known only once the peer runs, so it is written into the mission after each
        // start.
        GlobalModule::MissionData()[m_index].SMTPport = m_peer.Port();
    }
    // Starts a peer that turns down the second recipient. It returns a bool instead of asserting,
    // because a fatal assertion needs a function returning void; the caller asserts on the result.
    bool StartRefusing()
    {
        SmtpPeer::Options options;
        options.refuseRcpt = QStringLiteral("second");
        const bool started = m_peer.Start(options);
        GlobalModule::MissionData()[m_index].SMTPport = m_peer.Port();
        return started;
    }
    void Send()
    {
        // SendEmail takes the folder by non-const reference, so an empty variable is needed even
        // when there is nothing to pass.
        QString none;
        m_email->SendEmail(false, none);
    }
    QString Status() const { return m_window->Elements().Text(QStringLiteral("lblEmailStatus")); }
    QString Results(const QString& name) const { return PathIn(QStringLiteral("results/") + name); }
    // name -> bytes of the attachments of message n; the body text first under "".
    QHash<QString, QByteArray> Attachments(int n, QStringList* order = nullptr) const
    {
        QHash<QString, QByteArray> out;
        const QJsonArray parts = m_peer.Parsed(n).value(QStringLiteral("parts")).toArray();
        for (const QJsonValue& part : parts) {
            const QString name = part[QStringLiteral("filename")].toString();
            if (order)
                *order << name;
            // Named parts come back from the peer as hex, which carries binary files through JSON
            // unharmed; the body has no file name and comes as text.
            out.insert(name, name.isEmpty() ? part[QStringLiteral("text")].toString().toUtf8()
                                            : QByteArray::fromHex(part[QStringLiteral("hex")].toString().toLatin1()));
        }
        return out;
    }
    // Checks after a send or a failure that the reports and the archive script still hold their
    // first bytes and that no "archive1.js" is left beside them.
    void ExpectFolderUntouched()
    {
        EXPECT_EQ(ReadFile(Results(QStringLiteral("archive.js"))), m_archiveScript);
        EXPECT_FALSE(QFile::exists(Results(QStringLiteral("archive1.js"))));
        for (const auto& [name, bytes] : m_files)
            EXPECT_EQ(ReadFile(Results(name)), bytes) << name.toStdString();
    }

    SmtpPeer m_peer;
    std::shared_ptr<EmailLogRows> m_log;
    NamedFiles m_files;
    QByteArray m_archiveScript;
    qint16 m_index = -1;
    std::unique_ptr<MissionFormModel> m_window;
    std::unique_ptr<MissionEmail> m_email;
};

TEST_F(MissionEmailTest, SeparateFilesReachThePeerByteForByteAndTheArchiveScriptStaysAsItWas)
{
    StartPeer();
    Send();
    ASSERT_EQ(m_peer.MessageCount(), 1);
    // The hidden recipient is part of the envelope, after the two visible ones.
    EXPECT_EQ(m_peer.Envelope(1).value(QStringLiteral("rcpt_tos")).toArray(),
              QJsonArray({QStringLiteral("first@example.com"), QStringLiteral("second@example.com"),
                          QStringLiteral("hidden@example.com")}));
    QStringList order;
    const QHash<QString, QByteArray> got = Attachments(1, &order);
    // The body comes first with an empty name, then the files sorted with capitals ahead of small
    // letters. A full comparison also proves that the unwanted files stayed out.
    EXPECT_EQ(order, QStringList({"", "Menu-7.htm", "archive.js", "graph.PNG", "menu.htm", "style.css"}));
    for (const auto& [name, bytes] : m_files)
        EXPECT_EQ(got.value(name), bytes) << name.toStdString();
    EXPECT_EQ(got.value(QStringLiteral("archive.js")), MissionEmailFiles::MailedArchiveScript());
    // The template's CRLF line ends are read back here as plain line feeds. The name comes from
    // the window's text, and of its two domains only the first is used.
    EXPECT_EQ(QString::fromUtf8(got.value(QString())),
              QStringLiteral("Dear reader,\nsee menu-7.htm of Shop (shop.example).\n"));
    bool subjectSeen = false;
    // Each header is a name and value pair. The flag makes the test fail if no subject came, which
    // the loop alone would let pass.
    for (const QJsonValue& h : m_peer.Parsed(1).value(QStringLiteral("headers")).toArray()) {
        if (h.toArray().at(0).toString() == QLatin1String("Subject")) {
            subjectSeen = true;
            EXPECT_EQ(h.toArray().at(1).toString(), QStringLiteral("Rankings of {missionname}"));
        }
    }
    EXPECT_TRUE(subjectSeen);
    EXPECT_EQ(Status(), QStringLiteral("Succeeded"));
    EXPECT_FALSE(m_window->Elements().Text(QStringLiteral("lblEmailDate")).isEmpty());
    EXPECT_FALSE(m_email->Sending());
    ExpectFolderUntouched();
}

TEST_F(MissionEmailTest, MultipartAndZipSendOneArchiveHoldingThePageAndTidyUp)
{
    m_window->Elements().SetCheck(QStringLiteral("chkEmailMultipart"), 1);
    m_window->Elements().SetCheck(QStringLiteral("chkZipAttachment"), 1);
    StartPeer();
    Send();
    ASSERT_EQ(m_peer.MessageCount(), 1);
    QStringList order;
    const QByteArray zipBytes = Attachments(1, &order).value(QStringLiteral("Report.zip"));
    // With both options on, the page goes into the zip and the separate reports are not attached
    // as well.
    EXPECT_EQ(order, QStringList({"", "Report.zip"}));

    // libzip opens a file by path here, so the received bytes are first written to disk, outside
    // the results folder.
    const QString copy = PathIn(QStringLiteral("got.zip"));
    WriteFile(QStringLiteral("got.zip"), zipBytes);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(copy).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "Report.mhtml");
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
    // Sized from the entry's uncompressed length, so that one read can take the whole page.
    QByteArray page(static_cast<qsizetype>(stat.size), '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zip_fread(entry, page.data(), stat.size), static_cast<zip_int64_t>(stat.size));
    zip_fclose(entry);
    zip_close(archive);

    NamedFiles expected;
    // The page depends on the order of its parts, so the names are given in the order in which the
    // sender takes them.
    for (const QString& name : {QStringLiteral("Menu-7.htm"), QStringLiteral("archive.js"), QStringLiteral("graph.PNG"),
                                QStringLiteral("menu.htm"), QStringLiteral("style.css")}) {
        const auto found = std::find_if(m_files.cbegin(), m_files.cend(), [&](const auto& f) { return f.first == name; });
        // The one name not in m_files is "archive.js", for which the mailed script is expected
        // instead of the one on disk.
        expected.append({name, found != m_files.cend() ? found->second : MissionEmailFiles::MailedArchiveScript()});
    }
    EXPECT_EQ(page, MissionEmailFiles::MhtmlText(expected));
    // Both intermediate files are made in the results folder and must be gone after the send.
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("Report.zip"))));
    EXPECT_FALSE(QFile::exists(Results(QStringLiteral("Report.mhtml"))));
    EXPECT_EQ(Status(), QStringLiteral("Succeeded"));
    ExpectFolderUntouched();
}

TEST_F(MissionEmailTest, FailuresRaiseTheirNumberAndShowTheirStatus)
{
    const struct {
        const char* name;
        // Runs after the peer has started and breaks one thing, so each row fails for a single
        // reason.
        std::function<void()> spoil;
        qint32 number;
        const char* source;
        const char* status;
        const char* described;  // a part of the description
    } cases[] = {
        {"refused recipient",
         [this] { m_peer.Stop(); ASSERT_TRUE(StartRefusing()); },
         CEmail::ErrRecipient, "MissionForm.SendEmail", "Error: Can't add recipient", "second@example.com"},
        {"missing template",
         [this] { GlobalModule::MissionData()[m_index].SMTPtemplate = PathIn(QStringLiteral("gone.txt")); },
         MissionEmail::ErrDelivery, "MissionForm.SendEmail", "Error sending E-mail", "gone.txt"},
        {"page cannot be written",
         [this] {
             m_window->Elements().SetCheck(QStringLiteral("chkEmailMultipart"), 1);
             // A folder under the page's name keeps the file from being written, and the folder
             // inside it keeps it from being removed as an empty one.
             QDir().mkpath(Results(QStringLiteral("Report.mhtml/in-the-way")));
         },
         MissionEmail::ErrDelivery, "MissionForm.SendEmail", "Error sending E-mail", "Report.mhtml"},
        {"no server", [this] { m_peer.Stop(); }, CEmail::ErrConnect, "MissionForm.SendEmail",
         "Error: Invalid SMTP Server", ""},
        {"zip cannot be written",
         [this] {
             m_window->Elements().SetCheck(QStringLiteral("chkZipAttachment"), 1);
             QDir().mkpath(Results(QStringLiteral("Report.zip/in-the-way")));
             // Of these failures only this one shows a message box, so an Ok is queued here and
             // nowhere else.
             Prompts().QueueAnswer(PromptAnswer::Ok);
         },
         MissionEmail::ErrDelivery, "MissionForm.SendEmail", "Error sending E-mail", "Report.zip"},
    };
    // The rows share one mission and one folder; the end of each round undoes what its row broke.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartPeer();
        c.spoil();
        try {
            Send();
            // Without this a send that wrongly succeeds would skip the catch block and pass its
            // checks unseen.
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number(), c.number);
            EXPECT_EQ(error.Source(), QString::fromLatin1(c.source));
            EXPECT_TRUE(error.Description().contains(QString::fromLatin1(c.described))) << error.Description().toStdString();
        }
        EXPECT_EQ(Status(), QString::fromLatin1(c.status));
        // A failed send has to leave the folder just as a successful one does.
        ExpectFolderUntouched();
        m_peer.Stop();
        // For rows that made no such folder this does nothing, so the cleanup need not know which
        // row ran.
        QDir(Results(QStringLiteral("Report.mhtml"))).removeRecursively();
        QDir(Results(QStringLiteral("Report.zip"))).removeRecursively();
        GlobalModule::MissionData()[m_index].SMTPtemplate = PathIn(QStringLiteral("template.txt"));
        m_window->Elements().SetCheck(QStringLiteral("chkEmailMultipart"), 0);
        m_window->Elements().SetCheck(QStringLiteral("chkZipAttachment"), 0);
    }
}

TEST_F(MissionEmailTest, NothingHappensWithTheOptionOffOrAnAbortWithoutASend)
{
    StartPeer();
    // A marker text: if either call below set a status, it would be overwritten.
    m_window->Elements().SetText(QStringLiteral("lblEmailStatus"), QStringLiteral("before"));
    QString none;
    // An abort with no send in progress has nothing to stop and must not start one.
    m_email->SendEmail(true, none);
    m_window->Elements().SetCheck(QStringLiteral("chkEmail"), 0);
    // The template is emptied as well, so this call passes only if the option is checked before
    // the mission's mail settings can raise an error.
    GlobalModule::MissionData()[m_index].SMTPtemplate.clear();
    Send();
    EXPECT_EQ(m_peer.MessageCount(), 0);
    EXPECT_EQ(Status(), QStringLiteral("before"));
    EXPECT_TRUE(m_window->Elements().Text(QStringLiteral("lblEmailDate")).isEmpty());
    ExpectFolderUntouched();
}

} // namespace
