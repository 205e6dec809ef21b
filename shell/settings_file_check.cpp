#include "shell/settings_file_check.h"

#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QFileInfo>

namespace SettingsFileCheck {

namespace {

// The first free keep-aside name of the day.
QString AsideName(const QString& path)
{
    const QDate today = Clock::Instance().Now().date();
    for (int n = 1; n < 1000; ++n) {
        const QString name = ConfigStore::KeepAsideName(path, today, n);
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

} // namespace

QString Run(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    IniFile ini(path);
    ini.Load();
    if (ini.Damage().isEmpty())
        return {};
    const QString aside = AsideName(path);
    if (ini.TooLarge()) {
        if (aside.isEmpty() || !QFile::rename(path, aside)) {
            TraceLog::Instance().Note(QStringLiteral("The settings file \"%1\" could not be set aside.").arg(path));
            return QStringLiteral("The settings file %1 cannot be used: %2. It could not be set aside either, so the "
                                  "program runs with its default settings and saves none of them.")
                .arg(path, ini.Damage());
        }
        TraceLog::Instance().Note(QStringLiteral("The settings file \"%1\" was set aside as \"%2\": %3.")
                                      .arg(path, aside, ini.Damage()));
        return QStringLiteral("The settings file %1 cannot be used: %2. It was set aside as %3, and the program "
                              "starts with its default settings.")
            .arg(path, ini.Damage(), aside);
    }
    const QString damage = ini.Damage();
    // The copy reaches the disk whole before the repaired file takes the name.
    QFile original(path);
    const bool read = original.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? original.readAll() : QByteArray();
    original.close();
    if (aside.isEmpty() || !read || !FileSaver::Save(aside, bytes)) {
        // Without a copy the file is used as it reads, and not repaired.
        TraceLog::Instance().Note(QStringLiteral("The damaged settings file \"%1\" could not be copied aside.").arg(path));
        return QStringLiteral("The settings file %1 is damaged (%2). A copy of it could not be kept, so it is used as "
                              "far as it can be read.")
            .arg(path, damage);
    }
    ini.RepairDamage();
    if (!ini.Save())
        TraceLog::Instance().Note(
            QStringLiteral("The repaired settings file \"%1\" could not be written: %2").arg(path, ini.SaveError()));
    TraceLog::Instance().Note(
        QStringLiteral("The settings file \"%1\" was damaged (%2); a copy was kept as \"%3\".").arg(path, damage, aside));
    return QStringLiteral("The settings file %1 was damaged (%2). A copy of it was kept as %3. The settings that "
                          "could be read are used; the others have their defaults.")
        .arg(path, damage, aside);
}

} // namespace SettingsFileCheck
