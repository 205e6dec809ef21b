#pragma once

#include "integrations/export_vistaledgers_data_now.h"

class MissionFormModel;

// The reporting-database export of a Reporter mission window (with or without
// widgets): the check of its settings, and the export after a run, which hands
// the day's data to the export dialog of the analytics subsystem without
// asking. It is the window to that dialog as well: an export that wrote data
// records its dates here.
class VistaledgersExport : public IVistaledgersExportParent {
public:
    explicit VistaledgersExport(MissionFormModel& window);

    // After a successful run: when the settings pass (without messages), the
    // database export (type 2 with analytics data, else 1; a blank mission
    // GUID is made first), then the external data file export (type 3), each
    // run at once; the status line shows what runs and is cleared at the end.
    void cmdExportVistaledger_Click();
    // False when neither export box is set (only the value 0 refuses) or the
    // export is not part of the program. With messages also false when a
    // ticked export has an exactly empty location: the options tab and its
    // reporting-database sub-tab come to the front and the box gets the focus.
    bool validateVistaledgersDataLocation(bool showMessages);
    // True when the program has the export to the reporting database.
    static bool HasRequiredMdac();

    // The database "Export..." button: refuses an export box at 0, an exactly
    // empty location and, with analytics data, an empty connection or report;
    // otherwise makes a blank mission GUID and shows the export dialog (type 2
    // with the analytics inputs, else 1 with no connection). The external data
    // file "Export..." button likewise with its box and location (type 3, no
    // connection). A click while the button's own handler runs is ignored.
    void cmdExportVistaledgerPrimary_Click();
    void cmdExportSCAsSecondaryData_Click();
    // The two "Se&lect..." buttons: the folder browser starts in the box's
    // folder (the default data folder when the box is empty); a chosen folder
    // replaces the box's text, a cancel changes nothing.
    void cmdVistaledgerDataStoreLocation_Click();
    void cmdExportSCAsSecondaryDataLocation_Click();

    // ---- IVistaledgersExportParent
    QString MissionGuid() const override;
    QString MissionName() const override;
    QString ResultsFolder() const override;
    void SetLastExportDates(const QString& primary, const QString& secondary) override;

private:
    // Hands the inputs that every export after a run shares to the dialog.
    void SetCommonInputs(IExportVistaledgersDataNow& dialog, const QString& location);
    // Gives lblMissionGUID a new GUID when it is blank.
    void EnsureMissionGuid();
    // One "Se&lect..." button (its handler's name for the trace): the box and
    // the browser's default prompt.
    void SelectLocation(const QString& procedure, const QString& box, const QString& defaultPrompt);

    MissionFormModel& m_window;
    // Set while the handler of each "Export..." button runs.
    bool m_primaryBusy = false;
    bool m_secondaryBusy = false;
};
