#include "shell/help_service.h"

#include "platform/app_identity.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString Module = QStringLiteral("HelpService");

// The program's own help file, whose pages sit in help/ itself.
bool IsProgramHelp(const QString& baseName)
{
    return baseName.isEmpty() || baseName.compare(QLatin1String("serpco40"), Qt::CaseInsensitive) == 0;
}

QString Existing(const QString& path)
{
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

HelpService& HelpService::Instance()
{
    static HelpService service;
    return service;
}

QString HelpService::PagePath(const QString& helpFile, qint32 command, qint32 context)
{
    const QString root = AppIdentity::Instance().ProgramDataFile(QStringLiteral("help"));
    // Only the file's own name counts: a folder in front of it is never followed.
    const QString baseName = QFileInfo(helpFile).completeBaseName();
    const QString folder = IsProgramHelp(baseName) ? root : root + QLatin1Char('/') + baseName;
    if (command == ShowTopic && context > 0) {
        const QString topic = Existing(folder + QStringLiteral("/topic-%1.htm").arg(context));
        if (!topic.isEmpty())
            return topic;
    }
    const QString contents = Existing(folder + QStringLiteral("/index.htm"));
    return contents.isEmpty() ? Existing(root + QStringLiteral("/index.htm")) : contents;
}

bool HelpService::Show(const QString& helpFile, qint32 command, qint32 context)
{
    TraceScope trace(Module, QStringLiteral("Show"),
                     {{QStringLiteral("helpFile"), helpFile},
                      {QStringLiteral("command"), command},
                      {QStringLiteral("context"), context}});
    const QString page = PagePath(helpFile, command, context);
    if (page.isEmpty() || !m_opener)
        return false;
    return m_opener(QUrl::fromLocalFile(page).toString());
}
