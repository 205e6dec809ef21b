/*
 * Runs the page builder's window: it takes a mission's settings, builds a page from them and views
 * or analyzes the result. m_entries holds the mission; ReadControls() copies the controls into it
 * and WriteControls() copies it back, with m_writing set so that the signals this causes are not
 * taken for edits. Which controls are enabled or shown comes from one table of states, put to work
 * by ApplyState(). A build runs inside cmdStart_Click() while events are still handled, so several
 * handlers test m_building, and a close asked for meanwhile waits in m_closeAfterBuild.
 */
#include "ui/builder/generator_form.h"
#include "platform/nested_wait.h"

#include "ui/builder/generator_options_form.h"

#include "builder/build_page_command.h"
#include "builder/engine_defaults.h"
#include "builder/generator_control_states.h"
#include "builder/generator_fields.h"
#include "builder/generator_mission_file.h"
#include "builder/keyword_texts.h"
#include "builder/page_colors.h"
#include "builder/template_files.h"
#include "core/common_module.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/key_codes.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"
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
#include <QMouseEvent>
#include <QTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

QString GeneratorSetting(const QString& key, const QString& defaultValue = {})
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"), key, defaultValue);
}

// Empty until SetAnalyzerFormMaker() fills it, and shared by all windows of this class. Being a
// local static, it exists by its first use, whatever the order in which globals are set up.
// AnalyzeBuiltPage() tests it first, since calling an empty std::function throws.
std::function<IAnalyzerForm*()>& AnalyzerFormMaker()
{
    static std::function<IAnalyzerForm*()> maker;
    return maker;
}

// While this is empty, CmdEdittemplate_Click() asks GetWebPageEditorPath() for the editor; a path
// set here takes its place.
QString& EditorPathForTests()
{
    static QString path;
    return path;
}

} // namespace

void GeneratorForm::SetEditorPathForTests(const QString& path)
{
    EditorPathForTests() = path;
}

// Fills the entries from the settings before the panes exist, then lets WriteControls() carry them
// into the controls once BuildPanes() has made these. The engine's defaults come in between, so
// that the controls get them in the same go.
GeneratorForm::GeneratorForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmGenerator"));
    SetFormMinSize(MinWidthTwips, MinHeightTwips);
    SetHelpContextID(396);
    TemplateFiles::EnsureDefaultTemplate();
    // What the window's load takes from the settings.
    m_entries.OutputDirectory = GeneratorSetting(QStringLiteral("OutputDirectory"));
    m_entries.Template = GeneratorSetting(QStringLiteral("DefaultTemplate"), TemplateFiles::DefaultTemplatePath());
    m_entries.Image = GeneratorSetting(QStringLiteral("DefaultImage"));
    m_entries.BackgroundColor = GeneratorSetting(QStringLiteral("DefaultColor"), QStringLiteral("FFFFFF"));
    m_entries.TextColor = GeneratorSetting(QStringLiteral("TextColor"), QStringLiteral("000000"));
    m_entries.BackgroundColorEntry = PageColors::EntryOfCode(m_entries.BackgroundColor);
    m_entries.TextColorEntry = PageColors::EntryOfCode(m_entries.TextColor);
    // A colour that is not in the list has only its code to show, so the code box gets it too; for
    // a listed colour the code is not copied.
    if (m_entries.BackgroundColorEntry == PageColors::CustomEntry)
        m_entries.BackgroundColorCode = m_entries.BackgroundColor;
    if (m_entries.TextColorEntry == PageColors::CustomEntry)
        m_entries.TextColorCode = m_entries.TextColor;
    for (int i = 1; i <= 7; ++i) {
        // The first choice is stored as "Prompt", the others as "Prompt2" to "Prompt7", the same
        // keys that QueryUnload() writes. Values are held to 0 to 3 for the first and 0 to 1 for
        // the rest: a stored 9 becomes 3 or 1, and text that is no number becomes 0.
        const QString key = i == 1 ? QStringLiteral("Prompt") : QStringLiteral("Prompt%1").arg(i);
        m_entries.Prompt[i] = static_cast<qint16>(qBound(0, GeneratorSetting(key, QStringLiteral("0")).toInt(), i == 1 ? 3 : 1));
    }
    m_entries.DomainName = GeneratorFields::FirstDomain(CommonProcs::ReadSetting(
        CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain")));
    BuildPanes();
    BuildMenus();
    // A new mission starts on the generic engine, with its defaults.
    m_writing = true; // the picker's selection events find no controls to read yet
    m_engines->SetSelectedItem(EngineDefaults::GenericEngineName());
    m_writing = false;
    m_entries.SearchEngine = m_engines->SelectedItem();
    QString engine = m_entries.SearchEngine;
    EngineDefaults::GetDefaults(m_entries, engine, QString());
    UpdateCaption();
    WriteControls();
    EnableControls();
    StateChange(false);
    // Clears whatever the setting up has marked, which StateChange(false) does not do; a mark left
    // here would make QueryUnload() ask about a mission nobody has touched.
    m_entries.MissionChanged = false;
    ShowPane(1);
    // The size the window had when it last closed, in twips.
    const auto stored = [](const QString& key, int least) {
        const QString text = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Main Window"), key,
                                                      QString::number(least));
        const int twips = qRound(Compat::Val(text));
        return twips > 0 ? twips : least;
    };
    resize(Twips::TwipsToPixelsX(stored(QStringLiteral("GeneratorWidth"), MinWidthTwips)),
           Twips::TwipsToPixelsY(stored(QStringLiteral("GeneratorHeight"), MinHeightTwips)));
}

GeneratorForm::~GeneratorForm() = default;

// Finds a control by the name the state table uses: first among those the window registered, then
// among all its children. The result is null when neither has it, so a caller that uses it
// untested, as WriteControls() does with the two colour labels, relies on the control being there.
QWidget* GeneratorForm::Control(const QString& name) const
{
    if (QWidget* widget = m_controls.value(name))
        return widget;
    // The hosted controls' own parts ("txtKeywords" of the basket).
    return findChild<QWidget*>(name);
}

void GeneratorForm::UpdateCaption()
{
    setWindowTitle(m_entries.FileName.isEmpty() ? Text(4940, QStringLiteral("Page Builder"))
                                                : GeneratorMissionFile::Caption(m_entries.FileName));
}

void GeneratorForm::MakeVisible()
{
    // Only a window without a frame gets one, and the handler with it; later calls, as from
    // LoadGeneratorMission() on an open window, just show it. Without the test on SubWindow() each
    // call would connect another handler.
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow()) {
        main->ShowChildForm(this);
        // Each time it becomes the active window its controls are brought up
        // to date (a page removed meanwhile hides its buttons), no change marked.
        if (QMdiSubWindow* sub = SubWindow())
            connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
                // StateChange() applies the Ready state, which would undo the Building state under
                // a running build.
                if (m_building)
                    return;
                ReadControls();
                StateChange(false);
            });
    } else {
        show();
    }
}

void GeneratorForm::BuildMenus()
{
    BuildStandardMenus();
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
        // New, Open, Save, Save As, Close Mission, Close All, Delete Mission,
        // then the shared items.
        const auto insertBefore = [this, file](const QString& before, const QString& name, const QString& caption,
                                               const QKeySequence& shortcut) {
            // AddMenuItem() puts the item into the menu, so it is taken out and put in again
            // before the named one. Items set before the same neighbour keep the order of the
            // calls: Save, then Save As, then Close.
            QAction* action = AddMenuItem(file, name, caption, shortcut);
            file->removeAction(action);
            file->insertAction(Item(before), action);
            return action;
        };
        QAction* save = insertBefore(QStringLiteral("mnuFileClose"), QStringLiteral("mnuFileSave"),
                                     QStringLiteral("&Save Mission"), QKeySequence(Qt::CTRL | Qt::Key_S));
        QAction* saveAs = insertBefore(QStringLiteral("mnuFileClose"), QStringLiteral("mnuFileSaveAs"),
                                       QStringLiteral("Save Mission &As..."), {});
        QAction* remove = insertBefore(QStringLiteral("mnuFileSep1"), QStringLiteral("mnuFileDeleteMission"),
                                       QStringLiteral("&Delete Mission..."), {});
        if (QAction* close = Item(QStringLiteral("mnuFileClose")))
            close->setText(QStringLiteral("&Close Mission"));
        connect(remove, &QAction::triggered, this, [this] {
            // The entries are brought up to date first, as DeleteMission() works on them. When it
            // returns false, the window stays open.
            ReadControls();
            if (!GeneratorMissionFile::DeleteMission(m_entries))
                return;
            if (QMdiSubWindow* sub = SubWindow())
                sub->close();
            else
                close();
        });
        connect(save, &QAction::triggered, this, &GeneratorForm::mnuFileSave_Click);
        connect(saveAs, &QAction::triggered, this, &GeneratorForm::mnuFileSaveAs_Click);
        // Exit closes this window first (with its save question), then the program.
        if (QAction* exit = Item(QStringLiteral("mnuFileExit"))) {
            // Drops the connections the action already has to this window, or they would run
            // beside the handler connected next.
            exit->disconnect(this);
            connect(exit, &QAction::triggered, this, [this] {
                if (m_building) {
                    // The build stops first; the window and then the program
                    // close when it has given up.
                    m_exitAfterBuild = true;
                    // Both flags go up before the stop is called: CmdStop_Click() leaves out its
                    // message when it sees m_closeAfterBuild, and cmdStart_Click() reads both once
                    // the build has returned.
                    m_closeAfterBuild = true;
                    CmdStop_Click();
                    return;
                }
                QMdiSubWindow* sub = SubWindow();
                const bool closed = sub != nullptr ? sub->close() : close();
                if (!closed)
                    return;
                if (MainMDIForm* main = MainMDIForm::Instance())
                    main->mnuFileExit_Click();
            });
        }
    }
    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), QStringLiteral("&Mission"), QStringLiteral("mnuTools"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, &GeneratorForm::cmdStart_Click);
    AddMenuItem(mission, QStringLiteral("mnuMissionPause"), QStringLiteral("&Pause"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("Sto&p")), &QAction::triggered, this,
            &GeneratorForm::CmdStop_Click);
    AddMenuItem(mission, QStringLiteral("mnuMissionSep1"), QStringLiteral("-"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results")),
            &QAction::triggered, this, &GeneratorForm::cmdViewLastPage_Click);
}

// Takes the controls as the truth and overwrites the entries, so entries changed in code must be
// written out with WriteControls() before the next call, or the change is lost.
void GeneratorForm::ReadControls()
{
    GeneratorEntries& e = m_entries;
    e.DomainName = m_domain->currentText();
    e.OutputDirectory = m_output->text();
    e.PageName = m_page->text();
    e.SearchEngine = m_engines->SelectedItem();
    e.EngineType = m_engines->EngineType();
    e.EngineImportance = m_engines->EngineImportance();
    e.EngineGeo = m_engines->EngineGeo();
    e.EngineRegion = m_engines->EngineRegion();
    e.UseDefaultSettings = !m_optDefault[1]->isChecked();
    e.KeywordsText = m_basket->KeywordsControlText();
    e.Title = m_title->text();
    e.Image = m_image->text();
    e.HeadingCheck = m_chkHeading->isChecked() ? 1 : 0;
    e.Heading = m_heading->text();
    e.CompanyName = m_company->text();
    // The text box gives bare line feeds, while the entries keep CR LF. WriteControls() turns them
    // back before it compares, or it would see a difference in every text of several lines and
    // reset it.
    e.Body = m_body->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    e.URL = m_url->text();
    e.LinkingText = m_linkText->text();
    e.MetaKeywordCheck = m_chkMetaKeyword->isChecked() ? 1 : 0;
    e.MetaKeywordTag = m_metaKeywords->toPlainText();
    e.MetaDescriptionCheck = m_chkMetaDescription->isChecked() ? 1 : 0;
    e.MetaDescTag = m_metaDescription->toPlainText();
    // checkedId() is -1 while no button of a group is chosen; this is kept as 0.
    for (int i = 1; i <= 7; ++i)
        e.Prompt[i] = static_cast<qint16>(qMax(0, m_prompts[i]->checkedId()));
    e.Template = m_template->text();
    e.BackgroundColorEntry = m_color->currentIndex();
    e.BackgroundColorCode = m_colorCode->text();
    // Below CustomEntry the list settles the colour. For the custom entry only the typed code is
    // taken over, and BackgroundColor keeps its former value.
    if (e.BackgroundColorEntry < PageColors::CustomEntry)
        e.BackgroundColor = PageColors::EntryCode(e.BackgroundColorEntry);
    e.TextColorEntry = m_fontColor->currentIndex();
    e.TextColorCode = m_fontColorCode->text();
    if (e.TextColorEntry < PageColors::CustomEntry)
        e.TextColor = PageColors::EntryCode(e.TextColorEntry);
}

// Shows the entries in the controls. m_writing is up throughout, so Edited() and PaneEntered()
// return at once when a setter sets them off; otherwise Edited() would read half-written controls
// back into the entries and mark the mission as changed.
void GeneratorForm::WriteControls()
{
    const GeneratorEntries& e = m_entries;
    m_writing = true;
    // Sets a box only when its text differs, since setText() moves the cursor to the end and drops
    // the undo history.
    const auto set = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    if (m_domain->currentText() != e.DomainName)
        m_domain->setEditText(e.DomainName);
    set(m_output, e.OutputDirectory);
    set(m_page, e.PageName);
    m_engines->SetEngineType(e.EngineType);
    m_engines->SetEngineImportance(e.EngineImportance);
    if (m_engines->SelectedItem() != e.SearchEngine) {
        if (e.SearchEngine.isEmpty())
            m_engines->UnselectAll();
        else
            m_engines->SetSelectedItem(e.SearchEngine);
    }
    m_optDefault[e.UseDefaultSettings ? 0 : 1]->setChecked(true);
    if (m_basket->KeywordsControlText() != e.KeywordsText)
        m_basket->SetKeywordsControlText(e.KeywordsText);
    set(m_title, e.Title);
    set(m_image, e.Image);
    m_chkHeading->setChecked(e.HeadingCheck != 0);
    set(m_heading, e.Heading);
    m_heading->setEnabled(e.HeadingCheck != 0 && !m_building);
    set(m_company, e.CompanyName);
    const QString body = QString(e.Body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_body->toPlainText() != body)
        m_body->setPlainText(body);
    set(m_url, e.URL);
    set(m_linkText, e.LinkingText);
    m_chkMetaKeyword->setChecked(e.MetaKeywordCheck != 0);
    if (m_metaKeywords->toPlainText() != e.MetaKeywordTag)
        m_metaKeywords->setPlainText(e.MetaKeywordTag);
    m_chkMetaDescription->setChecked(e.MetaDescriptionCheck != 0);
    if (m_metaDescription->toPlainText() != e.MetaDescTag)
        m_metaDescription->setPlainText(e.MetaDescTag);
    for (int i = 1; i <= 7; ++i) {
        // A stored value without a button of its own leaves the group as it stands.
        if (QAbstractButton* button = m_prompts[i]->button(e.Prompt[i]))
            button->setChecked(true);
    }
    set(m_template, e.Template);
    m_color->setCurrentIndex(e.BackgroundColorEntry);
    set(m_colorCode, e.BackgroundColorCode);
    m_colorCode->setVisible(e.BackgroundColorEntry == PageColors::CustomEntry);
    Control(QStringLiteral("LabColorcode"))->setVisible(e.BackgroundColorEntry == PageColors::CustomEntry);
    m_fontColor->setCurrentIndex(e.TextColorEntry);
    set(m_fontColorCode, e.TextColorCode);
    m_fontColorCode->setVisible(e.TextColorEntry == PageColors::CustomEntry);
    Control(QStringLiteral("LabFontColorcode"))->setVisible(e.TextColorEntry == PageColors::CustomEntry);
    // Lowered outright rather than put back to its earlier value, so code that raises m_writing
    // itself cannot call this and still count on being muted afterwards.
    m_writing = false;
}

// Each flag follows its comparison both ways: with "Blue widgets" as the last title, " Blue
// widgets " counts as unmodified and "Red widgets" as modified, and typing the old text again
// lowers the flag.
void GeneratorForm::Edited()
{
    if (m_writing)
        return;
    ReadControls();
    GeneratorEntries& e = m_entries;
    e.TitleModified = e.Title.trimmed() != e.LastTitle;
    e.HeadingModified = e.Heading.trimmed() != e.LastHeading;
    e.LinkTextModified = e.LinkingText.trimmed() != e.LastLinkText;
    StateChange(true);
}

// The index runs one behind the pane numbers of SetFocusForTab(): index 2 serves the keyword
// basket, which is pane 3 there, and index 3 the title, which is pane 4. The texts are set up in
// the entries, between reading the controls and writing them back, so that they start from what
// was typed last.
void GeneratorForm::PaneEntered(int index)
{
    if (m_writing)
        return;
    ReadControls();
    KeywordTexts texts(m_entries);
    if (index == 3) {
        if (!m_entries.DomainName.trimmed().isEmpty() && m_entries.URL.isEmpty())
            texts.FillInURL();
        texts.SetUpLinkText();
        texts.SetUpTitle();
        texts.SetUpHeading();
    } else if (index == 4 && !m_building) {
        EngineDefaults::RefreshMetaTags(*this);
    } else if (index == 2) {
        // The basket's import of meta-tag keywords reads the domain's page.
        m_basket->SetMetaTagImportURL(m_domain->currentText());
    }
    WriteControls();
    SetFocusForTab();
}

void GeneratorForm::SetFocusForTab()
{
    // The first control of the pane in front; nothing before the window shows.
    if (!isVisible())
        return;
    const auto focus = [](QWidget* widget) {
        if (widget != nullptr && widget->isEnabled() && widget->isVisible())
            widget->setFocus(Qt::OtherFocusReason);
    };
    switch (CurrentPane()) {
    case 1: focus(m_domain); break;
    case 3:
        if (m_basket->isVisible())
            m_basket->FocusKeywordsControl();
        break;
    case 4: focus(m_title); break;
    case 6:
        if (QAbstractButton* chosen = m_prompts[1]->checkedButton(); chosen && m_prompts[1]->button(0)->isEnabled())
            focus(chosen);
        break;
    case 7: focus(m_template); break;
    default: break;
    }
}

int GeneratorForm::CurrentPane() const
{
    // Tabs count from 0 and panes from 1: tab index 3 is pane 4.
    return m_tabs->currentIndex() + 1;
}

void GeneratorForm::ShowPane(int pane)
{
    IGeneratorForm::ShowPane(pane);
    if (pane >= 1 && pane <= 7)
        m_tabs->setCurrentIndex(pane - 1);
}

void GeneratorForm::SetFocusTo(GeneratorControl control)
{
    IGeneratorForm::SetFocusTo(control);
    QWidget* target = nullptr;
    switch (control) {
    case GeneratorControl::DomainName: target = m_domain; break;
    case GeneratorControl::OutputDirectory: target = m_output; break;
    case GeneratorControl::Page:
        target = m_page;
        m_page->selectAll();
        break;
    case GeneratorControl::EngineList: target = m_engines; break;
    case GeneratorControl::Keywords: m_basket->FocusKeywordsControl(); return;
    case GeneratorControl::Title: target = m_title; break;
    case GeneratorControl::Image: target = m_image; break;
    case GeneratorControl::Body: target = m_body; break;
    case GeneratorControl::URL: target = m_url; break;
    case GeneratorControl::LinkingText: target = m_linkText; break;
    case GeneratorControl::Template: target = m_template; break;
    case GeneratorControl::DefaultTemplateButton: target = Control(QStringLiteral("CmdDefaulttemplate")); break;
    case GeneratorControl::BackgroundColorCode: target = m_colorCode; break;
    case GeneratorControl::TextColorCode: target = m_fontColorCode; break;
    case GeneratorControl::None: break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

namespace {

// Changes one property of a widget and of the menu item of the same name, whichever of the two
// exists: visibility for Shown, Hidden and ShownIfBuilt, otherwise the enabled state. The other
// property is left alone, and Same touches neither. The condition counts only for the looks with
// "If" in their name, and the caller works it out.
void ApplyLook(QWidget* widget, QAction* action, GeneratorControlStates::Look look, bool condition)
{
    using L = GeneratorControlStates::Look;
    bool enable = false;
    bool show = false;
    switch (look) {
    case L::Same: return;
    case L::Enabled: enable = true; break;
    case L::Disabled: enable = false; break;
    case L::EnabledIfEngine:
    case L::EnabledIfCustom: enable = condition; break;
    case L::Shown: show = true; break;
    case L::Hidden: show = false; break;
    case L::ShownIfBuilt: show = condition; break;
    }
    const bool visibility = look == L::Shown || look == L::Hidden || look == L::ShownIfBuilt;
    if (widget)
        visibility ? widget->setVisible(show) : widget->setEnabled(enable);
    if (action)
        visibility ? action->setVisible(show) : action->setEnabled(enable);
}

} // namespace

// Walks the table of controls and gives each one the look listed for the state. The conditions are
// worked out afresh at every call: with an engine chosen and the default settings on,
// EnabledIfEngine enables and EnabledIfCustom disables. Whether a page is built is read from the
// disk, so a deleted page is noticed at the next call.
static void ApplyState(GeneratorForm& form, QTabWidget* tabs, int state, const GeneratorEntries& e)
{
    const bool engine = !e.SearchEngine.isEmpty();
    const bool built = QFileInfo(BuildPageCommand::BuiltPagePath(e)).isFile();
    for (const GeneratorControlStates::Row& row : GeneratorControlStates::Rows()) {
        const QString name = QString::fromLatin1(row.control);
        const GeneratorControlStates::Look look = row.look[state];
        bool condition = false;
        if (look == GeneratorControlStates::Look::EnabledIfEngine)
            condition = engine;
        else if (look == GeneratorControlStates::Look::EnabledIfCustom)
            condition = engine && !e.UseDefaultSettings;
        else if (look == GeneratorControlStates::Look::ShownIfBuilt)
            condition = built;
        // Pane rows name tabs, not widgets: "pane4" is tab index 3. Only the plain Enabled look
        // opens a tab; any other but Same shuts it, the conditional ones included.
        if (name.startsWith(QLatin1String("pane"))) {
            const int index = name.mid(4).toInt() - 1;
            if (look != GeneratorControlStates::Look::Same)
                tabs->setTabEnabled(index, look == GeneratorControlStates::Look::Enabled);
            continue;
        }
        ApplyLook(form.Control(name), form.Item(name), look, condition);
    }
}

void GeneratorForm::StateChange(bool changed)
{
    // False only brings the controls up to date: it never clears the mark.
    if (changed)
        m_entries.MissionChanged = true;
    m_cmdStart->setText(Text(4802, QStringLiteral("Build &Page")));
    ApplyState(*this, m_tabs, GeneratorControlStates::Ready, m_entries);
}

void GeneratorForm::EnterBuildingState()
{
    // Applied before the focus moves, as a Stop button that is still disabled would not take it.
    ApplyState(*this, m_tabs, GeneratorControlStates::Building, m_entries);
    m_cmdStop->setFocus();
}

void GeneratorForm::EnableControls()
{
    ApplyState(*this, m_tabs, GeneratorControlStates::Restored, m_entries);
    // Comes after the table, whose conditions do not cover the check box: the heading box is open
    // only while the heading is checked.
    m_heading->setEnabled(m_entries.HeadingCheck != 0);
    QApplication::restoreOverrideCursor();
}

void GeneratorForm::Yield()
{
    // Handles waiting events in the middle of whatever called it. During a build cmdStart_Click()
    // is still on the stack then, so a click on Stop or a close reaches this window with
    // m_building up, and handlers have to reckon with that.
    NestedWait::ProcessEvents("GeneratorForm::Yield");
}

void GeneratorForm::cmdStart_Click()
{
    if (m_building)
        return;
    ReadControls();
    // Raised before the command exists and lowered after it is gone, which the inner block sees
    // to. A second start, by F5 for instance, returns above, and closes are put off for as long as
    // the flag is up.
    m_building = true;
    {
        BuildPageCommand command(*this);
        command.Run();
    }
    m_building = false;
    WriteControls();
    if (m_entries.StopBuild || m_closeAfterBuild) {
        // Whatever stopped the build restored the window already.
    }
    if (m_closeAfterBuild) {
        // Both flags are lowered before the window closes, so a close that the save question calls
        // off is not tried again after the next build. m_building has to be down by now, or
        // QueryUnload() would only put the close off once more.
        m_closeAfterBuild = false;
        const bool exit = std::exchange(m_exitAfterBuild, false);
        // The frame closes, not the window inside it, which would leave the
        // frame standing empty. Its save question may keep it open, and then
        // the program too.
        QMdiSubWindow* sub = SubWindow();
        const bool closed = sub != nullptr ? sub->close() : close();
        if (closed && exit) {
            if (MainMDIForm* main = MainMDIForm::Instance())
                main->mnuFileExit_Click();
        }
    }
}

// Only asks the build to stop: it sets m_entries.StopBuild, and m_building stays up until Run()
// has returned to cmdStart_Click(). The controls are restored at once, yet a new start does
// nothing until then.
void GeneratorForm::CmdStop_Click()
{
    if (!m_building)
        return;
    m_entries.StopBuild = true;
    EnableControls();
    GlobalModule::SetStatus(QString());
    ShowPane(1);
    if (!m_closeAfterBuild)
        Prompt::Message(QStringLiteral("You cancelled page generation. The page was not written: a page that was "
                                       "there before is as it was."),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        Text(4911, QStringLiteral("Generation Cancelled")));
}

void GeneratorForm::cmdViewLastPage_Click()
{
    ReadControls();
    const QString path = BuildPageCommand::BuiltPagePath(m_entries);
    // The disk is asked again at the click, since the page may have been deleted after its buttons
    // were shown; they are then hidden.
    if (!QFileInfo(path).isFile()) {
        Prompt::Message(Text(4818, QStringLiteral("Please enter a page name and other required information first, "
                                                  "then click the 'Build Page' button.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4912, QStringLiteral("File Does Not Exist")));
        m_cmdViewLastPage->hide();
        m_cmdCritic->hide();
        return;
    }
    ViewPage(path);
}

void GeneratorForm::CmdCritic_Click()
{
    ReadControls();
    const QString path = BuildPageCommand::BuiltPagePath(m_entries);
    if (!QFileInfo(path).isFile()) {
        Prompt::Message(Text(4818, QStringLiteral("Please enter a page name and other required information first, "
                                                  "then click the 'Build Page' button.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4912, QStringLiteral("File Does Not Exist")));
        m_cmdViewLastPage->hide();
        m_cmdCritic->hide();
        return;
    }
    AnalyzeBuiltPage(path);
}

void GeneratorForm::ViewPage(const QString& path)
{
    QPointer<QWidget> parent(this);
    NetscapeDDEModule::OpenURL(path, false, true, nullptr, &parent, 0, true);
}

void GeneratorForm::SetAnalyzerFormMaker(std::function<IAnalyzerForm*()> maker)
{
    AnalyzerFormMaker() = std::move(maker);
}

void GeneratorForm::AnalyzeBuiltPage(const QString& path)
{
    // No maker and a maker that returns null end alike, in the message below. The keywords and the
    // mission path are set before Analyze(), which gets the request last.
    if (IAnalyzerForm* analyzer = AnalyzerFormMaker() ? AnalyzerFormMaker()() : nullptr) {
        CAnalyzerInfo request;
        BuildPageCommand::FillAnalysisRequest(m_entries, path, request);
        analyzer->SetBasketKeywords(KeywordTexts::BasketKeywords(m_entries.KeywordsText));
        analyzer->SetMissionPath(QString());
        analyzer->Analyze(request);
        return;
    }
    Prompt::Message(Text(8700, QStringLiteral("This option is currently not available in this version.")),
                    PromptButtons::Ok, PromptIcon::Exclamation);
}

void GeneratorForm::ShowHelp(int topic)
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->DisplayHelpID(static_cast<qint16>(topic));
}

void GeneratorForm::ShowHelp()
{
    ShowHelp(GeneratorFields::PaneHelpTopic(CurrentPane()));
}

bool GeneratorForm::InsureConnection()
{
    MainMDIForm* main = MainMDIForm::Instance();
    return main == nullptr || main->InsureConnection(false);
}

void GeneratorForm::OpenURL(const QString& url)
{
    QPointer<QWidget> parent(this);
    NetscapeDDEModule::OpenURL(url, false, true, nullptr, &parent);
}

void GeneratorForm::BringToFront()
{
    raise();
    activateWindow();
}

void GeneratorForm::cmdNext_Click()
{
    ShowPane(qMin(CurrentPane() + 1, 7));
}

void GeneratorForm::cmdBack_Click()
{
    ShowPane(qMax(CurrentPane() - 1, 1));
}

void GeneratorForm::keyPressEvent(QKeyEvent* event)
{
    ChildWindow::keyPressEvent(event);
}

bool GeneratorForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Focus changes while WriteControls() works or a build runs are not the person leaving a box.
    // Without the last test, a further loss of focus before the domain message is closed would
    // queue a second message.
    if (type == QEvent::FocusOut && !m_writing && !m_building && !m_domainRefusalPending) {
        // A box is left for another control; a box that opens or a window
        // that takes over leaves it only for the moment.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == m_domain)
                cmbDomainName_LostFocus();
            else if (watched == m_output)
                txtOutputDirectory_LostFocus();
            else if (watched == m_page)
                txtPage_LostFocus();
        }
    } else if (type == QEvent::KeyPress && watched == m_heading && m_heading->isEnabled()) {
        // Keys for which KeyAsciiOf() gives 0 pass without a question. For the others, a No in
        // txtHeading_KeyPress() swallows the key before the box sees it.
        if (KeyCodes::KeyAsciiOf(*static_cast<QKeyEvent*>(event)) != 0 && !txtHeading_KeyPress())
            return true; // dropped
    } else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Topic 0 means that the object is no tip link, and the click goes on to the base class.
        if (const int topic = GeneratorFields::TipLinkTopic(watched->objectName()); topic != 0) {
            ShowHelp(topic);
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void GeneratorForm::cmbDomainName_LostFocus()
{
    ReadControls();
    if (GeneratorFields::HoldsSeveralDomains(m_entries.DomainName)) {
        // Told once the pane change or click that left the box is over, so
        // that bringing pane 1 back does not run inside it.
        m_domainRefusalPending = true;
        QTimer::singleShot(0, this, [this] {
            // A build that started meanwhile refuses the domain itself.
            if (m_building || !GeneratorFields::HoldsSeveralDomains(m_domain->currentText())) {
                // The text may have been corrected before the timer fired, so it is tested again.
                // The flag must be lowered on both ways out, or eventFilter() would ignore every
                // later loss of focus.
                m_domainRefusalPending = false;
                return;
            }
            ShowPane(1);
            m_domain->setFocus(Qt::OtherFocusReason);
            Prompt::Message(Text(4808, QStringLiteral("Please enter one domain only and remove the comma from the "
                                                      "domain name.")),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(4809, QStringLiteral("Invalid Domain")));
            m_domainRefusalPending = false;
        });
        return;
    }
    const QString domain = GeneratorFields::DomainWithoutScheme(m_entries.DomainName);
    if (domain != m_entries.DomainName) {
        // The order matters: WriteControls() first puts the changed name in the box, then Edited()
        // reads the box back and marks the change. Edited() alone would fetch the old text again,
        // and WriteControls() alone marks nothing.
        m_entries.DomainName = domain;
        WriteControls();
        Edited();
    }
    // A link address the person has not edited follows the domain (an empty
    // domain would give "http:///": the address then stays).
    if (m_entries.URL == m_entries.FilledURL && !m_entries.DomainName.trimmed().isEmpty()) {
        // No Edited() follows: an address that merely goes along with the domain marks no change
        // of its own.
        KeywordTexts(m_entries).FillInURL();
        WriteControls();
    }
}

// An empty box is left alone, and the remembered folder stays. A relative folder is not remembered
// even if it exists, since what it means depends on the working directory of the run.
void GeneratorForm::txtOutputDirectory_LostFocus()
{
    ReadControls();
    if (m_entries.OutputDirectory.isEmpty())
        return;
    const QString folder = BuildPageCommand::OutputFolder(m_entries.OutputDirectory);
    if (folder != m_entries.OutputDirectory) {
        m_entries.OutputDirectory = folder;
        WriteControls();
        Edited();
    }
    // Only a folder that is there is remembered; the build offers to make one.
    if (QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir())
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                  QStringLiteral("OutputDirectory"), folder);
}

void GeneratorForm::txtPage_LostFocus()
{
    ReadControls();
    const QString name = GeneratorFields::PageNameLeft(m_entries.PageName);
    // A name that needs no change returns here, so merely passing through the box does not mark
    // the mission as changed.
    if (m_entries.PageName.isEmpty() || name == m_entries.PageName)
        return;
    m_entries.PageName = name;
    WriteControls();
    Edited();
}

void GeneratorForm::KeywordBasket1_LostFocus()
{
    if (m_writing || m_building)
        return;
    bool changed = false;
    // The flag reports whether the text came back different; if not, the basket is not touched.
    const QString text = GeneratorFields::WithoutPhraseQuotes(m_basket->KeywordsControlText(), changed);
    if (!changed)
        return;
    m_basket->Clear();
    m_basket->SetKeywordsControlText(text);
}

// Tells eventFilter() whether the key may go through. HeadingKeyAsks() decides from the text
// already in the box, without the new key, whether the question comes up at all.
bool GeneratorForm::txtHeading_KeyPress()
{
    if (!GeneratorFields::HeadingKeyAsks(m_heading->text()))
        return true;
    return Prompt::Message(Text(4951, QStringLiteral("The heading tag is not recommended or necessary for %1.  Do you "
                                                     "wish to generate this tag anyway?"))
                               .replace(QStringLiteral("%1"), m_engines->SelectedItem()),
                           PromptButtons::YesNo, PromptIcon::Exclamation, Text(4952, QStringLiteral("Heading Tag")), 2)
        == PromptAnswer::Yes;
}

bool GeneratorForm::PromptToSaveMissionChanges()
{
    return GeneratorMissionFile::PromptToSaveMissionChanges(*this);
}

void GeneratorForm::mnuFileSave_Click()
{
    ReadControls();
    GeneratorMissionFile::Save(*this);
    UpdateCaption();
    // Passing the mark itself changes nothing about it: if the save left it up it stays up, and if
    // it is down only the controls are refreshed.
    StateChange(m_entries.MissionChanged);
}

void GeneratorForm::mnuFileSaveAs_Click()
{
    ReadControls();
    if (GeneratorMissionFile::DoFileSaveAs(m_entries))
        mnuFileSave_Click();
    UpdateCaption();
}

bool GeneratorForm::LoadGeneratorMission(const QString& filenamein)
{
    if (!GeneratorMissionFile::Read(filenamein, m_entries))
        return false;
    // Written before the window is shown: activation and pane changes call ReadControls(), which
    // would replace the loaded mission with what the controls held before. A file that cannot be
    // read returns above, with the controls untouched.
    WriteControls();
    UpdateCaption();
    MakeVisible();
    ShowPane(1);
    StateChange(false);
    return true;
}

// Tells that a refusal by QueryUnload() is only a delay: while a build runs, the close is tried
// again once the build has returned.
bool GeneratorForm::ClosesAfterItsWork() const
{
    return m_building;
}

// Decides whether the window may close; false keeps it open. It can run twice for one close: first
// during a build, where it only asks the build to stop, and again when cmdStart_Click() closes the
// window.
bool GeneratorForm::QueryUnload()
{
    if (m_building) {
        // A close during a build stops it first; the window closes when the
        // build has given up, and the program ends then when its end was asked.
        m_closeAfterBuild = true;
        if (MainMDIForm* main = MainMDIForm::Instance(); main != nullptr && main->Closing())
            m_exitAfterBuild = true;
        CmdStop_Click();
        return false;
    }
    ReadControls();
    if (m_entries.MissionChanged) {
        const GeneratorMissionFile::SaveAnswer answer = GeneratorMissionFile::AskToSaveMissionChanges(*this, true);
        if (answer == GeneratorMissionFile::SaveAnswer::Cancel)
            return false; // the close (or the program's exit) is called off
        if (answer == GeneratorMissionFile::SaveAnswer::Yes && m_entries.MissionChanged)
            return false; // the save failed: the mission stays open
        // Reached after a save that worked or a No. Lowering the mark keeps a second pass from
        // asking about changes that have been given up.
        m_entries.MissionChanged = false;
    }
    // What the window stores when it closes.
    const QString file = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Generator");
    // A minimized or maximized frame does not give the size the person chose, so the size stored
    // earlier then stays.
    if (QMdiSubWindow* sub = SubWindow(); sub == nullptr || (!sub->isMinimized() && !sub->isMaximized())) {
        const QString main = QStringLiteral("Main Window");
        CommonProcs::WriteSetting(file, main, QStringLiteral("GeneratorWidth"),
                                  QString::number(qRound(Twips::PixelsToTwipsX(width()))));
        CommonProcs::WriteSetting(file, main, QStringLiteral("GeneratorHeight"),
                                  QString::number(qRound(Twips::PixelsToTwipsY(height()))));
    }
    // These become the starting values of the next new window, where the constructor reads them.
    // An empty template is stored here as well, but does not replace LastTemplatePath.
    CommonProcs::WriteSetting(file, section, QStringLiteral("DefaultTemplate"), m_entries.Template);
    CommonProcs::WriteSetting(file, section, QStringLiteral("DefaultImage"), m_entries.Image);
    GlobalModule::UserConfig().Set(QStringLiteral("ReporterPreferredEngines"), m_engines->PreferredEngines());
    CommonProcs::WriteSetting(file, section, QStringLiteral("DefaultColor"), m_entries.BackgroundColor);
    CommonProcs::WriteSetting(file, section, QStringLiteral("TextColor"), m_entries.TextColor);
    if (!m_entries.Template.isEmpty())
        CommonProcs::WriteSetting(file, section, QStringLiteral("LastTemplatePath"), m_entries.Template);
    for (int i = 1; i <= 7; ++i)
        CommonProcs::WriteSetting(file, section, i == 1 ? QStringLiteral("Prompt") : QStringLiteral("Prompt%1").arg(i),
                                  QString::number(m_entries.Prompt[i]));
    // Comes last, when nothing in here can call the close off any more.
    ApplyState(*this, m_tabs, GeneratorControlStates::Closing, m_entries);
    return true;
}

void GeneratorForm::CmdEdittemplate_Click()
{
    const QString editor = EditorPathForTests().isEmpty() ? GlobalModule::GetWebPageEditorPath(false)
                                                          : EditorPathForTests();
    // The editor gets the template as its one argument: no shell sees it.
    if (editor.isEmpty() || !QProcess::startDetached(editor, {m_template->text().trimmed()})) {
        Prompt::Message(QStringLiteral("Error Attempting to Load your Editor:\r\n%1\r\nCheck the path in your settings "
                                       "before editting.")
                            .arg(editor),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(8704, QStringLiteral("Program Load Error")));
        Control(QStringLiteral("CmdEdittemplate"))->setEnabled(false);
    }
}

void GeneratorForm::CmdNewtemplate_Click()
{
    if (Prompt::Message(Text(4825, QStringLiteral("Load a new copy of default-template400.htm into your Editor?")),
                        PromptButtons::YesNo, PromptIcon::Question,
                        Text(4826, QStringLiteral("Load New Default Template")), 2)
        != PromptAnswer::Yes)
        return;
    const QString path = TemplateFiles::NewTemplate();
    if (path.isEmpty()) {
        Prompt::Message(Text(4822, QStringLiteral("The default template file %1 is missing!  You need to reinstall the "
                                                  "software to restore this file."))
                            .replace(QStringLiteral("%1"), TemplateFiles::ShippedTemplatePath()),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4823, QStringLiteral("Missing Default Template")));
        return;
    }
    // CmdEdittemplate_Click() takes the path from this box, so the box must have the new file
    // before the editor is started.
    m_template->setText(path);
    Edited();
    CmdEdittemplate_Click();
}

void GeneratorForm::CmdDefaulttemplate_Click()
{
    const PromptAnswer answer = Prompt::Message(
        Text(4820, QStringLiteral("Should the default-template400.htm backup file be restored as well?\r\n(This will "
                                  "overwrite any customizations you may have made to the default template and restore "
                                  "all original template settings).")),
        PromptButtons::YesNo, PromptIcon::Question, Text(4821, QStringLiteral("Template Default Requested")), 2);
    // A No still switches to the default template and leaves the file as it is. Only a Yes
    // restores the file, and a restore that fails leaves the box unchanged too.
    if (answer == PromptAnswer::Yes && !TemplateFiles::RestoreDefaultTemplate()) {
        Prompt::Message(Text(4822, QStringLiteral("The default template file %1 is missing!  You need to reinstall the "
                                                  "software to restore this file."))
                            .replace(QStringLiteral("%1"), TemplateFiles::ShippedTemplatePath()),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4823, QStringLiteral("Missing Default Template")));
        return;
    }
    m_template->setText(TemplateFiles::DefaultTemplatePath());
    Edited();
}

#include "moc_generator_form.cpp"
