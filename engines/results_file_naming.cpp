/*
 * Builds the path under which the result pages of a search are stored and converts domains, dates,
 * numbers and flags for names and keys. AppendTitle alone forms the name part, so ResultsFileName,
 * which puts it behind a folder, and AppendResultsFileTitle, which gives it bare, agree for the
 * same search. GetLocalFilename has ResultsFolder find or create the mission's folder and passes
 * it to LocalFilenameIn, where an empty folder becomes an empty path. The base-36 date stamps rest
 * on NumberToBase and BaseToNumber, which share one digit table.
 */
#include "engines/results_file_naming.h"

#include "services/global_stores.h"
#include "engines/engine_class.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "platform/prompt.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace modSerpcompass {

namespace {

const QString Module = QStringLiteral("modSerpcompass");
// The position of a character is its digit value, for writing and reading alike; reordering the
// table would change the meaning of stamps already made.
const QString Digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The decimal digits of the value, at least "least" of them, after a minus
// sign when it is negative, written at "at"; answers the place after them.
char* PutDecimal(char* at, qint16 value, int least)
{
    // Negated as an int, because 32768, the magnitude of the lowest qint16, does not fit a qint16.
    int rest = value < 0 ? -int(value) : int(value);
    // A qint16 has at most five digits, so "least" may be up to 8 before the padding would leave
    // the buffer.
    char digits[8];
    char* from = digits + sizeof digits;
    // The digits come out lowest first and are therefore filled in from the end; the do loop gives
    // a 0 its one digit.
    do {
        *--from = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (digits + sizeof digits - from < least)
        *--from = '0';
    if (value < 0)
        *at++ = '-';
    while (from != digits + sizeof digits)
        *at++ = *from++;
    return at;
}

// The title is made in a buffer of its own and appended at once: the reports
// make one for every keyword they list.
void AppendTitle(QString& to, qint16 listIndex, qint16 searchTermIndex, qint16 missionId, bool urlSearch,
                 bool domainLinkSearch, bool domainSiteSearch)
{
    // The domain kinds win over a URL, and a link search wins over a site search.
    QLatin1String prefix = urlSearch ? QLatin1String("url-search-") : QLatin1String("kw-search-");
    if (domainLinkSearch)
        prefix = QLatin1String("link-search-");
    else if (domainSiteSearch)
        prefix = QLatin1String("site-search-");
    // The longest title takes 33 characters: a prefix of 12, three numbers of up to 6, the "_" and
    // "-M". No terminating zero is written, so the length is passed along at the end.
    char title[64];
    std::memcpy(title, prefix.data(), static_cast<size_t>(prefix.size()));
    char* at = title + prefix.size();
    // Each number in the format "00": at least two digits ("-01" for -1). Two
    // numbers below 100 are two digits each; once either is larger the "_"
    // keeps them apart, so that list 1 term 100 and list 11 term 0 do not share
    // a file.
    at = PutDecimal(at, listIndex, 2);
    // Without the "_", list 10 term 100 and list 101 term 0 would both read "10100".
    if (listIndex < 0 || listIndex >= 100 || searchTermIndex < 0 || searchTermIndex >= 100)
        *at++ = '_';
    at = PutDecimal(at, searchTermIndex, 2);
    *at++ = '-';
    *at++ = 'M';
    at = PutDecimal(at, missionId, 1);
    to.append(QLatin1String(title, at - title));
}

} // namespace

QString ResultsFileName(const QString& folder, qint16 listIndex, qint16 searchTermIndex, qint16 missionId,
                        bool urlSearch, bool domainLinkSearch, bool domainSiteSearch)
{
    QString name;
    AppendTitle(name, listIndex, searchTermIndex, missionId, urlSearch, domainLinkSearch, domainSiteSearch);
    return CommonProcs::JoinPath(folder, name);
}

void AppendResultsFileTitle(QString& to, const EngineClass& search, qint16 missionId)
{
    AppendTitle(to, search.ListIndex(), search.SearchTermIndex(), missionId, !search.Url().isEmpty(),
                search.IsDomainLinkSearch(), search.IsDomainSiteSearch());
}

QString ResultsFolder(qint16 MissionIndex)
{
    TraceScope trace(Module, QStringLiteral("Function ResultsFolder"), {{QStringLiteral("MissionIndex"), MissionIndex}});
    try {
        const MissionTable& missions = GlobalModule::Missions();
        if (MissionIndex < 0 || MissionIndex >= missions.size())
            throw AppError(9, QStringLiteral("Subscript out of range"), Module);
        const MissionDataType& mission = missions.at(MissionIndex);

        QString folder = mission.OutputPath;
        // A missing OutputPath that is not empty is created as it stands; the folder under
        // ReporterPath is used just for an empty one.
        if (!CommonProcs::FolderExists(folder)) {
            if (folder.isEmpty())
                folder = CommonProcs::JoinPath(GlobalModule::ReporterPath(),
                                               CommonProcs::MakeKey(mission.MissionName, CommonProcs::FolderNameMode, 8));
            if (!CommonProcs::CreateFolders(folder)) {
                const QString text = CommonModule::GetLocalizedString(9640, QStringLiteral("Could not create the path %1"))
                                         .replace(QStringLiteral("%1"), folder);
                Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                                CommonModule::GetLocalizedString(9641, QStringLiteral("Path Error")));
                return {};
            }
        }
        return folder;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString LocalFilenameIn(const QString& folder, const EngineClass& ThisEngine, qint16 MissionIndex)
{
    const MissionTable& missions = GlobalModule::Missions();
    // The index is checked here too, since callers may bring a folder of their own without going
    // through ResultsFolder.
    if (folder.isEmpty() || MissionIndex < 0 || MissionIndex >= missions.size())
        return {};
    return ResultsFileName(folder, ThisEngine.ListIndex(), ThisEngine.SearchTermIndex(), missions.at(MissionIndex).MissionID,
                           !ThisEngine.Url().isEmpty(), ThisEngine.IsDomainLinkSearch(), ThisEngine.IsDomainSiteSearch());
}

QString GetLocalFilename(const EngineClass& ThisEngine, qint16 MissionIndex)
{
    TraceScope trace(Module, QStringLiteral("Function GetLocalFilename"),
                     {{QStringLiteral("ThisEngine"), ThisEngine.EngineName()},
                      {QStringLiteral("MissionIndex"), MissionIndex}});
    return LocalFilenameIn(ResultsFolder(MissionIndex), ThisEngine, MissionIndex);
}

QString DomainToFilename(const QString& sDomain, const QString& sPrefix, const QString& sSuffix)
{
    TraceScope trace(Module, QStringLiteral("Function DomainToFilename"), {{QStringLiteral("sDomain"), sDomain}});
    try {
        QString name = sDomain.section(QLatin1Char(','), 0, 0);
        name.remove(QLatin1Char(' '));
        // The scheme is found by its "//", so this must come before the slashes are removed.
        const qsizetype scheme = name.indexOf(QStringLiteral("//"));
        if (scheme >= 0)
            name = name.mid(scheme + 2);
        name.remove(QLatin1Char('/'));
        if (name.left(4).compare(QStringLiteral("www."), Qt::CaseInsensitive) == 0)
            name = name.mid(4);
        // Prefix and suffix are not filtered, so an extension given as the suffix keeps its dot.
        return sPrefix + MakeValidFilename(name) + sSuffix;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString MakeValidFilename(const QString& text)
{
    // The dot is in the set as well, so an extension has to be added after this call.
    static const QString forbidden = QStringLiteral(":/\\*?\"<>|.");
    QString result = text;
    for (QChar& ch : result) {
        if (forbidden.contains(ch))
            ch = QLatin1Char('_');
    }
    return result;
}

QString DateToBase36Stamp(double date)
{
    // For example, 45000.5 gives day 45000 and fraction 50000, hence "YQ0-12KW". A fraction that
    // rounds up to 100000 reads back as the start of the next day.
    const double day = std::floor(date);
    const double fraction = Compat::RoundHalfEven((date - day) * 100000.0);
    return NumberToBase(Compat::CLng(day), 36) + QLatin1Char('-') + NumberToBase(Compat::CLng(fraction), 36);
}

double Base36StampToDate(const QString& stamp)
{
    // A stamp without a dash is a whole day.
    const qsizetype dash = stamp.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return BaseToNumber(stamp, 36);
    const double day = BaseToNumber(stamp.left(dash), 36);
    const double fraction = BaseToNumber(stamp.mid(dash + 1), 36);
    return day + fraction / 100000.0;
}

QString NumberToBase(qint32 n, qint16 radix, qint16 minimumLength)
{
    if (radix < 2 || radix > 36)
        return {};
    qint64 rest = n < 0 ? 0 : n;
    QString result;
    // Runs at least once, so that 0 gives "0". In radix 36, 100 leaves 28 ("S") and then 2, hence
    // "2S".
    do {
        result.prepend(Digits[static_cast<qsizetype>(rest % radix)]);
        rest /= radix;
    } while (rest > 0);
    if (result.size() < minimumLength)
        result = QString(minimumLength - result.size(), QLatin1Char('0')) + result;
    return result;
}

qint32 BaseToNumber(const QString& text, qint16 radix)
{
    if (radix < 2 || radix > 36)
        return 0;
    qint64 number = 0;
    for (QChar ch : text) {
        const qsizetype digit = Digits.indexOf(ch.toUpper());
        // The test on the character itself stops letters outside ASCII whose capital is an ASCII
        // letter, such as the dotless i. A sign or blank ends the number too, so "-5" gives 0.
        if (digit < 0 || ch.unicode() > 127)
            break;
        number = number * radix + digit;
        // Checked after each digit, which keeps the 64-bit product itself from overflowing on a
        // long text.
        if (number > std::numeric_limits<qint32>::max())
            throw AppError(Compat::OverflowError, QStringLiteral("Overflow"), Module);
    }
    return static_cast<qint32>(number);
}

// Works on all bits of the mask at once and leaves the others as they are.
void SetBitFlag(qint32& flags, qint32 mask, bool set)
{
    if (set)
        flags |= mask;
    else
        flags &= ~mask;
}

QString GetPipeField(bool first, const QString& text)
{
    // Only the first bar divides: "a|b|c" gives "a" and "b|c". Without a bar the whole text is the
    // first part and the second is empty.
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (first)
        return bar < 0 ? text : text.left(bar);
    return bar < 0 ? QString() : text.mid(bar + 1);
}

} // namespace modSerpcompass

namespace GlobalModule {

QString CreateEngineIDString(qint32 nID)
{
    // "ID" and the eight hexadecimal digits of the number (as unsigned), in
    // capitals, written into the text in place: a run names every search by
    // it, and a text for each step of its making cost more than the search's
    // own work.
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    // The characters start out undefined; the two letters and the loop over places 9 down to 2
    // fill all ten. 255 gives "ID000000FF".
    QString id(10, Qt::Uninitialized);
    QChar* out = id.data();
    out[0] = u'I';
    out[1] = u'D';
    quint32 value = static_cast<quint32>(nID);
    for (int at = 9; at >= 2; --at, value >>= 4)
        out[at] = QChar(Digits[value & 0xFu]);
    return id;
}

} // namespace GlobalModule
