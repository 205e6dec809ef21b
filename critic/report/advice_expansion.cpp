/*
 * Turns the description of an advice rule into the finished suggestion. Expand moves the text from
 * m_rest to m_output one tag at a time: Tag writes the value of a tag to the output or rewrites
 * what is still to come, and engine tags do the same from outside through Rest and Output. Flags
 * link the steps: m_leaveOut drops the whole suggestion, m_singular decides the next plural, and
 * m_keepPending makes KeepTest judge an optional block right after its inner tag has been written.
 * The inside-optional flag belongs to the caller and is shared by reference.
 */
#include "critic/report/advice_expansion.h"

#include "core/common_module.h"
#include "critic/report/critic_anchor.h"
#include "platform/common_procs.h"
#include "reports/report_escaping.h"
#include "services/compat.h"
#include "services/text_helpers.h"

#include <QLocale>
#include <cmath>

namespace {

// Only a variant holding a double counts as a figure here. An integer variant is handled as text,
// so a statistic that should be formatted or compared as a number has to be stored as a double.
bool IsNumberVariant(const QVariant& value)
{
    return value.typeId() == QMetaType::Double;
}

// Reads the text in the user's number format first and falls back to the store's format. The
// finite check sends a text that parses as infinity or NaN on to the second reading, so it cannot
// enter a comparison from here.
std::optional<double> LocaleNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(value))
        return value;
    return AdviceEvaluation::StoreNumber(text);
}

} // namespace

// The rule, evaluation, state, texts and the optional flag are held by reference and must outlive
// this object. The two values are copied because ValueText may raise them, and the evaluation has
// to stay as it was.
AdviceExpansion::AdviceExpansion(const AdviceRule& rule, const AdviceEvaluation& evaluation, const AdviceState& state,
                                 IAdviceTexts& texts, bool& insideOptional, QStringList areaNames, bool english)
    : m_rule(rule),
      m_evaluation(evaluation),
      m_state(state),
      m_texts(texts),
      m_insideOptional(insideOptional),
      m_areaNames(std::move(areaNames)),
      m_english(english),
      m_value1(evaluation.FirstValue),
      m_value2(evaluation.SecondValue)
{
}

QString AdviceExpansion::Anchor(const QString& address, const QString& linkHtml, bool allowRelative)
{
    return CriticAnchor::Link(address, linkHtml, allowRelative);
}

QString AdviceExpansion::FixDecimals(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::floor(value))
        return locale.toString(value, 'f', 0);
    QString text = locale.toString(std::round(value * 100.0) / 100.0, 'f', 2);
    const QString separator = Compat::DecimalSeparatorOf(locale);
    // The separator stops this loop, so zeros of the whole part survive: 10.001 gives "10.00",
    // then "10." and, once the separator is cut, "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(separator.size());
    if (text.startsWith(QLatin1Char('0') + separator))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0") + separator))
        text.remove(1, 1);
    // A small negative figure rounds to minus zero: -0.001 arrives here as "-0" and is shown as
    // "0".
    if (text.isEmpty() || text == separator || text == QStringLiteral("-") || text == QStringLiteral("-0"))
        return QStringLiteral("0");
    return text;
}


// Two whole numbers give false even when they are the same, so callers must handle that case
// themselves. 0.456 and 0.46 both come to 46 hundredths and are equal; 5 and 5 are not.
bool AdviceExpansion::EqualFigures(double a, double b)
{
    const bool fractions = a != std::floor(a) || b != std::floor(b);
    if (!fractions)
        return false;
    return std::llround(a * 100.0) == std::llround(b * 100.0);
}

// With "A {OPTIONAL}b" written and "c{/OPTIONAL} D" to come, the output becomes "A " and the rest
// " D". If the output holds no marker it is emptied, and if no closing tag follows the rest is
// emptied.
void AdviceExpansion::RemoveOptionalBlock(QString& output, QString& rest)
{
    const qsizetype last = output.lastIndexOf(QStringLiteral("{OPTIONAL"));
    output = last >= 0 ? output.left(last) : QString();
    // The block being removed is already open, so the count starts at one. In
    // "x{OPTIONAL}y{/OPTIONAL}z{/OPTIONAL}w" the first closing tag only ends the inner block, and
    // "w" is what remains.
    qint32 depth = 1;
    qsizetype from = 0;
    qsizetype close = -1;
    while (depth > 0) {
        const qsizetype open = rest.indexOf(QStringLiteral("{OPTIONAL}"), from, Qt::CaseInsensitive);
        close = rest.indexOf(QStringLiteral("{/OPTIONAL}"), from, Qt::CaseInsensitive);
        if (close < 0)
            break;
        if (open >= 0 && open < close) {
            ++depth;
            // The steps of 10 and 11 are the lengths of the opening and closing tags; they must
            // change with the tag texts.
            from = open + 10;
        } else {
            --depth;
            from = close + 11;
        }
    }
    rest = close >= 0 ? rest.mid(close + 11) : QString();
}

// Outside an optional block this does nothing, and the sentence stays without the value. The flag
// is cleared here because the removal also takes the closing tag, which therefore never reaches
// Tag.
void AdviceExpansion::NoValue()
{
    if (m_insideOptional) {
        RemoveOptionalBlock(m_output, m_rest);
        m_insideOptional = false;
    }
}

// The closing name is only checked for being somewhere ahead; the cut itself is made at the next
// brace, so the link text must not hold tags of its own. "click here{/X} now" returns "click here"
// and leaves " now". Without the closing tag all the remaining text becomes the link text.
QString AdviceExpansion::ClosingTagText(const QString& closingName)
{
    const qsizetype brace = m_rest.indexOf(QLatin1Char('{'));
    QString text;
    if (m_rest.contains(closingName, Qt::CaseInsensitive) && brace >= 0) {
        text = m_rest.left(brace);
        const qsizetype end = m_rest.indexOf(QLatin1Char('}'), brace);
        m_rest = end >= 0 ? m_rest.mid(end + 1) : QString();
    } else {
        text = m_rest;
        m_rest.clear();
    }
    return text;
}

// Percent rules are formatted as they are. For other rules a value below 1, or one that is not
// finite, is raised to 1, so 0.4 is written as "1". The raise goes through a reference into the
// member, so a later tag for the same value sees it too.
QString AdviceExpansion::ValueText(bool first)
{
    double& value = first ? m_value1 : m_value2;
    if (m_rule.SpecialExpressionID == QLatin1String("%")) {
        m_singular = value == 1;
        return GlobalModule::FixPercent(QVariant(value), false, true, false);
    }
    if (!std::isfinite(value))
        value = 0;
    if (value < 1)
        value = 1;
    m_singular = value == 1;
    const std::optional<qint64> whole = AdviceEvaluation::RoundWhole(value, 2147483647);
    return whole ? QString::number(*whole) : QStringLiteral("0");
}

// Runs before the tags are expanded, so only names in the description itself are linked, not those
// that tags bring in. A name counts when it follows a blank or starts the text and is followed by
// a comma, blank or full stop. For "title", the one inside "Subtitle" is passed over, and a name
// that ends the text is not linked.
void AdviceExpansion::LinkAreaNames()
{
    for (const QString& name : m_areaNames) {
        if (name.isEmpty())
            continue;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = m_rest.indexOf(name, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qsizetype after = at + name.size();
            const bool startOk = at == 0 || m_rest.at(at - 1) == QLatin1Char(' ');
            const bool endOk = after < m_rest.size() &&
                               (m_rest.at(after) == QLatin1Char(',') || m_rest.at(after) == QLatin1Char(' ') ||
                                m_rest.at(after) == QLatin1Char('.'));
            if (!startOk || !endOk) {
                from = at + 1;
                continue;
            }
            const QString help = m_texts.ConfigValue(name + QStringLiteral("Help"));
            const QString replacement = help.isEmpty() ? name : Anchor(help, name);
            m_rest.replace(at, name.size(), replacement);
            // The search goes on behind the inserted anchor; otherwise the name inside the link
            // would be found again and wrapped once more.
            from = at + replacement.size();
        }
    }
}

// With its closing tag next, the text between the two tags is the link text, and an address found
// in the statistic is wrapped around it. A statistic without an address is written itself and the
// link text is dropped. Without the closing tag a number is formatted by the rule's special
// expression, "%" or ".", and otherwise as a whole number.
QString AdviceExpansion::FileText(bool first)
{
    const QVariant& statistic = first ? m_evaluation.FirstStatistic : m_evaluation.SecondStatistic;
    const QString closing = first ? QStringLiteral("{/FILE1}") : QStringLiteral("{/FILE2}");
    m_singular = IsNumberVariant(statistic) && statistic.toDouble() == 1;
    const qsizetype brace = m_rest.indexOf(QLatin1Char('{'));
    if (brace >= 0 && m_rest.mid(brace, closing.size()).compare(closing, Qt::CaseInsensitive) == 0) {
        const QString linkText = m_rest.left(brace);
        m_rest = m_rest.mid(brace + closing.size());
        const QString text = IsNumberVariant(statistic) ? QString() : statistic.toString();
        const qsizetype href = text.indexOf(QStringLiteral("href=\""), 0, Qt::CaseInsensitive);
        if (href >= 0) {
            const qsizetype end = text.indexOf(QStringLiteral("\">"), href + 6);
            // Only the address is taken over from the statistic's markup; the anchor is built
            // anew, and relative addresses are refused because the address comes from page data.
            if (end >= 0)
                return Anchor(text.mid(href + 6, end - href - 6), linkText, false);
        }
        return IsNumberVariant(statistic) ? QString::number(statistic.toDouble())
                                          : ReportEscaping::SanitizeListingHtml(text);
    }
    if (!IsNumberVariant(statistic))
        return ReportEscaping::SanitizeListingHtml(statistic.toString());
    const double value = statistic.toDouble();
    if (m_rule.SpecialExpressionID == QLatin1String("%"))
        return GlobalModule::FixPercent(QVariant(value));
    if (m_rule.SpecialExpressionID == QLatin1String("."))
        return GlobalModule::FixPercent(QVariant(value), false, false, true);
    const std::optional<qint64> whole = AdviceEvaluation::RoundWhole(value, 2147483647);
    return whole ? QString::number(*whole) : QStringLiteral("0");
}

// Compares the recommended value with the page's statistic, where a statistic that is text counts
// as 0. Figures with fractions that agree at two decimals leave the suggestion out.
void AdviceExpansion::IncreaseDecrease()
{
    double value = m_evaluation.FirstValue;
    if (m_rule.SpecialExpressionID == QLatin1String("%"))
        value = AdviceEvaluation::PercentPrecision(value);
    const double statistic =
        IsNumberVariant(m_evaluation.FirstStatistic) ? m_evaluation.FirstStatistic.toDouble() : 0.0;
    if (EqualFigures(statistic, value)) {
        m_leaveOut = true;
        return;
    }
    const QString increasing = CommonModule::GetLocalizedString(12160, QStringLiteral("increasing"));
    const QString decreasing = CommonModule::GetLocalizedString(12161, QStringLiteral("decreasing"));
    // Compared as the advice shows them (two decimals), so every locale
    // gives the same advice.
    const double shownValue = std::round(value * 100.0) / 100.0;
    const double shownStatistic = std::round(statistic * 100.0) / 100.0;
    // The marker separates two wordings written before this tag. With "Add words.<-@->Consider "
    // in the output and " it." to come, value 5 against statistic 3 gives "Add words.", and value
    // 3 against 5 gives "Consider decreasing it.".
    const qsizetype marker = m_output.indexOf(QStringLiteral("<-@->"));
    if (marker >= 0) {
        if (m_evaluation.RangeDirection == QLatin1String("increasing") || shownValue > shownStatistic) {
            m_output = m_output.left(marker);
            // The wording before the marker is complete in itself, so the text after the tag is
            // dropped.
            m_rest.clear();
        } else if (shownValue == shownStatistic) {
            // Equal whole numbers end up here, since EqualFigures does not report them.
            m_leaveOut = true;
        } else {
            m_output = m_output.mid(marker + 5) + decreasing;
        }
        return;
    }
    if (!m_evaluation.RangeDirection.isEmpty())
        m_output += m_evaluation.RangeDirection;
    else if (shownValue > shownStatistic)
        m_output += increasing;
    else if (shownStatistic > shownValue)
        m_output += decreasing;
}

// Expects the name in capitals and without blanks around it, as Expand passes it.
void AdviceExpansion::Tag(const QString& name)
{
    const auto is = [&name](const char* tag) { return name == QLatin1String(tag); };
    if (is("OPTIONAL")) {
        // The marker goes back into the output so that RemoveOptionalBlock can find where the
        // block began; Expand strips the markers that are left at the end.
        m_output += QStringLiteral("{OPTIONAL}");
        m_insideOptional = true;
    } else if (is("/OPTIONAL")) {
        m_insideOptional = false;
    } else if (is("AREA1") || is("AREA2")) {
        QString text = (is("AREA1") ? m_rule.Area1 : m_rule.Area2).trimmed();
        // The help address is looked up under the rule's own area name, before the URL area gets
        // its longer display name.
        const QString help = m_texts.ConfigValue(text + QStringLiteral("Help"));
        if (text.toUpper() == CommonModule::GetLocalizedString(9351, QStringLiteral("URL")).toUpper())
            text = CommonModule::GetLocalizedString(12162, QStringLiteral("Hyperlink Url"));
        m_output += help.isEmpty() ? text : Anchor(help, text);
    } else if (is("VALUE1") || is("VALUE2")) {
        m_output += ValueText(is("VALUE1"));
    } else if (is("FILE1") || is("FILE2")) {
        m_output += FileText(is("FILE1"));
    } else if (is("RANGE")) {
        if (m_state.LowRange == m_state.HighRange)
            m_output += CommonModule::GetLocalizedString(12158, QStringLiteral(" of {LOWRANGE}"))
                            .replace(QStringLiteral("{LOWRANGE}"), QString::number(m_state.LowRange));
        else
            m_output += CommonProcs::ReplacePairs(
                CommonModule::GetLocalizedString(12159, QStringLiteral(" from {LOWRANGE} to {HIGHRANGE}")),
                {QStringLiteral("{LOWRANGE}"), QString::number(m_state.LowRange), QStringLiteral("{HIGHRANGE}"),
                 QString::number(m_state.HighRange)});
    } else if (is("TRUE/FALSE")) {
        // All the remaining text is split at the bars. From "yes||no" a rule that fires keeps
        // "yes" and one that does not keeps "no"; without bars the latter keeps nothing.
        const qsizetype bars = m_rest.indexOf(QStringLiteral("||"));
        if (m_evaluation.Fires)
            m_rest = bars >= 0 ? m_rest.left(bars) : m_rest;
        else
            m_rest = bars >= 0 ? m_rest.mid(bars + 2) : QString();
    } else if (is("INCREASE/DECREASE")) {
        IncreaseDecrease();
    } else if (is("PAGESIZE")) {
        const std::optional<qint64> size = m_texts.PageSize();
        if (size)
            m_output += QString::number(*size);
        else
            NoValue();
    } else if (is("FREEDOMAINNAME")) {
        m_output += ReportEscaping::HtmlText(m_texts.FreeDomainName());
    } else if (is("CURRENTEXT")) {
        const QString domain = m_texts.DomainName();
        const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
        const QString ending = dot >= 0 ? domain.mid(dot) : QString();
        const QString statistic = IsNumberVariant(m_evaluation.FirstStatistic)
                                      ? QString::number(m_evaluation.FirstStatistic.toDouble())
                                      : m_evaluation.FirstStatistic.toString();
        // When the statistic already contains the ending of the page's own domain, the suggestion
        // is left out.
        if (!ending.isEmpty() && statistic.contains(ending))
            m_leaveOut = true;
        else
            m_output += ReportEscaping::HtmlText(ending);
    } else {
        m_texts.EngineTag(name, *this);
    }
}

// Takes back what the inner tag wrote after the mark and compares it with the quoted value. For
// KEEPIF[[VALUE1]]>"5" and a value of 10 both sides are numbers, so 10 is greater and the block
// stays; compared as text, "10" would come before "5".
void AdviceExpansion::KeepTest()
{
    m_keepPending = false;
    // The quoted value was put in capitals together with its tag, so the tested text is too.
    const QString tested = m_output.mid(m_keepMark).trimmed().toUpper();
    m_output.truncate(m_keepMark);
    // From here on the block is open like a plain one, so a later tag without a value can still
    // remove it.
    m_insideOptional = true;
    const std::optional<double> a = LocaleNumber(tested);
    const std::optional<double> b = LocaleNumber(m_keepValue);
    const bool numbers = a && b && !tested.isEmpty() && !m_keepValue.trimmed().isEmpty();
    const int order = numbers ? (*a < *b ? -1 : (*a > *b ? 1 : 0)) : Compat::CompareText(tested, m_keepValue);
    bool keep = false;
    switch (m_keepOperator) {
    case 0: keep = order == 0; break;
    case 1: keep = order != 0; break;
    case 2: keep = order > 0; break;
    case 3: keep = order < 0; break;
    }
    if (!keep) {
        RemoveOptionalBlock(m_output, m_rest);
        m_insideOptional = false;
    }
}

std::optional<QString> AdviceExpansion::Expand(const QString& description)
{
    // The working state is reset for each description, so one object can expand several in turn.
    m_rest = description;
    m_output.clear();
    m_leaveOut = false;
    m_keepPending = false;
    m_singular = false;
    LinkAreaNames();
    while (m_rest.contains(QLatin1Char('{')) && !m_leaveOut) {
        const qsizetype open = m_rest.indexOf(QLatin1Char('{'));
        m_output += m_rest.left(open);
        m_rest = m_rest.mid(open + 1);
        const qsizetype close = m_rest.indexOf(QLatin1Char('}'));
        // A brace that is never closed is dropped, and the text after it is kept as it stands.
        if (close < 0) {
            m_output += m_rest;
            m_rest.clear();
            break;
        }
        // Tag names may be written in any letter case. The capitals also reach the quoted value of
        // a keep condition.
        QString name = m_rest.left(close).toUpper().trimmed();
        m_rest = m_rest.mid(close + 1);
        if (name.startsWith(QStringLiteral("OPTIONAL")) && name.size() > 8) {
            const qsizetype keepIf = name.indexOf(QStringLiteral(":KEEPIF[["), 8);
            const qsizetype inner = keepIf >= 0 ? keepIf + 9 : -1;
            const qsizetype innerEnd = inner >= 0 ? name.indexOf(QStringLiteral("]]"), inner) : -1;
            if (innerEnd < 0) {
                // A keep condition that cannot be read is a plain optional block.
                name = QStringLiteral("OPTIONAL");
            } else {
                const QString innerName = name.mid(inner, innerEnd - inner).trimmed();
                const qsizetype firstQuote = name.indexOf(QLatin1Char('"'), innerEnd + 2);
                const qsizetype lastQuote = name.lastIndexOf(QLatin1Char('"'));
                const QString op = (firstQuote >= 0 ? name.mid(innerEnd + 2, firstQuote - innerEnd - 2)
                                                    : name.mid(innerEnd + 2))
                                       .trimmed();
                m_keepValue = (firstQuote >= 0 && lastQuote > firstQuote)
                                  ? name.mid(firstQuote + 1, lastQuote - firstQuote - 1)
                                  : QString();
                if (op == QLatin1String("="))
                    m_keepOperator = 0;
                else if (op == QLatin1String("<>"))
                    m_keepOperator = 1;
                else if (op == QLatin1String(">"))
                    m_keepOperator = 2;
                else if (op == QLatin1String("<"))
                    m_keepOperator = 3;
                m_keepPending = true;
                // The marker is written before the mark is taken: a removal then finds the start
                // of the block, and the tested text does not include the marker.
                m_output += QStringLiteral("{OPTIONAL}");
                m_keepMark = m_output.size();
                name = innerName;
            }
        }
        Tag(name);
        if (m_english) {
            const qsizetype p = m_rest.indexOf(QLatin1Char('('));
            const qsizetype brace = m_rest.indexOf(QLatin1Char('{'));
            // Applies only when "(s)" is the next bracket and stands before the next tag.
            // "{VALUE1} word(s)" gives "1 word" for 1 and "3 words" for 3.
            if (p >= 0 && (brace < 0 || brace > p) && m_rest.mid(p, 3) == QLatin1String("(s)")) {
                m_output += m_rest.left(p) + (m_singular ? QString() : QStringLiteral("s"));
                m_rest = m_rest.mid(p + 3);
            }
        }
        m_singular = false;
        if (m_keepPending)
            KeepTest();
    }
    m_output += m_rest;
    m_rest.clear();
    m_output.remove(QStringLiteral("{OPTIONAL}"));
    // An optional block left open ends with its description.
    m_insideOptional = false;
    if (m_leaveOut || m_output.isEmpty())
        return std::nullopt;
    return m_output;
}
