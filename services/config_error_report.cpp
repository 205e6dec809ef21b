#include "services/config_error_report.h"

#include "services/global_stores.h"

#include "core/common_module.h"
#include "core/run_state.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/custom_message_box.h"
#include "platform/file_saver.h"
#include "platform/http_client.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QFile>

namespace GlobalModule {

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString Application = QStringLiteral("Application");
const QString DisabledKey = QStringLiteral("ErrorReportingDisabled");
const QString AllowedKey = QStringLiteral("ErrorReportingAllowed");
const QString LogDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr qint64 Scale = 10000;
constexpr qint64 ReportTimeoutMs = 30000;

QString Ini(const QString& key, const QString& defaultValue = {})
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Application, key, defaultValue);
}

bool IsMinusOne(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value == -1.0;
}

double NumberOf(const QVariant& value)
{
    return value.toString().trimmed().toDouble();
}

QString FixedText(qint64 version)
{
    QString text = QString::number(version / Scale);
    QString fraction = QStringLiteral("%1").arg(version % Scale, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += TextCodec::DecimalSeparator() + fraction;
    return text;
}

qint64 ConfigVersion(qint32 area)
{
    if (area == 0)
        return qint64(NumberOf(EngineConfig().GetConfig(QStringLiteral("Version"), QStringLiteral("0"))));
    if (area == 1)
        return qint64(NumberOf(SubmitterConfig().GetConfig(QStringLiteral("Version"), QStringLiteral("0"))));
    return 0;
}

} // namespace

UpdateRunVersions& LatestUpdateVersions()
{
    static UpdateRunVersions versions;
    return versions;
}

QString ConfigErrorLogFile()
{
    return AppIdentity::Instance().UserDataFile(QStringLiteral("AERLog.dat"));
}

QString ConfigErrorReportId(const QString& engine, const QString& errorCode, qint32 area)
{
    const QString head = Clock::Instance().Now().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-')
                         + FixedText(LatestUpdateVersions().runningProgram) + QLatin1Char('-')
                         + QString::number(ConfigVersion(area)) + QLatin1Char('-');
    const QString code = errorCode.left(10);
    QString part4 = engine;
    if (head.size() + part4.size() + code.size() > 55)
        part4 = part4.right(std::max<qsizetype>(0, 55 - (head.size() + code.size())));
    return head + part4 + QLatin1Char('-') + code;
}

void AskErrorReportPermission(const QString& engine, qint32 area)
{
    TraceScope trace(Module, QStringLiteral("Sub AskErrorReportPermission"), {{QStringLiteral("engine"), engine}});
    const QString message =
        CommonModule::GetLocalizedString(12934, QStringLiteral("A possible formatting change was detected with %1."))
            .replace(QStringLiteral("%1"), engine)
        + QLatin1Char(' ')
        + (area == 0 ? CommonModule::GetLocalizedString(
               12935, QStringLiteral("This error might affect the accuracy of reporting until it's corrected."))
                     : CommonModule::GetLocalizedString(
                         12936, QStringLiteral("This error might affect the accuracy of submissions until it's corrected.")))
        + QLatin1Char(' ')
        + CommonModule::GetLocalizedString(
            12937,
            QStringLiteral("Such errors can be reported automatically to technical support, so that a compatibility "
                           "update can be created and posted as quickly as possible. May the program send, now and in "
                           "the future, the engine and the keyword in use when such an error occurs to technical "
                           "support? This information is not disclosed to any third party and is used only by "
                           "technical support to correct the issue for you."));
    const int answer = CommonProcs::CustomDialog().ShowCustom(
        message, CommonModule::GetLocalizedString(12938, QStringLiteral("Automatic Error Reporting")), 2,
        {CommonModule::GetLocalizedString(12939, QStringLiteral("Always allow transmission of this data")),
         CommonModule::GetLocalizedString(12941, QStringLiteral("Never transmit errors to tech support"))});
    if (answer == 1)
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), Application, AllowedKey, QStringLiteral("-1"));
    else
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), Application, DisabledKey, QStringLiteral("-1"));
}

void SendConfigError(const QString& enginePackName, const QString& errorCode, const QString& context,
                     qint32 kind)
{
    TraceScope trace(Module, QStringLiteral("Sub SendConfigError"), {});
    try {

        ConfigStore& product = EngineConfig();
        if (IsMinusOne(Ini(DisabledKey, QStringLiteral("0")))
            || IsMinusOne(product.GetConfig(DisabledKey, QStringLiteral("0")).toString())
            || IsMinusOne(product.GetConfig(DisabledKey + CommonProcs::EngineKey(enginePackName), QStringLiteral("0"))
                              .toString()))
            return;
        const UpdateRunVersions& versions = LatestUpdateVersions();
        if (versions.latestReporterConfig == 0 || versions.runningProgram < versions.latestProgram)
            return;
        if (kind == 0 && ConfigVersion(0) < versions.latestReporterConfig)
            return;
        if (kind == 1 && ConfigVersion(1) < versions.latestSubmitterConfig)
            return;

        // Consent: asked once, in an interactive run and when no other custom dialog is up.
        if (Ini(AllowedKey).isEmpty()) {
            if (UnattendedRun() || Prompt::Unattended() || CommonProcs::CustomDialog().Visible())
                return;
            AskErrorReportPermission(enginePackName, kind);
            if (IsMinusOne(Ini(DisabledKey, QStringLiteral("0"))))
                return;
        }
        if (!IsMinusOne(Ini(AllowedKey)))
            return;
        const QString address = product.GetConfig(QStringLiteral("AEREntryURL"), QString()).toString().trimmed();
        if (address.isEmpty())
            return;

        // The day's log: restarted with the first report of a new day.
        const QString id = ConfigErrorReportId(enginePackName, errorCode, kind);
        const QString logFile = ConfigErrorLogFile();
        QByteArray log;
        {
            QFile file(logFile);
            if (file.exists() && file.open(QIODevice::ReadOnly))
                log = file.readAll();
        }
        const QString text = TextCodec::Decode(log, TextCodec::Windows1252);
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\r'));
        const QString firstLine = lineEnd < 0 ? text : text.left(lineEnd);
        const QDateTime now = Clock::Instance().Now();
        const QDateTime logged = QDateTime::fromString(firstLine.trimmed(), LogDateFormat);
        QString updated;
        if (!logged.isValid() || logged.date() != now.date()) {
            updated = now.toString(LogDateFormat) + QStringLiteral("\r\n");
        } else {
            const QStringList ids = text.mid(firstLine.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            if (ids.contains(id, Qt::CaseInsensitive))
                return;
            updated = text;
            if (!updated.endsWith(QStringLiteral("\r\n")))
                updated += QStringLiteral("\r\n");
        }
        updated += id + QStringLiteral("\r\n");
        QString why;
        if (!FileSaver::Save(logFile, TextCodec::Encode(updated, TextCodec::Windows1252), &why)) {
            trace.Error(AppError(AppError::FileError, why, Module));
            return;
        }

        QString url = address;
        url.replace(QStringLiteral("{ErrorID}"), CommonProcs::UrlEncode(id, false, {}, 65001));
        url.replace(QStringLiteral("{ErrorMsg}"), CommonProcs::UrlEncode(context, false, {}, 65001));
        HttpRequest request;
        request.url = url;
        request.timeoutMs = ReportTimeoutMs;
        request.sizeLimit = 64 * 1024;
        HttpClient client;
        client.Execute(request);
    } catch (const AppError& error) {
        trace.Error(error);
    } catch (...) {
        // The report's own failures stay inside it.
    }
}

} // namespace GlobalModule
