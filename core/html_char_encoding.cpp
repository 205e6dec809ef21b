#include "core/html_char_encoding.h"

#include "core/case_fold.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace modHTMLCharEncoding {

namespace {

struct EntityRow {
    QString entity; // "&nbsp;"
    QString hex;    // "A0"
    char16_t code;
};

// The 96 Latin-1 entity names of HTML 4, from U+00A0 to U+00FF in code order.
const char* const kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

EntityRow MakeRow(const char* name, char16_t code)
{
    return EntityRow{QLatin1Char('&') + QLatin1String(name) + QLatin1Char(';'),
                     QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0')), code};
}

const QList<EntityRow>& EntityTable()
{
    static const QList<EntityRow> table = [] {
        QList<EntityRow> rows;
        rows.reserve(99);
        for (int i = 0; i < 96; ++i)
            rows.append(MakeRow(kLatin1Names[i], static_cast<char16_t>(0xA0 + i)));
        rows.append(MakeRow("lt", 0x3C));
        rows.append(MakeRow("gt", 0x3E));
        rows.append(MakeRow("quot", 0x22));
        return rows;
    }();
    return table;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

constexpr char32_t kMaxCodePoint = 0x10FFFF;
// "&curren;", "&plusmn;" and the other longest rows of the table.
constexpr qsizetype kLongestNamedEntity = 8;

// The entity from "&" to ";" inclusive, as a view into the scanned text:
// its code point, or -1 when it is no decodable entity.
qint64 CodeOf(QStringView entity)
{
    if (entity.size() < 3 || entity.front() != QLatin1Char('&') || entity.back() != QLatin1Char(';'))
        return -1;
    const QStringView body = entity.mid(1, entity.size() - 2);

    if (body.startsWith(QLatin1String("#x"))) {
        // Hex digits up to the first non-digit; 0 (or no digits) gives nothing.
        char32_t value = 0;
        for (qsizetype i = 2; i < body.size(); ++i) {
            const int digit = HexDigit(body[i]);
            if (digit < 0)
                break;
            value = value * 16 + static_cast<char32_t>(digit);
            if (value > kMaxCodePoint)
                return -1;
        }
        return value == 0 ? -1 : qint64(value);
    }
    if (body.startsWith(QLatin1Char('#'))) {
        // Plain decimal digits only (leading zeros allowed); "&#0;" is U+0000.
        const QStringView digits = body.mid(1);
        if (digits.isEmpty())
            return -1;
        char32_t value = 0;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + static_cast<char32_t>(c.unicode() - '0');
            if (value > kMaxCodePoint)
                return -1;
        }
        return qint64(value);
    }
    if (entity.size() > kLongestNamedEntity)
        return -1;
    // Only the rows whose name begins with the entity's first unit are
    // compared, in the table's order: every name begins with an ASCII letter.
    const QList<EntityRow>& table = EntityTable();
    static const std::array<QList<qsizetype>, 128> rowsByFirst = [&table] {
        std::array<QList<qsizetype>, 128> rows;
        for (qsizetype i = 0; i < table.size(); ++i)
            rows[table[i].entity.at(1).unicode() & 127].append(i);
        return rows;
    }();
    const char16_t first = entity.at(1).unicode();
    if (first >= 128)
        return -1;
    for (const qsizetype i : rowsByFirst[first]) {
        const EntityRow& row = table[i];
        if (row.entity.size() == entity.size() && row.entity == entity)
            return row.code;
    }
    return -1;
}

// The code point's UTF-16 units (one, or a surrogate pair above U+FFFF) at out; their number.
qsizetype UnitsOf(char32_t code, char16_t* out)
{
    if (code > 0xFFFF) {
        out[0] = QChar::highSurrogate(code);
        out[1] = QChar::lowSurrogate(code);
        return 2;
    }
    out[0] = char16_t(code);
    return 1;
}

QString Decode(QStringView entity)
{
    const qint64 code = CodeOf(entity);
    if (code < 0)
        return QString();
    char16_t units[2];
    const qsizetype size = UnitsOf(char32_t(code), units);
    return QString(reinterpret_cast<const QChar*>(units), size);
}

} // namespace

void InitEntityTable()
{
    EntityTable();
}

QString DecodeEntity(const QString& entity)
{
    return Decode(entity);
}

QString DecodeEntities(const QString& text)
{
    QString result = text;
    DecodeEntitiesInPlace(result);
    return result;
}

void DecodeEntitiesInPlace(QString& text)
{
    // A decoded entity is never longer than its text (at least "&lt;" for one
    // unit, "&#65536;" for a surrogate pair), so the text is written over
    // itself from the front: what is still to be read lies at or after
    // copied, what is written before it.
    qsizetype copied = 0;     // the text before this position is written
    qsizetype written = 0;    // where the next written unit goes
    qsizetype search = 0;     // where the next "&" is looked for
    qsizetype semicolon = -1; // the ";" last found (reused while it lies ahead)
    char16_t* units = nullptr; // the text's own units, once an entity is found
    for (;;) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), search);
        if (amp < 0)
            break;
        search = amp + 1;
        if (semicolon < search)
            semicolon = text.indexOf(QLatin1Char(';'), search);
        if (semicolon < 0)
            break;
        const qint64 code = CodeOf(QStringView(text).mid(amp, semicolon - amp + 1));
        if (code < 0)
            continue;
        if (units == nullptr)
            units = reinterpret_cast<char16_t*>(text.data());
        std::memmove(units + written, units + copied, size_t(amp - copied) * sizeof(char16_t));
        written += amp - copied;
        written += UnitsOf(char32_t(code), units + written);
        copied = semicolon + 1;
        search = copied;
    }
    if (units == nullptr)
        return;
    std::memmove(units + written, units + copied, size_t(text.size() - copied) * sizeof(char16_t));
    written += text.size() - copied;
    text.resize(written);
}

namespace {

// "&lt; " in any letter case stands at at, a "&" of the units (no unit
// outside ASCII upper-cases to "L" or "T").
bool LessThanBlankAt(const char16_t* units, qsizetype size, qsizetype at)
{
    return at + 5 <= size && (units[at + 1] | 0x20) == u'l' && (units[at + 2] | 0x20) == u't' && units[at + 3] == u';' &&
           units[at + 4] == u' ';
}

// Where the first of two units stands in the units at or after from, eight
// compared at a time; -1 when neither does.
qsizetype IndexOfEither(const char16_t* units, qsizetype size, char16_t first, char16_t second, qsizetype from)
{
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(short(first));
    const __m128i b = _mm_set1_epi16(short(second));
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == first || units[i] == second)
            return i;
    }
    return -1;
}

} // namespace

qsizetype BlankLessThansAndDecodeEntitiesInPlace(QString& text, QStringView find)
{
    // The two passes in one: every "&lt; " becomes a blank, and the entity
    // pass reads the text those blanks leave. Its ";" of an entity is the
    // first after the "&" that ends no "&lt; "; an "&lt; " within the entity
    // is taken with it, as its blank would be. The entity is read as it
    // stands: where the blank would stand, its "&" ends a number and matches
    // no name just as the blank does. An "&" without a ";" after it ends the
    // entity pass, and the blanks go on to the text's end.
    const char16_t* const in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    const auto semicolonAfter = [in, size](qsizetype from) {
        qsizetype at = CaseFold::IndexOfUnit(QStringView(in, size), u';', from);
        while (at >= 3 && in[at - 3] == u'&' && LessThanBlankAt(in, size, at - 3))
            at = CaseFold::IndexOfUnit(QStringView(in, size), u';', at + 1);
        return at;
    };
    qsizetype copied = 0;      // the text before this position is written
    qsizetype written = 0;     // where the next written unit goes
    qsizetype semicolon = -1;  // the ";" last found (reused while it lies ahead)
    bool entities = true;      // the entity pass goes on
    char16_t* units = nullptr; // the text's own units, once something changes

    // Where find stands: each of its second units in the text as written,
    // met in order, is decided where the text as written around it is what
    // the pass leaves (no "&" in its reach, the unit before it not written
    // by the pass); at the first that is not, or at a written unit that is
    // find's second, the text the pass leaves is searched from there on.
    const qsizetype findSize = find.size() >= 2 ? find.size() : 0;
    const char16_t key = findSize > 0 ? find[1].unicode() : u'\0';
    bool finding = findSize > 0;
    qsizetype found = -1;     // in the text as it ends up
    qsizetype searchFrom = -1; // in the text as it ends up, when the pass could not decide
    const auto undecided = [&](qsizetype from) {
        searchFrom = std::max<qsizetype>(from, 0);
        finding = false;
    };
    const auto replace = [&](qsizetype at, qsizetype end, const char16_t* with, qsizetype count) {
        if (units == nullptr)
            units = reinterpret_cast<char16_t*>(text.data());
        std::memmove(units + written, units + copied, size_t(at - copied) * sizeof(char16_t));
        written += at - copied;
        if (finding && std::find(with, with + count, key) != with + count)
            undecided(written - 1);
        std::copy_n(with, count, units + written);
        written += count;
        copied = end;
    };
    const auto next = [&](qsizetype from) {
        return finding ? IndexOfEither(in, size, u'&', key, from) : CaseFold::IndexOfUnit(QStringView(in, size), u'&', from);
    };
    for (qsizetype at = next(0); at >= 0;) {
        qsizetype after = at + 1;
        if (in[at] != u'&') {
            // find's second unit, in a stretch the pass leaves as it is.
            const qsizetype start = at - 1;
            const qsizetype end = start + findSize;
            if (start < copied) {
                undecided(written + start - copied);
            } else if (end <= size) {
                const QStringView reach(in + start, findSize);
                if (reach.contains(u'&'))
                    undecided(written + start - copied);
                else if (reach == find) {
                    found = written + start - copied;
                    finding = false;
                }
            }
        } else if (LessThanBlankAt(in, size, at)) {
            const char16_t blank = u' ';
            replace(at, at + 5, &blank, 1);
            after = at + 5;
        } else if (entities) {
            if (semicolon <= at)
                semicolon = semicolonAfter(at + 1);
            if (semicolon < 0) {
                entities = false;
            } else {
                const qint64 code = CodeOf(QStringView(in + at, semicolon - at + 1));
                if (code >= 0) {
                    char16_t decoded[2];
                    replace(at, semicolon + 1, decoded, UnitsOf(char32_t(code), decoded));
                    after = semicolon + 1;
                }
            }
        }
        at = next(after);
    }
    if (units != nullptr) {
        std::memmove(units + written, units + copied, size_t(size - copied) * sizeof(char16_t));
        written += size - copied;
        text.resize(written);
    }
    if (searchFrom >= 0) {
        const QStringView result(text);
        for (qsizetype at = CaseFold::IndexOfUnit(result, key, searchFrom + 1); at >= 0;
             at = CaseFold::IndexOfUnit(result, key, at + 1)) {
            if (result.sliced(at - 1).startsWith(find))
                return at - 1;
        }
        return -1;
    }
    return found;
}

void GetEntityForms(QChar character, QString& namedForm, QString& decimalForm, QString& hexForm)
{
    for (const EntityRow& row : EntityTable()) {
        if (row.code == character.unicode()) {
            namedForm = row.entity;
            decimalForm = QLatin1String("&#") + QString::number(row.code) + QLatin1Char(';');
            hexForm = QLatin1String("&#x") + row.hex + QLatin1Char(';');
            return;
        }
    }
    namedForm.clear();
    decimalForm.clear();
    hexForm.clear();
}

void EncodeEntityForms(const QString& text, QString& namedText, QString& decimalText,
                       QString& hexText)
{
    namedText.clear();
    decimalText.clear();
    hexText.clear();
    QString namedForm;
    QString decimalForm;
    QString hexForm;
    for (const QChar c : text) {
        GetEntityForms(c, namedForm, decimalForm, hexForm);
        if (namedForm.isEmpty()) {
            namedText += c;
            decimalText += c;
            hexText += c;
        } else {
            namedText += namedForm;
            decimalText += decimalForm;
            hexText += hexForm;
        }
    }
}

QString DecodeCharacterReferences(const QString& text)
{
    qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0)
        return text;
    QString result = text.left(at);
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c != u'&') {
            result += c;
            ++at;
            continue;
        }
        // A reference is short: the ";" is looked for within its reach only.
        qsizetype semi = -1;
        for (qsizetype i = at + 1; i < text.size() && i - at <= 12; ++i) {
            if (text.at(i) == u';') {
                semi = i;
                break;
            }
        }
        QString decoded;
        if (semi > at + 1) {
            const QString entity = text.mid(at, semi - at + 1);
            if (entity.compare(QStringLiteral("&amp;"), Qt::CaseInsensitive) == 0)
                decoded = QStringLiteral("&");
            else if (entity == QStringLiteral("&apos;"))
                decoded = QStringLiteral("'");
            else
                decoded = DecodeEntity(entity);
        }
        if (decoded.isEmpty()) {
            result += c;
            ++at;
        } else {
            result += decoded;
            at = semi + 1;
        }
    }
    return result;
}

} // namespace modHTMLCharEncoding
