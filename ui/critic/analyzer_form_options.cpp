// The analysis window's option controls: the comparisons, settings and areas
// tabs, and what the choice of an engine changes on them. The rules
// themselves are critic/analyzer_option_rules; here the window hands them its
// controls and shows what they decide.
#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"
#include "critic/analyzer_page_fields.h"
#include "critic/analyzer_start_checks.h"
#include "critic/noise_word_list.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/controls/treelist.h"
#include "ui/critic/edit_noise_words_form.h"
#include "ui/critic/sel_comparison_page_form.h"
#include "ui/keywords/keyword_basket.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using Control = AnalyzerOptionRules::Control;

// Returns the string as stored. Unlike EditorText it does not turn a written-out \r\n into a line
// break, so strings that contain one need the other helper.
QString OptionText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

// RuleState and ShowRuleState cast the numbers from 0 up to this count to Control, so the
// enumerators must run without gaps from 0 and Count must remain the last.
constexpr int OptionControlCount = static_cast<int>(Control::Count);

} // namespace

// The single link between the rules' control names and the real widgets. A null result makes
// RuleState and ShowRuleState pass the control over, so a new enumerator without a case here is
// silently neither read nor shown.
QWidget* frmAnalyzer::RuleControl(Control control) const
{
    switch (control) {
    case Control::chkHideComparisonStatistics: return chkHideComparisonStatistics;
    case Control::chkCompareToEngineStats: return chkCompareToEngineStats;
    case Control::chkCompareToTopXX: return chkCompareToTopXX;
    case Control::txtTopXXCount: return txtTopXXCount;
    case Control::chkCompareToList: return chkCompareToList;
    case Control::chkExcludeChanged: return chkExcludeChanged;
    case Control::chkScanTopXX: return chkScanTopXX;
    case Control::chkHideTopXXStatistics: return chkHideTopXXStatistics;
    case Control::lstComparisonPages: return lstComparisonPages;
    case Control::cmdAddComparisonPage: return cmdAddComparisonPage;
    case Control::cmdDeleteComparisonPage: return cmdDeleteComparisonPage;
    case Control::cmdEditNoiseWordList: return cmdEditNoiseWordList;
    case Control::chkIgnoreNoiseWords: return chkIgnoreNoiseWords;
    case Control::optViewPage0: return optViewPage0;
    case Control::cmdViewEditPage: return cmdViewEditPage;
    case Control::optViewPage1: return optViewPage1;
    default: return nullptr; // the results button is not on this window; cmdEditNow follows the editor
    }
}

// Takes a snapshot of what the rules may look at: the controls, the request's comparison pages,
// the engine and the window itself. The rules work on this copy, and nothing changes on screen
// until ShowRuleState is given the result. Controls without a widget keep the values a fresh State
// has.
AnalyzerOptionRules::State frmAnalyzer::RuleState() const
{
    AnalyzerOptionRules::State state;
    for (int i = 0; i < OptionControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        if (QWidget* widget = RuleControl(control)) {
            // The control's own state, not that of a tab disabled meanwhile.
            state[control].enabled = !widget->testAttribute(Qt::WA_Disabled);
            // The tick is coded as 0 for clear, 1 for checked and 2 for partly checked, and
            // ShowRuleState decodes the same numbers. Controls that are not check boxes have their
            // value left alone.
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                state[control].value = static_cast<qint16>(box->checkState() == Qt::Checked ? 1
                                                           : box->checkState() == Qt::PartiallyChecked ? 2 : 0);
        }
    }
    state[Control::mnuMissionViewResults].enabled = m_mnuMissionViewResults && m_mnuMissionViewResults->isEnabled();
    state.txtTopXXCount = txtTopXXCount->text();
    state.txtPageName = txtPageName->text();
    state.optViewPage1Selected = optViewPage1->isChecked();
    // The loop stops at the first page with a local copy, so one copy among many pages is enough;
    // an empty collection leaves the field as it was.
    for (qint32 i = 0; i < m_request.ComparisonPages.Count() && !state.comparisonPageHasLocalFile; ++i)
        state.comparisonPageHasLocalFile = !m_request.ComparisonPages.Item(i)->FilePath.isEmpty();
    // The count comes from the list on screen, while the local files above come from the request.
    // Code that adds or removes a page must change the list before it asks the rules.
    state.comparisonPageCount = lstComparisonPages->count();
    state.comparisonPageSelected = lstComparisonPages->currentRow() >= 0
                                   && lstComparisonPages->currentItem()
                                   && lstComparisonPages->currentItem()->isSelected();
    state.editorPath = GlobalModule::GetWebPageEditorPath(false);
    state.resultsPath = m_kept.ResultsPath;
    // CheckForEngineCatalog remembers its last answer in members and so is not const; the cast
    // lets this const snapshot use it, at the cost of possibly refreshing that memory.
    state.catalogEngine = const_cast<frmAnalyzer*>(this)->CheckForEngineCatalog();
    state.customNoiseWords = m_bCustomNoiseWords;
    state.engineNoiseWords = NoiseWordList::DefaultListOf(engineList->SelectedItem());
    // Tabs are numbered from 1 for the rules, as in TabChanged.
    state.currentTab = tabAnalyzer->currentIndex() + 1;
    state.visible = isVisible();
    state.unattended = Prompt::Unattended();
    return state;
}

// Writes a state back to the controls, the counterpart of RuleState. It sets every mapped control,
// changed or not, so the state must come from a fresh RuleState; an old one would undo what was
// done in between.
void frmAnalyzer::ShowRuleState(const AnalyzerOptionRules::State& state)
{
    // Setting ticks and text fires the handlers of ConnectOptions. The flag marks those changes as
    // the window's own, and putting back its former value keeps it up for a caller that had
    // already raised it.
    const bool applying = m_applyingRules;
    m_applyingRules = true;
    for (int i = 0; i < OptionControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        if (QWidget* widget = RuleControl(control)) {
            widget->setEnabled(state[control].enabled);
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                box->setCheckState(state[control].value == 1   ? Qt::Checked
                                   : state[control].value == 2 ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
        }
    }
    // A run in progress keeps the action off whatever the rule says. The action itself may be
    // absent, hence the null check here and in RuleState.
    if (m_mnuMissionViewResults)
        m_mnuMissionViewResults->setEnabled(!m_running && state[Control::mnuMissionViewResults].enabled);
    // setText moves the caret to the end even if the text is the same. As typing in this box leads
    // here through its textChanged handler, an unconditional call would throw the caret out of the
    // middle of the number.
    if (txtTopXXCount->text() != state.txtTopXXCount)
        txtTopXXCount->setText(state.txtTopXXCount);
    lblTopXXCount->setEnabled(txtTopXXCount->isEnabled());
    ShowHideTopXXCaption();
    m_applyingRules = applying;
}

// Asks the rules to enable the given controls, which is a request and not an order: the rule sees
// the whole state and can decide otherwise. That is why the delete button can be passed here after
// a selection change or with an empty list. One snapshot serves the whole call, so a later control
// sees what an earlier one changed.
void frmAnalyzer::SetEnabledByRule(std::initializer_list<Control> controls)
{
    AnalyzerOptionRules::State state = RuleState();
    for (Control control : controls)
        AnalyzerOptionRules::SetEnabled(state, control, true);
    ShowRuleState(state);
}

// Reads the controls, applies the rule for one option and shows the result. The snapshot is fresh,
// so changes to the list or to other controls must be made before the call. The outcome matters to
// the noise word handler, which may have to open the editor; other callers drop it.
AnalyzerOptionRules::OptionOutcome frmAnalyzer::SetOptionValue(Control control, qint16 value)
{
    AnalyzerOptionRules::State state = RuleState();
    const AnalyzerOptionRules::OptionOutcome outcome = AnalyzerOptionRules::SetOptionValue(state, control, value);
    ShowRuleState(state);
    return outcome;
}

// Wires the controls to the rules. The check boxes use toggled, which also fires for changes made
// by code, so the handlers test Quiet() before they act. It must run once per window: a second
// call would connect the lambdas again and run each of them twice.
void frmAnalyzer::ConnectOptions()
{
    connect(chkCompareToEngineStats, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        // One of the two comparisons with top-ranking pages stays on.
        if (!on)
            SetOptionValue(Control::chkCompareToTopXX, 1);
        MarkChanged();
    });
    // By the time the handler runs, the box already has its new tick; the rule call is there for
    // the controls that depend on it, such as the count.
    connect(chkCompareToTopXX, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        SetOptionValue(Control::chkCompareToTopXX, on ? 1 : 0);
        // Clearing this box ticks the other comparison, the mirror of the handler above. The flag
        // is up meanwhile, so that tick is treated as the window's own and the change is marked
        // once, below.
        if (!on) {
            const bool applying = m_applyingRules;
            m_applyingRules = true;
            chkCompareToEngineStats->setChecked(true);
            m_applyingRules = applying;
        }
        MarkChanged();
    });
    connect(chkCompareToList, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        SetOptionValue(Control::chkCompareToList, on ? 1 : 0);
        MarkChanged();
    });
    connect(chkIgnoreNoiseWords, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        MarkChanged();
        // Ticking the box can ask for the word list editor. If the list is still empty when that
        // editor closes, cmdEditNoiseWordList_Click clears the tick again.
        if (SetOptionValue(Control::chkIgnoreNoiseWords, on ? 1 : 0) == AnalyzerOptionRules::OptionOutcome::OpenNoiseWordEditor)
            cmdEditNoiseWordList_Click();
    });
    connect(chkIgnoreSmallWords, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        // The size field is usable just while the box is ticked. A size that reads as 0 becomes 2
        // on ticking, but a 1 stays; txtNoiseWordSize_LostFocus is the place that questions it.
        txtNoiseWordSize->setEnabled(on);
        if (on && AnalyzerStartChecks::LeadingInteger(txtNoiseWordSize->text()) == 0)
            txtNoiseWordSize->setText(QStringLiteral("2"));
        MarkChanged();
    });
    connect(chkLinkPop, &QCheckBox::toggled, this, [this](bool on) {
        if (Quiet())
            return;
        // Ticking goes through UpdateLinkPopOption, which may take the tick back: for a catalog
        // engine without a popularity count of its own the box ends up cleared and disabled.
        if (on)
            UpdateLinkPopOption(1);
        MarkChanged();
    });
    for (QCheckBox* box : {chkExcludeChanged, chkScanTopXX, chkHideTopXXStatistics, chkHideComparisonStatistics, chkSummarize})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!Quiet())
                MarkChanged();
        });
    // Changing one area by hand moves the choice to custom areas, so that the next change of
    // engine does not overwrite it: EngineList1_Click refills the boxes just while the default
    // option is checked.
    for (QCheckBox* box : areaBoxes)
        connect(box, &QCheckBox::toggled, this, [this] {
            if (Quiet())
                return;
            optUseCustomAreas->setChecked(true);
            MarkChanged();
        });
    // toggled also fires when the button goes off because the custom one was chosen; that half is
    // ignored, or choosing custom would bring up the question about restoring the defaults.
    connect(optUseDefaultAreas, &QRadioButton::toggled, this, [this](bool on) {
        if (!on || Quiet())
            return;
        if (Prompt::Message(QStringLiteral("Are you sure you wish to restore the recommended area settings?"),
                            PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Confirm"), 2)
            == PromptAnswer::Yes) {
            SetAreaCheckBoxes(0);
            MarkChanged();
        } else {
            // The default button is already on when the question is asked, so a No has to move the
            // choice back. The boxes were not touched, so the person's own areas are still there.
            const bool applying = m_applyingRules;
            m_applyingRules = true;
            optUseCustomAreas->setChecked(true);
            m_applyingRules = applying;
        }
    });
    // The count drives the comparison box: 10 ticks it and 0 clears it. The caption is refreshed
    // before the Quiet() test because it must follow the number also when code sets it.
    connect(txtTopXXCount, &QLineEdit::textChanged, this, [this](const QString& text) {
        ShowHideTopXXCaption();
        if (Quiet())
            return;
        SetOptionValue(Control::chkCompareToTopXX, AnalyzerStartChecks::LeadingInteger(text) > 0 ? 1 : 0);
        MarkChanged();
    });
    for (QLineEdit* edit : {txtPage, txtNoiseWordSize})
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(ComboDomainName, &QComboBox::currentTextChanged, this, [this] { MarkChanged(); });
    // Selecting or deselecting a page decides whether there is something to delete, so the delete
    // button is put to the rule again.
    connect(lstComparisonPages, &QListWidget::itemSelectionChanged, this,
            [this] { SetEnabledByRule({Control::cmdDeleteComparisonPage}); });
    connect(cmdAddComparisonPage, &QPushButton::clicked, this, &frmAnalyzer::cmdAddComparisonPage_Click);
    connect(cmdDeleteComparisonPage, &QPushButton::clicked, this, &frmAnalyzer::cmdDeleteComparisonPage_Click);
    connect(cmdEditNoiseWordList, &QPushButton::clicked, this, &frmAnalyzer::cmdEditNoiseWordList_Click);
    connect(engineList, &EngineList::Click, this, [this] { EngineList1_Click(); });
    connect(keywordBasket, &KeywordBasket::StatusChange, this, [this] { MarkChanged(); });
    connect(keywordBasket, &KeywordBasket::UpdateCritic, this, [this](const QString& caption) { LabPartial->setText(caption); });
    connect(reportSettings, &ReportSettings::SettingsChanged, this, [this] { MarkChanged(); });
}

// Puts the number from the count box into the caption: a count of 10 reads "each page in top 10".
// Text after the leading number is left out.
void frmAnalyzer::ShowHideTopXXCaption()
{
    chkHideTopXXStatistics->setText(
        QStringLiteral("Hide statistics for each page in top %1 and show averages only.")
            .arg(AnalyzerStartChecks::LeadingInteger(txtTopXXCount->text())));
}

// An empty result means no page was chosen and changes nothing. The page is added to the list
// before the rule runs, because RuleState counts the list's rows and would otherwise see the list
// as it was.
void frmAnalyzer::cmdAddComparisonPage_Click()
{
    const QString page = frmSelComparisonPage::GetComparisonPage(this);
    if (page.isEmpty())
        return;
    lstComparisonPages->addItem(page);
    SetOptionValue(Control::chkCompareToList, 1);
    MarkChanged();
}

// Removes the selected page and then lets the rules look at what is left. The last page to go also
// switches the comparison list off. The closing call runs even if nothing was selected, so the
// delete button matches the list in either case.
void frmAnalyzer::cmdDeleteComparisonPage_Click()
{
    QListWidgetItem* selected = lstComparisonPages->currentItem();
    if (selected && selected->isSelected()) {
        MarkChanged();
        // takeItem hands the item over to the caller, so it must be deleted here. The removal
        // comes before the rule calls, which read the count from the list.
        delete lstComparisonPages->takeItem(lstComparisonPages->row(selected));
        SetEnabledByRule({Control::chkHideComparisonStatistics});
    }
    if (lstComparisonPages->count() == 0)
        SetOptionValue(Control::chkCompareToList, 0);
    SetEnabledByRule({Control::cmdDeleteComparisonPage});
}

// The editor changes the word list and the custom flag in place, so copies taken beforehand are
// what shows whether the person changed something; closing it without a change does not mark the
// mission.
void frmAnalyzer::cmdEditNoiseWordList_Click()
{
    const QString keptWords = m_sNoiseWords;
    const bool keptCustom = m_bCustomNoiseWords;
    frmEditNoiseWords::EditNoiseWordsList(engineList->SelectedItem(), m_bCustomNoiseWords, m_sNoiseWords, this);
    // With no words there is nothing to ignore, so the option goes off together with the list.
    if (m_sNoiseWords.isEmpty())
        SetOptionValue(Control::chkIgnoreNoiseWords, 0);
    if (m_sNoiseWords != keptWords || m_bCustomNoiseWords != keptCustom)
        MarkChanged();
}

// Reads the area boxes by position, so areaBoxes must be in the order that AnalyzerAreas::Boxes
// uses. A partly checked box counts as on.
AnalyzerAreas::Boxes frmAnalyzer::AreaBoxValues() const
{
    AnalyzerAreas::Boxes checked{};
    for (int i = 0; i < AnalyzerAreas::BoxCount; ++i)
        checked[static_cast<size_t>(i)] = areaBoxes[static_cast<size_t>(i)]->checkState() != Qt::Unchecked;
    return checked;
}

// Fills the area boxes from a mask and the selected engine's own mask. Both callers here pass 0
// when the recommended areas are wanted, so what differs from engine to engine comes from the
// DontAnalyzeAreas setting, which is 0 when absent.
void frmAnalyzer::SetAreaCheckBoxes(qint32 mask)
{
    // m_bActivated is down while the boxes change, which keeps this filling apart from a choice by
    // the person; otherwise setting the defaults could itself move the option to custom areas.
    const bool activated = m_bActivated;
    m_bActivated = false;
    const qint32 engineMask = AnalyzerStartChecks::LeadingInteger(
        GlobalModule::CriticKBSubConfig()
            .Get(CommonProcs::EngineKey(engineList->SelectedItem()) + QStringLiteral("DontAnalyzeAreas"), QStringLiteral("0"))
            .toString());
    const AnalyzerAreas::Boxes boxes = AnalyzerAreas::BoxesOfMask(mask, engineMask);
    for (int i = 0; i < AnalyzerAreas::BoxCount; ++i)
        areaBoxes[static_cast<size_t>(i)]->setChecked(boxes[static_cast<size_t>(i)]);
    m_bActivated = activated;
}

// Tells whether the selected engine has a nonzero DontDoDeepSearch setting; a missing setting
// counts as 0, so as no. RuleState asks this for each snapshot, so the answer for the last engine
// is remembered. A setting changed meanwhile is noticed only after another engine has been looked
// up.
bool frmAnalyzer::CheckForEngineCatalog()
{
    const QString engine = engineList->SelectedItem().trimmed();
    // Returns without touching the remembered pair, so choosing the same engine again after a
    // deselection needs no new lookup.
    if (engine.isEmpty())
        return false;
    if (engine != m_catalogCheckEngine) {
        m_catalogCheckResult =
            AnalyzerStartChecks::LeadingInteger(
                GlobalModule::EngineConfig()
                    .Get(CommonProcs::EngineKey(engine) + QStringLiteral("DontDoDeepSearch"), QStringLiteral("0"))
                    .toString())
            != 0;
        m_catalogCheckEngine = engine;
    }
    return m_catalogCheckResult;
}

// Sets the caption, tick and note of the link popularity box for the selected engine. The order of
// the cases matters: an engine with its own PopularityCountStart is handled first, even if it is
// also a catalog. A nonzero value means ticked.
void frmAnalyzer::UpdateLinkPopOption(qint16 value)
{
    // The box's own toggled handler calls this method, and setChecked below can fire that handler
    // again; the flag marks the inner change as the window's own.
    const bool applying = m_applyingRules;
    m_applyingRules = true;
    const QString engine = engineList->SelectedItem();
    const QString linkEngine =
        GlobalModule::EngineConfig().Get(QStringLiteral("EngineForLinkPop"), QStringLiteral("Lycos")).toString();
    const QString onEngine = OptionText(8820, QStringLiteral("Check the link popularity of my site on %1."));
    // Without an engine just the wording changes and the note is hidden; the tick and the enabled
    // state stay as the last engine left them.
    if (engine.isEmpty()) {
        chkLinkPop->setText(OptionText(8785, QStringLiteral("Check the link popularity of my site.")));
        lblCheckLinkPop->hide();
    } else if (!GlobalModule::EngineConfig()
                    .Get(CommonProcs::EngineKey(engine) + QStringLiteral("PopularityCountStart"), QString())
                    .toString()
                    .isEmpty()) {
        chkLinkPop->setText(QString(onEngine).replace(QStringLiteral("%1"), engine));
        chkLinkPop->setEnabled(true);
        chkLinkPop->setChecked(value != 0);
        lblCheckLinkPop->hide();
    } else if (CheckForEngineCatalog()) {
        chkLinkPop->setText(QString(onEngine).replace(QStringLiteral("%1"), linkEngine));
        lblCheckLinkPop->setText(OptionText(8822, QStringLiteral("Link popularity is not believed to be a factor on %1."))
                                     .replace(QStringLiteral("%1"), engine));
        lblCheckLinkPop->show();
        // A catalog ignores the value passed in. As EngineList1_Click passes the box's current
        // tick, a tick cleared here is also gone for the engine chosen next.
        chkLinkPop->setEnabled(false);
        chkLinkPop->setChecked(false);
    } else {
        // The check is still possible, but through the engine named in EngineForLinkPop: the
        // caption names that one and the note names the selected one.
        chkLinkPop->setText(QString(onEngine).replace(QStringLiteral("%1"), linkEngine));
        lblCheckLinkPop->setText(OptionText(8784, QStringLiteral("(%1 does not support link checks)"))
                                     .replace(QStringLiteral("%1"), engine));
        lblCheckLinkPop->show();
        chkLinkPop->setEnabled(true);
        chkLinkPop->setChecked(value != 0);
    }
    m_applyingRules = applying;
}

// Puts the engine's name into the captions that mention it. The strings use two placeholders,
// {EngineName} and %1, so a reworded string must keep the one its own line replaces.
void frmAnalyzer::EngineCaptions(const QString& engine)
{
    auto withEngine = [&engine](QString text) {
        return text.replace(QStringLiteral("{EngineName}"), engine, Qt::CaseInsensitive);
    };
    // The frame and the info label are looked up by object name; if either is renamed in the form,
    // its caption simply stops following the engine.
    if (auto* frame = findChild<QGroupBox*>(QStringLiteral("fraAnalysisAreas")))
        frame->setTitle(withEngine(OptionText(8833, QStringLiteral("Analyze the following areas of page for {EngineName}:"))));
    if (auto* info = findChild<QLabel*>(QStringLiteral("lblAnalysisAreasInfo")))
        info->setText(withEngine(OptionText(
            8834, QStringLiteral("The following are areas of the page that are likely to be indexed for {EngineName}.  "
                                 "As a result, these are the areas on which you should focus your page design in order "
                                 "to optimize your visibility. You may use our recommended default values or customize "
                                 "your own settings."))));
    chkCompareToEngineStats->setText(
        OptionText(8766, QStringLiteral("Compare your page to the Top 5 page averages based on a variety of keyword "
                                        "searches for %1."))
            .replace(QStringLiteral("%1"), engine));
    chkIgnoreNoiseWords->setText(
        QStringLiteral("Ignore known noise words that {EngineName} also ignores.").replace(QStringLiteral("{EngineName}"), engine));
}

// Brings the window in line with the selected engine. Captions, noise words and default areas
// follow a selection made by code as well; the middle block, with its notices, questions and
// comparison settings, is for a choice made in the active window.
void frmAnalyzer::EngineList1_Click()
{
    if (m_unselectingEngine)
        return;
    // Read before any box below lets the event loop run on.
    const bool byKey = m_engineKeyMove;
    // The name is kept before DisabledEngineNotice can clear the selection. Further down, code
    // that reads SelectedItem() again may find it empty, while this copy still names the engine
    // that was clicked.
    const QString engine = engineList->SelectedItem();
    // After a deselection the captions and the basket keep the former engine, as there is no name
    // to put in.
    if (!engine.isEmpty()) {
        EngineCaptions(engine);
        keywordBasket->SetEngine(engine);
    }
    // The list in use follows the engine unless it is the user's own.
    if (!m_bCustomNoiseWords)
        m_sNoiseWords = NoiseWordList::DefaultListOf(engine);
    if (m_bActivated && !m_applyingRules) {
        // The notice is not shown under CHKCRITIC, whose check walks every engine.
        DisabledEngineNotice(!GlobalModule::Switches().gbCheckCritic);
        // Moving through the list by keys asks nothing; a click on another
        // engine does, once (a click on its regional tab or on the same row
        // again is no change of engine).
        if (engine.isEmpty() || engine != m_partialCheckedEngine)
            CheckForPartial(!byKey);
        // The present tick is passed in so that it survives the change of engine where the new one
        // allows link checks.
        UpdateLinkPopOption(chkLinkPop->isChecked() ? 1 : 0);
        const bool applying = m_applyingRules;
        m_applyingRules = true;
        // The generic engine has no comparison with top pages: its branch clears and disables
        // those controls, the other branch makes them available again. The latter also covers an
        // empty selection.
        if (engineList->SelectedItem() != u"Generic Search Engine") {
            for (QWidget* w : {static_cast<QWidget*>(chkCompareToEngineStats), static_cast<QWidget*>(chkCompareToTopXX),
                               static_cast<QWidget*>(txtTopXXCount)})
                w->setEnabled(true);
            // The averages comparison is ticked again at each such change of engine, even if the
            // person had cleared it for the one before.
            chkCompareToEngineStats->setChecked(true);
            // The flag goes back before the rules are asked; ShowRuleState raises it by itself
            // while it writes.
            m_applyingRules = applying;
            SetEnabledByRule({Control::chkCompareToEngineStats, Control::chkCompareToTopXX, Control::txtTopXXCount});
        } else {
            // This is the one place where both comparisons go off together. It must happen with
            // m_applyingRules up, because the handlers in ConnectOptions switch one on when the
            // other is cleared.
            chkCompareToEngineStats->setChecked(false);
            chkCompareToTopXX->setChecked(false);
            for (QWidget* w : {static_cast<QWidget*>(chkCompareToEngineStats), static_cast<QWidget*>(chkCompareToTopXX),
                               static_cast<QWidget*>(txtTopXXCount)})
                w->setEnabled(false);
            m_applyingRules = applying;
            // The top-N dependants follow the cleared box.
            SetOptionValue(Control::chkCompareToTopXX, 0);
        }
        lblTopXXCount->setEnabled(txtTopXXCount->isEnabled());
        // The comparison list does not depend on the branch above, so its controls are put to the
        // rules again after either one.
        SetEnabledByRule({Control::chkCompareToList, Control::lstComparisonPages, Control::chkHideComparisonStatistics,
                          Control::cmdDeleteComparisonPage});
        keywordBasket->SetPartialMatchEnabled(true);
        m_bModified = true;
        // A basket set to case-sensitive search may not suit the new engine, so the question is
        // raised at the change; TabChanged raises it when the engine tab is opened.
        if (keywordBasket->CaseSensitive())
            CheckCaseSensitivity();
        // The small word option is dropped if it stands at size 2 and the noise list is not the
        // person's own. A size of 3, or a custom list, is left alone. No flag is raised here, so
        // the box's handler can run and disable the size field.
        if (txtNoiseWordSize->text() == u"2" && !m_bCustomNoiseWords && chkIgnoreSmallWords->isChecked())
            chkIgnoreSmallWords->setChecked(false);
        // The outcome is dropped on purpose of order: this path ticks the option without opening
        // the word editor, which the box's own handler does when asked to.
        SetOptionValue(Control::chkIgnoreNoiseWords, 1);
    }
    // The recommended areas differ by engine, so they are refilled after a change; custom areas
    // are left as they are.
    if (optUseDefaultAreas->isChecked())
        SetAreaCheckBoxes(0);
}

// Settles whether the search stays case-sensitive with this engine. The rule answers 0 when there
// is nothing to do, 2 to keep it on, and another number to switch it off.
void frmAnalyzer::CheckCaseSensitivity()
{
    const QString engine = engineList->SelectedItem();
    // A "do not ask" in either the request or the kept copy is enough to hold the question back.
    const int answer = AnalyzerOptionRules::CheckCaseSensitivity(
        engine, GlobalModule::EngineKB().GetValue(engine, QStringLiteral("EnableCaseSensitive")),
        m_request.DontAskCaseSensitive || m_kept.DontAskCaseSensitive);
    // On 0 the flags stay down, so a later engine can still bring up the question.
    if (answer == 0)
        return;
    // Either answer is the mission's for good.
    m_request.DontAskCaseSensitive = true;
    m_kept.DontAskCaseSensitive = true;
    keywordBasket->SetCaseSensitive(answer == 2);
    m_bModified = true;
}

// Tabs are counted from 1 here: 2 is the keywords, 3 the engines and 8 the page editor, so index 7
// from the tab widget becomes 8. Inserting a tab shifts these numbers and the setCurrentIndex
// calls elsewhere.
void frmAnalyzer::TabChanged(int index)
{
    const int tab = index + 1;
    // The editor's failed save is news of the editor tab only.
    if (tab != 8 && lblStatus->text() == OptionText(5121, QStringLiteral("The page could not be saved.")))
        lblStatus->clear();
    // Comes before the test for an active window, so the editor is brought up to date also when
    // code switches the tab or a run is going on.
    if (tab == 8) {
        m_editor.TabShown();
        if (!optViewPage0->isChecked() && !optViewPage1->isChecked())
            SetViewOptions(true, false);
    }
    // From here on come questions and focus moves, which would get in the way while the window is
    // being set up or a run switches tabs.
    if (!m_bActivated || m_running)
        return;
    if (tab == 3 && keywordBasket->CaseSensitive())
        CheckCaseSensitivity();
    if (tab == 2) {
        // The page box may have changed since the last visit, so its address is handed over each
        // time the keywords tab opens.
        keywordBasket->SetMetaTagImportURL(txtPage->text());
        keywordBasket->setFocus();
    }
    // Tabs not listed give null and leave the focus where the tab widget put it. A hidden or
    // disabled control is passed over below as well.
    QWidget* main = tab == 1   ? static_cast<QWidget*>(ComboDomainName)
                    : tab == 3 ? static_cast<QWidget*>(engineList)
                    : tab == 5 ? static_cast<QWidget*>(chkSummarize)
                    : tab == 8 ? static_cast<QWidget*>(cmdSelectforEditor)
                               : nullptr;
    if (main && main->isVisible() && main->isEnabled())
        main->setFocus(Qt::TabFocusReason);
}

// Watches the engine trees and some fields without swallowing an event: each one goes on to the
// base class at the end, so the controls behave as usual.
bool frmAnalyzer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == engineList->Tree(0) || watched == engineList->Tree(1)) {
        if (event->type() == QEvent::KeyPress) {
            // The row the key reaches is chosen while the key is handled.
            m_engineKeyMove = true;
            // The flag must last until the key press has been handled, because that is when the
            // tree changes its row and EngineList1_Click reads it. The zero timer lowers it right
            // after, in the next turn of the event loop.
            QTimer::singleShot(0, this, [this] { m_engineKeyMove = false; });
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click can arrive before that timer has fired; lowering the flag here makes it
            // count as a click, so its questions are asked.
            m_engineKeyMove = false;
        }
    }
    if (event->type() == QEvent::FocusIn && watched == txtPageName && m_bActivated && !m_running)
        txtPageName_GotFocus();
    // Coming into the count box selects the count, into the page box puts
    // the caret after the page (after the click that brought the focus).
    if (event->type() == QEvent::FocusIn && (watched == txtTopXXCount || watched == txtPage)) {
        // The cast holds because watched was just compared with these two line edits.
        auto* edit = static_cast<QLineEdit*>(watched);
        // Run at once, the selection would be undone by the mouse click that follows the focus.
        // The count flag is copied into the lambda, and with the edit as context the call is
        // dropped if the edit is destroyed.
        QTimer::singleShot(0, edit, [edit, count = watched == txtTopXXCount] {
            // The focus may have moved on before the timer fires; changing the selection then
            // would touch a field the person has already left.
            if (!edit->hasFocus())
                return;
            if (count)
                edit->selectAll();
            else if (!edit->text().isEmpty())
                edit->end(false);
        });
    }
    // Leaving a field, not the window going to the back behind a box.
    if (event->type() == QEvent::FocusOut && m_bActivated && !m_running && !m_applyingRules) {
        // A message box takes the focus with ActiveWindowFocusReason. Without this test the
        // question in txtNoiseWordSize_LostFocus would set off another FocusOut for the same field
        // and could ask again.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == ComboDomainName)
                ComboDomainName_LostFocus();
            else if (watched == txtPage)
                TextPage_LostFocus();
            else if (watched == txtNoiseWordSize)
                txtNoiseWordSize_LostFocus();
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// Strips the scheme from the domain and, if the page box is empty, proposes the domain's home page
// there. A page already entered is left alone.
void frmAnalyzer::ComboDomainName_LostFocus()
{
    const QString domain = AnalyzerPageFields::DomainWithoutScheme(ComboDomainName->currentText());
    // Written back just when it differs, so leaving an untouched field fires no change signal and
    // marks nothing.
    if (domain != ComboDomainName->currentText())
        ComboDomainName->setCurrentText(domain);
    if (txtPage->text().isEmpty() && !domain.isEmpty()) {
        // The page filled in for the person is no change of the mission by itself.
        const bool modified = m_bModified;
        txtPage->setText(QStringLiteral("http://") + domain.trimmed());
        m_bModified = modified;
    }
}

// A page box left empty is refilled from the domain, so it cannot stay blank while a domain is
// entered. Here the filling does count as a change, unlike in ComboDomainName_LostFocus.
void frmAnalyzer::TextPage_LostFocus()
{
    const QString domain = ComboDomainName->currentText();
    if (!domain.isEmpty() && txtPage->text().isEmpty()) {
        txtPage->setText(QStringLiteral("http://") + domain.trimmed());
        m_bModified = true;
    }
    // Formatting comes after the refill so that the proposed page goes through it too. Comparing
    // first keeps an already formatted page from firing textChanged.
    const QString formatted = AnalyzerPageFields::FormatPagename(txtPage->text(), domain);
    if (formatted != txtPage->text())
        txtPage->setText(formatted);
}

// Sizes from 2 up pass without a word; a missing size, 0 or 1 brings up the question. No leaves
// the value as typed, so code that reads the size cannot count on at least 2.
void frmAnalyzer::txtNoiseWordSize_LostFocus()
{
    if (AnalyzerStartChecks::LeadingInteger(txtNoiseWordSize->text()) >= 2)
        return;
    if (Prompt::Message(QStringLiteral("The size of ignored small words is missing\r\nor is less than 2 characters.  A "
                                       "minimum\r\nsize of 2 charactes is recommended.\r\nReset size to 2 characters?"),
                        PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Warning!"))
        == PromptAnswer::Yes)
        txtNoiseWordSize->setText(QStringLiteral("2"));
}
