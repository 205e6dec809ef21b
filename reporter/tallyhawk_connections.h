#pragma once

#include <QString>

// The connection list of the mission window (cmbTallyhawkProfile) as the
// buttons beside it fill and read it.
class ITallyhawkProfileBox {
public:
    virtual ~ITallyhawkProfileBox() = default;

    virtual void ClearEntries() = 0;
    // Appends an entry: the connection's name, its 1-based number as item data.
    virtual void AddEntry(const QString& name, qint32 number) = 0;
    // Selects the entry (0-based): the box takes its name as its text, and the
    // mission counts as changed.
    virtual void SelectEntry(int index) = 0;
    // The box's text (selected or typed).
    virtual QString Text() const = 0;
};

// The analytics report connections on the mission window's reporting-database
// sub-tab: the list of the stored connections, and the New, Edit and Remove
// buttons, which go through the connection editor and the connection store of
// the analytics subsystem. Without that subsystem the list holds the one
// empty entry and New and Edit store nothing.
namespace TallyhawkConnections {

// Refills the box with the stored connections in stored order (one empty
// entry when none is stored) and selects the last entry named exactly name,
// else the top entry.
void ListTallyhawkConnection(ITallyhawkProfileBox& box, const QString& name);
// A new connection through the editor; the list shows it selected after Save.
void cmdServerNew_Click(ITallyhawkProfileBox& box);
// The selected connection in the editor; refused for a blank box text.
void cmdServerEdit_Click(ITallyhawkProfileBox& box);
// Removes the first connection named exactly as the box's text after a Yes;
// refused for a blank box text.
void cmdServerRemove_Click(ITallyhawkProfileBox& box);

} // namespace TallyhawkConnections
