#pragma once

#include "services/mission_data.h"

#include <QList>
#include <QPair>
#include <QString>

// What saving a mission asks of its window (the Reporter mission window, or a
// host without one). The defaults are those of a window with nothing to add.
class IMissionSaveForm {
public:
    virtual ~IMissionSaveForm() = default;

    // The domain typed in the window (cmbDomainName): a mission never saved is
    // named after it.
    virtual QString DomainNameText() const = 0;
    // Takes the mission lock for the file (empty: the slot's file name).
    virtual bool GetMissionLock(const QString& sMissionFile) = 0;
    // Asks for the file name to save under (the Save-As dialog), starting from
    // the name given; empty when cancelled.
    virtual QString GetSaveAsFilename(const QString& sFileName) { return sFileName; }
    // Clears the export date boxes that hold something other than a date.
    virtual void ClearInvalidExportDates() {}
    // Copies the window's elements into the record.
    virtual void FormToMissionData(MissionDataType& mission) { (void)mission; }
    // Adds the file to the recent files.
    virtual void AddRecentFile(const QString& sFileName) { (void)sFileName; }
    virtual void SetCaption(const QString& caption) { (void)caption; }
    // A temporary mission of the page analysis: its file inside the mission's
    // own folder (empty: it has none).
    virtual QString TemporaryMissionFile() const { return {}; }
};

namespace MissionModule {

// The marker that an absent CompanyLogo reads as: the file comes from a version
// that kept no report branding in its missions.
inline constexpr const char* NoBrandingMarker = "{@:~!@#$%^}";

// Fills the record from the mission file. True when the file was loaded and
// every key read; False when it does not exist (message 9409 unless the run is
// unattended), cannot be loaded, or a value does not convert to its field's
// type (reported; the fields read before it keep their new values). Absent keys
// take their defaults; files of earlier versions load (a plain password, no
// branding, no newer export columns). The proxy fields come from the connection
// settings every time.
// A file that loads only in part is read as far as it goes and *damage* (when
// given) says what is wrong with it (see MissionFileDamage); empty when whole.
bool ReadMissionFromFile(MissionDataType& ThisMission, const QString& Filename, QString* damage = nullptr);

// Writes the record into the mission file, and the mission's e-mail settings
// into the user configuration and its branding into the settings file. The old
// file is kept as "<name>.BAK" beside it (written whole, then renamed), and the
// new file replaces the old one in one step: at every moment the path holds the
// old mission or the new one, whole. The password is stored enciphered.
// False when the folder cannot be made (message 9203) or the file not written.
// The mission's domains become the last-used ones (LastDomain,
// LastCompetitorDomain) unless rememberDomains is false, as for a mission
// rewritten without being opened.
bool WriteMissionToFile(MissionDataType& ThisMission, const QString& Filename, bool rememberDomains = true);

// Saves the mission of the window under the slot's file name, asking for one
// (Save As) when the mission has none or bSaveAs is set. Refused, with message
// 11948, when the mission lock cannot be taken (another window or instance has
// the file open); message 12822 when writing fails. A temporary mission of the
// page analysis (bCriticInvokedMission) is saved, without a dialog, to the
// file of its own folder (TemporaryMissionFile), whatever the slot held; it
// fails without one.
bool SaveMission(IMissionSaveForm& FromForm, qint16 MissionIndex, bool& bSaveAs, bool& bCriticInvokedMission,
                 bool& bSCOMMInvokedMission);

// Why the last WriteMissionToFile or SaveMission did not save the mission (the
// file and the cause, e.g. "No space left on device"); "" after one that saved
// it, and after ClearSaveFailure.
QString LastSaveFailure();
void ClearSaveFailure();

// A typed domain without its "http://" (any of "http://", "http:/", "http:",
// case-sensitive, with the spaces around), double quotes and one trailing "/".
QString StripHttpFromDomain(const QString& sDomain);

// The mission's URLs with their unique texts, in order. A blank line of
// SearchURLs is skipped together with its unique text; a URL without a unique
// text line gets an empty one.
QList<QPair<QString, QString>> SearchUrlPairs(const MissionDataType& mission);

// The folder of the reporting-database data by default: "My " and the
// product's name in the user data folder, made when missing.
QString GetDefaultDataFolder();
// A new mission GUID text, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
QString CreateMissionGuid();
// The e-mail template a mission falls back to: the E-mail Settings dialog's
// default "ReporterEmailTemplate4.txt" in the user data folder.
QString DefaultEmailTemplate();

} // namespace MissionModule
