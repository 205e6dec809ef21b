#pragma once

#include <QString>

// The Submitter window's controls as the check before a run reads and tidies
// them. The window implements it; tests give a plain one.
class ISubmitterFieldsView {
public:
    enum class Field {
        Domain,
        Name,
        Keywords,
        WebSiteTitle,
        Description,
        GuidedKeywords,
        GuidedWebSiteTitle,
        GuidedDescription,
        RankPosition,
        RankDays,
        Timeout,
        SimulSubmissions,
        OutputPath,
        ArchiveDays,
        MinSubmitDelay,
        MaxSubmitDelay,
        CompanyWebsite,
    };
    enum class Box { SkipRanking, Archive, SlowSubmit };

    virtual ~ISubmitterFieldsView() = default;

    virtual QString Text(Field field) const = 0;
    virtual void SetText(Field field, const QString& text) = 0;
    virtual bool Ticked(Box box) const = 0;

    // The checks that tell the user themselves: the domain (one domain, the
    // short page-name warning, tab 1) and the e-mail settings.
    virtual bool CheckDomain() = 0;
    virtual bool ValidateEmailSettings() = 0;
    // A ticked row's engine uses the title placeholders; extended data (the
    // keywords) is needed, and by which engines (a line break, then each name
    // and a line break).
    virtual bool NeedsWebSiteTitle() const = 0;
    virtual bool NeedsExtendedData() const = 0;
    virtual QString ExtendedEngineList() const = 0;

    // Shows a tab (and, on the Options tab, its sub-tab) and focuses a control.
    virtual void SelectTab(qint32 tab, qint32 subTab) = 0;
    virtual void Focus(Field field) = 0;
    virtual qint32 KeywordsTab() const = 0;
    virtual qint32 OptionsTab() const = 0;

    virtual QString MissionFileName() const = 0;
    // The results-folder lock of the folder the Results box names.
    virtual bool TakeResultsDirLock() = 0;
    virtual void ReleaseResultsDirLock() = 0;
};
