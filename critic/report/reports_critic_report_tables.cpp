// The area tables, the document summaries and the summary rows of the
// page-analysis report, with their headings and totals texts.

#include "critic/report/reports_critic_report.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "critic/critic_document.h"
#include "critic/critic_document_area.h"
#include "critic/critic_document_area_detail.h"
#include "critic/critic_document_area_details.h"
#include "critic/critic_document_areas.h"
#include "critic/critic_documents.h"
#include "critic/deep_search_export.h"
#include "critic/report/critic_anchor.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/text_helpers.h"

#include <QLocale>

namespace {

// One row of heading texts for an area type. Text ids and English wording are kept together so
// that AreaDetailHeading can pick an id by position and pass the matching English text along with
// it.
struct AreaTexts {
    qint32 areaType;
    const char* name;    // the heading's area name
    const char* helpKey; // of the detail rows
    // The first index is the numeric value of the Kind enum in AreaDetailHeading, so the order of
    // these four pairs and of that enum must change together. The second index is 1 when the
    // heading carries a run number.
    qint32 ids[4][2];    // main with others, main alone, comparison, top-N: plain / numbered
};

// Each areaType is a distinct single bit, since other code masks area types against sets of
// excluded areas. The word Help must occur exactly once in each help key, because
// SummaryRowHeading derives the summary key by replacing it.
const AreaTexts kAreaTexts[] = {
    {8, "Title", "TitleHelp", {{12291, 12292}, {12309, 12310}, {12326, 12327}, {12344, 12345}}},
    {2, "Meta Keywords", "Meta KeywordsHelp", {{12293, 12294}, {12311, 12312}, {12328, 12329}, {12346, 12347}}},
    {4, "Meta Description", "Meta DescriptionHelp", {{12295, 12296}, {12313, 12314}, {12330, 12331}, {12348, 12349}}},
    {16, "Heading", "HeadingHelp", {{12297, 12298}, {12315, 12316}, {12332, 12333}, {12350, 12351}}},
    {32, "Link Text", "Link TextHelp", {{12299, 12300}, {12317, 12318}, {12334, 12335}, {12352, 12353}}},
    {64, "Hyperlink Url", "UrlHelp", {{12301, 12302}, {12162, 12319}, {12336, 12337}, {12354, 12355}}},
    {128, "Alt", "AltHelp", {{12303, 12304}, {12320, 12321}, {12338, 12339}, {12356, 12357}}},
    {256, "Comment", "CommentHelp", {{12305, 12306}, {12322, 12323}, {12340, 12341}, {12358, 12359}}},
    {1, "Body Text", "Body TextHelp", {{12307, 12308}, {12324, 12325}, {12342, 12343}, {12360, 12361}}},
};

// Matches the whole value, so a combination of bits finds nothing. The result points into the
// static table and needs no release; callers must handle null for an unlisted type.
const AreaTexts* AreaTextsOf(qint32 areaType)
{
    for (const AreaTexts& texts : kAreaTexts) {
        if (texts.areaType == areaType)
            return &texts;
    }
    return nullptr;
}

// Text ids of the summary row headings. mainId serves a main page shown beside other figures and
// shortId a main page on its own; topAveragesId belongs to the engine averages row, not to a
// document.
struct SummaryTexts {
    qint32 areaType;
    qint32 mainId, shortId, compareId, topId, topAveragesId;
};

const SummaryTexts kSummaryTexts[] = {
    {8, 12246, 12255, 12264, 12273, 12282},  {2, 12247, 12256, 12265, 12274, 12283},
    {4, 12248, 12257, 12266, 12275, 12284},  {16, 12249, 12258, 12267, 12276, 12285},
    {32, 12250, 12259, 12268, 12277, 12286}, {64, 12251, 12260, 12269, 12278, 12287},
    {128, 12252, 12261, 12270, 12279, 12288}, {256, 12253, 12262, 12271, 12280, 12289},
    {1, 12254, 12263, 12272, 12281, 12290},
};

const SummaryTexts* SummaryTextsOf(qint32 areaType)
{
    for (const SummaryTexts& texts : kSummaryTexts) {
        if (texts.areaType == areaType)
            return &texts;
    }
    return nullptr;
}

// Nouns and ids for the totals text under a summary heading. The two id pairs differ in whether
// partial matches are mentioned, and within each pair the plural comes first. Area types 2 and 4
// share the same wording and ids.
struct TotalsTexts {
    qint32 areaType;
    const char* singular;
    const char* plural;
    qint32 pluralId, singularId, pluralPartialsId, singularPartialsId;
};

const TotalsTexts kTotalsTexts[] = {
    {8, "Title", "Titles", 12367, 12368, 12369, 12370},
    {2, "Meta", "Metas", 12371, 12372, 12373, 12374},
    {4, "Meta", "Metas", 12371, 12372, 12373, 12374},
    {16, "Heading Text", "Heading Texts", 12375, 12376, 12377, 12378},
    {32, "Link", "Links", 12379, 12380, 12381, 12382},
    {64, "Hyperlink Url", "Hyperlink Urls", 12383, 12384, 12385, 12386},
    {128, "Alt", "Alts", 12387, 12388, 12389, 12390},
    {256, "Comment", "Comments", 12391, 12392, 12393, 12394},
    {1, "Body Text", "Body Texts", 12395, 12396, 12397, 12398},
};

// A help link's opening and closing tags; both empty without an address.
struct HelpLink {
    QString open;
    QString close;
};

// With no configured address both tags come back empty, so the tag marks in a heading are replaced
// by nothing and the label stays as plain text.
HelpLink HelpLinkOf(const QString& key)
{
    const QString address = GlobalModule::CriticKBConfig().Get(key, QString()).toString().trimmed();
    if (address.isEmpty())
        return {};
    return {CriticAnchor::Open(address, true),
            QStringLiteral("</A>")};
}

// Links to a place within the report itself, so it needs no configuration and always yields both
// tags.
HelpLink JumpLink(const char* target)
{
    return {CriticAnchor::Open(QString::fromLatin1(target), true), QStringLiteral("</A>")};
}

// The list alternates mark and replacement, so it must hold an even number of entries.
QString Fill(const QString& text, const QStringList& pairs)
{
    return CommonProcs::ReplacePairs(text, pairs);
}

// Placeholders are filled after this lookup, not before. A translated text therefore has to carry
// the same marks, such as %1 or {BEGINTAG1}, or the number or link is lost from the heading.
QString Localized(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

const QString kNbsp = QStringLiteral("&nbsp;");
// Break and indent for the second line of a document summary heading; kRowBreak indents two spaces
// deeper for the lines under a summary row heading.
const QString kRowBreakDetail = QStringLiteral("<BR>\r\n\t\t\t&nbsp;&nbsp;&nbsp;&nbsp;");
const QString kRowBreak = QStringLiteral("<BR>\r\n\t\t\t&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

} // namespace

// ---------------------------------------------------------------- number texts

QString CReportsCriticReport::NumberText(double value)
{
    // Uses the program's default locale, so the decimal sign follows it, while group separators
    // are left out: 1234.56 becomes 1234.6 with a decimal point and 1234,6 with a decimal comma.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}

// The weights computed here are passed as ratios, not as numbers out of a hundred: 2 matches of
// one search word in 50 words arrive as 0.04.
QString CReportsCriticReport::PercentText(double value)
{
    return GlobalModule::FixPercent(QVariant(value));
}

// Returns markup, so a row must take it through SetHtml rather than Set.
QString CReportsCriticReport::NoneText()
{
    return QStringLiteral("<strong>") + Localized(12241, QStringLiteral("None")) + QStringLiteral("</strong>");
}

// Also returns markup when a help address is configured, and is therefore placed with SetHtml as
// well. Without an address only the bare text comes back.
QString CReportsCriticReport::NotApplicableText()
{
    const QString text = Localized(4803, QStringLiteral("N/A"));
    const QString address = GlobalModule::CriticKBConfig().Get(QStringLiteral("URLWordcountHelp"), QString()).toString();
    if (address.isEmpty())
        return text;
    return Anchor(address, text, true);
}

// ---------------------------------------------------------------- area rows

QString CReportsCriticReport::AreaDetailHeading(const CCriticDocument& document, qint32 areaType, qint32 index,
                                                double full, double partial) const
{
    enum Kind { MainWithOthers, MainAlone, Comparison, Top };
    Kind kind;
    switch (document.DocumentType()) {
    case 0:
        // A main page is named as such only when comparison or top documents exist to tell it
        // from. Otherwise the area name alone is enough.
        kind = (!DocProps().ComparisonDocuments().empty() || !DocProps().TopXXDocuments().empty()) ? MainWithOthers
                                                                                                      : MainAlone;
        break;
    case 1: kind = Comparison; break;
    case 2: kind = Top; break;
    default: return {};
    }
    const AreaTexts* texts = AreaTextsOf(areaType);
    QString text;
    if (texts) {
        const QString name = QString::fromLatin1(texts->name);
        QString english;
        switch (kind) {
        case MainWithOthers: english = QStringLiteral("{BEGINTAG1}Main Page{ENDTAG1} {BEGINTAG2}") + name; break;
        case MainAlone: english = name; break;
        case Comparison: english = QStringLiteral("{BEGINTAG1}Compare{ENDTAG1} {BEGINTAG2}") + name; break;
        case Top: english = QStringLiteral("{BEGINTAG1}Top %1 Pg{ENDTAG1} {BEGINTAG2}") + name; break;
        }
        // The run number stays a mark until the final fill, so one translated text serves every
        // run.
        if (index != 0)
            english += QStringLiteral(" # %2");
        if (kind != MainAlone)
            english += QStringLiteral("{ENDTAG2}");
        // For example, a main page alone with area type 16 and index 3 takes row 1, column 1,
        // which is id 12316 with the English text "Heading # %2". An unlisted area type skips this
        // and leaves the text empty.
        text = Localized(texts->ids[kind][index != 0 ? 1 : 0], english);
    }
    // The texts for a main page alone hold no link marks, so they are added after the lookup. The
    // area name then becomes the first link instead of the second.
    if (kind == MainAlone)
        text = QStringLiteral("{BEGINTAG1}") + text + QStringLiteral("{ENDTAG1}");
    // The comparison heading for area type 32 reads a help key of its own, spelled differently
    // from the one in the table, so the configuration needs both entries.
    const QString areaKey = texts ? QString::fromLatin1(kind == Comparison && areaType == 32 ? "LinkText Help"
                                                                                             : texts->helpKey)
                                  : QStringLiteral("UnclassifiedHelp");
    HelpLink link1;
    HelpLink link2;
    switch (kind) {
    case MainWithOthers:
        link1 = HelpLinkOf(QStringLiteral("MainPageHelp"));
        link2 = HelpLinkOf(areaKey);
        break;
    case MainAlone: link1 = HelpLinkOf(areaKey); break;
    case Comparison:
        link1 = HelpLinkOf(QStringLiteral("ComparePageHelp"));
        link2 = HelpLinkOf(areaKey);
        break;
    case Top:
        // Top pages have no help entry here; their first link jumps to the list of pages within
        // the report.
        link1 = JumpLink("#CompareToList");
        link2 = HelpLinkOf(areaKey);
        break;
    }
    // Top page headings stay without match wording; for the others it tells which kinds of match
    // the run holds.
    if (kind != Top) {
        QString endTag;
        // Both closing marks are nine characters long. The mark is taken off and put back after
        // the wording so that the wording falls inside the link; a text ending in neither mark
        // simply gets it appended. When both counts are zero nothing is added.
        if (text.endsWith(QStringLiteral("{ENDTAG2}")) || text.endsWith(QStringLiteral("{ENDTAG1}"))) {
            endTag = text.right(9);
            text.chop(9);
        }
        if (full > 0 && partial > 0)
            text += Localized(12242, QStringLiteral("- Full and Partial Matches"));
        else if (full > 0)
            text += Localized(12243, QStringLiteral("- Full Match"));
        else if (partial > 0)
            text += Localized(12362, QStringLiteral("- Partial Match Only"));
        text += endTag;
    }
    // Spaces become hard spaces so that the heading does not wrap. The space entry is listed ahead
    // of the tag entries because the opening tags contain spaces that must survive as they are.
    return Fill(text, {QStringLiteral("%1"), QString::number(DocProps().TopXXDocuments().size()), QStringLiteral("%2"),
                       QString::number(index), QStringLiteral(" "), kNbsp, QStringLiteral("{BEGINTAG1}"), link1.open,
                       QStringLiteral("{ENDTAG1}"), link1.close, QStringLiteral("{BEGINTAG2}"), link2.open,
                       QStringLiteral("{ENDTAG2}"), link2.close});
}

// Writes one row per matching run of the area, or a single None row if the area has no runs. The
// area is dereferenced without a test, so the document must hold an entry for the given type.
void CReportsCriticReport::PrintReportArea(CCriticDocument& document, qint32 areaType, const Node& node,
                                           ReportOutput& out)
{
    TraceScope trace(ClassName(), QStringLiteral("Sub PrintReportArea"),
                     {{QStringLiteral("CurrentAreaIn"), QString::number(areaType)}});
    try {
        // Without a parent the details are printed; only a parent that declines them suppresses
        // the rows.
        if (m_Parent && !m_Parent->PrintDetail())
            return;
        CCriticDocumentArea& area = *document.Areas().Item(areaType);
        CCriticDocumentAreaDetails& runs = area.Details();
        const qint32 count = runs.Count();
        for (qint32 i = 0; i < count; ++i) {
            const CCriticDocumentAreaDetail& run = *runs.Item(i);
            // Runs without matches are skipped but still counted, so headings show the run's
            // position in the page: if only the second run matches, its heading says # 2.
            if (!(run.FullMatchCount > 0 || run.PartialMatchCount > 0))
                continue;
            ReportRow row;
            row.SetHtml(QStringLiteral("AreaDetails"),
                        AreaDetailHeading(document, areaType, i + 1, run.FullMatchCount, run.PartialMatchCount) +
                            QStringLiteral("&nbsp;&nbsp;"));
            // Full and partial matches count alike here, so 2 full and 1 partial give 3.0. Both
            // are widened before adding so the sum is made in double.
            row.Set(QStringLiteral("Frequency"),
                    NumberText(static_cast<double>(run.FullMatchCount) + static_cast<double>(run.PartialMatchCount)));
            // Area type 64 gets no word-based figures; its cells show the N/A text, while
            // frequency and position are still given.
            if (areaType == 64) {
                const QString notApplicable = NotApplicableText();
                row.SetHtml(QStringLiteral("Words"), notApplicable);
                row.SetHtml(QStringLiteral("Weight"), notApplicable);
                row.SetHtml(QStringLiteral("Prominence"), notApplicable);
            } else {
                row.Set(QStringLiteral("Words"), NumberText(run.WordCount));
                row.Set(QStringLiteral("Weight"), PercentText(run.Weight()));
                row.Set(QStringLiteral("Prominence"), PercentText(run.Prominence()));
            }
            row.Set(QStringLiteral("StartPosition"), QString::number(run.StartingPosition));
            row.Set(QStringLiteral("ItemValue"), m_areaNumber);
            WalkRow(std::move(row), node, out);
        }
        // This tests for runs, not for matches. An area that has runs but no match in any of them
        // prints no row at all.
        if (count == 0) {
            ReportRow row;
            row.SetHtml(QStringLiteral("AreaDetails"),
                        AreaDetailHeading(document, areaType, 0, 0, 0) + QStringLiteral("&nbsp;&nbsp;"));
            row.SetHtml(QStringLiteral("Frequency"), NoneText());
            row.SetHtml(QStringLiteral("Words"), kNbsp);
            row.SetHtml(QStringLiteral("Weight"), kNbsp);
            row.SetHtml(QStringLiteral("Prominence"), kNbsp);
            row.SetHtml(QStringLiteral("StartPosition"), kNbsp);
            row.Set(QStringLiteral("ItemValue"), m_areaNumber);
            WalkRow(std::move(row), node, out);
        }
    } catch (const std::exception& error) {
        // Once the output has failed, the error goes straight to the caller, since further rows
        // could not be written either. Other errors are left to the trace scope.
        if (out.Failed())
            throw;
        trace.ReportOrRethrow(error);
    }
}

// ---------------------------------------------------------------- document summaries

void CReportsCriticReport::PrintDocumentSummary(qint32 kind, const Node& node, ReportOutput& out)
{
    CCriticDocuments& documents = DocProps();
    // Owns the averaged document, while the plain pointer below only refers to it or to the stored
    // main document. It must therefore live until the last figure has been read.
    std::unique_ptr<CCriticDocument> average;
    const CCriticDocument* document = nullptr;
    if (kind == 0) {
        document = &documents.MainDocument();
    } else if (kind == 1) {
        if (documents.ComparisonDocuments().empty())
            return;
        average = documents.AverageDocument(1);
        document = average.get();
    } else if (kind == 2) {
        if (documents.TopXXDocuments().empty())
            return;
        average = documents.AverageDocument(2);
        document = average.get();
    } else {
        return;
    }
    QString heading = QStringLiteral("&nbsp;<strong>");
    const HelpLink overall = HelpLinkOf(QStringLiteral("OverallHelp"));
    heading += overall.open + Localized(12185, QStringLiteral("Overall")) + overall.close + kNbsp;
    if (kind == 0) {
        const HelpLink link = HelpLinkOf(QStringLiteral("MainPageHelp"));
        heading += link.open + Localized(12186, QStringLiteral("Main Page")) + link.close;
    } else if (kind == 1) {
        const HelpLink link = HelpLinkOf(QStringLiteral("ComparePageHelp"));
        heading += link.open +
                   (documents.ComparisonDocuments().size() == 1
                        ? QStringLiteral("Compare Page")
                        : Localized(12187, QStringLiteral("Compare Pages (Average)"))) +
                   link.close;
    } else {
        QString name = Localized(12188, QStringLiteral("Top %1 Pg (Average)"));
        name.replace(QStringLiteral("%1"), QString::number(documents.TopXXDocuments().size()));
        const HelpLink link = JumpLink("#CompareToList");
        heading += link.open + name + link.close;
    }
    heading += kRowBreakDetail;
    const QString counts =
        document->DetailsWithPartialKeywordsCount() < 1
            ? Fill(Localized(12365, QStringLiteral("(%1 Total Areas, %2 w/keywords)")),
                   {QStringLiteral("%1"), QString::number(document->DetailsCount()), QStringLiteral("%2"),
                    QString::number(document->DetailsWithKeywordsCount())})
            : Fill(Localized(12364, QStringLiteral("(%1 Total Areas, %2 w/keywords, %3 w/partials)")),
                   {QStringLiteral("%1"), QString::number(document->DetailsCount()), QStringLiteral("%2"),
                    QString::number(document->DetailsWithKeywordsCount()), QStringLiteral("%3"),
                    QString::number(document->DetailsWithPartialKeywordsCount())});
    heading += counts + QStringLiteral("</strong>");

    const float frequency = document->AvgFrequency();
    const float words = document->AvgWordCount();
    // Without a parent the search phrase counts as one word.
    const float searchWords = m_Parent ? m_Parent->SearchWordCount() : 1;
    // Weight is the share of the words taken up by the search phrase: 3 matches of a 2-word phrase
    // in 150 words give 3 * 2 / 150 = 0.04. The guard avoids dividing by zero on a page without
    // words.
    const double weight = (frequency > 0 && words > 0) ? static_cast<double>(frequency * searchWords / words) : 0.0;
    const qint32 unique = document->UniqueAreasCount();
    // Spreads the document's prominence over its unique areas: 2.4 over 3 areas gives 80 here, and
    // the division by 100 below turns it into 0.8 for PercentText. With no unique areas it is
    // zero.
    const double prominence = unique >= 1 ? static_cast<double>(document->Prominence()) * 100.0 / unique : 0.0;
    // Comparison documents alone are not enough; the request must also list comparison pages.
    // Nothing has been written by this point, so returning leaves no partial row.
    if (kind == 1 && Info().ComparisonPages.Count() == 0)
        return;
    ReportRow row;
    row.SetHtml(QStringLiteral("AreaDetails"), heading);
    row.Set(QStringLiteral("Frequency"), NumberText(frequency));
    row.Set(QStringLiteral("Words"), NumberText(words));
    row.Set(QStringLiteral("Weight"), PercentText(weight));
    row.Set(QStringLiteral("Prominence"), PercentText(prominence / 100.0));
    row.SetHtml(QStringLiteral("StartPosition"), kNbsp);
    WalkRow(std::move(row), node, out);
}

// ---------------------------------------------------------------- summary rows

QString CReportsCriticReport::SummaryRowHeading(qint32 documentType, qint32 areaType, bool compareToEngineStats) const
{
    const CCriticDocuments& documents = DocProps();
    const size_t topCount = documents.TopXXDocuments().size();
    const size_t comparisonCount = documents.ComparisonDocuments().size();
    // An average over one page is that page, so it takes the single page's heading without the
    // word Average.
    if (documentType == 34 && topCount == 1)
        documentType = 2;
    else if (documentType == 33 && comparisonCount == 1)
        documentType = 1;
    const SummaryTexts* ids = SummaryTextsOf(areaType);
    const AreaTexts* area = AreaTextsOf(areaType);
    const QString label = area ? QString::fromLatin1(area->name) : QString();
    // Derives the key from the detail key, so "TitleHelp" becomes "TitleSummaryHelp".
    const QString summaryKey = area ? QString::fromLatin1(area->helpKey).replace(QStringLiteral("Help"),
                                                                                 QStringLiteral("SummaryHelp"))
                                    : QStringLiteral("UnclassifiedSummaryHelp");
    QString text;
    HelpLink link1;
    HelpLink link2;
    switch (documentType) {
    case 0:
        // Engine averages count as other figures too, because their row follows under the same
        // area and the main page must be told apart from it.
        if (topCount > 0 || comparisonCount > 0 || compareToEngineStats) {
            if (ids)
                text = Localized(ids->mainId, QStringLiteral("{BEGINTAG1}Main Page{ENDTAG1} {BEGINTAG2}") + label +
                                                  QStringLiteral(" Summary{ENDTAG2}"));
            link1 = HelpLinkOf(QStringLiteral("MainPageHelp"));
            link2 = HelpLinkOf(summaryKey);
        } else {
            // Here the marks are added around the translated text, as the short texts carry none;
            // the whole label links to the summary help.
            text = QStringLiteral("{BEGINTAG1}") +
                   (ids ? Localized(ids->shortId, label + QStringLiteral(" Summary")) : QString()) +
                   QStringLiteral("{ENDTAG1}");
            link1 = HelpLinkOf(summaryKey);
        }
        break;
    case 1:
    case 33:
        if (ids) {
            const QString english = QStringLiteral("{BEGINTAG1}Compare{ENDTAG1} {BEGINTAG2}") + label +
                                    (documentType == 33 ? QStringLiteral(" (Average) Summary{ENDTAG2}")
                                                        : QStringLiteral(" Summary{ENDTAG2}"));
            // The averaged comparison heading uses its English text directly; compareId covers the
            // single-page wording.
            text = documentType == 33 ? english : Localized(ids->compareId, english);
        }
        link1 = JumpLink("#ComparisonList");
        link2 = HelpLinkOf(summaryKey);
        break;
    case 2:
    case 34:
        if (ids)
            text = Localized(ids->topId, QStringLiteral("{BEGINTAG1}Top %1 Pg{ENDTAG1} {BEGINTAG2}") + label +
                                             (documentType == 34 ? QStringLiteral(" (Average) Summary{ENDTAG2}")
                                                                 : QStringLiteral(" Summary{ENDTAG2}")));
        link1 = JumpLink("#CompareToList");
        link2 = HelpLinkOf(summaryKey);
        break;
    default: return {};
    }
    return Fill(text, {QStringLiteral("%1"), QString::number(topCount), QStringLiteral(" "), kNbsp,
                       QStringLiteral("{BEGINTAG1}"), link1.open, QStringLiteral("{ENDTAG1}"), link1.close,
                       QStringLiteral("{BEGINTAG2}"), link2.open, QStringLiteral("{ENDTAG2}"), link2.close});
}

QString CReportsCriticReport::TopAveragesHeading(const QString& engineName, qint32 areaType) const
{
    const SummaryTexts* ids = SummaryTextsOf(areaType);
    const AreaTexts* area = AreaTextsOf(areaType);
    QString text;
    if (ids && area)
        text = Localized(ids->topAveragesId, QStringLiteral("{SEARCHENGINE} {BEGINTAG1}Top Averages{ENDTAG1} for {BEGINTAG2}") +
                                                 QString::fromLatin1(area->name) + QStringLiteral(":*{ENDTAG2}"));
    const HelpLink averages = HelpLinkOf(QStringLiteral("TopAveragesHelp"));
    // The first pass turns spaces into hard spaces while the second link's marks are still in
    // place. The engine name is escaped because the result is used as markup.
    text = Fill(text, {QStringLiteral("{SEARCHENGINE}"), ReportEscaping::HtmlText(engineName), QStringLiteral(" "), kNbsp,
                       QStringLiteral("{BEGINTAG1}"), averages.open, QStringLiteral("{ENDTAG1}"), averages.close});
    const HelpLink link2 = HelpLinkOf(area ? QString::fromLatin1(area->helpKey) : QStringLiteral("UnclassifiedHelp"));
    // Done as a separate pass without a space entry, so the spaces inside this link's opening tag
    // are kept.
    return Fill(text, {QStringLiteral("{BEGINTAG2}"), link2.open, QStringLiteral("{ENDTAG2}"), link2.close});
}

// Gives the bracketed count line, or an empty text for an unlisted area type.
QString CReportsCriticReport::AreaTotalsText(qint32 areaType, qint32 total, qint32 withKeywords, qint32 withPartials)
{
    const TotalsTexts* texts = nullptr;
    for (const TotalsTexts& entry : kTotalsTexts) {
        if (entry.areaType == areaType)
            texts = &entry;
    }
    if (!texts)
        return {};
    // Only exactly 1 is singular, so a total of 0 takes the plural. The singular text has the 1
    // written in and needs no %1.
    const bool one = total == 1;
    const bool partials = withPartials != 0;
    const QString noun = QString::fromLatin1(one ? texts->singular : texts->plural);
    const QString english = (one ? QStringLiteral("(1 Total ") : QStringLiteral("(%1 Total ")) + noun +
                            (partials ? QStringLiteral(", %2 w/keywords, %3 w/partials)")
                                      : QStringLiteral(", %2 w/keywords)"));
    // For area type 16 with total 1, one area with keywords and one with partials, this picks
    // 12378, "(1 Total Heading Text, 1 w/keywords, 1 w/partials)". With total 5, two with keywords
    // and no partials it picks 12375.
    const qint32 id = partials ? (one ? texts->singularPartialsId : texts->pluralPartialsId)
                               : (one ? texts->singularId : texts->pluralId);
    return Fill(Localized(id, english), {QStringLiteral("%1"), QString::number(total), QStringLiteral("%2"),
                                         QString::number(withKeywords), QStringLiteral("%3"),
                                         QString::number(withPartials)});
}

// Prints a row for each document that is not hidden, in the order of the enumeration, and then the
// engine averages if they were asked for.
void CReportsCriticReport::PrintPageAnalysisSummaryRows(qint32 areaType, const Node& node, ReportOutput& out)
{
    TraceScope trace(ClassName(), QStringLiteral("SUB PrintPageAnalysisSummaryRows"),
                     {{QStringLiteral("AreaType"), QString::number(areaType)}});
    try {
        const CAnalyzerInfo& info = Info();
        if (areaType & 1024)
            return;
        // Skips the area when all its bits are in the excluded set. With 20 excluded, which is 16
        // + 4, type 16 is skipped and type 8 is printed. A type of 0 is skipped as well.
        if ((areaType & info.AnalysisAreasExcluded) == areaType)
            return;
        CCriticDocuments& documents = DocProps();
        const size_t topCount = documents.TopXXDocuments().size();
        const size_t comparisonCount = documents.ComparisonDocuments().size();
        const QChar separator = Compat::DecimalSeparatorOf();
        // Fixed zero texts built with the decimal sign in use, so they line up with the formatted
        // figures: 0.0 and 0.0% with a decimal point.
        const QString zeroFrequency = QStringLiteral("0") + separator + QStringLiteral("0");
        const QString zeroPercent = QStringLiteral("0") + separator + Localized(12366, QStringLiteral("0%"));
        const bool urlArea = areaType == 64;

        // Fills the four figure cells by one set of rules for documents and engine averages alike.
        // None appears only if frequency and words are both zero; that test comes first, so it
        // also holds for area type 64.
        auto setFigures = [&](ReportRow& row, double frequency, double words, const QString& weightText,
                              const QString& prominenceText) {
            if (frequency == 0 && words == 0) {
                row.SetHtml(QStringLiteral("Frequency"), NoneText());
                row.SetHtml(QStringLiteral("Words"), kNbsp);
                row.SetHtml(QStringLiteral("Weight"), kNbsp);
                row.SetHtml(QStringLiteral("Prominence"), kNbsp);
            } else if (urlArea) {
                const QString notApplicable = NotApplicableText();
                row.Set(QStringLiteral("Frequency"), NumberText(frequency));
                row.SetHtml(QStringLiteral("Words"), notApplicable);
                row.SetHtml(QStringLiteral("Weight"), notApplicable);
                row.SetHtml(QStringLiteral("Prominence"), notApplicable);
            } else {
                row.Set(QStringLiteral("Frequency"), NumberText(frequency));
                row.Set(QStringLiteral("Words"), NumberText(words));
                row.Set(QStringLiteral("Weight"), weightText);
                row.Set(QStringLiteral("Prominence"), prominenceText);
            }
        };
        // Completes and writes a row. The row is moved away, so the caller must not use it
        // afterwards.
        auto finish = [&](ReportRow& row) {
            row.SetHtml(QStringLiteral("StartPosition"), kNbsp);
            row.Set(QStringLiteral("ItemValue"), m_areaNumber);
            WalkRow(std::move(row), node, out);
        };

        qint32 comparisonNumber = 0;
        for (CCriticDocument* document : documents.Enumerate()) {
            const qint32 type = document->DocumentType();
            // The comparison pages' documents follow the request's list in order.
            const CCriticComparisonPage* comparison =
                type == 1 && comparisonNumber < info.ComparisonPages.Count() ? info.ComparisonPages.Item(comparisonNumber)
                                                                             : nullptr;
            // Counted before the hiding tests below, so that a skipped document still uses up its
            // place in the list and later documents keep their own pages.
            if (type == 1)
                ++comparisonNumber;
            // Hiding applies only when there are several such pages; a single top page keeps its
            // row. The comparison pages follow the same rule.
            if (type == 2 && info.HideTopXXStatistics && topCount > 1)
                continue;
            if (type == 1 && info.HideComparisonStatistics && comparisonCount > 1)
                continue;
            CCriticDocumentArea& area = *document->Areas().Item(areaType);
            const bool matches = area.FullMatchCount() > 0 || area.PartialMatchCount() > 0;
            QString heading = QStringLiteral("&nbsp;&nbsp;<strong>") +
                              SummaryRowHeading(type, areaType, info.CompareToEngineStats) +
                              (matches ? QStringLiteral("</strong>") : QStringLiteral("&nbsp;</strong>"));
            if (type == 1 && document->Url.isEmpty() && comparison && !comparison->FilePath.isEmpty()) {
                // A comparison page given as a local file has no address of its own.
                heading += kRowBreak + Anchor(QStringLiteral("file://") + comparison->FilePath,
                                              ReportEscaping::HtmlText(comparison->FilePath));
            } else if (type == 1 || type == 2) {
                heading += kRowBreak + Anchor(document->Url, ReportEscaping::HtmlText(document->Url));
            }
            heading += kRowBreak + AreaTotalsText(areaType, area.Details().Count(), area.DetailsWithKeywordsCount(),
                                                  area.DetailsWithPartialKeywordsCount());
            ReportRow row;
            row.SetHtml(QStringLiteral("AreaDetails"), heading);
            if (matches) {
                float frequency = 0;
                float words = 0;
                float weight = 0;
                // Returns the prominence and fills the other three figures through its arguments,
                // so it has to run before they are used.
                const float prominence =
                    DeepSearchExport::GetProminenceTotals(*document, areaType, frequency, words, weight);
                setFigures(row, frequency, words, PercentText(weight), PercentText(prominence));
            } else {
                const double words = area.AvgWordCount();
                // A page without matches: its words alone, the other figures zero.
                setFigures(row, words == 0 ? 0 : 1, words, zeroPercent, zeroPercent);
                // The frequency of 1 passed above is temporary and is overwritten here. With 40
                // words and no match the row shows 0.0 and 40.0; with no words at all the None
                // text stays.
                if (words != 0)
                    row.Set(QStringLiteral("Frequency"), zeroFrequency);
            }
            finish(row);
        }

        // The averages row comes after all the documents, so leaving here drops only that row.
        if (!info.CompareToEngineStats)
            return;
        ReportRow row;
        row.SetHtml(QStringLiteral("AreaDetails"), QStringLiteral("&nbsp;&nbsp;<strong>") +
                                                       TopAveragesHeading(info.Page_SearchEngine, areaType) +
                                                       QStringLiteral("</strong>"));
        const QString name = CCriticAnalyzer::AreaTypeName(areaType);
        // Engine figures are looked up by the area's name plus a suffix; the leading space in each
        // suffix is part of the key.
        const auto figure = [this, &name](const char* suffix) {
            return EngineFigure(name + QString::fromLatin1(suffix));
        };
        const double frequency = figure(" Frequency");
        const double words = figure(" Words");
        const double prominence = figure(" Prominence");
        const double searchWords = m_Parent ? m_Parent->SearchWordCount() : 1;
        const double weight = (frequency > 0 && words > 0) ? frequency * searchWords / words : 0.0;
        // If none of the three figures is above zero there is nothing to compare with, and the row
        // prepared above is dropped unwritten.
        if (frequency <= 0 && words <= 0 && prominence <= 0)
            return;
        // Exact zeros use the fixed text, so they look the same as in the rows of pages without
        // matches.
        setFigures(row, frequency, words, weight == 0 ? zeroPercent : PercentText(weight),
                   prominence == 0 ? zeroPercent : PercentText(prominence));
        finish(row);
    } catch (const std::exception& error) {
        if (out.Failed())
            throw;
        trace.ReportOrRethrow(error);
    }
}
