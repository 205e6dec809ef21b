// The Page Builder window's seven panes and the bar of buttons below them.
#include "ui/builder/generator_form.h"
#include "ui/modal_wait.h"

#include "ui/builder/generator_options_form.h"

#include "builder/build_page_command.h"
#include "builder/engine_defaults.h"
#include "builder/generator_fields.h"
#include "builder/generator_control_states.h"
#include "builder/generator_mission_file.h"
#include "builder/keyword_texts.h"
#include "builder/page_colors.h"
#include "builder/template_files.h"
#include "core/common_module.h"
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "reporter/mission_form_menus.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A caption goes in as a numeric string id together with its English wording. Some texts on the
// panes, such as "Heading Text for Page:" and the captions of the tip links, are set directly and
// do not pass through here, so they have no id.
QString PaneText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

// Reads one key of the "Generator" section in the program's settings file. Without a second
// argument the default is an empty string, which the image chooser on pane 4 tests for before it
// falls back to the data folder.
QString PaneSetting(const QString& key, const QString& defaultValue = {})
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"), key, defaultValue);
}

// A label that wraps its explanation text.
QLabel* PaneNote(const QString& text)
{
    // The label is made without a parent; the caller has to put it into a layout, which hands it
    // to the pane that then owns it.
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Pure arithmetic with no access to widgets, so it can be called without a window. For the
// smallest window, 9600 by 7200 twips, the strip is 9600 - 240 = 9360 wide and 7200 - (120 + 345 +
// 240) = 6495 high. The bar then starts at 120 + 6495 + 120 = 6735 and ends at 7080, which leaves
// 120 twips below it.
GeneratorForm::PaneGeometry GeneratorForm::LayoutFor(int widthTwips, int heightTwips)
{
    PaneGeometry g{};
    g.tabLeft = 120;
    g.tabTop = 120;
    g.buttonLeft = 135;
    g.buttonWidth = 8100;
    g.buttonHeight = 345;
    g.tabWidth = qMax(0, widthTwips - 2 * g.tabLeft);
    // The 240 covers the 120-twip gap between strip and bar and another 120 under the bar. A
    // window lower than 705 twips would give a negative height, so it is held at 0; the bar then
    // stays at 240 and runs out of the window instead of moving up.
    g.tabHeight = qMax(0, heightTwips - (g.tabTop + g.buttonHeight + 240));
    g.buttonTop = g.tabTop + g.tabHeight + 120;
    return g;
}

void GeneratorForm::Relayout()
{
    // A resize can arrive while the window is still being built, before the strip or the bar
    // exists; both pointers start as null and are set in BuildPanes.
    if (m_tabs == nullptr || m_buttonBar == nullptr)
        return;
    // Qt gives the window's size in pixels while LayoutFor counts in twips, so the size is
    // converted on the way in and the results are converted back when the widgets are placed.
    const PaneGeometry g = LayoutFor(qRound(Twips::PixelsToTwipsX(width())), qRound(Twips::PixelsToTwipsY(height())));
    Twips::Place(m_tabs, g.tabLeft, g.tabTop, g.tabWidth, g.tabHeight);
    // The bar keeps its designed width unless its buttons need more.
    const QRect bar = Twips::ToPixels(g.buttonLeft, g.buttonTop, g.buttonWidth, g.buttonHeight);
    // QRect::right() is left + width - 1, hence the + 1 to get the extent in pixels measured from
    // the bar's own left edge. A button that grew past the designed 8100 by 345 twips would
    // otherwise be clipped by the bar. childrenRect leaves out hidden buttons.
    m_buttonBar->setGeometry(bar.x(), bar.y(), qMax(bar.width(), m_buttonBar->childrenRect().right() + 1),
                             qMax(bar.height(), m_buttonBar->childrenRect().bottom() + 1));
}

void GeneratorForm::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first. The minimum size is then enforced just when the form
    // sits in an MDI frame; on its own it goes straight to Relayout.
    ChildWindow::resizeEvent(event);
    // A minimised window, or a maximised one smaller than its least size, is
    // not laid out.
    if (SubWindow() != nullptr && !GlobalModule::EnforceFormMinimumSize(this))
        return;
    Relayout();
}

// Builds the window from the inside out: the panes first, then the bar and its connections. The
// PaneN methods fill the member pointers as they run, and Named records the widgets by name, so
// code that uses a control or looks one up has to run after the pane that makes it.
void GeneratorForm::BuildPanes()
{
    m_tabs = Named(new QTabWidget(this), QStringLiteral("oGenTab"));
    // The order of these calls fixes the numbering used elsewhere: tab index 0 is pane 1 and index
    // 6 is pane 7. ShowPane, the Alt shortcuts and the "pane1" to "pane7" names count from 1,
    // while the tab widget counts from 0.
    m_tabs->addTab(Pane1(), PaneText(8789, QStringLiteral("1. Page Setup")));
    m_tabs->addTab(Pane2(), PaneText(8790, QStringLiteral("2. Engine")));
    m_tabs->addTab(Pane3(), PaneText(4917, QStringLiteral("3. Keywords")));
    m_tabs->addTab(Pane4(), PaneText(4918, QStringLiteral("4. Description")));
    m_tabs->addTab(Pane5(), PaneText(4919, QStringLiteral("5. Meta Tags")));
    m_tabs->addTab(Pane6(), PaneText(4920, QStringLiteral("6. Options")));
    m_tabs->addTab(Pane7(), PaneText(4921, QStringLiteral("7. Template")));
    for (int i = 0; i < 7; ++i)
        m_controls.insert(QStringLiteral("pane%1").arg(i + 1), m_tabs->widget(i));
    // Connected after the tabs are in, because adding the first tab makes it current and emits
    // currentChanged. Connected earlier, PaneEntered would run while later panes and the bar's
    // buttons are still null.
    connect(m_tabs, &QTabWidget::currentChanged, this, &GeneratorForm::PaneEntered);
    m_buttonBar = Named(new QWidget(this), QStringLiteral("fraButtonContainer"));
    m_cmdBack = Named(new QPushButton(PaneText(24207, QStringLiteral("< &Back")), m_buttonBar), QStringLiteral("cmdBack"));
    m_cmdNext = Named(new QPushButton(PaneText(24201, QStringLiteral(" &Next >")), m_buttonBar), QStringLiteral("cmdNext"));
    m_cmdStart = Named(new QPushButton(PaneText(4802, QStringLiteral("Build &Page")), m_buttonBar), QStringLiteral("cmdStart"));
    m_cmdStop = Named(new QPushButton(PaneText(24203, QStringLiteral("&Stop")), m_buttonBar), QStringLiteral("CmdStop"));
    m_cmdCancel = Named(new QPushButton(PaneText(24206, QStringLiteral("Close")), m_buttonBar), QStringLiteral("cmdCancel"));
    auto* help = Named(new QPushButton(PaneText(24205, QStringLiteral("Help")), m_buttonBar), QStringLiteral("cmdHelp"));
    // The designed places in the bar; Stop lies under Build Page.
    Twips::Place(help, 120, 15, 1092, 315);
    Twips::Place(m_cmdCancel, 3285, 15, 1092, 315);
    Twips::Place(m_cmdBack, 4590, 15, 1092, 315);
    Twips::Place(m_cmdNext, 5670, 15, 1092, 315);
    Twips::Place(m_cmdStart, 6990, 15, 1092, 315);
    Twips::Place(m_cmdStop, 6990, 15, 1092, 315);
    m_cmdStart->setDefault(true);
    // Esc presses Close, as the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context the shortcut works while the focus is in this form or one of its children,
    // so Esc in another MDI window does not close this one.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through the button instead of closing directly, so Esc and a click on Close share one
    // path, and Esc has no effect while Close is disabled.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_cmdCancel->isEnabled())
            m_cmdCancel->click();
    });
    connect(m_cmdBack, &QPushButton::clicked, this, &GeneratorForm::cmdBack_Click);
    connect(m_cmdNext, &QPushButton::clicked, this, &GeneratorForm::cmdNext_Click);
    connect(m_cmdStart, &QPushButton::clicked, this, &GeneratorForm::cmdStart_Click);
    connect(m_cmdStop, &QPushButton::clicked, this, &GeneratorForm::CmdStop_Click);
    // Inside the main window the form is the inner widget of an MDI frame, so the close is sent to
    // the frame; on its own the form closes itself.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        if (QMdiSubWindow* sub = SubWindow())
            sub->close();
        else
            close();
    });
    // The pane is asked for at the moment of the click, so the one button gives the help topic of
    // whichever pane is in front.
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(GeneratorFields::PaneHelpTopic(CurrentPane())); });
    // Alt with a digit brings that pane up, wherever the focus is in the window.
    for (int pane = 1; pane <= 7; ++pane) {
        // Qt's digit keys are consecutive, so Key_0 + 3 is Key_3 and pane 3 answers to Alt+3. The
        // loop variable is captured by value; the slot runs long after the loop has ended.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + pane)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, pane] {
            // A disabled tab must not be brought up by its key; the test uses the tab index, one
            // less than the pane number.
            if (m_tabs->isTabEnabled(pane - 1))
                ShowPane(pane);
        });
    }
}

// Widgets are created without a parent here and in the other panes. Putting them into the pane's
// layout makes them children of the pane, which deletes them with itself.
QWidget* GeneratorForm::Pane1()
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    form->addRow(Named(PaneNote(PaneText(
                           4958, QStringLiteral("The Page Builder is designed to be a tool to teach you the fundamentals "
                                                "of building a search engine friendly Web page using responsible, best "
                                                "practices.   Once you've created your page, run it through the Rode "
                                                "Zarazi for additional advice and guidance.  Alternatively, you can "
                                                "create your pages in your favorite HTML creation tool."))),
                       QStringLiteral("NewMissionLabel")));
    m_domain = Named(new QComboBox, QStringLiteral("cmbDomainName"));
    m_domain->setEditable(true);
    m_output = Named(new QLineEdit, QStringLiteral("txtOutputDirectory"));
    // The user's domains to choose from; the text is the last used domain.
    m_domain->addItems(MissionFormMenus::KnownDomains());
    auto* select = Named(new QPushButton(PaneText(24245, QStringLiteral("Select..."))), QStringLiteral("cmdSelectPath"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_output, 1);
    folderRow->addWidget(select);
    m_page = Named(new QLineEdit, QStringLiteral("txtPage"));
    form->addRow(PaneText(24255, QStringLiteral("Web site domain that page will be uploaded to later:")), m_domain);
    form->addRow(PaneText(24253, QStringLiteral("Directory to Output to:")), folderRow);
    form->addRow(PaneText(24252, QStringLiteral("Page Name to Build:")), m_page);
    // What leaving these boxes does.
    for (QWidget* box : std::initializer_list<QWidget*>{m_domain, m_output, m_page})
        box->installEventFilter(this);
    m_cmdViewLastPage = Named(new QPushButton(PaneText(24243, QStringLiteral("&View Last Built Page"))),
                              QStringLiteral("cmdViewLastPage"));
    m_cmdCritic = Named(new QPushButton(PaneText(24242, QStringLiteral("&Analyze in Rode Zarazi"))), QStringLiteral("CmdCritic"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_cmdViewLastPage);
    row->addWidget(m_cmdCritic);
    form->addRow(row);
    // editTextChanged also fires when code changes the text of the box, whereas textEdited on the
    // two line edits reports typing alone. Code that calls setText on those has to call Edited
    // itself, as the folder chooser below does.
    connect(m_domain, &QComboBox::editTextChanged, this, &GeneratorForm::Edited);
    connect(m_output, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(m_page, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(select, &QPushButton::clicked, this, [this] {
        // The dialog opens in the folder from the settings, or in the data folder when there is
        // none, and not in the folder now standing in the box.
        const QString start = BuildPageCommand::OutputFolder(
            PaneSetting(QStringLiteral("OutputDirectory"), GlobalModule::DataFolder()));
        const QString folder = FileDialogs::BrowseForFolder(
            start, PaneText(4830, QStringLiteral("Select Page Builder Output Directory:")));
        // Cancelling gives an empty string, and the box and the mission are left as they were.
        if (!folder.isEmpty()) {
            m_output->setText(BuildPageCommand::OutputFolder(folder));
            Edited();
            // setText causes no focus change on the box, so the work done on leaving it is called
            // by hand, after Edited has been told of the new folder.
            txtOutputDirectory_LostFocus();
            m_page->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(m_cmdViewLastPage, &QPushButton::clicked, this, &GeneratorForm::cmdViewLastPage_Click);
    connect(m_cmdCritic, &QPushButton::clicked, this, &GeneratorForm::CmdCritic_Click);
    return pane;
}

// Checks one of the two colour code boxes when the focus has moved on; which colour is meant is
// decided by comparing the pointer with m_colorCode. An empty box is passed over and does not mark
// the mission as changed.
void GeneratorForm::TxtColor_LostFocus(QLineEdit* code)
{
    if (code->text().isEmpty())
        return;
    QComboBox* list = code == m_colorCode ? m_color : m_fontColor;
    // The code is checked just when the list beside it stands at the custom entry; with a named
    // colour the method goes straight to StateChange.
    if (list->currentIndex() == PageColors::CustomEntry) {
        // Upper case goes into the box before ReadControls, so the entries take over the same
        // spelling: "ff00cc" typed in the box is checked as "FF00CC".
        code->setText(CommonModule::ToUpperCase(code->text()));
        ReadControls();
        QString& color = code == m_colorCode ? m_entries.BackgroundColor : m_entries.TextColor;
        if (!PageColors::ValidateColorCode(code->text(), color)) {
            // On a refused code the method ends here without reaching StateChange. The pane has to
            // be in front before the box is given the focus, since a widget on a hidden tab page
            // cannot take it.
            EnableControls();
            ShowPane(7);
            code->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    StateChange(true);
}

// Withdraws a choice in the entries and in the list together. It shows no message itself, which
// lets the engine list's handler call it again for the same engine without a second box.
void GeneratorForm::RefuseChosenEngine()
{
    // The name must be remembered before SearchEngine is cleared below. A further call with
    // nothing chosen keeps the earlier name, so the refusal is still recognised when the list
    // reports the same engine again.
    if (!m_entries.SearchEngine.isEmpty()) {
        m_toldEngine = m_entries.SearchEngine;
        m_toldRefused = true;
    }
    ShowPane(2);
    m_writing = true; // the unselection is no new choice
    m_engines->UnselectAll();
    m_writing = false;
    m_entries.SearchEngine.clear();
    // With this name empty, EngineList1_LostFocus returns at once, so a withdrawn engine is not
    // checked again when the focus leaves the list.
    m_entries.KBLookUpName.clear();
    StateChange(true);
    m_engines->setFocus(Qt::OtherFocusReason);
}

// Called straight after a choice and again when the focus leaves the list. The checks run in order
// and stop at the first that speaks: catalog refusal, then missing knowledge-base record, then the
// engine's warning. A refusal takes the choice away; a missing record leaves it standing and just
// brings the list back.
void GeneratorForm::EngineList1_LostFocus()
{
    // One check at a time: a box it shows takes the focus away too.
    if (m_checkingEngine || m_building || !isVisible() || m_entries.KBLookUpName.isEmpty() ||
        CommonProcs::CustomDialog().Visible())
        return;
    m_checkingEngine = true;
    const QString engine = m_entries.SearchEngine;
    if (EngineDefaults::CheckEngineforCatalog(engine, false)) {
        RefuseChosenEngine();
    } else {
        CDataStore& store = EngineDefaults::KBStore(m_entries);
        // The lookup comes first because BadRecord tells how it went.
        store.FindRecord(m_entries.KBLookUpName);
        if (store.BadRecord()) {
            Prompt::Message(PaneText(4913, QStringLiteral("Unable to Locate This Engine in Your Search Engine Knowledge Base!\r\n"
                                                          "Please select another Search Engine, or\r\n"
                                                          "select 'Download Latest Update' from Help Menu,\r\n"
                                                          "then re-run this mission.")),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            PaneText(4914, QStringLiteral("Search Engine Knowledge Base Missing")));
            // Recorded as told but not refused: a second signal for the same engine then returns
            // quietly, and leaving the list does not repeat the message. The engine stays
            // selected, unlike after RefuseChosenEngine.
            m_toldEngine = engine;
            m_toldRefused = false;
            ShowPane(2);
            m_engines->setFocus(Qt::OtherFocusReason);
        } else {
            EngineDefaults::ShowEngineWarning(*this, m_entries.KBLookUpName);
        }
    }
    // Each path after the flag was set comes through here. A return added above this line would
    // leave the flag true and switch the check off for as long as the window lives.
    m_checkingEngine = false;
}

QWidget* GeneratorForm::Pane2()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    m_engines = Named(new EngineList, QStringLiteral("EngineList1"));
    m_engines->SetCaption(QString());
    m_engines->SetShowGenericEngine(true);
    m_engines->SetShowGeneratorTypeOption(true);
    m_engines->SetSubmitOneVisible(false);
    // The entries hold a single engine name, and the code below treats a click as choosing that
    // one engine.
    m_engines->SetMultiSelect(false);
    // The engines that page analysis serves: the product's list less those it leaves out.
    QString list = GlobalModule::GetCriticEngineList();
    m_engines->InitEngines(list, GlobalModule::UserConfig().Get(QStringLiteral("ReporterPreferredEngines"), QString()).toString(),
                           GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    box->addWidget(m_engines, 1);
    auto* row = new QHBoxLayout;
    m_optDefault[0] = Named(new QRadioButton(PaneText(24333, QStringLiteral("Use Default Settings"))), QStringLiteral("optDefault(0)"));
    m_optDefault[1] = Named(new QRadioButton(PaneText(24334, QStringLiteral("Custom Settings..."))), QStringLiteral("optDefault(1)"));
    m_cmdOptions = Named(new QPushButton(PaneText(24332, QStringLiteral("Options..."))), QStringLiteral("cmdOptions"));
    row->addWidget(m_optDefault[0]);
    row->addWidget(m_optDefault[1]);
    row->addWidget(m_cmdOptions);
    box->addLayout(row);
    // The one handler for both signals of the list, so a single choice may run it twice. It takes
    // the choice into the entries, loads the engine's defaults, tests whether the engine is
    // disabled, sets the meta tag checks, writes the controls and finally runs the leave-the-list
    // checks.
    const auto engineChosen = [this] {
        // m_writing is true while code changes the controls, as during the UnselectAll in
        // RefuseChosenEngine; signals from such changes are not the person's choice.
        if (m_writing)
            return;
        ReadControls();
        // A mouse click reports its press and its release: an engine whose
        // choice was just answered is not told again until the person chooses
        // another or leaves the list; a refused one stays unchosen.
        if (!m_toldEngine.isEmpty() && m_entries.SearchEngine == m_toldEngine) {
            if (m_toldRefused)
                RefuseChosenEngine();
            return;
        }
        // An empty selection does not wipe the memory. It can come between the clearing of a
        // refused engine and the signal that selects it again, and the message would then appear
        // twice.
        if (!m_entries.SearchEngine.isEmpty())
            m_toldEngine.clear();
        // Slot 0 at zero makes the Options button load the engine's defaults before its dialog
        // opens; it becomes 1 after a dialog run that reports a change. A new engine therefore
        // starts again from its own defaults.
        m_entries.GeneratorOptions[0] = 0;
        m_entries.UseDefaultSettings = true;
        QString engine = m_entries.SearchEngine;
        EngineDefaults::GetDefaults(m_entries, engine, QString());
        // The click handlers on panes 4 and 5 set these marks when the person changes a check box.
        // They concern the engine chosen before, so a new engine clears them.
        m_entries.HeadingCheckChanged = m_entries.MetaKeywordCheckChanged = m_entries.MetaDescriptionCheckChanged = false;
        // While the window is being set up nothing is said.
        if (!isVisible()) {
            EngineDefaults::SetMetaKeywordCheck(m_entries);
            EngineDefaults::SetMetaDescriptionCheck(m_entries);
            WriteControls();
            StateChange(true);
            return;
        }
        StateChange(true);
        QString notice;
        // The name is tested for empty first, so no lookup is made without an engine. The call
        // receives notice, and its text is shown with the markup removed when the engine is
        // disabled.
        if (!m_entries.SearchEngine.isEmpty() && modSerpcompass::IsEngineDisabledInDefinitions(notice, CommonProcs::EngineKey(m_entries.SearchEngine), false)) {
            Prompt::Message(EngineDefaults::RemoveMarkup(notice).trimmed(), PromptButtons::Ok, PromptIcon::Exclamation,
                            PaneText(8720, QStringLiteral("Engine is Disabled")));
            RefuseChosenEngine();
            return;
        }
        EngineDefaults::SetMetaKeywordCheck(m_entries);
        EngineDefaults::SetMetaDescriptionCheck(m_entries);
        WriteControls();
        StateChange(true);
        // The engine is judged right after the choice, once the entries and controls agree, and
        // not just when the person moves on.
        EngineList1_LostFocus();
    };
    connect(m_engines, &EngineList::Click, this, engineChosen);
    connect(m_engines, &EngineList::EngineSelected, this, engineChosen);
    // Leaving the engine list for another entry of this window checks the engine again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inList = [this](QWidget* w) { return w && (w == m_engines || m_engines->isAncestorOf(w)); };
        // A null target means the focus left the program, and a target outside this form is a
        // dialog or another window. Neither counts as leaving the list, and neither does a move
        // between its own children.
        if (!inList(old) || !now || inList(now) || !isAncestorOf(now))
            return;
        // What the choice was told is not told again on the way out.
        if (!m_toldEngine.isEmpty() && !m_toldRefused && m_toldEngine == m_entries.SearchEngine)
            return;
        // Forgetting the name here means that a refused engine picked again after a visit to
        // another field is judged afresh and its message shown again.
        m_toldEngine.clear();
        EngineList1_LostFocus();
    });
    connect(m_optDefault[1], &QRadioButton::clicked, this, &GeneratorForm::Edited);
    connect(m_optDefault[0], &QRadioButton::clicked, this, [this] {
        if (m_writing)
            return;
        // The click has already selected this button when the question appears, so a No has to
        // select the other one again. setChecked does not emit clicked, so that brings up no
        // further question.
        if (Prompt::Message(PaneText(4949, QStringLiteral("Are you sure you want to restore the defaults?")),
                            PromptButtons::YesNo, PromptIcon::Question, PaneText(4950, QStringLiteral("Restore Defaults")), 2)
            == PromptAnswer::Yes) {
            ReadControls();
            QString engine = m_entries.SearchEngine;
            EngineDefaults::GetDefaults(m_entries, engine, QString());
        } else {
            m_optDefault[1]->setChecked(true);
        }
        Edited();
    });
    connect(m_cmdOptions, &QPushButton::clicked, this, [this] {
        ReadControls();
        // Without an engine there are no options to show: the button is switched off and the focus
        // goes to the list.
        if (m_entries.SearchEngine.isEmpty()) {
            m_cmdOptions->setEnabled(false);
            m_engines->setFocus();
            return;
        }
        GeneratorOptionsForm dialog(m_entries, this);
        dialog.SearchEngine = m_entries.SearchEngine.trimmed();
        dialog.DefaultKeyword = KeywordTexts(m_entries).GetPrimaryKeyword();
        // The defaults have to be loaded before the dialog runs. Once slot 0 is 1 this is skipped,
        // because it would overwrite the options the person has set.
        if (m_entries.GeneratorOptions[0] == 0) {
            QString engine = m_entries.SearchEngine;
            EngineDefaults::GetDefaults(m_entries, engine, QString());
        }
        ModalWait::Exec(dialog, "GeneratorForm cmdOptions");
        // Slot 8 at 1 after the dialog signals a change. It is put back to 0 so that a later run
        // that leaves it alone is not taken for another change, while slot 0 now marks the options
        // as the person's own.
        if (m_entries.GeneratorOptions[8] == 1) {
            StateChange(true);
            m_entries.GeneratorOptions[0] = 1;
            m_entries.GeneratorOptions[8] = 0;
        }
    });
    return pane;
}

QWidget* GeneratorForm::Pane3()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    m_basket = Named(new KeywordBasket(KeywordBasket::Layout::PageBuilderLayout), QStringLiteral("KeywordBasket1"));
    box->addWidget(m_basket, 1);
    connect(m_basket, &KeywordBasket::StatusChange, this, &GeneratorForm::Edited);
    // This is the basket's own signal, so no event filter is installed for it as for the boxes on
    // pane 1.
    connect(m_basket, &KeywordBasket::LostFocus, this, &GeneratorForm::KeywordBasket1_LostFocus);
    return pane;
}

QWidget* GeneratorForm::TipLink(const QString& name, const QString& caption)
{
    // Drawn as a link: blue, underlined, the help pointer; a click shows its topic.
    auto* link = Named(new QLabel(caption), name);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    QPalette blue = link->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(blue);
    link->setCursor(Qt::WhatsThisCursor);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel has no clicked signal, so the click reaches the window through this filter; without
    // it the link would look right and do nothing.
    link->installEventFilter(this);
    return link;
}

QWidget* GeneratorForm::Pane4()
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    m_title = Named(new QLineEdit, QStringLiteral("txtTitle"));
    m_image = Named(new QLineEdit, QStringLiteral("TxtImage"));
    auto* selectImage = Named(new QPushButton(PaneText(24312, QStringLiteral("Selec&t..."))), QStringLiteral("CmdSelectimage"));
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(m_image, 1);
    imageRow->addWidget(selectImage);
    m_chkHeading = Named(new QCheckBox(QStringLiteral("Heading Text for Page:")), QStringLiteral("chkHeading"));
    m_heading = Named(new QLineEdit, QStringLiteral("txtHeading"));
    m_company = Named(new QLineEdit, QStringLiteral("txtCompanyName"));
    m_body = Named(new QPlainTextEdit, QStringLiteral("txtBody"));
    // By default the Tab key would put a tab character into the text; this way it moves on to the
    // next field as in the single-line boxes.
    m_body->setTabChangesFocus(true);
    m_url = Named(new QLineEdit, QStringLiteral("txtURL"));
    m_linkText = Named(new QLineEdit, QStringLiteral("txtLinkingText"));
    // A box with its tip link after it.
    const auto withTips = [this](QWidget* box, const QString& link, const QString& caption) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(TipLink(link, caption));
        return row;
    };
    form->addRow(PaneText(24330, QStringLiteral("Title for Page:")),
                 withTips(m_title, QStringLiteral("lblTitleTips"), QStringLiteral("Title Tips...")));
    form->addRow(PaneText(24325, QStringLiteral("Choose a graphic (product/logo):")), imageRow);
    form->addRow(m_chkHeading, withTips(m_heading, QStringLiteral("lblHeadingTips"), QStringLiteral("Heading Tips...")));
    form->addRow(PaneText(24326, QStringLiteral("Company (or Web site) Name:")), m_company);
    auto* bodyLabel = new QHBoxLayout;
    bodyLabel->addWidget(new QLabel(PaneText(24329, QStringLiteral("Body text for page which emphasizes the keywords/phrases:"))), 1);
    bodyLabel->addWidget(TipLink(QStringLiteral("lblBodyTips"), QStringLiteral("Body Tips...")));
    form->addRow(bodyLabel);
    form->addRow(m_body);
    form->addRow(PaneText(24328, QStringLiteral("Enter URL to link this page to:")),
                 withTips(m_url, QStringLiteral("lblURLTips"), QStringLiteral("URL Tips...")));
    form->addRow(PaneText(24327, QStringLiteral("Linking Text: ")),
                 withTips(m_linkText, QStringLiteral("lblLinkTips"), QStringLiteral("Link Tips...")));
    // A filter sees the events of the heading box before the box does, so a typed key can be held
    // back.
    m_heading->installEventFilter(this);
    for (QLineEdit* edit : {m_title, m_image, m_heading, m_company, m_url, m_linkText})
        connect(edit, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    // QPlainTextEdit has no signal for typing alone, and textChanged also fires when code sets the
    // text, so m_writing has to tell the two apart. Typing in the body drops the mark that pane 5
    // sets when the description tag differs from its last generated text.
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing)
            m_entries.MetaDescriptionModified = false;
        Edited();
    });
    connect(m_chkHeading, &QCheckBox::clicked, this, [this] {
        if (m_writing)
            return;
        // Brings the new tick and the current texts into the entries, which the steps below work
        // on.
        ReadControls();
        const QString primary = KeywordTexts(m_entries).GetPrimaryKeyword();
        const bool phrase = !primary.isEmpty() && primary.contains(QLatin1Char(' '));
        // The tick is kept in one of two slots, depending on the primary keyword: "blue widgets"
        // contains a space and uses slot 7, "widgets" uses slot 6, and so does an empty keyword.
        m_entries.GeneratorOptions[phrase ? 7 : 6] = m_entries.HeadingCheck;
        // When the heading is switched on, the "not applicable" text must not stay as the page's
        // heading. The last heading and the modified mark go with it, so SetUpHeading starts with
        // no trace of the placeholder.
        if (m_entries.HeadingCheck != 0 && m_entries.Heading == KeywordTexts::NotApplicable()) {
            m_entries.Heading.clear();
            m_entries.HeadingModified = false;
            m_entries.LastHeading.clear();
        }
        // Set before SetUpHeading runs, and the controls are written after it, so that the box
        // shows the heading it leaves in the entries.
        m_entries.HeadingCheckChanged = true;
        KeywordTexts(m_entries).SetUpHeading();
        WriteControls();
        StateChange(true);
    });
    connect(selectImage, &QPushButton::clicked, this, [this] {
        // The starting point is the path in the box, then the DefaultImage setting, then the data
        // folder.
        QString start = m_image->text().trimmed().isEmpty() ? PaneSetting(QStringLiteral("DefaultImage"))
                                                            : m_image->text().trimmed();
        // Without a graphic to start from, the dialog opens in the program's folder.
        if (start.isEmpty())
            start = GlobalModule::DataFolder();
        const QString chosen = FileDialogs::OpenFile(PaneText(4828, QStringLiteral("Select Image File")), start,
                                                     PaneText(4829, QStringLiteral("Image Files (*.jpg;*.gif)|*.jpg;*.gif|All "
                                                                               "Files (*.*)|*.*")));
        // A cancelled dialog, or the same path in other letter case, such as "Logo.GIF" for
        // "logo.gif", leaves the box alone and does not mark the mission as changed.
        if (chosen.isEmpty() || chosen.compare(m_image->text(), Qt::CaseInsensitive) == 0)
            return;
        m_image->setText(chosen);
        Edited();
    });
    return pane;
}

QWidget* GeneratorForm::Pane5()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    box->addWidget(Named(PaneNote(PaneText(
                             4960, QStringLiteral("Below are the default meta tags that will be created for this page.  "
                                                  "If you change search engine selection, the tags will be re-created.  "
                                                  "If a tag is blank, that means the selected search engine does not "
                                                  "support that tag.  You may modify the tags as desired.  However, "
                                                  "normally the defaults will be fine."))),
                         QStringLiteral("lblDefaultMetaTag")));
    m_chkMetaKeyword = Named(new QCheckBox(QStringLiteral("Meta keyword tag:")), QStringLiteral("chkMetaKeyword"));
    m_metaKeywords = Named(new QPlainTextEdit, QStringLiteral("TxtMetakeywords"));
    m_chkMetaDescription = Named(new QCheckBox(QStringLiteral("Meta description tag:")), QStringLiteral("chkMetaDescription"));
    m_metaDescription = Named(new QPlainTextEdit, QStringLiteral("TxtMetadesc"));
    const auto checkRow = [this, box](QCheckBox* check, const QString& link, const QString& caption) {
        auto* row = new QHBoxLayout;
        row->addWidget(check, 1);
        row->addWidget(TipLink(link, caption));
        box->addLayout(row);
    };
    checkRow(m_chkMetaKeyword, QStringLiteral("lblMetaKeywordTips"), QStringLiteral("Meta Keyword Tips..."));
    box->addWidget(m_metaKeywords);
    checkRow(m_chkMetaDescription, QStringLiteral("lblMetaDescriptionTips"), QStringLiteral("Meta Description Tips..."));
    box->addWidget(m_metaDescription);
    // Shared by both tag boxes, and it works out both marks on each run. A tag counts as modified
    // while its trimmed text differs from the last generated one: with "blue widgets" as the last
    // text, typing a space after it changes nothing, adding a word sets the mark, and deleting
    // that word clears it again.
    const auto metaEdited = [this] {
        // textChanged also fires when code fills the boxes; without this test, text written by the
        // window would be taken for an edit by the person.
        if (m_writing)
            return;
        ReadControls();
        m_entries.MetaKeywordsModified = m_entries.MetaKeywordTag.trimmed() != m_entries.LastMetaKeywords.trimmed();
        m_entries.MetaDescriptionModified = m_entries.MetaDescTag.trimmed() != m_entries.LastMetaDescription.trimmed();
        StateChange(true);
    };
    connect(m_metaKeywords, &QPlainTextEdit::textChanged, this, metaEdited);
    connect(m_metaDescription, &QPlainTextEdit::textChanged, this, metaEdited);
    // Stores the tick in its option slot, 2 for keywords and 1 for the description, and marks it
    // as changed by the person. This comes before RefreshMetaTags, which works on the form's
    // entries; WriteControls then shows the tags it left there.
    const auto checked = [this](bool keywords) {
        if (m_writing)
            return;
        ReadControls();
        if (keywords) {
            m_entries.GeneratorOptions[2] = m_entries.MetaKeywordCheck;
            m_entries.MetaKeywordCheckChanged = true;
        } else {
            m_entries.GeneratorOptions[1] = m_entries.MetaDescriptionCheck;
            m_entries.MetaDescriptionCheckChanged = true;
        }
        EngineDefaults::RefreshMetaTags(*this);
        WriteControls();
        StateChange(true);
    };
    // The helper is captured by value because it is a local of this method and is gone by the time
    // the box is clicked.
    connect(m_chkMetaKeyword, &QCheckBox::clicked, this, [checked] { checked(true); });
    connect(m_chkMetaDescription, &QCheckBox::clicked, this, [checked] { checked(false); });
    return pane;
}

QWidget* GeneratorForm::Pane6()
{
    auto* pane = new QWidget;
    auto* grid = new QVBoxLayout(pane);
    struct Group {
        // Serves both as the slot in m_prompts and as the number in the button names. It has to
        // stay between 1 and 7, as the array has 8 slots; slot 0 is not filled and stays null.
        int index;
        QString caption;
        QStringList buttons;
    };
    // The list stands in the order shown on the pane, not in index order: group 7 comes between 4
    // and 5. Frames can be moved by moving their lines here, but the position of a caption within
    // its group is its button id, so swapping captions changes what a stored answer means.
    const QList<Group> groups = {
        {1, PaneText(24275, QStringLiteral("After Page Builder is Complete:")),
         {PaneText(24279, QStringLiteral("Prompt for Action")), PaneText(24278, QStringLiteral("View Page")),
          PaneText(24277, QStringLiteral("Analyze in Rode Zarazi")), PaneText(24276, QStringLiteral("Continue"))}},
        {2, PaneText(24260, QStringLiteral("If any secondary keywords are left blank:")),
         {PaneText(24262, QStringLiteral("Prompt")), PaneText(24261, QStringLiteral("Continue"))}},
        {3, PaneText(24257, QStringLiteral("If Description fields are left blank:")),
         {PaneText(24259, QStringLiteral("Prompt")), PaneText(24258, QStringLiteral("Continue"))}},
        {4, PaneText(24272, QStringLiteral("If Page Builder has Keyword Suggestions:")),
         {PaneText(24274, QStringLiteral("Prompt")), PaneText(24273, QStringLiteral("Continue"))}},
        {7, PaneText(24269, QStringLiteral("If Keywords are missing from body:")),
         {PaneText(24270, QStringLiteral("Prompt")), PaneText(24271, QStringLiteral("Continue"))}},
        {5, PaneText(24266, QStringLiteral("If output file already exists:")),
         {PaneText(24268, QStringLiteral("Prompt")), PaneText(24267, QStringLiteral("Overwrite Existing File"))}},
        {6, PaneText(24263, QStringLiteral("If image/alt tag is missing:")),
         {PaneText(24264, QStringLiteral("Prompt")), PaneText(24265, QStringLiteral("Continue"))}},
    };
    auto* frames = Named(new QWidget, QStringLiteral("fraOptions"));
    auto* frameBox = new QVBoxLayout(frames);
    for (const Group& g : groups) {
        auto* frame = new QGroupBox(g.caption);
        auto* row = new QHBoxLayout(frame);
        // The group is a child of the form, since it is no widget and no layout would take it
        // over.
        auto* group = new QButtonGroup(this);
        // Group 1 has no number in its name: its first button is "OptPrompt(0)", while the second
        // button of group 3 is "OptPrompt3(1)".
        const QString name = g.index == 1 ? QStringLiteral("OptPrompt") : QStringLiteral("OptPrompt%1").arg(g.index);
        for (int i = 0; i < g.buttons.size(); ++i) {
            auto* button = Named(new QRadioButton(g.buttons.at(i)), QStringLiteral("%1(%2)").arg(name).arg(i));
            group->addButton(button, i);
            row->addWidget(button);
        }
        m_prompts[g.index] = group;
        connect(group, &QButtonGroup::idClicked, this, &GeneratorForm::Edited);
        frameBox->addWidget(frame);
    }
    grid->addWidget(frames);
    grid->addStretch(1);
    return pane;
}

QWidget* GeneratorForm::Pane7()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    box->addWidget(Named(
        PaneNote(PaneText(4959, QStringLiteral("You may customize the look of your page by creating templates. A "
                                               "template is simply an HTML page with your preferred colors, menus, "
                                               "text, etc. already in place. Rankwright will then insert keywords, "
                                               "company name, or other canned text in your designated places to save "
                                               "you setup time.  Please click the HELP button below for assistance on "
                                               "creating or modifying templates!"))),
        QStringLiteral("lblTemplateInfo")));
    box->addWidget(new QLabel(PaneText(24299, QStringLiteral("Template file to use when building pages:"))));
    m_template = Named(new QLineEdit, QStringLiteral("TxtTemplate"));
    box->addWidget(m_template);
    auto* row = new QHBoxLayout;
    // The names are the keys with which Control finds these buttons again further down, so a name
    // has to be changed in both places.
    const QList<QPair<QString, QString>> buttons = {
        {QStringLiteral("CmdSelecttemplate"), PaneText(24288, QStringLiteral("&Select..."))},
        {QStringLiteral("CmdNewtemplate"), PaneText(24290, QStringLiteral("&New"))},
        {QStringLiteral("CmdEdittemplate"), PaneText(24293, QStringLiteral("Edit N&ow"))},
        {QStringLiteral("CmdDefaulttemplate"), PaneText(24292, QStringLiteral("&Default"))},
        {QStringLiteral("CmdViewtemplate"), PaneText(24284, QStringLiteral("&View in Browser"))},
        {QStringLiteral("CmdHelptemplate"), PaneText(24291, QStringLiteral("Help"))},
    };
    for (const auto& [name, caption] : buttons)
        row->addWidget(Named(new QPushButton(caption), name));
    box->addLayout(row);
    // The last two parameters are references to the member pointers, so the call itself sets
    // m_color and m_colorCode, or the font pair. The handlers below use those members and so have
    // to be connected after both calls.
    const auto colorRow = [this, box](const QString& label, const QString& listName, const QString& codeName,
                                      QComboBox*& list, QLineEdit*& code) {
        box->addWidget(new QLabel(label));
        auto* line = new QHBoxLayout;
        list = Named(new QComboBox, listName);
        // The items are added in the order of the PageColors entries, which lets the list's index
        // be compared directly with PageColors::CustomEntry.
        for (int i = 0; i < PageColors::EntryCount; ++i)
            list->addItem(PageColors::EntryName(i));
        code = Named(new QLineEdit, codeName);
        code->setMaxLength(6);
        line->addWidget(list);
        // The name of the code box decides which string id and which label name the row gets, so
        // another name for "TxtColor" would give both rows the font label's name.
        const bool background = codeName == QLatin1String("TxtColor");
        line->addWidget(Named(new QLabel(PaneText(background ? 24296 : 24295, QStringLiteral("Color Code:"))),
                              background ? QStringLiteral("LabColorcode") : QStringLiteral("LabFontColorcode")));
        line->addWidget(code);
        box->addLayout(line);
    };
    colorRow(PaneText(24298, QStringLiteral("Background color for new page:")), QStringLiteral("CmbColor"),
             QStringLiteral("TxtColor"), m_color, m_colorCode);
    colorRow(PaneText(24294, QStringLiteral("Font (text) color for new page:")), QStringLiteral("CmbFontColor"),
             QStringLiteral("TxtFontcolor"), m_fontColor, m_fontColorCode);
    box->addWidget(PaneNote(PaneText(
        24300, QStringLiteral("Tip:  If you are a novice user, we recommend you leave the template at the default."))));
    box->addStretch(1);
    connect(m_template, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    for (QComboBox* list : {m_color, m_fontColor}) {
        QLineEdit* code = list == m_color ? m_colorCode : m_fontColorCode;
        // activated fires when the person picks an item, also the one already chosen, and not on
        // setCurrentIndex. The pick is taken into the entries and written back before the custom
        // entry gets its extra question.
        connect(list, &QComboBox::activated, this, [this, list, code](int index) {
            Edited();
            WriteControls();
            if (index != PageColors::CustomEntry)
                return;
            const int button = CommonProcs::CustomDialog().ShowCustom(
                PaneText(4804, QStringLiteral("You may enter a custom HTML Hex Color code if one of the default colors does "
                                          "not meet your needs.")),
                PaneText(4805, QStringLiteral("Custom Code Entry Required")), 3,
                {PaneText(4806, QStringLiteral("&Enter Code")), PaneText(4807, QStringLiteral("&View Chart of Color Codes")),
                 PaneText(3220, QStringLiteral("&Cancel"))});
            // Button 2 opens the chart and then, like button 1, puts the focus in the code box.
            // Button 3 gives up the custom entry. Another answer leaves the custom entry chosen
            // and the focus where it is.
            if (button == 2) {
                OpenURL(PaneSetting(QStringLiteral("ColorChartPage"),
                                         AppIdentity::Instance().ProgramDataFile(QStringLiteral("help/colour-chart.htm"))));
            } else if (button == 3) {
                // setCurrentIndex does not raise activated, so this handler is not entered again,
                // and the new entry has to be passed on by the two calls that follow.
                list->setCurrentIndex(15);
                Edited();
                WriteControls();
                list->setFocus();
                return;
            }
            if (button == 1 || button == 2)
                code->setFocus();
        });
    }
    for (QLineEdit* code : {m_colorCode, m_fontColorCode})
        connect(code, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    // Leaving a custom code box for another entry of this window checks the code.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old == m_colorCode || old == m_fontColorCode) && now && isAncestorOf(now) && !m_building)
            TxtColor_LostFocus(static_cast<QLineEdit*>(old));
    });
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdEdittemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdEdittemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdNewtemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdNewtemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdDefaulttemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdDefaulttemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdHelptemplate"))), &QPushButton::clicked, this,
            [this] { ShowHelp(268); });
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdViewtemplate"))), &QPushButton::clicked, this, [this] {
        // An empty box or a folder also fails this test, so the person gets the message and is put
        // back in the box, and the browser is not started.
        if (!QFileInfo(m_template->text()).isFile()) {
            Prompt::Message(PaneText(4895, QStringLiteral("Error\r\nUnable to find the selected file %1."))
                                .replace(QStringLiteral("%1"), m_template->text()),
                            PromptButtons::Ok, PromptIcon::Exclamation, PaneText(501, QStringLiteral("File Error")));
            m_template->setFocus();
            return;
        }
        NetscapeDDEModule::OpenURL(m_template->text());
    });
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdSelecttemplate"))), &QPushButton::clicked, this, [this] {
        // The dialog starts at the current template while that file exists; otherwise it starts at
        // the LastTemplatePath setting, or in the data folder when there is none.
        const QString start = QFileInfo(m_template->text()).isFile()
            ? m_template->text()
            : PaneSetting(QStringLiteral("LastTemplatePath"), GlobalModule::DataFolder());
        const QString chosen = FileDialogs::OpenFile(
            PaneText(4831, QStringLiteral("Select Template for Generating Pages")), start,
            PaneText(4832, QStringLiteral("Web Page Template Files (*.htm);(*.html)|*.htm;*html")));
        if (chosen.isEmpty())
            return;
        m_template->setText(chosen);
        // setText does not emit textEdited, so the change is reported by hand.
        Edited();
    });
    return pane;
}

