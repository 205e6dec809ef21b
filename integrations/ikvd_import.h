#pragma once

#include <QString>

#include <functional>
#include <memory>

// The analytics import dialog (frmKVDImport) as the keyword basket sees it:
// shown modally, then asked for what its last successful import gathered.
class IKvdImport {
public:
    virtual ~IKvdImport();

    // Shows the dialog modally; returns when the user closes it.
    virtual void ShowModal() = 0;

    // The keywords of the last successful import, each followed by CR LF;
    // empty when nothing was imported.
    virtual QString GetKeywords() const = 0;
};

// Makes the dialog; empty while no analytics import is built into the program
// (the import then brings nothing).
using KvdImportFactory = std::function<std::unique_ptr<IKvdImport>()>;

// The factory the windows register at start-up (empty: none registered).
const KvdImportFactory& RegisteredKvdImport();
void RegisterKvdImport(KvdImportFactory factory);
