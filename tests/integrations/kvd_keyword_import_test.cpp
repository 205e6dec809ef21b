/*
 * Drives KvdKeywordImport::Import with scripted dialog answers and an HTTP peer on loopback that
 * plays the analytics server. The fixture saves a connection named "Shop" that points at the peer.
 * A test then puts XML in m_answer, queues an answer for the box it expects, imports, and compares
 * the outcome, the box text, the request received and the failure log. The answer must be set
 * before the import, because the peer reads it when the request arrives. In these tests, refused
 * input and unusable answers leave the dialog open, while a report without keywords closes it.
 */
#include "integrations/analytics_protocol_cipher.h"
#include "tests/support/analytics_log_in_peer.h"
#include "integrations/analytics_cipher.h"
#include "integrations/kvd_keyword_import.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QFile>

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The route handler captures this and reads m_answer on each request, so a test can change the
// answer between two imports without setting the route again.
class KvdKeywordImportTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares the home that the settings are saved in, and
        // the peer must be started before its port can go into the connection. The record has to
        // be saved because Import is given only the connection's name and has to find the rest
        // itself.
        ScriptedDialogsTest::SetUp();
        ASSERT_TRUE(m_peer.Start());
        m_peer.Route(QStringLiteral("/kvd/bin/KVDExport"), [this](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(m_answer, 200, "text/xml");
        });
        cTallyhawkConnection connections;
        const std::pair<cTallyhawkConnection::Field, QString> fields[] = {
            {cTallyhawkConnection::Name, QStringLiteral("Shop")},
            {cTallyhawkConnection::Account, QString()},
            {cTallyhawkConnection::Server, QStringLiteral("127.0.0.1")},
            {cTallyhawkConnection::Port, QString::number(m_peer.Port())},
            {cTallyhawkConnection::User, QStringLiteral("owner")},
            {cTallyhawkConnection::Pass, QStringLiteral("s3cret")},
            {cTallyhawkConnection::Profile, QStringLiteral("shop-profile")},
        };
        for (const auto& [field, value] : fields)
            connections.SetNew(field, value);
        connections.AddNew();
        ASSERT_TRUE(connections.Save());
    }
    QString FailureLog() const
    {
        return QString::fromUtf8(ReadFile(AppIdentity::Instance().UserDataFile(QStringLiteral("thimport.err"))));
    }

    LocalHttpServer m_peer;
    QByteArray m_answer;
};

// The rows show which message wins when several choices are bad. Row two has no date, no report
// and "x" as the maximum, yet only the date message may appear; row three has a date and gets the
// report message, although "x" is still there. The last row has every choice filled in, so what
// fails is the lookup of the name "Gone".
TEST_F(KvdKeywordImportTest, TheChoicesAreCheckedInOrderAndTheMaximumByItsRule)
{
    struct Case {
        const char* connection;
        const char* date;
        const char* report;
        const char* max;
        const char* message;
    };
    const Case cases[] = {
        {"", "Today", "Search Keywords", "20", "Please select a Tallyhawk Report Connection or create a new one"},
        {"Shop", "", "", "x", "Please provide a Date Range."},
        {"Shop", "Today", "", "x", "Please select a valid report."},
        {"Shop", "Today", "r", "0", "Please provide a valid number (1-9999) for the 'Max number of keywords' field."},
        {"Gone", "Today", "r", "5", "Connection \"Gone\" does not exist. Please enter applicable information to restore "
                                    "this connection."},
    };
    for (const Case& c : cases) {
        // Clearing the prompts makes the question count belong to this case alone, so the count of
        // 1 below means one box per refusal and not a running total.
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        const KvdKeywordImport::Outcome outcome = KvdKeywordImport::Import(
            QLatin1String(c.connection), QLatin1String(c.date), QLatin1String(c.report), QLatin1String(c.max));
        EXPECT_FALSE(outcome.closes);
        // A fatal check, because at(0) on the next line needs a question to be in the list.
        ASSERT_EQ(Prompts().QuestionCount(), 1) << c.message;
        EXPECT_EQ(Prompts().Questions().at(0).text, QLatin1String(c.message));
    }
    // The count covers all five refusals: none of them got as far as sending a request.
    EXPECT_EQ(m_peer.RequestCount(QStringLiteral("/kvd/bin/KVDExport")), 0);
    // The maximum may carry a fraction as long as it is not below 1: "1.5" passes and "0.5" does
    // not. A single "*" is accepted in place of a number, but "**" is not.
    for (const char* good : {"20", "1", "9999", "*", "1.5"})
        EXPECT_TRUE(KvdKeywordImport::ValidMaximum(QLatin1String(good))) << good;
    for (const char* bad : {"0", "10000", "-5", "word", "", "0.5", "**"})
        EXPECT_FALSE(KvdKeywordImport::ValidMaximum(QLatin1String(bad))) << bad;
}

// Three imports in a row share one peer and one failure log: a report with keywords, a report
// without any, and an error of the server sent twice. The log is compared whole at the end, so the
// first two imports must not have written to it.
TEST_F(KvdKeywordImportTest, AnImportGathersTheTablesKeywordsOrTellsTheServersAnswer)
{
    // The second row begins with a "TrimmedEntry" cell, which must be passed over in favour of the
    // next cell of that row, and a comment stands between the rows. The result is therefore "red
    // shoes" and "blue shoes", each followed by CR LF.
    m_answer = "<x><Report><Chapter><Contents><Table><Row><Data>red shoes</Data></Row><!-- a note -->"
               "<Row><Data>TrimmedEntry</Data><Data>blue shoes</Data></Row></Table></Contents></Chapter></Report></x>";
    KvdKeywordImport::Outcome outcome =
        KvdKeywordImport::Import(QStringLiteral("Shop"), QStringLiteral("Last 30 Days"), QStringLiteral("my report&1"),
                                 QStringLiteral("*"));
    EXPECT_TRUE(outcome.closes);
    EXPECT_EQ(outcome.keywords, QStringLiteral("red shoes\r\nblue shoes\r\n"));
    const LocalHttpServer::Request& sent = m_peer.Requests().last();
    // The "&" in the report name checks the escaping: sent bare, it would end the value after "my
    // report" and begin another query item. Full decoding is asked for because the default form of
    // queryItemValue leaves an escaped "&" as it is.
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("report"), QUrl::FullyDecoded), QStringLiteral("my report&1"));
    // A report name of the user's own is sent without a template, while "Search Phrases" further
    // down brings one along.
    EXPECT_FALSE(sent.query.hasQueryItem(QStringLiteral("template")));
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("profile")), QStringLiteral("shop-profile"));
    EXPECT_FALSE(sent.target.contains("s3cret") || sent.target.contains("owner"));
    // The log-in goes in the body of the POST, not in the address.
    EXPECT_FALSE(sent.query.hasQueryItem(QStringLiteral("password")));
    // The body is parsed as a query string, its password item is percent-decoded, and the test's
    // helper opens it with the protocol key. Getting back the password saved in SetUp shows that
    // the server can recover it from the request.
    EXPECT_EQ(OpenAnalyticsLogIn(QUrlQuery(QString::fromLatin1(sent.body)).queryItemValue(QStringLiteral("password"),
                                                                                        QUrl::FullyDecoded),
                                 AnalyticsProtocolCipher::KeyText()),
              QStringLiteral("s3cret"));

    // Only "TrimmedEntry": no keywords, and the dialog closes.
    m_answer = "<x><Report><Chapter><Contents><Table><Row><Data>TrimmedEntry</Data></Row></Table></Contents></Chapter></Report></x>";
    Prompts().QueueAnswer(PromptAnswer::Ok);
    outcome = KvdKeywordImport::Import(QStringLiteral("Shop"), QStringLiteral("Today"), QStringLiteral("Search Phrases"),
                                       QStringLiteral("20"));
    // Here closes is true although nothing was gathered and a box was shown, so closes alone does
    // not tell a caller that there are keywords.
    EXPECT_TRUE(outcome.closes);
    EXPECT_TRUE(outcome.keywords.isEmpty());
    EXPECT_EQ(Prompts().Questions().last().text, QStringLiteral("This report contains no keywords"));
    EXPECT_EQ(m_peer.Requests().last().query.queryItemValue(QStringLiteral("template")), QStringLiteral("_internal_sco.wct"));

    // Two server errors: two entries in the failure log; the dialog stays open.
    m_answer = "<x><Error><Description>Invalid login</Description></Error></x>";
    // Two rounds show that the log is appended to and not overwritten. Each entry is the bare
    // description between line ends, while the box adds a lead-in before it and "..." after it.
    for (int i = 0; i < 2; ++i) {
        Prompts().QueueAnswer(PromptAnswer::Ok);
        outcome = KvdKeywordImport::Import(QStringLiteral("Shop"), QStringLiteral("Today"), QStringLiteral("Search Keywords"),
                                           QStringLiteral("20"));
        EXPECT_FALSE(outcome.closes);
    }
    EXPECT_EQ(Prompts().Questions().last().text,
              QStringLiteral("The following message was returned from the Tallyhawk server:\r\n\r\nInvalid login..."));
    EXPECT_EQ(FailureLog(), QStringLiteral("\r\nInvalid login\r\n\r\n\r\nInvalid login\r\n\r\n"));
}

} // namespace

namespace {

// What the service meant, or nothing and a message: an answer is taken only whole.
TEST_F(KvdKeywordImportTest, KeywordsArriveAsTheServiceMeantThemOrNothingIsImportedWithAMessage)
{
    const QByteArray table = "<x><Report><Chapter><Contents><Table>";
    const QByteArray end = "</Table></Contents></Chapter></Report></x>";
    // A null keywords string marks a case that must fail, so a failing row uses QString() and the
    // loop tests isNull. The message is compared as a part of the box text, not as the whole.
    struct Case {
        const char* name;
        QByteArray answer;
        const char* max;
        QString keywords;      // "\r\n" after each; null: the import fails
        const char* message;   // a part of the box text, when one is shown
    };
    // Four ways of writing characters: a named entity, raw UTF-8 bytes, numeric references and
    // CDATA. The references mix bases: &#x3B1; is hexadecimal, while &#946; is decimal and equals
    // hexadecimal 3B2, the next letter. The "&" inside CDATA is plain text and needs no entity.
    const QByteArray rows = "<Row><Data>blue &amp; green shoes</Data></Row><Row><Data>\xC3\xA9t\xC3\xA9</Data></Row>"
                            "<Row><Data>&#x3B1;&lt;&#946;</Data></Row><Row><Data><![CDATA[a&b]]></Data></Row>";
    // The byte E9 appears twice. With ISO-8859-1 declared it is an accented e; with no declaration
    // XML is UTF-8, where E9 must be followed by continuation bytes, so the answer is refused. The
    // peer sends all four rows even when "2" is asked for, so the import itself has to stop after
    // two. In the answer cut mid-row, the complete row "blue shoes" is not imported either.
    const Case cases[] = {
        {"UTF-8 with entities", "<?xml version=\"1.0\"?>" + table + rows + end, "*",
         QStringLiteral("blue & green shoes\r\n\u00e9t\u00e9\r\n\u03b1<\u03b2\r\na&b\r\n"), nullptr},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + table +
                                 "<Row><Data>caf\xE9</Data></Row>" + end,
         "*", QStringLiteral("caf\u00e9\r\n"), nullptr},
        {"no more rows than asked for", table + rows + end, "2", QStringLiteral("blue & green shoes\r\n\u00e9t\u00e9\r\n"),
         nullptr},
        {"cut mid-row", table + "<Row><Data>blue shoes</Data></Row><Row><Data>red", "*", QString(), "not complete XML"},
        {"not XML", "<html><body>Service Unavailable<br></body></html>", "*", QString(), "not complete XML"},
        {"plain text", "Service Unavailable", "*", QString(), "not complete XML"},
        {"UTF-8 that is not", table + "<Row><Data>caf\xE9</Data></Row>" + end, "*", QString(), "not UTF-8"},
        {"the server's error", "<x><Error><Description>No &amp; such report</Description></Error></x>", "*", QString(),
         "Tallyhawk server:\r\n\r\nNo & such report..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        m_answer = c.answer;
        const KvdKeywordImport::Outcome outcome = KvdKeywordImport::Import(
            QStringLiteral("Shop"), QStringLiteral("Today"), QStringLiteral("Search Keywords"), QLatin1String(c.max));
        if (!c.keywords.isNull()) {
            EXPECT_TRUE(outcome.closes);
            EXPECT_EQ(outcome.keywords, c.keywords);
            // A good import asks nothing, so the answer queued above stays unused in these cases.
            EXPECT_EQ(Prompts().QuestionCount(), 0);
            continue;
        }
        EXPECT_FALSE(outcome.closes);
        EXPECT_TRUE(outcome.keywords.isEmpty());
        ASSERT_EQ(Prompts().QuestionCount(), 1);
        EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QLatin1String(c.message)))
            << Prompts().Questions().at(0).text.toStdString();
    }
}

// The answer is about 70,900 bytes long. The first 100 rows, as many as are asked for, take only
// about 3,400 bytes and lie wholly inside the limit of 4096. Still nothing may be imported,
// because the answer as a whole was cut.
TEST_F(KvdKeywordImportTest, AnAnswerCutAtThePageSizeLimitImportsNothing)
{
    // The page limit of the settings, and an answer of many rows beyond it.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"), QStringLiteral("SizeLimit"),
                              QStringLiteral("4096"));
    m_answer = "<x><Report><Chapter><Contents><Table>";
    for (int i = 0; i < 2000; ++i)
        m_answer += "<Row><Data>keyword " + QByteArray::number(i) + "</Data></Row>";
    m_answer += "</Table></Contents></Chapter></Report></x>";
    Prompts().QueueAnswer(PromptAnswer::Ok);
    const KvdKeywordImport::Outcome outcome =
        KvdKeywordImport::Import(QStringLiteral("Shop"), QStringLiteral("Today"), QStringLiteral("Search Keywords"),
                                 QStringLiteral("100"));
    EXPECT_FALSE(outcome.closes);
    EXPECT_TRUE(outcome.keywords.isEmpty());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(QStringLiteral("cut off after")))
        << Prompts().Questions().at(0).text.toStdString();
    // The cut is recorded in the failure log as well as shown in the box.
    EXPECT_TRUE(FailureLog().contains(QStringLiteral("cut off after")));
}

} // namespace
