#pragma once

#include "builder/igenerator_form.h"
#include "builder/keyword_texts.h"
#include "platform/prompt.h"

#include <QString>
#include <QStringList>

struct CAnalyzerInfo;
struct GeneratorEntries;

// The Build Page command of the Page Builder (cmdStart_Click): the build
// checks, the advice prompts, the generation of the page from its template
// and the after-build choice. It reaches the window only through
// IGeneratorForm, so it runs without one.
class BuildPageCommand {
public:
    // How a run ended.
    enum class Outcome { Built, Refused, Stopped };

    explicit BuildPageCommand(IGeneratorForm& form);

    Outcome Run();

    // The built page's path as the window's boxes give it: the output folder,
    // trimmed and ending in one separator, and the trimmed page name.
    static QString BuiltPagePath(const GeneratorEntries& e);
    // The output folder as typed, trimmed, "~/" expanded and ending in one
    // separator.
    static QString OutputFolder(const QString& typed);

    // The link URL check: keeps an http or https scheme, else puts "http://"
    // in front; false when the address is not valid (the user was told).
    static bool SetAndCheckURL(QString& strin);

    // The page analysis's request for the built page at path.
    static void FillAnalysisRequest(const GeneratorEntries& e, const QString& path, CAnalyzerInfo& request);

    // The texts written for the Submitter under the domain in "scdata40.dat".
    static QString LastUsedValuesFile();

    // Whether the build writes the last used values for the Submitter and the
    // optimized-pages list (on unless a caller building many pages at once
    // leaves them out).
    void SetWriteStores(bool write) { m_writeStores = write; }

    // The after-build action that ran (1 view, 2 analyse, 3 tips, 4 continue).
    int Action() const { return m_action; }

private:
    // ---- build checks ----
    bool RunChecks();
    bool CheckOutputFolder();
    bool CheckPageName();
    bool CheckTemplate();
    bool CheckColor(bool textColor);
    // ---- advice prompts ----
    bool RunAdvice();
    // ---- generation ----
    Outcome Generate();
    // Fills the template text; false when the build ends (told and restored).
    bool FillTemplate(QString& page, bool& overflowed);
    void RememberLastUsed();
    void AfterBuild();

    // Shows the message, restores the window, shows the pane and focuses the control.
    void Fail(const QString& text, const QString& caption, int pane, GeneratorControl control,
              PromptIcon icon = PromptIcon::Exclamation);
    void BackTo(int pane, GeneratorControl control);
    bool YieldAndCheckStop();
    QString FirstFourKeywords() const;

    IGeneratorForm& m_form;
    GeneratorEntries& m_e;
    KeywordTexts m_texts;
    QStringList m_aKeywords;
    QString m_pagePath;
    int m_action = 0;
    bool m_writeStores = true;
};
