#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class EngineCatalogue;

// The daily submission limits of the engine picker's information panel,
// without a window: the limit list of the engine shown (numbers, the marked
// recommended and custom limits, "Custom..."), the one-URL-a-day check box,
// and the questions and stored settings behind them. The per-user store keeps
// engine key + "SubmitLimit" (the user's own limit; missing = the recommended
// one applies) and "SubmitOne"; the recommended limit is GetMaxPages of the
// engine key. The picker control shows Entries()/SelectedIndex()/SubmitOne()
// and hands the user's choices to ChooseEntry and ClickSubmitOne.
class SubmissionLimits {
public:
    explicit SubmissionLimits(EngineCatalogue& catalogue);

    // The list, the selection or the check box changed: the control shows them again.
    std::function<void()> Changed;

    // Whether the one-URL check box is shown (the host's SubmitOneVisible).
    bool SubmitOneVisible = true;

    // ---- what the control shows ----
    const QStringList& Entries() const { return m_entries; }
    // Index into Entries(), -1 for none.
    qsizetype SelectedIndex() const { return m_selected; }
    QString SelectedText() const;
    bool SubmitOne() const { return m_submitOne; }
    // Reads the check box value from the per-user store (when the picker is set up).
    void LoadSubmitOne();

    // The engine every routine acts on (the engine of the information panel).
    const QString& InfoEngine() const { return m_infoEngine; }
    void SetInfoEngine(const QString& engine) { m_infoEngine = engine; }

    // ---- checks ----
    // Whether the Submitter submits to the engine: it is on the submitter
    // engine list, or one of its submitter names (engine + "SubmitterName",
    // one a line) is.
    static bool IsSubmitterEngine(const QString& engine);
    // The recommended daily limit of the engine as the list marks it:
    // GetMaxPages of its engine key as a whole number, 40 when not a number.
    static qint32 RecommendedLimit(const QString& engine);
    // The number of a list entry: the value of its leading digits (0 for "Custom...").
    static qint32 EntryNumber(const QString& text);
    // Whether a new limit for InfoEngine() may be used: at most the recommended
    // limit, or the user's Yes to the increase warning (never asked when silently).
    bool ValidateNewLimit(qint32 limit, bool silently) const;

    // ---- the list ----
    // Fills the list for the engine and selects the user's or the recommended
    // limit. The selection is handled as the user's choice unless filling is set
    // (the information panel fills with filling set).
    void FillSubmissionLimits(const QString& engine, bool filling = false);
    // The user chose entry `index` of the list.
    void ChooseEntry(qsizetype index);
    // The user set or cleared the one-URL check box.
    void ClickSubmitOne(bool checked);
    // Gives every engine the filters let through its recommended limit back.
    void RestoreDefaultLimits();

    QString RecommendedMark() const { return m_recommendedMark; }
    QString CustomMark() const { return m_customMark; }
    QString CustomEntry() const { return m_customEntry; }

private:
    void Select(qsizetype index);
    void OnChoice();
    void SelectCustomLimit(qint32 limit);
    void StoreSubmissionLimit(const QString& limitText);
    void SetSubmitOne(bool checked);
    void RemoveCustomEntry();
    qsizetype LastNumberIndex() const { return m_entries.size() - 2; }
    void Notify();

    EngineCatalogue& m_catalogue;
    QStringList m_entries;
    qsizetype m_selected = -1;
    bool m_submitOne = false;
    QString m_infoEngine;
    bool m_filling = false;
    bool m_suppressPrompts = false;
    QString m_recommendedMark;
    QString m_customMark;
    QString m_customEntry;
};
