/*
 * Runs the real report driver over the saved pages of the given searches and hands back the
 * positions, pages and addresses it stored, and separately reads host names out of printed listing
 * lines. The driver gets its input through a fake form and from mission 0 of the global mission
 * array, so that mission must be set up before the call. The line parser is plain text work and
 * needs neither.
 */
#include "tests/support/report_listings.h"

#include "reports/keyword_match_dictionary.h"
#include "reports/reports.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/fake_mission_run_form.h"

#include <QRegularExpression>

QHash<QString, QList<ReportedListing>> ReportedListings(const EngineCollection& searches,
                                                        const QString& userDomain,
                                                        const QStringList& competitors)
{
    FakeMissionRunForm form;
    form.DomainText = userDomain;
    form.CompetitorText = competitors.join(QStringLiteral(", "));
    for (const std::shared_ptr<EngineClass>& search : searches)
        form.Searches.Add(search, search->IDString());
    QHash<QString, QList<ReportedListing>> listings;
    // The report run changes the mission in memory (its engine filter); the
    // test's mission stays as it was.
    const MissionDataType mission = GlobalModule::Missions()[0];
    CReports reports;
    const bool reported = reports.Init(&form) && reports.CreateSummaryDetailReports();
    // Put back before the result is checked, so a failed run leaves the mission unchanged too.
    GlobalModule::Missions()[0] = mission;
    if (!reported)
        return listings;
    for (const auto& match : reports.KeywordMatches()->Matches(QString(), QString(), false)->Items()) {
        if (match->Position() > 0)
            listings[match->Engine() + QStringLiteral(" | ") + match->Keyword()].append(
                {match->Position(), match->Page(), match->Url()});
    }
    return listings;
}

QStringList ListingHosts(const QStringList& lines)
{
    static const QRegularExpression listing(QStringLiteral("^\\s*\\d+ p\\d+ (\\S+)$"));
    QStringList hosts;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = listing.match(line);
        if (!match.hasMatch())
            continue;
        // "3 p1 example.com/a/b" gives "example.com"; an address that starts with a slash gives an
        // empty host and is dropped.
        const QString host = match.captured(1).section(QLatin1Char('/'), 0, 0);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts;
}
