#pragma once

#include <QString>

class CUpdates;

// The knowledge-base step of the update run: the five knowledge-base files are
// replaced one after another when the version file lists newer ones, their
// stores reload in place, and one notice lists what is new.
class KBUpdates {
public:
    // 2 when a file was replaced; 1 when none was and none failed; 0 when a file
    // failed or was cancelled (after the remaining files were handled).
    static int GetKBSubscriptions(CUpdates& UpdateIn, bool bVerbose, bool bGotUpdates);

    // The notice offers "Cancel Mission" while the main window's
    // m_bCriticUpdateAllowCancel is set (the Submitter window sets it before the
    // update check that precedes a run) and sets m_bCriticUpdateCancel when it
    // was pressed (shell/imain_mdi_form.h).

    // The version in a knowledge-base text ("2.5 beta" is 2.5), in ten-thousandths.
    static qint64 VersionOf(const QString& text);
};
