#pragma once

#include "submitter/custom_engine_config.h"

#include <QString>
#include <QStringList>

// What the guided-submission logic reads and sets of the Submitter window's
// page "B. Guided Submissions": the Submission Assistant pane's boxes, the
// mission's domain combo and submission list, the browser and the Submission
// Assistant dialog. The guided list and the URL combo are held by the logic
// (GuidedSubmissions); the window draws them again when told they changed.
class IGuidedPage {
public:
    virtual ~IGuidedPage() = default;

    // The boxes of the pane "3. Submission Assistant".
    virtual QString LastSubmitDateText() const = 0;
    virtual void SetLastSubmitDateText(const QString& text) = 0;
    virtual QString FirstSubmitDateText() const = 0;
    virtual void SetFirstSubmitDateText(const QString& text) = 0;
    // The keywords control (keywords one a line, web-site title, description).
    virtual QString Keywords() const = 0;
    virtual void SetKeywords(const QString& text) = 0;
    virtual QString WebSiteTitle() const = 0;
    virtual void SetWebSiteTitle(const QString& text) = 0;
    virtual QString Description() const = 0;
    virtual void SetDescription(const QString& text) = 0;
    virtual QString Comments() const = 0;
    virtual void SetComments(const QString& text) = 0;
    // The keywords control's limits, 0 for none.
    virtual void SetLimits(qint32 titleChars, qint32 titleWords, qint32 descriptionChars, qint32 descriptionWords) = 0;

    // The guided list's rows or current row, or the URL combo, changed.
    virtual void GuidedListChanged() {}
    virtual void GuidedUrlsChanged() {}
    // "&Edit Engine" and "&Delete Engine" follow the current row.
    virtual void SetEngineButtonsEnabled(bool /*enabled*/) {}
    // While Auto-Fill fetches: its button, main tabs 1 and 2, the guided panes
    // and the close box are disabled (true), and enabled again after (false).
    virtual void SetAutoFillRunning(bool /*running*/) {}
    // Brings main tab 2 and its guided page to the front, focus in the URL combo.
    virtual void ShowGuidedUrlCombo() {}

    // The mission's domain combo: its text and its entries.
    virtual QString DomainText() const { return {}; }
    virtual QStringList DomainEntries() const { return {}; }
    // The full URL, with its scheme, of every row of the submission list.
    virtual QStringList SubmissionListUrls() const { return {}; }

    // Opens the address in the browser (the guided page has checked it).
    virtual void OpenURL(const QString& url) = 0;

    // Shows a fresh Submission Assistant dialog modally, its boxes filled from
    // fill when given (filled boxes count as changed), and gives back what its
    // save added: the engine's name and submission URL, both empty otherwise.
    virtual void ShowSubmissionAssistant(const QString& name, const CustomEngineConfig::Values* fill,
                                         QString& engineName, QString& submissionURL) = 0;
};
