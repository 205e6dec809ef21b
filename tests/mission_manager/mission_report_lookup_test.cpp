/*
 * Checks how a mission file leads to its report: HasReport takes a path and a type number, reads
 * the output place from the file where that type needs it, and looks for the report on disk. The
 * fixture supplies a temporary folder with two subfolders and helpers that write mission files and
 * empty reports. Further tests cover mission identifiers with their menu file names, the types
 * that can be scheduled, and the page of an analysis mission.
 */
#include "core/data_store.h"
#include "mission_manager/mission_report_lookup.h"
#include "platform/config_store.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace MissionReportLookup;

// The temporary folder belongs to the fixture object, so it is new for each test and is removed
// along with it.
class MissionReportLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkdir(QStringLiteral("out"));
        QDir(m_dir.path()).mkdir(QStringLiteral("other"));
    }
    QString Path(const QString& name) const { return m_dir.path() + u'/' + name; }
    // Opening for writing creates the file, or empties one that is there; it stays empty, since
    // the reports made this way matter by their existence.
    void Touch(const QString& name) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Returns the path so that a table of cases can write its file in place. EXPECT_TRUE is needed
    // here because ASSERT_TRUE works only in functions that return void.
    QString Store(const QString& name, const QList<QPair<QString, QString>>& values) const
    {
        ConfigStore store;
        for (const auto& [key, value] : values)
            store.Set(key, value);
        EXPECT_TRUE(store.Save(Path(name)));
        return Path(name);
    }
    // Submitter missions are record stores, so their output path sits in a named record instead of
    // a flat key.
    QString Submitter(const QString& name, const QString& outputPath) const
    {
        CDataStore store;
        store.SetFileName(Path(name));
        store.AddRecord(QStringLiteral("Options Tab"));
        store.AddField(QStringLiteral("OutputPath"));
        store.SetFieldValue(outputPath);
        EXPECT_TRUE(store.Save());
        return Path(name);
    }
    QTemporaryDir m_dir;
};

TEST_F(MissionReportLookupTest, MissionIdsAreThirtyTwoBitAndZeroHasNoDigits)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit: "
    // 42abc" gives 42. Text without a leading number gives 0, and so does 99999999999, which is
    // beyond the 32-bit limit of 2147483647.
    const struct {
        const char* text;
        qint32 id;
        const char* menu;
    } cases[] = {{"12", 12, "Menu-12.htm"},      {"", 0, "Menu-.htm"},       {"70000", 70000, "Menu-70000.htm"},
                 {" 42abc", 42, "Menu-42.htm"},  {"-5", -5, "Menu--5.htm"},  {"99999999999", 0, "Menu-.htm"},
                 {"x1", 0, "Menu-.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MissionIdOf(QString::fromLatin1(c.text)), c.id);
        EXPECT_EQ(MenuFileName(MissionIdOf(QString::fromLatin1(c.text))), QString::fromLatin1(c.menu));
    }
}

TEST_F(MissionReportLookupTest, EachTypeLooksForItsOwnReport)
{
    const QString out = Path(QStringLiteral("out"));
    // An identifier cut to 16 bits would turn 70000 into 4464 and look for Menu-4464.htm, which is
    // not there.
    Touch(QStringLiteral("out/Menu-70000.htm"));
    Touch(QStringLiteral("out/Menu-.htm"));
    Touch(QStringLiteral("out/built.htm"));
    Touch(QStringLiteral("other/elsewhere.htm"));
    Touch(QStringLiteral("out/Submit Results.htm"));
    Touch(QStringLiteral("report.htm"));
    // The mission files are written while this table is built. The blanks around the Page Builder
    // values must be trimmed for its page to be found, and elsewhere.htm exists, but not in the
    // named directory. The last case gives an empty file as a Reporter mission, which must yield
    // no report.
    const struct {
        const char* what;
        QString path;
        int type;
        bool offered;
    } cases[] = {
        {"Reporter, an identifier past 16 bits",
         Store(QStringLiteral("a.mis"), {{QStringLiteral("MissionID"), QStringLiteral("70000")},
                                         {QStringLiteral("OutputPath"), out}}),
         1, true},
        {"Reporter without an identifier",
         Store(QStringLiteral("b.mis"), {{QStringLiteral("OutputPath"), out}}), 1, true},
        {"Reporter whose menu is missing",
         Store(QStringLiteral("c.mis"), {{QStringLiteral("MissionID"), QStringLiteral("12")},
                                         {QStringLiteral("OutputPath"), out}}),
         1, false},
        {"Page Builder, the page in its folder",
         Store(QStringLiteral("d.gmis"), {{QStringLiteral("OutputDirectory"), QStringLiteral(" ") + out + u' '},
                                          {QStringLiteral("PageName"), QStringLiteral("built.htm ")}}),
         2, true},
        {"Page Builder, the page elsewhere",
         Store(QStringLiteral("e.gmis"), {{QStringLiteral("OutputDirectory"), out},
                                          {QStringLiteral("PageName"), QStringLiteral("elsewhere.htm")}}),
         2, false},
        {"Rode Zarazi", Store(QStringLiteral("f.cmis"), {{QStringLiteral("ResultsPath"), Path(QStringLiteral("report.htm"))}}),
         3, true},
        {"Submitter, the second name", Submitter(QStringLiteral("g.smis"), out), 5, true},
        {"Submitter, nothing there", Submitter(QStringLiteral("h.smis"), Path(QStringLiteral("other"))), 5, false},
        {"tag tool", Path(QStringLiteral("out/built.htm")), 8, false},
        {"link tool, never read", Path(QStringLiteral("missing.snm")), 9, true},
        {"missing Reporter file", Path(QStringLiteral("missing.mis")), 1, false},
        {"damaged Reporter file", Path(QStringLiteral("report.htm")), 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasReport(c.path, c.type), c.offered) << c.what;
    // These numbers belong to .mis, .smis and .snm missions.
    for (int type : {1, 5, 9})
        EXPECT_TRUE(Schedulable(type));
    for (int type : {2, 3, 8})
        EXPECT_FALSE(Schedulable(type));
}

} // namespace

TEST_F(MissionReportLookupTest, AnAnalysisMissionNamesItsPage)
{
    // The page name holds a blank and must come back as stored, whether or not such a page exists.
    // The empty ResultsPath means there is no report to offer.
    const QString mission = Store(QStringLiteral("p.cmis"), {{QStringLiteral("PageName"), QStringLiteral("/home/me/a b.htm")},
                                                             {QStringLiteral("ResultsPath"), QStringLiteral("")}});
    EXPECT_EQ(AnalysisPage(mission), QStringLiteral("/home/me/a b.htm"));
    EXPECT_FALSE(HasReport(mission, 3));
    // QString compares a null and an empty string as equal, so this holds for either.
    EXPECT_EQ(AnalysisPage(Path(QStringLiteral("missing.cmis"))), QString());
}
