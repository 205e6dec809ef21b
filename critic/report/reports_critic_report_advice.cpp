// The advice sections of the page-analysis report: the figures the rules
// measure, the walk over the rules, and the engine tags of their texts.

#include "critic/report/reports_critic_report.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_comparison_pages.h"
#include "critic/critic_document.h"
#include "critic/critic_document_area.h"
#include "critic/critic_document_area_detail.h"
#include "critic/critic_document_area_details.h"
#include "critic/critic_document_areas.h"
#include "critic/critic_documents.h"
#include "critic/deep_search_export.h"
#include "critic/mod_analyzer.h"
#include "critic/report/advice_expansion.h"
#include "critic/report/critic_anchor.h"
#include "engines/results_file_naming.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/localizer.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reports/report_escaping.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

using ReportEscaping::HtmlText;

namespace {

// A figure of single precision in its shortest decimal form (0.45f gives 0.45).
double Shortest(float value)
{
    // Widening the float directly would carry 0.45f over as roughly 0.449999988. Without a
    // precision, std::to_chars writes the fewest digits that still identify the float, and parsing
    // those digits as a double gives 0.45.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer)).toDouble();
}

// Reduces a count to yes or no, so a page with three hits still gives 1 in GetStatistic, not 3.
bool Flag(qint32 count)
{
    return count != 0;
}

// The page source is read up to this size; the analysis reads no more.
constexpr qint64 kPageTextLimit = 8 * 1024 * 1024;

} // namespace

// What the advice asks of the report.
class CriticAdviceSources : public IAdviceSources, public IAdviceTexts {
public:
    explicit CriticAdviceSources(CReportsCriticReport& report) : m_report(report) {}

    double Statistic(const AdviceRule& rule, const QString& areaWord, const QString& statisticField) override
    {
        return m_report.GetStatistic(rule, areaWord, statisticField);
    }
    QString EngineRecord(const QString& field) override { return m_report.EngineStatistic(field); }
    QString EngineDefinition(const QString& key) override
    {
        return GlobalModule::EngineConfig().Get(key, QString()).toString();
    }
    QString SubmitterSetting(const QString& key) override
    {
        return GlobalModule::SubmitterConfig().Get(key, QString()).toString();
    }
    double StringInArea(const AdviceRule& rule) override { return m_report.CheckforStringinArea(rule, 0); }
    // The pieces are alternatives split at the bar, and one hit is enough. An empty piece ends the
    // list, so "a||b" tests only a, and an empty text gives false. Without that stop the empty
    // piece would match, because contains() is true for an empty string.
    bool StringOnPage(const QString& pieces) override
    {
        const QString& page = m_report.PageText();
        for (const QString& piece : pieces.split(QLatin1Char('|'))) {
            if (piece.isEmpty())
                break;
            if (page.contains(piece, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
    bool KeepsGeneratedArea(const QString& ruleKey) override { return m_report.CheckGenerateNoArea(ruleKey); }

    QString ConfigValue(const QString& key) override
    {
        return GlobalModule::CriticKBConfig().Get(key, QString()).toString();
    }
    // Measures the stored file on disk, so the result is in bytes and is not cut at kPageTextLimit
    // the way PageText is. A missing file gives no value rather than 0, which keeps it apart from
    // an empty page.
    std::optional<qint64> PageSize() override
    {
        const QFileInfo file(m_report.Info().Page_FilePath_Name);
        if (!file.isFile())
            return std::nullopt;
        return file.size();
    }
    // Returns what the free-host test in GetStatistic left behind, so it reflects a DOMAIN NAME
    // FREE figure only after that figure has been asked for.
    QString FreeDomainName() override { return m_report.m_freeDomainName; }
    QString DomainName() override { return m_report.Info().Page_DomainName; }
    bool EngineTag(const QString& name, AdviceExpansion& expansion) override;

    // Set by PopularityCount and read by PopularityLinks, which leaves its links out once a count
    // was obtained. PrintSuggestions makes one sources object per section, so the value carries
    // over from rule to rule within that section, and the count must be expanded before the links.
    bool PopularityObtained = false;
    AdviceEvaluation* Evaluation = nullptr;

private:
    QString EngineLink(AdviceExpansion& expansion);
    void SubmissionLink(AdviceExpansion& expansion, const QString& address, const QString& closing);
    void HelpLink(AdviceExpansion& expansion);
    QString CrawlerList(const QString& engineKey);
    void PopularityCount(AdviceExpansion& expansion);
    void PopularityLinks(AdviceExpansion& expansion);

    // Held by reference, so the report must outlive this object. PrintSuggestions keeps it on its
    // own stack, which satisfies that.
    CReportsCriticReport& m_report;
};

// ---------------------------------------------------------------- figures

qint32 CReportsCriticReport::AreaTypeFromName(const QString& name)
{
    // Each name stands for a single bit, matching the area types the analyzer uses. An unknown
    // name gives 0, which GetStatistic takes to mean that there is no area to measure.
    static const QHash<QString, qint32> types = {
        {QStringLiteral("BODY TEXT"), 1},     {QStringLiteral("META KEYWORDS"), 2}, {QStringLiteral("META DESCRIPTION"), 4},
        {QStringLiteral("TITLE"), 8},         {QStringLiteral("HEADING"), 16},      {QStringLiteral("LINK TEXT"), 32},
        {QStringLiteral("URL"), 64},          {QStringLiteral("ALT"), 128},         {QStringLiteral("COMMENT"), 256},
        {QStringLiteral("INPUT HIDDEN"), 1024}, {QStringLiteral("HEAD"), 2048},     {QStringLiteral("BODY"), 4096},
        {QStringLiteral("KEYWORD"), 8192},    {QStringLiteral("KEYWORDS"), 16384},
    };
    return types.value(CommonModule::ToUpperCase(name), 0);
}

// Builds the name of a figure from the area word and the rule's statistic field, then either reads
// a property of the page or its domain, or adds up the text runs of the matching areas. The
// statistic word is raised to upper case here but the area word is not, and the comparisons are
// case-sensitive, so callers must pass the area word in upper case.
double CReportsCriticReport::GetStatistic(const AdviceRule& rule, const QString& areaWord,
                                          const QString& statisticField)
{
    TraceScope trace(ClassName(), QStringLiteral("FUNCTION GETSTATISTIC"),
                     {{QStringLiteral("Criticvalin"), areaWord}, {QStringLiteral("Statisticin"), statisticField}});
    const QString special = rule.SpecialExpressionID.toUpper();
    QString text;
    QString adjacent;
    double offset = 0;
    // For an ADJACENT rule the area word alone is the name, and the statistic field holds the area
    // type that must come first. No offset is split off in this case.
    if (special == QLatin1String("ADJACENT")) {
        text = areaWord.trimmed();
        adjacent = rule.StatisticField(statisticField).toUpper().trimmed();
    } else {
        QString word = rule.StatisticField(statisticField).toUpper();
        const qsizetype plus = word.indexOf(QLatin1Char('+'));
        const qsizetype minus = word.indexOf(QLatin1Char('-'));
        // A number behind the word is an offset to the figure: "WORDS+5" becomes WORDS with 5, and
        // "WORDS-3" becomes WORDS with -3. After a minus the word is cut only if a number follows,
        // because hyphenated names such as SUB-DIRECTORY must stay whole to match the tests below.
        if (plus >= 0) {
            offset = AdviceEvaluation::LeadingNumber(word.mid(plus + 1)).value_or(0);
            word = word.left(plus);
        } else if (minus >= 0) {
            const std::optional<double> number = AdviceEvaluation::StoreNumber(word.mid(minus + 1));
            if (number) {
                offset = -*number;
                word = word.left(minus);
            }
        }
        text = (areaWord + QLatin1Char(' ') + word).trimmed();
    }
    const CAnalyzerInfo& info = Info();
    CCriticDocument& main = DocProps().MainDocument();
    const QString domain = info.Page_DomainName;
    // True if the domain carries a directory. One trailing slash is dropped first, so "host/" has
    // no path while "host/shop/" has one.
    const auto hasPath = [&domain] {
        QString d = domain.trimmed();
        if (d.endsWith(QLatin1Char('/')))
            d.chop(1);
        return d.contains(QLatin1Char('/'));
    };
    // Looks for an entry of the comma-separated FreeDomainName list inside the page's domain. An
    // entry is tried only if a comma follows it, so the list has to end with one. m_freeDomainName
    // is overwritten by each entry tried, and after a match it therefore names the host that was
    // found.
    const auto onFreeHost = [this, &domain] {
        const QString list = GlobalModule::CriticKBConfig().Get(QStringLiteral("FreeDomainName"), QString()).toString();
        qsizetype from = 0;
        for (;;) {
            const qsizetype comma = list.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                return false;
            const QString entry = list.mid(from, comma - from).trimmed();
            from = comma + 1;
            m_freeDomainName = entry;
            if (domain.contains(entry, Qt::CaseInsensitive))
                return true;
        }
    };
    const auto is = [&text](const char* name) { return text == QLatin1String(name); };
    double value = 0;
    if (is("DOMAIN NAME KEYWORDS")) {
        const QString d = domain.toUpper();
        const QString phrase = info.Page_SearchKeywords.toUpper();
        // The phrase is tried with its spaces as they are, then as hyphens, underscores and
        // slashes, and the first form found decides. The figure is the position counted from 1, so
        // 0 can mean "not found": RED SHOES in MY-RED-SHOES misses with the space, is found with
        // the hyphen at index 3, and gives 4.
        for (const QChar joiner : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('_'), QLatin1Char('/')}) {
            QString form = phrase;
            form.replace(QLatin1Char(' '), joiner);
            // An empty phrase would be found at index 0 and pass for a hit on the first character,
            // so it is treated as not found.
            const qsizetype at = form.isEmpty() ? -1 : d.indexOf(form);
            if (at >= 0) {
                value = static_cast<double>(at + 1);
                break;
            }
        }
    } else if (is("DOMAIN NAME SUB-DIRECTORY")) {
        value = hasPath() ? 1 : 0;
    } else if (is("DOMAIN NAME FREE")) {
        value = onFreeHost() ? 1 : 0;
    } else if (is("DOMAIN NAME SUB-DIRECTORY NOT FREE")) {
        // The free-host list is searched only when there is a path, so m_freeDomainName keeps its
        // earlier value for a domain without one.
        value = (hasPath() && !onFreeHost()) ? 1 : 0;
    } else if (is("HIDDEN TEXT")) {
        value = Flag(main.HasHiddenText);
    } else if (is("HIDDEN INPUT")) {
        value = Flag(main.HasHiddenInputFields);
    } else if (is("META REFRESH")) {
        value = Flag(main.HasMetaRefreshTag);
    } else if (is("META KEYWORDS COMMAS")) {
        value = main.HasCommasInKeywords;
    } else if (is("META KEYWORDS UCASE")) {
        value = main.HasUCaseInKeywords;
    } else if (is("FRAMES")) {
        value = Flag(main.HasFrames);
    } else if (is("CONTROLS")) {
        value = Flag(main.HasControls);
    } else if (is("JAVA")) {
        value = Flag(main.HasJava);
    } else if (is("VBSCRIPT")) {
        value = Flag(main.HasVBScript);
    } else if (is("HTML")) {
        value = main.HasHtmlTag;
    } else if (is("HEAD")) {
        // An ADJACENT rule asks for more than the presence of the tag: the first area of the page
        // must also be of the type named in the statistic field.
        value = main.HasHeadTag &&
                        (special != QLatin1String("ADJACENT") || main.FirstAreaType.toUpper() == adjacent)
                    ? 1
                    : 0;
    } else if (is("BODY")) {
        value = main.HasBodyTag;
    } else {
        // Names that matched none of the tests above are measured over the text runs of the areas.
        // The sums are gathered in one pass, and the words in the name select the result
        // afterwards.
        double runs = 0;
        double matches = 0;
        double words = 0;
        qint32 longest = 0;
        const bool repeats = text.contains(QStringLiteral("KEYWORD REPEATS"));
        const bool page = text.contains(QStringLiteral("PAGE"));
        for (const auto& area : main.Areas().All()) {
            const qint32 type = area->AreaType();
            // Areas with bit 30 set are kept out of the sums, since adding totals to the parts
            // they cover would count the same text twice. They are still looked at for the longest
            // keyword repeat.
            const bool totals = (type & (1 << 30)) != 0;
            // Matching is by containment: an area counts as soon as its upper-case type name
            // occurs anywhere in the text, and the word PAGE takes in every area that is not a
            // total.
            const bool counted =
                !totals && (page || text.contains(CCriticAnalyzer::AreaTypeName(type).toUpper()));
            CCriticDocumentAreaDetails& details = area->Details();
            for (qint32 i = 0; i < details.Count(); ++i) {
                const CCriticDocumentAreaDetail& run = *details.Item(i);
                if (repeats && run.KeywordRepeatCount > longest)
                    longest = run.KeywordRepeatCount;
                if (counted) {
                    runs += 1;
                    matches += static_cast<double>(run.FullMatchCount) + static_cast<double>(run.PartialMatchCount);
                    words += run.WordCount;
                }
            }
        }
        double weight = 0;
        double prominence = 0;
        // What stands before PROMINENCE names the area, so "TITLE PROMINENCE" asks for type 8.
        // GetProminenceTotals then supplies the frequency and word count too, replacing the sums
        // of the pass above. A name without a type gives prominence 0 and clears those two
        // figures.
        const qsizetype prominenceAt = text.indexOf(QStringLiteral("PROMINENCE"));
        if (prominenceAt >= 0) {
            const qint32 type = AreaTypeFromName(text.left(prominenceAt).trimmed());
            float frequency = 0;
            float wordCount = 0;
            float weightOut = 0;
            const float found = type == 0 ? 0.0f
                                          : DeepSearchExport::GetProminenceTotals(main, type, frequency, wordCount,
                                                                                  weightOut);
            matches = Shortest(frequency);
            words = Shortest(wordCount);
            weight = Shortest(weightOut);
            prominence = Shortest(found);
        }
        // The order of these tests matters, because a name can contain several of the words and
        // the first match wins: one with both FREQUENCY and PROMINENCE yields the frequency. A
        // name with none of them yields the word count.
        if (text.contains(QStringLiteral("FREQUENCY")))
            value = matches;
        else if (text.contains(QStringLiteral("WEIGHT")))
            value = weight;
        else if (prominenceAt >= 0)
            value = prominence == 1 ? 100 : (prominence > 0 ? prominence : 0);
        else if (text.contains(QStringLiteral("OCCURANCE")))
            value = runs;
        else if (repeats)
            value = longest == 0 ? 0 : (longest == 1 ? 2 : longest);
        else
            value = words;
        // The offset is applied only to figures measured over areas: 12 words with "+5" give 17.
        // The domain and flag figures above are returned without it.
        if (offset != 0)
            value += offset;
    }
    return value;
}

const QString& CReportsCriticReport::PageText()
{
    // The page is read once and kept. The flag is set before the file is opened, so a file that
    // cannot be opened is not tried again for every rule, and the text simply stays empty.
    if (!m_pageTextRead) {
        m_pageTextRead = true;
        QFile file(m_info ? m_info->Page_FilePath_Name : QString());
        if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(kPageTextLimit);
            // The charset has to be known before the page can be decoded, so its declaration is
            // sought in the first 4096 bytes read as Latin-1, which maps every byte to one
            // character. A declaration further down is not seen.
            const QString ascii = QString::fromLatin1(bytes.left(4096));
            // m_codePage keeps the result of this lookup even when the default code page is used
            // for decoding. PageCodePage can therefore tell an undeclared charset from a declared
            // one, and SUPPORTEDCHARSET relies on that.
            m_codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(ascii));
            m_pageText = TextCodec::Decode(bytes, m_codePage > 0 ? m_codePage : TextCodec::DefaultCodePage);
        }
    }
    return m_pageText;
}

qint32 CReportsCriticReport::PageCodePage()
{
    // The code page is a by-product of reading the page, so the text must have been loaded before
    // the member is returned.
    PageText();
    return m_codePage;
}

// Answers 1 if any of the rule's strings occurs in a part of the page of the kind named by
// Compare1, otherwise 0. With no strings to look for, the given value is handed back unchanged;
// StringInArea passes 0.
double CReportsCriticReport::CheckforStringinArea(const AdviceRule& rule, double value)
{
    TraceScope trace(ClassName(), QStringLiteral("Function CheckforStringinArea"),
                     {{QStringLiteral("FileVal1in"), QString::number(value)}});
    if (rule.Statistic1.isEmpty())
        return value;
    const QString& page = PageText();
    const QString area = rule.Compare1.toUpper().trimmed();
    // Positions are formed by adding marker lengths and may lie beyond the end of the page. Such a
    // start counts as not found.
    const auto find = [&page](const QString& what, qsizetype from, Qt::CaseSensitivity cs) {
        return from > page.size() ? -1 : page.indexOf(what, from, cs);
    };
    // The parts of the page of the rule's kind of place, one after another.
    const auto partsContain = [&](const QString& string) {
        qsizetype scan = 0;
        do {
            QString part;
            qsizetype begin = -1;
            qsizetype end = -1;
            // Sets begin and end to the next part of the page between two markers, and scan to
            // where the next round starts. The part runs from behind the second marker, or from
            // behind the first if there is no second. For <TITLE>Shoes</TITLE> it is ">Shoes": the
            // bracket is included, because the first marker is only "<TITLE". The second marker
            // may lie in a later tag, so a META tag of another name is passed over.
            const auto between = [&](const char* first, qsizetype firstLength, const char* second,
                                     qsizetype secondLength, const char* endMarker, bool partAfterSecond) {
                const qsizetype one = find(QString::fromLatin1(first), scan, Qt::CaseInsensitive);
                if (one < 0)
                    return false;
                qsizetype marker = one;
                qsizetype markerLength = firstLength;
                if (second) {
                    const qsizetype two = find(QString::fromLatin1(second), one + firstLength, Qt::CaseInsensitive);
                    if (two < 0)
                        return false;
                    marker = two;
                    markerLength = secondLength;
                }
                // Each round moves at least one character past the last marker, so the search
                // advances through the page and comes to an end.
                scan = marker + 1;
                begin = partAfterSecond ? marker + markerLength : one + firstLength;
                end = find(QString::fromLatin1(endMarker), begin, Qt::CaseSensitive);
                if (end < 0)
                    end = page.size() - 1;
                return true;
            };
            // The lengths passed below must equal those of their markers, quotes included:
            // "KEYWORDS" with its quotes has 10 characters and "DESCRIPTION" has 13. A wrong
            // length would shift the start of the part.
            bool found = false;
            if (area == QLatin1String("META KEYWORDS"))
                found = between("<META", 5, "\"KEYWORDS\"", 10, ">", true);
            else if (area == QLatin1String("META DESCRIPTION"))
                found = between("<META", 5, "\"DESCRIPTION\"", 13, ">", true);
            else if (area == QLatin1String("TITLE"))
                found = between("<TITLE", 6, nullptr, 0, "<", false);
            else if (area == QLatin1String("LINK TEXT"))
                found = between("<A HREF", 7, ">", 1, "<", true);
            else if (area == QLatin1String("URL"))
                found = between("<A HREF", 7, "\"", 1, "\"", true);
            else if (area == QLatin1String("ALT"))
                found = between("<IMG", 4, "ALT=\"", 5, "\"", true);
            else if (area == QLatin1String("COMMENT"))
                found = between("<!--", 4, nullptr, 0, "-->", false);
            else if (area == QLatin1String("HEADING")) {
                const qsizetype one = find(QStringLiteral("<H"), scan, Qt::CaseInsensitive);
                if (one >= 0) {
                    found = true;
                    const QString tag = page.mid(one, 5).toUpper();
                    // "<H" also opens HTML and HEAD, which are no headings. After such a tag,
                    // continue goes to the loop's test, which passes because scan is at least 5
                    // here, and the search goes on behind the tag.
                    if (tag == QLatin1String("<HTML") || tag == QLatin1String("<HEAD")) {
                        scan = one + 5;
                        continue;
                    }
                    scan = one + 1;
                    // Skips the four characters of a tag such as "<H1>", so the part begins with
                    // the heading's text.
                    begin = one + 4;
                    end = find(QStringLiteral("</H"), one + 2, Qt::CaseSensitive);
                    if (end < 0)
                        end = page.size() - 1;
                }
            }
            // This ends the search when no further part exists, and also for an area name that
            // none of the branches handles, so such a rule gets 0.
            if (!found)
                return false;
            if (begin >= 0 && end > begin)
                part = page.mid(begin, end - begin);
            // A short string that starts with a dot is taken as a file ending and must close the
            // address: ".asp" is accepted for page.asp but not for page.aspx. The limit of five
            // characters includes the dot, so ".html" still falls under it.
            if (area == QLatin1String("URL") && string.size() <= 5 && string.startsWith(QLatin1Char('.')) &&
                !part.endsWith(string, Qt::CaseInsensitive))
                part.clear();
            if (!part.isEmpty() && part.contains(string, Qt::CaseInsensitive))
                return true;
        } while (scan > 0);
        return false;
    };
    // The strings are alternatives, and the first one found settles the answer. An empty piece
    // ends the list, as it does in StringOnPage.
    for (const QString& string : rule.Statistic1.split(QLatin1Char('|'))) {
        if (string.isEmpty())
            break;
        if (partsContain(string))
            return 1;
    }
    return 0;
}

// Tells whether a rule about an optional area is worth keeping for the engine. It answers false if
// the engine's record marks the area as not to be generated, or if the area hardly occurs in its
// figures, and the rule asks for a measure of that area. A key that names none of the areas is
// kept.
bool CReportsCriticReport::CheckGenerateNoArea(const QString& ruleKey) const
{
    const QString key = ruleKey.toUpper();
    struct Row {
        const char* contains;
        const char* flag;
        const char* frequency;
    };
    // The first row whose name occurs in the key decides alone, since the loop returns at its end.
    // HEADING has no flag, so only its frequency can rule it out.
    static const Row rows[] = {
        {"META KEYWORDS", "GenerateNoMetaKeywords", "Meta Keywords Frequency"},
        {"COMMENTS", "GenerateNoComments", "Comments Frequency"},
        {"META DESCRIPTION", "GenerateNoMetaDescription", "Meta Description Frequency"},
        {"ALT", "GenerateNoAlts", "Alt Frequency"},
        {"HEADING", nullptr, "Heading Frequency"},
    };
    for (const Row& row : rows) {
        const QString area = QString::fromLatin1(row.contains);
        const qsizetype at = key.indexOf(area);
        if (at < 0)
            continue;
        // The statistic words are looked for after the area's name: the
        // WORDS in META KEYWORDS names no word count.
        const QString statistic = key.mid(at + area.size());
        const auto containsAny = [&statistic](std::initializer_list<const char*> words) {
            for (const char* word : words) {
                if (statistic.contains(QString::fromLatin1(word)))
                    return true;
            }
            return false;
        };
        // The null test must come first, because the HEADING row has no flag name to look up.
        if (row.flag && EngineStatistic(QString::fromLatin1(row.flag)).toUpper() == QLatin1String("YES") &&
            containsAny({"WEIGHT", "FREQUENCY", "PROMINENCE", "WORDS"}))
            return false;
        const std::optional<double> frequency =
            AdviceEvaluation::LeadingNumber(EngineStatistic(QString::fromLatin1(row.frequency), QStringLiteral("0")));
        // A frequency that is missing, unreadable or out of range counts as 0, and so does 0.2
        // after rounding. The words tested next leave out FREQUENCY: with no typical occurrence, a
        // rule on weight, prominence or word count is dropped, but one on the frequency itself
        // stays.
        const std::optional<qint64> whole = AdviceEvaluation::RoundWhole(frequency.value_or(0), 2147483647);
        if (whole.value_or(0) < 1 && containsAny({"PROMINENCE", "WEIGHT", "WORDS"}))
            return false;
        return true;
    }
    return true;
}

// Expected values "True" and "False", in exactly this spelling, only ask whether the engine has
// the attribute at all. Any other value is compared with the stored one regardless of case, and a
// missing attribute reads as "1". An engine without a Type therefore satisfies ALWAYSFORSE but not
// ALWAYSFORDIRECTORY, which expects "2".
bool CReportsCriticReport::CheckEngineAttribute(const QString& attribute, const QString& expected,
                                                const QString& engine) const
{
    const QString key = CommonProcs::EngineKey(engine + attribute);
    if (expected == QLatin1String("True") || expected == QLatin1String("False")) {
        const bool has = !GlobalModule::EngineConfig().Get(key).toString().isEmpty();
        return expected == QLatin1String("True") ? has : !has;
    }
    const QString value = GlobalModule::EngineConfig().Get(key, QStringLiteral("1")).toString();
    return CommonModule::ToUpperCase(expected) == CommonModule::ToUpperCase(value);
}

// Turns the last comma of a list into "and" for English (language 1033); other languages get the
// text back unchanged. "A, B" becomes "A and B", and "A, B, C" becomes "A, B, and C", since the
// comma is kept when an earlier one exists. The space behind the comma is reused, so "A,B" also
// comes out with single spaces.
QString CReportsCriticReport::JoinListWithAnd(const QString& text)
{
    if (Localizer::Instance().LanguageId() != 1033)
        return text;
    const qsizetype last = text.lastIndexOf(QLatin1Char(','));
    if (last < 0)
        return text;
    QString joiner = text.left(last).contains(QLatin1Char(',')) ? QStringLiteral(",") : QString();
    joiner += (last + 1 < text.size() && text.at(last + 1) == QLatin1Char(' ')) ? QStringLiteral(" and")
                                                                                 : QStringLiteral(" and ");
    return text.left(last) + joiner + text.mid(last + 1);
}

// ---------------------------------------------------------------- engine tags

QString CriticAdviceSources::EngineLink(AdviceExpansion& expansion)
{
    const QString engine = m_report.Info().Page_SearchEngine;
    // The affiliate address takes precedence, and MainPage is consulted only if there is none. If
    // both are empty, the name is returned as plain text without a link.
    QString address = EngineDefinition(CommonProcs::EngineKey(engine + QStringLiteral("HomePageAffiliateLink")));
    QString extra;
    if (!address.isEmpty()) {
        // For an address with a query, the mouse handlers put only the part before the question
        // mark in the status bar. JsString escapes it for the quoted script text it is placed in.
        if (address.contains(QLatin1Char('?'))) {
            const QString base = address.left(address.indexOf(QLatin1Char('?')));
            extra = QStringLiteral(" onMouseOver=\"window.status=('") + ReportEscaping::JsString(base) +
                    QStringLiteral("');return true\" onMouseOut=\"window.status=('');return true\"");
        }
    } else {
        address = EngineDefinition(CommonProcs::EngineKey(engine + QStringLiteral("MainPage")));
    }
    QString text = HtmlText(engine);
    QString& rest = expansion.Rest();
    const qsizetype brace = rest.indexOf(QLatin1Char('{'));
    // The text up to the closing tag becomes the link text, but only if that tag is the very next
    // brace. The 13 is the length of "{/ENGINELINK}". Otherwise the engine's name is the link text
    // and the remaining text is left untouched, which is how ENGINENAME can share this method.
    if (brace >= 0 && rest.mid(brace).startsWith(QStringLiteral("{/ENGINELINK}"))) {
        text = rest.left(brace);
        rest = rest.mid(brace + 13);
    }
    if (address.isEmpty())
        return text;
    return CriticAnchor::Link(address, text, false, QLatin1Char('"'), extra);
}

// Writes a link to a submission page around the text before the closing tag, which it removes from
// the remaining text together with that tag. A missing address is reported through NoValue, and
// nothing is written.
void CriticAdviceSources::SubmissionLink(AdviceExpansion& expansion, const QString& stored, const QString& closing)
{
    QString address = stored;
    if (address.isEmpty()) {
        expansion.NoValue();
        return;
    }
    // A browser would resolve an address without a scheme relative to the report's own location,
    // so one is put in front.
    if (!address.startsWith(QStringLiteral("HTTPS://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("HTTP://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    QString text;
    QString& rest = expansion.Rest();
    const qsizetype brace = rest.indexOf(QLatin1Char('{'));
    if (brace >= 0 && rest.mid(brace, closing.size()).compare(closing, Qt::CaseInsensitive) == 0) {
        text = rest.left(brace);
        rest = rest.mid(brace + closing.size());
    }
    expansion.Output() += CReportsCriticReport::QuotedAnchor(address, text);
}

void CriticAdviceSources::HelpLink(AdviceExpansion& expansion)
{
    const QString linkText = expansion.ClosingTagText(QStringLiteral("/HELPLINK"));
    const QString folder = m_report.m_outputFolder;
    // The help page is stored next to the report. Without an output folder there would be nothing
    // to link to, so the tag produces no output.
    if (folder.isEmpty())
        return;
    // The file name comes from the link text, trimmed and in upper case. Rules whose link texts
    // differ only in case or outer spaces therefore share one help page.
    const QString name = QStringLiteral("CRHlp") + modSerpcompass::MakeValidFilename(linkText.trimmed().toUpper()) +
                         QStringLiteral(".htm");
    const AdviceRule& rule = expansion.Rule();
    // A rule without a help text of its own writes no page but still gets the link, which then
    // points to the page of that name.
    if (!rule.HelpLinkText.isEmpty()) {
        // The page is written afresh with each report, so it shows this run's figures.
        QString body = rule.HelpLinkText;
        qsizetype i = 0;
        for (;;) {
            const qsizetype open = body.indexOf(QLatin1Char('{'), i);
            if (open < 0)
                break;
            const qsizetype close = body.indexOf(QLatin1Char('}'), open);
            if (close < 0)
                break;
            const QString tag = body.mid(open + 1, close - open - 1).trimmed().toUpper();
            QString replacement;
            // An unknown tag stays in the text as written. The search then resumes behind its
            // opening brace; starting at the brace again would find the same tag forever.
            bool replaced = true;
            if (tag == QLatin1String("ENGINENAME"))
                replacement = HtmlText(m_report.Info().Page_SearchEngine);
            else if (tag == QLatin1String("VALUE1"))
                replacement = expansion.ValueText(true);
            else if (tag == QLatin1String("VALUE2"))
                replacement = expansion.ValueText(false);
            else
                replaced = false;
            if (replaced)
                body.replace(open, close - open + 1, replacement);
            i = open + 1;
        }
        const QString title = CommonModule::GetLocalizedString(12163, QStringLiteral("%1 Rode Zarazi Help on %2"))
                                  .replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName())
                                  .replace(QStringLiteral("%2"), linkText.trimmed());
        const QString page =
            QStringLiteral("<HTML><HEAD><TITLE>") + title +
            QStringLiteral("</TITLE></HEAD><BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000EE\" "
                           "VLINK=\"#551A8B\" ALINK=\"#FF0000\"><FONT SIZE=\"2\" FACE=\"ARIAL\" COLOR=\"#000000\">"
                           "<CENTER><H2>") +
            title + QStringLiteral("</H2></CENTER><P>&nbsp;</P><P><STRONG>") + body +
            QStringLiteral("</STRONG></P></FONT></BODY></HTML>\r\n");
        QString why;
        // A failed write is only noted in the trace. The link is still added and the report goes
        // on.
        if (!FileSaver::Save(folder + QLatin1Char('/') + name, page.toUtf8(), &why))
            TraceLog::Instance().Note(QStringLiteral("The help page %1 could not be written: %2").arg(name, why));
    }
    expansion.Output() += AdviceExpansion::Anchor(name, linkText, true);
}

// Lists the crawlers that feed an engine, with the alias names put in. Entries are separated by
// commas and may be plain names or whole anchors. An empty entry ends the list, so "A,,B" gives
// only A.
QString CriticAdviceSources::CrawlerList(const QString& engineKey)
{
    const QString list =
        GlobalModule::CriticKBSubConfig().Get(engineKey + QStringLiteral("SourceCrawler"), QString()).toString();
    QStringList entries;
    for (const QString& raw : list.split(QLatin1Char(','))) {
        QString entry = raw.trimmed();
        if (entry.isEmpty())
            break;
        QString source = entry;
        // For an anchor, the name to look up is the text between the end of the opening tag and
        // "</a>": an entry linking the word Foo is looked up as Foo. A plain entry is used whole.
        const qsizetype open = entry.indexOf(QStringLiteral("\">"));
        const qsizetype close = open >= 0 ? entry.indexOf(QStringLiteral("</a>"), open, Qt::CaseInsensitive) : -1;
        if (close >= 0)
            source = entry.mid(open + 2, close - open - 2);
        const QString alias = GlobalModule::CriticKBSubConfig()
                                  .Get(CommonProcs::EngineKey(source) + QStringLiteral("SourceAliasName"), QString())
                                  .toString();
        if (!alias.isEmpty())
            entry.replace(source, alias);
        // Cleaning comes after the alias has been put in, so the alias text from the store goes
        // through it as well.
        entries.append(ReportEscaping::SanitizeListingHtml(entry));
    }
    return CReportsCriticReport::JoinListWithAnd(entries.join(QStringLiteral(", ")));
}

// Fetches the link count while the rule's text is being expanded, and so must leave two shared
// things as it found them: the page's search engine and the position in the rules store. The rule
// is left out if popularity was not requested or no count came back; if no engine has a query
// link, it reports no value.
void CriticAdviceSources::PopularityCount(AdviceExpansion& expansion)
{
    CAnalyzerInfo& info = m_report.Info();
    if (!info.DoLinkPopularity) {
        expansion.LeaveOut();
        return;
    }
    const QString engine = info.Page_SearchEngine;
    QString link = EngineDefinition(CommonProcs::EngineKey(engine + QStringLiteral("PopularityLink")));
    QString checking = engine;
    bool replaced = false;
    if (link.isEmpty()) {
        link = EngineDefinition(CommonProcs::EngineKey(info.LinkPopEngine + QStringLiteral("PopularityLink")));
        if (!link.isEmpty()) {
            // An engine without a query link of its own is replaced by LinkPopEngine.
            // GetPopularityCount receives the engine through info, so the name is swapped there
            // for the call and must be put back on every way out; later rules and tags read the
            // same field.
            info.Page_SearchEngine = info.LinkPopEngine;
            checking = info.LinkPopEngine;
            replaced = true;
        }
    }
    if (link.isEmpty()) {
        expansion.NoValue();
        return;
    }
    CDataStore& rules = GlobalModule::CriticKB();
    // PrintSuggestions is in the middle of walking this same store, and its NextRecord continues
    // from the current record. The name is remembered so the position can be restored after the
    // count; otherwise rules could be skipped or repeated.
    const QString record = rules.RecordName();
    ModAnalyzer::PopularityFigures figures;
    bool counted = false;
    try {
        counted = ModAnalyzer::GetPopularityCount(info, link, figures, m_report.m_CriticStatistics);
    } catch (...) {
        if (replaced)
            info.Page_SearchEngine = engine;
        rules.FindRecord(record);
        throw;
    }
    rules.FindRecord(record);
    if (replaced)
        info.Page_SearchEngine = engine;
    // Recorded for failures too, so a later POPULARITYLINKS tag in this section still offers its
    // links when the count could not be had.
    PopularityObtained = counted;
    if (!counted) {
        expansion.LeaveOut();
        return;
    }
    // The sentence names the engine that was really asked, which is the substitute if one was
    // used. The names are escaped because the output is HTML.
    expansion.Output() +=
        CommonProcs::ReplacePairs(CommonModule::GetLocalizedString(
                                      12153, QStringLiteral("%1 links to domain %2 were found using %3 to perform the check.")),
                                  {QStringLiteral("%1"), QString::number(figures.linkCount), QStringLiteral("%2"),
                                   HtmlText(figures.domain.trimmed()), QStringLiteral("%3"), HtmlText(checking.trimmed())}) +
        QStringLiteral("  ");
    if (AnalysisFlags::Instance().g_bAnalyzingComparisonPages)
        expansion.Output() +=
            CommonProcs::ReplacePairs(
                CommonModule::GetLocalizedString(
                    12154, QStringLiteral("%1 links to comparison domain %2 were found using %3 to perform the check.")),
                {QStringLiteral("%1"), QString::number(figures.comparisonLinkCount), QStringLiteral("%2"),
                 HtmlText(figures.comparisonText.trimmed()), QStringLiteral("%3"), HtmlText(checking.trimmed())}) +
            QStringLiteral("  ");
}

// Offers links for looking up the popularity by hand, as the alternative to a count already shown.
// Unlike PopularityCount, it uses only the page's own engine and tries no substitute.
void CriticAdviceSources::PopularityLinks(AdviceExpansion& expansion)
{
    if (PopularityObtained) {
        expansion.LeaveOut();
        return;
    }
    const CAnalyzerInfo& info = m_report.Info();
    const QString link =
        EngineDefinition(CommonProcs::EngineKey(info.Page_SearchEngine + QStringLiteral("PopularityLink")));
    // The closing brace of the placeholder is omitted from the search text, so anything between
    // the name and the brace is accepted and replaced along with it. An address without a complete
    // placeholder cannot carry a domain and gives no value.
    const qsizetype open = link.indexOf(QStringLiteral("{DOMAINNAME"));
    const qsizetype close = open >= 0 ? link.indexOf(QLatin1Char('}'), open) : -1;
    if (close < 0) {
        expansion.NoValue();
        return;
    }
    // Puts a domain in place of the placeholder: "q={DOMAINNAME}&n=1" with "host" becomes
    // "q=host&n=1".
    const auto withDomain = [&link, open, close](const QString& domain) {
        return link.left(open) + domain + link.mid(close + 1);
    };
    expansion.Output() += QStringLiteral("<BR>") +
                          AdviceExpansion::Anchor(withDomain(info.Page_DomainName),
                                                  CommonModule::GetLocalizedString(12156, QStringLiteral("[View Main Page Popularity]")),
                                                  false);
    if (AnalysisFlags::Instance().g_bAnalyzingComparisonPages && info.ComparisonPages.Count() > 0) {
        // Only the first comparison page gets a link. Its address is cut behind the scheme and
        // after the last slash, so host/a/b.htm is looked up as host/a/.
        QString url = info.ComparisonPages.Item(0)->Url;
        const qsizetype scheme = url.indexOf(QStringLiteral("http://"), 0, Qt::CaseInsensitive);
        if (scheme >= 0) {
            url = url.mid(scheme + 7);
            const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                url = url.left(slash + 1);
            if (!url.isEmpty())
                expansion.Output() += QStringLiteral("&nbsp;").repeated(12) +
                                      AdviceExpansion::Anchor(withDomain(url),
                                                              CommonModule::GetLocalizedString(12157, QStringLiteral("[View Compare Page Popularity]")),
                                                              false);
        }
    }
}

// Writes the value of one tag into the expansion. False means only that the name is not known
// here; a known tag without a value still returns true, having reported that through the
// expansion. Names are compared exactly, so they must arrive in upper case.
bool CriticAdviceSources::EngineTag(const QString& name, AdviceExpansion& expansion)
{
    const auto is = [&name](const char* tag) { return name == QLatin1String(tag); };
    CAnalyzerInfo& info = m_report.Info();
    const QString engineKey = CommonProcs::EngineKey(info.Page_SearchEngine);
    const auto listOrNoValue = [&expansion](const QString& list) {
        if (list.isEmpty())
            expansion.NoValue();
        else
            expansion.Output() += list;
    };
    if (is("ANALYSISLINK")) {
        expansion.Output() += AdviceExpansion::Anchor(QStringLiteral("#DetailArea"),
                                                      expansion.ClosingTagText(QStringLiteral("/ANALYSISLINK")));
    } else if (is("HELPURL")) {
        const QString& help = expansion.Rule().HelpUrl;
        if (help.contains(QStringLiteral("HTTP://"), Qt::CaseInsensitive) ||
            help.contains(QStringLiteral("MAILTO:"), Qt::CaseInsensitive))
            expansion.Output() += AdviceExpansion::Anchor(help, expansion.ClosingTagText(QStringLiteral("/HELPURL")), false);
    } else if (is("HELPLINK")) {
        HelpLink(expansion);
    } else if (is("ENGINENAME") || is("ENGINELINK")) {
        expansion.Output() += EngineLink(expansion);
    } else if (is("SUBMITLINK")) {
        SubmissionLink(expansion, EngineDefinition(engineKey + QStringLiteral("SubmitURL")), QStringLiteral("{/SUBMITLINK}"));
    } else if (is("PAIDSUBMISSIONURL")) {
        SubmissionLink(expansion,
                       GlobalModule::CriticKBSubConfig().Get(engineKey + QStringLiteral("PaidSubmissionURL"), QString()).toString(),
                       QStringLiteral("{/PAIDSUBMISSIONURL}"));
    } else if (is("SOURCEDIRECTORY") || is("SOURCEFEATURED") || is("SOURCEPPC")) {
        const QString setting = is("SOURCEDIRECTORY") ? QStringLiteral("SourceDirectory")
                                : is("SOURCEFEATURED") ? QStringLiteral("SourceFeatured")
                                                       : QStringLiteral("SourcePPC");
        const QString list = GlobalModule::CriticKBSubConfig().Get(engineKey + setting, QString()).toString();
        // These lists may hold links, so they are cleaned as HTML rather than escaped, which would
        // show the markup as text. The engine names of SUBMITLIST below are escaped instead.
        listOrNoValue(list.isEmpty() ? QString()
                                     : CReportsCriticReport::JoinListWithAnd(ReportEscaping::SanitizeListingHtml(list)));
    } else if (is("SOURCECRAWLER")) {
        listOrNoValue(CrawlerList(engineKey));
    } else if (is("SUBMITLIST")) {
        const QString list = GlobalModule::GetEnginesForSubmitterName(info.Page_SearchEngine);
        listOrNoValue(list.isEmpty() ? QString() : CReportsCriticReport::JoinListWithAnd(HtmlText(list)));
    } else if (is("SUPPORTEDCHARSET")) {
        const QString list = SubmitterSetting(engineKey + QStringLiteral("SupportedCodePages")) + QStringLiteral("\r\n");
        const qint32 codePage = m_report.PageCodePage();
        const QString charset = codePage > 0 ? TextCodec::IconvName(codePage) : QString();
        if (list != QLatin1String("\r\n") && !charset.isEmpty() &&
            list.contains(QString::number(codePage) + QStringLiteral("\r\n")))
            expansion.Output() += HtmlText(charset);
        else
            expansion.NoValue();
    } else if (is("POPULARITYCOUNT")) {
        PopularityCount(expansion);
    } else if (is("POPULARITYLINKS")) {
        PopularityLinks(expansion);
    } else if (is("AVGPOPULARITY")) {
        // Both the number of pages compared and their average must be at least 1. Otherwise the
        // sentence would recommend zero links or name an empty group of pages.
        if (info.TopXXCount >= 1 && m_report.TopXLinkPopAvg() >= 1)
            expansion.Output() +=
                CommonProcs::ReplacePairs(
                    CommonModule::GetLocalizedString(
                        12155, QStringLiteral("The average link popularity of the top %1 pages for your search term on %2 "
                                              "is %3, so it's recommended you have at least that many links.")),
                    {QStringLiteral("%1"), QString::number(info.TopXXCount), QStringLiteral("%2"),
                     HtmlText(info.Page_SearchEngine.trimmed()), QStringLiteral("%3"),
                     QString::number(m_report.TopXLinkPopAvg())}) +
                QLatin1Char(' ');
        else
            expansion.NoValue();
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the walk

void CReportsCriticReport::PrintSuggestions(qint32 section, const Node& node, ReportOutput& out)
{
    // Walks all rules of the knowledge base and writes those that belong to this section and fit
    // the page's engine, followed by the closing notes. The store has a single current record,
    // shared with everything called from here, so code that runs inside the loop must put it back
    // if it moves it.
    CDataStore& rules = GlobalModule::CriticKB();
    CAnalyzerInfo& info = Info();
    const QString sectionText = QString::number(section);
    QStringList areaNames;
    for (const qint32 type : {2, 4, 8, 2048, 16, 32, 64, 128, 256, 1, 4096, 8192, 16384})
        areaNames.append(CCriticAnalyzer::AreaTypeName(type));
    const bool english = Localizer::Instance().LanguageId() == 1033;
    const qint32 wordCount = m_Parent ? m_Parent->SearchWordCount() : 1;
    const QStringList words = m_Parent ? m_Parent->SearchWords() : QStringList();
    CriticAdviceSources sources(*this);
    // The first flag is cleared when some rule names the engine in its list, the second when a
    // line has been written. After the walk they decide which of the two special records is shown,
    // if any.
    bool noEnginePending = true;
    bool noAdvicePending = true;
    qint32 count = 0;

    // Every line of the section passes through here, rules and notes alike, so they share one
    // numbering from 1. The text is handed on as HTML, so callers must have escaped it. With
    // gbCheckCritic on, each line is also appended to a check file.
    const auto write = [&](const QString& suggestion) {
        ReportRow row;
        row.SetHtml(QStringLiteral("Suggestion"), suggestion);
        row.Set(QStringLiteral("ItemValue"), ++count);
        WalkRow(std::move(row), node, out);
        if (GlobalModule::Switches().gbCheckCritic) {
            QFile check(AppIdentity::Instance().UserDataFolder() + QStringLiteral("/CriticCheck.htm"));
            if (check.open(QIODevice::Append))
                check.write((suggestion + QStringLiteral("\r\n")).toUtf8());
        }
        noAdvicePending = false;
    };
    // A special record: its description, with the state the last rule left.
    const auto writeSpecial = [&](const char* name) {
        // This moves the store's current record, so the function may be called only after the walk
        // has ended. If the record does not exist, nothing is written.
        rules.FindRecord(QString::fromLatin1(name));
        if (rules.BadRecord())
            return;
        const AdviceRule rule = AdviceRule::FromStore(rules);
        AdviceEvaluation evaluation(rule, sources, info, wordCount, words, m_adviceState);
        AdviceExpansion expansion(rule, evaluation, m_adviceState, sources, m_insideOptional, areaNames, english);
        const std::optional<QString> suggestion = expansion.Expand(rule.Description);
        if (suggestion)
            write(*suggestion);
    };

    // A rule that could not be judged for lack of an engine figure says so,
    // naming the figure and the record it was looked for in.
    const QString record = StatisticsRecord();
    // Fetched before the walk begins, so this lookup cannot come between two steps of the loop
    // below.
    QString missingText = rules.GetValue(QStringLiteral("CriticMissingFigure"), QStringLiteral("Description"), QString());
    const auto writeMissing = [&](const AdviceRule& rule, const QString& figure) {
        QString title = rule.Name.trimmed();
        static const QRegularExpression number(QStringLiteral("^\\d+\\s+"));
        // Rule names may begin with a number, which is dropped for the reader: "12 Title length"
        // is shown as "Title length".
        title.remove(number);
        QString text = missingText;
        if (text.isEmpty())
            text = QStringLiteral("%1: not judged. The engine figures hold no %2 in the record \"%3\" to compare "
                                  "your page with.");
        // The text and each value are escaped separately before they are joined. Escaping the
        // finished sentence instead would escape the values twice.
        write(CommonProcs::FillPlaceholders(
            text.toHtmlEscaped(), {QStringLiteral("%1"), title.toHtmlEscaped(), QStringLiteral("%2"),
                                   figure.toHtmlEscaped(), QStringLiteral("%3"),
                                   (record.isEmpty() ? QStringLiteral("none") : record).toHtmlEscaped()}));
    };

    for (rules.FirstRecord(); !rules.BadRecord(); rules.NextRecord()) {
        const AdviceRule rule = AdviceRule::FromStore(rules);
        // These records hold texts for the notes written by name elsewhere in this function, and
        // are not rules to be judged.
        if (rule.Name == QLatin1String("CriticNoEngine") || rule.Name == QLatin1String("CriticNoAdvice") ||
            rule.Name == QLatin1String("CriticMissingFigure") || rule.Name == QLatin1String("CriticGenericFigures"))
            continue;
        QString kind = rule.Area1.toUpper();
        bool byEngineList = false;
        if (kind != QLatin1String("ALWAYSDISPLAY")) {
            QString parameter;
            // A kind may carry a parameter: "ALWAYSFORCOUNTRY{@UK}" is split into ALWAYSFORCOUNTRY
            // and UK, with the closing brace chopped off. Both are in upper case by now, which
            // CheckEngineAttribute tolerates for ordinary values.
            const qsizetype brace = kind.indexOf(QStringLiteral("{@"));
            if (brace >= 0) {
                parameter = kind.mid(brace + 2);
                parameter.chop(1);
                kind = kind.left(brace);
            }
            struct Attribute {
                const char* kind;
                const char* attribute;
                const char* value;
            };
            // Each of these kinds asks for one attribute of the engine. A null value means that
            // the parameter from the rule is expected instead of a fixed one.
            static const Attribute attributes[] = {
                {"ALWAYSFORCOUNTRY", "Region", nullptr}, {"ALWAYSFORSE", "Type", "1"},
                {"ALWAYSFORDIRECTORY", "Type", "2"},     {"ALWAYSFORPPC", "Type", "3"},
                {"ALWAYSFORMETA", "Type", "4"},          {"ALWAYSFORSHOPPING", "Type", "5"},
                {"ALWAYSFORGOOGLEALT", "Type", "6"},     {"ALWAYSFORREGIONAL", "Region", "True"},
                {"ALWAYSFORNONREGIONAL", "Region", "False"},
            };
            bool attributeKind = false;
            for (const Attribute& entry : attributes) {
                if (kind != QLatin1String(entry.kind))
                    continue;
                // Set even if the attribute does not fit. Such a rule is then dropped and is not
                // tried as a list of engine names as well.
                attributeKind = true;
                if (CheckEngineAttribute(QString::fromLatin1(entry.attribute),
                                         entry.value ? QString::fromLatin1(entry.value) : parameter,
                                         info.Page_SearchEngine))
                    kind = QStringLiteral("ALWAYSDISPLAY");
            }
            if (!attributeKind && rule.NamesEngine(info.Page_SearchEngine))
                byEngineList = true;
            if (kind != QLatin1String("ALWAYSDISPLAY") && !byEngineList)
                continue;
        }
        // Done before the section is checked, so a rule of another section is enough to show that
        // the knowledge base has advice for this engine. Moved below that check, the no-engine
        // note would appear in sections that merely have no rule of their own.
        if (byEngineList)
            noEnginePending = false;
        if (rule.Primary.trimmed() != sectionText)
            continue;
        AdviceEvaluation evaluation(rule, sources, info, wordCount, words, m_adviceState);
        // A rule that passed by its attribute is evaluated as ALWAYSDISPLAY, while one that passed
        // by the engine list keeps its own kind.
        const AdviceEvaluation::Result result = evaluation.Evaluate(kind);
        if (result == AdviceEvaluation::Result::Skip) {
            TraceLog::Instance().Note(
                QStringLiteral("The advice rule %1 is skipped: %2").arg(rule.Name, evaluation.SkipReason));
            continue;
        }
        // Without this note, a rule that lacks a figure to compare with would look just like one
        // the page satisfies, since neither fires.
        if (!evaluation.Fires && !evaluation.MissingFigure.isEmpty()) {
            // Not judged: the record holds no figure to compare with.
            writeMissing(rule, evaluation.MissingFigure);
            continue;
        }
        // A rule that did not fire is normally left out. A description with the {TRUE/FALSE} tag
        // is still expanded, because it has something to say for both outcomes.
        if (!evaluation.Fires && !rule.Description.contains(QStringLiteral("{TRUE/FALSE}")))
            continue;
        AdviceExpansion expansion(rule, evaluation, m_adviceState, sources, m_insideOptional, areaNames, english);
        const std::optional<QString> suggestion = expansion.Expand(rule.Description);
        // The expansion may decide that nothing is to be shown. Then no number is used up, and the
        // no-advice note stays pending.
        if (suggestion)
            write(*suggestion);
    }
    // At most one of the two notes appears. Lack of any rule naming the engine goes first, even if
    // rules for all engines have already written lines.
    if (noEnginePending)
        writeSpecial("CriticNoEngine");
    else if (noAdvicePending)
        writeSpecial("CriticNoAdvice");
    // The averages of another record stood in for the engine's own.
    const QString engine = info.Page_SearchEngine.trimmed();
    // Written in section 1 only, so the report says it once. It applies if the figures came from a
    // record under another name, and is omitted when there is no record or when the no-engine note
    // has been shown.
    if (section == 1 && !noEnginePending && !record.isEmpty() && record != engine) {
        QString text = rules.GetValue(QStringLiteral("CriticGenericFigures"), QStringLiteral("Description"), QString());
        if (text.isEmpty())
            text = QStringLiteral("The knowledge base holds no engine figures of its own for %1: the averages are "
                                  "those of its record \"%2\".");
        write(CommonProcs::FillPlaceholders(text.toHtmlEscaped(), {QStringLiteral("%1"), engine.toHtmlEscaped(),
                                                                   QStringLiteral("%2"), record.toHtmlEscaped()}));
    }
    // The special records and the notes may have moved the current record, so the store is left at
    // its first one.
    rules.FirstRecord();
}
