#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The stored analytics report connections (cTallyhawkConnection): a new
// object loads the connections kept in the settings file. Numbers are 1-based;
// names are compared exactly (letter case counts).
class ITallyhawkConnection {
public:
    virtual ~ITallyhawkConnection() = default;

    // Makes connection 1 current; with none stored it first adds an empty
    // connection record (in memory).
    virtual void moveFirst() = 0;
    // The count of loaded connections (0 when nothing is loaded).
    virtual qint32 NumberOfConnections() const = 0;
    // The Name of the current connection (empty for the empty record).
    virtual QString getConnectionName() const = 0;
    // Advances to the next connection while the number does not pass the count.
    virtual void moveNext() = 0;
    // Makes the first connection with exactly that Name current; the current
    // number becomes -1 when none has it.
    virtual void SetCurrentConnection(const QString& name) = 0;
    // The current number, or -1.
    virtual qint32 getCurrentConnectionNumber() const = 0;
    // Removes the connection, writes the remaining ones back renumbered and
    // reloads them; -1 does nothing.
    virtual void Delete(qint32 number) = 0;
};

// The stored analytics report connections of section "THServerShortcut" of the
// settings file: "Count" and "Server_1" ... "Server_n", each the enciphered
// (AnalyticsCipher) join by "," of the twelve fields' Base64 texts. A new
// object loads the list; changes are made in memory and written by Save, which
// replaces the whole section in one write.
//
// A stored record that does not open into twelve fields is no connection: it
// is passed over (and told once to the trace), but kept, so that Save and
// Delete write it back as it was stored, in its place among the records.
class cTallyhawkConnection : public ITallyhawkConnection {
public:
    // The twelve fields in their stored order.
    enum Field { Name, Account, Server, Port, User, Pass, Profile, ProfileName, Template, TemplateName, Report, ReportName };
    static constexpr int FieldCount = 12;

    cTallyhawkConnection();

    void Init();
    void refresh() { Init(); }
    // Appends a record of the twelve new-record values (nothing is written).
    void AddNew();
    // Writes the whole list (damaged records as they were stored). False when the file
    // could not be written.
    bool Save();
    void Delete(qint32 number) override;
    qint32 NumberOfConnections() const override { return static_cast<qint32>(m_records.size()); }
    void moveFirst() override;
    void moveNext() override;
    QString getConnectionName() const override { return Current(Name); }
    qint32 getCurrentConnectionNumber() const override { return m_current; }
    void SetCurrentConnection(const QString& name) override;
    void SetCurrentConnectionName(const QString& name) { SetCurrentConnection(name); }

    // The properties: read the current record's field, write the new-record value.
    QString Current(Field field) const;
    void SetNew(Field field, const QString& value) { m_new[field] = value; }
    QString TallyhawkConnectionName() const { return Current(Name); }
    QString TallyhawkAccountName() const { return Current(Account); }
    QString TallyhawkServer() const { return Current(Server); }
    QString TallyhawkServerPort() const { return Current(Port); }
    QString TallyhawkUser() const { return Current(User); }
    QString TallyhawkPassword() const { return Current(Pass); }
    QString TallyhawkProfile() const { return Current(Profile); }
    QString TallyhawkProfileName() const { return Current(ProfileName); }
    QString TallyhawkTemplate() const { return Current(Template); }
    QString TallyhawkTemplateName() const { return Current(TemplateName); }
    QString TallyhawkReport() const { return Current(Report); }
    QString TallyhawkReportName() const { return Current(ReportName); }

    // The stored records the last load passed over.
    int DamagedRecords() const { return m_damaged; }

    // The plain text of a record (the fields' Base64 joined by ","), and back: false when it
    // does not split into at least twelve fields.
    static QString PlainText(const QStringList& fields);
    static bool FromPlainText(const QString& plain, QStringList* fields);

private:
    // One stored entry: a connection, or a stored text that is none (kept as it was).
    struct Entry {
        bool damaged = false;
        QString stored;
        QStringList fields;
    };
    void Rebuild();

    QList<Entry> m_entries;
    QList<int> m_records; // entry index of connection 1 .. n
    qint32 m_current = 0;
    QStringList m_currentFields;
    QStringList m_new;
    int m_damaged = 0;
};
