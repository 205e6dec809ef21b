#pragma once

#include <QString>
#include <functional>

class CCriticAnalyzer;
class CCriticComparisonPages;
struct CAnalyzerInfo;

// The check of the top pages before they are compared with the user's page:
// every page is downloaded, and where the engine keeps its own copy, that
// copy too; a page that failed, was not found, lacks the keyword, differs
// from the engine's copy, shows another title, or changed after the engine
// indexed it gets its reason code (and so is left out of the analysis).
class TopPagesChangeCheck {
public:
    // The page loader of the run: the page text of a file (without its
    // Last-Modified marker) and the marker's date (0 without one).
    using PageLoader = std::function<void(const QString& path, QString& text, double& lastModified)>;

    // analyzer: the run's search phrase, words and exact-phrase flag.
    // scanTopXX: the request asks to show the top pages for confirmation
    // (the keyword and title checks run only then). An empty loader reads
    // files with LoadPage.
    TopPagesChangeCheck(const CCriticAnalyzer& analyzer, const CAnalyzerInfo& request, bool scanTopXX,
                        PageLoader loader = {});

    // Checks every page of the list in order; nothing when the request
    // neither excludes modified pages nor scans the top pages.
    void CheckForChangeIndicators(CCriticComparisonPages& pages);

    // Cuts the engine's copy after the engine's AltAnalysisURLParseStart
    // marker (found case-blind; no marker keeps the whole copy). False, with
    // the symptom reported to the maker, when the marker is missing.
    bool CutAltAnalysisParseStart(QString& copy, const QString& url) const;
    // Applies the engine's AltAnalysisURLCleanup lines to the copy:
    // "{StripTagLeaveText}<pattern" drops the pattern's tags (and the closing
    // tag of a pattern "<name attributes"), keeping their content;
    // "{Replace}x{With}y" replaces every x by y.
    void ApplyAltAnalysisCleanup(QString& copy) const;

    // The text of the last page checked, and the status text last shown.
    const QString& PageText() const { return m_sPageText; }
    const QString& StatusText() const { return m_sStatusText; }

    // Reads a cached page: decoded as PageDecoder reads pages, its
    // Last-Modified marker read and taken out. A missing file gives empty text.
    static void LoadPage(const QString& path, QString& text, double& lastModified);

private:
    bool IsNotFoundAnswer(const QString& text) const;
    bool HasKeyword(const QString& text) const;

    const CCriticAnalyzer& m_analyzer;
    const CAnalyzerInfo& m_request;
    bool m_scanTopXX = false;
    PageLoader m_loader;
    QString m_sPageText;
    QString m_sStatusText;
};
