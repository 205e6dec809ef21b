// The per-day analytics import against an analytics peer on loopback: the
// request, the rows of externalData.csv, and the answer codes of the server.
#include "integrations/analytics_request.h"
#include "integrations/export_locale.h"
#include "integrations/export_status_sink.h"
#include "integrations/rde_data_import.h"
#include "platform/app_identity.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Keeps the status messages in order, so a test can tell no message from an empty one. The
// expectation inside the method means that any message sent without the request to log it fails
// the running test.
struct RecordingImportSink : IExportStatusSink {
    void setStatusBar(const QString& message, bool bLogInFile) override
    {
        lines << message;
        EXPECT_TRUE(bLogInFile);
    }
    QStringList lines;
};

class RdeDataImportTest : public TempHomeTest {
protected:
    // The export locale and the configuration stores are reached through static calls and outlive
    // a test, so they are set here and reset in TearDown. The expected dates, such as 1/5/2005 for
    // 5 January, depend on the United States locale. The data folder is only named here, not
    // created.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetConfigStores();
        ExportLocale::Set(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_peer.Start());
        m_peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [this](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(m_answer, 200, "text/xml");
        });
        m_folder = PathIn(QStringLiteral("data"));
    }
    void TearDown() override
    {
        ExportLocale::Reset();
        GlobalModule::ResetConfigStores();
        TempHomeTest::TearDown();
    }
    // Imports a single day by passing it as both ends of the range, and returns the import's code,
    // where 0 is success. The folder is passed with a trailing slash, while m_folder is kept
    // without one. Messages pile up in m_sink over several calls, so a test that compares them has
    // to clear the list first.
    qint16 Import(const QDate& day, bool partial = false, const QString& templateName = QStringLiteral("Default"))
    {
        return RDE_data_import::ImportFromTallyhawkRDE(day, day, QString(), QStringLiteral("127.0.0.1"),
                                                       QString::number(m_peer.Port()), QStringLiteral("ann"),
                                                       QStringLiteral("s3cret&pw"), QStringLiteral("prof"),
                                                       templateName, QStringLiteral("dynamictablesLFiAxOpKFS5"),
                                                       m_folder + QLatin1Char('/'), QStringLiteral("20"), partial,
                                                       &m_sink);
    }
    QString External() const
    {
        QFile file(m_folder + QStringLiteral("/externalData.csv"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<none>");
    }

    LocalHttpServer m_peer;
    QByteArray m_answer;
    QString m_folder;
    RecordingImportSink m_sink;
};

// One entry page with two engines; Bing's name is translated by the shipped table.
QByteArray AnalyticsDay(const char* phrase, const char* visits)
{
    // The tables are nested: a page holds engines, and an engine holds rows of phrase and visits.
    // Both arguments go into the XML as they are, so they must not contain markup characters such
    // as "&" or "<". Each answer yields three data rows, two for the first engine and one for the
    // second.
    return QByteArray("<?xml version=\"1.0\"?><!-- a comment --><Export><Report><Chapter><Contents><Table>"
                      "<Row><UrlPath><Url href=\"https://shop.example/a%20b?c=1\"/></UrlPath><Table>"
                      "<Row><Data>Bing Search</Data><Table><Row><Data>")
           + phrase + "</Data><Data>" + visits
           + "</Data></Row><Row><Data>2004</Data><Data>3</Data></Row></Table></Row>"
             "<Row><Data>Yandex</Data><Table><Row><Data>say \"hi\"</Data><Data>1,234</Data></Row></Table></Row>"
             "</Table></Row></Table></Contents></Chapter></Report></Export>";
}

TEST_F(RdeDataImportTest, ADaysRowsReplaceThatDayInTheExternalDataAndTheRequestKeepsItsKeys)
{
    m_answer = AnalyticsDay("blue widgets", "17");
    ASSERT_EQ(Import(QDate(2005, 1, 5)), 0);
    // The page address loses its scheme and its %20 becomes a blank, and "Bing Search" is written
    // as "Bing". The phrase 2004 is written bare because it reads as a number, while the visits
    // "1,234" are quoted because of the comma. Quotes inside a phrase are doubled.
    const QString firstDay = QStringLiteral(
        "\"1/5/2005\",\"shop.example/a b?c=1\",\"Bing\",\"blue widgets\",17\r\n"
        "\"1/5/2005\",\"shop.example/a b?c=1\",\"Bing\",2004,3\r\n"
        "\"1/5/2005\",\"shop.example/a b?c=1\",\"Yandex\",\"say \"\"hi\"\"\",\"1,234\"\r\n");
    EXPECT_EQ(External(), firstDay);
    const QByteArray target = m_peer.Requests().last().target;
    // The day travels as a macro with a padded month and day: 5 January 2005 becomes 2005.m01.d05.
    EXPECT_TRUE(target.contains("dateRangeType=macro&dateRangeMacro=2005.m01.d05&")) << target.constData();
    EXPECT_FALSE(target.contains("template=")) << "the default template sends none";
    EXPECT_TRUE(target.endsWith("&source=serpcompass&exportPartialDays=0")) << target.constData();
    EXPECT_FALSE(target.contains("ann") || target.contains("s3cret")) << "the log-in goes enciphered";
    // The trace log is held to the same rule as the request: neither the password nor the export
    // address with its query may appear in its lines.
    for (const QString& line : TraceLog::Instance().RecentLines())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret")) || line.contains(QStringLiteral("KVDExport?")))
            << line.toStdString();

    // The next day adds its rows; the same day again replaces its own.
    m_answer = AnalyticsDay("red widgets", "4");
    ASSERT_EQ(Import(QDate(2005, 1, 6), true, QStringLiteral("_internal_sco.wct")), 0);
    // With another template than "Default" the item appears, between uncompressed and source. The
    // true passed for partial turns exportPartialDays from 0 into 1.
    EXPECT_TRUE(m_peer.Requests().last().target.contains("&uncompressed=1&template=_internal_sco.wct&source="));
    EXPECT_TRUE(m_peer.Requests().last().target.endsWith("exportPartialDays=1"));
    // m_answer still holds "red widgets", so importing 5 January again must remove its "blue
    // widgets" row.
    ASSERT_EQ(Import(QDate(2005, 1, 5)), 0);
    const QString text = External();
    // Three rows for each day prove both halves of the rule. Plain appending would leave six rows
    // for 5 January, and rewriting the whole file would leave none for 6 January.
    EXPECT_EQ(text.count(QStringLiteral("\"1/5/2005\"")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\"1/6/2005\"")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("blue widgets"))) << "the re-imported day holds its new rows only";
    EXPECT_FALSE(QFile::exists(m_folder + QStringLiteral("/tempexternalData.csv")));
}

// An error's id becomes the code when the error stands alone or inside the chapter, as with 117,
// 126 and 132, and an error without an id gives 119 and its text. An answer with neither table nor
// error gives 100, and an empty or unreadable one gives 116. When the report has its own error
// beside the chapter's, the case expects code 0 and the text "odd".
TEST_F(RdeDataImportTest, EachAnswerOfTheServerGivesItsCodeAndTellsItsText)
{
    const struct {
        const char* name;
        QByteArray answer;
        qint16 code;
        // Null means that the sink must not be called at all, while "" means exactly one call with
        // an empty message.
        const char* told;
    } cases[] = {
        {"empty table", "<A><Report><Chapter><Contents><Table/></Contents></Chapter></Report></A>", 0, nullptr},
        {"no table, no error", "<A><Report><Chapter/></Report></A>", 100, ""},
        {"error 117", "<A><Error id=\"117\"><Description>bad profile</Description></Error></A>", 117, ""},
        {"error 126", "<A><Error id=\"126\"><Description>bad report</Description></Error></A>", 126, ""},
        {"error without id", "<A><Error><Description>\r\n  No data for the day \r\n</Description></Error></A>", 119,
         "No data for the day"},
        {"incomplete day", "<A><Report><Chapter><Error id=\"132\"/></Chapter></Report></A>", 132, ""},
        {"chapter error", "<A><Report><Error><Description>odd</Description></Error><Chapter><Error id=\"7\"/>"
                          "</Chapter></Report></A>", 0, "odd"},
        {"silence", "", 116, "A failure occured while attempting to connect to a Tallyhawk server.  Please check all "
                             "information provided and try again later."},
        {"no XML", "Service Unavailable", 116, "The Tallyhawk server's answer could not be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case, so finding it afterwards means this import wrote
        // it. That is expected for the error codes too, and only 116 leaves no file.
        QFile::remove(m_folder + QStringLiteral("/externalData.csv"));
        m_sink.lines.clear();
        m_answer = c.answer;
        EXPECT_EQ(Import(QDate(2005, 3, 2)), c.code);
        EXPECT_EQ(m_sink.lines, c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        EXPECT_EQ(QFile::exists(m_folder + QStringLiteral("/externalData.csv")), c.code != 116)
            << "an answer of the server leaves the file in place";
    }
    QFile log(AppIdentity::Instance().UserDataFile(QStringLiteral("thimport.err")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray failures = log.readAll();
    // The description was sent with line ends and blanks around it; the log holds it trimmed,
    // between line ends of its own.
    EXPECT_TRUE(failures.contains("\r\nNo data for the day\r\n"));
    EXPECT_TRUE(failures.contains("\r\nThe Tallyhawk server's answer could not be read.\r\n"));
}

// Quoting depends on the whole text being a number. "-2.5" and "1e3" stay bare, but " 3" with its
// leading blank, "12abc" and the empty value are quoted. Inner quotes are doubled, so a word in
// quotes ends with three in a row when it closes the field.
TEST_F(RdeDataImportTest, AValueIsBareOnlyWhenItIsAPlainNumber)
{
    const struct {
        const char* value;
        const char* written;
    } cases[] = {{"17", "17"}, {"-2.5", "-2.5"}, {"1e3", "1e3"}, {"1,234", "\"1,234\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""}, {" 3", "\" 3\""}, {"", "\"\""}, {"12abc", "\"12abc\""}};
    for (const auto& c : cases)
        EXPECT_EQ(RDE_data_import::CsvValue(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;
}

} // namespace
