#include "reports/reports_visibility_statistics.h"

#include "engines/url_helpers.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "core/common_module.h"
#include "services/engine_list_lookups.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>


namespace {

const QString kModule = QStringLiteral("CReportsVisibilityStatisticsReport");

QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// The previous rows of one engine and keyword, for the pairing of the passes:
// the rows in order, the rows of each URL (as the pairing compares it), the
// rows without pages found, and for the two lists the place before which no
// row can pair any more in the current pass.
struct PreviousGroup {
    QList<qint32> rows;
    QHash<QString, QList<qint32>> byUrl;
    QList<qint32> notFound;
    QHash<QString, qsizetype> urlCursor;
    qsizetype notFoundCursor = 0;
};

QString PairingUrl(const QString& url)
{
    return TrimSpaces(URLModule::StripWWW(url));
}

QString GroupKey(const QString& keyword, const QString& engine)
{
    return TrimSpaces(keyword) + QChar(0) + TrimSpaces(engine);
}

// The previous rows indexed by engine and keyword (both without surrounding blanks).
class PreviousIndex {
public:
    explicit PreviousIndex(const ReportsResultList& rows)
    {
        for (qint32 i = 0; i < rows.size(); ++i) {
            const CReportsResult& q = *rows.at(i);
            PreviousGroup& group = m_groups[GroupKey(q.Keyword(), q.Engine())];
            group.rows.append(i);
            if (q.PagesFound())
                group.byUrl[PairingUrl(q.Url())].append(i);
            else
                group.notFound.append(i);
        }
    }

    void StartPass()
    {
        for (PreviousGroup& group : m_groups) {
            group.urlCursor.clear();
            group.notFoundCursor = 0;
        }
    }

    PreviousGroup* Group(const QString& keyword, const QString& engine)
    {
        const auto found = m_groups.find(GroupKey(keyword, engine));
        return found == m_groups.end() ? nullptr : &found.value();
    }

private:
    QHash<QString, PreviousGroup> m_groups;
};

// The first row of the list from the cursor on whose Tag still lets it pair;
// the cursor moves past rows that can no longer pair in this pass (a Tag only
// grows during a pass). -1 when none.
qint32 FirstEligible(const QList<qint32>& list, qsizetype& cursor, const ReportsResultList& rows, qint16 tagLimit)
{
    while (cursor < list.size() && rows.at(list.at(cursor))->Tag() >= tagLimit)
        ++cursor;
    return cursor < list.size() ? list.at(cursor) : -1;
}

qint32 EarliestOf(qint32 a, qint32 b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return qMin(a, b);
}

// The first previous row of the group that pairs with a row of that URL.
qint32 FirstPairable(PreviousGroup* group, const QString& url, const ReportsResultList& rows, qint16 tagLimit)
{
    if (!group)
        return -1;
    qint32 best = FirstEligible(group->notFound, group->notFoundCursor, rows, tagLimit);
    const auto list = group->byUrl.constFind(url);
    if (list != group->byUrl.constEnd())
        best = EarliestOf(best, FirstEligible(list.value(), group->urlCursor[url], rows, tagLimit));
    return best;
}

} // namespace

const CReportsVisibilityStatistics::Figures& CReportsVisibilityStatistics::At(qint32 index) const
{
    if (index != 0 && index != 1)
        throw AppError(9, QStringLiteral("Subscript out of range"), kModule);
    return m_figures[index];
}

qint32 CReportsVisibilityStatistics::TopPositionRankings(qint32 index) const { return At(index).TopPosition; }
qint32 CReportsVisibilityStatistics::Top5Rankings(qint32 index) const { return At(index).Top5; }
qint32 CReportsVisibilityStatistics::Top10Rankings(qint32 index) const { return At(index).Top10; }
qint32 CReportsVisibilityStatistics::Top20Rankings(qint32 index) const { return At(index).Top20; }
qint32 CReportsVisibilityStatistics::Top30Rankings(qint32 index) const { return At(index).Top30; }
qint32 CReportsVisibilityStatistics::RankingsMovedUp(qint32 index) const { return At(index).MovedUp; }
qint32 CReportsVisibilityStatistics::RankedOnlyMovedUp(qint32 index) const { return At(index).RankedOnlyMovedUp; }
qint32 CReportsVisibilityStatistics::RankingsMovedDown(qint32 index) const { return At(index).MovedDown; }
qint32 CReportsVisibilityStatistics::RankedOnlyMovedDown(qint32 index) const { return At(index).RankedOnlyMovedDown; }
qint32 CReportsVisibilityStatistics::RankingsSame(qint32 index) const { return At(index).Same; }
qint32 CReportsVisibilityStatistics::RankedOnlySame(qint32 index) const { return At(index).RankedOnlySame; }
qint32 CReportsVisibilityStatistics::RankedOnlyKeywordCount(qint32 index) const
{
    return At(index).RankedOnlyKeywordCount;
}
qint32 CReportsVisibilityStatistics::VisibilityScore(qint32 index) const { return At(index).VisibilityScore; }
float CReportsVisibilityStatistics::VisibilityPercent(qint32 index) const { return At(index).VisibilityPercent; }
float CReportsVisibilityStatistics::RankedOnlyVisPercent(qint32 index) const
{
    return At(index).RankedOnlyVisPercent;
}

qint32 CReportsVisibilityStatistics::RankingsTotal(qint32 index) const
{
    return RankingsMovedDown(index) + RankingsMovedUp(index) + RankingsSame(index);
}

qint32 CReportsVisibilityStatistics::RankedOnlyTotal(qint32 index) const
{
    return RankedOnlyMovedDown(index) + RankedOnlyMovedUp(index) + RankedOnlySame(index);
}

qint32 CReportsVisibilityStatistics::RankingsGain(qint32 index) const
{
    return RankingsMovedUp(index) - RankingsMovedDown(index);
}

qint32 CReportsVisibilityStatistics::RankedOnlyGain(qint32 index) const
{
    return RankedOnlyMovedUp(index) - RankedOnlyMovedDown(index);
}

qint32 CReportsVisibilityStatistics::KeywordCount() const
{
    return m_MissionForm ? m_MissionForm->m_nNumKeywords() : 0;
}

qint32 CReportsVisibilityStatistics::EngineCount() const
{
    const MissionTable& missions = GlobalModule::Missions();
    if (m_MissionIndex < 0 || m_MissionIndex >= missions.size())
        return 0;
    qint32 count = 0;
    for (const QString& engine : missions.at(m_MissionIndex).PickedEngines) {
        QString message;
        if (!modSerpcompass::IsEngineDisabled(message, CommonProcs::EngineKey(engine), true))
            ++count;
    }
    return count;
}

void CReportsVisibilityStatistics::Calculate()
{
    TraceScope trace(kModule, QStringLiteral("Sub Calculate"));
    try {
        MissionTable& missions = GlobalModule::Missions();
        if (m_MissionIndex < 0 || m_MissionIndex >= missions.size())
            throw AppError(9, QStringLiteral("Subscript out of range"), kModule);
        const MissionDataType& mission = missions.at(m_MissionIndex);
        Pass(0, mission);
        Pass(1, mission);
        AppendVisibilityLine(mission);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void CReportsVisibilityStatistics::Pass(qint32 index, const MissionDataType& mission)
{
    static const ReportsResultList noRows;
    const ReportsResultList& rows = m_ReportResults ? m_ReportResults->NewEnum() : noRows;
    const ReportsResultList& previous = m_PreviousResults ? m_PreviousResults->NewEnum() : noRows;
    const qint32 n = mission.SearchMatches;
    const qint16 tagLimit = static_cast<qint16>(index + 2);

    // Built once per pass: the passes change only Tags, which the index reads live.
    PreviousIndex previousIndex(previous);
    previousIndex.StartPass();

    Figures f;
    f.RankedOnlyVisPercent = m_figures[index].RankedOnlyVisPercent;
    QSet<QString> keywords;
    QSet<QString> pairs;
    QList<qint32> scores;
    qint32 group = -1;
    QString groupKeyword;
    QString groupEngine;
    bool haveGroup = false;

    for (const std::shared_ptr<CReportsResult>& row : rows) {
        const CReportsResult& r = *row;
        if (mission.ConciseTopPageOnly == 1 && haveGroup && r.Keyword() == groupKeyword && r.Engine() == groupEngine)
            continue;
        if (!r.IsFromUserDomain() || (r.IsSponsoredListing() && mission.IncludeSponsoredOption == 2))
            continue;

        const qint32 p = r.Position(index);
        if (p >= 1) {
            if (p <= 30)
                ++f.Top30;
            if (p <= 20)
                ++f.Top20;
            if (p <= 10)
                ++f.Top10;
            if (p <= 5)
                ++f.Top5;
            if (p == 1)
                ++f.TopPosition;

            QString alias;
            for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
                if (mission.PickedEngines.at(i) == r.Engine()) {
                    alias = TrimSpaces(mission.OldEngineName.value(i));
                    break;
                }
            }

            // Pairing with the first previous row of the same engine (or its
            // former name) and keyword that has no pages found or lists the same URL.
            PreviousGroup* own = previousIndex.Group(r.Keyword(), r.Engine());
            PreviousGroup* former = alias == TrimSpaces(r.Engine()) ? nullptr : previousIndex.Group(r.Keyword(), alias);
            const QString url = PairingUrl(r.Url());
            const qint32 paired =
                EarliestOf(FirstPairable(own, url, previous, tagLimit), FirstPairable(former, url, previous, tagLimit));

            qint32 previousPosition = 0;
            qint32 currentPosition = 0;
            if (paired >= 0) {
                CReportsResult& q = *previous.at(paired);
                if (q.PagesFound() && r.Position(0) > 0)
                    q.SetTag(tagLimit);
                previousPosition = q.PagesFound() ? q.Position(index) : 0;
                if (previousPosition < 1)
                    previousPosition = n + 1;
                currentPosition = r.Position(index) == 0 ? n + 1 : r.Position(index);
            } else {
                // The last previous row of that engine and keyword, if any.
                qint32 matchIndex = -1;
                if (own && !own->rows.isEmpty())
                    matchIndex = own->rows.constLast();
                if (former && !former->rows.isEmpty())
                    matchIndex = qMax(matchIndex, former->rows.constLast());
                if (matchIndex > -1) {
                    currentPosition = r.Position(index);
                    const CReportsResult& q = *previous.at(matchIndex);
                    if (currentPosition > 0 && currentPosition <= q.MatchesScanned())
                        previousPosition = q.MatchesScanned() + 1;
                    else
                        currentPosition = 0;
                }
            }

            const qint32 d = currentPosition - previousPosition;
            if (d < 0) {
                ++f.MovedUp;
                if (r.Position(index) > 0)
                    ++f.RankedOnlyMovedUp;
            } else if (d > 0) {
                ++f.MovedDown;
                if (currentPosition > 0)
                    ++f.RankedOnlyMovedDown;
            } else if (r.Position(index) > 0) {
                ++f.Same;
                if (currentPosition > 0)
                    ++f.RankedOnlySame;
            }
        }

        if (!haveGroup || r.Keyword() != groupKeyword || r.Engine() != groupEngine) {
            ++group;
            groupKeyword = r.Keyword();
            groupEngine = r.Engine();
            haveGroup = true;
            scores.append(0);
        }
        if (r.Position(index) > 0) {
            const QString keyword = TrimSpaces(r.Keyword());
            keywords.insert(CommonModule::ToUpperCase(keyword));
            pairs.insert(CommonModule::ToUpperCase(keyword + r.Engine()));
        }
        if (p >= 1 && p <= 30 && 31 - p > scores[group])
            scores[group] = 31 - p;
    }

    for (qint32 score : scores)
        f.VisibilityScore += score;
    if (f.VisibilityScore == 0) {
        f.VisibilityPercent = 0;
    } else {
        f.VisibilityPercent = static_cast<float>(double(f.VisibilityScore) / (double(group + 1) * 30.0) * 100.0);
        f.RankedOnlyVisPercent = static_cast<float>(double(f.VisibilityScore) / (double(pairs.size()) * 30.0) * 100.0);
    }
    f.RankedOnlyKeywordCount = static_cast<qint32>(keywords.size());
    m_figures[index] = f;
}

QString CReportsVisibilityStatistics::VisibilityFileHeader()
{
    return QStringLiteral("#Date,Num_Of_Keywords,Num_Of_Engines,First,Top5,Top10,Top20,Top30,Moved_Up,Moved_Down,"
                          "Moved_Up_Only,Moved_Down_Only,Same,Same_Only,Visibility,Visibility_Percent");
}

QString CReportsVisibilityStatistics::FloatText(float value)
{
    // QString::number never follows the locale.
    QString text = QString::number(double(value), 'g', 7);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString CReportsVisibilityStatistics::VisibilityLine() const
{
    const MissionTable& missions = GlobalModule::Missions();
    const double runDate =
        (m_MissionIndex >= 0 && m_MissionIndex < missions.size()) ? missions.at(m_MissionIndex).LastRunDate : 0;
    const Figures& f = m_figures[0];
    QStringList fields;
    fields << CommonProcs::DateToText(runDate, true)
           << QString::number(EngineCount()) << QString::number(KeywordCount()) << QString::number(f.TopPosition)
           << QString::number(f.Top5) << QString::number(f.Top10) << QString::number(f.Top20)
           << QString::number(f.Top30) << QString::number(f.MovedUp) << QString::number(f.MovedDown)
           << QString::number(f.RankedOnlyMovedUp) << QString::number(f.RankedOnlyMovedDown)
           << QString::number(f.Same) << QString::number(f.RankedOnlySame) << QString::number(f.VisibilityScore)
           << FloatText(f.VisibilityPercent);
    return fields.join(QLatin1Char(','));
}

void CReportsVisibilityStatistics::AppendVisibilityLine(const MissionDataType& mission) const
{
    const QString path = CommonProcs::JoinPath(mission.OutputPath, QStringLiteral("Visibility.dat"));
    const QFileInfo info(path);
    const bool header = !info.isFile() || info.size() == 0;
    QByteArray bytes;
    if (header)
        bytes += VisibilityFileHeader().toLatin1() + "\r\n";
    bytes += VisibilityLine().toLatin1() + "\r\n";
    CommonProcs::CreateParentFolders(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw AppError(AppError::FileError, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()), kModule);
    if (file.write(bytes) != bytes.size())
        throw AppError(AppError::FileError, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()),
                       kModule);
}
