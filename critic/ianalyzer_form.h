#pragma once

#include <QString>

class IKeywordBasket;

// What other windows call of the page-analysis window (frmAnalyzer): the
// Mission Manager's Rirodi Analysis command opens one for a page file.
class IAnalyzerForm {
public:
    virtual ~IAnalyzerForm() = default;
    // Without a request the window makes its default request, fills its
    // controls from it and shows itself waiting for the user; it starts no
    // analysis.
    virtual void Analyze() = 0;
    // The page box: the page name or local file to analyse.
    virtual QString TextPage() const = 0;
    virtual void SetTextPage(const QString& text) = 0;

    // ---- what the analysis run reaches of the window ----

    // The window is shown on the screen.
    virtual bool Visible() const { return false; }
    // The window's keyword control; null when it has none.
    virtual IKeywordBasket* KeywordBasket1() { return nullptr; }

    // The analysis window whose run is under way: its Start sets it before the
    // run and clears it afterwards (a window that closes clears it too). Null
    // while no window runs an analysis, as during a deep search.
    static IAnalyzerForm* RunningForm() { return RunningFormSlot(); }
    static void SetRunningForm(IAnalyzerForm* form) { RunningFormSlot() = form; }

    // ---- the page builder's hand-off ----
    // Fills the window from the request (page, domain, keyword, engine and
    // options) and, when its AnalyzeRequest is 2, starts the analysis as the
    // window's own Start does.
    virtual void Analyze(const struct CAnalyzerInfo& request) { Q_UNUSED(request); Analyze(); }
    // The window's mission file; empty when the analysis belongs to none.
    virtual void SetMissionPath(const QString& path) { Q_UNUSED(path); }
    // The keywords for the window's keyword basket, as one text (", " between them).
    virtual void SetBasketKeywords(const QString& keywords) { Q_UNUSED(keywords); }

private:
    static IAnalyzerForm*& RunningFormSlot()
    {
        static IAnalyzerForm* form = nullptr;
        return form;
    }
};
