// The .smis file: every value read back as written, the encodings' edge
// cases, engine renaming with its history, the row limit and the secrets.

#include "submitter/submitter_mission_file.h"

#include "core/data_store.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/string_cipher.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives each test one .smis path and helpers to write, patch and reopen the file. The engine
// settings and the submission history are process-wide stores, so they are reset before and after
// each test.
class SubmitterMissionFileTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        // Alpha is marked as an engine with a login, which is the engine FullMission holds an
        // account for.
        GlobalModule::SubmitterConfig().Set(CommonProcs::EngineKey("Alpha") + "RequiresLogin", "1");
        CDataStore& history = GlobalModule::SubmissionHistory();
        history.Clear();
        // The file name is set before Load, which has no path of its own to go by; the renaming
        // test later reads this same file back from disk.
        history.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
        history.Load(true);
        // Rows are kept for these engine names alone, and the match is case-sensitive: a row for
        // "alpha" is dropped.
        context.Engines = {"Alpha", "Beta", "Gamma"};
        context.ProgramFolder = PathIn("program");
    }
    void TearDown() override
    {
        GlobalModule::SubmissionHistory().Clear();
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
    // One path for all the helpers, so a second Save or a call to Fields works on the file that
    // the first one left.
    QString File() const { return PathIn("site.smis"); }
    // Writes the mission to the file and saves it.
    void Save(const SubmitterMission& mission)
    {
        CDataStore store;
        store.SetFileName(File());
        store.Load();
        ASSERT_TRUE(SubmitterMissionFile::Write(store, mission));
        ASSERT_TRUE(store.Save());
    }
    // Opens the file as the window does.
    bool Open(SubmitterMission& mission, QString* why = nullptr)
    {
        CDataStore store;
        store.SetFileName(File());
        if (!store.Load())
            return false;
        return SubmitterMissionFile::Read(store, mission, context, why);
    }
    // A file of the given fields, as an older version or a person left it.
    void Fields(const QList<std::array<QString, 3>>& fields)
    {
        CDataStore store;
        store.SetFileName(File());
        store.Load();
        for (const auto& f : fields) {
            store.AddRecord(f[0]);
            ASSERT_FALSE(store.BadRecord());
            store.SetRecordValue(f[1], f[2]);
        }
        ASSERT_TRUE(store.Save());
    }
    // The raw content, for comparing two saves and for searching for plain passwords. A file that
    // does not open gives an empty array.
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Handed to Read at each Open, so a test can change it between two openings of the same file.
    SubmitterMissionFile::ReadContext context;
};

// A mission whose values differ from what a missing field reads as, so that a field lost on the
// way shows up: Retry is 5 and not 3, ArchiveDays 400 and not 90, Archive false and not true. A
// new field needs such a value here too.
SubmitterMission FullMission()
{
    SubmitterMission m;
    m.MissionID = 123456;
    m.UserOutputPath = true;
    m.NoWarnMultiDomains = true;
    m.WarnedGuidedLimit = true;
    m.DefaultKeywordsSet = true;
    m.Domain = "www.site.test";
    m.Email = "me@site.test";
    m.Name = "Ann Example";
    m.Language = "Greek";
    m.Country = "Japan";
    // Greek here and Japanese in the city do not fit into one single-byte encoding, so the file
    // has to carry Unicode.
    m.Company = "Ελληνικά ΑΕ";
    m.Address = "1 Road";
    m.City = "東京";
    m.State = "Kanto";
    m.Zip = "100-0001";
    m.Telephone = "+81 3 1234";
    m.Fax = "+81 3 5678";
    m.WebSiteType = "Business";
    m.UserName = "siteuser";
    // The &, = and % are characters that text encodings often treat specially; they must come back
    // unchanged.
    m.Password.Set("site secret&=%");
    m.AdultContent = true;
    // A line break inside a value, and an emoji that takes two UTF-16 units in a QString: both
    // must survive a file made of fields.
    m.Keywords = "seo tools\r\nseo 🚀";
    m.WebSiteTitle = "My Site";
    m.Description = "All about it";
    auto account = std::make_shared<CSubmitterLogInInfo>();
    account->SetEngine("Alpha");
    account->SetUserName("alpha-user");
    account->SetPassword("alpha pass");
    // The account is filed under the engine's key, the same key that prefixes the engine's
    // settings in SetUp.
    m.LogInInfo.Add(account, CommonProcs::EngineKey("Alpha"));
    // One row of each kind: a selected page, a full address that carries its flag, and a page
    // marked as not applicable.
    m.SubmitPages = {{"a.htm", "Alpha", 0, true},
                     {"http://other.test/b.htm", "Beta", SubmitPageEntry::FullUrlFlag, false},
                     {"c.htm", "Gamma", SubmitPageEntry::NotApplicableMark, false}};
    m.VerifyPageExists = false;
    m.WarnIfTooMany = false;
    m.ResubmitRecommended = 1;
    m.SkipRankingUrls = 1;
    m.SkipRankingPosition = "5";
    m.SkipRankingDays = "7";
    m.CategoryMap.SetMapString("Alpha=Computers/SEO");
    m.Timeout = 90;
    m.SimulSubmissions = 20;
    m.OutputPath = "/results/site";
    m.HideSerpcompass = true;
    m.Archive = false;
    m.ArchiveDays = 400;
    m.ArchiveResults = true;
    m.IncludeGuidedOnReport = false;
    m.SlowSubmit = false;
    m.MinSubmitDelay = 5;
    m.MaxSubmitDelay = 9;
    m.TemplateTheme = "Custom One";
    m.CompanyLogo = "/logo.png";
    m.CompanyName = "Example Co";
    m.CompanyWebsite = "example.test";
    m.ProgressList = {"first", "second", "third"};
    m.FailedList = {"one failure"};
    m.Retry = 5;
    m.Wait = 30;
    m.SMTPto = "to@site.test";
    m.SMTPbccto = "bcc@site.test";
    m.SMTPfrom = "from@site.test";
    m.SMTPSubject = "Results";
    m.SMTPserver = "mail.site.test";
    m.SMTPport = 2525;
    m.SMTPsecurity = "tls";
    m.SMTPallowPlainAuth = true;
    m.SMTPrequiresAuthentication = true;
    m.SMTPuserName = "mailer";
    m.SMTPpassword.Set("mail secret");
    m.UploadReports = true;
    m.EmailReports = true;
    m.ZipAttachment = true;
    m.IncludeSubmissionResults = true;
    m.UploadMissionFile = "/up.umis";
    m.EmailDate = "1/2/2026";
    m.EmailStatus = "Succeeded";
    m.UploadDate = "1/3/2026";
    m.UploadStatus = "Failed";
    return m;
}

// Every value of two missions, side by side.
void ExpectSameMission(const SubmitterMission& a, const SubmitterMission& b)
{
// Prints the field's name with a failure, which the line number alone would not tell with several
// checks on a line.
#define SAME(field) EXPECT_EQ(a.field, b.field) << #field
    SAME(MissionID); SAME(UserOutputPath); SAME(NoWarnMultiDomains); SAME(WarnedGuidedLimit);
    SAME(DefaultKeywordsSet); SAME(Domain); SAME(Email); SAME(Name); SAME(Language); SAME(Country);
    SAME(Company); SAME(Address); SAME(City); SAME(State); SAME(Zip); SAME(Telephone); SAME(Fax);
    SAME(WebSiteType); SAME(UserName); SAME(Password.Plain); SAME(AdultContent); SAME(Keywords);
    SAME(WebSiteTitle); SAME(Description); SAME(SubmitPages); SAME(VerifyPageExists); SAME(WarnIfTooMany);
    SAME(ResubmitRecommended); SAME(SkipRankingUrls); SAME(SkipRankingPosition); SAME(SkipRankingDays);
    SAME(CategoryMap.MapString()); SAME(Timeout); SAME(SimulSubmissions); SAME(OutputPath);
    SAME(HideSerpcompass); SAME(Archive); SAME(ArchiveDays); SAME(ArchiveResults); SAME(IncludeGuidedOnReport);
    SAME(SlowSubmit); SAME(MinSubmitDelay); SAME(MaxSubmitDelay); SAME(TemplateTheme); SAME(CompanyLogo);
    SAME(CompanyName); SAME(CompanyWebsite); SAME(ProgressList); SAME(FailedList); SAME(Retry); SAME(Wait);
    SAME(SMTPto); SAME(SMTPbccto); SAME(SMTPfrom); SAME(SMTPSubject); SAME(SMTPserver); SAME(SMTPport);
    SAME(SMTPsecurity); SAME(SMTPallowPlainAuth); SAME(SMTPrequiresAuthentication); SAME(SMTPuserName);
    SAME(SMTPpassword.Plain); SAME(UploadReports); SAME(EmailReports); SAME(ZipAttachment);
    SAME(IncludeSubmissionResults); SAME(UploadMissionFile); SAME(EmailDate); SAME(EmailStatus); SAME(UploadDate);
    SAME(UploadStatus); SAME(LogInInfo.Count());
#undef SAME
}

} // namespace

// Writes the full mission and compares it after reading, then checks that opening and saving again
// changes nothing in the file, including a field the reader does not know.
TEST_F(SubmitterMissionFileTest, EveryValueReadsBackAsWrittenAndReopeningChangesNoByte)
{
    const SubmitterMission written = FullMission();
    Save(written);
    const QByteArray bytes = Bytes(File());
    // The two mission passwords and the account's password must not appear in the file as plain
    // text.
    for (const char* secret : {"site secret", "alpha pass", "mail secret"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;

    SubmitterMission read;
    ASSERT_TRUE(Open(read));
    ExpectSameMission(read, written);
    // Checked as fatal because the next lines fetch the first account; the collection counts from
    // 1.
    ASSERT_EQ(read.LogInInfo.Count(), 1);
    EXPECT_EQ(read.LogInInfo.Item(1)->UserName(), "alpha-user");
    EXPECT_EQ(read.LogInInfo.Item(1)->Password(), "alpha pass");

    // Opened and saved again: the same bytes, and a field this version does not know survives.
    Fields({{{"General", "FutureField", "kept"}}});
    SubmitterMission again;
    ASSERT_TRUE(Open(again));
    // This save settles the file after the extra field was added; the bytes to compare with are
    // taken after it.
    Save(again);
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue("General", "FutureField"), "kept");
    const QByteArray first = Bytes(File());
    SubmitterMission third;
    ASSERT_TRUE(Open(third));
    Save(third);
    // Equal bytes include the stored passwords, so an unchanged password has to be written with
    // the same text at each save.
    EXPECT_EQ(Bytes(File()), first);
}

// Feeds rows in complete, short, overlong and foreign forms and checks which are kept and how
// their parts are read.
TEST_F(SubmitterMissionFileTest, RowsReadByTheirPartsAndOnlyListedEnginesAreKept)
{
    struct Case {
        const char* text;
        bool kept;
        SubmitPageEntry row;
    };
    // The parts, divided by {@}, are page, engine, selected and not applicable. Missing ones count
    // as 0 and a fifth is ignored; a selected part of 2 counts as true. The prefix {@Domain} sets
    // the full address flag and is taken off, while {@domain} in lower case stays part of the
    // page. A row without an engine, or with one not listed, is dropped.
    const Case cases[] = {
        {"{@Domain}http://x.test/p.htm{@}Alpha{@}1{@}0", true,
         {"http://x.test/p.htm", "Alpha", SubmitPageEntry::FullUrlFlag, true}},
        {"p.htm{@}Beta", true, {"p.htm", "Beta", 0, false}},
        {"p.htm{@}Gamma{@}0{@}1{@}extra", true, {"p.htm", "Gamma", SubmitPageEntry::NotApplicableMark, false}},
        {"{@domain}p.htm{@}Alpha{@}2", true, {"{@domain}p.htm", "Alpha", 0, true}},
        {"p.htm", false, {}},
        {"p.htm{@}alpha{@}1", false, {}},
    };
    QList<std::array<QString, 3>> fields;
    int n = 0;
    for (const Case& c : cases)
        fields.append({"URLs Tab", QStringLiteral("SubmitPage%1").arg(++n), QString::fromUtf8(c.text)});
    Fields(fields);
    SubmitterMission read;
    ASSERT_TRUE(Open(read));
    QList<SubmitPageEntry> expected;
    for (const Case& c : cases)
        if (c.kept)
            expected.append(c.row);
    EXPECT_EQ(read.SubmitPages, expected);
    // Compares the decoded rows and not the texts, since a short text such as p.htm{@}Beta need
    // not come back in the same form.
    for (const SubmitPageEntry& row : expected)
        EXPECT_EQ(SubmitterMissionFile::DecodeRow(SubmitterMissionFile::EncodeRow(row)), row);

    // The lists of the last run.
    EXPECT_EQ(SubmitterMissionFile::SplitList(""), QStringList());
    EXPECT_EQ(SubmitterMissionFile::SplitList("one"), QStringList{"one"});
    // Empty items at the front are dropped and inner ones kept: what remains is "a", "" and "b",
    // which joined by tabs gives a, two tabs, b.
    EXPECT_EQ(SubmitterMissionFile::JoinList({"", "", "a", "", "b"}), "a\t\tb");
}

// Covers three outcomes of reading: a missing field takes its default or the user's own setting,
// some odd values are read leniently, and others fail the whole read.
TEST_F(SubmitterMissionFileTest, DefaultsOfMissingFieldsAndValuesThatBreakTheirEncoding)
{
    // An older layout: the telephone in Mission Tab, two domains, lower-case e-mail names.
    QFile templateFile(PathIn("mine.txt"));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.close();
    // The names and places of an older layout. The template path leads to a file that does not
    // exist, which sends the read on to the user's template.
    Fields({{{"Mission Tab", "Telephone", "555-1"}},
            {{"Mission Tab", "Domain", "site.test,other.test"}},
            {{"Email Options Tab", "SMTPsubject", "Old subject"}},
            {{"Email Options Tab", "SMTPtemplate", PathIn("gone.txt")}},
            {{"General", "UserOutputPath", "yes"}},
            {{"Options Tab", "Timeout", "soon"}}});
    // The user's own settings, which fill in the mail values that the mission file lacks. The "-1"
    // reads as true.
    GlobalModule::UserConfig().Set("SMTPsubmitterTemplate", PathIn("mine.txt"));
    GlobalModule::UserConfig().Set("SMTPserver", "user.mail.test");
    GlobalModule::UserConfig().Set("SMTPuserName", "user-login");
    GlobalModule::UserConfig().Set("SMTPrequiresAuthentication", "-1");
    SubmitterMission read;
    read.Email = "current@site.test"; // what the window shows
    ASSERT_TRUE(Open(read));
    EXPECT_EQ(read.Telephone, "555-1");
    EXPECT_EQ(read.Domain, "site.test");
    // The file has no e-mail field, so the value already in the mission stays. What the caller
    // passes to Read therefore matters.
    EXPECT_EQ(read.Email, "current@site.test");
    EXPECT_EQ(read.SMTPSubject, "Old subject");
    EXPECT_EQ(read.SMTPTemplate, PathIn("mine.txt"));
    EXPECT_EQ(read.SMTPserver, "user.mail.test");
    EXPECT_EQ(read.SMTPuserName, "user-login");
    EXPECT_TRUE(read.SMTPrequiresAuthentication);
    // These two are lenient: "yes" reads as false and "soon" as 0, with no failure. A number
    // beyond the range of Timeout is refused further down.
    EXPECT_FALSE(read.UserOutputPath);
    EXPECT_EQ(read.Timeout, 0);
    EXPECT_TRUE(read.VerifyPageExists);
    EXPECT_TRUE(read.Archive);
    EXPECT_EQ(read.Retry, 3);
    EXPECT_EQ(read.ArchiveDays, 90);

    // Saved: the telephone goes to Contact Tab and the old field stays; the lower-case names are updated.
    Save(read);
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue("Contact Tab", "Telephone"), "555-1");
    // Saving writes to the new place without removing the old field, so a program that reads the
    // older layout still finds the number.
    EXPECT_EQ(store.GetValue("Mission Tab", "Telephone"), "555-1");
    EXPECT_EQ(store.GetValue("Email Options Tab", "SMTPsubject"), "Old subject");

    // Without either template file, the shipped one.
    QFile::remove(PathIn("mine.txt"));
    SubmitterMission shipped;
    ASSERT_TRUE(Open(shipped));
    // The last choice is returned as a path under the program folder; this test creates no such
    // file there.
    EXPECT_EQ(shipped.SMTPTemplate, PathIn("program") + "/SubmitterEmailTemplate4.txt");

    // Values that break their encoding fail the read, naming the field.
    struct Bad {
        const char* record;
        const char* field;
        const char* value;
    };
    // Words where a number or a switch is due, a number too large for Timeout, and a fraction
    // where a whole number is due.
    for (const Bad& bad : {Bad{"Results Tab", "Retry", "often"}, Bad{"URLs Tab", "VerifyPageExists", "maybe"},
                           Bad{"URLs Tab", "SkipRankingUrls", "x"}, Bad{"Options Tab", "Timeout", "99999"},
                           Bad{"Options Tab", "MinSubmitDelay", "1.5"}}) {
        // Fields adds to an existing file, so without this the bad value of the previous round
        // would still be there and could be the one reported.
        QFile::remove(File());
        Fields({{QString::fromLatin1(bad.record), QString::fromLatin1(bad.field), QString::fromLatin1(bad.value)}});
        SubmitterMission failed;
        QString why;
        EXPECT_FALSE(Open(failed, &why)) << bad.field;
        // The reason is the bare field name, without its record.
        EXPECT_EQ(why, QString::fromLatin1(bad.field));
    }
}

// Fills a mission to exactly MaxRows, which must still save and open, and then goes one past it.
// The same opening shows the slow submit values of the context replacing those of the mission.
TEST_F(SubmitterMissionFileTest, TheSlowSubmitSwitchAndTheRowLimit)
{
    SubmitterMission m;
    m.Domain = "site.test";
    for (int i = 1; i <= SubmitterMissionFile::MaxRows; ++i)
        m.SubmitPages.append({QStringLiteral("p%1.htm").arg(i), "Beta", 0, true});
    Save(m);
    // Set after the save, so the 3 and 4 expected below can come from the context alone.
    context.SlowSubmitSwitch = true;
    context.SlowSubmitMin = 3;
    context.SlowSubmitMax = 4;
    SubmitterMission read;
    ASSERT_TRUE(Open(read));
    EXPECT_EQ(read.SubmitPages.size(), SubmitterMissionFile::MaxRows);
    EXPECT_TRUE(read.SlowSubmit);
    EXPECT_EQ(read.MinSubmitDelay, 3);
    EXPECT_EQ(read.MaxSubmitDelay, 4);

    // One row more: the writer refuses it and a file holding it does not open.
    m.SubmitPages.append({"last.htm", "Beta", 0, true});
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load());
    QString why;
    // The refused store is not saved, so the file on disk still holds its MaxRows rows.
    EXPECT_FALSE(SubmitterMissionFile::Write(store, m, &why));
    // Puts the extra row into the file directly, past the writer's limit, to make a file with
    // MaxRows + 1 rows for the reader to refuse.
    Fields({{{"URLs Tab", QStringLiteral("SubmitPage%1").arg(SubmitterMissionFile::MaxRows + 1), "x.htm{@}Beta"}}});
    SubmitterMission tooMany;
    EXPECT_FALSE(Open(tooMany));
}

// Follows one password field through three states: plain text typed into the file, a value
// enciphered under another key, and a new password that replaces it.
TEST_F(SubmitterMissionFileTest, APasswordStoredAsTypedOrUnderAnotherKey)
{
    Fields({{{"Contact Tab", "Password", "typed"}}, {{"Contact Tab", "UserName", "u"}}});
    SubmitterMission plain;
    ASSERT_TRUE(Open(plain));
    // Text that is not enciphered is taken as the password itself, so a file edited by hand still
    // opens.
    EXPECT_EQ(plain.Password.Plain, "typed");
    Save(plain);
    EXPECT_FALSE(Bytes(File()).contains("typed")) << "enciphered at the next save";

    // A value that does not open (another installation's) is asked for again,
    // and stays as stored until a new password is given.
    const QString foreign = StringCipher::Encipher("other", "another key entirely");
    // Overwrites the password that the save above stored, while the user name stays.
    Fields({{{"Contact Tab", "Password", foreign}}});
    SubmitterMission closed;
    const auto prompt = std::make_shared<ScriptedPrompt>();
    // The fixture installs no prompt backend, so this test sets one for the opening that asks and
    // removes it directly afterwards, before a check can end the test.
    Prompt::SetBackend(prompt);
    prompt->QueueAnswer(PromptAnswer::Ok);
    // A password that cannot be read does not fail the opening; the mission loads with that
    // password empty.
    ASSERT_TRUE(Open(closed));
    Prompt::SetBackend(nullptr);
    EXPECT_EQ(closed.Password.Plain, QString());
    ASSERT_EQ(prompt->QuestionCount(), 1);
    EXPECT_EQ(prompt->Questions()[0].title, QStringLiteral("Passwords Not Read"));
    EXPECT_EQ(prompt->Questions()[0].text, StringCipher::AskAgainText(File(), {QStringLiteral("Password")}));
    Save(closed);
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load());
    // The mission was saved with an empty plain password, yet the stored text is untouched.
    // Writing the empty value would have destroyed a password that its own installation can still
    // read.
    EXPECT_EQ(store.GetValue("Contact Tab", "Password"), foreign);
    closed.Password.Set("new one");
    Save(closed);
    SubmitterMission reopened;
    ASSERT_TRUE(Open(reopened));
    EXPECT_EQ(reopened.Password.Plain, "new one");
}

// Both engines get an account with a password and no user name. After the reopening just one is
// left, because Gamma has no LogInKeyOnly setting to say that a key is enough.
TEST_F(SubmitterMissionFileTest, AKeyWithoutAUserNameComesBackOnlyForAnEngineWhoseAccountIsAKey)
{
    // Beta's account is a key alone; Gamma's needs a user name.
    ConfigStore& config = GlobalModule::SubmitterConfig();
    // Both engines need a login, so LogInKeyOnly below is the one setting in which they differ.
    for (const char* engine : {"Beta", "Gamma"})
        config.Set(CommonProcs::EngineKey(engine) + "RequiresLogin", "1");
    config.Set(CommonProcs::EngineKey("Beta") + "LogInKeyOnly", "1");
    SubmitterMission m;
    m.Domain = "www.site.test";
    for (const char* engine : {"Beta", "Gamma"}) {
        auto account = std::make_shared<CSubmitterLogInInfo>();
        account->SetEngine(engine);
        account->SetPassword(QStringLiteral("key-of-") + QString::fromLatin1(engine));
        m.LogInInfo.Add(account, CommonProcs::EngineKey(engine));
    }
    Save(m);
    EXPECT_FALSE(Bytes(File()).contains("key-of-")) << "keys are enciphered like passwords";
    SubmitterMission read;
    ASSERT_TRUE(Open(read));
    // Gamma's account is dropped without an error: the file opens and one account comes back.
    ASSERT_EQ(read.LogInInfo.Count(), 1);
    EXPECT_EQ(read.LogInInfo.Item(1)->Engine(), "Beta");
    EXPECT_EQ(read.LogInInfo.Item(1)->UserName(), QString());
    EXPECT_EQ(read.LogInInfo.Item(1)->Password(), "key-of-Beta");
}

// Opening a mission that names renamed engines changes three things: the rows in memory, the
// mission file and the submission history. The two old names here lead to one new name, so rows
// and history entries can collide.
TEST_F(SubmitterMissionFileTest, RenamedEnginesTakeTheirRowsAndOnlyHistoryTheNewNameLacks)
{
    ConfigStore& config = GlobalModule::SubmitterConfig();
    config.Set(CommonProcs::EngineKey("OldA") + "NewEngineName", "Alpha");
    // The line breaks around the name must be trimmed, or OldB would lead to an engine that is not
    // listed and its row would be lost.
    config.Set(CommonProcs::EngineKey("OldB") + "NewEngineName", "\r\nAlpha\r\n");
    CDataStore& history = GlobalModule::SubmissionHistory();
    // History is kept as one record per engine, with the page's address as the field and the date
    // as the value; the domain entries use a record prefixed with "Domains:".
    const auto put = [&](const QString& record, const QString& field, const QString& value) {
        history.AddRecord(record);
        history.SetRecordValue(field, value);
    };
    put("OldA", "http://site.test/a.htm", "1/5/2026");
    put("OldA", "http://site.test/b.htm", "1/6/2026");
    put("Alpha", "http://site.test/b.htm", "2/1/2026"); // submitted under the new name too
    put("Domains:OldA", "site.test", "1/6/2026{@}2");
    // Saved under the old names first, so the check of the file at the end shows that opening the
    // mission rewrote it on disk.
    ASSERT_TRUE(history.Save());
    // a.htm on OldA and OldB (both renamed to Alpha), b.htm on OldA, c.htm already on Alpha and OldA.
    Fields({{{"URLs Tab", "SubmitPage1", "a.htm{@}OldA{@}1"}},
            {{"URLs Tab", "SubmitPage2", "a.htm{@}OldB{@}1"}},
            {{"URLs Tab", "SubmitPage3", "b.htm{@}OldA{@}1"}},
            {{"URLs Tab", "SubmitPage4", "c.htm{@}Alpha{@}1"}},
            {{"URLs Tab", "SubmitPage5", "c.htm{@}OldA{@}0"}},
            {{"Mission Tab", "Domain", "site.test"}}});
    SubmitterMission read;
    ASSERT_TRUE(Open(read));
    // Five rows become three. Rows 1 and 2 both turn into a.htm on Alpha and the second is
    // dropped; row 3 becomes b.htm on Alpha. Row 5 would repeat row 4, so the existing c.htm
    // stays, still selected although row 5 was not.
    const QList<SubmitPageEntry> expected = {
        {"a.htm", "Alpha", 0, true}, {"b.htm", "Alpha", 0, true}, {"c.htm", "Alpha", 0, true}};
    EXPECT_EQ(read.SubmitPages, expected) << "a row is dropped only for a page the mission holds on the new engine";

    // The file was rewritten at once, renumbered from 1.
    CDataStore store;
    store.SetFileName(File());
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetValue("URLs Tab", "SubmitPage1"), "a.htm{@}Alpha{@}1{@}0");
    EXPECT_EQ(store.GetValue("URLs Tab", "SubmitPage3"), "c.htm{@}Alpha{@}1{@}0");
    // The numbers left over from the five old rows must be gone, or the next opening would read
    // them again. The default "none" tells a missing field from an empty one.
    EXPECT_EQ(store.GetValue("URLs Tab", "SubmitPage4", "none"), "none");

    // A separate store reads the history from disk, so entries moved in memory but not saved would
    // fail here.
    CDataStore reread;
    reread.SetFileName(AppIdentity::Instance().SubmissionHistoryFile());
    ASSERT_TRUE(reread.Load(true));
    EXPECT_EQ(reread.GetValue("Alpha", "http://site.test/a.htm"), "1/5/2026");
    // An entry that moves leaves its old record, so the date is not held twice.
    EXPECT_EQ(reread.GetValue("OldA", "http://site.test/a.htm"), QString());
    EXPECT_EQ(reread.GetValue("Alpha", "http://site.test/b.htm"), "2/1/2026") << "the new name's date stays";
    // Alpha already had a date for this page, so nothing was moved and the old entry remains under
    // OldA.
    EXPECT_EQ(reread.GetValue("OldA", "http://site.test/b.htm"), "1/6/2026");
    EXPECT_EQ(reread.GetValue("Domains:Alpha", "site.test"), "1/6/2026{@}2");
}
