#include "integrations/tallyhawk_connection.h"

#include "core/base64.h"
#include "integrations/analytics_cipher.h"
#include "platform/common_procs.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"

#include <utility>

namespace {

const QString Section = QStringLiteral("THServerShortcut");

QStringList EmptyFields()
{
    QStringList fields;
    for (int i = 0; i < cTallyhawkConnection::FieldCount; ++i)
        fields.append(QString());
    return fields;
}

} // namespace

cTallyhawkConnection::cTallyhawkConnection() : m_currentFields(EmptyFields()), m_new(EmptyFields())
{
    Init();
}

QString cTallyhawkConnection::PlainText(const QStringList& fields)
{
    const Base64 base64;
    QStringList encoded;
    for (int i = 0; i < FieldCount; ++i)
        encoded.append(base64.Encode(fields.value(i)));
    return encoded.join(QLatin1Char(','));
}

bool cTallyhawkConnection::FromPlainText(const QString& plain, QStringList* fields)
{
    const QStringList parts = plain.split(QLatin1Char(','));
    if (parts.size() < FieldCount)
        return false;
    const Base64 base64;
    QStringList decoded;
    for (int i = 0; i < FieldCount; ++i)
        decoded.append(parts.at(i).isEmpty() ? QString() : base64.Decode(parts.at(i)));
    if (fields != nullptr)
        *fields = decoded;
    return true;
}

void cTallyhawkConnection::Init()
{
    TraceScope trace(QStringLiteral("cTallyhawkConnection"), QStringLiteral("Init"));
    m_entries.clear();
    m_damaged = 0;
    const QString file = CommonProcs::SettingsFile();
    const QString countText = CommonProcs::ReadSetting(file, Section, QStringLiteral("Count"), QStringLiteral("0")).trimmed();
    bool numeric = false;
    int count = countText.toInt(&numeric);
    const AnalyticsCipher cipher;
    for (int i = 1;; ++i) {
        const QString key = QStringLiteral("Server_") + QString::number(i);
        // A count that is no number: the records that are there.
        if (numeric ? i > count : CommonProcs::ReadSetting(file, Section, key, QStringLiteral("\x01")) == QStringLiteral("\x01"))
            break;
        Entry entry;
        entry.stored = CommonProcs::ReadSetting(file, Section, key, QString());
        bool opened = false;
        const QString plain = cipher.Decrypt(entry.stored, &opened);
        if (!opened || !FromPlainText(plain, &entry.fields)) {
            entry.damaged = true;
            entry.fields.clear();
            ++m_damaged;
        } else {
            m_new = entry.fields;
        }
        m_entries.append(entry);
    }
    if (!numeric || m_damaged > 0)
        TraceLog::Instance().Note(QStringLiteral("THServerShortcut: %1 stored record(s) are no connection and are kept as stored%2")
                        .arg(m_damaged)
                        .arg(numeric ? QString() : QStringLiteral("; the count is no number")));
    Rebuild();
}

void cTallyhawkConnection::Rebuild()
{
    m_records.clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).damaged)
            m_records.append(i);
    }
}

void cTallyhawkConnection::AddNew()
{
    Entry entry;
    entry.fields = m_new;
    m_entries.append(entry);
    m_records.append(static_cast<int>(m_entries.size()) - 1);
}

bool cTallyhawkConnection::Save()
{
    TraceScope trace(QStringLiteral("cTallyhawkConnection"), QStringLiteral("Save"));
    // Without the installation's key the stored records stay as they were.
    if (!StringCipher::CanEncipher()) {
        TraceLog::Instance().Note(QStringLiteral("THServerShortcut was not written: %1").arg(StringCipher::KeyProblem()));
        return false;
    }
    const AnalyticsCipher cipher;
    QList<std::pair<QString, QString>> keys;
    QList<std::pair<QString, QString>> records;
    for (const Entry& entry : std::as_const(m_entries)) {
        // A damaged entry with nothing stored has nothing to keep.
        if (entry.damaged && entry.stored.isEmpty())
            continue;
        const QString value = entry.damaged ? entry.stored : cipher.Encrypt(PlainText(entry.fields));
        records.append({QStringLiteral("Server_") + QString::number(records.size() + 1), value});
    }
    keys.append({QStringLiteral("Count"), QString::number(records.size())});
    keys.append(records);
    const bool written = CommonProcs::WriteSection(CommonProcs::SettingsFile(), Section, keys);
    if (!written)
        TraceLog::Instance().Note(QStringLiteral("THServerShortcut could not be written"));
    return written;
}

void cTallyhawkConnection::Delete(qint32 number)
{
    if (number < 1 || number > NumberOfConnections())
        return;
    m_entries.removeAt(m_records.at(number - 1));
    Save();
    Init();
}

void cTallyhawkConnection::moveFirst()
{
    if (m_records.isEmpty()) {
        Entry entry;
        entry.fields = EmptyFields();
        m_entries.append(entry);
        m_records.append(static_cast<int>(m_entries.size()) - 1);
    }
    m_current = 1;
    m_currentFields = m_entries.at(m_records.at(0)).fields;
}

void cTallyhawkConnection::moveNext()
{
    if (m_current > NumberOfConnections())
        return;
    ++m_current;
    if (m_current >= 1 && m_current <= NumberOfConnections())
        m_currentFields = m_entries.at(m_records.at(m_current - 1)).fields;
}

void cTallyhawkConnection::SetCurrentConnection(const QString& name)
{
    for (int n = 1; n <= NumberOfConnections(); ++n) {
        const QStringList& fields = m_entries.at(m_records.at(n - 1)).fields;
        if (fields.value(Name) == name) {
            m_current = n;
            m_currentFields = fields;
            return;
        }
    }
    m_current = -1;
}

QString cTallyhawkConnection::Current(Field field) const
{
    if (m_current == -1)
        return {};
    return m_currentFields.value(field);
}
