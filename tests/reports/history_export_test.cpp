#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/ole_date.h"
#include "missions/imission_export_form.h"
#include "reports/history_export.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The export controls of a mission window.
class ExportForm : public IMissionExportForm {
public:
    qint32 exportData = 1;
    qint32 uniqueFileName = 0;
    qint32 includeSponsored = 0;
    qint32 includeCompetitor = 0;
    QList<bool> columns = QList<bool>(10, true);
    QStringList focused;

    qint32 chkExportData() const override { return exportData; }
    qint32 chkExportUniqueFileName() const override { return uniqueFileName; }
    qint32 chkExportIncludeSponsored() const override { return includeSponsored; }
    qint32 chkExportIncludeCompetitor() const override { return includeCompetitor; }
    bool lstExportColumnsSelected(int index) const override { return columns.value(index); }
    void FocusAndSelect(const QString& controlName) override { focused.append(controlName); }

    void OnlyColumn(int index)
    {
        columns = QList<bool>(10, false);
        columns[index] = true;
    }
};

double At(int y, int mo, int d, int h, int mi = 0)
{
    return OleDate::FromDateAndTime(QDate(y, mo, d), QTime(h, mi));
}

struct ExportRow {
    double runDate;
    const char* engine;
    const char* url;
    qint16 position;
    qint16 page;
    bool user;
    bool sponsored;
    const char* status;
    const char* tag;
};

QString WriteHistory(const QString& path, const QList<ExportRow>& rows)
{
    CReportsResults results;
    for (const ExportRow& r : rows) {
        auto row = results.Add();
        row->SetRunDate(r.runDate);
        row->SetStatusCode(r.status);
        row->SetEngine(r.engine);
        row->SetKeyword("blue widgets");
        row->SetUrl(r.url);
        row->SetPosition(0, r.position);
        row->SetPosition(1, r.position > 0 ? r.position - 1 : r.position);
        row->SetPage(r.page);
        row->SetMatchesScanned(30);
        row->SetDetailLink(r.tag);
        row->SetIsFromUserDomain(r.user);
        row->SetIsSponsoredListing(r.sponsored);
        row->SetPagesFound(r.position > 0);
    }
    CReportsDataFile file;
    file.OpenDataFile(path);
    file.WriteResultsData(results);
    return path;
}

const double Yesterday = At(2024, 3, 14, 10);
const double Today = At(2024, 3, 15, 9);

// Yesterday's rows of every kind and one row of today.
const QList<ExportRow> History = {
    {Yesterday, "Google", "http://www.example.com/", 3, 1, true, false, "SUCCESS", "#A1"},
    {Yesterday, "Google", "http://rival.com/", 5, 1, false, false, "SUCCESS", "#C1"},
    {Yesterday, "Google", "http://www.example.com/ad", 1, 1, true, true, "SUCCESS", "#S1"},
    {Yesterday, "Google", "No pages found.", -2, 4, true, false, "NO", "#P2"},
    {Yesterday, "Google", "No pages found.", -3, 4, true, false, "NO", "#P3"},
    {Yesterday, "Google", "No pages found.", -4, 4, true, false, "NO", "#P4"},
    {Yesterday, "", "http://www.example.com/", 2, 1, true, false, "SUCCESS", "#E1"},
    {Today, "Bing", "http://www.example.com/b", 11, 2, true, false, "ERROR", "#T1"},
};

} // namespace

class HistoryExportTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 0, 0))));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_history = WriteHistory(PathIn("History3-1.dat"), History);
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        QLocale::setDefault(m_locale);
        TempHomeTest::TearDown();
    }

    bool Export(const QString& name, const QString& from = {}, const QString& to = {}, bool now = false,
                bool silent = true)
    {
        return Reports1::ExportASCII(m_form, name, m_history, from, to, now, silent);
    }
    QStringList Lines(const QString& path) const
    {
        QString text = QString::fromLatin1(ReadFile(path));
        if (text.endsWith("\r\n"))
            text.chop(2);
        return text.split("\r\n");
    }

    QLocale m_locale;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    ExportForm m_form;
    QString m_history;
};

TEST_F(HistoryExportTest, TextOfAnExport)
{
    const QString path = PathIn("out/rank.txt");
    ASSERT_TRUE(Export(path));
    EXPECT_EQ(ReadFile(path),
              QByteArray("Run Date\tEngine\tKeyword\tURL\tCompetitor Position\tPosition\tPage\tMatches Scanned\t"
                         "Detail Link\tBest Position\r\n"
                         "3/14/2024\tGoogle\tblue widgets\thttp://www.example.com/\tFalse\t2\t1\t30\t#A1\tYES\r\n"
                         "3/14/2024\tGoogle\tblue widgets\tNo pages found.\tFalse\t-2\t0\t30\t#P2\tNO\r\n"
                         "3/14/2024\tGoogle\tblue widgets\tNo pages found.\tFalse\t-3\t0\t30\t#P3\tNO\r\n"
                         "3/14/2024\tGoogle\tblue widgets\tNo pages found.\tFalse\t-4\t0\t30\t#P4\tNO\r\n"
                         "3/15/2024\tBing\tblue widgets\thttp://www.example.com/b\tFalse\t10\t2\t30\t#T1\tERROR\r\n"));
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
    // The history is read, never changed.
    CReportsDataFile file;
    ASSERT_TRUE(file.OpenDataFile(m_history));
    EXPECT_EQ(file.ResultCount(), History.size());
}

TEST_F(HistoryExportTest, ListingFilters)
{
    struct Case {
        qint32 sponsored;
        qint32 competitor;
        QStringList tags;
    };
    const Case cases[] = {
        {0, 0, {"#A1", "#P2", "#P3", "#P4", "#T1"}},
        {0, 1, {"#A1", "#C1", "#P3", "#T1"}},
        {1, 0, {"#A1", "#S1", "#P2", "#T1"}},
        {1, 1, {"#A1", "#C1", "#S1", "#T1"}},
    };
    m_form.OnlyColumn(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("sponsored %1, competitor %2").arg(c.sponsored).arg(c.competitor).toStdString());
        m_form.includeSponsored = c.sponsored;
        m_form.includeCompetitor = c.competitor;
        ASSERT_TRUE(Export(PathIn("tags.txt")));
        EXPECT_EQ(Lines(PathIn("tags.txt")), QStringList{"Detail Link"} + c.tags);
    }
}

TEST_F(HistoryExportTest, ColumnsAndDayRanges)
{
    // Best Position and Detail Link: Detail Link comes first.
    m_form.columns = QList<bool>(10, false);
    m_form.columns[8] = m_form.columns[9] = m_form.columns[6] = true;
    ASSERT_TRUE(Export(PathIn("cols.txt"), "3/15/2024", "3/15/2024"));
    EXPECT_EQ(Lines(PathIn("cols.txt")), (QStringList{"Page\tDetail Link\tBest Position", "2\t#T1\tERROR"}));

    // No column: empty lines.
    m_form.columns = QList<bool>(10, false);
    ASSERT_TRUE(Export(PathIn("none.txt"), "3/14/2024", "3/14/2024"));
    EXPECT_EQ(ReadFile(PathIn("none.txt")), QByteArray("\r\n\r\n\r\n\r\n\r\n"));

    // The user's short date form, the ISO form and two-digit years all name days.
    m_form.OnlyColumn(9);
    for (const QString& from : {QStringLiteral("3/15/2024"), QStringLiteral("2024-03-15"), QStringLiteral("3/15/24")}) {
        ASSERT_TRUE(Export(PathIn("today.txt"), from));
        EXPECT_EQ(Lines(PathIn("today.txt")), (QStringList{"Detail Link", "#T1"})) << from.toStdString();
    }
}

TEST_F(HistoryExportTest, EmptyRangesByHand)
{
    m_form.OnlyColumn(9);
    // A range after today: no rows, and no word about running the mission today.
    EXPECT_FALSE(Export(PathIn("e.txt"), "3/16/2024", "3/10/2024", true, false));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text, "No data has been collected in the specified data range.");
    EXPECT_EQ(Lines(PathIn("e.txt")), QStringList{"Detail Link"});
    // A range that holds today.
    m_history = WriteHistory(PathIn("History3-2.dat"), History.mid(0, 1));
    EXPECT_FALSE(Export(PathIn("e.txt"), "3/15/2024", "", true, false));
    ASSERT_EQ(m_prompt->QuestionCount(), 2);
    EXPECT_EQ(m_prompt->Questions().at(1).text,
              "No data has been collected in the specified data range. You must run your mission first so that "
              "the position data can be gathered for today.");
    EXPECT_EQ(m_prompt->Questions().at(1).icon, PromptIcon::Information);
    // After a run (not by hand) nothing is said.
    EXPECT_TRUE(Export(PathIn("e.txt"), "3/15/2024", "", false, true));
    EXPECT_EQ(m_prompt->QuestionCount(), 2);
}

TEST_F(HistoryExportTest, StopsAndTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(ExportForm&)> setUp;
        QString fileName;
        QString from;
        QString to;
        QString text;
        QString title;
        QString focus;
    };
    const Case cases[] = {
        {"no export box", [](ExportForm& f) { f.exportData = 0; }, "a.txt", {}, {},
         "Please check the export data box.", "Export Error", {}},
        {"no file name", {}, {}, {}, {}, "Please fill in the name of the file to export the data to.",
         "Invalid Export Filename", {}},
        {"bad file name", {}, "a?.txt", {}, {}, "You have entered an invalid filename, please try again.",
         "Invalid Export Filename", "txtExportFileName"},
        {"accented file name", {}, QStringLiteral("caf\u00e9.txt"), {}, {},
         "You have entered an invalid filename, please try again.", "Invalid Export Filename", "txtExportFileName"},
        {"bad from date", {}, "a.txt", "13/45/2024", {},
         "You have entered an invalid From Date.  Please enter the date in the format 01/01/99.", "Invalid From Date",
         "txtExportFromDate"},
        {"bad to date", {}, "a.txt", {}, "yesterday",
         "You have entered an invalid To Date.  Please enter the date in the format 01/01/99.", "Invalid To Date",
         "txtExportToDate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->Clear();
        m_form = ExportForm();
        if (c.setUp)
            c.setUp(m_form);
        EXPECT_FALSE(Export(c.fileName, c.from, c.to, true, false));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().at(0).text, c.text);
        EXPECT_EQ(m_prompt->Questions().at(0).title, c.title);
        EXPECT_EQ(m_prompt->Questions().at(0).icon, PromptIcon::Exclamation);
        EXPECT_EQ(m_form.focused, c.focus.isEmpty() ? QStringList() : QStringList{c.focus});
        EXPECT_FALSE(QFile::exists(PathIn("a.txt")));
    }
}

TEST_F(HistoryExportTest, DataFilesThatCannotBeExported)
{
    // Another kind of file: the corrupt-file box, no export file.
    m_history = WriteFile("History3-5.dat", "not a data file");
    EXPECT_FALSE(Export(PathIn("x.txt"), {}, {}, true, false));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().at(0).text.startsWith(m_history + "\r\rFile is corrupted."));
    EXPECT_EQ(m_prompt->Questions().at(0).title, "Corrupt File");
    EXPECT_FALSE(QFile::exists(PathIn("x.txt")));

    // No records, or no file at all: False without a word, no export file.
    m_history = WriteHistory(PathIn("History3-6.dat"), {});
    EXPECT_FALSE(Export(PathIn("x.txt"), {}, {}, true, false));
    m_history = PathIn("History3-404.dat");
    EXPECT_FALSE(Export(PathIn("x.txt"), {}, {}, true, false));
    EXPECT_FALSE(QFile::exists(m_history));
    EXPECT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_FALSE(QFile::exists(PathIn("x.txt")));

    // A header counting more records than the file holds: each row once.
    QByteArray bytes = ReadFile(WriteHistory(PathIn("History3-7.dat"), History.mid(0, 2)));
    bytes[8] = 9;
    m_history = WriteFile("History3-7.dat", bytes);
    m_form.OnlyColumn(9);
    m_form.includeCompetitor = 1;
    ASSERT_TRUE(Export(PathIn("x.txt")));
    EXPECT_EQ(Lines(PathIn("x.txt")), (QStringList{"Detail Link", "#A1", "#C1"}));
}

TEST_F(HistoryExportTest, FileNamesAndTheClosingMessage)
{
    m_form.OnlyColumn(9);
    // A bare name lies in the user data folder; the stamp goes before the extension.
    m_form.uniqueFileName = 1;
    ASSERT_TRUE(Export("rank.txt", {}, {}, true, false));
    const QString stamped = AppIdentity::Instance().UserDataFolder() + "/rank240315-140000.txt";
    EXPECT_TRUE(QFile::exists(stamped));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text, "The export file '" + stamped + "' was created.");
    EXPECT_EQ(m_prompt->Questions().at(0).title, "Export data file finished");
    // A dot in a folder name is no extension.
    ASSERT_TRUE(Export(PathIn("v1.2/rank")));
    EXPECT_TRUE(QFile::exists(PathIn("v1.2/rank240315-140000")));
    // Missing folders are made; a name written with backslashes works too.
    m_form.uniqueFileName = 0;
    ASSERT_TRUE(Export(PathIn("a/b") + "\\c\\rank.asc"));
    EXPECT_TRUE(QFile::exists(PathIn("a/b/c/rank.asc")));
}

// The export holds every character of the history: in the ANSI code page
// when that holds them all (as before), else in UTF-8 with a byte-order mark.
TEST_F(HistoryExportTest, EveryCharacterOfTheHistoryReachesTheExport)
{
    m_form.OnlyColumn(1);
    m_history = WriteHistory(PathIn("History3-2.dat"),
                             {{Today, "Caf\u00e9 Search", "http://www.example.com/", 3, 1, true, false, "SUCCESS", "#A"}});
    ASSERT_TRUE(Export(PathIn("latin.txt")));
    EXPECT_EQ(ReadFile(PathIn("latin.txt")), QByteArray("Engine\r\nCaf\xe9 Search\r\n"));

    const QString yandex = QStringLiteral("\u042f\u043d\u0434\u0435\u043a\u0441");
    m_history = WriteHistory(PathIn("History3-3.dat"),
                             {{Today, "Caf\u00e9 Search", "http://www.example.com/", 3, 1, true, false, "SUCCESS", "#A"},
                              {Today, "\u042f\u043d\u0434\u0435\u043a\u0441", "http://www.example.com/", 4, 1, true, false,
                               "SUCCESS", "#B"}});
    ASSERT_TRUE(Export(PathIn("any.txt")));
    EXPECT_EQ(ReadFile(PathIn("any.txt")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Engine\r\nCaf\u00e9 Search\r\n%1\r\n").arg(yandex).toUtf8());
}

TEST(HistoryExportHelpersTest, ValidateFileName)
{
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"rank.txt", true},       {"", true},          {"a:b.txt", false}, {"a?.txt", false},
        {"a|b", false},           {"a\tb.txt", false}, {QStringLiteral("caf\u00e9.txt"), false},
        {"a;b", false},           {"a\"b", false},     {"a/b", false},     {"a\\b", false},
        {"~rank (1).txt", true},  {"a*b", false},      {"<a>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reports1::ValidateFileName(c.name), c.valid) << c.name.toStdString();
}

TEST(HistoryExportHelpersTest, DateTimeStamp)
{
    EXPECT_EQ(Reports1::DateTimeStamp(At(2005, 1, 1, 0)), "050101-000000");
    EXPECT_EQ(Reports1::DateTimeStamp(OleDate::FromDateAndTime(QDate(2024, 3, 15), QTime(9, 15, 2))),
              "240315-091502");
    EXPECT_EQ(Reports1::DateTimeStamp(OleDate::FromDateAndTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
              "241231-235959");
}
