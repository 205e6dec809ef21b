#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The keyword model of one keyword basket (KeywordBasket1 on the Reporter,
// Page Builder and page-analysis windows): where its keywords live in each
// layout, how they are read and written as one text, counted, typed, merged
// and cleared, the three match options with their availability, and the two
// events the basket raises to its host. The widget (ui/keywords/) shows this
// state and hands the user's actions to the handler members below.
//
// Text inside the model is CR LF text: every text that enters (SetText,
// Keywords writes, DisplayKeywords) has LF and lone CR made CR LF and other
// control characters (below 32) removed but the tab, which becomes a blank. The widget converts to
// and from its own line ends.
class KeywordBasketModel : public QObject {
    Q_OBJECT
public:
    // The layouts (LayoutType).
    enum Layout { ReporterLayout = 0, PageBuilderLayout = 1, AnalysisLayout = 2 };

    // The constituent controls that SetValue, SetEnabled and the
    // availability read know. Names as on the control's form.
    enum class Control {
        txtKeywords,
        lstKeywords,
        txtEnterKeyword,
        chkExactMatch,
        chkPartialMatches,
        chkNeitherMatches,
        chkCaseSensitive,
        chkSearchKeywords,
        cmdClearList
    };

    // The keyword-source bits (m_lKeywordSource).
    static constexpr quint32 SourceResearch = 1;
    static constexpr quint32 SourceMetaTag = 2;
    static constexpr quint32 SourceAnalytics = 4;
    static constexpr quint32 SourceTyped = 8;

    // The captions of UpdateCritic.
    static const QString ExactCaption;    // "Using Exact Matching"
    static const QString PartialCaption;  // "Using Partial Matching"
    static const QString DisabledCaption; // "Partial Matching Disabled"

    // Reads one key of the engine definitions with a default (CheckForEngineCatalog)
    // and one value of the settings INI (section, key, default).
    using EngineValueReader = std::function<QString(const QString& key, const QString& defaultValue)>;
    using SettingsReader =
        std::function<QString(const QString& section, const QString& key, const QString& defaultValue)>;

    explicit KeywordBasketModel(int layoutType = ReporterLayout, QObject* parent = nullptr);
    ~KeywordBasketModel() override;

    // Where CheckForEngineCatalog and SetEnabled read. Defaults: the program's
    // engine-definition store and settings INI file.
    void SetEngineValueReader(EngineValueReader reader);
    void SetSettingsReader(SettingsReader reader);

    // ---- public members of the basket ----
    bool Modified() const { return m_modified; }
    void SetModified(bool modified); // True raises StatusChange
    // The layout the basket was made in; it stays for the basket's life.
    int LayoutType() const { return m_layoutType; }
    QString MetaTagImportURL() const { return m_metaTagImportUrl; }
    void SetMetaTagImportURL(const QString& address) { m_metaTagImportUrl = address; }
    QString Keywords() const;
    void SetKeywords(const QString& keywords);
    int ReporterKeywordsChecked() const { return m_searchKeywords; } // 0, 1, 2 (grey)
    void SetReporterKeywordsChecked(int value);
    QString SelectedKeyword() const; // the trimmed entry
    void SetSelectedKeyword(const QString& keyword) { SetValue(Control::txtEnterKeyword, keyword); }
    bool PartialMatch() const { return m_partial; }
    void SetPartialMatch(bool value) { SetValue(Control::chkPartialMatches, value); }
    bool PartialMatchEnabled() const { return IsEnabled(Control::chkPartialMatches); }
    void SetPartialMatchEnabled(bool value) { SetEnabled(Control::chkPartialMatches, value); }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value); // runs the click handling on a change
    bool ExactMatch() const { return m_exact; }
    void SetExactMatch(bool value) { SetValue(Control::chkExactMatch, value); }
    bool NeitherMatches() const { return m_neither; }
    void SetNeitherMatches(bool value) { SetValue(Control::chkNeitherMatches, value); }
    int KeywordCount() const;
    void Clear();
    QString Engine() const { return m_engine; }
    void SetEngine(const QString& engine);
    quint32 KeywordSource() const { return m_keywordSource; }
    void SetKeywordSource(quint32 source) { m_keywordSource = source; }

    // ---- the constituent controls' contents ----
    // txtKeywords (layouts 0 and 1), CR LF lines. SetText normalises line
    // ends and, when the text differs, runs the change handling (count label,
    // search check box, the seven-line cut of layout 1, Modified).
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // lstKeywords (layout 2), in insertion order.
    const QStringList& Items() const { return m_items; }
    int SelectedIndex() const { return m_selectedIndex; } // -1: none
    void SetSelectedIndex(int index);
    // txtEnterKeyword as typed (untrimmed).
    QString EntryText() const { return m_entry; }
    // lblKeywordCount: "%1 keywords/phrases".
    QString KeywordCountCaption() const { return m_countCaption; }
    // Availability of a control (options, case check box, ...).
    bool IsEnabled(Control control) const;

    // ---- operations ----
    // Merges a CR LF list into the basket (asks Append/Overwrite when the
    // basket holds keywords; unattended: Append). source: 1, 2, 4 or 0.
    void DisplayKeywords(const QString& keywords, quint32 source);
    // The one way code changes a match option (bool) or the entry (text).
    void SetValue(Control control, bool value);
    void SetValue(Control control, const QString& value);
    void SetEnabled(Control control, bool enabled);
    bool CheckForEngineCatalog() const;

    // ---- handlers of the user's actions (the widget calls them) ----
    // A click that selected or deselected an option (its state after the click).
    void OptionClicked(Control option, bool selected);
    void CaseSensitiveClicked(bool checked);
    // The user edited txtKeywords to this text (the widget's own line ends
    // are converted); runs the change handling.
    void KeywordsTextEdited(const QString& text) { SetText(text); }
    // The user edited whole lines of txtKeywords: the length characters of
    // the text from start (where a line begins, up to where a line ends)
    // now read lines (CR LF lines, normalised already). Runs the change
    // handling as KeywordsTextEdited does, at the cost of those lines; false,
    // changing nothing, when the range is no whole lines of the text.
    bool KeywordLinesEdited(qsizetype start, qsizetype length, const QString& lines);
    // A key typed into txtKeywords (character code); false: the key is refused.
    bool KeywordsKeyPress(int characterCode);
    // The entry box: the user's edit, a key press (Enter appends the entry to
    // the list) and a key release.
    void EntryTextEdited(const QString& text);
    void EntryKeyPress(int characterCode);
    void EntryKeyUp();
    // lstKeywords: a click on an item; the Delete key with an item selected.
    void ListItemClicked(int index);
    void ListDeleteKey();
    // The clear command: asks, then clears (answer Yes).
    void ClearCommand();

    // Line ends made CR LF (LF and lone CR), a tab a blank, other control characters removed;
    // *removed tells whether any was.
    static QString NormaliseText(const QString& text, bool* removed = nullptr);

signals:
    // The keywords or the options changed (the host marks its mission changed).
    void StatusChange();
    // The matching mode of the analysis.
    void UpdateCritic(const QString& sCaption);
    // For the widget: its controls must show the model again.
    void TextChanged();        // txtKeywords, lblKeywordCount
    void ItemsChanged();       // lstKeywords and its selection
    void EntryChanged();       // txtEnterKeyword
    void OptionsChanged();     // options, case and search check boxes, availability

private:
    void RunTextChange();
    void SelectOption(Control option, bool selected);
    void AppendItem(const QString& item);
    QString LayoutName() const;

    const int m_layoutType;
    quint32 m_keywordSource = 0;
    bool m_modified = false;
    QString m_metaTagImportUrl;
    QString m_engine;

    QString m_text;
    int m_nonEmptyLines = 0; // of m_text, for KeywordCount
    QString m_countCaption;
    QStringList m_items;
    QHash<QString, int> m_itemCounts; // how often each item text is listed
    int m_selectedIndex = -1;
    QString m_entry;
    int m_searchKeywords = 0;
    bool m_exact = false;
    bool m_partial = false;
    bool m_neither = true;
    bool m_caseSensitive = false;
    QHash<int, bool> m_disabled; // controls made unavailable

    EngineValueReader m_engineValueReader;
    SettingsReader m_settingsReader;
};
