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
#include <limits>

namespace modSerpcompass {

namespace {

const QString Module = QStringLiteral("modSerpcompass");
const QString Digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The number in the format "00": at least two digits, after a minus sign
// when it is negative (-1 is "-01").
void AppendTwoDigits(QString& to, qint16 value)
{
    int rest = value < 0 ? -int(value) : int(value);
    char digits[8];
    char* at = digits + sizeof digits;
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (digits + sizeof digits - at < 2)
        *--at = '0';
    if (value < 0)
        *--at = '-';
    to.append(QLatin1String(at, digits + sizeof digits - at));
}

void AppendTitle(QString& to, qint16 listIndex, qint16 searchTermIndex, qint16 missionId, bool urlSearch,
                 bool domainLinkSearch, bool domainSiteSearch)
{
    QLatin1String prefix = urlSearch ? QLatin1String("url-search-") : QLatin1String("kw-search-");
    if (domainLinkSearch)
        prefix = QLatin1String("link-search-");
    else if (domainSiteSearch)
        prefix = QLatin1String("site-search-");
    to.reserve(to.size() + prefix.size() + 20);
    to.append(prefix);
    // Two numbers below 100 are two digits each; once either is larger the "_"
    // keeps them apart, so that list 1 term 100 and list 11 term 0 do not share
    // a file.
    AppendTwoDigits(to, listIndex);
    if (listIndex < 0 || listIndex >= 100 || searchTermIndex < 0 || searchTermIndex >= 100)
        to.append(QLatin1Char('_'));
    AppendTwoDigits(to, searchTermIndex);
    to.append(QLatin1String("-M"));
    to.append(QString::number(missionId));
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

QString GetLocalFilename(const EngineClass& ThisEngine, qint16 MissionIndex)
{
    TraceScope trace(Module, QStringLiteral("Function GetLocalFilename"),
                     {{QStringLiteral("ThisEngine"), ThisEngine.EngineName()},
                      {QStringLiteral("MissionIndex"), MissionIndex}});
    try {
        const MissionTable& missions = GlobalModule::Missions();
        if (MissionIndex < 0 || MissionIndex >= missions.size())
            throw AppError(9, QStringLiteral("Subscript out of range"), Module);
        const MissionDataType& mission = missions.at(MissionIndex);

        QString folder = mission.OutputPath;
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
        return ResultsFileName(folder, ThisEngine.ListIndex(), ThisEngine.SearchTermIndex(), mission.MissionID,
                               !ThisEngine.Url().isEmpty(), ThisEngine.IsDomainLinkSearch(),
                               ThisEngine.IsDomainSiteSearch());
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString DomainToFilename(const QString& sDomain, const QString& sPrefix, const QString& sSuffix)
{
    TraceScope trace(Module, QStringLiteral("Function DomainToFilename"), {{QStringLiteral("sDomain"), sDomain}});
    try {
        QString name = sDomain.section(QLatin1Char(','), 0, 0);
        name.remove(QLatin1Char(' '));
        const qsizetype scheme = name.indexOf(QStringLiteral("//"));
        if (scheme >= 0)
            name = name.mid(scheme + 2);
        name.remove(QLatin1Char('/'));
        if (name.left(4).compare(QStringLiteral("www."), Qt::CaseInsensitive) == 0)
            name = name.mid(4);
        return sPrefix + MakeValidFilename(name) + sSuffix;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString MakeValidFilename(const QString& text)
{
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
    const double day = std::floor(date);
    const double fraction = Compat::RoundHalfEven((date - day) * 100000.0);
    return NumberToBase(Compat::CLng(day), 36) + QLatin1Char('-') + NumberToBase(Compat::CLng(fraction), 36);
}

double Base36StampToDate(const QString& stamp)
{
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
        if (digit < 0 || ch.unicode() > 127)
            break;
        number = number * radix + digit;
        if (number > std::numeric_limits<qint32>::max())
            throw AppError(Compat::OverflowError, QStringLiteral("Overflow"), Module);
    }
    return static_cast<qint32>(number);
}

void SetBitFlag(qint32& flags, qint32 mask, bool set)
{
    if (set)
        flags |= mask;
    else
        flags &= ~mask;
}

QString GetPipeField(bool first, const QString& text)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (first)
        return bar < 0 ? text : text.left(bar);
    return bar < 0 ? QString() : text.mid(bar + 1);
}

} // namespace modSerpcompass

namespace GlobalModule {

QString CreateEngineIDString(qint32 nID)
{
    const QString hex = QString::number(static_cast<quint32>(nID), 16).toUpper();
    return QStringLiteral("ID") + (QStringLiteral("00000000") + hex).right(8);
}

} // namespace GlobalModule
