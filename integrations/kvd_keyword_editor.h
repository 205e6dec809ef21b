#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the report-connection editor decides: the log-in that fetches an
// account's profiles, the checks of Save, and the stored connection it writes
// (replacing the one it edits, which then stands last).
class KvdKeywordEditor {
public:
    struct Entries {
        bool hosted = false; // an account on the hosted service, else an own installation
        QString account;
        QString onDemandUser;
        QString onDemandPassword;
        QString server;
        QString port;
        QString user;
        QString password;
        QString name;
        QString profileName;
        QString profileId;
    };
    // The entries of a stored connection; false when no connection has the name.
    static bool Load(const QString& name, Entries* entries);

    // Logs in with the entries of the chosen kind. Answers the profiles (description, id)
    // in the answer's order; an empty list when the server could not be
    // reached or answered with an error or without profiles (the message is shown here).
    static QList<std::pair<QString, QString>> LogIn(const Entries& entries);

    // The messages of the checks that fail, in their order (all of them).
    static QStringList Check(const Entries& entries);
    // Replaces the connection of editName (when stored) by the entries and saves the list.
    static bool Save(const QString& editName, const Entries& entries);

    static QString HostedExportHost();
};
