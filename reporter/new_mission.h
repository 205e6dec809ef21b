#pragma once

#include <QString>
#include <QVariant>

class QObject;

// What a new Reporter mission's window does while CreateNewMission sets it up.
// The mission window implements it; a host without a window may too.
class INewMissionWindow {
public:
    virtual ~INewMissionWindow() = default;

    // The window object that the mission's slot holds as its Form.
    virtual QObject* FormObject() = 0;
    // Runs the window's load.
    virtual void Load() {}

    // The report-settings control's starting values.
    virtual void SetCompanyName(const QString& text) { (void)text; }
    virtual void SetCompanyWebsite(const QString& text) { (void)text; }
    virtual void SetCompanyLogo(const QString& text) { (void)text; }
    virtual void SetSuppressMentionOfSerpcompass(qint32 value) { (void)value; }
    virtual void SetSuppressTips(qint32 value) { (void)value; }
    virtual void SetTemplateTheme(const QVariant& theme) { (void)theme; }
    // The texts of the two delay boxes and the value of the slow-search box.
    virtual void SetMinSearchDelayText(const QString& text) { (void)text; }
    virtual void SetMaxSearchDelayText(const QString& text) { (void)text; }
    virtual void SetSlowSearchValue(qint32 value) { (void)value; }

    // lNewMission, then Init with the index and True (identifier, name, domains).
    virtual void SetNewMission(bool newMission) { (void)newMission; }
    virtual void Init(qint16 missionIndex, bool newMission)
    {
        (void)missionIndex;
        (void)newMission;
    }
    virtual void Show() {}
};

namespace MissionModule {

// Takes a slot (MissionModule::TakeMissionSlot: the highest free one, else a
// new one; its record blank), puts the window there, gives the window the
// defaults of a new mission from the settings file, and the record the archive
// state 2 and the e-mail settings of the user configuration (the password
// deciphered; the template falls back to the E-mail Settings dialog's
// default, MissionModule::DefaultEmailTemplate()). Returns the mission's index (-1 when no slot
// could be taken).
qint16 CreateNewMission(INewMissionWindow& window);

// Spends the next mission identifier (NextMissionID of the product
// configuration, counted on) and writes the configuration to its file at once,
// so that no later mission gets the same identifier after a crash (a mission's
// History, reports and menu are named by it). The identifier is spent even when
// the write fails (the trace notes it); the shutdown writes the store again.
qint32 SpendMissionID();

// The engine definitions' count of engines from which slow searching is on
// (MINENGINESFORSLOWSEARCH); -1 when they set none.
qint32 MinSlowSearch();

} // namespace MissionModule
