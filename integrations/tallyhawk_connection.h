#pragma once

#include <QString>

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
