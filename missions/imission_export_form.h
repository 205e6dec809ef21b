#pragma once

#include <QString>

// The export controls of the Reporter mission window, read by the history
// export at the time of the call. The window implements it; the defaults are
// the window's initial state (nothing chosen).
class IMissionExportForm {
public:
    virtual ~IMissionExportForm() = default;

    // Check boxes, 0 unchecked or 1 checked: "Export to data file for use in
    // other applications:", "Ensure file name is unique by appending the
    // date/time to the end.", "Include Sponsored Listings", "Include Listings
    // From Competitor Domains".
    virtual qint32 chkExportData() const { return 0; }
    virtual qint32 chkExportUniqueFileName() const { return 0; }
    virtual qint32 chkExportIncludeSponsored() const { return 0; }
    virtual qint32 chkExportIncludeCompetitor() const { return 0; }
    // The selected state of item i (0 to 9) of the column list lstExportColumns:
    // "Run Date", "Engine", "Keyword", "URL", "Competitor Position",
    // "Position", "Page", "Matches Scanned", "Best Position", "Detail Link".
    virtual bool lstExportColumnsSelected(int index) const
    {
        (void)index;
        return false;
    }
    // Gives the named text box ("txtExportFileName", "txtExportFromDate",
    // "txtExportToDate") the focus with its whole text selected.
    virtual void FocusAndSelect(const QString& controlName) { (void)controlName; }
};
