#pragma once

#include "reporter/mission_delivery.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CEmail;
class MissionFormModel;

// The report e-mail of a Reporter mission: the files of its results folder,
// how they are packed (one multi-part HTML page, a zip archive, or separate
// attachments) and the message that carries them.
namespace MissionEmailFiles {

// The name of the multi-part page and of the zip archive in the results folder.
inline const QString MhtmlName = QStringLiteral("Report.mhtml");
inline const QString ZipName = QStringLiteral("Report.zip");
// The archive script every finished run writes; the mail carries its
// "archived copy with an empty list" form instead.
inline const QString ArchiveScriptName = QStringLiteral("archive.js");

// True for a report file the mail carries: its extension (from its last ".",
// any letter case) is .htm, .jpg, .gif, .png, .css or .js, and it is no saved
// result page of an engine (kw-search-, url-search-, link-search-,
// site-search-), which the run keeps for itself.
bool IsReportFile(const QString& name);
// The report files directly in the folder (no sub-folders, no links), by name.
QStringList ReportFileSet(const QString& folder);
// The two lines of the archive script that the mail carries.
QByteArray MailedArchiveScript();

// The body template filled in: "{menufilename}", "{missionname}" and
// "{domainname}" in any letter case. The menu file name is "menu-" + the
// mission number without leading zeros (none for 0) + ".htm"; the domain is
// the first comma-separated item of the domain box.
QString FillBodyTemplate(const QString& text, qint16 missionId, const QString& missionName,
                         const QString& domainText);

// The boundary of the multi-part page: "AAAAAAAAAAAAA", lengthened until none
// of the parts holds it.
QByteArray MhtmlBoundary(const QList<QByteArray>& parts);
// The content type of a part by the file's extension.
QByteArray MhtmlContentType(const QString& name);
// The multi-part page of the files (name, bytes): its start is
// http://Reports/menu.htm, and the part of "menu.htm" (any letter case) comes
// first, the others in the order given. Text parts (.htm, .css, .js) keep
// their bytes; pictures are Base64 in lines of 76.
QByteArray MhtmlText(const QList<std::pair<QString, QByteArray>>& files);

} // namespace MissionEmailFiles

// The mission window's report e-mail (SendEmail): fills the body template,
// packs the results folder's report files, sends them through CEmail, shows
// the outcome in lblEmailStatus and lblEmailDate, and cancels a send under way
// when called with abort. The results folder's "archive.js" is never
// rewritten: the mail carries a temporary copy with the two lines of an
// archived copy.
//
// Failures of the mail client are raised with its number and description
// (source "MissionForm.SendMail" for ErrAttachment, "MissionForm.SendEmail"
// otherwise); failures of the delivery's own work (the template cannot be
// read, the page or the zip cannot be written, a report file cannot be read)
// raise ErrDelivery naming the file.
class MissionEmail {
public:
    static constexpr qint32 ErrDelivery = IMissionDelivery::EmailDeliveryFailed;

    explicit MissionEmail(MissionFormModel& window);
    ~MissionEmail();
    MissionEmail(const MissionEmail&) = delete;
    MissionEmail& operator=(const MissionEmail&) = delete;

    // Makes the mail client of each delivery (default: a plain CEmail); the
    // delivery then sets everything the mission names.
    void SetClientFactory(std::function<std::unique_ptr<CEmail>()> factory) { m_factory = std::move(factory); }

    // reportPath: a folder of report copies to remove at the end (when the
    // summary options are on); callers pass an empty text.
    void SendEmail(bool abort, QString& reportPath);
    // A delivery is under way (its client is held).
    bool Sending() const { return m_sending; }

private:
    void Deliver(QString& reportPath);
    void Abort();
    void SetStatus(const QString& text);
    void SetDateNow();
    void RemoveReportCopies(QString& reportPath) const;

    MissionFormModel& m_window;
    std::function<std::unique_ptr<CEmail>()> m_factory;
    std::unique_ptr<CEmail> m_client;
    bool m_sending = false;
};
