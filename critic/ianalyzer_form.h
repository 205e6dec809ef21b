#pragma once

#include <QString>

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
};
