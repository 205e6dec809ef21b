#pragma once

#include <QString>

// The Import command of the analytics keyword import dialog: the checks of its
// choices, the keyword report request for the chosen stored connection, and
// the keywords of the answer. Messages go through Prompt; a server's error
// answer is also appended to "thimport.err".
class KvdKeywordImport {
public:
    struct Outcome {
        // True when the dialog closes (the server's table was read, with or without keywords).
        bool closes = false;
        // Each keyword followed by CR LF.
        QString keywords;
    };
    // connectionName: the selected connection ("" when none is selected); report: the
    // report box's caption or a typed identifier; maxItems: as typed.
    static Outcome Import(const QString& connectionName, const QString& dateCaption, const QString& report,
                          const QString& maxItems);

    // True for a maximum the import takes: up to four characters that read as a number of
    // at least 1 once rounded (halves to even), or exactly "*".
    static bool ValidMaximum(const QString& maxItems);
};
