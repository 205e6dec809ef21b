/*
 * Answers questions about engines from the Submitter configuration: notices in force for this
 * program version, the kind of log-in, and which template placeholders are in use. Settings are
 * read through one helper, and the placeholder questions come in two kinds: over the whole engine
 * list, with the answer cached per configuration version, or over the form's selected rows,
 * scanned anew at each call. These scans log an exception through their trace and still return an
 * answer, so callers see no error.
 */
#include "submitter/mod_submitter.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/date_helpers.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "submitter/isubmitter_form.h"

#include <QCoreApplication>
#include <cmath>

namespace modSubmitter {

namespace {

const QString Module = QStringLiteral("modSubmitter");

QString Setting(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

// The second part of the dotted application version: "3.5.120" gives 5. Without an application
// object, or when that part is no number, it is 0.
qint32 ProgramMinor()
{
    const QString version =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationVersion() : QString();
    bool ok = false;
    const qint32 minor = version.section(QLatin1Char('.'), 1, 1).toInt(&ok);
    return ok ? minor : 0;
}

struct CachedAnswer {
    QString version;
    bool answer = false;
};

// The fields searched for are not part of the cached data, so each question needs a cache of its
// own; sharing one would return the tab's answer for the user name.
CachedAnswer g_keywordTab;
CachedAnswer g_username;

// Starts from "hide" and turns to "show" at the first engine whose pattern holds one of the
// fields, which also ends the scan.
bool HideUnlessUsed(CachedAnswer& cache, const QStringList& fields, const QString& procedure)
{
    TraceScope trace(Module, procedure);
    const QString version = Setting(QStringLiteral("VERSION"));
    // A store without "VERSION" matches the empty version of a fresh cache, whose
    // answer (False) shows the tab and the fields without a scan.
    if (version == cache.version)
        return cache.answer;
    // Version and answer are stored before the scan, so after an exception "hide" stands until
    // "VERSION" changes or ResetCache runs.
    cache.version = version;
    cache.answer = true;
    try {
        const QStringList engines = GlobalModule::GetSubmitterEngineList().split(QLatin1Char(','));
        for (const QString& engine : engines) {
            const QString pattern = Setting(CommonProcs::EngineKey(engine) + QStringLiteral("Pattern"));
            for (const QString& field : fields) {
                if (pattern.contains(field)) {
                    cache.answer = false;
                    return cache.answer;
                }
            }
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return cache.answer;
}

// The "Pattern" of a selected row's engine holds one of the fields.
bool SelectedTemplateUses(const ISubmitterForm& form, const QStringList& fields, const QString& procedure)
{
    TraceScope trace(Module, procedure);
    try {
        for (qint32 row = 1; row <= form.RowCount(); ++row) {
            if (!form.RowSelected(row))
                continue;
            // An engine without a pattern reads as "0", which holds no placeholder and so counts
            // as not using the fields.
            const QString pattern =
                Setting(CommonProcs::EngineKey(form.RowEngine(row)) + QStringLiteral("Pattern"), QStringLiteral("0"));
            for (const QString& field : fields)
                if (pattern.contains(field))
                    return true;
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return false;
}

} // namespace

double DisableVersion()
{
    qint32 major = GlobalModule::ProgramMajorVersion();
    if (major == 0)
        major = 3;
    // Major 3, minor 5, revision 120 give 30005.012. Rounding to four decimals, the place of the
    // last revision digit, removes the noise of the floating-point sum before values are compared.
    const double value = major * 10000.0 + ProgramMinor() + GlobalModule::ProgramRevision() / 10000.0;
    return std::round(value * 10000.0) / 10000.0;
}

qint32 BulletinVersion()
{
    const qint32 revision = GlobalModule::ProgramRevision();
    // With minor 5, revision 42 gives 542, while revision 120 gives 501.2 and so 501.
    const double value = ProgramMinor() * 100.0 + (revision >= 100 ? revision / 100.0 : revision);
    return static_cast<qint32>(Compat::RoundHalfEven(value));
}

bool GetEngineBulletin(QString& text, const QString& packName, const QString& suffix, bool testOnly)
{
    QString bulletin = Setting(packName + QStringLiteral("EngineBulletin")).trimmed();
    // The suffixed text is only a fallback: a bulletin under the plain key wins. The version bound
    // below is read without the suffix and holds for both.
    if (bulletin.isEmpty())
        bulletin = Setting(packName + QStringLiteral("EngineBulletin") + suffix).trimmed();
    if (!bulletin.isEmpty()) {
        const double prior = Compat::Val(Setting(packName + QStringLiteral("BulletinPriorToVersion"), QStringLiteral("0")));
        const qint32 priorVersion = static_cast<qint32>(Compat::RoundHalfEven(prior));
        // A bound of 0 means the bulletin never expires. With a bound of 600 it shows at version
        // 542 and is dropped from 600 on.
        if (priorVersion > 0 && BulletinVersion() >= priorVersion)
            bulletin.clear();
    }
    // With testOnly, text stays untouched and only the answer counts.
    if (testOnly || bulletin.isEmpty())
        return !bulletin.isEmpty();
    text += QStringLiteral("<!--BeginBulletin-->\r\n") + bulletin + QStringLiteral("\r\n<!--EndBulletin-->");
    return true;
}

bool IsEngineDisabled(QString& text, const QString& packName, bool testOnly)
{
    QString notice = Setting(packName + QStringLiteral("EngineDisabled")).trimmed();
    if (!notice.isEmpty()) {
        // Rounded just as DisableVersion rounds its result, so that a bound equal to the program's
        // version compares as equal and lifts the notice.
        const double prior =
            std::round(Compat::Val(Setting(packName + QStringLiteral("DisabledPriorToVersion"), QStringLiteral("0"))) *
                       10000.0) /
            10000.0;
        if (prior > 0 && DisableVersion() >= prior)
            notice.clear();
    }
    if (testOnly || notice.isEmpty())
        return !notice.isEmpty();
    text += notice;
    return true;
}

bool IsEngineDisabled(const QString& packName)
{
    // Only fills the reference parameter; testOnly keeps it from being written.
    QString unused;
    return IsEngineDisabled(unused, packName, true);
}

bool LogInIsKeyOnly(const QString& packName)
{
    return Compat::Val(Setting(packName + QStringLiteral("LogInKeyOnly"), QStringLiteral("0"))) != 0;
}

QStringList ConfigList(const QString& key)
{
    QStringList items;
    // An empty setting splits into one empty item, which the test drops, so the result is then an
    // empty list.
    for (const QString& item : Setting(key).split(QLatin1Char(',')))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

bool HideKeywordTab()
{
    return HideUnlessUsed(g_keywordTab,
                          {QStringLiteral("{@Keywords}"), QStringLiteral("{@WebSiteTitle}"),
                           QStringLiteral("{@Description}")},
                          QStringLiteral("Function HideKeywordTab"));
}

bool HideUsername()
{
    return HideUnlessUsed(g_username, {QStringLiteral("{@UserName}"), QStringLiteral("{@Password}")},
                          QStringLiteral("Function HideUsername"));
}

void ResetCache()
{
    // The emptied version differs from a configuration's "VERSION" that is set, so the next
    // question scans again.
    g_keywordTab = {};
    g_username = {};
}

QString GetExtendedEngineList(const ISubmitterForm& form)
{
    TraceScope trace(Module, QStringLiteral("Function GetExtendedEngineList"));
    // The leading line break is there even when no engine follows, so isEmpty() on the result
    // can't tell that none was found.
    QString list = QStringLiteral("\r\n");
    try {
        for (qint32 row = 1; row <= form.RowCount(); ++row) {
            if (!form.RowSelected(row))
                continue;
            const QString engine = form.RowEngine(row);
            const QString flag =
                Setting(CommonProcs::EngineKey(engine) + QStringLiteral("RequiresExtendedData"), QStringLiteral("0"));
            // An engine is listed once per selected row, so one selected for two pages appears
            // twice.
            if (Compat::Val(flag) != 0)
                list += engine + QStringLiteral("\r\n");
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return list;
}

bool SitesNeedKeywords(const ISubmitterForm& form)
{
    return SelectedTemplateUses(form, {QStringLiteral("{@Keywords}")}, QStringLiteral("Function SitesNeedKeywords"));
}

bool SitesNeedWebSiteTitle(const ISubmitterForm& form)
{
    return SelectedTemplateUses(form, {QStringLiteral("{@WebSiteTitle}"), QStringLiteral("{@Description}")},
                                QStringLiteral("Function SitesNeedWebSiteTitle"));
}

} // namespace modSubmitter
