/*
 * Formats and reads numbers in the user's locale, cuts and cleans texts, and sorts or edits
 * collections. The numeric code asks for the separators at each call and passes them on to Compat,
 * so none is kept between calls. CompareItems gives both sorts the same ordering, and
 * SortCollection changes its collections through MoveItem alone. The functions that catch AppError
 * hand it to ReportOrRethrow and, when that returns, answer with an empty or zero value. Apart
 * from the random generator, no changeable state outlives a call.
 */
#include "services/text_helpers.h"

#include "core/collection_ex.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/html_escaping.h"

#include <QRandomGenerator>

namespace GlobalModule {

namespace {

const QString Module = QStringLiteral("GlobalModule");

// The decimal separator of the user's locale, asked afresh at each use.
QChar DecimalSeparator()
{
    const QString separator = TextCodec::DecimalSeparator();
    // front() needs a text that is not empty, so an empty answer is replaced by a point.
    return separator.isEmpty() ? QLatin1Char('.') : separator.front();
}

// The group separator of the user's locale, never equal to the decimal separator.
QChar GroupSeparator(QChar decimalSeparator)
{
    const QChar group = Compat::GroupSeparatorOf(QLocale());
    // Equal marks would leave a text such as 1,234 with two readings. With a decimal comma the
    // group mark becomes a point, with any other decimal mark a comma.
    if (group == decimalSeparator)
        return decimalSeparator == u',' ? QLatin1Char('.') : QLatin1Char(',');
    return group;
}

// The platform's Trim: spaces (U+0020) only.
QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// Digits past the end read as 0, so the fraction 5 behaves like 500 in FixPercent's rounding. The
// text must hold decimal digits alone, because the character code is turned into a value without a
// check.
int DigitAt(const QString& digits, qsizetype index)
{
    return index < digits.size() ? digits[index].unicode() - u'0' : 0;
}

// Adds one to a text of decimal digits.
QString IncrementDigits(const QString& digits)
{
    // Decimal arithmetic carries through the digits, so 199 becomes 200. An empty text, or one
    // that Parse rejects, counts as 0 and gives 1.
    return (Compat::Decimal::Parse(digits.isEmpty() ? QStringLiteral("0") : digits).value_or(Compat::Decimal())
            + Compat::Decimal(1))
        .ToText();
}

// Compares two items as the sorts do: as texts without regard to case when the
// probe (the item read at the probing position) is a text, otherwise by value.
int CompareItems(const QVariant& a, const QVariant& b, const QVariant& probe)
{
    // The probe alone picks the kind of comparison: the text "9" and the number 10 are compared as
    // texts when "9" is the probe, and as numbers when 10 is.
    if (probe.typeId() == QMetaType::QString)
        return Compat::CompareText(a.toString(), b.toString());
    const QChar decimal = DecimalSeparator();
    const QChar group = GroupSeparator(decimal);
    const double x = Compat::ToDouble(a, decimal, group);
    const double y = Compat::ToDouble(b, decimal, group);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Moves the item at position from so that it ends at position to, keeping its
// key; the same move is made on the parallel collection.
void MoveItem(CCollectionEx& collection, CCollectionEx* parallel, bool reKey, qint32 from, qint32 to)
{
    // Positions are 1-based while Keys() is a 0-based list, hence from - 1. Value and key are read
    // first and the item is removed before it is added again, so the collection never holds the
    // same key twice.
    auto move = [from, to](CCollectionEx& c, const std::optional<QString>& newKey) {
        const QVariant value = c.Item(from);
        const QString key = c.Keys().at(from - 1);
        c.Remove(from);
        const std::optional<QString> theKey = newKey ? newKey : std::optional<QString>(key);
        // Count() is one lower after the removal. With five items and a move from 2 to 5, four
        // remain, nothing stands at 5 to insert before, and the value goes after the fourth. A
        // move from 2 to 4 inserts before the present fourth item.
        if (to <= c.Count())
            c.Add(value, theKey, to);
        else
            c.Add(value, theKey, std::nullopt, c.Count());
    };
    // Read before the first move, because afterwards another item stands at this position and
    // reKey would take the wrong text.
    const QVariant moved = collection.Item(from);
    move(collection, std::nullopt);
    if (parallel != nullptr)
        move(*parallel, reKey ? std::optional<QString>(moved.toString()) : std::nullopt);
}

} // namespace

QString FixPercent(const QVariant& pctin, bool NoPct, bool RoundResult, bool FrequencyCalc)
{
    TraceScope trace(Module, QStringLiteral("Function FixPercent"),
                     {{QStringLiteral("pctin"), pctin},
                      {QStringLiteral("NoPct"), NoPct},
                      {QStringLiteral("RoundResult"), RoundResult},
                      {QStringLiteral("FrequencyCalc"), FrequencyCalc}});
    try {
        const QChar separator = DecimalSeparator();
        const Compat::Decimal value = Compat::ToDecimal(pctin, separator, GroupSeparator(separator));
        const QString text = value.ToText(separator).trimmed();

        // Rounding works on the digits of the text and looks no further than the second decimal.
        // For 9.96 the 6 raises a from 9 to 10, so a becomes 0 and IncrementDigits turns the whole
        // part into 10, which gives 10.0.
        if (FrequencyCalc) {
            const qsizetype point = text.indexOf(separator);
            if (point < 0)
                return text + separator + QLatin1Char('0');
            const QString fraction = text.mid(point + 1);
            if (fraction.size() == 1)
                return text;
            // The sign is set aside so that rounding acts on the magnitude: -9.96 is handled as
            // 9.96 and comes out as -10.0.
            const bool negative = text.startsWith(QLatin1Char('-'));
            QString whole = text.left(point);
            if (negative)
                whole.remove(0, 1);
            int a = DigitAt(fraction, 0);
            if (DigitAt(fraction, 1) >= 5)
                ++a;
            if (a > 9) {
                a = 0;
                whole = IncrementDigits(whole);
            }
            return (negative ? QStringLiteral("-") : QString()) + whole + separator + QString::number(a);
        }

        QString percent;
        qint64 wholePart = 0;
        int a = 0;
        if (value.Sign() <= 0) {
            wholePart = 0;
        } else if (value == Compat::Decimal(1)) {
            wholePart = 100;
        } else {
            // 0.999 is multiplied and gives 99.9, whereas 1.5 is used as it stands and gives 1.5.
            const Compat::Decimal p = value > Compat::Decimal(1) ? value : value * Compat::Decimal(100);
            const QString digits = p.ToText();
            const qsizetype point = digits.indexOf(QLatin1Char('.'));
            const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
            wholePart = p.ToInt64();
            a = DigitAt(fraction, 0);
            int b = DigitAt(fraction, 1);
            const int c = DigitAt(fraction, 2);
            // The third decimal rounds the second, and the second so rounded then rounds the
            // first. For 12.345 the 5 turns b from 4 into 5, which turns a from 3 into 4, giving
            // 12.4.
            if (c >= 5)
                ++b;
            if (b == 10) {
                b = 0;
                ++a;
            }
            // Reached when a was 9 and b has just carried, as in 99.995, which becomes 100.0. b is
            // then 0, so the same test further down serves cases such as 99.96, where b itself
            // raises a to 10.
            if (a == 10) {
                a = 0;
                ++wholePart;
            }
            if (b >= 5)
                ++a;
            if (a == 10) {
                a = 0;
                ++wholePart;
            }
        }
        // The digit tested here is already rounded: 12.45 has a = 5 by now and gives 13.
        if (RoundResult)
            percent = QString::number(wholePart + (a >= 5 ? 1 : 0));
        else
            percent = QString::number(wholePart) + separator + QString::number(a);
        if (!NoPct)
            percent += CommonModule::GetLocalizedString(12227, QStringLiteral("%"));
        return percent;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

Compat::Decimal StringToDecimal(const QString& stringin)
{
    TraceScope trace(Module, QStringLiteral("Function StringToDecimal"), {{QStringLiteral("stringin"), stringin}});
    try {
        const QString text = stringin.trimmed();
        // Recursion takes care of the sign, so the code below sees the magnitude only. Spaces
        // between the sign and the digits are trimmed by the inner call.
        if (text.startsWith(QLatin1Char('-')))
            return -StringToDecimal(text.mid(1));

        const QChar separator = DecimalSeparator();
        const QChar group = GroupSeparator(separator);
        // Failing IsNumeric does not end the matter: a text with a separator or a point goes on,
        // since it may be written with a mark other than the locale's. A lone mark has no digits
        // and gives 0.
        if (!Compat::IsNumeric(text, separator, group)) {
            if (!text.contains(separator) && !text.contains(QLatin1Char('.')))
                return {};
            if (text.size() <= 1)
                return {};
        }

        qsizetype point = text.indexOf(separator);
        // With a decimal comma, the later of the first comma and the first point is taken as the
        // decimal mark. In 1,234.5 the comma is at 1 and the point at 5, so the point wins; in
        // 1.234,5 the comma at 5 does.
        if (separator != u'.') {
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            if (dot > point)
                point = dot;
        }
        // Only a text that passed IsNumeric gets here without a mark. It is converted whole,
        // without the 32-bit limit that CLng sets on the integer part below.
        if (point < 0)
            return Compat::TextToDecimal(text, separator, group);

        QString integerText = text.left(point);
        integerText.remove(QLatin1Char('.'));
        integerText.remove(QLatin1Char(','));
        const qint32 integerPart =
            integerText.isEmpty() ? 0 : Compat::CLng(Compat::TextToDouble(integerText, separator, group));
        // The fraction is read as an integer and divided by ten to the power of its length, so
        // "25" becomes 25 / 100. Taking six characters turns 0.1234567 into 0.123456.
        const QString fraction = text.mid(point + 1, 6);
        Compat::Decimal result(integerPart);
        if (!fraction.isEmpty()) {
            Compat::Decimal scale(1);
            for (qsizetype i = 0; i < fraction.size(); ++i)
                scale *= Compat::Decimal(10);
            result += Compat::TextToDecimal(fraction, separator, group) / scale;
        }
        return result;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

qint32 Split(const QString& strIn, QStringList& array, const QString& strDelim, bool keepEmpty)
{
    TraceScope trace(Module, QStringLiteral("Function Split"),
                     {{QStringLiteral("strDelim"), strDelim}, {QStringLiteral("keepEmpty"), keepEmpty}});
    // Drops what the caller's array held. The empty first element makes the items count from 1,
    // which is why the result is the size less one.
    array = QStringList{QString()};
    auto append = [&](const QString& item) {
        // Emptiness is tested before trimming, so an item made of spaces is still added, as an
        // empty element.
        if (!item.isEmpty() || keepEmpty)
            array.append(TrimSpaces(item));
    };
    qsizetype itemStart = 0; // 0-based start of the current item
    if (!strDelim.isEmpty()) {
        qsizetype found = strIn.indexOf(strDelim, 0, Qt::CaseSensitive);
        while (found >= 0) {
            append(strIn.mid(itemStart, found - itemStart));
            // The next item begins one character after the delimiter's first character.
            itemStart = found + 1;
            found = strIn.indexOf(strDelim, found + 1, Qt::CaseSensitive);
        }
    }
    append(strIn.mid(itemStart));
    return static_cast<qint32>(array.size() - 1);
}

// Insertion sort that works from both ends. Positions lo to hi are the part still unsorted; a
// forward pass lowers hi, a backward pass raises lo, and a pass without a move ends the sort. The
// parallel collection is never compared, only moved along, so it needs an item at each position
// that moves.
CCollectionEx& SortCollection(CCollectionEx& collection, CCollectionEx* parallel, bool reKey)
{
    qint32 lo = 1;
    qint32 hi = collection.Count();
    while (lo < hi) {
        // Forward pass: carry the largest item up.
        qint32 lastJ = lo;
        bool moved = false;
        for (qint32 i = lo + 1; i <= hi;) {
            const QVariant later = collection.Item(i);
            const QVariant earlier = collection.Item(i - 1);
            // Only a strictly larger item moves, and the search below stops at the first item that
            // is equal or larger. Equal items therefore never pass each other.
            if (CompareItems(earlier, later, later) > 0) {
                const QVariant& x = earlier;
                qint32 j = i + 1;
                while (j <= hi) {
                    const QVariant probe = collection.Item(j);
                    if (CompareItems(probe, x, probe) >= 0)
                        break;
                    ++j;
                }
                // The item lands just before position j. For 3, 1, 2 the search runs to j = 4, so
                // 3 moves from 1 to 3 and the result is 1, 2, 3.
                MoveItem(collection, parallel, reKey, i - 1, j - 1);
                moved = true;
                lastJ = j;
                i = j + 1;
            } else {
                ++i;
            }
        }
        // The last moved item stands at lastJ - 1 with nothing out of order behind it, so the
        // unsorted part ends one position before it. Without a move the value falls below lo and
        // the loop ends.
        hi = moved ? lastJ - 2 : lo - 2;
        if (lo >= hi)
            break;

        // Backward pass: carry the smallest item down.
        const qint32 passHi = hi;
        lastJ = passHi;
        moved = false;
        for (qint32 i = hi - 1; i >= lo;) {
            const QVariant earlier = collection.Item(i);
            const QVariant later = collection.Item(i + 1);
            // Mirror image of the forward pass: a strictly smaller item moves down until it stands
            // just after the first item that is equal or smaller.
            if (CompareItems(later, earlier, earlier) < 0) {
                const QVariant& y = later;
                qint32 j = i - 1;
                while (j >= lo) {
                    const QVariant probe = collection.Item(j);
                    if (CompareItems(probe, y, probe) <= 0)
                        break;
                    --j;
                }
                MoveItem(collection, parallel, reKey, i + 1, j + 1);
                moved = true;
                lastJ = j;
                i = j - 1;
            } else {
                --i;
            }
        }
        // Position lastJ + 1 now holds its final item, so the next pass starts one further on.
        // Without a move lo passes hi and the outer loop ends.
        lo = moved ? lastJ + 2 : passHi + 2;
    }
    return parallel != nullptr ? *parallel : collection;
}

// Selection sort: each round swaps the smallest remaining value into place. Unlike SortCollection
// it may reorder equal items: "b", "B", "a" becomes "a", "B", "b".
QVariantList SortArray(const QVariantList& values)
{
    QVariantList sorted = values;
    const qsizetype n = sorted.size();
    for (qsizetype position = 0; position + 1 < n; ++position) {
        qsizetype smallest = position;
        for (qsizetype scan = position + 1; scan < n; ++scan) {
            if (CompareItems(sorted[scan], sorted[smallest], sorted[scan]) < 0)
                smallest = scan;
        }
        if (smallest != position)
            sorted.swapItemsAt(position, smallest);
    }
    return sorted;
}

double RandomInRange(double upper, double lower)
{
    // One generator for the whole run, seeded once: calls within one timer
    // tick still draw different numbers.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return lower + (upper - lower) * generator.generateDouble();
}

void IncrementCollectionCount(std::shared_ptr<CCollectionEx>& collection, const QString& key)
{
    try {
        if (!collection)
            collection = std::make_shared<CCollectionEx>();
        if (collection->Exists(key)) {
            // The count is replaced by removing and adding the item under the same key, which is
            // what sends it to the end.
            const qint64 count = collection->Item(key).toLongLong();
            collection->Remove(key);
            collection->Add(QVariant(count + 1), key);
        } else {
            collection->Add(QVariant(qint64(1)), key);
        }
    } catch (...) {
        // Counting is best effort.
    }
}

void RemoveCollectionKey(CCollectionEx* collection, const QString& key)
{
    try {
        if (collection != nullptr && collection->Exists(key))
            collection->Remove(key);
    } catch (...) {
        // Nothing to remove.
    }
}

bool IsInsideDelimiters(const QString& text, qint32 pos, const QString& openDelimiter, const QString& closeDelimiter)
{
    const QString upper = CommonModule::ToUpperCase(text);
    const QString open = CommonModule::ToUpperCase(openDelimiter);
    const QString close = CommonModule::ToUpperCase(closeDelimiter);
    // In "a<b>c" with pos 3 the opening mark is found at 2 and the closing one at 4, so the answer
    // is true. With pos 4 the closing mark is no longer behind the position, and the answer is
    // false.
    const qsizetype openAt = Compat::InStrRev(upper, open, pos);
    if (openAt == 0)
        return false;
    const qsizetype closeAt = Compat::InStr(openAt + 1, upper, close);
    return closeAt > 0 && closeAt > pos;
}

bool IsInDelimitedList(const QString& item, const QString& list, const QString& delimiter)
{
    CommonProcs::ListState state;
    for (QString element = CommonProcs::FirstListItem(list, delimiter, state); !element.isEmpty();
         element = CommonProcs::NextListItem(state)) {
        if (Compat::CompareText(element, item) == 0)
            return true;
    }
    return false;
}

QString RemoveBlankLines(const QString& text)
{
    TraceScope trace(Module, QStringLiteral("Function RemoveBlankLines"));
    try {
        static const QString lineBreak = QStringLiteral("\r\n");
        QStringList lines;
        int position = -1;
        while (true) {
            const QString line = CommonProcs::NextItem(text, position, lineBreak);
            // NextItem signals the end by returning the line break itself, which a line cut at
            // line breaks cannot contain. Blank lines arrive as empty texts and so do not end the
            // loop.
            if (line == lineBreak)
                break;
            const QString trimmed = TrimSpaces(line);
            if (!trimmed.isEmpty())
                lines.append(trimmed);
        }
        return lines.join(lineBreak);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString MakeHTMLLink(const QString& text, const QString& href)
{
    const QString target = href.isEmpty() ? text : href;
    const HtmlEscaping::LinkRules rules{.allowRelative = true, .allowMailto = true};
    // One string may serve as both address and visible text, and each use has its own escaping
    // call because attribute values and element text follow different rules.
    return QStringLiteral("<A HREF=\"") + HtmlEscaping::LinkHref(target, rules) + QStringLiteral("\">")
           + HtmlEscaping::HtmlText(text) + QStringLiteral("</A>");
}

bool ArrayHasData(const QStringList& ThisArray)
{
    // The order matters, since last() must not be called on an empty list. An array in which Split
    // found nothing holds just its empty first element and gives false.
    return !ThisArray.isEmpty() && !ThisArray.last().isEmpty();
}

} // namespace GlobalModule
