#pragma once

#include <QString>
#include <QStringList>

class CDataStore;
class IEngineChooser;
class ISubmissionListView;

// The Submitter window's submission list: one row per page and engine (column
// 1 the page, 2 the engine, 3 the last-submitted date; item data bit 0 an
// absolute page, 0xFFFF8000 not applicable), the recommended re-submissions
// kept last, and every road by which pages are added and removed. The window
// owns one and forwards its list's events and buttons to it.
class SubmissionList {
public:
    static constexpr qint32 MaxRows = 32767;
    static constexpr qint32 NotApplicableMask = static_cast<qint32>(0xFFFF8000u);
    static inline const QString DomainMarker = QStringLiteral("{@Domain}");

    // history: the submission-history store; urlFoundPath: the URL-found store's
    // file (URLFound.dat of the user data folder when empty).
    SubmissionList(ISubmissionListView& view, IEngineChooser& chooser, CDataStore& history,
                   const QString& urlFoundPath = {});

    // The list's order: the page text, a space and the engine.
    static QString CompareString(const QString& page, const QString& engine);
    // A date as a person types it: the stored text forms, then the locale's
    // short and long forms; False when the text is no date.
    static bool ReadTypedDate(const QString& text, double* date);
    static bool IsNotApplicable(qint32 itemData) { return (itemData & NotApplicableMask) == NotApplicableMask; }

    // ---- rows and dates ----
    QString GetSubmissionListURL(qint32 index, bool bAddScheme) const;
    QString GetLastSubmittedText(qint32 index) const;
    // The row's last-submitted date from the store; 0 for none or not applicable.
    double GetListItemDate(qint32 index) const;
    QString GetDomainRootURL() const;
    void RefreshListDates();
    // "&Edit Last Submitted Date..." for the current row.
    void EditLastSubmittedDate();
    qint32 RecommendedRowCount() const { return m_nRecommendedRowCount; }
    qint32 UserRowCount() const;

    // ---- the list's events ----
    void FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip) const;
    void ItemAdded(qint32 index);
    void ItemRemoved();
    // button 2 is the right one.
    void MouseDown(qint32 button);
    void cmdSelectAllPages_Click();
    void cmdDeselectAllPages_Click();

    // ---- adding pages ----
    void cmdAdd_Click();
    void cmdSelectName_Click();
    void cmdAddHomePage_Click();
    // Entries separated by NUL; quiet callers (Add by Date, Import) get no
    // no-extension question and no "Invalid Page Name".
    void AddPageList(QString& sPageList, bool bQuiet);
    void AddPage(const QString& entry);
    void AddMultiPages(const QStringList& entries);
    bool WarnMultiDomains(const QStringList& entries, const QString& engines);

    // ---- by date, import and removal ----
    void cmdAddByDate_Click();
    // Appends to pageList the web pages of folder changed on or after earliest;
    // subfolders are followed unless they are symbolic links.
    static void FindModifiedPages(QString& pageList, const QString& folder, double earliest, const QString& prefix,
                                  bool includeSubfolders);
    void cmdImport_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();

    // ---- recommended re-submissions ----
    void AddRecommendedSubmissions();
    void RemoveRecommendedSubmissions();

    QString HomePageLabel() const { return m_sHomePageLabel; }

private:
    void AddRow(const QString& page, const QString& engine, qint32 flags);
    void ShowLimitMessage() const;
    void MakeFirstRowCurrent();
    QString PromptPageName(const QString& page) const;
    void PutRecommendedBack();

    ISubmissionListView& m_view;
    IEngineChooser& m_chooser;
    CDataStore& m_history;
    QString m_urlFoundPath;
    qint32 m_nRecommendedRowCount = 0;
    QString m_sHomePageLabel;
    QString m_sNA;
    QString m_sNone;
};
