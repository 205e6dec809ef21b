#include "shell/mru_list.h"

#include "platform/ini_file.h"
#include "platform/trace_log.h"

namespace {

const QString Section = QStringLiteral("Recent Files");

QString Key(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// A value the settings file gives back unchanged.
bool Storable(const QString& path)
{
    return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')) && path.trimmed() == path;
}

} // namespace

MruList::MruList(QObject* parent) : QObject(parent) {}

MruList& MruList::Instance()
{
    static MruList list;
    return list;
}

void MruList::Load(const QString& settingsFile)
{
    TraceScope trace(QStringLiteral("MruList"), QStringLiteral("Sub Load"), {{QStringLiteral("settingsFile"), settingsFile}});
    IniFile ini(settingsFile);
    ini.Load();
    QStringList items;
    for (int i = 0; i < MaxEntries; ++i) {
        const QString path = ini.Value(Section, Key(i));
        if (!path.isEmpty() && !items.contains(path))
            items.append(path);
    }
    SetItems(std::move(items));
}

bool MruList::Save(const QString& settingsFile) const
{
    TraceScope trace(QStringLiteral("MruList"), QStringLiteral("Function Save"), {{QStringLiteral("settingsFile"), settingsFile}});
    IniFile ini(settingsFile);
    if (!ini.Load())
        return false;
    ini.RemoveSection(Section);
    int written = 0;
    for (const QString& path : m_items) {
        if (!Storable(path)) {
            TraceLog::Instance().Note(QStringLiteral("MruList: not stored: ") + path);
            continue;
        }
        ini.SetValue(Section, Key(written++), path);
    }
    return ini.Save();
}

void MruList::Add(const QString& path)
{
    if (path.isEmpty() || m_items.value(0) == path)
        return;
    QStringList items = m_items;
    items.removeAll(path);
    items.prepend(path);
    SetItems(std::move(items));
}

void MruList::Remove(const QString& path)
{
    if (!m_items.contains(path))
        return;
    QStringList items = m_items;
    items.removeAll(path);
    SetItems(std::move(items));
}

void MruList::Clear()
{
    SetItems({});
}

QString MruList::Item(int index) const
{
    return m_items.value(index);
}

QString MruList::Caption(int index, const QString& path)
{
    const QString number = index + 1 == 10 ? QStringLiteral("1&0") : QLatin1Char('&') + QString::number(index + 1);
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number + QLatin1Char(' ') + shown;
}

void MruList::SetItems(QStringList items)
{
    if (items.size() > MaxEntries)
        items.resize(MaxEntries);
    if (items == m_items)
        return;
    m_items = std::move(items);
    emit Changed();
}

#include "moc_mru_list.cpp"
