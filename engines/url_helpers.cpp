#include "engines/url_helpers.h"

#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "engines/root_domain.h"
#include "core/common_module.h"
#include "core/html_char_encoding.h"
#include "services/html_escaping.h"
#include "services/web_page_files.h"

#include <QStringList>

#include <algorithm>

namespace URLModule {

namespace {

const QString Module = QStringLiteral("URLModule");
const QString LineBreak = QStringLiteral("\r\n");
const QString QuoteChars = QStringLiteral("\"' ");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

QString Setting(CEngineConfig& config, bool sponsored, const QString& name)
{
    return config.GetText(sponsored ? QStringLiteral("Sponsored") + name : name);
}

// The entries of a domain list: comma separated, double quotes removed, empty
// entries skipped.
QStringList DomainEntries(const QString& list)
{
    QStringList entries;
    // Entries are written "a.com, b.com": blanks around an entry are not part of it.
    for (QString entry : list.split(QLatin1Char(','))) {
        entry.remove(QLatin1Char('"'));
        entry = entry.trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

// The alternatives of a list with their character codes expanded; empty ones
// skipped unless keepEmpty.
QStringList Alternatives(const QString& list, bool keepEmpty = false)
{
    QStringList result;
    if (list.isEmpty())
        return result;
    for (const QString& line : list.split(LineBreak)) {
        if (line.isEmpty() && !keepEmpty)
            continue;
        result << MissionModule::ExpandCharCodes(line);
    }
    return result;
}

// The first 0-based position of the first alternative (in list order) that
// occurs in the upper-cased text at or after from; the match's length in length.
qsizetype FirstAlternative(const QString& upperText, const QStringList& alternatives, qsizetype from,
                           qsizetype& length)
{
    for (const QString& alternative : alternatives) {
        const qsizetype found = upperText.indexOf(Upper(alternative), from);
        if (found >= 0) {
            length = alternative.size();
            return found;
        }
    }
    return -1;
}

bool PassesValidLinkText(const QString& link, const QStringList& alternatives)
{
    static const QString ifMissing = QStringLiteral("{@IFMISSING}");
    for (const QString& alternative : alternatives) {
        const qsizetype tag = Upper(alternative).indexOf(ifMissing);
        if (tag >= 0) {
            const QString absent = alternative.mid(tag + ifMissing.size());
            if (!absent.isEmpty() && !link.contains(absent))
                return true;
        } else if (link.contains(alternative)) {
            return true;
        }
    }
    return false;
}

// The built-in marker "http://" (any letter case) stands for an address of
// either scheme; a marker of the engine's own is taken as it is.
bool IsSchemeMarker(const QString& markerText)
{
    return markerText.compare(QStringLiteral("http://"), Qt::CaseInsensitive) == 0;
}

// The upper-cased forms of the address marker: the character before it and the
// marker text, or both schemes for the built-in marker.
QStringList MarkerForms(const QString& startChar, const QString& markerText)
{
    if (IsSchemeMarker(markerText))
        return {Upper(startChar + QStringLiteral("http://")), Upper(startChar + QStringLiteral("https://"))};
    return {Upper(startChar + markerText)};
}

// The first 0-based position at or after from where one of the forms occurs in
// the upper-cased text (the earliest of them); the form's length in length.
qsizetype FindMarker(const QString& upperText, const QStringList& forms, qsizetype from, qsizetype& length)
{
    qsizetype best = -1;
    for (const QString& form : forms) {
        const qsizetype found = upperText.indexOf(form, from);
        if (found >= 0 && (best < 0 || found < best)) {
            best = found;
            length = form.size();
        }
    }
    return best;
}

// The link text cleaned as a listing's address: the start and end strip lists
// applied, quotes and blanks trimmed, cut at a blank, its character references
// decoded once and, when decode, its %-escapes.
QString CleanedLink(QString link, const QStringList& startStrip, const QStringList& endStrip, bool decode)
{
    for (const QString& strip : startStrip) {
        const qsizetype at = Upper(link).indexOf(Upper(strip));
        if (at >= 0)
            link = link.mid(at + strip.size());
    }
    for (const QString& strip : endStrip) {
        const qsizetype at = Upper(link).indexOf(Upper(strip));
        if (at >= 0)
            link = link.left(at);
    }
    link = CommonProcs::TrimChars(link, QuoteChars);
    const qsizetype blank = link.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        link = link.left(blank);
    // The address as the page means it: character references first, as a
    // browser reads the attribute, then the %-escapes.
    link = modHTMLCharEncoding::DecodeCharacterReferences(link);
    if (decode)
        link = CommonProcs::UrlDecodePreferringUtf8(link);
    return CommonProcs::TrimChars(link, QuoteChars);
}

// An address split into its host and what follows the host (path, query,
// fragment), both upper-cased; false when it names no host.
bool SplitAddress(const QString& address, QString& host, QString& rest)
{
    host = Upper(HostOf(address));
    if (host.isEmpty())
        return false;
    const QString upper = Upper(address.trimmed());
    const qsizetype at = upper.indexOf(host);
    if (at < 0)
        return false;
    // What follows the host: its port and everything after it.
    qsizetype end = at + host.size();
    while (end < upper.size() && !QStringView(u"/?#\\").contains(upper.at(end)))
        ++end;
    rest = upper.mid(end);
    return true;
}

// True when the rest of an address (after its host) lies under the entry's
// path: the path itself, then the end, a "/", "?" or "#"; with exact, only
// slashes may follow.
bool RestUnderPath(const QString& rest, const QString& path, bool exact)
{
    if (!rest.startsWith(path))
        return false;
    QStringView after = QStringView(rest).mid(path.size());
    if (exact) {
        while (after.startsWith(u'/'))
            after = after.mid(1);
        return after.isEmpty();
    }
    return after.isEmpty() || path.endsWith(u'/') || after.startsWith(u'/') || after.startsWith(u'?') ||
           after.startsWith(u'#');
}

// A listing address of a wrapper definition: the 0-based place of its marker
// and the wrapped target, split.
struct WrappedTarget {
    qsizetype markerAt = 0;
    QString host;
    QString rest;
};

// The targets of every wrapper link of the text: the text after each marker
// up to the end of its tag, cut by the strip lists and decoded once as the
// definition says, each on its own (nothing else of the text is decoded).
QList<WrappedTarget> WrappedTargets(const QString& sRecord, const QString& upperRecord, const QString& markerForm,
                                    CEngineConfig& Config, bool bSponsored)
{
    const bool decode = Config.GetValue(QStringLiteral("LinkCGIDecode")).toDouble() != 0;
    const QStringList startStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLBegin")));
    const QStringList endStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLEnd")));
    QList<WrappedTarget> targets;
    if (markerForm.isEmpty())
        return targets;
    for (qsizetype at = upperRecord.indexOf(markerForm); at >= 0; at = upperRecord.indexOf(markerForm, at + 1)) {
        const qsizetype begin = at + markerForm.size();
        qsizetype end = begin;
        while (end < sRecord.size() && sRecord.at(end) != u'>' && sRecord.at(end) != u'<')
            ++end;
        WrappedTarget target;
        target.markerAt = at;
        if (SplitAddress(CleanedLink(sRecord.mid(begin, end - begin), startStrip, endStrip, decode), target.host,
                         target.rest))
            targets << target;
    }
    return targets;
}

// The 1-based place of the first wrapper link whose target lies on one of the
// domains: in passes, the entry's own host, its "www." form, its root domain
// and (not exact) a sub-domain of it; an entry with a path keeps its path.
qint32 WrappedTargetPosition(const QList<WrappedTarget>& targets, const QStringList& domains, bool bExactURL)
{
    for (int pass = 1; pass <= (bExactURL ? 3 : 4); ++pass) {
        for (const QString& entry : domains) {
            QString entryHost;
            QString entryPath;
            const QString address = pass == 3 ? MissionModule::GetRootDomain(entry) : entry;
            if (!SplitAddress(address, entryHost, entryPath))
                continue;
            if (pass == 2) {
                if (entryHost.startsWith(QStringLiteral("WWW.")))
                    continue;
                entryHost.prepend(QStringLiteral("WWW."));
            }
            for (const WrappedTarget& target : targets) {
                const bool hostMatches = pass == 4 ? target.host.endsWith(QLatin1Char('.') + entryHost)
                                                   : target.host == entryHost;
                if (hostMatches && RestUnderPath(target.rest, entryPath, bExactURL))
                    return static_cast<qint32>(target.markerAt + 1);
            }
        }
    }
    return 0;
}

qint32 ExactOrDomainPosition(const QString& sRecord, const QString& upperRecord, const QStringList& domains,
                             const QStringList& markers, const QString& endList, bool bExactURL)
{
    for (int pass = 1; pass <= 3; ++pass) {
        for (const QString& entry : domains) {
            QString host;
            if (pass == 1) {
                host = Upper(entry);
            } else if (pass == 2) {
                if (Upper(entry).startsWith(QStringLiteral("WWW.")))
                    continue;
                host = QStringLiteral("WWW.") + Upper(entry);
            } else {
                host = Upper(MissionModule::GetRootDomain(entry));
            }
            // With both schemes allowed, the earlier address that ends right counts.
            qint32 best = 0;
            for (const QString& marker : markers) {
                const QString candidate = marker + host;
                const qsizetype found = upperRecord.indexOf(candidate);
                if (found < 0)
                    continue;
                const qint32 position = static_cast<qint32>(found + 1);
                if ((best == 0 || position < best) &&
                    IsURLEndAfterMatch(endList, sRecord, candidate, position, bExactURL))
                    best = position;
            }
            if (best > 0)
                return best;
        }
    }
    return 0;
}

} // namespace

bool IsURLEndAfterMatch(const QString& endList, const QString& sRecord, const QString& match, qint32 position,
                        bool bExactURL)
{
    qsizetype at = position - 1 + match.size(); // 0-based, just after the match
    auto charAt = [&](qsizetype i) { return i < sRecord.size() ? sRecord.at(i) : QChar(); };
    QChar c = charAt(at);
    if (c == u'.')
        return false;
    while (true) {
        if (c == u'\'' || c == u'"' || c == u' ' || c == u'>')
            return true;
        if (c != u'/')
            break;
        if (!bExactURL)
            return true;
        c = charAt(++at);
    }
    const QString upperRest = Upper(sRecord.mid(at));
    for (const QString& line : endList.split(LineBreak)) {
        if (line.isEmpty())
            break;
        if (upperRest.startsWith(Upper(line)))
            return true;
    }
    return false;
}

static qint32 UrlStartPosition(const QString& sRecord, const QString& upperRecord, const QString& fulldomains,
                               CEngineConfig& Config, bool bSponsored, bool bExactURL);

qint32 GetUrlStartPosition(const QString& sRecord, const QString& fulldomains, CEngineConfig& Config,
                           bool bSponsored, bool bExactURL)
{
    return UrlStartPosition(sRecord, Upper(sRecord), fulldomains, Config, bSponsored, bExactURL);
}

qint32 GetUrlStartPositionInUpper(const QString& upperRecord, const QString& fulldomains, CEngineConfig& Config,
                                  bool bSponsored, bool bExactURL)
{
    return UrlStartPosition(upperRecord, upperRecord, fulldomains, Config, bSponsored, bExactURL);
}

static qint32 UrlStartPosition(const QString& sRecord, const QString& upperRecord, const QString& fulldomains,
                               CEngineConfig& Config, bool bSponsored, bool bExactURL)
{
    try {
        if (sRecord.isEmpty())
            return 0;
        const QStringList markers = MarkerForms(Setting(Config, bSponsored, QStringLiteral("URLStartChar")),
                                                Setting(Config, bSponsored, QStringLiteral("URLStartString")));
        const QString endList = Setting(Config, bSponsored, QStringLiteral("StripURLEnd"));
        const QStringList domains = DomainEntries(fulldomains);

        const qint32 found = ExactOrDomainPosition(sRecord, upperRecord, domains, markers, endList, bExactURL);
        if (found > 0)
            return found;

        // A marker of the engine's own names a wrapper ("/url?q=", "/r?u="):
        // the domain is also sought in each wrapped target, decoded on its
        // own, by its host. An address in another link's query is no host
        // of a target, so it never marks the record.
        const QString markerText = Setting(Config, bSponsored, QStringLiteral("URLStartString"));
        if (!IsSchemeMarker(markerText))
            return WrappedTargetPosition(WrappedTargets(sRecord, upperRecord, markers.value(0), Config, bSponsored),
                                         domains, bExactURL);
        if (bExactURL)
            return 0;

        // A sub-domain of the domain: the marker, then host text without a
        // blank or tag between it and ".domain".
        for (const QString& entry : domains) {
            const QString dotted = QStringLiteral(".") + Upper(entry);
            qsizetype markerLength = 0;
            qsizetype markerAt = FindMarker(upperRecord, markers, 0, markerLength);
            if (markerAt < 0)
                continue;
            qsizetype domainAt = upperRecord.indexOf(dotted, markerAt);
            while (domainAt >= 0 &&
                   !IsURLEndAfterMatch(endList, sRecord, dotted, static_cast<qint32>(domainAt + 1), false))
                domainAt = upperRecord.indexOf(dotted, domainAt + 1);
            if (domainAt < 0)
                continue;
            while (markerAt >= 0 && markerAt < domainAt) {
                const qsizetype markerEnd = markerAt + markerLength;
                if (markerEnd > domainAt)
                    return 0;
                const QStringView between = QStringView(sRecord).mid(markerEnd, domainAt - markerEnd);
                if (!between.contains(u' ') && !between.contains(u'>') && !between.contains(u'<'))
                    return static_cast<qint32>(markerAt + 1);
                markerAt = FindMarker(upperRecord, markers, markerAt + 1, markerLength);
            }
        }
    } catch (const std::exception& error) {
        MissionModule::ReportFailure(QStringLiteral("Function GetUrlStartPosition"), error);
    }
    return 0;
}

QString ExtractLinkURL(const QString& sRecord, CEngineConfig& Config, bool bSponsored,
                       const QString& CriticLinkStart, const QString& CriticLinkEnd, bool IgnoreHREF,
                       bool bMarkersOnly)
{
    try {
        const QString validLinkText = Config.GetText(QStringLiteral("ValidLinkText"));
        const bool decode = Config.GetValue(QStringLiteral("LinkCGIDecode")).toDouble() != 0;
        const QStringList startStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLBegin")));
        const QStringList endStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLEnd")));
        const QString markerText = Setting(Config, bSponsored, QStringLiteral("URLStartString"));
        QString marker = markerText;
        if (markerText == QStringLiteral("HTTP://"))
            marker = IgnoreHREF ? QStringLiteral("HTTP://") : QStringLiteral("HREF=");

        const QString upperRecord = Upper(sRecord);
        QString link;
        bool haveLink = false;

        if (!CriticLinkStart.isEmpty() && !CriticLinkEnd.isEmpty()) {
            qsizetype length = 0;
            const qsizetype start = FirstAlternative(upperRecord, Alternatives(CriticLinkStart), 0, length);
            if (start >= 0) {
                const qsizetype begin = start + length;
                const qsizetype end = FirstAlternative(upperRecord, Alternatives(CriticLinkEnd), begin, length);
                if (end > begin) {
                    link = sRecord.mid(begin, end - begin);
                    haveLink = true;
                }
            }
        }

        if (!haveLink) {
            if (bMarkersOnly)
                return {};
            // The built-in marker finds an address of either scheme. An https
            // address keeps its scheme; an http one is cut after it, the form
            // the results and history files have always stored. Any other
            // marker is cut off.
            const bool anyScheme = IsSchemeMarker(marker);
            const QStringList forms = MarkerForms(QString(), marker);
            qsizetype markerLength = 0;
            qsizetype found = FindMarker(upperRecord, forms, 0, markerLength);
            if (found < 0 && marker == QStringLiteral("HREF=")) {
                marker = QStringLiteral("HREF =");
                found = upperRecord.indexOf(marker);
                markerLength = marker.size();
            }
            if (found < 0)
                return {};
            const QStringList valid = validLinkText.isEmpty() ? QStringList() : Alternatives(validLinkText, true);
            while (true) {
                const bool keepScheme = anyScheme && markerLength == 8;
                const qsizetype begin = keepScheme ? found : found + markerLength;
                qsizetype end = sRecord.indexOf(QLatin1Char('>'), begin);
                if (end < 0) {
                    if (!IgnoreHREF)
                        return {};
                    end = sRecord.size();
                }
                if (begin >= end)
                    return {};
                link = sRecord.mid(begin, end - begin);
                if (valid.isEmpty() || PassesValidLinkText(link, valid))
                    break;
                found = FindMarker(upperRecord, MarkerForms(QString(), marker), end, markerLength);
                if (found < 0)
                    return {};
            }
        }

        link = CleanedLink(link, startStrip, endStrip, decode);
        link.replace(QLatin1Char('|'), QStringLiteral("%7C"));
        return link;
    } catch (const std::exception& error) {
        MissionModule::ReportFailure(QStringLiteral("Function ExtractLinkURL"), error);
    }
    return {};
}

QString UnwrapListingLinks(const QString& sRecord, CEngineConfig& Config, bool bSponsored)
{
    const QString markerText = Setting(Config, bSponsored, QStringLiteral("URLStartString"));
    if (IsSchemeMarker(markerText) || markerText.isEmpty() || sRecord.isEmpty())
        return sRecord;
    const QString upperMarker = Upper(markerText);
    const bool decode = Config.GetValue(QStringLiteral("LinkCGIDecode")).toDouble() != 0;
    const QStringList startStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLBegin")));
    const QStringList endStrip = Alternatives(Setting(Config, bSponsored, QStringLiteral("StripURLEnd")));
    static const QString href = QStringLiteral("HREF");
    QString text = sRecord;
    QString upper = Upper(text);
    for (qsizetype at = upper.indexOf(href); at >= 0; at = upper.indexOf(href, at + 1)) {
        // The attribute's value: after "=" and blanks, quoted or up to a blank or ">".
        qsizetype i = at + href.size();
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        if (i >= text.size() || text.at(i) != u'=')
            continue;
        ++i;
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        if (i >= text.size())
            break;
        const QChar quote = text.at(i) == u'"' || text.at(i) == u'\'' ? text.at(i) : QChar();
        const qsizetype begin = quote.isNull() ? i : i + 1;
        qsizetype end = begin;
        while (end < text.size() && (quote.isNull() ? text.at(end) != u' ' && text.at(end) != u'>' : text.at(end) != quote))
            ++end;
        const qsizetype marker = upper.mid(begin, end - begin).indexOf(upperMarker);
        if (marker < 0)
            continue;
        const QString target =
            CleanedLink(text.mid(begin + marker + markerText.size(), end - begin - marker - markerText.size()),
                        startStrip, endStrip, decode);
        if (!StartsWithHttp(target))
            continue;
        // The whole attribute value, quotes included, becomes the target.
        const qsizetype valueEnd = quote.isNull() || end >= text.size() ? end : end + 1;
        const QString value = QLatin1Char('"') + HtmlEscaping::HtmlAttribute(target) + QLatin1Char('"');
        text.replace(i, valueEnd - i, value);
        upper = Upper(text);
        at = i + value.size() - 1;
    }
    return text;
}

QString NormalizeRequestURL(const QString& address, qint32 codePage)
{
    static const QString allowed = QStringLiteral("-._~:/?#[]@!$&'()*+,;=");
    auto isHex = [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    QString result;
    result.reserve(address.size());
    qsizetype i = 0;
    while (i < address.size()) {
        const QChar c = address.at(i);
        const char16_t u = c.unicode();
        const bool plain = u < 0x80 && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                                        (u >= '0' && u <= '9') || allowed.contains(c));
        if (plain || (u == '%' && i + 2 < address.size() && isHex(address.at(i + 1)) && isHex(address.at(i + 2)))) {
            result += c;
            ++i;
            continue;
        }
        const qsizetype width = c.isHighSurrogate() && i + 1 < address.size() && address.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString character = address.mid(i, width);
        i += width;
        QByteArray bytes = u < 0x80 ? QByteArray(1, static_cast<char>(u)) : TextCodec::Encode(character, codePage);
        if (u >= 0x80 && TextCodec::Decode(bytes, codePage) != character)
            bytes = character.toUtf8();
        for (const char byte : bytes)
            result += QLatin1Char('%') +
                      QString::number(static_cast<unsigned char>(byte), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return result;
}

bool IsHomePage(const QString& sURL)
{
    try {
        const QString upper = Upper(sURL);
        static const QStringList names = {QStringLiteral("INDEX"), QStringLiteral("HOME"), QStringLiteral("DEFAULT")};
        bool anyName = false;
        for (const QString& name : names)
            anyName = anyName || upper.contains(name);
        if (!anyName)
            return false;
        const QString address = Upper(sURL.trimmed());
        const QString patterns = GlobalModule::WebpageExtensions();
        int position = -1;
        while (true) {
            QString pattern = CommonProcs::NextItem(patterns, position, QStringLiteral(";"));
            if (pattern == QStringLiteral(";") || pattern.isEmpty())
                break;
            pattern.remove(QLatin1Char('*'));
            pattern = pattern.trimmed();
            if (!pattern.startsWith(QLatin1Char('.')))
                pattern.prepend(QLatin1Char('.'));
            for (const QString& name : names) {
                if (address.endsWith(name + Upper(pattern)))
                    return true;
            }
        }
    } catch (const std::exception& error) {
        MissionModule::ReportFailure(QStringLiteral("Function IsHomePage"), error);
    }
    return false;
}

QString MakeBrowserPath(const QString& pathin)
{
    try {
        QString path = pathin.trimmed();
        const QString upper = Upper(path);
        if (upper.contains(QStringLiteral("HTTP:")) || upper.contains(QStringLiteral("HTTPS:")))
            return path;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // An absolute path of this platform already brings its leading "/".
        if (path.startsWith(QLatin1Char('/')))
            return QStringLiteral("file://") + path;
        return QStringLiteral("file:///") + path;
    } catch (const std::exception& error) {
        MissionModule::ReportFailure(QStringLiteral("Function MakeBrowserPath"), error);
    }
    return {};
}

QLatin1String CaseMarkOf(QStringView text)
{
    bool capitals = false;
    bool smalls = false;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code >= 'A' && code <= 'Z')
            capitals = true;
        else if (code >= 'a' && code <= 'z')
            smalls = true;
        if (capitals && smalls)
            return QLatin1String("mc");
    }
    if (capitals)
        return QLatin1String("uc");
    if (smalls)
        return QLatin1String("lc");
    return QLatin1String();
}

QString AddCaseSuffix(const QString& text)
{
    const QLatin1String mark = CaseMarkOf(text);
    return mark.isEmpty() ? text : text + mark;
}

QString StripHttpPrefix(const QString& text)
{
    const qsizetype at = Upper(text).indexOf(QStringLiteral("HTTP://"));
    return (at < 0 ? text : text.mid(at + 7)).trimmed();
}

bool StartsWithHttp(const QString& text)
{
    const QString upper = Upper(text.left(8));
    return upper.startsWith(QStringLiteral("HTTP://")) || upper.startsWith(QStringLiteral("HTTPS://"));
}

QString HostOf(const QString& address)
{
    const QString text = address.trimmed();
    qsizetype start = 0;
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then "://".
    const qsizetype colon = text.indexOf(QLatin1String("://"));
    if (colon > 0 && text.at(0).isLetter() &&
        std::all_of(text.cbegin(), text.cbegin() + colon, [](QChar c) {
            return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
        }))
        start = colon + 3;
    else if (text.startsWith(QLatin1String("//")))
        start = 2;
    qsizetype end = start;
    while (end < text.size() && !QStringView(u"/?#\\").contains(text.at(end)))
        ++end;
    QStringView host = QStringView(text).mid(start, end - start);
    const qsizetype at = host.lastIndexOf(u'@');
    if (at >= 0)
        host = host.mid(at + 1);
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close >= 0)
            host = host.left(close + 1);
    } else {
        const qsizetype port = host.indexOf(u':');
        if (port >= 0)
            host = host.left(port);
    }
    return host.toString();
}

QString StripWWW(const QString& text)
{
    if (text.size() > 4 && text.count(QLatin1Char('.')) >= 2 && Upper(text.left(4)) == QStringLiteral("WWW."))
        return text.mid(4);
    return text;
}

} // namespace URLModule
