#include "builder/template_files.h"

#include "builder/page_file.h"
#include "core/file_helpers.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "services/global_stores.h"

#include <QFile>
#include <QFileInfo>

namespace TemplateFiles {

namespace {

QString InDataFolder(const QString& name)
{
    return CommonProcs::JoinPath(GlobalModule::DataFolder(), name);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!PageFile::IsRegularFile(path) || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(PageFile::MaxSize + 1);
}

// Writes the shipped bytes to target, never through a link.
bool CopyShipped(const QString& target)
{
    const QString shipped = ShippedTemplatePath();
    if (!PageFile::IsRegularFile(shipped) || PageFile::IsSymbolicLink(target))
        return false;
    return FileSaver::Save(target, ReadAll(shipped));
}

} // namespace

QString DefaultTemplatePath()
{
    return InDataFolder(QStringLiteral("default-template400.htm"));
}

QString ShippedTemplatePath()
{
    const QString own = CommonProcs::LookUpFile(InDataFolder(QStringLiteral("default-template400.htk")));
    if (QFileInfo::exists(own))
        return own;
    return AppIdentity::Instance().ProgramDataFile(QStringLiteral("default-template400.htk"));
}

bool EnsureDefaultTemplate()
{
    const QString path = DefaultTemplatePath();
    if (QFileInfo::exists(path) || PageFile::IsSymbolicLink(path))
        return true;
    return CopyShipped(path);
}

bool RestoreDefaultTemplate()
{
    return CopyShipped(DefaultTemplatePath());
}

QString NewTemplate()
{
    const QString shipped = ShippedTemplatePath();
    if (!PageFile::IsRegularFile(shipped))
        return {};
    const QByteArray bytes = ReadAll(shipped);
    for (int n = 1; n < 10000; ++n) {
        const QString path = InDataFolder(n == 1 ? QStringLiteral("new-template.htm")
                                                 : QStringLiteral("new-template%1.htm").arg(n));
        if (PageFile::IsSymbolicLink(path))
            continue;
        if (QFileInfo::exists(path)) {
            if (ReadAll(path) == bytes)
                return path;
            continue;
        }
        return FileSaver::Save(path, bytes) ? path : QString();
    }
    return {};
}

} // namespace TemplateFiles
