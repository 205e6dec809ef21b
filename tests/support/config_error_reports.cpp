/*
 * Routes the program's error reports to a local HTTP peer and turns the requests back into
 * records. Install sets the consent, the configuration versions, the report address and the update
 * versions; Reports then decodes each request's query, using the engine configuration's version to
 * tell the two areas apart. That version must therefore stay the same between sending and reading.
 */
#include "tests/support/config_error_reports.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/config_error_report.h"
#include "services/global_stores.h"

#include <QFile>

namespace {

QString VersionOf(ConfigStore& store)
{
    return store.GetConfig(QStringLiteral("Version"), QString()).toString().trimmed();
}

} // namespace

ConfigErrorReports::~ConfigErrorReports()
{
    Uninstall();
}

bool ConfigErrorReports::Install()
{
    // A repeated call keeps the running peer but writes the settings again, which restores an
    // address lost to a store reset.
    if (!m_installed && !m_peer.Start())
        return false;
    m_installed = true;
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("ErrorReportingAllowed"), QStringLiteral("-1"));
    ConfigStore& engines = GlobalModule::EngineConfig();
    ConfigStore& submitter = GlobalModule::SubmitterConfig();
    // Versions already loaded are kept unless both are equal. With neither set, the engines get 5
    // and the submitter 5 + 2 = 7.
    if (VersionOf(engines).isEmpty())
        engines.Set(QStringLiteral("Version"), QStringLiteral("5"));
    // The two areas tell apart by their versions in the report id.
    if (VersionOf(submitter).isEmpty() || VersionOf(submitter) == VersionOf(engines))
        submitter.Set(QStringLiteral("Version"), QString::number(VersionOf(engines).toLongLong() + 2));
    // Reports looks the values up by the names err and errmsg and by the path, so these have to
    // change together.
    engines.Set(QStringLiteral("AEREntryURL"), m_peer.Url(QStringLiteral("/aer?err={ErrorID}&errmsg={ErrorMsg}")));
    // The newest program and configurations: the ones in use.
    GlobalModule::LatestUpdateVersions() = {1, 1, 400000753, 400000753};
    return true;
}

void ConfigErrorReports::Uninstall()
{
    // The destructor calls this again after an explicit Uninstall; the check keeps it from
    // clearing versions set since then.
    if (!m_installed)
        return;
    GlobalModule::LatestUpdateVersions() = {};
    m_installed = false;
}

QList<ConfigErrorReports::Report> ConfigErrorReports::Reports() const
{
    const QString engineVersion = VersionOf(GlobalModule::EngineConfig());
    QList<Report> reports;
    for (const LocalHttpServer::Request& request : m_peer.Requests()) {
        if (request.path != QLatin1String("/aer"))
            continue;
        // "<yyyy-MM-dd>-<program>-<configuration>-<engine>-<code>"
        const QStringList parts = request.query.queryItemValue(QStringLiteral("err"), QUrl::FullyDecoded).split(u'-');
        // The date takes parts 0 to 2, the program 3 and the configuration 4; the last is the
        // code. An engine name may hold hyphens itself: with "My-Engine" there are 8 parts, and
        // mid(5, 2) joins it again.
        if (parts.size() < 7)
            continue;
        Report report;
        report.code = parts.last();
        report.engine = parts.mid(5, parts.size() - 6).join(u'-');
        report.kind = parts.at(4) == engineVersion ? 0 : 1;
        report.detail = request.query.queryItemValue(QStringLiteral("errmsg"), QUrl::FullyDecoded);
        reports.append(report);
    }
    return reports;
}

void ConfigErrorReports::Clear()
{
    m_peer.ClearRequests();
    QFile::remove(GlobalModule::ConfigErrorLogFile());
}
