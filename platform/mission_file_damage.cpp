#include "platform/mission_file_damage.h"

#include "platform/clock.h"
#include "platform/config_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Sorted before and after every name of the program's own ("!" and "~" come
// before the digits and after the letters).
const QString EndsWithName = QStringLiteral("!EndsWith");
const QString EndMarkName = QStringLiteral("~End");

} // namespace

namespace MissionFileDamage {

void MarkEnds(ConfigStore& store)
{
    store.Set(EndsWithName, EndMarkName);
    store.Set(EndMarkName, true);
}

QString Check(const ConfigStore& store, const QString& path)
{
    if (store.PartlyLoaded())
        return store.DamageText();
    // Every line the store writes ends with a line end: a file whose last
    // line lacks one was cut short, whether or not that line still reads.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const QByteArray bytes = file.readAll();
    QString damage;
    if (!bytes.endsWith('\n'))
        damage = QStringLiteral("The file ends part-way through line %1: it was cut short.").arg(bytes.count('\n') + 1);
    else if (store.Exists(EndsWithName) && !store.Exists(EndMarkName))
        damage = QStringLiteral("The file ends after line %1, without its last line: it was cut short.").arg(bytes.count('\n'));
    else if (store.Names().isEmpty())
        damage = QStringLiteral("The file ends after line 1, with no value: it was cut short.");
    if (!damage.isEmpty())
        ConfigStore::NoteDamagedFile(path);
    return damage;
}

QString WindowNotice(const QString& path, const QString& damage)
{
    const QString kept = ConfigStore::KeepAsideName(QFileInfo(path).fileName(), Clock::Instance().Now().date());
    return QStringLiteral("The mission file %1 is damaged. %2\r\n\r\nWhat could be read is opened; what could not "
                          "is at its default. Before the mission is saved over it, the damaged file is kept beside "
                          "it as %3.")
        .arg(path, damage, kept);
}

QString WindowCaption()
{
    return QStringLiteral("Damaged Mission File");
}

QString UnattendedRefusal(const QString& damage)
{
    return QStringLiteral("The mission file is damaged and was not run: %1").arg(damage);
}

} // namespace MissionFileDamage
