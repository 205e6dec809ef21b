#include "keywords/keyword_list_store.h"

#include "platform/app_identity.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndexKey = QStringLiteral("KeywordLists");

} // namespace

KeywordListStore::KeywordListStore()
    : KeywordListStore(DefaultPath(), StringCipher::ConfigPassPhrase())
{
}

KeywordListStore::KeywordListStore(QString path, QString passPhrase)
    : m_path(std::move(path))
    , m_passPhrase(std::move(passPhrase))
{
}

QString KeywordListStore::DefaultPath()
{
    return QDir(AppIdentity::Instance().UserDataFolder()).filePath(QStringLiteral("KeywordLists.dat"));
}

bool KeywordListStore::Open()
{
    TraceScope trace("KeywordListStore", "Function Open");
    QString errorText;
    m_store.Load(m_path, m_passPhrase, nullptr, &errorText);
    // A missing file is simply empty; one that exists and was not read whole
    // must stay as it is.
    m_unreadable = !m_store.DamagedFile().isEmpty() || (QFileInfo::exists(m_path) && m_store.FileName().isEmpty());
    if (m_unreadable)
        trace.Error(-1, QStringLiteral("%1 could not be read: %2").arg(m_path, errorText));
    return !m_unreadable;
}

QString KeywordListStore::UnreadableMessage() const
{
    return QStringLiteral("Your saved keyword lists (%1) could not be read. The file has been left as it is and "
                          "nothing was changed.")
        .arg(QDir::toNativeSeparators(m_path));
}

QString KeywordListStore::Index() const
{
    return m_store.Get(kIndexKey, QString()).toString();
}

QStringList KeywordListStore::Names() const
{
    return Index().split(kCrLf, Qt::SkipEmptyParts);
}

QString KeywordListStore::FindName(const QString& name) const
{
    for (const QString& entry : Names()) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QList<KeywordListStore::Row> KeywordListStore::Rows() const
{
    QList<Row> rows;
    for (const QString& name : Names()) {
        const QVariant modified = m_store.Get(name + QStringLiteral("_Modified"));
        rows.append({name, SourceText(Source(name)),
                     modified.isValid() ? modified.toDateTime() : QDateTime::currentDateTime()});
    }
    return rows;
}

QString KeywordListStore::Keywords(const QString& name) const
{
    return m_store.Get(name + QStringLiteral("_Keywords"), QString()).toString();
}

quint32 KeywordListStore::Source(const QString& name) const
{
    return m_store.Get(name + QStringLiteral("_Source"), 0).toUInt();
}

bool KeywordListStore::Commit()
{
    TraceScope trace("KeywordListStore", "Function Commit");
    if (m_unreadable)
        return false;
    if (!m_store.Save(m_path, m_passPhrase)) {
        trace.Error(-1, QStringLiteral("%1 could not be written").arg(m_path));
        return false;
    }
    return true;
}

bool KeywordListStore::SaveList(const QString& name, const QString& keywords, quint32 source, const QDateTime& when)
{
    TraceScope trace("KeywordListStore", "Function SaveList", {{"name", name}});
    if (m_unreadable || name.isEmpty())
        return false;
    const QString existing = FindName(name);
    const QString key = existing.isEmpty() ? name : existing;
    m_store.Set(key + QStringLiteral("_Source"), qint32(source));
    m_store.Set(key + QStringLiteral("_Modified"), when);
    m_store.Set(key + QStringLiteral("_Keywords"), keywords);
    if (existing.isEmpty())
        m_store.Set(kIndexKey, Index() + kCrLf + key);
    return Commit();
}

bool KeywordListStore::DeleteList(const QString& name)
{
    TraceScope trace("KeywordListStore", "Function DeleteList", {{"name", name}});
    if (m_unreadable)
        return false;
    for (const char* suffix : {"_Source", "_Modified", "_Keywords"})
        m_store.Delete(name + QLatin1String(suffix));
    QString index;
    for (const QString& entry : Names()) {
        if (entry != name)
            index += kCrLf + entry;
    }
    m_store.Set(kIndexKey, index);
    return Commit();
}

QString KeywordListStore::SourceText(quint32 source)
{
    switch (source) {
    case 1:
        return QStringLiteral("Wordtracker Keywords");
    case 2:
        return QStringLiteral("Meta Tag");
    case 4:
        return QStringLiteral("Tallyhawk");
    case 8:
        return QStringLiteral("User Inputted");
    default:
        return QStringLiteral("Multiple Sources");
    }
}

QString KeywordListStore::CleanName(const QString& typed)
{
    QString name;
    name.reserve(typed.size());
    for (const QChar c : typed) {
        if (c.unicode() >= 32 && c.unicode() != 127)
            name += c;
    }
    return name;
}
