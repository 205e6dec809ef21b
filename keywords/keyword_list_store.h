#pragma once

#include "platform/config_store.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The saved keyword lists of a user: one enciphered store, KeywordLists.dat in
// the user data folder, shared by every basket. The index "KeywordLists" holds
// the names (each preceded by CR LF, in the order first saved); each list keeps
// name_Source, name_Modified and name_Keywords.
//
// A file that exists but cannot be read whole is never written over: every
// change refuses and says so (Unreadable()), and the file stays as it is.
class KeywordListStore {
public:
    // One row of the manager's list.
    struct Row {
        QString name;
        QString sourceText;
        QDateTime modified;
    };

    // The file in the user data folder, with the configuration pass phrase.
    KeywordListStore();
    KeywordListStore(QString path, QString passPhrase);

    static QString DefaultPath();

    // Loads the file (a missing file is an empty store). False when the file
    // exists but could not be read whole: nothing may then be written.
    bool Open();
    bool Unreadable() const { return m_unreadable; }
    QString Path() const { return m_path; }
    // The message that tells the user why nothing was changed.
    QString UnreadableMessage() const;

    QStringList Names() const;              // index order, empty entries skipped
    QString FindName(const QString& name) const; // the indexed name equal without regard to case, or empty
    QList<Row> Rows() const;                // index order
    QString Keywords(const QString& name) const;
    quint32 Source(const QString& name) const;

    // Stores a list (a new name joins the index; an existing one, found without
    // regard to case, is overwritten under its indexed spelling) and writes the
    // file once. False when the file is unreadable or could not be written.
    bool SaveList(const QString& name, const QString& keywords, quint32 source, const QDateTime& when);
    // Deletes a list's keys and its index entries (same case) and writes the file.
    bool DeleteList(const QString& name);

    // The manager's text for stored source flags.
    static QString SourceText(quint32 source);
    // A typed list name as it is stored: line breaks and other control
    // characters removed (an index entry is one line).
    static QString CleanName(const QString& typed);

private:
    QString Index() const;
    bool Commit();

    QString m_path;
    QString m_passPhrase;
    ConfigStore m_store;
    bool m_unreadable = false;
};
