#pragma once

#include <QString>

class MissionFormModel;

// The two buttons of the mission window's "B. Export Data" sub-tab: "E&xport
// Now" checks the request and writes the chosen columns of the mission's
// position history into the export file at once (Reports1::ExportASCII),
// and "Se&lect..." chooses that file. Works on the window's elements with or
// without widgets.
class AsciiExportControls {
public:
    explicit AsciiExportControls(MissionFormModel& window);

    // Refused without a history file (the mission never ran) and for an
    // unusable file name; an existing target is refused when it is read-only
    // (no write permission bit) and asked about otherwise, unless every export
    // gets a unique name. The range follows the chosen option; a written file
    // sets txtLastExport to today.
    void cmdExportAsciiNow_Click();
    // The trimmed name, with ".asc" when it holds no period anywhere, put back
    // into txtExportFileName; an empty name or one ending in a separator is
    // refused with the sub-tab in front.
    bool IsValidExportFile();
    // The file dialog, opening in the folder of the last chosen export file;
    // a chosen file goes into txtExportFileName and Reporter/ExportPath, and
    // Application/OpenFileType stays as it was. Cancel changes nothing.
    void cmdExportFileName_Click();

    // The range the last export used (texts as typed; empty: no bound).
    QString ExportFromDate() const { return m_sExportFromDate; }
    QString ExportToDate() const { return m_sExportToDate; }

    // True for an existing file that carries no write permission bit.
    static bool IsReadOnly(const QString& path);

private:
    MissionFormModel& m_window;
    QString m_sExportFromDate;
    QString m_sExportToDate;
};
