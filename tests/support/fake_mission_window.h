/*
 * Stands in for the mission window in tests: a run reads its inputs through getters that return
 * public fields a test has filled, and its calls back into the window change other public fields
 * that the test checks afterwards. The caption, the enabled state and the last-run text work both
 * ways, as what a run sets is what the matching getter answers next. Validation goes further and
 * asks for a folder lock, which the unlock call gives back through the same Locks member.
 */
#pragma once

#include "reporter/imission_window.h"
#include "reporter/mission_locks.h"
#include "tests/support/fake_keyword_basket.h"
#include "tests/support/fake_mission_form.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The Reporter mission window as its run sees it, with values a test sets and
// a record of what the run did to it. ValidateFormData takes the real
// results-folder lock of ResultsDir, as the window does.
class FakeMissionWindow : public IMissionWindow {
public:
    qint16 Index = 0;
    FakeEngineList Picker;
    FakeKeywordBasket Basket;
    QString Domains = QStringLiteral("www.example.com");
    QString Keywords;
    QString ResultsDir;
    // A box missing from this map or from NamedBoxes reads as 0, so a test lists only the boxes it
    // wants set.
    QMap<MissionCheckBox, qint32> ReportBoxes;
    QHash<QString, qint32> NamedBoxes;
    QString Simultaneous = QStringLiteral("8");
    QString Retries = QStringLiteral("0");
    QString RetryWait = QStringLiteral("1");
    QString Timeout = QStringLiteral("20");
    QString Matches = QStringLiteral("10");
    bool Valid = true;
    bool Changed = false;
    bool SaveWorks = true;
    bool Reenter = false;
    bool Critic = false;
    // CriticForm and DeliveryDouble are borrowed: nothing here deletes them, so the test keeps
    // them alive for as long as the run may ask for them. Both are null until set.
    TopPagesMission* CriticForm = nullptr;
    IMissionDelivery* DeliveryDouble = nullptr;
    MissionLocks Locks;

    // What the run did.
    QString Caption = QStringLiteral("&Start");
    bool StartEnabled = true;
    QString LastRun;
    int Validations = 0;
    int Saves = 0;
    int MenuUpdates = 0;
    int Unloads = 0;
    int MadeVisible = 0;
    // Only the last state of each control or tab is kept; a control disabled and then enabled
    // again ends as true, with no trace of the first call.
    QHash<QString, bool> ControlsEnabled;
    QMap<int, bool> TabsEnabled;
    // "tab/subtab/control" of each ShowTab.
    QStringList TabsShown;

    qint16 MissionIndex() const override { return Index; }
    IEngineList& EngineList1() override { return Picker; }
    QString MatchesText() const override { return Matches; }
    QString RetriesText() const override { return Retries; }
    QString RetryWaitText() const override { return RetryWait; }
    QString TimeoutText() const override { return Timeout; }
    QString SimultaneousText() const override { return Simultaneous; }
    QString DomainNameText() const override { return Domains; }
    QString KeywordsText() const override { return Keywords; }
    // The interface asks for a changeable basket from a const method, hence the cast; the run
    // works on the very Basket the test holds.
    IKeywordBasket* KeywordBasket1() const override { return const_cast<FakeKeywordBasket*>(&Basket); }
    qint32 CheckBoxValue(MissionCheckBox box) const override { return ReportBoxes.value(box); }
    qint32 CheckBoxValue(const QString& name) const override { return NamedBoxes.value(name); }
    QString ResultsDirText() const override { return ResultsDir; }

    bool ValidateFormData() override
    {
        // Counted before the outcome is known, so refused validations are included.
        ++Validations;
        // Refused before the lock is tried: with Valid false the results folder stays unlocked by
        // this call.
        if (!Valid)
            return false;
        return Locks.LockResultsDirectory(ResultsDir);
    }
    void UnlockResultsDirectory() override { Locks.UnlockResultsDirectory(); }
    bool DataChanged() const override { return Changed; }
    void mnuFileSave_Click() override
    {
        ++Saves;
        // With SaveWorks false the click is still counted but Changed stays as it was, which is
        // how a run can tell that the save failed.
        if (SaveWorks)
            Changed = false;
    }
    QString StartButtonCaption() const override { return Caption; }
    void SetStartButtonCaption(const QString& caption) override { Caption = caption; }
    bool StartButtonEnabled() const override { return StartEnabled; }
    void SetStartStopEnabled(bool enabled) override { StartEnabled = enabled; }
    void UpdateMenus() override { ++MenuUpdates; }
    void SetLastRunCaption(const QString& caption) override { LastRun = caption; }
    QString LastRunCaption() const override { return LastRun; }
    void SetControlEnabled(const QString& name, bool enabled) override { ControlsEnabled.insert(name, enabled); }
    void SetTabEnabled(int tab, bool enabled) override { TabsEnabled.insert(tab, enabled); }
    void ShowTab(int tab, int optionsSubtab, const QString& focusControl) override
    {
        // ShowTab(2, 0, "txtName") is recorded as "2/0/txtName"; an empty control name leaves the
        // trailing slash.
        TabsShown.append(QStringLiteral("%1/%2/%3").arg(tab).arg(optionsSubtab).arg(focusControl));
    }
    void MakeVisible() override { ++MadeVisible; }
    void Unload() override { ++Unloads; }
    bool ReenterSimultaneous() const override { return Reenter; }
    bool CriticInvokedMission() const override { return Critic; }
    TopPagesMission* CriticMissionForm() const override { return CriticForm; }
    IMissionDelivery* Delivery() override { return DeliveryDouble; }
};
