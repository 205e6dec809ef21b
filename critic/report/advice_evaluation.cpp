/*
 * Decides whether one advice rule fires, stays silent or is skipped for an analysed page, and
 * leaves the figures behind that decision in public members. Evaluate drives it: the first half
 * turns the rule's kind into a figure or sets Fires itself, then the presence switches, the first
 * threshold and a filter act on Fires. A rule with a second area goes through similar steps,
 * joined to the first result by its conjunction. A step that cannot be judged returns false
 * through Skip, and Evaluate turns that into Result::Skip. The AdviceState outlives a single rule:
 * area rules add to its sums and page rules take and clear them, so area rules have to be
 * evaluated before the page rule that uses their total.
 */
#include "critic/report/advice_evaluation.h"

#include "core/common_module.h"
#include "critic/analyzer_info.h"
#include "critic/page_cache_names.h"
#include "engines/root_domain.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/text_helpers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

bool IsOn(const QString& flag)
{
    // Only the first letter counts, so "Yes" and "y" both switch on; an empty flag is off.
    return !flag.isEmpty() && (flag.at(0) == QLatin1Char('Y') || flag.at(0) == QLatin1Char('y'));
}

bool IsNumber(const QVariant& value)
{
    // Only a QVariant holding a double is a number here; an integer would be treated as text.
    // Figures assigned to FirstStatistic and SecondStatistic must therefore be doubles, hence 1.0
    // and 0.0 rather than 1 and 0.
    return value.typeId() == QMetaType::Double;
}

double NumberOf(const QVariant& value)
{
    // A text counts as 0 even when it consists of digits; it is not parsed.
    return IsNumber(value) ? value.toDouble() : 0.0;
}

bool ContainsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (text.contains(QString::fromLatin1(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A web address's path and what follows it; any other text whole.
QString AfterHost(const QString& address)
{
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        const qsizetype at = address.indexOf(scheme, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype host = at + scheme.size();
        qsizetype end = address.size();
        for (const QChar mark : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype found = address.indexOf(mark, host);
            if (found >= 0 && found < end)
                end = found;
        }
        return address.mid(end);
    }
    return address;
}

// The limits apply to the size of a number on both sides of zero, so -2147483648 is refused just
// like 2147483648.
constexpr qint64 kInt32Limit = std::numeric_limits<qint32>::max();
constexpr qint64 kInt16Limit = std::numeric_limits<qint16>::max();

} // namespace

// The rule, sources, request and state are held by reference and must outlive this object; the
// search words are its own. Both statistics start as the double 0.0 because a default QVariant
// would fail IsNumber and be compared as a text.
AdviceEvaluation::AdviceEvaluation(const AdviceRule& rule, IAdviceSources& sources, CAnalyzerInfo& request,
                                   qint32 searchWordCount, QStringList searchWords, AdviceState& state)
    : FirstStatistic(0.0),
      SecondStatistic(0.0),
      m_rule(rule),
      m_sources(sources),
      m_request(request),
      m_searchWordCount(searchWordCount),
      m_searchWords(std::move(searchWords)),
      m_state(state)
{
}

// ---------------------------------------------------------------- numbers

std::optional<double> AdviceEvaluation::StoreNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> AdviceEvaluation::LeadingNumber(const QString& text)
{
    if (text.contains(QLatin1Char(',')))
        return std::nullopt;
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    bool dot = false;
    // Takes digits and at most one point, so "12.5px" gives 12.5, "1.2.3" gives 1.2 and "1e3"
    // gives 1. When nothing usable is collected, as with "" or "-", the conversion fails and the
    // result is 0, not nullopt; Certainty relies on this for a missing field.
    while (end < trimmed.size() && (trimmed.at(end).isDigit() || (!dot && trimmed.at(end) == QLatin1Char('.')))) {
        if (trimmed.at(end) == QLatin1Char('.'))
            dot = true;
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    if (!ok)
        return 0.0;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> AdviceEvaluation::RoundWhole(double value, qint64 limit)
{
    // The size is tested before rounding, which keeps the cast in range but also refuses 32767.4
    // under a limit of 32767. Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(limit))
        return std::nullopt;
    return static_cast<qint64>(std::nearbyint(value));
}

double AdviceEvaluation::UnfixPercent(const QString& text)
{
    TraceScope trace(QStringLiteral("CReportsCriticReport"), QStringLiteral("FUNCTION UNFIXPERCENT"),
                     {{QStringLiteral("strin"), text}});
    QString s = text.trimmed();
    const QString percent = CommonModule::GetLocalizedString(12227, QStringLiteral("%"));
    const qsizetype at = percent.isEmpty() ? -1 : s.indexOf(percent);
    if (at >= 0)
        s = s.left(at);
    // Has to come before the digits are rebuilt, since "100" behind a leading separator would read
    // as 0.1.
    if (s.contains(QStringLiteral("100")))
        return 1.0;
    const QChar separator = Compat::DecimalSeparatorOf();
    const qsizetype p = s.indexOf(separator) + 1; // 1-based, 0 when absent
    // Divides by a hundred by moving the separator in the text: "45.5" has it at p = 3 and becomes
    // ".455"; "5.5" has it at p = 2, needs a filling zero and becomes ".055".
    QString t;
    if (p <= 1)
        t = QString(separator) + s.mid(p);
    else if (p == 2)
        t = QString(separator) + QLatin1Char('0') + s.left(1) + s.mid(p);
    else
        t = QString(separator) + s.left(p - 1) + s.mid(p);
    // Read back with the separator that wrote it.
    t.replace(separator, QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    // The narrowing to float shifts the value slightly, so 0.455 from here is not equal to the
    // double 0.455. Equality tests work because the figure and the threshold of a percentage rule
    // both pass through this function.
    return ok && std::isfinite(value) ? static_cast<double>(static_cast<float>(value)) : 0.0;
}

double AdviceEvaluation::PercentPrecision(double value)
{
    // Formats the figure as the report does and reads it back, so that two figures shown as the
    // same percentage also compare as equal.
    return UnfixPercent(GlobalModule::FixPercent(QVariant(value), true, false, false));
}

// ---------------------------------------------------------------- evaluation

bool AdviceEvaluation::Skip(const QString& reason)
{
    // Returns false so that a step can record the reason and leave in one statement. A non-empty
    // reason is also how the callers of RangeBounds tell a rule to skip from a range test that
    // simply does not apply.
    SkipReason = reason;
    return false;
}

bool AdviceEvaluation::Excluded(qint32 bit) const
{
    // The callers' bits are 1 body text, 2 meta keywords, 4 meta description, 8 title, 16 heading,
    // 32 link text, 64 address, 128 alt and 256 comment.
    return (m_request.AnalysisAreasExcluded & bit) == bit;
}

bool AdviceEvaluation::SwitchedOff(const char* field)
{
    // The whole word is required here, in any letter case, unlike IsOn. A missing field is empty
    // and leaves the advice on.
    return m_sources.EngineRecord(QString::fromLatin1(field)).toUpper() == QLatin1String("YES");
}

bool AdviceEvaluation::PageNameHoldsSearchWord() const
{
    // A page the analysis downloaded lies in the page cache, below the user's
    // own folders (/home/ann/.local/share/...): those name the user, not the
    // page, and only the cache's names of the site and the page count.
    QString name = m_request.Page_FilePath_Name;
    const QString cacheRoot = ModAnalyzer::PageCacheRoot();
    if (name.startsWith(cacheRoot))
        name = name.mid(cacheRoot.size());
    for (qint32 i = 0; i < m_searchWordCount && i < m_searchWords.size(); ++i) {
        // Empty words are passed over because contains() is true for an empty text, which would
        // make every page name match.
        if (!m_searchWords.at(i).isEmpty() && name.contains(m_searchWords.at(i), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString AdviceEvaluation::PageAddress()
{
    // The fallback is written into the request, not just returned, so whatever reads Page_URLIn
    // afterwards sees the file path.
    if (m_request.Page_URLIn.isEmpty())
        m_request.Page_URLIn = m_request.Page_FilePath_Name;
    return m_request.Page_URLIn;
}

bool AdviceEvaluation::Compare(const QVariant& statistic, const QString& op, double value, bool& known)
{
    // A number against a number by value; a text is greater than any number.
    int order = 0;
    if (IsNumber(statistic)) {
        const double s = statistic.toDouble();
        order = s < value ? -1 : (s > value ? 1 : 0);
    } else {
        // A text thus passes ">", ">=" and "<>" against any threshold and fails the other
        // operators.
        order = 1;
    }
    known = true;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String(">="))
        return order >= 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<>"))
        return order != 0;
    // Separates an operator that is not one of the six from a comparison that failed; Evaluate
    // goes on to the tests written in braces only in the first case.
    known = false;
    return false;
}

bool AdviceEvaluation::ResolveValue(const QString& valueText, double& value, bool& thresholdEmpty)
{
    QString threshold = valueText;
    QString offset;
    // With a record value of 5, "{TITLE WORDS}+2" splits into the name "TITLE WORDS" and the
    // offset "+2" and gives 7. Without a closing brace the rest of the text is the name and there
    // is no offset.
    const qsizetype open = valueText.indexOf(QLatin1Char('{'));
    if (open >= 0) {
        const qsizetype close = valueText.indexOf(QLatin1Char('}'), open + 1);
        const QString name = close >= 0 ? valueText.mid(open + 1, close - open - 1) : valueText.mid(open + 1);
        // Upper-cased because Evaluate looks for "MAX LENGTH" in it with a case-sensitive test. A
        // second threshold with a name in braces replaces the name from the first.
        ValueFieldName = name.toUpper();
        offset = close >= 0 ? valueText.mid(close + 1).trimmed() : QString();
        threshold = m_sources.EngineRecord(name);
        // Keeps the first missing name, so a gap in the second threshold does not hide one in the
        // first.
        if (threshold.trimmed().isEmpty() && MissingFigure.isEmpty())
            MissingFigure = name;
    }
    // Depends on the threshold alone: with the record field missing, "{TITLE WORDS}+2" still sets
    // value to 2, but the rule makes no comparison with it.
    thresholdEmpty = threshold.trimmed().isEmpty();
    value = 0;
    if (!thresholdEmpty) {
        const std::optional<double> number = StoreNumber(threshold);
        if (!number)
            return Skip(QStringLiteral("the threshold \"%1\" is no number").arg(threshold));
        value = *number;
    }
    if (!offset.isEmpty()) {
        const std::optional<double> number = StoreNumber(offset);
        if (!number)
            return Skip(QStringLiteral("the offset \"%1\" is no number").arg(offset));
        value += *number;
    }
    if (std::fabs(value) > static_cast<double>(kInt32Limit))
        return Skip(QStringLiteral("the threshold is too large"));
    return true;
}

bool AdviceEvaluation::WordsSum(double& value)
{
    // A key with " WORDS" adds its threshold to the shared sum, while "PAGE WORDS" takes the sum
    // as its own threshold and resets it: after 7 and 300 the page rule compares with 307. Both
    // halves call this before they look at thresholdEmpty, so the sum moves on even for a rule
    // that makes no comparison.
    const QString key = m_rule.Key();
    if (!key.contains(QStringLiteral(" WORDS"), Qt::CaseInsensitive))
        return true;
    if (!key.contains(QStringLiteral("PAGE WORDS"), Qt::CaseInsensitive)) {
        const std::optional<qint64> sum = RoundWhole(m_state.WordsSum + value, kInt32Limit);
        if (!sum)
            return Skip(QStringLiteral("the words sum is out of range"));
        m_state.WordsSum = static_cast<qint32>(*sum);
    } else {
        value = m_state.WordsSum;
        m_state.WordsSum = 0;
    }
    return true;
}

std::optional<qint64> AdviceEvaluation::Certainty(const QString& area)
{
    const auto certaintyOf = [this](const QString& field) -> std::optional<qint64> {
        const std::optional<double> number = LeadingNumber(m_sources.EngineRecord(field));
        if (!number)
            return std::nullopt;
        return RoundWhole(*number, kInt16Limit);
    };
    std::optional<qint64> certainty = certaintyOf(m_rule.Key().trimmed() + QStringLiteral(" Certainty"));
    // The rule's own field comes first; a missing one reads as 0 and falls back to the area's. So
    // does 0.4, which rounds to 0. A field that is no usable number does not fall back: its
    // nullopt skips the rule.
    if (certainty && *certainty == 0)
        certainty = certaintyOf(area + QStringLiteral(" Certainty"));
    return certainty;
}

// The bounds of a range test of the value (steps shared by both halves);
// false when no comparison is made (value set to 0 when it rounds to 0).
bool AdviceEvaluation::RangeBounds(double& value, const QString& area, qint32& lower, qint32& upper)
{
    // False has two meanings here: with SkipReason set the rule must be skipped, without it there
    // is just no range to test. Callers have to check the reason to tell them apart.
    const std::optional<qint64> rounded = RoundWhole(value, kInt32Limit);
    if (!rounded)
        return Skip(QStringLiteral("the range value is out of range"));
    if (*rounded <= 0) {
        value = 0;
        return false;
    }
    const std::optional<qint64> certainty = Certainty(area);
    if (!certainty)
        return Skip(QStringLiteral("the certainty is no number or out of range"));
    // Ends the test before the division below, where a certainty of 0 would have no meaning. It
    // leaves no reason, so the rule is not skipped.
    if (*certainty <= 0)
        return false;
    const QString spreadText =
        m_sources.EngineRecord(area + QLatin1Char(' ') + m_rule.Statistic1 + QStringLiteral(" StdDev"));
    // An empty spread counts as 0 and ends the test without skipping the rule, while a text that
    // is no number skips it.
    std::optional<double> spread = spreadText.trimmed().isEmpty() ? 0.0 : StoreNumber(spreadText);
    if (!spread)
        return Skip(QStringLiteral("the spread \"%1\" is no number").arg(spreadText));
    const float s = static_cast<float>(*spread);
    if (!(s > 0))
        return false;
    // The margin is the spread divided by the certainty, so a higher certainty gives a narrower
    // range: a value of 10 with spread 4 and certainty 2 gives a margin of 2 and the range 8 to
    // 12.
    const float d = s / static_cast<float>(*certainty);
    const std::optional<qint64> up = RoundWhole(value + d, kInt32Limit);
    const std::optional<qint64> low = RoundWhole(value - d, kInt32Limit);
    if (!up || !low)
        return Skip(QStringLiteral("the range bounds are out of range"));
    upper = static_cast<qint32>(*up);
    lower = static_cast<qint32>(*low);
    // A value of 3 with spread 8 and certainty 2 would give -1 to 7; it becomes 1 to 7. The value
    // is the caller's FirstValue or SecondValue, so the public threshold changes to 1 as well.
    if (lower < 1) {
        lower = 1;
        value = 1;
    }
    const QString key = m_rule.Key();
    // Works like the words sum, with two sums: ranges of 2 to 5 and 1 to 4 add up to 3 and 9, and
    // "PAGE FREQUENCY" then uses 3 to 9 in place of its own bounds and clears both. A rule that
    // returned earlier has neither added nor cleared anything.
    if (key.contains(QStringLiteral("FREQUENCY"), Qt::CaseInsensitive)) {
        if (!key.contains(QStringLiteral("PAGE FREQUENCY"), Qt::CaseInsensitive)) {
            m_state.FrequencyLowerSum += lower;
            m_state.FrequencyUpperSum += upper;
        } else {
            const std::optional<qint64> sumLow = RoundWhole(m_state.FrequencyLowerSum, kInt32Limit);
            const std::optional<qint64> sumUp = RoundWhole(m_state.FrequencyUpperSum, kInt32Limit);
            if (!sumLow || !sumUp)
                return Skip(QStringLiteral("the frequency sums are out of range"));
            lower = static_cast<qint32>(*sumLow);
            upper = static_cast<qint32>(*sumUp);
            m_state.FrequencyLowerSum = 0;
            m_state.FrequencyUpperSum = 0;
        }
    }
    // Reached only with complete bounds, so the state keeps the last range that was really worked
    // out.
    m_state.LowRange = lower;
    m_state.HighRange = upper;
    return true;
}

bool AdviceEvaluation::FirstHalf(const QString& kind)
{
    const auto measure = [this, &kind]() {
        const double value = m_sources.Statistic(m_rule, kind, QStringLiteral("Statistic1"));
        // Keeps the figure within the range that the later rounding to a whole number accepts.
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kInt32Limit))
            return Skip(QStringLiteral("the figure of %1 is not finite or too large").arg(kind));
        FirstStatistic = value;
        return true;
    };
    const QString& a = kind;
    const auto is = [&a](const char* name) { return a == QLatin1String(name); };
    if (is("ALT")) {
        if (Excluded(128))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoAlts"))
            return Skip(QStringLiteral("no alt advice for the engine"));
        return measure();
    }
    if (is("ALWAYSDISPLAY") || is("ALWAYSFORENGINE")) {
        // Kinds that set Fires themselves leave FirstStatistic at 0, or at whatever they put
        // there. A plain comparison in Evaluate can still set Fires but does not clear it.
        Fires = true;
        return true;
    }
    if (is("BACKGROUNDCOLOREDTEXT")) {
        Fires = m_sources.Statistic(m_rule, QStringLiteral("HIDDEN TEXT"), QString()) != 0;
        return true;
    }
    if (is("BANNED DOMAINS")) {
        QString d = m_request.Page_DomainName.trimmed();
        qsizetype i = 0;
        for (;;) {
            i = d.indexOf(QLatin1Char('.'), i) + 1; // from position i + 1, 1-based
            if (i <= 0)
                break;
            d = d.mid(i - 1);
        }
        Fires = d.trimmed().toUpper() == m_rule.SpecialExpressionID.trimmed().toUpper();
        return true;
    }
    if (is("BODY TEXT")) {
        if (Excluded(1))
            return Skip(QStringLiteral("area excluded"));
        return measure();
    }
    if (is("COMMENT")) {
        if (Excluded(256))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoComments"))
            return Skip(QStringLiteral("no comment advice for the engine"));
        return measure();
    }
    if (is("DOMAINNAMELIMIT")) {
        // Value1 serves as the limit here, and Evaluate reads it again as the first threshold,
        // against a statistic that is still 0.
        const std::optional<double> limit = LeadingNumber(m_rule.Value1);
        if (!limit)
            return Skip(QStringLiteral("the limit is no number"));
        Fires = *limit < MissionModule::GetRootDomain(m_request.Page_DomainName).size();
        return true;
    }
    if (is("HEADING")) {
        if (Excluded(16))
            return Skip(QStringLiteral("area excluded"));
        return measure();
    }
    if (is("HOMEPAGE")) {
        FirstStatistic = ContainsAny(PageAddress(), {"DEFAULT.", "HOME.", "INDEX."}) ? 1.0 : 0.0;
        return true;
    }
    if (is("LINK TEXT")) {
        if (Excluded(32))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoLinkText"))
            return Skip(QStringLiteral("no link-text advice for the engine"));
        return measure();
    }
    if (is("META DESCRIPTION")) {
        if (Excluded(4))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoMetaDescription"))
            return Skip(QStringLiteral("no meta-description advice for the engine"));
        return measure();
    }
    if (is("META KEYWORDS")) {
        if (Excluded(2))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoMetaKeywords"))
            return Skip(QStringLiteral("no meta-keywords advice for the engine"));
        return measure();
    }
    if (is("MULTI-WORD KEYWORDS")) {
        Fires = m_searchWordCount > 1;
        return true;
    }
    if (is("PAGENAME")) {
        if (PageNameHoldsSearchWord())
            FirstStatistic = 1.0;
        return true;
    }
    if (is("PAGENAMENOTHOME")) {
        const QString address = PageAddress();
        qsizetype from = 0;
        for (const QLatin1String scheme : {QLatin1String("HTTP://"), QLatin1String("HTTPS://")}) {
            const qsizetype at = address.indexOf(scheme, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                from = at + scheme.size();
                break;
            }
        }
        const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
        const qsizetype last = slash >= from ? slash : -1;
        const QString tail = address.mid(last + 1);
        // A web address of a host alone is the site's home page: it has no
        // file name of its own (the dots of the host name are none).
        const bool hostAlone = from > 0 && last < 0;
        // A tail without a dot, such as that of a folder address ending in "/", leaves the
        // statistic at 0, as a home page does.
        if (!hostAlone && tail.contains(QLatin1Char('.')))
            FirstStatistic = ContainsAny(tail, {"DEFAULT.", "HOME.", "INDEX."}) ? 0.0 : 1.0;
        return true;
    }
    if (is("REPORTER")) {
        const QString value = m_sources.EngineDefinition(
            CommonProcs::EngineKey(m_request.Page_SearchEngine) + m_rule.Statistic1);
        // A value that was found stays a text, even if it looks like a number, so Compare ranks it
        // above any threshold; a missing one is the number 0.
        FirstStatistic = value.isEmpty() ? QVariant(0.0) : QVariant(value);
        return true;
    }
    if (is("SCRIPTINURL")) {
        // A script is told by its query, or by its folder or page name: the
        // letters of a host (www.plumbing.pl, shop.aspen.com) name none.
        const QString address = PageAddress();
        const bool script = ContainsAny(address, {"&", "?"}) || ContainsAny(AfterHost(address), {"cgi-", ".PL", ".ASP"});
        FirstStatistic = script ? 1.0 : 0.0;
        return true;
    }
    if (is("STRINGINAREA")) {
        FirstStatistic = m_sources.StringInArea(m_rule);
        return true;
    }
    if (is("STRINGINURL")) {
        // Tests the end of the address only and with exact letter case. The empty test is needed
        // because endsWith() is true for an empty text.
        Fires = !m_rule.Statistic1.isEmpty() && PageAddress().endsWith(m_rule.Statistic1);
        return true;
    }
    if (is("STRINGONPAGE")) {
        FirstStatistic = (!m_rule.Statistic1.isEmpty() && m_sources.StringOnPage(m_rule.Statistic1)) ? 1.0 : 0.0;
        return true;
    }
    if (is("SUBMITTER")) {
        const QString engineKey = CommonProcs::EngineKey(m_request.Page_SearchEngine);
        QString submitter = m_sources.EngineDefinition(engineKey + QStringLiteral("SubmitterName"));
        // An engine without a submitter definition is its own submitter, so its name forms the key
        // of the setting.
        if (submitter.isEmpty())
            submitter = m_request.Page_SearchEngine;
        const QString value = m_sources.SubmitterSetting(CommonProcs::EngineKey(submitter) + m_rule.Statistic1);
        FirstStatistic = value.isEmpty() ? QVariant(0.0) : QVariant(value);
        Fires = !value.isEmpty();
        return true;
    }
    if (is("TITLE")) {
        if (Excluded(8))
            return Skip(QStringLiteral("area excluded"));
        return measure();
    }
    if (is("URL")) {
        if (Excluded(64))
            return Skip(QStringLiteral("area excluded"));
        if (SwitchedOff("GenerateNoURLs"))
            return Skip(QStringLiteral("no address advice for the engine"));
        return measure();
    }
    if (is("?INURL")) {
        for (const QString& text : {PageAddress(), m_request.Page_FilePath_Name, m_request.Page_OriginalLocation}) {
            if (text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('$')) || text.contains(QLatin1Char('=')))
                Fires = true;
        }
        return true;
    }
    // These kinds have neither an exclusion bit nor an engine switch and are measured directly.
    for (const char* measured : {"BODY", "CONTROLS", "DOMAIN NAME", "FRAMES", "HEAD", "HIDDEN", "HTML", "JAVA",
                                 "KEYWORD", "META", "PAGE", "VBSCRIPT"}) {
        if (is(measured))
            return measure();
    }
    // A kind not handled above is no error: the statistic stays 0 and the switches and thresholds
    // in Evaluate still apply.
    return true;
}

bool AdviceEvaluation::SecondHalf()
{
    // Upper-cased for the comparisons here only; fields of the engine record are asked for with
    // Area2 as the rule writes it.
    const QString a2 = m_rule.Area2.toUpper();
    const auto is = [&a2](const char* name) { return a2 == QLatin1String(name); };
    const auto measure = [this, &a2]() {
        const double value = m_sources.Statistic(m_rule, a2, QStringLiteral("Statistic2"));
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(kInt32Limit))
            return Skip(QStringLiteral("the figure of %1 is not finite or too large").arg(a2));
        SecondStatistic = value;
        return true;
    };
    SecondStatistic = 0.0;
    if (is("ALWAYSFORENGINE")) {
        Fires = true;
    } else if (is("MULTI-WORD KEYWORDS")) {
        Fires = m_searchWordCount > 1;
    } else if (is("HOMEPAGE")) {
        SecondStatistic = ContainsAny(PageAddress(), {"DEFAULT.", "HOME.", "INDEX."}) ? 1.0 : 0.0;
    } else if (is("PAGENAME")) {
        // As in the first half, so that a rule can ask it of a page that is no home page.
        SecondStatistic = PageNameHoldsSearchWord() ? 1.0 : 0.0;
    } else {
        struct Switch {
            const char* area;
            const char* field;
        };
        // The areas an engine can switch off. A hit skips the whole rule, including a result the
        // first half already had.
        static const Switch switches[] = {
            {"META KEYWORDS", "GenerateNoMetaKeywords"}, {"META DESCRIPTION", "GenerateNoMetaDescription"},
            {"LINK TEXT", "GenerateNoLinkText"},         {"URL", "GenerateNoURLs"},
            {"ALT", "GenerateNoAlts"},                   {"COMMENT", "GenerateNoComments"},
        };
        bool done = false;
        for (const Switch& entry : switches) {
            if (!is(entry.area))
                continue;
            if (SwitchedOff(entry.field))
                return Skip(QStringLiteral("no advice on %1 for the engine").arg(a2));
            if (!measure())
                return false;
            done = true;
        }
        if (!done) {
            for (const char* measured : {"PAGE", "META", "TITLE", "HTML", "HEAD", "HEADING", "BODY TEXT", "BODY",
                                         "HIDDEN", "FRAMES", "CONTROLS", "JAVA", "VBSCRIPT"}) {
                if (is(measured) && !measure())
                    return false;
            }
        }
    }
    // Works on top of the first half's result, so a switch can make Fires true in time for the AND
    // test below.
    if (IsOn(m_rule.WhenAreaDoesNotExist) && NumberOf(SecondStatistic) == 0)
        Fires = true;
    if (IsOn(m_rule.WhenAreaExists) && NumberOf(SecondStatistic) > 0)
        Fires = true;
    bool thresholdEmpty = true;
    if (!ResolveValue(m_rule.Value2, SecondValue, thresholdEmpty))
        return false;
    if (m_rule.SpecialExpressionID == QLatin1String("%")) {
        if (IsNumber(SecondStatistic))
            SecondStatistic = PercentPrecision(SecondStatistic.toDouble());
        SecondValue = PercentPrecision(SecondValue);
    }
    if (!WordsSum(SecondValue))
        return false;
    // Without a threshold the conjunction is not looked at, and the result is that of the first
    // half and the two switches.
    if (thresholdEmpty)
        return true;
    const QString compare = m_rule.Compare2.toUpper();
    const QString conjunction = m_rule.Conjunction.toUpper();
    // OR compares in either case, AND only when something has fired so far. With any other
    // conjunction the second threshold has no effect.
    if (!(conjunction == QLatin1String("OR") || (conjunction == QLatin1String("AND") && Fires)))
        return true;
    // Cleared so that the second comparison has to earn the result again; otherwise a failed one
    // would leave the first half's true in place.
    if (conjunction == QLatin1String("AND"))
        Fires = false;
    bool known = false;
    if (Compare(SecondStatistic, compare, SecondValue, known)) {
        Fires = true;
    } else if (compare == QLatin1String("{FREQ>.49}")) {
        const std::optional<double> frequency =
            StoreNumber(m_sources.EngineRecord(m_rule.Area2 + QStringLiteral(" Frequency")));
        // A missing or unreadable frequency counts as 0 and does not fire; neither does exactly
        // 0.49.
        Fires = frequency.value_or(0) > 0.49;
    } else if (compare == QLatin1String("{RANGE}")) {
        qint32 lower = 0;
        qint32 upper = 0;
        if (RangeBounds(SecondValue, m_rule.Area2, lower, upper)) {
            const std::optional<qint64> s2 = RoundWhole(NumberOf(SecondStatistic), kInt32Limit);
            if (!s2)
                return Skip(QStringLiteral("the second figure is out of range"));
            Fires = *s2 < lower || *s2 > upper;
        } else if (!SkipReason.isEmpty()) {
            return false;
        }
    }
    return true;
}

AdviceEvaluation::Result AdviceEvaluation::Evaluate(const QString& kind)
{
    // Only these two are reset. SkipReason, MissingFigure and ValueFieldName keep what an earlier
    // call left, and a stale reason would turn a range test that does not apply into a skip, so
    // use a new object for each evaluation.
    Fires = false;
    RangeDirection.clear();
    if (!FirstHalf(kind))
        return Result::Skip;
    // The switches of the area's presence.
    if (IsOn(m_rule.WhenAreaDoesNotExist) &&
        ((IsNumber(FirstStatistic) && FirstStatistic.toDouble() == 0) ||
         (!IsNumber(FirstStatistic) && FirstStatistic.toString().isEmpty())))
        Fires = true;
    // For a text the area exists from two characters on; a single character counts neither as
    // existing nor as missing.
    if (IsOn(m_rule.WhenAreaExists) &&
        ((IsNumber(FirstStatistic) && FirstStatistic.toDouble() > 0) ||
         (!IsNumber(FirstStatistic) && FirstStatistic.toString().size() > 1)))
        Fires = true;
    // The first threshold.
    bool thresholdEmpty = true;
    if (!ResolveValue(m_rule.Value1, FirstValue, thresholdEmpty))
        return Result::Skip;
    // Both sides are brought to the same precision, after the threshold is resolved and before it
    // is compared. A statistic that is a text is left as it is.
    if (m_rule.SpecialExpressionID == QLatin1String("%")) {
        if (IsNumber(FirstStatistic))
            FirstStatistic = PercentPrecision(FirstStatistic.toDouble());
        FirstValue = PercentPrecision(FirstValue);
    }
    if (!WordsSum(FirstValue))
        return Result::Skip;
    if (!thresholdEmpty) {
        const QString compare = m_rule.Compare1.toUpper();
        bool known = false;
        // A failed plain comparison leaves Fires alone, so a result from the first half or a
        // presence switch stands. The tests in braces below assign it outright when they apply.
        if (Compare(FirstStatistic, compare, FirstValue, known)) {
            Fires = true;
        } else if (!known && compare == QLatin1String("{FREQ>.49}")) {
            const std::optional<double> frequency =
                StoreNumber(m_sources.EngineRecord(m_rule.Area1 + QStringLiteral(" Frequency")));
            Fires = frequency.value_or(0) > 0.49;
        } else if (!known && compare == QLatin1String("{RANGE}")) {
            if (!IsNumber(FirstStatistic))
            {
                Skip(QStringLiteral("a range test on a text"));
                return Result::Skip;
            }
            qint32 lower = 0;
            qint32 upper = 0;
            if (RangeBounds(FirstValue, m_rule.Area1, lower, upper)) {
                const std::optional<qint64> s = RoundWhole(FirstStatistic.toDouble(), kInt32Limit);
                if (!s) {
                    Skip(QStringLiteral("the figure is out of range"));
                    return Result::Skip;
                }
                if (*s < lower) {
                    Fires = true;
                    // The direction is the way the figure has to move: with a range of 8 to 12, a
                    // figure of 5 gives "increasing" and 15 gives "decreasing".
                    RangeDirection = CommonModule::GetLocalizedString(12160, QStringLiteral("increasing"));
                } else if (*s > upper) {
                    Fires = true;
                    RangeDirection = CommonModule::GetLocalizedString(12161, QStringLiteral("decreasing"));
                } else {
                    // A figure on or between the bounds also takes back what a presence switch set
                    // before.
                    Fires = false;
                }
            } else if (!SkipReason.isEmpty()) {
                return Result::Skip;
            }
        } else if (!known && compare == QLatin1String("{PROMRANGE}")) {
            const std::optional<qint64> certainty = Certainty(m_rule.Area1);
            if (!certainty) {
                Skip(QStringLiteral("the certainty is no number or out of range"));
                return Result::Skip;
            }
            // Tests the lower side only, against the threshold itself and not a range. The
            // certainty merely decides whether the test is made; at 0 or below, Fires keeps its
            // value.
            if (*certainty > 0)
                Fires = NumberOf(FirstStatistic) < FirstValue;
        }
    }
    // A rule dropped here enters the second half as not fired, so AND makes no comparison unless a
    // presence switch there sets Fires again, while OR still does.
    if (Fires && !ValueFieldName.contains(QStringLiteral("MAX LENGTH")))
        Fires = m_sources.KeepsGeneratedArea(m_rule.Key());
    if (!m_rule.Area2.isEmpty()) {
        if (!SecondHalf())
            return Result::Skip;
        // Asked again because the second half may have set Fires anew, and because ValueFieldName
        // may now come from the second threshold.
        if (Fires && !ValueFieldName.contains(QStringLiteral("MAX LENGTH")))
            Fires = m_sources.KeepsGeneratedArea(m_rule.Key());
    }
    return Fires ? Result::Fires : Result::Silent;
}
