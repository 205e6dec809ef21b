/*
 * Works out how each keyword stands on each engine in this run against the previous rows, and
 * words the result for reports. Assign gathers the previous rows by engine and keyword, groups
 * this run's rows, then writes the current and earlier best positions into the rows of the user's
 * domain. KeywordStandingTexts reads those stored values back, so its methods give meaningful
 * answers only for rows that Assign has been through. Index 0 and index 1 stand for the two counts
 * of positions throughout.
 */
#include "reports/keyword_standings.h"

#include <algorithm>
#include <cmath>

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "services/compat.h"
#include "services/mission_data.h"

#include <QHash>
#include <vector>

namespace {

QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// The key of an engine and keyword as the standings compare them.
QString StandingKey(const QString& engine, const QString& keyword)
{
    // The null character keeps the two parts apart: "a b" with "c" and "a" with "b c" would
    // otherwise risk sharing a key.
    return TrimSpaces(engine) + QChar(0) + TrimSpaces(keyword);
}

// The entry that a search leaves when it failed or its page could not be read.
bool IsErrorRow(const CReportsResult& row)
{
    return !row.PagesFound() && row.StatusCode() == QLatin1String("ERROR");
}

// Keeps the better of a position found and the one kept (0: none yet).
void KeepBestPosition(qint16& kept, qint16 offered)
{
    // Offers of 7, 3 and 9 to an empty 0 leave 3. Zero and negative offers are markers, not
    // positions, and never replace anything.
    if (offered > 0 && (kept <= 0 || offered < kept))
        kept = offered;
}

// What the previous rows tell of one engine and keyword.
struct PreviousStanding {
    qint16 best[2] = {0, 0};
    qint16 scanned = 0;
    // Set by any failed row of the keyword, even when other rows of it were measured.
    bool failed = false;
    // Index into the previous rows of the listing behind best[0], or -1 when there is none.
    qsizetype bestRow = -1;
    double runDate = 0; // the run of the rows measured
};

} // namespace

namespace KeywordStandings {

// Goes through the previous rows once and this run's rows twice, because a group's best positions
// and failure are known only at its end. The returned pairs are the searches found unmeasured, in
// row order, for groups that have a row of the user's domain.
QList<std::pair<QString, QString>> Assign(CReportsResults& results, const CReportsResults* previousResults,
                                          const MissionDataType& mission)
{
    QList<std::pair<QString, QString>> unmeasuredSearches;

    // The previous rows by engine and keyword. A keyword that was measured
    // there has its best position (or none found); one whose search failed
    // there gives nothing to compare with.
    QHash<QString, PreviousStanding> previous;
    // The previous run: the latest of the previous rows. A keyword that run
    // could not measure keeps the rows of an earlier run that did.
    double latestRun = 0;
    // Without previous results the hash stays empty, and every standing below keeps NoPrevious.
    if (previousResults) {
        const ReportsResultList& rows = previousResults->NewEnum();
        const QString* lastEngine = nullptr;
        const QString* lastKeyword = nullptr;
        PreviousStanding* standing = nullptr;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const CReportsResult& p = *rows.at(i);
            // Neighbouring rows mostly share a keyword, so the hash is asked only when engine or
            // keyword changes. The pointer stays valid in between because entries are inserted
            // nowhere else, and an insertion is followed at once by a fresh pointer.
            if (!standing || p.Engine() != *lastEngine || p.Keyword() != *lastKeyword) {
                standing = &previous[StandingKey(p.Engine(), p.Keyword())];
                lastEngine = &p.Engine();
                lastKeyword = &p.Keyword();
            }
            // Taken before failed rows are skipped, so a run in which this keyword failed still
            // counts as the latest run.
            latestRun = std::max(latestRun, p.RunDate());
            // The last usable value wins, and error rows may supply it too.
            if (p.MatchesScanned() > 0 || p.MatchesScanned() == CReportsResult::NoListings)
                standing->scanned = p.MatchesScanned();
            if (IsErrorRow(p) || (!p.PagesFound() && p.Position(0) == CReportsResult::NotMeasured)) {
                standing->failed = true;
                continue;
            }
            standing->runDate = std::max(standing->runDate, p.RunDate());
            if (!p.IsFromUserDomain() || !p.PagesFound())
                continue;
            // The row is remembered only when the best position on count 0 improves; on a tie the
            // earlier row stays. A keyword placed on count 1 alone therefore has no bestRow.
            const qint16 before = standing->best[0];
            KeepBestPosition(standing->best[0], p.Position(0));
            if (standing->best[0] != before)
                standing->bestRow = i;
            KeepBestPosition(standing->best[1], p.Position(1));
        }
    }

    // This run's rows of one engine and keyword come together: each run of
    // such rows is one group.
    struct Group {
        qsizetype first = 0;
        qsizetype end = 0;
        qsizetype head = -1;
        qint16 now[2] = {0, 0};
        bool failed = false;
    };
    const ReportsResultList& rows = results.NewEnum();
    std::vector<Group> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CReportsResult& r = *rows.at(i);
        // Compared with the first row of the current group only. Should the same engine and
        // keyword turn up again after another keyword, they start a second group with its own
        // head.
        if (groups.empty() || r.Engine() != rows.at(groups.back().first)->Engine() ||
            r.Keyword() != rows.at(groups.back().first)->Keyword())
            groups.push_back(Group{i, i, -1, {0, 0}, false});
        Group& group = groups.back();
        group.end = i + 1;
        // Noted before the domain test, so an error row marks its group as failed whether or not
        // it is of the user's domain.
        if (IsErrorRow(r))
            group.failed = true;
        if (!r.IsFromUserDomain())
            continue;
        // The first row of the user's domain becomes the head, which alone carries LastUrl and
        // counts in the standing index.
        if (group.head < 0)
            group.head = i;
        if (r.PagesFound()) {
            KeepBestPosition(group.now[0], r.Position(0));
            KeepBestPosition(group.now[1], r.Position(1));
        }
    }

    const QString na = CommonModule::GetLocalizedString(9383, QStringLiteral("NA"));
    for (const Group& group : groups) {
        // Without a row of the user's domain there is nowhere to store a standing, and the search
        // is not reported as unmeasured either.
        if (group.head < 0)
            continue;
        const CReportsResult& head = *rows.at(group.head);
        qint16 now[2] = {group.now[0], group.now[1]};
        // A search that failed, or whose page could not be read, without a
        // listing of the user's read before that: not measured, never "not found".
        const bool unmeasured = group.failed && now[0] <= 0 && now[1] <= 0;
        if (unmeasured) {
            now[0] = now[1] = CReportsResult::NotMeasured;
            unmeasuredSearches.append({head.Engine(), head.Keyword()});
        }

        // NoPrevious stays in force when the keyword has no earlier rows, or when its earlier
        // search failed without a position. Neither case may be taken for "not found", or the
        // keyword would be shown as new.
        qint16 before[2] = {CReportsResult::NoPrevious, CReportsResult::NoPrevious};
        qint16 scanned = 0;
        QString lastUrl;
        // Set only when the compared rows are from an earlier day than the latest previous run.
        // The whole part of a date is its day: 45000.9 against 45001.1 is named, 45001.2 against
        // 45001.6 is not.
        double comparedRun = 0;
        if (!previous.isEmpty()) {
            auto found = previous.constFind(StandingKey(head.Engine(), head.Keyword()));
            // An engine that was renamed has its earlier rows under its former name, held at the
            // same position in OldEngineName as the engine has in PickedEngines. A list that is
            // too short yields an empty alias and no second lookup.
            if (found == previous.constEnd()) {
                const qsizetype at = mission.PickedEngines.indexOf(head.Engine());
                const QString alias = at >= 0 ? TrimSpaces(mission.OldEngineName.value(at)) : QString();
                if (!alias.isEmpty())
                    found = previous.constFind(StandingKey(alias, head.Keyword()));
            }
            if (found != previous.constEnd()) {
                const PreviousStanding& p = found.value();
                // A history written before may hold 0 there: the mission's number.
                scanned = p.scanned != 0 ? p.scanned : static_cast<qint16>(mission.SearchMatches);
                // Compared with a run before the previous one: that run is named.
                if (p.runDate > 0 && std::floor(p.runDate) < std::floor(latestRun))
                    comparedRun = p.runDate;
                // A position found outweighs a failure: a search that broke off after a listing
                // was read still gives something to compare with.
                if (p.best[0] > 0 || p.best[1] > 0) {
                    before[0] = p.best[0];
                    before[1] = p.best[1];
                    if (p.bestRow >= 0)
                        lastUrl = previousResults->NewEnum().at(p.bestRow)->Url();
                } else if (!p.failed) {
                    // Only a search that was measured and held no listing of the user's counts as
                    // not found.
                    before[0] = before[1] = CReportsResult::NotFound;
                }
            }
        }

        for (qsizetype i = group.first; i < group.end; ++i) {
            CReportsResult& r = *rows.at(i);
            if (!r.IsFromUserDomain())
                continue;
            // Rows with a page found keep their own positions; only the placeholder rows are
            // marked as not measured.
            if (unmeasured && !r.PagesFound()) {
                r.SetPosition(0, CReportsResult::NotMeasured);
                r.SetPosition(1, CReportsResult::NotMeasured);
                r.SetChange(0, na);
                r.SetChange(1, na);
            }
            // Each user row of the group gets the same standing, but only one is flagged as head,
            // so a count over heads meets the keyword once.
            r.SetKeywordStanding(now, before, scanned, i == group.head);
            // With nothing to compare with, no compared run may be named.
            r.SetKeywordBeforeRunDate(before[0] == CReportsResult::NoPrevious ? 0 : comparedRun);
            if (i == group.head)
                r.SetLastUrl(lastUrl);
        }
    }
    return unmeasuredSearches;
}

} // namespace KeywordStandings

// The texts used for row after row are looked up once here, so an object keeps the language it was
// made in.
KeywordStandingTexts::KeywordStandingTexts()
    : m_na(CommonModule::GetLocalizedString(9383, QStringLiteral("NA"))),
      m_notInFirst(CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1."))),
      m_notMeasured(NotMeasuredText()),
      m_lost(CommonModule::GetLocalizedString(9357, QStringLiteral("was %1, now not in the first %2"))),
      m_lostToNoListings(CommonModule::GetLocalizedString(9341, QStringLiteral("was %1, now no listings"))),
      m_dropped(DroppedText())
{
}

QString KeywordStandingTexts::NoListingsText()
{
    return CommonModule::GetLocalizedString(9340, QStringLiteral("No listings."));
}

QString KeywordStandingTexts::DroppedText()
{
    return CommonModule::GetLocalizedString(9342, QStringLiteral("dropped"));
}

QString KeywordStandingTexts::NotInFirst(const QString& notInFirst, qint32 scanned)
{
    // NoListings is a marker and not a number of matches, so it must be caught before it is put
    // into the text as one.
    if (scanned == CReportsResult::NoListings)
        return NoListingsText();
    return QString(notInFirst).replace(QLatin1String("%1"), QString::number(scanned));
}

QString KeywordStandingTexts::NotMeasuredText()
{
    return CommonModule::GetLocalizedString(9352, QStringLiteral("could not be measured"));
}

// Gives the earlier position, the "not in first" text with the depth scanned then, or NA when
// there was no comparison. With nbsp the spaces become HTML entities, so that text is for HTML
// output only.
QString KeywordStandingTexts::Previous(const CReportsResult& row, int index, bool nbsp) const
{
    const qint16 before = row.KeywordBefore(index);
    if (before > 0)
        return QString::number(before);
    if (before == CReportsResult::NotFound) {
        QString text = NotInFirst(m_notInFirst, row.KeywordBeforeScanned());
        if (nbsp)
            text.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
        return text;
    }
    return m_na;
}

QString KeywordStandingTexts::ComparedRun(const CReportsResult& row)
{
    return ComparedRunOf(row.KeywordBeforeRunDate());
}

QString KeywordStandingTexts::ComparedRunOf(double runDate)
{
    // 0 means that no run needs naming; Assign stores exactly 0 then, so the exact comparison
    // holds.
    if (runDate == 0)
        return {};
    return QStringLiteral(" (last measured %1)").arg(Compat::FormatDate(runDate, QStringLiteral("Long Date")));
}

// Where one side has no position, the change is a lower bound with a trailing plus. With 30
// matches, a keyword now at 28 and not found before gives "3+", as it was at 31 or beyond; the
// opposite way gives "-3+".
QString KeywordStandingTexts::Change(const CReportsResult& row, int index, qint32 matches) const
{
    const qint16 now = row.KeywordNow(index);
    const qint16 before = row.KeywordBefore(index);
    // Negative values are markers, not positions, and must not enter the subtraction below.
    if (now < 0 || before < 0)
        return m_na;
    if (now > 0 && before > 0) {
        // Earlier minus present, so a rise is positive: from 12 to 5 gives "+7", from 5 to 12
        // gives "-7", and no change gives "0".
        const qint32 d = before - now;
        return d > 0 ? QLatin1Char('+') + QString::number(d) : QString::number(d);
    }
    // Beyond the matches scanned the bound would be zero or less: with 30 matches, position 30
    // still gives "1+", but 31 gives NA.
    if (now > 0)
        return now > matches ? m_na : QString::number(matches - now + 1) + QLatin1Char('+');
    // No listings now: the ranking dropped out, by no count of places.
    if (before > 0 && matches == CReportsResult::NoListings)
        return m_dropped;
    if (before > 0)
        return QLatin1Char('-') + QString::number(before > matches ? matches + 1 : matches - before + 1) +
               QLatin1Char('+');
    return m_na;
}

// Meant for rows that IsLost accepts, since the earlier position is written into the text without
// a check.
QString KeywordStandingTexts::Lost(const CReportsResult& row, int index, qint32 matches) const
{
    if (matches == CReportsResult::NoListings)
        return QString(m_lostToNoListings).replace(QLatin1String("%1"), QString::number(row.KeywordBefore(index)));
    return QString(m_lost)
        .replace(QLatin1String("%1"), QString::number(row.KeywordBefore(index)))
        .replace(QLatin1String("%2"), QString::number(matches));
}

// Both positions must exist, so a ranking that vanished is lost and not dropped. From 4 to 9 is a
// drop; 9 to 9 is not.
bool KeywordStandingTexts::IsDropped(const CReportsResult& row, int index)
{
    const qint16 now = row.KeywordNow(index);
    const qint16 before = row.KeywordBefore(index);
    return now > 0 && before > 0 && now > before;
}

// Requires a measured earlier search without a listing; a keyword with no previous data is not
// new.
bool KeywordStandingTexts::IsNew(const CReportsResult& row, int index)
{
    return row.KeywordNow(index) > 0 && row.KeywordBefore(index) == CReportsResult::NotFound;
}

// A search that could not be measured holds NotMeasured instead of NotFound, so a failed search is
// not taken for a lost ranking.
bool KeywordStandingTexts::IsLost(const CReportsResult& row, int index)
{
    return row.KeywordNow(index) == CReportsResult::NotFound && row.KeywordBefore(index) > 0;
}
