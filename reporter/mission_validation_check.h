#pragma once

// The state and the shared steps of one run of the mission check; private to
// mission_validation*.cpp.

#include "platform/prompt.h"
#include "reporter/mission_validation.h"

#include <QString>
#include <QStringList>

class MissionElements;
class MissionFormModel;

namespace MissionValidation {

// How a failed step is shown to a person and logged in an unattended run.
struct Failure {
    QString message;      // the box's text; empty: no box
    QString title;
    PromptIcon icon = PromptIcon::Exclamation;
    QString logText;      // the unattended row; empty: the message
    int tab = 0;          // 0: no tab change
    int subtab = 0;
    QString focus;        // empty: no focus change
    bool tabFirst = false;        // the tab is brought forward before the box
    bool focusIfVisible = true;   // the focus moves only while the window is shown
};

class MissionCheck {
public:
    explicit MissionCheck(MissionFormModel& window);

    // Every step in order; the results-folder lock is held when it answers true.
    bool Run();
    // The end of every check: the lock let go and, unattended, the start
    // abandoned when the result is false.
    void Finish(bool result);

private:
    // ---- the first half: report identity, export, domains, keywords, URLs
    bool CheckDomain();
    bool CheckCompetitors();
    bool CheckResultsFolderCharacters();
    bool CheckTitleWebsiteAndDates();
    bool CheckExportFile();
    bool CheckDomainsAgainstKeywords();
    bool CheckKeywords();
    bool CheckKeywordCount();
    bool CheckURLs();
    // ---- the second half (mission_validation_engines.cpp)
    void SkipDeepSearchEngines();
    void ReplaceEngines();
    bool CheckEngines();
    bool ShowAlerts();
    bool CheckReportsAndNumbers();
    bool CheckResultsFolder();
    bool CheckRetryMailAndDelays();
    bool TakeResultsFolder();

    // A failed step: its box or its log row, the tab and focus; false.
    bool Fail(const Failure& failure);
    // An unattended row with status "Failed" (or the status given).
    void Log(const QString& text, const QString& status = {});
    QString Text(const char* name) const;
    void SetText(const char* name, const QString& text);
    qint32 Check(const char* name) const;
    bool Visible() const;

    MissionFormModel& m_window;
    MissionElements& m_elements;
    const Services& m_services;
    bool m_unattended;
    bool m_logged = false;
    qint32 m_keywordCount = 0;
    QStringList m_accepted;
    bool m_separatorAsked = false;
};

// Texts of the check by id, with their English defaults.
QString Localized(qint32 id, const char* text);
// A refusal whose box gives the finding and then the advice, and whose
// unattended row gives the finding alone.
Failure Refusal(qint32 findingId, const char* finding, qint32 adviceId, const char* advice, qint32 titleId,
                const char* title);
// A refused field: the finding and "Please correct and try again.", titled
// "Invalid Field", with the focus on the field.
Failure InvalidField(qint32 findingId, const char* finding, const char* field);
// The number a text begins with (0 when none; an overflow counts as 0).
double LeadingValue(const QString& text);
// The text is a number as a whole (blanks around allowed).
bool IsNumericText(const QString& text);

} // namespace MissionValidation
