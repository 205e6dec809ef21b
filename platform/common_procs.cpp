#include "platform/common_procs.h"

#include "platform/app_identity.h"
#include "platform/custom_message_box.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ConnectingSection = QStringLiteral("Connecting");

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

qsizetype LastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path.at(i)))
            return i;
    }
    return -1;
}

QString UpperUnits(const QString& text)
{
    return TextCodec::UpperCase(text);
}

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Reads one item of a delimited text from position (see NextItem). atEnd is set
// when the text was used up before the call.
QString ReadItem(const QString& text, int& position, const QString& delimiter, const QString& quote,
                 bool& atEnd)
{
    const qsizetype start = position < 0 ? 0 : position;
    if (start >= text.size()) {
        atEnd = true;
        position = static_cast<int>(text.size());
        return {};
    }
    atEnd = false;
    if (delimiter.isEmpty()) {
        position = static_cast<int>(text.size());
        return text.mid(start);
    }
    const QChar open = quote.isEmpty() ? QChar() : quote.at(0);
    const QChar close = quote.size() > 1 ? quote.at(1) : open;
    QString item;
    qsizetype i = start;
    while (i < text.size()) {
        if (!quote.isEmpty() && text.at(i) == open) {
            // A quoted run belongs to the item, quotes and delimiters inside included.
            qsizetype end = text.indexOf(close, i + 1);
            if (end < 0)
                end = text.size() - 1;
            item += text.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(delimiter)) {
            position = static_cast<int>(i + delimiter.size());
            return item;
        }
        item += text.at(i);
        ++i;
    }
    position = static_cast<int>(text.size());
    return item;
}

// Positions (0-based) of the non-overlapping occurrences of find in text from `from`.
QList<qsizetype> Occurrences(const QString& text, const QString& find, qsizetype from, Qt::CaseSensitivity cs,
                             qsizetype limit = -1)
{
    QList<qsizetype> found;
    if (find.isEmpty())
        return found;
    const QString hay = cs == Qt::CaseSensitive ? text : UpperUnits(text);
    const QString needle = cs == Qt::CaseSensitive ? find : UpperUnits(find);
    qsizetype at = hay.indexOf(needle, from, Qt::CaseSensitive);
    while (at >= 0 && (limit < 0 || found.size() < limit)) {
        found.append(at);
        at = hay.indexOf(needle, at + needle.size(), Qt::CaseSensitive);
    }
    return found;
}

// Characters that no name of a file or folder may hold.
bool IsUnsafeNameChar(QChar c)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || bad.contains(c);
}

// Glob match of one mask with "*" and "?", upper-cased units on both sides.
bool GlobMatch(const QString& name, const QString& mask)
{
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask.at(m) == QLatin1Char('?') || mask.at(m) == name.at(n))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask.at(m) == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask.at(m) == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

int AttributesOf(const QFileInfo& info)
{
    int attributes = 0;
    if (info.isDir())
        attributes |= CommonProcs::AttrFolder;
    else
        attributes |= CommonProcs::AttrArchive;
    if (info.fileName().startsWith(QLatin1Char('.')))
        attributes |= CommonProcs::AttrHidden;
    if (!info.isWritable())
        attributes |= CommonProcs::AttrReadOnly;
    return attributes;
}

// Fills a listing state with the entries of folder matching mask, in name order.
void StartListing(const QString& folder, const QString& mask, CommonProcs::FindState& state)
{
    state = CommonProcs::FindState();
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!CommonProcs::MatchesMask(entry.fileName(), mask))
            continue;
        state.names.append(entry.fileName());
        state.attributes.append(AttributesOf(entry));
    }
}

QString NextListed(CommonProcs::FindState& state, int* attributes, bool* ended)
{
    if (state.next >= state.names.size()) {
        if (attributes != nullptr)
            *attributes = 0;
        *ended = true;
        return {};
    }
    *ended = false;
    if (attributes != nullptr)
        *attributes = state.attributes.at(state.next);
    return state.names.at(state.next++);
}

QList<CommonProcs::FindState>& ListingStack()
{
    static QList<CommonProcs::FindState> stack;
    return stack;
}

QByteArray NativeName(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// ---------------------------------------------------------------- settings

QString CommonProcs::SettingsFile()
{
    return AppIdentity::Instance().SettingsFile();
}

QString CommonProcs::ReadSetting(const QString& file, const QString& section, const QString& key,
                                 const QString& defaultValue)
{
    const QString path = file.isEmpty() ? SettingsFile() : PlatformPath(file);
    return IniFile::ReadValue(path, section, key, defaultValue);
}

bool CommonProcs::WriteSetting(const QString& file, const QString& section, const QString& key,
                               const QString& value)
{
    const QString path = file.isEmpty() ? SettingsFile() : PlatformPath(file);
    return IniFile::WriteValue(path, section, key, value);
}

QString CommonProcs::ReadConnectionSetting(const QString& name, const QString& defaultValue)
{
    return ReadSetting(SettingsFile(), ConnectingSection, name, defaultValue);
}

bool CommonProcs::WriteConnectionSetting(const QString& name, const QString& value)
{
    return WriteSetting(SettingsFile(), ConnectingSection, name, value);
}

// ---------------------------------------------------------------- tokens

QString CommonProcs::NextItem(const QString& text, int& position, const QString& delimiter,
                              const QString& quote)
{
    bool atEnd = false;
    const QString item = ReadItem(text, position, delimiter, quote, atEnd);
    return atEnd ? delimiter : item;
}

QString CommonProcs::NextToken(const QString& text, int& position, const QString& delimiter,
                               const QString& defaultValue, TokenEnd atEnd)
{
    bool ended = false;
    const QString item = ReadItem(text, position, delimiter, QString(), ended);
    if (ended)
        return atEnd == TokenEnd::Delimiter ? delimiter : defaultValue;
    return item.isEmpty() ? defaultValue : item;
}

QString CommonProcs::FirstListItem(const QString& list, const QString& delimiter, ListState& state)
{
    state.list = list;
    state.delimiter = delimiter;
    state.position = -1;
    return NextListItem(state);
}

QString CommonProcs::NextListItem(ListState& state)
{
    bool ended = false;
    const QString item = ReadItem(state.list, state.position, state.delimiter, QString(), ended);
    return ended ? QString() : item;
}

// ---------------------------------------------------------------- text

QString CommonProcs::ReplaceText(const QString& text, const QString& find, const QString& replacement,
                                 Qt::CaseSensitivity cs)
{
    return ReplaceText(text, find, replacement, 1, -1, cs);
}

QString CommonProcs::ReplaceText(const QString& text, const QString& find, const QString& replacement,
                                 int start, int count, Qt::CaseSensitivity cs)
{
    if (find.isEmpty() || count == 0)
        return text;
    const qsizetype from = start < 1 ? 0 : start - 1;
    const QList<qsizetype> found = Occurrences(text, find, from, cs, count < 0 ? -1 : count);
    if (found.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + found.size() * (replacement.size() - find.size()));
    qsizetype copied = 0;
    for (qsizetype at : found) {
        result += QStringView(text).mid(copied, at - copied);
        result += replacement;
        copied = at + find.size();
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString CommonProcs::ReplacePairs(const QString& text, const QStringList& pairs, Qt::CaseSensitivity cs)
{
    QString result = text;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        result = ReplaceText(result, pairs.at(i), pairs.at(i + 1), cs);
    return result;
}

QString CommonProcs::FillPlaceholders(const QString& templateText, const QStringList& pairs)
{
    QString result;
    result.reserve(templateText.size());
    qsizetype i = 0;
    while (i < templateText.size()) {
        qsizetype best = -1;
        qsizetype bestLength = 0;
        for (qsizetype p = 0; p + 1 < pairs.size(); p += 2) {
            const QString& name = pairs.at(p);
            if (name.size() > bestLength && QStringView(templateText).mid(i).startsWith(name)) {
                best = p;
                bestLength = name.size();
            }
        }
        if (best >= 0) {
            result += pairs.at(best + 1);
            i += bestLength;
        } else {
            result += templateText.at(i);
            ++i;
        }
    }
    return result;
}

int CommonProcs::CountOccurrences(const QString& text, const QString& part, Qt::CaseSensitivity cs)
{
    return static_cast<int>(Occurrences(text, part, 0, cs).size());
}

int CommonProcs::FieldCount(const QString& text, const QString& delimiter)
{
    if (text.isEmpty())
        return 0;
    return CountOccurrences(text, delimiter) + 1;
}

int CommonProcs::FindAnyOf(const QString& text, const QString& characters, int start)
{
    for (qsizetype i = start < 1 ? 0 : start - 1; i < text.size(); ++i) {
        if (characters.contains(text.at(i)))
            return static_cast<int>(i + 1);
    }
    return 0;
}

QString CommonProcs::HexText(quint64 value, int width)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

qint16 CommonProcs::HiWord(qint32 value)
{
    return static_cast<qint16>(static_cast<quint32>(value) >> 16);
}

QString CommonProcs::TrimChars(const QString& text, const QString& characters, bool endOnly)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (!endOnly) {
        while (begin < end && characters.contains(text.at(begin)))
            ++begin;
    }
    while (end > begin && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool CommonProcs::SameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i) && a.at(i).toUpper() != b.at(i).toUpper())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- keys

QString CommonProcs::MakeKey(const QString& text, int mode, int /*width*/)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return mode == EngineKeyMode || mode == KeywordMode ? QString() : QStringLiteral("_");

    if (mode == EngineKeyMode) {
        // Letters and digits only: "Google (UK)" -> "GoogleUK".
        QString key;
        for (QChar c : name) {
            if (c.isLetterOrNumber())
                key += c;
        }
        if (key.isEmpty()) {
            // A name of symbols only still gets a key of its own.
            key = QStringLiteral("X");
            for (QChar c : name)
                key += HexText(c.unicode(), 4);
        }
        return key;
    }

    if (mode == KeywordMode) {
        // Letters and digits kept, each blank "_", anything else "-" and its four
        // hexadecimal digits, so that two keywords never share a form.
        QString key;
        for (QChar c : name) {
            if (c == QLatin1Char(' '))
                key += QLatin1Char('_');
            else if (c.isLetterOrNumber())
                key += c;
            else
                key += QLatin1Char('-') + HexText(c.unicode(), 4);
        }
        return key;
    }

    // One folder name: unsafe characters become "_", no blanks or dots at the end,
    // never empty, "." or "..", at most 120 code units.
    QString folder;
    for (QChar c : name)
        folder += IsUnsafeNameChar(c) ? QLatin1Char('_') : c;
    folder = TrimChars(folder, QStringLiteral(" ."), true);
    if (folder.size() > 120)
        folder = TrimChars(folder.left(120), QStringLiteral(" ."), true);
    if (folder.isEmpty())
        folder = QStringLiteral("_");
    return folder;
}

QString CommonProcs::EngineKey(const QString& name, int mode)
{
    return MakeKey(name, mode, 0);
}

// ---------------------------------------------------------------- UTF-8 bytes

QString CommonProcs::Utf8Encode(const QString& text)
{
    return QString::fromLatin1(text.toUtf8());
}

QString CommonProcs::Utf8Decode(const QString& bytesText)
{
    return QString::fromUtf8(bytesText.toLatin1());
}

// ---------------------------------------------------------------- URLs

bool CommonProcs::SplitAddress(const QString& address, AddressParts& parts)
{
    parts = AddressParts();
    if (address.isEmpty())
        return false;
    // RFC 3986 appendix B.
    static const QRegularExpression uri(
        QStringLiteral("^(?:([A-Za-z][A-Za-z0-9+.\\-]*):)?(//([^/?#]*))?([^?#]*)(\\?([^#]*))?(#(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = uri.match(address);
    if (!m.hasMatch())
        return false;
    parts.scheme = m.captured(1);
    parts.hasAuthority = m.capturedStart(2) >= 0;
    parts.authority = m.captured(3);
    parts.path = m.captured(4);
    parts.hasQuery = m.capturedStart(5) >= 0;
    parts.query = m.captured(6);
    parts.hasFragment = m.capturedStart(7) >= 0;
    parts.fragment = m.captured(8);
    if (parts.hasAuthority) {
        QString hostPort = parts.authority;
        const qsizetype at = hostPort.lastIndexOf(QLatin1Char('@'));
        if (at >= 0) {
            parts.userInfo = hostPort.left(at);
            hostPort = hostPort.mid(at + 1);
        }
        const qsizetype bracket = hostPort.lastIndexOf(QLatin1Char(']'));
        const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
        if (colon > bracket) {
            parts.port = hostPort.mid(colon + 1);
            hostPort = hostPort.left(colon);
        }
        parts.host = hostPort;
    }
    return true;
}

QString CommonProcs::JoinAddress(const AddressParts& parts)
{
    QString result;
    if (!parts.scheme.isEmpty())
        result += parts.scheme + QLatin1Char(':');
    if (parts.hasAuthority)
        result += QStringLiteral("//") + parts.authority;
    result += parts.path;
    if (parts.hasQuery)
        result += QLatin1Char('?') + parts.query;
    if (parts.hasFragment)
        result += QLatin1Char('#') + parts.fragment;
    return result;
}

namespace {

// RFC 3986 section 5.2.4.
QString RemoveDotSegments(const QString& path)
{
    QString input = path;
    QString output;
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../"))) {
            input.remove(0, 3);
        } else if (input.startsWith(QLatin1String("./"))) {
            input.remove(0, 2);
        } else if (input.startsWith(QLatin1String("/./"))) {
            input.remove(0, 2);
        } else if (input == QLatin1String("/.")) {
            input = QStringLiteral("/");
        } else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringLiteral("/") : input.mid(3);
            const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(slash < 0 ? 0 : slash);
        } else if (input == QLatin1String(".") || input == QLatin1String("..")) {
            input.clear();
        } else {
            const qsizetype next = input.indexOf(QLatin1Char('/'), input.startsWith(QLatin1Char('/')) ? 1 : 0);
            const qsizetype take = next < 0 ? input.size() : next;
            output += input.left(take);
            input.remove(0, take);
        }
    }
    return output;
}

} // namespace

QString CommonProcs::ResolveAddress(const AddressParts& base, const AddressParts& relative)
{
    // RFC 3986 section 5.2.2, strict.
    AddressParts target;
    if (!relative.scheme.isEmpty()) {
        target = relative;
        target.path = RemoveDotSegments(relative.path);
    } else {
        if (relative.hasAuthority) {
            target = relative;
            target.path = RemoveDotSegments(relative.path);
        } else {
            target.hasAuthority = base.hasAuthority;
            target.authority = base.authority;
            target.userInfo = base.userInfo;
            target.host = base.host;
            target.port = base.port;
            if (relative.path.isEmpty()) {
                target.path = base.path;
                target.hasQuery = relative.hasQuery || base.hasQuery;
                target.query = relative.hasQuery ? relative.query : base.query;
            } else {
                if (relative.path.startsWith(QLatin1Char('/'))) {
                    target.path = RemoveDotSegments(relative.path);
                } else {
                    // Section 5.2.3: merge.
                    QString merged;
                    if (base.hasAuthority && base.path.isEmpty()) {
                        merged = QLatin1Char('/') + relative.path;
                    } else {
                        const qsizetype slash = base.path.lastIndexOf(QLatin1Char('/'));
                        merged = base.path.left(slash + 1) + relative.path;
                    }
                    target.path = RemoveDotSegments(merged);
                }
                target.hasQuery = relative.hasQuery;
                target.query = relative.query;
            }
        }
        target.scheme = base.scheme;
    }
    target.hasFragment = relative.hasFragment;
    target.fragment = relative.fragment;
    return JoinAddress(target);
}

QString CommonProcs::CombineUrl(const QString& base, const QString& relative)
{
    AddressParts baseParts;
    AddressParts relativeParts;
    if (!SplitAddress(base, baseParts))
        return relative;
    SplitAddress(relative, relativeParts);
    return ResolveAddress(baseParts, relativeParts);
}

QString CommonProcs::UrlEncode(const QString& text, bool keepBlanks, const QString& keepChars, int codePage)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = TextCodec::Encode(text, codePage);
    QString result;
    result.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '_' || b == '.' || b == '~';
        if (unreserved || (b == ' ' && keepBlanks) || (b < 0x80 && b != '%' && keepChars.contains(QLatin1Char(ch)))) {
            result += QLatin1Char(ch);
        } else {
            result += QLatin1Char('%');
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return result;
}

QString CommonProcs::UrlDecode(const QString& text, int codePage)
{
    auto hexValue = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        return -1;
    };
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size() &&
            hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
            // A run of escapes is one byte sequence, read in the code page together.
            QByteArray bytes;
            while (i + 2 < text.size() && text.at(i) == QLatin1Char('%') && hexValue(text.at(i + 1)) >= 0 &&
                   hexValue(text.at(i + 2)) >= 0) {
                bytes += static_cast<char>(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
                i += 3;
            }
            result += TextCodec::Decode(bytes, codePage);
        } else {
            result += text.at(i);
            ++i;
        }
    }
    return result;
}

// ---------------------------------------------------------------- dates

QString CommonProcs::DateToText(double date, bool withTime)
{
    QDate day;
    QTime time;
    if (!OleDate::ToDateAndTime(date, &day, &time))
        return {};
    // To the nearest second.
    int seconds = (time.msecsSinceStartOfDay() + 500) / 1000;
    if (seconds >= 86400) {
        day = day.addDays(1);
        seconds -= 86400;
    }
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (!withTime)
        return dayText;
    return dayText + QLatin1Char(' ') + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

double CommonProcs::TextToDate(const QString& text, bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return 0.0;
    // Date part and time part are read apart, so that no local date-time (and no
    // daylight-saving gap) stands between the text and the number.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM)?)?$"));
    QDate day;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ms = 0;
    bool pm = false;
    bool twelveHour = false;
    if (const auto m = iso.match(t); m.hasMatch()) {
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
        ms = m.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
    } else if (const auto u = us.match(t); u.hasMatch()) {
        day = QDate(u.captured(3).toInt(), u.captured(1).toInt(), u.captured(2).toInt());
        hour = u.captured(4).toInt();
        minute = u.captured(5).toInt();
        second = u.captured(6).toInt();
        twelveHour = !u.captured(7).isEmpty();
        pm = u.captured(7) == QLatin1String("PM");
    } else {
        return 0.0;
    }
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return 0.0;
        hour = (hour % 12) + (pm ? 12 : 0);
    }
    const QTime time(hour, minute, second, ms);
    if (!day.isValid() || !time.isValid())
        return 0.0;
    if (ok != nullptr)
        *ok = true;
    return OleDate::FromDateAndTime(day, time);
}

// ---------------------------------------------------------------- paths

QString CommonProcs::Separator()
{
    return QString(QDir::separator());
}

QString CommonProcs::PlatformPath(const QString& path)
{
    QString result = path;
    const QChar sep = QDir::separator();
    for (QChar& c : result) {
        if (IsSeparator(c))
            c = sep;
    }
    return result;
}

QString CommonProcs::FolderPart(const QString& path)
{
    const qsizetype sep = LastSeparator(path);
    if (sep < 0)
        return {};
    if (sep == 0)
        return Separator();
    return PlatformPath(path.left(sep));
}

QString CommonProcs::FileNamePart(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString CommonProcs::JoinPath(const QString& folder, const QString& name, const QString& separator)
{
    const QString sep = separator.isEmpty() ? Separator() : separator;
    const bool platform = separator.isEmpty();
    if (folder.isEmpty())
        return platform ? PlatformPath(name) : name;
    qsizetype end = folder.size();
    while (end > 0 && IsSeparator(folder.at(end - 1)))
        --end;
    qsizetype begin = 0;
    while (begin < name.size() && IsSeparator(name.at(begin)))
        ++begin;
    const QString joined = folder.left(end) + sep + name.mid(begin);
    return platform ? PlatformPath(joined) : joined;
}

QString CommonProcs::StripTrailingSeparator(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && IsSeparator(path.at(end - 1)))
        --end;
    if (end == 0 && !path.isEmpty())
        return Separator();
    return PlatformPath(path.left(end));
}

QString CommonProcs::FolderPathForm(const QString& folder)
{
    return StripTrailingSeparator(folder);
}

QString CommonProcs::Extension(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString CommonProcs::StripExtension(const QString& path)
{
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return path;
    return path.left(path.size() - (name.size() - dot));
}

bool CommonProcs::CheckPath(const QString& path)
{
    if (path.trimmed().isEmpty() || path.size() > 4096)
        return false;
    static const QString bad = QStringLiteral("*?\"<>|");
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || bad.contains(c))
            return false;
    }
    const QString platformPath = PlatformPath(path);
    const QStringList parts = platformPath.split(QDir::separator(), Qt::SkipEmptyParts);
    const bool relative = QDir::isRelativePath(platformPath);
    for (const QString& part : parts) {
        if (relative && part == QLatin1String(".."))
            return false;
        if (QFile::encodeName(part).size() > 255)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- letter case

QString CommonProcs::LookUpFile(const QString& path)
{
    const QString wanted = PlatformPath(path);
    if (wanted.isEmpty() || QFileInfo::exists(wanted))
        return wanted;
    const bool absolute = wanted.startsWith(QDir::separator());
    const QStringList parts = wanted.split(QDir::separator(), Qt::SkipEmptyParts);
    QString current = absolute ? Separator() : QString();
    for (const QString& part : parts) {
        const QString exact = current.isEmpty() ? part : JoinPath(current, part);
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString& name : names) {
            if (SameText(name, part)) {
                match = name;
                break;
            }
        }
        if (match.isEmpty())
            return wanted;
        current = current.isEmpty() ? match : JoinPath(current, match);
    }
    return current;
}

bool CommonProcs::MatchesMask(const QString& name, const QString& mask)
{
    const QStringList masks = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (masks.isEmpty())
        return true;
    const QString upperName = UpperUnits(name);
    for (const QString& one : masks) {
        const QString m = one.trimmed();
        if (m == QLatin1String("*") || m == QLatin1String("*.*"))
            return true;
        if (GlobMatch(upperName, UpperUnits(m)))
            return true;
    }
    return false;
}

bool CommonProcs::HasExtension(const QString& path, const QString& ext)
{
    const QString wanted = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    return SameText(Extension(path), wanted);
}

// ---------------------------------------------------------------- files and folders

bool CommonProcs::FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(PlatformPath(path));
    return info.exists() && !info.isDir();
}

bool CommonProcs::FileExists(const QString& path, bool& exists)
{
    exists = FileExists(path);
    return exists;
}

bool CommonProcs::FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(PlatformPath(path)).isDir();
}

bool CommonProcs::FolderExists(const QString& path, bool& exists)
{
    exists = FolderExists(path);
    return exists;
}

namespace {

// The folder made with the folders above it; an empty name needs none.
bool MakeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

} // namespace

bool CommonProcs::CreateFolders(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    QString folder = PlatformPath(path);
    if (HasWildcard(FileNamePart(folder)))
        folder = FolderPart(folder);
    return MakeFolder(folder);
}

bool CommonProcs::CreateParentFolders(const QString& filePath)
{
    if (filePath.trimmed().isEmpty())
        return false;
    const QString folder = FolderPart(filePath);
    return MakeFolder(folder);
}

QString CommonProcs::NewFileName(const QString& folder, const QString& extension)
{
    if (!FolderExists(folder))
        return {};
    QString ext = extension.trimmed();
    if (ext.startsWith(QLatin1Char('.')))
        ext = ext.mid(1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const quint32 number = QRandomGenerator::global()->generate() % 100000000u;
        QString name = QStringLiteral("rw%1").arg(number, 8, 10, QLatin1Char('0'));
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
        const QString path = JoinPath(folder, name);
        const QString existing = LookUpFile(path);
        if (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink())
            return path;
    }
    return {};
}

QString CommonProcs::TempFileName(const QString& extension)
{
    return NewFileName(QDir::tempPath(), extension);
}

QString CommonProcs::LockFileSuffix()
{
    return QStringLiteral(".lck");
}

QString CommonProcs::FindFile(const QString& pattern, FindState& state, int* attributes)
{
    if (!pattern.isEmpty()) {
        const QString path = PlatformPath(pattern);
        QString mask = FileNamePart(path);
        if (mask.isEmpty())
            mask = QStringLiteral("*");
        StartListing(FolderPart(path), mask, state);
    }
    bool ended = false;
    return NextListed(state, attributes, &ended);
}

QString CommonProcs::FindFile(const QString& pattern, int* attributes)
{
    auto& stack = ListingStack();
    if (!pattern.isEmpty())
        stack.append(FindState());
    if (stack.isEmpty()) {
        if (attributes != nullptr)
            *attributes = 0;
        return {};
    }
    FindState& state = stack.last();
    QString name;
    if (!pattern.isEmpty()) {
        name = FindFile(pattern, state, attributes);
    } else {
        name = FindFile(QString(), state, attributes);
    }
    if (name.isEmpty())
        stack.removeLast();
    return name;
}

void CommonProcs::ListFiles(const QString& folder, QStringList& list, const QString& mask)
{
    FindState state;
    StartListing(PlatformPath(folder), mask.isEmpty() ? QStringLiteral("*") : mask, state);
    for (qsizetype i = 0; i < state.names.size(); ++i) {
        if ((state.attributes.at(i) & AttrFolder) == 0)
            list.append(JoinPath(folder, state.names.at(i)));
    }
}

bool CommonProcs::FileOperator::Delete(const QString& path, bool force) const
{
    const QString wanted = PlatformPath(path);
    auto refuse = [&](const QString& why) {
        TraceLog::Instance().Note(QStringLiteral("CommonProcs: delete of \"%1\" refused: %2").arg(path, why));
        return false;
    };
    if (wanted.trimmed().isEmpty())
        return refuse(QStringLiteral("empty path"));
    for (QChar c : wanted) {
        if (c.unicode() < 0x20)
            return refuse(QStringLiteral("control character"));
    }
    const QStringList steps = wanted.split(QDir::separator(), Qt::SkipEmptyParts);
    if (steps.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("\"..\" in the path"));
    const QString name = FileNamePart(wanted);
    if (name.isEmpty() || name == QLatin1String("."))
        return refuse(QStringLiteral("no file name"));
    const QString folderText = FolderPart(wanted);
    const QString folder = QDir::cleanPath(QDir(folderText.isEmpty() ? QStringLiteral(".") : folderText).absolutePath());
    if (HasWildcard(FolderPart(wanted)))
        return refuse(QStringLiteral("wildcard in the folder"));
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
    if (target == QLatin1String("/") || target == home)
        return refuse(QStringLiteral("root or home folder"));
    if (HasWildcard(name) && (folder == QLatin1String("/") || folder == home))
        return refuse(QStringLiteral("wildcard over the root or home folder"));

    QStringList candidates;
    if (HasWildcard(name)) {
        FindState state;
        StartListing(folder, name, state);
        candidates = state.names;
    } else {
        const QString existing = LookUpFile(target);
        candidates.append(FileNamePart(existing));
    }

    bool allGone = true;
    for (const QString& candidate : std::as_const(candidates)) {
        const QByteArray native = NativeName(folder + QLatin1Char('/') + candidate);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0)
            continue; // nothing there
        if (!S_ISREG(st.st_mode)) {
            // Folders, links and devices are never removed (a wildcard passes over them).
            if (!HasWildcard(name))
                allGone = false;
            continue;
        }
        if (!force && (st.st_mode & S_IWUSR) == 0) {
            allGone = false;
            continue;
        }
        if (::unlink(native.constData()) != 0)
            allGone = false;
    }
    return allGone;
}

const CommonProcs::FileOperator& CommonProcs::FileOperations()
{
    static const FileOperator operations;
    return operations;
}

bool CommonProcs::DeleteFiles(const QString& path, bool force)
{
    return FileOperations().Delete(path, force);
}

// ---------------------------------------------------------------- events and windows

void CommonProcs::YieldEvents()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

qintptr CommonProcs::FindWindowByTitle(const QString& /*title*/, bool /*exactMatch*/)
{
    // Other programs' windows are not looked up on this platform.
    return 0;
}

CustomMessageBox& CommonProcs::CustomDialog()
{
    static CustomMessageBox box;
    return box;
}

QString CommonProcs::BrowseForFolder(const QString& startFolder, QWidget* /*owner*/, const QString& title)
{
    return FileDialogs::BrowseForFolder(PlatformPath(startFolder), title);
}
