#pragma once

#include <QString>
#include <functional>

class CUpdates;

// The main window's update run: the product configuration, the bulletins, the
// submitter and page-analysis configurations, the engine-name translation
// table, the knowledge base, a beta build and the program, one after another
// through one update checker; repeated failures lead to an information page
// from the update server. Without an update server nothing is requested.
class UpdateRun {
public:
    // What the run needs of the main window; unset members do nothing.
    struct Host {
        // Makes sure the Internet can be reached (with its own dialogs).
        std::function<bool()> insureConnection;
        // Disables (true) or enables the main window's menus.
        std::function<void(bool)> disableAllFunctions;
        // Shows an address in the browser.
        std::function<bool(const QString&)> openURL;
        // A program installer is being downloaded (true), or no longer is
        // (false): the main window's Stop then stops the download.
        std::function<void(bool)> installerDownload;
        // The knowledge-base step: 2 replaced a file, 1 nothing to do, 0 failed
        // (unset: KBUpdates::GetKBSubscriptions).
        std::function<int(CUpdates&, bool bVerbose, bool bUpdated)> getKBSubscriptions;
    };
    static void SetHost(Host host);

    // True unless the version file could not be fetched, the connection failed,
    // the checker reports an error for its last component or a knowledge-base
    // file failed.
    static bool GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin);

    // The information page after a second failure ("cfg" or "ver").
    static QString FailurePage(const QString& kind);
};
