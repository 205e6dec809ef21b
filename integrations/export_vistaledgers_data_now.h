#pragma once

#include <QString>

// The Reporter mission window as the export to the reporting database sees
// it: the mission's GUID, and the place where an export that wrote data
// records its new last-export dates.
class IVistaledgersExportParent {
public:
    virtual ~IVistaledgersExportParent() = default;

    // The mission GUID (the caption of lblMissionGUID).
    virtual QString MissionGuid() const = 0;
    // Writes the advanced last-export dates (short date texts, or empty) into
    // the mission record (sVLPrimaryLastExportDate, sVLSecondaryLastExportDate)
    // and the labels of the same names, and saves the mission.
    virtual void SetLastExportDates(const QString& primary, const QString& secondary) = 0;
    // The mission's name, the title of its exported profile.
    virtual QString MissionName() const { return {}; }
    // The mission's results folder, where the export log "export_vl.log" is kept.
    virtual QString ResultsFolder() const { return {}; }
};

// The inputs of the export dialog, set before it runs. The dialog is one
// object for the whole program, so an input that an entry point does not set
// keeps the value an earlier entry point gave it.
struct VistaledgersExportInputs {
    IVistaledgersExportParent* ParentForm = nullptr;
    // 1 ranking data into the database, 2 ranking and analytics data, 3 the
    // external data file.
    qint16 bExportType = 1;
    // The analytics connection name (type 2 needs it).
    QString sTallyhawkServerConnection;
    QString sTallyhawkCustomReportGuid;
    // Empty or not above 0 counts as 20.
    QString sMaxNumberOfEntriesToDownLoad;
    // Types 1 and 2 show and advance the first, type 3 the second.
    QString sLastExportOnPrimary;
    QString sLastExportOnSecondary;
    QString sHistoryFileName;
    qint16 MissionIndex = -1;
    // The target folder.
    QString sExportLocation;
};

// The export dialog of the reporting database (frmExportVistaledgersDataNow).
class IExportVistaledgersDataNow {
public:
    virtual ~IExportVistaledgersDataNow() = default;

    VistaledgersExportInputs& Inputs() { return m_inputs; }
    const VistaledgersExportInputs& Inputs() const { return m_inputs; }

    // Exports at once. With bRunWithoutAsking true it asks nothing and exports
    // the current day's data only (without history it ends silently). When it
    // exported data it hands the advanced dates to ParentForm.
    virtual void ExportNow(bool bRunWithoutAsking) = 0;
    // Shows the dialog modally: the person chooses the range and exports.
    virtual void ShowModal() = 0;
    // Type 3: writes the external data file into sExportLocation under the
    // name "SCSearchData", the mission GUID and ".csv".
    virtual void exportSCVistaledgers() = 0;

protected:
    VistaledgersExportInputs m_inputs;
};
