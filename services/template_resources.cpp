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
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listings.clear();
    }
    m_open = QFileInfo(folder).isDir();
    return m_open;
}

QString TemplateResources::LanguageFolder(qint32 languageId)
{
    return AppIdentity::Instance().ProgramDataFile(QStringLiteral("templates/") + QString::number(languageId));
}

QString TemplateResources::ResourceFile(qint64 id, const QString& type) const
{
    if (!m_open || type.isEmpty() || type.contains(QLatin1Char('/')) || type.contains(QLatin1Char('\\'))
        || type.startsWith(QLatin1Char('.')))
        return {};
    const QString typeFolder = CommonProcs::LookUpFile(m_folder + QLatin1Char('/') + type);
    const FileStamp folder = FileStamp::Of(typeFolder);
    if (!folder.isDir)
        return {};
    const QString name = QString::number(id);
    // The first file, in name order, named by the id, with or without an extension.
    const auto find = [&name](const Listing& listing) -> const Entry* {
        for (const Entry& file : listing.files) {
            if (file.fileName.compare(name, Qt::CaseInsensitive) == 0
                || file.baseName.compare(name, Qt::CaseInsensitive) == 0)
                return &file;
        }
        return nullptr;
    };
    std::shared_ptr<const Listing> listing;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        listing = m_listings.value(typeFolder);
    }
    if (listing && listing->folder == folder) {
        // A remembered file taken away since, or none found, lists the folder again.
        const Entry* file = find(*listing);
        if (file && FileStamp::Of(file->path).isFile)
            return file->path;
    }
    auto fresh = std::make_shared<Listing>();
    fresh->folder = folder;
    const QFileInfoList files = QDir(typeFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    fresh->files.reserve(static_cast<size_t>(files.size()));
    for (const QFileInfo& file : files)
        fresh->files.push_back({file.fileName(), file.completeBaseName(), file.absoluteFilePath()});
    const Entry* file = find(*fresh);
    const QString path = file ? file->path : QString();
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_listingCount;
    m_listings.insert(typeFolder, std::move(fresh));
    return path;
}

int TemplateResources::ListingCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_listingCount;
}

bool TemplateResources::HasResource(qint64 id, const QString& type) const
{
    return !ResourceFile(id, type).isEmpty();
}

QByteArray TemplateResources::ReadResData(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray TemplateResources::LoadResData(qint32 id, const QString& type) const
{
    return ReadResData(ResourceFile(id, type));
}

QString TemplateResources::ReadResString(const QString& path)
{
    QByteArray bytes = ReadResData(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString TemplateResources::LoadResString(quint16 id, const QString& type) const
{
    return ReadResString(ResourceFile(id, type));
}
