#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class IGuidedPage;

// The guided submissions of one Submitter window: the guided engine list
// (built-in engines of "GuidedSubmissionList" and the user's own of
// CustomEngine.cfg), the URL combo, and per URL and engine the guided entry
// kept in the submission-history store (records named after the engines,
// fields URL + "\LastSubmitDate" and the others; record "GuidedURLs" with one
// field per mission domain). It holds the list's rows and the combo's entries
// itself and reaches the window's boxes through IGuidedPage.
//
// How the window drives it:
// - load: SetMissionDomain, LoadGuidedURLs, LoadGuidedEngines, RefreshGuidedURLs;
//   a mission's values put in: SetWarnedGuidedLimit, LoadGuidedURLs, RefreshGuidedURLs;
//   rows removed from the submission list, or a new domain taken over: RefreshGuidedURLs;
// - save: StoreGuidedEdits, SaveGuidedData (and WarnedGuidedLimit into the file);
//   about to close: StoreGuidedEdits, then HasGuidedChanges counts as a change;
// - the URL combo: the person's typing -> cboGuidedURL_Change, choosing an
//   entry -> cboGuidedURL_Click, leaving it -> cboGuidedURL_LostFocus;
// - the guided list: a click on a row -> SetCurrentRow, a double click ->
//   mlstGuidedSubmissions_DblClick; the window draws Rows() and CurrentRow()
//   again on GuidedListChanged, UrlEntries(), UrlIndex() and UrlText() on
//   GuidedUrlsChanged;
// - the date boxes about to lose the focus -> txt..._Validate, the focus
//   staying in the box when it cancels; the keywords control's ExceededLimit
//   -> KeywordsGuided_ExceededLimit; the buttons -> their cmd..._Click.
class GuidedSubmissions {
public:
    struct Entry {
        double LastSubmitDate = 0;
        double FirstSubmitDate = 0;
        QString Keywords;
        QString WebSiteTitle;
        QString Description;
        QString Comments;
        bool Changed = false;
    };
    struct Limits {
        qint32 TitleChars = 0;
        qint32 TitleWords = 0;
        qint32 DescriptionChars = 0;
        qint32 DescriptionWords = 0;
    };
    // A row of the guided list: the engine and its "Last Submitted:" cell.
    struct Row {
        QString Engine;
        QString LastSubmitted;
    };

    explicit GuidedSubmissions(IGuidedPage& page);

    // ---- the window's values ----
    // The mission's domain as the window holds it (no scheme, or "https://").
    QString MissionDomain() const { return m_sMissionDomain; }
    void SetMissionDomain(const QString& domain) { m_sMissionDomain = domain; }
    // True once the limit warning was shown for the mission (kept in the mission file).
    bool WarnedGuidedLimit() const { return m_bWarnedGuidedLimit; }
    void SetWarnedGuidedLimit(bool warned) { m_bWarnedGuidedLimit = warned; }
    QString GuidedURL() const { return m_sGuidedURL; }

    // ---- the guided list ----
    const QList<Row>& Rows() const { return m_rows; }
    // The current row, from 1; 0 when none.
    qint32 CurrentRow() const { return m_currentRow; }
    // Moves the current row as a click does: the pane's edits go into the old
    // row's entry, then the new row's entry is shown.
    void SetCurrentRow(qint32 row);
    QString CurrentEngine() const;
    // The guide address recorded for the engine; empty when none.
    QString EngineURL(const QString& engine) const;
    Limits LimitsOf(const QString& engine) const;
    // The entry of the URL and engine; nullptr when none is loaded.
    const Entry* EntryOf(const QString& url, const QString& engine) const;
    // True when an engine of that whole name stands in "GuidedSubmissionList".
    static bool IsBuiltInEngine(const QString& engine);

    void LoadGuidedEngines();
    void AddGuidedEngine(const QString& name, const QString& url);
    // Rewrites the "Last Submitted:" cell of the engine's row (all rows for an
    // empty engine) from the date given (a date or a date text), else from the
    // entries of the current URL.
    void UpdateLastSubmittedDate(const QString& engine, const QVariant& date = {});

    // ---- the URL combo ----
    const QStringList& UrlEntries() const { return m_urlEntries; }
    // The selected entry, from 0; -1 when none.
    qint32 UrlIndex() const { return m_urlIndex; }
    QString UrlText() const { return m_urlText; }
    void AddGuidedURL(const QString& url, bool force);
    void LoadGuidedURLs();
    void RefreshGuidedURLs();
    // The person types in the combo.
    void cboGuidedURL_Change(const QString& text);
    // An entry is selected (by the person or by the program).
    void cboGuidedURL_Click(qint32 index);
    void cboGuidedURL_LostFocus();

    // ---- the entries ----
    void LoadGuidedData();
    void ShowGuidedEdits();
    void StoreGuidedEdits();
    void SaveGuidedData();
    bool HasGuidedChanges() const;

    // ---- the page's commands ----
    // The guided list's Click (after its current row changed) and DblClick.
    void mlstGuidedSubmissions_Click();
    void mlstGuidedSubmissions_DblClick() { cmdGoDirectory_Click(); }
    void cmdGoDirectory_Click();
    void cmdSubmitPage_Click();
    void cmdAutoFill_Click();
    void KeywordsGuided_ExceededLimit(qint32 limitField, qint32 limitType, qint32 maxAllowed);
    void txtLastSubmitDate_Validate(bool& cancel);
    void txtFirstSubmitDate_Validate(bool& cancel);
    void cmdAddEngine_Click();
    void cmdEditEngine_Click();
    void cmdDeleteEngine_Click();

    // Opens a guide or submit page when it is an http or https address;
    // anything else is only traced. True when it was opened.
    bool OpenGuidedAddress(const QString& url);

private:
    struct UrlData {
        QString Url;
        QList<std::pair<QString, Entry>> Engines;
    };

    UrlData* DataOf(const QString& url);
    const UrlData* DataOf(const QString& url) const;
    static Entry* Find(UrlData& data, const QString& engine);
    static const Entry* Find(const UrlData& data, const QString& engine);
    // Reads the stored entry of the URL and engine, and the engine's limits when missing.
    Entry ReadEntry(const QString& url, const QString& engine);
    void ReadLimits(const QString& engine);
    void SelectUrlEntry(qint32 index);
    void RemoveUrlEntry(qint32 index);
    bool ValidateDateBox(bool last, bool& cancel);

    IGuidedPage& m_page;
    QString m_sMissionDomain;
    QString m_sGuidedURL;
    bool m_bGuidedURLEdited = false;
    bool m_bWarnedGuidedLimit = false;

    QList<Row> m_rows;
    qint32 m_currentRow = 0;

    QList<UrlData> m_colGuidedData;
    QHash<QString, Limits> m_colGuidedLimits;        // by upper-cased engine
    QHash<QString, QString> m_colGuidedEngineURLs;   // by upper-cased engine

    QStringList m_urlEntries;
    qint32 m_urlIndex = -1;
    QString m_urlText;
    qint32 m_lastAddedUrl = -1;
    QHash<QString, bool> m_colGuidedURLIndex;        // upper-cased URL -> in the combo
    QSet<QString> m_colStoredGuidedURLs;             // upper-cased
};
