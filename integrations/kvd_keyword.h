#pragma once

#include <QString>

// The editor of one analytics report connection (frmKVDKeyword), one object
// for the whole program.
class IKvdKeyword {
public:
    virtual ~IKvdKeyword() = default;

    // Empty: a new connection; else the name of the connection to edit (a
    // name no connection has starts a new connection under that name after a
    // warning). After Save it holds the saved Name; Cancel leaves it.
    QString EditConnectionName;

    // Shows the dialog modally. Save replaces the old connection of that name
    // by the edited one, stored as the last connection; Cancel stores nothing.
    virtual void ShowModal() = 0;
};
