/*
 * Reads and writes the backup options as text under one section of the settings file, and keeps
 * two dependent ticks consistent. Load and Save mirror each other, so a key or its numbering
 * changed in one must change in the other. ApplyTreeRule works on the caller's array alone;
 * neither Load nor Save applies it.
 */
#include "settings/backup_settings.h"

#include "platform/common_procs.h"
#include "settings/app_settings_keys.h"
#include "shell/settings_file.h"

namespace {

const QString Section = QStringLiteral("Backup");

QString Read(const QString& key, const QString& defaultText)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Section, key, defaultText);
}

bool Ticked(const QString& key, const QString& defaultText)
{
    // Any nonzero number counts as a tick, so the -1 and the 1 that Save writes both read back as
    // true.
    return AppSettingsKeys::LeadingNumber(Read(key, defaultText)) != 0;
}

void Write(const QString& key, const QString& value)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), Section, key, value);
}

} // namespace

BackupSettings BackupSettings::Load()
{
    BackupSettings settings;
    settings.backupPath = Read(QStringLiteral("BackupPath"), SettingsFile::Backup::BackupPath.DefaultText());
    for (int i = 0; i < 4; ++i)
        settings.elements[i] = Ticked(QStringLiteral("BackupElement") + QString::number(i), QStringLiteral("0"));
    const int count = static_cast<int>(AppSettingsKeys::LeadingNumber(Read(QStringLiteral("MissionFolders"), QStringLiteral("0"))));
    // Keys count from 1, the list from 0. An empty entry is dropped: with folders 1 and 3 filled
    // out of 3, the list holds two, which the next Save numbers 1 and 2.
    for (int i = 1; i <= count; ++i) {
        const QString key = QStringLiteral("MissionFolder") + QString::number(i);
        const QString folder = Read(key, QString());
        if (folder.isEmpty())
            continue;
        settings.folders.append({folder, Ticked(key + QStringLiteral("Selected"), QStringLiteral("0"))});
    }
    settings.zipMissions = Ticked(QStringLiteral("ZipMissions"), QStringLiteral("1"));
    settings.zipHistory = Ticked(QStringLiteral("ZipHistory"), QStringLiteral("1"));
    settings.remind = Ticked(QStringLiteral("RemindToBackup"), QStringLiteral("1"));
    return settings;
}

void BackupSettings::Save() const
{
    Write(QStringLiteral("BackupPath"), backupPath);
    for (int i = 0; i < 4; ++i)
        Write(QStringLiteral("BackupElement") + QString::number(i), elements[i] ? QStringLiteral("-1") : QStringLiteral("0"));
    // This count bounds the reading in Load, so higher-numbered keys left from a longer list are
    // ignored.
    Write(QStringLiteral("MissionFolders"), QString::number(folders.size()));
    for (int i = 0; i < folders.size(); ++i) {
        const QString key = QStringLiteral("MissionFolder") + QString::number(i + 1);
        Write(key, folders.at(i).first);
        Write(key + QStringLiteral("Selected"), folders.at(i).second ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    Write(QStringLiteral("ZipMissions"), zipMissions ? QStringLiteral("1") : QStringLiteral("0"));
    Write(QStringLiteral("ZipHistory"), zipHistory ? QStringLiteral("1") : QStringLiteral("0"));
    Write(QStringLiteral("RemindToBackup"), remind ? QStringLiteral("1") : QStringLiteral("0"));
}

// Expects the new state of the box at index already in elements. Clearing 1 clears 2, and ticking
// 2 ticks 1, so 2 is not left ticked without 1; other indexes change nothing.
void BackupSettings::ApplyTreeRule(bool elements[4], int index)
{
    if (index == 1 && !elements[1])
        elements[2] = false;
    if (index == 2 && elements[2])
        elements[1] = true;
}
