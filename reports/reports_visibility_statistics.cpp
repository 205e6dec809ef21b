/*
 * Turns the result rows of one mission into ranking counts, moves and a visibility score, and
 * appends the run as a comma-separated line to a file. Calculate runs Pass once for each index,
 * then the append step, which reads the index 0 figures, so the passes must come first. Pass
 * gathers rows into groups of neighbouring rows with the same keyword and engine and derives the
 * place counts and score from each group's best position. The accessors read the stored figures
 * through At, which rejects an index outside the two.
 */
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

} // namespace

// Throws for an index other than 0 or 1, so the array is not read out of bounds. An accessor
// called outside Calculate passes the error on to its caller.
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

bool CReportsVisibilityStatistics::HasPrevious(qint32 index) const { return At(index).Compared; }
qint32 CReportsVisibilityStatistics::RankingsTotal(qint32 index) const
{
    return RankingsMovedDown(index) + RankingsMovedUp(index) + RankingsSame(index);
}

// Smaller than RankingsTotal by the keywords that fell out of the rankings, since Pass counts
// those only in MovedDown.
qint32 CReportsVisibilityStatistics::RankedOnlyTotal(qint32 index) const
{
    return RankedOnlyMovedDown(index) + RankedOnlyMovedUp(index) + RankedOnlySame(index);
}

// Net movement, negative when more keywords fell than rose: 2 up and 5 down give -3.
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

// An index outside the mission table gives 0 here, while Calculate raises an error for it.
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

// Each call appends another line to the file. An index outside the table, such as the initial
// -9999, ends in the trace before any figure is computed or line written.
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

// Collects into a local Figures and stores it as the last step, so an exception on the way leaves
// the earlier figures of this index whole.
void CReportsVisibilityStatistics::Pass(qint32 index, const MissionDataType& mission)
{
    static const ReportsResultList noRows;
    const ReportsResultList& rows = m_ReportResults ? m_ReportResults->NewEnum() : noRows;
    Figures f;
    f.RankedOnlyVisPercent = m_figures[index].RankedOnlyVisPercent;
    QSet<QString> keywords;
    QSet<QString> pairs;
    QList<qint32> scores;
    QList<qint32> best; // the best position of each keyword on each engine
    qint32 group = -1;
    QString groupKeyword;
    QString groupEngine;
    bool haveGroup = false;

    for (const std::shared_ptr<CReportsResult>& row : rows) {
        const CReportsResult& r = *row;
        // In this mode the first counted row of a group stands for the group, and the rows
        // directly after it with the same keyword and engine are passed over.
        if (mission.ConciseTopPageOnly == 1 && haveGroup && r.Keyword() == groupKeyword && r.Engine() == groupEngine)
            continue;
        // The moves are the keywords': a keyword's best position now against
        // its best at the last run that measured it, whichever page ranked,
        // counted once at the row that stands for it.
        if (r.KeywordHead()) {
            // Read before the domain and sponsored tests below, so a head row gives its moves even
            // when those tests then skip it.
            const qint16 now = r.KeywordNow(index);
            const qint16 before = r.KeywordBefore(index);
            // A negative standing on either side does not count as a comparison.
            if (now >= 0 && before >= 0)
                f.Compared = true;
            if (now > 0 && before > 0) {
                if (now < before) {
                    ++f.MovedUp;
                    ++f.RankedOnlyMovedUp;
                } else if (now > before) {
                    ++f.MovedDown;
                    ++f.RankedOnlyMovedDown;
                } else {
                    ++f.Same;
                    ++f.RankedOnlySame;
                }
            } else if (now > 0 && before == CReportsResult::NotFound) {
                // A keyword that newly ranks is a rise in both sets of counters, because it ranks
                // now.
                ++f.MovedUp;
                ++f.RankedOnlyMovedUp;
            } else if (now == CReportsResult::NotFound && before > 0) {
                // A keyword that dropped out no longer ranks, so the ranked-only counter stays as
                // it is.
                ++f.MovedDown;
            }
        }
        if (!r.IsFromUserDomain() || (r.IsSponsoredListing() && mission.IncludeSponsoredOption == 2))
            continue;

        const qint32 p = r.Position(index);
        // A group opens whenever keyword or engine differs from the last counted row, so rows of
        // one search must be neighbours. Split rows would open a second group and enlarge the
        // divisor of VisibilityPercent.
        if (!haveGroup || r.Keyword() != groupKeyword || r.Engine() != groupEngine) {
            ++group;
            groupKeyword = r.Keyword();
            groupEngine = r.Engine();
            haveGroup = true;
            scores.append(0);
            best.append(0);
        }
        // The places count keywords on engines, as the score does: a
        // keyword's best listing, however many of its pages rank.
        if (p >= 1 && (best[group] == 0 || p < best[group]))
            best[group] = p;
        if (r.Position(index) > 0) {
            // Trimmed and upper-cased for the sets, so "Shoes " and "shoes" count as one keyword.
            const QString keyword = TrimSpaces(r.Keyword());
            keywords.insert(CommonModule::ToUpperCase(keyword));
            pairs.insert(CommonModule::ToUpperCase(keyword + r.Engine()));
        }
        // Position 1 scores 30, position 30 scores 1, and anything beyond leaves the group at 0.
        // The highest score in the group is kept.
        if (p >= 1 && p <= 30 && 31 - p > scores[group])
            scores[group] = 31 - p;
    }

    // The places are cumulative: a best position of 4 adds one to Top5, Top10, Top20 and Top30 but
    // not to TopPosition. A best of 0 means that no row of the group ranked.
    for (qint32 p : best) {
        if (p < 1)
            continue;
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
    }
    for (qint32 score : scores)
        f.VisibilityScore += score;
    if (f.VisibilityScore == 0) {
        f.VisibilityPercent = 0;
    } else {
        // Compares the score with 30 points for each group, ranked or not. Groups with best
        // positions 1, 11 and none score 30 + 20 + 0 = 50, and 50 of 90 is about 55.56 percent.
        f.VisibilityPercent = static_cast<float>(double(f.VisibilityScore) / (double(group + 1) * 30.0) * 100.0);
        // Divides by the pairs that ranked at all: in the same example 50 of 60, about 83.33
        // percent. A score above 0 needs a row with a position from 1 to 30, which also added a
        // pair, so the divisor cannot be 0 here.
        f.RankedOnlyVisPercent = static_cast<float>(double(f.VisibilityScore) / (double(pairs.size()) * 30.0) * 100.0);
    }
    // A keyword that ranks on several engines counts once, and positions beyond 30 count too.
    f.RankedOnlyKeywordCount = static_cast<qint32>(keywords.size());
    m_figures[index] = f;
}

QString CReportsVisibilityStatistics::VisibilityFileHeader()
{
    return QStringLiteral("#Date,Num_Of_Keywords,Num_Of_Engines,First,Top5,Top10,Top20,Top30,Moved_Up,Moved_Down,"
                          "Moved_Up_Only,Moved_Down_Only,Same,Same_Only,Visibility,Visibility_Percent");
}

// For example 50 gives "50" and 12345678 gives "1.234568E+07".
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
    // An index outside the mission table gives the date value 0 instead of an error.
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
    // Must be settled before the file is opened, because opening for append creates a missing
    // file. An existing but empty file gets the header as well.
    const bool header = !info.isFile() || info.size() == 0;
    QByteArray bytes;
    if (header)
        bytes += VisibilityFileHeader().toLatin1() + "\r\n";
    bytes += VisibilityLine().toLatin1() + "\r\n";
    // QFile creates a missing file but not its missing folders.
    CommonProcs::CreateParentFolders(path);
    QFile file(path);
    // The error ends in Calculate's handler, so the computed figures remain readable although the
    // line was not written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw AppError(AppError::FileError, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()), kModule);
    if (file.write(bytes) != bytes.size())
        throw AppError(AppError::FileError, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()),
                       kModule);
}
