#include "tests/support/link_site_history.h"

#include "engines/engine_class.h"
#include "services/mission_data.h"
#include "tests/support/report_fixture_run.h"

#include <QFile>

QString LinkSiteHistoryText()
{
    return QStringLiteral(
        "#Date,Engine,Popularity_Type,Domain,Popularity\r\n"
        "2025-09-10 09:00:00,Alpha Search,link,example.com,100\r\n"
        "2025-09-10 09:00:00,Alpha Search,site,example.com,40\r\n"
        "2025-09-10 09:00:00,Old Alpha,link,example.com,90\r\n"
        "\r\n"
        "2025-10-10 09:00:00,Alpha Search,link,example.com,120\r\n"
        "2025-10-10 09:00:00,Beta/Find,link,example.com,30\r\n"
        "# a comment\r\n"
        "2025-12-09 08:00:00,Alpha Search,link,example.com,150\r\n"
        "2025-12-09 12:00:00,Alpha Search,link,example.com,130\r\n"
        "2025-12-09 12:00:00,Alpha Search,site,example.com,45\r\n"
        "2025-12-09 12:00:00,Beta/Find,link,example.com,35\r\n"
        "2025-12-09 12:00:00,Alpha Search,link,rival.com,999\r\n"
        "2025-12-09 12:00:00,Alpha, Inc,link,example.com,5\r\n"
        "2025-12-09 12:00:00,Alpha Search,link,example.com\r\n"
        "2025-12-09 12:00:00,Alpha Search,site,example.com,many\r\n"
        "20251209,Alpha Search,site,example.com,1\r\n");
}

void AddLinkSiteHistory(ReportFixtureRun& run)
{
    const struct {
        QString engine;
        const char* kind;
        const char* count;
    } searches[] = {
        {ReportFixtureRun::AlphaEngine, "link", "130"},
        {ReportFixtureRun::AlphaEngine, "site", "45"},
        {ReportFixtureRun::BetaEngine, "link", "n/a"},
    };
    for (const auto& s : searches) {
        auto search = std::make_shared<EngineClass>();
        search->SetEngineName(s.engine);
        const QString kind = QString::fromLatin1(s.kind);
        search->SetUrl(kind + QStringLiteral(":example.com"));
        search->SetListIndex(static_cast<qint16>(run.Mission().PickedEngines.indexOf(s.engine) + 1));
        search->SetSearchTermIndex(static_cast<qint16>(run.Form.Searches.Count() + 1));
        if (kind == QLatin1String("link")) {
            search->SetIsDomainLinkSearch(true);
            search->SetLinkSearchCount(QString::fromLatin1(s.count));
        } else {
            search->SetIsDomainSiteSearch(true);
            search->SetSiteSearchCount(QString::fromLatin1(s.count));
        }
        search->SetLocalFileName(run.Form.GetLocalFilename(*search) + QStringLiteral(".htm"));
        run.Form.Searches.Add(search, search->IDString());
        run.Form.Successful.append(search->IDString());
    }
    QFile file(run.ReportPath(QStringLiteral("LinkSite.dat")));
    if (file.open(QIODevice::WriteOnly))
        file.write(LinkSiteHistoryText().toUtf8());
}
