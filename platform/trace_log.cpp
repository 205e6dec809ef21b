#include "platform/trace_log.h"

#include "platform/app_identity.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

namespace {

constexpr int kRecentLines = 200;

QString Stamp()
{
    return Clock::Instance().Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TraceLog& TraceLog::Instance()
{
    static TraceLog log;
    return log;
}

void TraceLog::Configure(const Settings& settings)
{
    m_settings = settings;
    m_systemInfoWritten = false;
}

QString TraceLog::LogFilePath() const
{
    if (!m_settings.logFile.isEmpty())
        return m_settings.logFile;
    return AppIdentity::Instance().UserDataFile(QStringLiteral("scerror.log"));
}

bool TraceLog::IsSecretName(const QString& name)
{
    static const char* const words[] = {"pass", "pwd", "key", "secret", "token", "auth", "body"};
    // A search keyword is not a secret, whatever its name holds.
    QString lower = name.toLower();
    lower.remove(QStringLiteral("keyword"));
    for (const char* word : words) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

QString TraceLog::ArgumentText(const TraceArg& arg)
{
    if (IsSecretName(arg.name))
        return arg.name + QStringLiteral("=<hidden>");
    return arg.name + QLatin1Char('=') + arg.value.toString();
}

void TraceLog::ReportEntry(const QString& module, const QString& procedure,
                           std::initializer_list<TraceArg> args)
{
    // (Without the trace the arguments are not even gathered.)
    if (m_settings.writeToDisk < 2)
        return;
    ReportEntry(module, procedure, QList<TraceArg>(args));
}

void TraceLog::ReportEntry(const QString& module, const QString& procedure,
                           const QList<TraceArg>& args)
{
    if (m_settings.writeToDisk < 2) {
        return;
    }
    QStringList parts;
    for (const TraceArg& arg : args)
        parts << ArgumentText(arg);
    Write(QStringLiteral("enter %1.%2(%3)").arg(module, procedure, parts.join(QStringLiteral(", "))),
          false);
}

void TraceLog::ReportExit(const QString& module, const QString& procedure)
{
    if (m_settings.writeToDisk < 2)
        return;
    Write(QStringLiteral("exit %1.%2").arg(module, procedure), false);
}

void TraceLog::ReportError(const QString& module, const QString& procedure, qint32 number,
                           const QString& description, const QString& source)
{
    QString line = QStringLiteral("error %1 in %2.%3: %4")
                       .arg(QString::number(number), module, procedure, description);
    if (!source.isEmpty())
        line += QStringLiteral(" (source: %1)").arg(source);
    Write(line, true);
    if (m_settings.displayMode >= 1 && m_display)
        m_display(AppIdentity::Instance().DisplayName(), description);
}

void TraceLog::ReportError(const QString& module, const QString& procedure, const AppError& error)
{
    ReportError(module, procedure, error.Number(), error.Description(), error.Source());
}

void TraceLog::Note(const QString& text)
{
    Write(text, true);
}

void TraceLog::Write(const QString& line, bool isError)
{
    const QString stamped = Stamp() + QLatin1Char(' ') + line;
    m_recent << stamped;
    if (m_recent.size() > kRecentLines)
        m_recent.removeFirst();

    if (m_settings.writeToDisk <= 0 || (!isError && m_settings.writeToDisk < 2))
        return;
    const QString path = LogFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    if (isError && m_settings.forceSystemInfo && !m_systemInfoWritten) {
        out << Stamp() << " system: " << QSysInfo::prettyProductName() << ", "
            << QSysInfo::currentCpuArchitecture() << ", Qt " << qVersion() << '\n';
        m_systemInfoWritten = true;
    }
    out << stamped << '\n';
}

TraceScope::TraceScope(QString module, QString procedure, std::initializer_list<TraceArg> args)
    : m_module(std::move(module)), m_procedure(std::move(procedure))
{
    TraceLog::Instance().ReportEntry(m_module, m_procedure, args);
}

TraceScope::~TraceScope()
{
    TraceLog::Instance().ReportExit(m_module, m_procedure);
}

void TraceScope::Error(const AppError& error)
{
    TraceLog::Instance().ReportError(m_module, m_procedure, error);
}

void TraceScope::Error(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) {
        Error(*app);
        return;
    }
    TraceLog::Instance().ReportError(m_module, m_procedure, -1, QString::fromUtf8(error.what()));
}

void TraceScope::Error(qint32 number, const QString& description)
{
    TraceLog::Instance().ReportError(m_module, m_procedure, number, description);
}
