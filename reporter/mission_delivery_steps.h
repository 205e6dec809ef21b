#pragma once

#include <QString>

class IMissionDelivery;
class IMissionWindow;

// The delivery steps at the end of a Reporter run whose reports were made: a
// dated archive of the reports with the list of archives ("archive.js"), the
// e-mail of the reports, and the offer to view the results.
class MissionDeliverySteps {
public:
    MissionDeliverySteps(IMissionWindow& window, IMissionDelivery& delivery, bool& sendingEmail);

    // Copies the report files into Archive/report-<last run date> and writes
    // both "archive.js" files. True when the dated archive folder was made.
    bool Archive();
    // Sends the reports; a failure becomes a message (or, unattended, a
    // scheduler-log row). The outcome is kept for ViewResults.
    void EmailReports();
    bool EmailSucceeded() const { return m_bEmailOk; }
    // Offers to open the results in the browser (or opens them at once when
    // the user asked never to be asked).
    void ViewResults();
    // Rewrites the results folder's "archive.js" with an empty list.
    void WriteEmptyArchiveList();

private:
    IMissionWindow& m_window;
    IMissionDelivery& m_delivery;
    bool& m_bSendingEmail;
    bool m_bEmailOk = true;
};
