#include "engines/results_file_naming.h"
#include "platform/common_procs.h"
#include "reports/summary_detail_report.h"
#include "core/html_char_encoding.h"
#include "reports/report_escaping.h"

#include <QUrl>

#include <gtest/gtest.h>

// A keyword bookmark made in one piece reads as its lead, the engine key and
// the keyword's anchor text put together: quotation marks become apostrophes
// in the keyword's part only, and the case prefix follows the keyword's letters.
TEST(KeywordAnchorsTest, ABookmarkIsItsLeadEngineKeyAndAnchorText)
{
    struct Case {
        QString lead;
        QString packName;
        QString packKeyword;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("KEY"), QStringLiteral("google"), QStringLiteral("blue widgets"),
         QStringLiteral("KEYgooglelcblue widgets")},
        {QStringLiteral("#KEY"), QStringLiteral("bing"), QStringLiteral("Blue \"Widgets\""),
         QStringLiteral("#KEYbingmcBlue 'Widgets'")},
        {QStringLiteral("KEY"), QStringLiteral("a\"b"), QStringLiteral("ABC\""), QStringLiteral("KEYa\"bucABC'")},
        {QStringLiteral("KEY"), QStringLiteral("x"), QStringLiteral("\"123\" \u00e9\u00c9"),
         QStringLiteral("KEYx'123' \u00e9\u00c9")},
        // The units either side of the letters tell no case; the first and last letters do.
        {QStringLiteral("KEY"), QStringLiteral("x"), QStringLiteral("@[`{"), QStringLiteral("KEYx@[`{")},
        {QStringLiteral("KEY"), QStringLiteral("x"), QStringLiteral("@Z{"), QStringLiteral("KEYxuc@Z{")},
        {QStringLiteral("KEY"), QStringLiteral("x"), QStringLiteral("[z`A"), QStringLiteral("KEYxmc[z`A")},
        {QStringLiteral("KEY"), QString(), QString(), QStringLiteral("KEY")},
        {QString(), QString(), QStringLiteral("\""), QStringLiteral("'")},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString made = SummaryDetailReport::KeywordBookmark(QLatin1String(c.lead.toLatin1()), c.packName,
                                                                  c.packKeyword);
        EXPECT_EQ(made, c.expected) << qPrintable(c.packKeyword);
        EXPECT_EQ(made, c.lead + c.packName + SummaryDetailReport::KeywordAnchorText(c.packKeyword));
    }
    // Made into one text, emptied each time as a reused row field is, both
    // with a copy of it held elsewhere (which keeps its text) and alone.
    QString reused = QStringLiteral("a text longer than any bookmark made below");
    for (const bool shared : {true, false}) {
        for (const Case& c : cases) {
            const QString before = reused;
            const QString held = shared ? reused : QString();
            reused.resize(0);
            SummaryDetailReport::AppendKeywordBookmark(reused, QLatin1String(c.lead.toLatin1()), c.packName,
                                                       c.packKeyword);
            EXPECT_EQ(reused, c.expected) << qPrintable(c.packKeyword);
            if (shared) {
                EXPECT_EQ(held, before);
            }
        }
    }
}

// The bookmark of a keyword's key, made as the keyword is copied, reads as the
// bookmark of the key made on its own, for keywords that take the quick way
// (ASCII letters, digits, blanks between them) and for those that do not.
TEST(KeywordAnchorsTest, AKeywordKeyBookmarkIsTheBookmarkOfItsKey)
{
    const QStringList keywords = {
        QStringLiteral("blue widgets"),      QStringLiteral("Blue Widgets 2"), QStringLiteral("ABC"),
        QStringLiteral("2024"),              QStringLiteral("x"),              QStringLiteral("a  b"),
        QStringLiteral(" padded "),          QStringLiteral("tab\there"),      QStringLiteral("caf\u00e9 chairs"),
        QStringLiteral("\u00e9t\u00e9"),     QStringLiteral("Tom & Jerry's"),  QStringLiteral("say \"hi\""),
        QStringLiteral("@[`{"),              QStringLiteral("a@"),             QString(),
    };
    QString key;
    QString reused = QStringLiteral("held before");
    for (const QString& keyword : keywords) {
        const QString expected =
            SummaryDetailReport::KeywordBookmark(QLatin1String("#KEY"), QStringLiteral("Engine1"),
                                                 CommonProcs::MakeKey(keyword, CommonProcs::KeywordMode));
        QString made;
        SummaryDetailReport::AppendKeywordKeyBookmark(made, QLatin1String("#KEY"), QStringLiteral("Engine1"), keyword,
                                                      key);
        EXPECT_EQ(made, expected) << qPrintable(keyword);
        // Into a reused text that holds something, with its room kept.
        reused.resize(4);
        SummaryDetailReport::AppendKeywordKeyBookmark(reused, QLatin1String("#KEY"), QStringLiteral("Engine1"),
                                                      keyword, key);
        EXPECT_EQ(reused, QStringLiteral("held") + expected) << qPrintable(keyword);
    }
}

// The other texts of a keyword row, made into a text that already holds
// something, read as they did when each was made on its own.
TEST(KeywordAnchorsTest, RowTextsAppendedReadAsMadeAlone)
{
    const QString before = QStringLiteral("kept \"as\" it was|");
    // The link to a saved page names the file that the search's pages went
    // to, as in the mission's folder, and stays ".htm" without the mission.
    struct Search {
        qint16 list;
        qint16 term;
        const char* url;
        bool link;
    };
    const Search searches[] = {{3, 7, "", false}, {-1, 100, "", false}, {0, 0, "http://shop.test/", false},
                               {250, 4, "", true}};
    for (const Search& s : searches) {
        EngineClass search;
        search.SetListIndex(s.list);
        search.SetSearchTermIndex(s.term);
        search.SetUrl(QString::fromLatin1(s.url));
        search.SetIsDomainLinkSearch(s.link);
        QString made = before;
        SummaryDetailReport::AppendSavedPageLink(made, search, qint16(12));
        const QString saved = modSerpcompass::ResultsFileName(QStringLiteral("/results"), s.list, s.term, 12,
                                                              !search.Url().isEmpty(), s.link, false);
        EXPECT_EQ(made, before + CommonProcs::FileNamePart(saved) + QStringLiteral(".htm")) << qPrintable(saved);
    }
    QString made = before;
    SummaryDetailReport::AppendSavedPageLink(made, EngineClass(), std::nullopt);
    EXPECT_EQ(made, before + QStringLiteral(".htm"));
    const QList<QStringList> names = {
        {QStringLiteral("Engine 1"), QStringLiteral("blue widgets")},
        {QStringLiteral("An \"engine\""), QStringLiteral("\"quoted\" words")},
        {QString(), QString()},
    };
    for (const QStringList& name : names) {
        made = before;
        SummaryDetailReport::AppendJumpId(made, name.at(0), name.at(1));
        QString alone = name.at(0) + QLatin1Char('-') + name.at(1);
        alone.replace(QLatin1Char('"'), QLatin1Char('`'));
        EXPECT_EQ(made, before + alone);
    }
}

// A link into the Detail report, read as a browser reads its address (entities,
// then the part after "#" percent-decoded), names the anchor that report
// writes for the keyword, whatever the keyword holds: the place of its
// listings and, for a failed search, the place of its error.
TEST(KeywordAnchorsTest, LinksIntoTheDetailReportNameItsAnchors)
{
    const auto fragmentOf = [](const QString& href) {
        return QUrl(modHTMLCharEncoding::DecodeCharacterReferences(href)).fragment(QUrl::FullyDecoded);
    };
    const QString page = QStringLiteral("Detail-BetaFind-7.htm");
    for (const QString& keyword :
         {QStringLiteral("blue widgets"), QStringLiteral("caf\u00e9 chairs"), QStringLiteral("Tom & Jerry's"),
          QStringLiteral("say \"hi\" <b>"), QStringLiteral("50% off #1")}) {
        // The listings' place: the anchor is an attribute's text as it stands.
        const QString pack = CommonProcs::MakeKey(keyword, CommonProcs::KeywordMode);
        const QString name = SummaryDetailReport::KeywordBookmark(QLatin1String("KEY"), QStringLiteral("BetaFind"), pack);
        EXPECT_EQ(ReportEscaping::HtmlAttribute(name), name) << qPrintable(keyword);
        const QString link =
            page + SummaryDetailReport::KeywordBookmark(QLatin1String("#KEY"), QStringLiteral("BetaFind"), pack);
        EXPECT_EQ(fragmentOf(ReportEscaping::LinkHref(link, true)), name) << qPrintable(keyword);

        // The error's place, linked from an engine's list of failed searches.
        const QString anchor = SummaryDetailReport::SearchErrorAnchor(QStringLiteral("Beta Find"), keyword);
        const qsizetype open = anchor.indexOf(QLatin1Char('"')) + 1;
        const QString errorName =
            modHTMLCharEncoding::DecodeCharacterReferences(anchor.mid(open, anchor.lastIndexOf(QLatin1Char('"')) - open));
        const QString errors = page + QLatin1Char('#') +
                               SummaryDetailReport::SearchErrorBookmark(QStringLiteral("Beta Find"), keyword) +
                               QStringLiteral("|") + page + QStringLiteral("#URLERRORBetaFindother|");
        EXPECT_EQ(fragmentOf(ReportEscaping::LinkHref(SummaryDetailReport::FirstSearchErrorLink(errors), true)),
                  errorName)
            << qPrintable(keyword);
    }
    EXPECT_EQ(SummaryDetailReport::FirstSearchErrorLink(QString()), QString());
}
