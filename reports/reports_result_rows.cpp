// The result rows of a run: one row per keyword match, a placeholder row for
// an engine and keyword without a listing of the user's domain, the previous
// position and the change of each row; then the visibility statistics and the
// Engine Summary report.
#include "reports/reports.h"

#include "services/cached_engine_value.h"
#include "engines/url_helpers.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "reports/reports_visibility_statistics.h"
#include "reports/keyword_standings.h"
#include "core/common_module.h"
#include "services/compat.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

const QString kModule = QStringLiteral("CReports");

QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

QString NaText()
{
    return CommonModule::GetLocalizedString(9383, QStringLiteral("NA"));
}

QString NmText()
{
    return KeywordStandingTexts::NotMeasuredText();
}

QString NotInFirstText(qint32 matches)
{
    return KeywordStandingTexts::NotInFirst(CommonModule::GetLocalizedString(9339, QStringLiteral("Not in first %1.")),
                                            matches)
        .replace(QLatin1String(" "), QLatin1String("&nbsp;"));
}

// The URL of a row as the pairing compares it: blanks removed, what follows
// the first "http://" (any letter case), one trailing "/" dropped.
QString PairingUrl(const QString& url)
{
    QString u = TrimSpaces(url);
    const qsizetype http = u.indexOf(QLatin1String("http://"), 0, Qt::CaseInsensitive);
    if (http >= 0)
        u = u.mid(http + 7);
    if (u.endsWith(QLatin1Char('/')))
        u.chop(1);
    return u;
}

// The working collection of the rows: the keyword matches in order (the
// run's own list of them) with a placeholder before the first match of some
// engine and keyword; a removed placeholder leaves a gap. Placeholders and
// matches are found under keys, compared without regard to case.
class WorkingCollection {
public:
    explicit WorkingCollection(QList<std::shared_ptr<CReportsKeywordMatch>>& matches) : m_matches(matches) {}

    bool Exists(const QString& key) const { return m_keys.contains(CommonModule::ToUpperCase(key)); }
    std::shared_ptr<CReportsKeywordMatch> Placeholder(const QString& key) const
    {
        return m_placeholders.at(size_t(m_keys.value(CommonModule::ToUpperCase(key)))).item;
    }
    // A placeholder under its key, before the match at the place.
    void AddPlaceholder(std::shared_ptr<CReportsKeywordMatch> placeholder, const QString& key, qsizetype before)
    {
        m_keys.insert(CommonModule::ToUpperCase(key), qsizetype(m_placeholders.size()));
        m_placeholders.push_back({before, std::move(placeholder)});
    }
    void RemovePlaceholder(const QString& key)
    {
        m_placeholders[size_t(m_keys.take(CommonModule::ToUpperCase(key)))].item.reset();
    }
    // Puts a key on a match (only its being there is asked).
    void KeyMatch(const QString& key) { m_keys.insert(CommonModule::ToUpperCase(key), -1); }
    // The keys are looked at only while the collection is made.
    void ForgetKeys() { m_keys = {}; }

    qsizetype Count() const { return m_matches.size() + qsizetype(m_placeholders.size()); }
    // The next item in order (nullptr for a gap): moved out when the
    // collection lets go of its items as they are read, else shared.
    std::shared_ptr<CReportsKeywordMatch> Next(bool letGo)
    {
        if (m_nextPlaceholder < m_placeholders.size() && m_placeholders[m_nextPlaceholder].before == m_nextMatch) {
            std::shared_ptr<CReportsKeywordMatch>& item = m_placeholders[m_nextPlaceholder++].item;
            return letGo ? std::move(item) : item;
        }
        const qsizetype at = m_nextMatch++;
        return letGo ? std::move(m_matches[at]) : m_matches.at(at);
    }

private:
    struct PlaceholderEntry {
        qsizetype before;
        std::shared_ptr<CReportsKeywordMatch> item;
    };
    QList<std::shared_ptr<CReportsKeywordMatch>>& m_matches;
    std::vector<PlaceholderEntry> m_placeholders;
    QHash<QString, qsizetype> m_keys;
    size_t m_nextPlaceholder = 0;
    qsizetype m_nextMatch = 0;
};

// The previous rows indexed for the pairing of one run's rows.
//
// A previous row is a candidate of a row of this run when both lie on the same
// domain root (GetDomainRootOnly), agree in IsFromUserDomain and the previous
// row's position is -1 or more. The rows are examined in order; each examined
// row has its IsFromUserDomain recomputed from its URL, and when engine and
// keyword agree its DetailLink taken over; the first examined row that agrees
// and may pair ends the scan. A row's flag can change only at its first
// examination, so the index keeps, per root and flag, the ordered rows, the
// rows whose flag will change when examined, and per engine and keyword the
// ordered rows, which is all the scan needs without walking every row.
class PreviousPairing {
public:
    PreviousPairing(const ReportsResultList& rows, const std::function<bool(const QString&)>& isUserDomainUrl)
        : m_rows(rows)
    {
        m_norm.resize(rows.size());
        m_normFlag.resize(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const CReportsResult& p = *rows.at(i);
            if (p.Position(0) < -1)
                continue;
            m_norm[i] = PairingUrl(p.Url());
            m_normFlag[i] = isUserDomainUrl(m_norm.at(i));
            const QString root = MissionModule::GetDomainRootOnly(p.Url());
            RootGroup& group = m_groups[root];
            const int flag = p.IsFromUserDomain() ? 1 : 0;
            group.byFlag[flag].insert(int(i));
            if (m_normFlag.at(i) != p.IsFromUserDomain())
                group.volatileByFlag[flag].insert(int(i));
            KeyList& list = group.byKey[TrimSpaces(p.Keyword()) + QChar(0) + TrimSpaces(p.Engine())];
            list.rows[p.IsSponsoredListing() ? 1 : 0].append(int(i));
            list.all.append(int(i));
        }
    }

    struct Outcome {
        int paired = -1;          // the previous row paired, -1 none
        bool lastAgrees = false;  // without pairing: the last candidate agreed in engine and keyword
    };

    Outcome Scan(const CReportsKeywordMatch& m, const QString& alias, const QString& mUrlNorm)
    {
        Outcome outcome;
        const auto found = m_groups.find(MissionModule::GetDomainRootOnly(m.Url()));
        if (found == m_groups.end())
            return outcome;
        RootGroup& group = found->second;
        const int flag = m.IsFromUserDomain() ? 1 : 0;
        if (group.byFlag[flag].empty())
            return outcome;
        const QString keyword = TrimSpaces(m.Keyword());
        const QString engine = TrimSpaces(m.Engine());
        KeyList* own = Find(group, keyword + QChar(0) + engine);
        KeyList* former = alias == engine ? nullptr : Find(group, keyword + QChar(0) + alias);

        const QString mUrl = URLModule::StripWWW(mUrlNorm);
        const int sponsored = m.IsSponsoredListing() ? 1 : 0;
        int paired = -1;
        for (KeyList* list : {own, former}) {
            if (!list)
                continue;
            const int first = FirstPairable(*list, sponsored, flag, m.PagesFound(), mUrl);
            if (first >= 0 && (paired < 0 || first < paired))
                paired = first;
        }
        const int bound = paired >= 0 ? paired : std::numeric_limits<int>::max();
        if (paired < 0) {
            const int last = *group.byFlag[flag].rbegin();
            const CReportsResult& p = *m_rows.at(last);
            outcome.lastAgrees = TrimSpaces(p.Keyword()) == keyword &&
                                 (TrimSpaces(p.Engine()) == engine || TrimSpaces(p.Engine()) == alias);
        }

        // The rows examined up to the bound: the agreeing ones take the
        // DetailLink, then the flags are recomputed.
        for (KeyList* list : {own, former}) {
            if (!list)
                continue;
            for (int i : list->all) {
                if (i > bound)
                    break;
                CReportsResult& p = *m_rows.at(i);
                if ((p.IsFromUserDomain() ? 1 : 0) == flag)
                    p.SetDetailLink(m.DetailLink());
            }
        }
        std::set<int>& changing = group.volatileByFlag[flag];
        while (!changing.empty() && *changing.begin() <= bound) {
            const int i = *changing.begin();
            changing.erase(changing.begin());
            group.byFlag[flag].erase(i);
            const int other = 1 - flag;
            group.byFlag[other].insert(i);
            m_rows.at(i)->SetIsFromUserDomain(other == 1);
        }
        outcome.paired = paired;
        return outcome;
    }

private:
    struct KeyList {
        QList<int> rows[2]; // by IsSponsoredListing
        qsizetype cursor[2] = {0, 0};
        QList<int> all;
    };
    struct RootGroup {
        std::set<int> byFlag[2];
        std::set<int> volatileByFlag[2];
        std::map<QString, KeyList> byKey;
    };

    static KeyList* Find(RootGroup& group, const QString& key)
    {
        const auto found = group.byKey.find(key);
        return found == group.byKey.end() ? nullptr : &found->second;
    }

    // The first row of the list that may pair: Tag 0 (rows before the cursor
    // have been taken over for good), the same sponsored state, the flag, and
    // either URL equal or no pages found on either side.
    int FirstPairable(KeyList& list, int sponsored, int flag, bool mPagesFound, const QString& mUrl)
    {
        const QList<int>& rows = list.rows[sponsored];
        qsizetype& cursor = list.cursor[sponsored];
        while (cursor < rows.size() && m_rows.at(rows.at(cursor))->Tag() != 0)
            ++cursor;
        for (qsizetype k = cursor; k < rows.size(); ++k) {
            const int i = rows.at(k);
            const CReportsResult& p = *m_rows.at(i);
            if (p.Tag() != 0 || (p.IsFromUserDomain() ? 1 : 0) != flag)
                continue;
            if (!p.PagesFound() || !mPagesFound || URLModule::StripWWW(m_norm.at(i)) == mUrl)
                return i;
        }
        return -1;
    }

    const ReportsResultList& m_rows;
    QList<QString> m_norm;
    QList<bool> m_normFlag;
    std::map<QString, RootGroup> m_groups;
};

} // namespace

void CReports::AssignKeywordStandings()
{
    m_UnmeasuredSearches.clear();
    if (m_oResults)
        m_UnmeasuredSearches = KeywordStandings::Assign(*m_oResults, m_nPreviousCount >= 0 ? m_oPreviousResults.get() : nullptr,
                                                        Mission());
}

QString CReports::GetChangeText(qint16 nPosition, qint32 nMatches, qint32 nPreviousIndex, bool bNotInFirst,
                                const QString& sLastPosition)
{
    const QString na = NaText();
    if (sLastPosition == na || sLastPosition == NmText() || bNotInFirst) {
        if (nPosition > nMatches || nPosition <= 0)
            return na;
        if (!bNotInFirst && nPreviousIndex <= -1)
            return na;
        return QString::number(nMatches - nPosition + 1) + QLatin1Char('+');
    }
    const double v = Compat::Val(sLastPosition);
    if (nPosition == 0 && nMatches == CReportsResult::NoListings)
        return v > 0 ? KeywordStandingTexts::DroppedText() : na;
    if (nPosition == 0) {
        if (v < 0)
            return NotInFirstText(nMatches);
        if (v == 0)
            return na;
        if (v > nMatches)
            return QLatin1Char('-') + QString::number(nMatches + 1) + QLatin1Char('+');
        return QLatin1Char('-') + QString::number(qint64(Compat::RoundHalfEven(nMatches - v + 1))) + QLatin1Char('+');
    }
    if (nPosition == -1)
        return na;
    const qint64 d = qint64(Compat::RoundHalfEven(v - nPosition));
    if (d > 0)
        return QLatin1Char('+') + QString::number(d);
    return QString::number(d);
}

bool CReports::CreateEngineSummaryReport()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateEngineSummaryReport"));
    try {
        qint32 mark = ClockMark();
        const MissionDataType& mission = Mission();
        const qint32 n = mission.SearchMatches;
        if (!m_oKeywordMatches)
            throw AppError(91, QStringLiteral("The run has no keyword matches."), kModule);

        // Step 1: the working collection.
        // The matches in order (a list shared with the collection's own).
        QList<std::shared_ptr<CReportsKeywordMatch>> all =
            m_oKeywordMatches->Matches(QString(), QString(), false)->Items();
        // A run that reads no listing after its rows lets go of the matches'
        // index now, and of each match once its row is made: the run's
        // listings are never held twice over, and the rows take the room the
        // index and the matches leave.
        const bool letGo = !m_bListingsKeptAfterRows;
        if (letGo)
            m_oKeywordMatches.reset();
        WorkingCollection working(all);
        for (qsizetype place = 0; place < all.size(); ++place) {
            const std::shared_ptr<CReportsKeywordMatch>& match = all.at(place);
            if (m_bCancel)
                return false;
            YieldIfDue(mark);
            const QString rowKey = match->Engine() + QChar(0) + match->Keyword();
            const QString placeholderKey = QStringLiteral("Bogus") + QChar(0) + rowKey;
            if (!working.Exists(rowKey) && !working.Exists(placeholderKey)) {
                auto placeholder = std::make_shared<CReportsKeywordMatch>();
                placeholder->SetSearchTexts(match->SearchTextsOf());
                placeholder->SetMatchesScanned(match->MatchesScanned());
                placeholder->SetRunDate(match->RunDate());
                placeholder->SetUrl(match->Url());
                placeholder->SetPosition(0);
                placeholder->SetStatusCode(QStringLiteral("YES"));
                placeholder->SetIsFromUserDomain(true);
                placeholder->SetIsSponsoredListing(false);
                placeholder->SetPagesFound(false);
                const QString key = CommonProcs::EngineKey(match->Engine());
                const double perPage = Compat::Val(
                    URLModule::GetCachedEngineValue(key, key + QStringLiteral("RecordsReturned"), 10).toString());
                placeholder->SetPage(Compat::CInt(perPage));
                working.AddPlaceholder(std::move(placeholder), placeholderKey, place);
            }
            if ((match->IsFromUserDomain() || match->IsFromCompetitorDomain()) && working.Exists(placeholderKey)) {
                if (match->IsFromUserDomain()) {
                    working.RemovePlaceholder(placeholderKey);
                } else {
                    const std::shared_ptr<CReportsKeywordMatch> placeholder = working.Placeholder(placeholderKey);
                    const qint16 p = placeholder->Position();
                    if (p == 0)
                        placeholder->SetPosition(match->IsSponsoredListing() ? -4 : -2);
                    else if (p == -2 && match->IsSponsoredListing())
                        placeholder->SetPosition(-4);
                }
            }
            if (!working.Exists(rowKey) && match->IsFromUserDomain() && !match->IsSponsoredListing())
                working.KeyMatch(rowKey);
        }

        // Steps 2 and 3: previous positions, changes, rows.
        m_oResults = std::make_shared<CReportsResults>();
        // One row for each item at most: the list is made once, without the
        // copies and spare room of growing it row by row.
        m_oResults->Reserve(static_cast<qint32>(working.Count()));
        std::unique_ptr<PreviousPairing> pairing;
        if (m_nPreviousCount >= 0 && m_oPreviousResults)
            pairing = std::make_unique<PreviousPairing>(
                m_oPreviousResults->NewEnum(), [this](const QString& url) { return IsUserDomainUrl(url); });

        working.ForgetKeys();
        const qsizetype items = working.Count();
        for (qsizetype place = 0; place < items; ++place) {
            // Let go of (when asked) once its row is made.
            const std::shared_ptr<CReportsKeywordMatch> item = working.Next(letGo);
            if (!item)
                continue;
            if (m_bCancel)
                return false;
            YieldIfDue(mark);
            const CReportsKeywordMatch& m = *item;
            QString alias;
            for (qsizetype i = 0; i < mission.PickedEngines.size(); ++i) {
                if (mission.PickedEngines.at(i) == m.Engine()) {
                    alias = TrimSpaces(mission.OldEngineName.value(i));
                    break;
                }
            }
            QString lastPosition[2] = {NaText(), NaText()};
            bool notInFirst[2] = {false, false};
            qint32 previousIndex = -1;
            qint32 previousScanned = 0;
            if (pairing) {
                const PreviousPairing::Outcome outcome = pairing->Scan(m, alias, PairingUrl(m.Url()));
                if (outcome.paired >= 0) {
                    previousIndex = 1;
                    CReportsResult& p = *m_oPreviousResults->NewEnum().at(outcome.paired);
                    previousScanned = p.MatchesScanned();
                    if (p.PagesFound() && m.Position() > 0)
                        p.SetTag(1);
                    if (p.Position(1) == 0 && !p.IsSponsoredListing())
                        p.SetPosition(1, p.Position(0));
                    if (p.PagesFound()) {
                        lastPosition[0] = QString::number(p.Position(0));
                        lastPosition[1] = QString::number(p.Position(1));
                    } else {
                        lastPosition[0] = lastPosition[1] = QStringLiteral("0");
                    }
                } else if (outcome.lastAgrees) {
                    previousIndex = 1;
                }
                // Not found in the previous scan, or not measured.
                const qint32 scanned = previousScanned == CReportsResult::NoListings ? previousScanned
                                       : m.MatchesScanned() > 0                      ? m.MatchesScanned()
                                                                                     : n;
                for (int i = 0; i < 2; ++i) {
                    const QString text = TrimSpaces(lastPosition[i]);
                    if (text == QLatin1String("0")) {
                        lastPosition[i] = NotInFirstText(scanned);
                        notInFirst[i] = true;
                    } else if (text == QLatin1String("-1")) {
                        lastPosition[i] = NmText();
                    }
                }
            }

            // A search that read fewer listings than asked counts those; one
            // whose engine found none keeps its mark.
            qint32 read = m.MatchesScanned() > 0 && m.MatchesScanned() < n ? m.MatchesScanned() : n;
            if (m.MatchesScanned() == CReportsResult::NoListings)
                read = CReportsResult::NoListings;
            const QString change0 = GetChangeText(m.Position(), read, previousIndex, notInFirst[0], lastPosition[0]);
            const QString change1 =
                GetChangeText(m.PositionExcludingSponsored(), read, previousIndex, notInFirst[1], lastPosition[1]);
            if (m_bCancel)
                return false;
            const std::shared_ptr<CReportsResult> row = m_oResults->Add();
            row->SetChange(0, change0);
            row->SetChange(1, change1);
            row->SetLastPosition(0, lastPosition[0]);
            row->SetLastPosition(1, lastPosition[1]);
            row->SetSearchTexts(m.SearchTextsOf());
            row->SetPage(m.Page());
            row->SetRunDate(m.RunDate());
            row->SetStatusCode(m.StatusCode());
            row->SetPagesFound(m.PagesFound());
            row->SetIsFromUserDomain(m.IsFromUserDomain());
            row->SetIsSponsoredListing(m.IsSponsoredListing());
            row->SetMatchesScanned(static_cast<qint16>(read));
            row->SetPosition(0, m.Position());
            row->SetPosition(1, m.Position() == -1 ? qint16(-1) : m.PositionExcludingSponsored());
            row->SetUrl(m.PagesFound() ? m.Url() : QStringLiteral("No pages found."));
        }

        AssignKeywordStandings();

        // Step 4: statistics and the report.
        if (!m_oVisStats)
            m_oVisStats = NewVisibilityStatistics();
        if (m_bCancel)
            return false;
        return WriteExtraReport(trace, ReportWriterKind::EngineSummary, QStringLiteral("EngineSummary"),
                                [this](IReportWriter& writer) { writer.SetVisibilityStats(m_oVisStats); });
    } catch (const std::exception& error) {
        ReleaseWriter(ReportWriterKind::EngineSummary);
        trace.Error(error);
    }
    return false;
}
