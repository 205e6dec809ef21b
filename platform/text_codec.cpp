#include "platform/text_codec.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Descriptors are opened once per direction and code page and kept for the run.
class IconvCache {
public:
    ~IconvCache()
    {
        for (iconv_t cd : std::as_const(m_open))
            iconv_close(cd);
    }

    // nullptr-like (iconv_t)-1 when iconv cannot convert.
    iconv_t Get(const QByteArray& to, const QByteArray& from)
    {
        const QByteArray key = to + '<' + from;
        auto it = m_open.constFind(key);
        if (it != m_open.constEnd()) {
            iconv(it.value(), nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return it.value();
        }
        iconv_t cd = iconv_open(to.constData(), from.constData());
        if (cd != reinterpret_cast<iconv_t>(-1))
            m_open.insert(key, cd);
        return cd;
    }

private:
    QHash<QByteArray, iconv_t> m_open;
};

IconvCache& Cache()
{
    static IconvCache cache;
    return cache;
}

constexpr char16_t ReplacementChar = 0xFFFD;

bool IsWindows1252(int codePage)
{
    return codePage == -1 || codePage == 1252;
}

struct CharsetAlias {
    const char* name;
    int codePage;
};

// Names as pages and headers declare them, lower case. Latin-1 and ASCII labels
// read as Windows-1252, as every browser reads them.
constexpr CharsetAlias Aliases[] = {
    {"utf-8", 65001}, {"utf8", 65001}, {"unicode-1-1-utf-8", 65001}, {"x-unicode20utf8", 65001},
    {"utf-16", 1200}, {"utf-16le", 1200}, {"unicode", 1200}, {"ucs-2", 1200}, {"utf-16be", 1201},
    {"iso-8859-1", 1252}, {"iso8859-1", 1252}, {"iso_8859-1", 1252}, {"latin1", 1252}, {"l1", 1252},
    {"us-ascii", 1252}, {"ascii", 1252}, {"ansi_x3.4-1968", 1252}, {"cp819", 1252},
    {"iso-8859-15", 28605}, {"latin-9", 28605}, {"latin9", 28605},
    {"shift_jis", 932}, {"shift-jis", 932}, {"sjis", 932}, {"x-sjis", 932}, {"ms_kanji", 932},
    {"windows-31j", 932}, {"csshiftjis", 932},
    {"gb2312", 936}, {"gbk", 936}, {"x-gbk", 936}, {"euc-cn", 936}, {"csgb2312", 936},
    {"chinese", 936}, {"gb_2312-80", 936},
    {"gb18030", 54936},
    {"big5", 950}, {"big5-hkscs", 950}, {"x-x-big5", 950}, {"cn-big5", 950}, {"csbig5", 950},
    {"euc-kr", 949}, {"ks_c_5601-1987", 949}, {"ks_c_5601", 949}, {"korean", 949}, {"csksc56011987", 949},
    {"euc-jp", 51932}, {"x-euc-jp", 51932}, {"cseucpkdfmtjapanese", 51932},
    {"iso-2022-jp", 50220}, {"csiso2022jp", 50220}, {"iso-2022-kr", 50225},
    {"koi8-r", 20866}, {"koi8", 20866}, {"cskoi8r", 20866}, {"koi8-u", 21866}, {"koi8-ru", 21866},
    {"tis-620", 874}, {"iso-8859-11", 874}, {"dos-874", 874},
    {"ibm866", 866}, {"cp866", 866}, {"866", 866}, {"ibm437", 437}, {"cp437", 437},
    {"ibm850", 850}, {"cp850", 850}, {"macintosh", 10000}, {"mac", 10000}, {"x-mac-roman", 10000},
    {"johab", 1361},
};

} // namespace

QString TextCodec::IconvName(int codePage)
{
    if (IsWindows1252(codePage))
        return QStringLiteral("WINDOWS-1252");
    if (codePage >= 1250 && codePage <= 1258)
        return QStringLiteral("WINDOWS-%1").arg(codePage);
    if (codePage >= 28591 && codePage <= 28606 && codePage != 28602)
        return QStringLiteral("ISO-8859-%1").arg(codePage - 28590);
    switch (codePage) {
    case 65001: return QStringLiteral("UTF-8");
    case 1200: return QStringLiteral("UTF-16LE");
    case 1201: return QStringLiteral("UTF-16BE");
    case 874: return QStringLiteral("WINDOWS-874");
    case 932: return QStringLiteral("CP932");
    case 936: return QStringLiteral("CP936");
    case 949: return QStringLiteral("CP949");
    case 950: return QStringLiteral("CP950");
    case 437: return QStringLiteral("CP437");
    case 850: return QStringLiteral("CP850");
    case 852: return QStringLiteral("CP852");
    case 866: return QStringLiteral("CP866");
    case 1361: return QStringLiteral("JOHAB");
    case 10000: return QStringLiteral("MACINTOSH");
    case 20127: return QStringLiteral("ASCII");
    case 20866: return QStringLiteral("KOI8-R");
    case 21866: return QStringLiteral("KOI8-U");
    case 20932:
    case 51932: return QStringLiteral("EUC-JP");
    case 50220:
    case 50221:
    case 50222: return QStringLiteral("ISO-2022-JP");
    case 50225: return QStringLiteral("ISO-2022-KR");
    case 51936: return QStringLiteral("EUC-CN");
    case 51949: return QStringLiteral("EUC-KR");
    case 54936: return QStringLiteral("GB18030");
    default: return {};
    }
}

bool TextCodec::IsKnownCodePage(int codePage)
{
    const QString name = IconvName(codePage);
    if (name.isEmpty())
        return false;
    return Cache().Get("UTF-16LE", name.toLatin1()) != reinterpret_cast<iconv_t>(-1);
}

QByteArray TextCodec::Encode(const QString& text, int codePage)
{
    if (codePage == 65001)
        return text.toUtf8();
    if (text.isEmpty())
        return {};
    QString name = IconvName(codePage);
    if (name.isEmpty())
        name = IconvName(-1);
    const bool ansi = name == QLatin1String("WINDOWS-1252");
    iconv_t cd = Cache().Get(name.toLatin1(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = Cache().Get("WINDOWS-1252", "UTF-16LE");

    // constData(), not utf16(): utf16() copies a text made by fromRawData into a
    // buffer of its own (to end it with a null), which a name shared by every
    // record of a store would then no longer share. iconv takes the length.
    const auto* units = reinterpret_cast<const char*>(text.constData());
    char* in = const_cast<char*>(units);
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    QByteArray out;
    out.resize(text.size() * 4 + 16);
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());

    while (inLeft > 0) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // A character the code page lacks (or a lone surrogate): "?", or for
        // Windows-1252 the C1 controls as their own bytes, so that bytes read
        // as Windows-1252 come back unchanged.
        const qsizetype unitIndex = (in - units) / 2;
        const char16_t unit = text.at(unitIndex).unicode();
        if (outLeft < 1) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        *outPtr++ = (ansi && unit >= 0x80 && unit <= 0x9F) ? static_cast<char>(unit) : '?';
        --outLeft;
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4 && QChar::isLowSurrogate(text.at(unitIndex + 1).unicode()))
            skip = 4;
        if (errno == EINVAL)
            skip = inLeft;
        in += skip;
        inLeft -= skip;
    }
    // Flush a stateful encoding (ISO-2022-JP returns to ASCII).
    for (;;) {
        if (outLeft < 16) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() + 64);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1) || errno != E2BIG)
            break;
    }
    out.resize(outPtr - out.data());
    return out;
}

QString TextCodec::Decode(const QByteArray& bytes, int codePage)
{
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    if (bytes.isEmpty())
        return {};
    QString name = IconvName(codePage);
    if (name.isEmpty())
        name = IconvName(-1);
    const bool ansi = name == QLatin1String("WINDOWS-1252");
    iconv_t cd = Cache().Get("UTF-16LE", name.toLatin1());
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = Cache().Get("UTF-16LE", "WINDOWS-1252");

    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    QString out;
    out.resize(bytes.size() + 16);
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPtr = outStart;
    size_t outLeft = static_cast<size_t>(out.size()) * 2;

    auto grow = [&] {
        const qsizetype used = outPtr - outStart;
        out.resize(out.size() * 2);
        outStart = reinterpret_cast<char*>(out.data());
        outPtr = outStart + used;
        outLeft = static_cast<size_t>(out.size()) * 2 - static_cast<size_t>(used);
    };

    while (inLeft > 0) {
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        if (outLeft < 2)
            grow();
        // A byte that does not decode: Windows-1252 gives its C1 control (as
        // Windows does), other code pages the replacement character.
        const auto byte = static_cast<unsigned char>(*in);
        const char16_t unit = ansi ? char16_t(byte) : ReplacementChar;
        std::memcpy(outPtr, &unit, 2);
        outPtr += 2;
        outLeft -= 2;
        if (errno == EINVAL) {
            inLeft = 0;
            break;
        }
        ++in;
        --inLeft;
    }
    out.resize((outPtr - outStart) / 2);
    return out;
}

int TextCodec::CodePageOfCharset(const QString& charsetName)
{
    const auto lookUp = [](const QString& text) {
        QString name = text.trimmed().toLower();
        if (name.size() >= 2 && (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('\''))))
            name = name.mid(1, name.size() - 2).trimmed();
        if (name.isEmpty())
            return -1;
        for (const CharsetAlias& alias : Aliases) {
            if (name == QLatin1String(alias.name))
                return alias.codePage;
        }
        static const QRegularExpression windowsName(
            QStringLiteral("^(?:windows-|x-cp|cp-?|ms-?|win-?)(\\d{3,5})$"));
        const auto windows = windowsName.match(name);
        if (windows.hasMatch()) {
            const int number = windows.captured(1).toInt();
            return IconvName(number).isEmpty() ? -1 : number;
        }
        static const QRegularExpression isoName(QStringLiteral("^iso[-_]?8859[-_](\\d{1,2})$"));
        const auto iso = isoName.match(name);
        if (iso.hasMatch()) {
            const int part = iso.captured(1).toInt();
            if (part == 1)
                return 1252;
            const int number = 28590 + part;
            return IconvName(number).isEmpty() ? -1 : number;
        }
        return -1;
    };
    // A page's charset is asked for several times in a row, between them for
    // the empty name of a page that declares none: the last answer of this
    // thread for a name is kept with the name.
    if (charsetName.isEmpty())
        return -1;
    thread_local QString lastName;
    thread_local int lastCodePage = -1;
    if (!lastName.isNull() && charsetName == lastName)
        return lastCodePage;
    const int codePage = lookUp(charsetName);
    // A text of its own: the one asked about may lie in another's buffer.
    lastName = QString(charsetName.constData(), charsetName.size());
    lastCodePage = codePage;
    return codePage;
}

namespace {

// Where "<meta" begins at or after from, letters in any case (none of them has
// a case partner outside ASCII); -1 when nowhere.
qsizetype IndexOfMetaOpening(QStringView text, qsizetype from)
{
    while (true) {
        const qsizetype lt = text.indexOf(u'<', from);
        if (lt < 0 || text.size() - lt < 5)
            return -1;
        const char16_t* p = text.utf16() + lt;
        if ((p[1] | 0x20) == u'm' && (p[2] | 0x20) == u'e' && (p[3] | 0x20) == u't' && (p[4] | 0x20) == u'a')
            return lt;
        from = lt + 1;
    }
}

// The value of a tag written exactly as <meta charset="name"> (any letter case,
// the name of letters, digits and "-_.:"), the form a saved page's own mark
// takes: the same answer the general reading below gives such a tag, without
// its expressions. Empty for a tag of any other form.
QStringView PlainCharsetTag(QStringView tag)
{
    static constexpr QLatin1StringView Opening(" charset=\"");
    if (tag.size() < 5 + Opening.size() + 3 || !tag.endsWith(u"\">"))
        return {};
    if (tag.sliced(5, Opening.size()).compare(Opening, Qt::CaseInsensitive) != 0)
        return {};
    const QStringView name = tag.sliced(5 + Opening.size()).chopped(2);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                           || u == u'-' || u == u'_' || u == u'.' || u == u':';
        if (!plain)
            return {};
    }
    return name;
}

} // namespace

QString TextCodec::DeclaredCharsetOfPage(const QString& html)
{
    static const QRegularExpression metaTag(QStringLiteral("<meta\\b([^>]*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    static const QRegularExpression charsetParam(QStringLiteral("charset\\s*=\\s*[\"']?([^\"'\\s;,]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The tags one after another from the start, each match tried where a
    // "<meta" begins, on the text up to the next '>' (a match never passes it);
    // the search stops at the first tag that declares a set.
    const QStringView text(html);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = IndexOfMetaOpening(text, from);
        if (at < 0)
            break;
        const qsizetype close = text.indexOf(u'>', at);
        if (close < 0)
            break;
        if (const QStringView plain = PlainCharsetTag(text.sliced(at, close + 1 - at)); !plain.isEmpty())
            return plain.toString();
        const auto tag = metaTag.match(text.sliced(at, close + 1 - at), 0, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
        if (!tag.hasMatch()) {
            from = at + 1;
            continue;
        }
        from = close + 1;
        const QString attributes = tag.captured(1);
        QString charset;
        QString httpEquiv;
        QString content;
        auto attrs = attribute.globalMatch(attributes);
        while (attrs.hasNext()) {
            const auto m = attrs.next();
            const QString name = m.captured(1).toLower();
            QString value = m.captured(2);
            if (m.capturedStart(3) >= 0)
                value = m.captured(3);
            else if (m.capturedStart(4) >= 0)
                value = m.captured(4);
            if (name == QLatin1String("charset") && charset.isEmpty())
                charset = value.trimmed();
            else if (name == QLatin1String("http-equiv"))
                httpEquiv = value.trimmed().toLower();
            else if (name == QLatin1String("content"))
                content = value;
        }
        if (!charset.isEmpty())
            return charset;
        if (httpEquiv == QLatin1String("content-type")) {
            const auto m = charsetParam.match(content);
            if (m.hasMatch())
                return m.captured(1);
        }
    }
    return {};
}

namespace {

// The charset parameter of a Content-Type value of plain ASCII, read by hand
// the way the expression of CharsetOfContentType reads it: the first "charset"
// (any case) followed by optional white space, "=", optional white space, an
// optional quote and at least one character that is none of quote, white
// space, ";" and ",". False when the value is not plain ASCII.
bool CharsetParamOfAscii(QStringView value, QStringView& charset)
{
    for (const QChar c : value) {
        if (c.unicode() >= 0x80)
            return false;
    }
    const auto isSpace = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    const qsizetype n = value.size();
    // "charset" in any case, the text being ASCII: a letter with 0x20 set is
    // its lower case, and no other character becomes one of these letters.
    const auto indexOfWord = [&value, n](qsizetype from) -> qsizetype {
        constexpr char16_t word[] = u"charset";
        for (qsizetype at = from; at + 7 <= n; ++at) {
            qsizetype k = 0;
            while (k < 7 && (value[at + k].unicode() | 0x20) == word[k])
                ++k;
            if (k == 7)
                return at;
        }
        return -1;
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype at = indexOfWord(from);
        if (at < 0) {
            charset = {};
            return true;
        }
        qsizetype i = at + 7;
        while (i < n && isSpace(value[i].unicode()))
            ++i;
        if (i < n && value[i] == u'=') {
            ++i;
            while (i < n && isSpace(value[i].unicode()))
                ++i;
            if (i < n && (value[i] == u'"' || value[i] == u'\''))
                ++i;
            const qsizetype begin = i;
            while (i < n && !isSpace(value[i].unicode()) && value[i] != u'"' && value[i] != u'\''
                   && value[i] != u';' && value[i] != u',')
                ++i;
            if (i > begin) {
                charset = value.sliced(begin, i - begin);
                return true;
            }
        }
        from = at + 1;
    }
}

} // namespace

QString TextCodec::CharsetOfContentType(QStringView value)
{
    if (QStringView charset; CharsetParamOfAscii(value, charset))
        return charset.toString();
    static const QRegularExpression charsetParam(QStringLiteral("charset\\s*=\\s*[\"']?([^\"'\\s;,]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto m = charsetParam.match(value);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString TextCodec::DeclaredCharsetOfHeaders(const QString& headerText)
{
    QString found;
    // After redirects the text holds several responses: the last Content-Type counts.
    const QStringList lines = headerText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        if (line.left(colon).trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
            continue;
        found = CharsetOfContentType(QStringView(line).sliced(colon + 1));
    }
    return found;
}

bool TextCodec::IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

QString TextCodec::UpperCase(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

QString TextCodec::DecimalSeparator()
{
    return QLocale().decimalPoint();
}
