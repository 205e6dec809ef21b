#pragma once

#include <QString>

// The option and enabling rules of the analysis window as functions of its
// state: which controls may be enabled, and which dependants an option box
// brings along. The window copies its controls into the state, applies a
// rule and shows the state again.
namespace AnalyzerOptionRules {

enum class Control {
    optViewPage0, cmdViewEditPage, optViewPage1, chkHideComparisonStatistics, chkCompareToEngineStats,
    chkCompareToTopXX, txtTopXXCount, chkCompareToList, chkExcludeChanged, chkScanTopXX, chkHideTopXXStatistics,
    lstComparisonPages, cmdAddComparisonPage, cmdDeleteComparisonPage, cmdEditNow, cmdViewresults,
    mnuMissionViewResults, cmdEditNoiseWordList, chkIgnoreNoiseWords, Count
};

struct ControlState {
    qint16 value = 0; // check boxes: 0 clear, 1 ticked, 2 grayed
    bool enabled = true;
};

struct State {
    ControlState controls[static_cast<int>(Control::Count)];
    QString txtTopXXCount = QStringLiteral("0");
    QString txtPageName;
    int comparisonPageCount = 0;          // entries of lstComparisonPages
    bool comparisonPageSelected = false;  // an entry of lstComparisonPages is selected
    bool comparisonPageHasLocalFile = false; // a requested comparison page has a local copy
    bool optViewPage1Selected = false;
    QString editorPath;                   // the web-page editor
    QString resultsPath;                  // m_sResultsPath
    bool catalogEngine = false;           // the selected engine lists a catalog
    bool customNoiseWords = false;        // m_bCustomNoiseWords
    QString engineNoiseWords;             // the selected engine's known noise words
    int currentTab = 1;
    bool visible = true;
    bool unattended = false;

    ControlState& operator[](Control c) { return controls[static_cast<int>(c)]; }
    const ControlState& operator[](Control c) const { return controls[static_cast<int>(c)]; }
};

// Enables the control when its rule allows and the caller wishes it; a wish
// to disable always disables.
void SetEnabled(State& state, Control control, bool enabled);

enum class OptionOutcome { Done, OpenNoiseWordEditor };
// Sets an option box and brings its dependants along. Ticking "ignore noise
// words" for an engine without a known list asks first (on tab 5 of a shown
// window, never unattended); OK there ticks it and asks the caller to open the
// noise-word editor.
OptionOutcome SetOptionValue(State& state, Control control, qint16 value);

// The question whether to leave off case-sensitive matching for an engine that
// does not tell case apart. Answer: 0 nothing changed, 1 Yes (switch it off),
// 2 No (keep it); with 1 and 2 the mission is not asked again.
int CheckCaseSensitivity(const QString& engineName, const QString& enableCaseSensitive, bool dontAskCaseSensitive);

// The keyword basket's partial matching against what the engine is believed
// to do. A quoted phrase matches whole words only: partial matching goes off.
// A catalog engine has none (switched off and not offered). Otherwise, when
// the engine's "EnablePartialMatching" (YES: it matches parts of words) and
// the basket disagree, the person is asked whether to switch it; a closed box
// changes nothing.
struct PartialMatching {
    bool partialMatch = false;
    bool partialMatchEnabled = true;
};
// ask false leaves the question out (the basket then keeps its partial
// matching). False when a question was due and not asked.
bool CheckForPartial(const QString& engineName, bool exactMatch, bool catalogEngine,
                     const QString& enablePartialMatching, PartialMatching& basket, bool ask = true);

} // namespace AnalyzerOptionRules
