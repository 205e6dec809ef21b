#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class IMissionDelivery;
class IMissionWindow;

// The delivery steps at the end of a Reporter run whose reports were made: a
// dated archive of the reports with the list of archives ("archive.js"), the
// e-mail of the reports, and the offer to view the results.
class MissionDeliverySteps {
public:
    // resultsButtonClick opens the mission's menu report in the browser (the
    // window's Results button); none: the results are not opened.
    MissionDeliverySteps(IMissionWindow& window, IMissionDelivery& delivery, bool& sendingEmail,
                         std::function<void()> resultsButtonClick = {});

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

    // The lines of an "archive.js": whether it lies in an archive folder, then
    // one entry per archive folder name, each a JavaScript string.
    static QByteArray ArchiveListText(bool isArchive, const QStringList& names);
    // True for an archive folder name "report-yyyy-mm-dd" (any letter case).
    static bool IsArchiveFolderName(const QString& name);

private:
    // Writes the file atomically; false when it could not be written.
    static bool WriteWhole(const QString& path, const QByteArray& bytes);

    IMissionWindow& m_window;
    IMissionDelivery& m_delivery;
    bool& m_bSendingEmail;
    std::function<void()> m_resultsButtonClick;
    bool m_bEmailOk = true;
};
