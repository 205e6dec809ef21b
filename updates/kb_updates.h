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

    // Set by the Submitter window right before the update check that precedes a
    // mission: the notice then offers "Cancel Mission".
    static bool m_bCriticUpdateAllowCancel;
    // True when the user pressed "Cancel Mission" in the last notice.
    static bool m_bCriticUpdateCancel;

    // The version in a knowledge-base text ("2.5 beta" is 2.5), in ten-thousandths.
    static qint64 VersionOf(const QString& text);
};
