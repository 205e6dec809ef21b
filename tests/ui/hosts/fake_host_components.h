/*
 * Stands in for the tag, duplicate-finder and link controls and for the application object, so
 * that host windows can be tested without the real components. A test creates one journal, passes
 * it by reference to the doubles, sets their public fields to choose the answers, and then reads
 * the calls in the order they arrived across all of them. Plain queries such as sizes and file
 * names are answered from the fields and leave no entry. The journal has to outlive every double
 * that refers to it.
 */
#pragma once

#include "services/component_registry.h"
#include "ui/hosts/anchorsentry_app.h"
#include "ui/hosts/anchorsentry_ctl.h"
#include "ui/hosts/tagalchemist_ctl.h"
#include "ui/hosts/tg_duplicate_tag_finder_ctl.h"

#include <QStringList>

#include <memory>

// Doubles of the tag and link components: each control writes the calls it
// gets into one shared journal ("TG:BeginMission", "SNC:OpenMissionFile:<path>",
// "TGD:RescanFile:<path>", ...) and answers what the test set.
struct FakeComponentJournal {
    QStringList calls;
    void Add(const QString& call) { calls << call; }
    // Matches whole entries, arguments included: "TG:OpenMission" does not count an entry
    // "TG:OpenMission:/a".
    int Count(const QString& call) const { return static_cast<int>(calls.count(call)); }
};

// Opening a mission or a file always succeeds here and is remembered, so MissionFile() and
// CurrentFile() afterwards report what the host opened.
class FakeTagControl : public TagalchemistCtl {
public:
    // Strong focus lets the bare widget take the focus by Tab and by click, so focus handling in a
    // host can be tested.
    explicit FakeTagControl(FakeComponentJournal& journal) : m_journal(journal) { setFocusPolicy(Qt::StrongFocus); }

    void NewMission() override { m_journal.Add(QStringLiteral("TG:NewMission")); }
    bool OpenMission(QString& path) override
    {
        m_journal.Add(QStringLiteral("TG:OpenMission:") + path);
        m_missionFile = path;
        return true;
    }
    void StartMission() override { m_journal.Add(QStringLiteral("TG:StartMission")); }
    void QueryClose(qint16& Cancel) override
    {
        m_journal.Add(QStringLiteral("TG:QueryClose"));
        // Cancel is written only to refuse; otherwise the caller's own value stands, so the host
        // has to start it at zero.
        if (m_refuseClose)
            Cancel = 1;
    }
    void SaveMission() override { m_journal.Add(QStringLiteral("TG:SaveMission")); }
    void SaveMissionAs() override { m_journal.Add(QStringLiteral("TG:SaveMissionAs")); }
    void BeginMission() override { m_journal.Add(QStringLiteral("TG:BeginMission")); }
    void StopMission() override { m_journal.Add(QStringLiteral("TG:StopMission")); }
    void ViewResults() override { m_journal.Add(QStringLiteral("TG:ViewResults")); }
    bool OpenFileAtTab(QString& File, qint16& DisplayTab) override
    {
        // The tab number follows the file, as in "TG:OpenFileAtTab:/a.htm:2".
        m_journal.Add(QStringLiteral("TG:OpenFileAtTab:%1:%2").arg(File).arg(DisplayTab));
        m_currentFile = File;
        return true;
    }
    qint32 MinHeight() const override { return m_minHeight; }
    qint32 MinWidth() const override { return m_minWidth; }
    // Only journaled, with no state kept, unlike the link double, whose Modified() reports the
    // value last set.
    void SetModifiedProperty(bool modified) override
    {
        m_journal.Add(QStringLiteral("TG:Modified=%1").arg(modified ? "True" : "False"));
    }
    bool SuppressChangeNotice() const override { return m_suppress; }
    QString CurrentFile() const override { return m_currentFile; }
    QString MissionFile() const override { return m_missionFile; }

    bool m_refuseClose = false;
    bool m_suppress = false;
    // The three controls have different minimum sizes, 4000 by 3000 here, 4500 by 3000 for the
    // finder and 7000 by 4000 for the link control, so a host that uses the wrong control's size
    // shows up.
    qint32 m_minWidth = 4000;
    qint32 m_minHeight = 3000;
    QString m_currentFile;
    QString m_missionFile;

private:
    FakeComponentJournal& m_journal;
};

class FakeFinderControl : public TGDuplicateTagFinderCtl {
public:
    explicit FakeFinderControl(FakeComponentJournal& journal) : m_journal(journal) { setFocusPolicy(Qt::StrongFocus); }

    qint32 MissionType() const override { return m_type; }
    // Kept for MissionType() but not journaled; a test checks m_type instead.
    void SetMissionType(qint32 type) override { m_type = type; }
    qint32 MinWidth() const override { return m_minWidth; }
    qint32 MinHeight() const override { return m_minHeight; }
    void QueryClose(qint16& Cancel, qint16& UnloadMode) override
    {
        (void)UnloadMode;
        m_journal.Add(QStringLiteral("TGD:QueryClose"));
        if (m_refuseClose)
            Cancel = 1;
    }
    // Carries m_id, so several finders can share a journal and still be told apart: with the
    // default id the entry reads "TGD0:RescanFile:/a.htm". QueryClose is written without the id.
    void RescanFile(QString& File) override { m_journal.Add(QStringLiteral("TGD%1:RescanFile:%2").arg(m_id).arg(File)); }

    qint32 m_type = 0;
    qint32 m_minWidth = 4500;
    qint32 m_minHeight = 3000;
    bool m_refuseClose = false;
    int m_id = 0;

private:
    FakeComponentJournal& m_journal;
};

class FakeLinkControl : public AnchorsentryCtl {
public:
    explicit FakeLinkControl(FakeComponentJournal& journal) : m_journal(journal) { setFocusPolicy(Qt::StrongFocus); }

    void QueryClose(qint16& Cancel, qint16& UnloadMode) override
    {
        (void)UnloadMode;
        m_journal.Add(QStringLiteral("SNC:QueryClose"));
        // Refuses with -1 where the other two controls use 1, so a host must take any nonzero
        // value as a refusal.
        if (m_refuseClose)
            Cancel = -1;
    }
    void BeginMission() override { m_journal.Add(QStringLiteral("SNC:BeginMission")); }
    void PauseMission() override { m_journal.Add(QStringLiteral("SNC:PauseMission")); }
    void StopMission() override { m_journal.Add(QStringLiteral("SNC:StopMission")); }
    void SaveMission() override { m_journal.Add(QStringLiteral("SNC:SaveMission")); }
    void SaveMissionAs() override { m_journal.Add(QStringLiteral("SNC:SaveMissionAs")); }
    void ViewResults() override { m_journal.Add(QStringLiteral("SNC:ViewResults")); }
    qint32 MinWidth() const override { return m_minWidth; }
    qint32 MinHeight() const override { return m_minHeight; }
    bool Modified() const override { return m_modified; }
    void SetModifiedProperty(bool modified) override
    {
        // Updates the state that Modified() returns before writing the entry, for example
        // "SNC:Modified=False".
        m_modified = modified;
        m_journal.Add(QStringLiteral("SNC:Modified=%1").arg(modified ? "True" : "False"));
    }
    QString MissionFile() const override { return m_missionFile; }
    bool OpenMissionFile(QString& path) override
    {
        m_journal.Add(QStringLiteral("SNC:OpenMissionFile:") + path);
        // The attempt is already in the journal at this point; a refused open leaves the previous
        // mission file in place.
        if (!m_opens)
            return false;
        m_missionFile = path;
        return true;
    }
    void RunMission() override
    {
        m_journal.Add(QStringLiteral("SNC:RunMission"));
        // Queued, so the signal comes from the event loop after RunMission() has returned and the
        // host has finished its own start-up steps. A test has to let events run to see it, and
        // the call is dropped if the control is destroyed first.
        if (m_finishesRuns)
            QMetaObject::invokeMethod(this, [this] { emit MissionFinished(); }, Qt::QueuedConnection);
    }
    void CheckWebPage(const QString& path) override { m_journal.Add(QStringLiteral("SNC:CheckWebPage:") + path); }

    bool m_refuseClose = false;
    // Starts as modified, so a host that asks sees unsaved changes until something clears the
    // flag.
    bool m_modified = true;
    bool m_opens = true;
    // Off by default, so a run stays open and a test can look at the host in mid-run.
    bool m_finishesRuns = false;
    qint32 m_minWidth = 7000;
    qint32 m_minHeight = 4000;
    QString m_missionFile;

private:
    FakeComponentJournal& m_journal;
};

// The link component's shared settings as the windows set them.
class FakeLinkSettings : public AnchorsentrySettings {
public:
    explicit FakeLinkSettings(FakeComponentJournal& journal) : m_journal(journal) {}
    // The path and the extensions are kept for the test to read and leave no journal entry; only
    // showing the connection settings does.
    void SetWebPageEditorPath(const QString& path) override { m_editorPath = path; }
    void SetWebPageExtensions(const QString& extensions) override { m_extensions = extensions; }
    void ShowConnectionSettings() override { m_journal.Add(QStringLiteral("App:ShowConnectionSettings")); }

    QString m_editorPath;
    QString m_extensions;

private:
    FakeComponentJournal& m_journal;
};

// The application objects: a version, and the host they were handed.
class FakeComponentApplication : public AnchorsentryApp {
public:
    explicit FakeComponentApplication(FakeComponentJournal& journal) : m_settings(journal) {}

    QString Version() const override { return QStringLiteral("4.0.7"); }
    // False until a host is handed over, and false again after SetHost(nullptr).
    bool HasHost() const override { return m_host != nullptr; }
    void SetHost(QObject* eventsHost) override { m_host = eventsHost; }
    void SetBrowserPath(const QString& path) override { (void)path; }
    // Dropped, as is the browser path; only extensions set through Settings() can be read back.
    void SetWebPageExtensions(const QString& patterns) override { (void)patterns; }
    // Returns the same member each time, so what a window sets stays readable in m_settings.
    AnchorsentrySettings& Settings() override { return m_settings; }

    // A plain pointer that is not owned; the double never deletes the host or calls it.
    QObject* m_host = nullptr;
    FakeLinkSettings m_settings;
};
