#pragma once

#include "reporter/mission_locks.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

struct MissionDataType;

// What the Quick Start wizard asks of the program once it is done: the program
// registers it when it is wired together (the wizard's window may not reach
// the main window itself).
class IExpressMissionHost {
public:
    virtual ~IExpressMissionHost() = default;
    // Opens the mission file in a mission window; with runMission the window
    // starts it.
    virtual void OpenFile(const QString& path, bool runMission, bool viewResults) = 0;
    // A new Reporter mission in the full mission window (the advanced wizard).
    virtual void CreateNewMission() = 0;
};

// The logic of the Quick Start wizard (frmExpressMission) without its window:
// the template mission, the slot it is built in, the file name it is saved
// under, the mission lock while it is written, the automatic title, the
// summary and the keyword import.
class ExpressMission {
public:
    // The host the wizard hands a finished mission to; none until the program
    // registers one.
    static void SetHost(IExpressMissionHost* host);
    static IExpressMissionHost* Host();

    // templateFile: the template mission; empty for "express_template.cfg" in
    // the program data folder.
    explicit ExpressMission(const QString& templateFile = {});
    ~ExpressMission();
    ExpressMission(const ExpressMission&) = delete;
    ExpressMission& operator=(const ExpressMission&) = delete;

    // Application/ExpressMissionType: 0 ask, 1 always Quick Start, 2 always
    // the advanced wizard.
    static qint32 ExpressMissionType();
    static void SetExpressMissionType(qint32 type);

    // The template's path once CheckIfTemplateFileExists found it; empty until then.
    QString TemplateFile() const { return m_templateFile; }
    // True when the template file exists. Otherwise "Can not find template
    // file: <path>" is shown and ExpressMissionType becomes 2, so the next new
    // Reporter mission opens the full window.
    bool CheckIfTemplateFileExists();
    // Takes a free slot and reads the template into it. False when the
    // template is missing (told by CheckIfTemplateFileExists, no slot taken)
    // or cannot be read (error 9848 unless unattended; the slot stays taken
    // with what the read left in it).
    bool LoadExpressTemplate();

    // The slot the wizard fills; -1 before the template is loaded or after
    // FreeSlot.
    qint16 MissionIndex() const { return m_missionIndex; }
    // The slot's record (the template's values until SaveMission fills it).
    const MissionDataType& Record() const;
    // Gives the slot back (nothing when none is held).
    void FreeSlot();

    // What the person entered on the four pages.
    struct Entries {
        QString domain;
        QString title;
        QString keywords; // one keyword or phrase a line
        QStringList engines; // the selected engines in list order
    };
    // Fills the slot from the entries and writes it to a new file in the
    // missions folder, under the mission lock. The mission identifier
    // (NextMissionID) is spent even when the save fails. False after the
    // message of a lock that cannot be taken (11948) or a failed write
    // (12822); the slot stays held then, so the wizard can try again.
    bool SaveMission(const Entries& entries);
    // The file SaveMission chose (also when it could not write it).
    QString MissionFileName() const;

    // The mission lock of the file (the mission locks' own: never taken from
    // its holder, removed only by the holder).
    bool GetMissionLock(const QString& sMissionFile);
    void ReleaseMissionLock();
    bool HoldsMissionLock() const { return m_locks.HoldsMissionLock(); }

    // ---- the wizard's rules, for its window and tests ----

    // "expressMission_" + month, day, four-digit year without leading zeros + ".mis".
    static QString FallbackFileName(const QDate& today);
    // The new mission's file: the missions folder and the domain's file name
    // with ".mis"; "1", "2", ... before the extension while a file of the
    // name exists; the fallback name when the file-name part is empty or ".mis".
    static QString ChooseFileName(const QString& missionsFolder, const QString& domain, const QDate& today);
    // The title after the domain box lost the focus: "Search Positions for
    // <domain>" when the title is empty or still the automatic title of the
    // previous domain (letter case ignored); nullopt when it stays as it is
    // (an empty domain, a title the person typed).
    static std::optional<QString> AutomaticTitle(const QString& title, const QString& previousDomain,
                                                 const QString& domain);
    // The keywords as the summary shows them: one line, ", " between the lines.
    static QString SummaryKeywords(const QString& keywordBox);
    // Import Keywords: the keyword box with the keywords of the domain's page
    // (META keywords) added, one a line; nullopt when nothing changes (an
    // empty domain, a page that could not be read, a page without keywords;
    // each told to the person).
    static std::optional<QString> ImportKeywords(const QString& domain, const QString& keywordBox,
                                                 const QString& caption);

private:
    QString m_templateName;
    QString m_templateFile;
    qint16 m_missionIndex = -1;
    QString m_missionFile;
    MissionLocks m_locks;
};
