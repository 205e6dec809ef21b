#include "critic/analyzer_option_rules.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"

#include <QFileInfo>

namespace AnalyzerOptionRules {

namespace {

bool IsAddress(const QString& text)
{
    return text.contains(QStringLiteral("http://"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("https://"), Qt::CaseInsensitive);
}

bool IsCheckBox(Control c)
{
    return c != Control::txtTopXXCount;
}

void CatalogRule(State& s, Control c)
{
    if (s.catalogEngine) {
        s[c].enabled = false;
        if (IsCheckBox(c))
            s[c].value = 0;
    } else {
        s[c].enabled = true;
    }
}

} // namespace

void SetEnabled(State& s, Control c, bool enabled)
{
    if (!enabled) {
        s[c].enabled = false;
        return;
    }
    switch (c) {
    case Control::optViewPage0:
    case Control::cmdViewEditPage:
        s[c].enabled = !s.txtPageName.trimmed().isEmpty() && !IsAddress(s.txtPageName);
        break;
    case Control::optViewPage1:
        s[c].enabled = s.comparisonPageHasLocalFile;
        break;
    case Control::chkHideComparisonStatistics:
        if (s.comparisonPageCount >= 2) {
            CatalogRule(s, c);
        } else {
            s[c].value = 0;
            s[c].enabled = false;
        }
        break;
    case Control::chkCompareToEngineStats:
    case Control::chkCompareToTopXX:
    case Control::txtTopXXCount:
    case Control::chkCompareToList:
        CatalogRule(s, c);
        break;
    case Control::chkExcludeChanged:
    case Control::chkScanTopXX:
    case Control::chkHideTopXXStatistics:
        s[c].enabled = s[Control::chkCompareToTopXX].value != 0;
        break;
    case Control::lstComparisonPages:
    case Control::cmdAddComparisonPage:
    case Control::cmdDeleteComparisonPage:
        s[c].enabled = s[Control::chkCompareToList].value != 0
                       && (c != Control::cmdDeleteComparisonPage || s.comparisonPageSelected);
        break;
    case Control::cmdEditNow:
        s[c].enabled = !s.editorPath.isEmpty() && !s.optViewPage1Selected;
        break;
    case Control::cmdViewresults:
    case Control::mnuMissionViewResults:
        s[c].enabled = !s.resultsPath.isEmpty() && QFileInfo(s.resultsPath).isFile();
        break;
    case Control::cmdEditNoiseWordList:
        s[c].enabled = s[Control::chkIgnoreNoiseWords].value == 1;
        break;
    default:
        s[c].enabled = true;
        break;
    }
}

OptionOutcome SetOptionValue(State& s, Control c, qint16 value)
{
    switch (c) {
    case Control::chkCompareToTopXX:
        s[c].value = value;
        if (value == 0) {
            for (Control d : {Control::chkExcludeChanged, Control::chkScanTopXX, Control::chkHideTopXXStatistics})
                s[d] = {0, false};
        } else {
            s[Control::chkExcludeChanged] = {1, true};
            s[Control::chkScanTopXX] = {1, true};
            s[Control::chkHideTopXXStatistics].enabled = true;
            if (s.txtTopXXCount == u"0")
                s.txtTopXXCount = QStringLiteral("5");
        }
        return OptionOutcome::Done;
    case Control::chkCompareToList:
        s[c].value = value;
        if (value == 0) {
            s[Control::lstComparisonPages].enabled = false;
            s[Control::cmdAddComparisonPage].enabled = false;
            s[Control::chkHideComparisonStatistics].enabled = false;
        } else {
            SetEnabled(s, Control::lstComparisonPages, true);
            SetEnabled(s, Control::cmdAddComparisonPage, true);
            SetEnabled(s, Control::chkHideComparisonStatistics, true);
        }
        return OptionOutcome::Done;
    case Control::chkIgnoreNoiseWords:
        if (!s.customNoiseWords && value == 1 && s.engineNoiseWords.isEmpty()) {
            if (s.currentTab == 5 && s.visible && !s.unattended
                && Prompt::Message(QStringLiteral("No noise word list exists for this engine. To use this option, "
                                                  "you must know what the noise words are for this engine and "
                                                  "enter them in the following screen."),
                                   PromptButtons::OkCancel, PromptIcon::None, QStringLiteral("Noise Words Unknown"))
                       == PromptAnswer::Ok) {
                s[c].value = 1;
                SetEnabled(s, Control::cmdEditNoiseWordList, true);
                return OptionOutcome::OpenNoiseWordEditor;
            }
            value = 0;
        }
        s[c].value = value;
        if (value == 0)
            s[Control::cmdEditNoiseWordList].enabled = false;
        else
            SetEnabled(s, Control::cmdEditNoiseWordList, true);
        return OptionOutcome::Done;
    default:
        s[c].value = value;
        return OptionOutcome::Done;
    }
}

int CheckCaseSensitivity(const QString& engineName, const QString& enableCaseSensitive, bool dontAskCaseSensitive)
{
    const QString file = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Rirodi");
    const QString key = QStringLiteral("DontPromptToCheckCaseSensitivity");
    const bool dontAsk = CommonProcs::ReadSetting(file, section, key, QStringLiteral("0")).trimmed().toInt() != 0;
    if (enableCaseSensitive.toUpper().trimmed() == u"YES" || dontAsk || dontAskCaseSensitive || engineName.isEmpty())
        return 0;
    QString text = CommonModule::GetLocalizedString(
        8732, QStringLiteral("%1 is NOT case sensitive. Therefore, there is no reason\\r\\n to optimize for upper and "
                             "lower case keyword variations since they\\r\\nare treated the same by this "
                             "engine.\\r\\nDisable case sensitive matching?"));
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")).replace(QStringLiteral("%1"), engineName);
    int checked = 0;
    const int answer = Prompt::ShowCustom(
        text, CommonModule::GetLocalizedString(8722, QStringLiteral("Case Sensitive Matching")),
        {CommonModule::GetLocalizedString(8736, QStringLiteral("&Yes")),
         CommonModule::GetLocalizedString(8737, QStringLiteral("&No"))},
        CommonModule::GetLocalizedString(8731, QStringLiteral("&Do not prompt again")), &checked);
    if (checked == 1)
        CommonProcs::WriteSetting(file, section, key, QStringLiteral("1"));
    return answer == 1 || answer == 2 ? answer : 0;
}

bool CheckForPartial(const QString& engineName, bool exactMatch, bool catalogEngine,
                     const QString& enablePartialMatching, PartialMatching& basket, bool ask)
{
    if (engineName.isEmpty())
        return true;
    if (exactMatch) {
        basket.partialMatch = false;
        return true;
    }
    if (catalogEngine) {
        basket.partialMatch = false;
        basket.partialMatchEnabled = false;
        return true;
    }
    const bool engineMatchesParts = enablePartialMatching.trimmed().toUpper() == u"YES";
    if (engineMatchesParts)
        basket.partialMatchEnabled = true;
    if (engineMatchesParts == basket.partialMatch)
        return true;
    if (!ask)
        return false;
    QString text = engineMatchesParts
                       ? CommonModule::GetLocalizedString(
                             8768, QStringLiteral("We believe %1 supports partial matching. You have partial matching "
                                                  "turned off.\\r\\nWould you like to turn partial matching on?"))
                       : CommonModule::GetLocalizedString(
                             8774, QStringLiteral("We believe %1 does not support partial matching. You have partial "
                                                  "matching turned on.\\r\\nWould you like to turn partial matching off?"));
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")).replace(QStringLiteral("%1"), engineName);
    const int answer = Prompt::ShowCustom(text, CommonModule::GetLocalizedString(8769, QStringLiteral("Partial Matching")),
                                          {CommonModule::GetLocalizedString(8736, QStringLiteral("&Yes")),
                                           CommonModule::GetLocalizedString(8737, QStringLiteral("&No"))});
    // Yes takes the engine's way, No keeps the basket's.
    if (answer == 1)
        basket.partialMatch = engineMatchesParts;
    else if (answer == 2)
        basket.partialMatch = !engineMatchesParts;
    return true;
}

} // namespace AnalyzerOptionRules
