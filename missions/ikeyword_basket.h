#pragma once

#include <QString>
#include <QtGlobal>

// What the mission windows and the report pipeline use of a keyword basket
// (KeywordBasket1 on the Reporter, Page Builder and page-analysis windows).
// The basket implements it; the defaults stand for a window without one.
class IKeywordBasket {
public:
    virtual ~IKeywordBasket();

    // The text of the basket's keywords control (KeywordsControl): in the
    // Reporter and Page Builder layouts the keyword box, one keyword a line,
    // lines ended by CR LF; in the page-analysis layout the list's current item.
    virtual QString KeywordsControlText() const { return {}; }
    // Writes that text (the keyword box; the list of the page-analysis layout
    // selects the first item equal to it). Runs the basket's change handling.
    virtual void SetKeywordsControlText(const QString& text) { Q_UNUSED(text); }
    // The list's current item in the page-analysis layout, -1 for none.
    virtual qint32 KeywordsControlListIndex() const { return -1; }
    virtual void SetKeywordsControlListIndex(qint32 index) { Q_UNUSED(index); }
    // Puts the focus into the keywords control.
    virtual void FocusKeywordsControl() {}

    virtual qint32 LayoutType() const { return 0; }
    virtual bool Modified() const { return false; }
    virtual void SetModified(bool modified) { Q_UNUSED(modified); }
    virtual void SetMetaTagImportURL(const QString& address) { Q_UNUSED(address); }
    // The keywords as one text (", " between them); writing adds or replaces
    // them as the layout does.
    virtual QString Keywords() const { return {}; }
    virtual void SetKeywords(const QString& keywords) { Q_UNUSED(keywords); }
    virtual qint32 KeywordCount() const { return 0; }
    virtual void Clear() {}
    // "Search for these keywords/phrases": 0 unchecked, 1 checked, 2 grey.
    virtual qint16 ReporterKeywordsChecked() const { return 0; }
    virtual void SetReporterKeywordsChecked(qint16 value) { Q_UNUSED(value); }
    // The page analysis: the chosen keyword (quotes included) and the match options.
    virtual QString SelectedKeyword() const { return {}; }
    virtual void SetSelectedKeyword(const QString& keyword) { Q_UNUSED(keyword); }
    virtual bool ExactMatch() const { return false; }
    virtual void SetExactMatch(bool value) { Q_UNUSED(value); }
    virtual bool PartialMatch() const { return false; }
    virtual void SetPartialMatch(bool value) { Q_UNUSED(value); }
    virtual bool PartialMatchEnabled() const { return true; }
    virtual void SetPartialMatchEnabled(bool value) { Q_UNUSED(value); }
    virtual bool CaseSensitive() const { return false; }
    virtual void SetCaseSensitive(bool value) { Q_UNUSED(value); }
    virtual QString Engine() const { return {}; }
    virtual void SetEngine(const QString& engine) { Q_UNUSED(engine); }
};
