#pragma once

#include <QString>

class IAnalyzerForm;

// What the Mission Manager hands to the main window: mission files to open, run
// or show the results of, and mission types to create.
class IMissionManagerHost {
public:
    virtual ~IMissionManagerHost() = default;
    virtual void OpenFile(const QString& path, bool run, bool viewResults) = 0;
    // A type code (-1 the New Mission chooser, 1, 2, 3, 5, 8, 9).
    virtual void NewMission(int type) = 0;
    // Whether the program holds a window for missions of the type; Open, Run,
    // View Reports and New are offered only for those.
    virtual bool HasWindowFor(int type) const
    {
        (void)type;
        return true;
    }
    // Shows a web page file in the browser.
    virtual void ShowWebPage(const QString& path) { (void)path; }
    // The page-analysis window: whether the program has one, and a new one
    // (nullptr when it has none). The window lives on by itself.
    virtual bool HasAnalyzerForm() const { return false; }
    virtual IAnalyzerForm* NewAnalyzerForm() { return nullptr; }
    // The link-check tool: whether the program has it, and a new window of it
    // checking the page file.
    virtual bool IsLinkCheckAvailable() const { return false; }
    virtual void LinkCheck(const QString& path) { (void)path; }
};
