#include "services/template_resources.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TemplateResources::Open(const QString& folder)
{
    ++m_openCount;
    m_folder = folder;
    m_open = QFileInfo(folder).isDir();
    return m_open;
}

QString TemplateResources::LanguageFolder(qint32 languageId)
{
    return AppIdentity::Instance().ProgramDataFile(QStringLiteral("templates/") + QString::number(languageId));
}

QString TemplateResources::ResourcePath(qint64 id, const QString& type) const
{
    if (!m_open || type.isEmpty() || type.contains(QLatin1Char('/')) || type.contains(QLatin1Char('\\'))
        || type.startsWith(QLatin1Char('.')))
        return {};
    const QString typeFolder = CommonProcs::LookUpFile(m_folder + QLatin1Char('/') + type);
    const QDir dir(typeFolder);
    if (!dir.exists())
        return {};
    const QString name = QString::number(id);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.fileName().compare(name, Qt::CaseInsensitive) == 0
            || file.completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
    }
    return {};
}

bool TemplateResources::HasResource(qint64 id, const QString& type) const
{
    return !ResourcePath(id, type).isEmpty();
}

QByteArray TemplateResources::LoadResData(qint32 id, const QString& type) const
{
    const QString path = ResourcePath(id, type);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString TemplateResources::LoadResString(quint16 id, const QString& type) const
{
    QByteArray bytes = LoadResData(id, type);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}
