#include "ui/reporter/mission_form.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/deep_search_controls.h"
#include "reporter/mission_form_delivery.h"
#include "reporter/mission_defaults.h"
#include "reporter/mission_deletion.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_options.h"
#include "reporter/mission_run.h"
#include "reporter/mission_state.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/reporter/send_now_button.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/close_after_send_now.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"
#include "ui/validate_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QLabel>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>

namespace {

const QString FormModule = QStringLiteral("MissionForm");
constexpr qint32 MinWidthTwips = 9400;
constexpr qint32 MinHeightTwips = 7500;

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

QString ReadIni(const QString& section, const QString& key, const QString& fallback)
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), section, key, fallback);
}

void WriteIni(const QString& section, const QString& key, const QString& value)
{
    CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), section, key, value);
}

QString StopCaption()
{
    return Localized(8786, "&Stop");
}

} // namespace

// The model as this window holds it: the run's delivery is the window's, the
// run's menu refreshes reach the window's menus, and deleting the mission
// closes the window.
class MissionForm::FormModel : public MissionFormModel, public IMissionDeletionWindow {
public:
    explicit FormModel(MissionForm& form) : m_form(form) {}

    // The window's delivery, with the deep search run by the window's controls.
    IMissionDelivery* Delivery() override { return m_form.m_deepSearchDelivery.get(); }
    void UpdateDeepSearchButtons() override { m_form.m_deepSearch->UpdateDeepSearchButtons(); }
    void UpdateMenus() override
    {
        MissionFormModel::UpdateMenus();
        m_form.UpdateMenus();
    }
    void RemoveFromRecentFiles(const QString& fileName) override { MruList::Instance().Remove(fileName); }
    // Save As asks for the name in the main window's Save As dialog, and puts
    // the file saved at the top of the recent files.
    QString GetSaveAsFilename(const QString& fileName) override { return MissionFileDialogs::GetSaveAsFilename(fileName); }
    void AddRecentFile(const QString& fileName) override { MruList::Instance().Add(fileName); }
    void SetDataChanged(bool changed) override { MissionFormModel::SetDataChanged(changed); }
    void Unload() override
    {
        // A run that is inside one of its handlers (a stop from the analysis
        // during a wait of its Start) keeps its window until the handler is over.
        if (m_form.m_run && m_form.m_run->InsideCall()) {
            m_form.m_run->UnloadWhenOutOfCalls();
            return;
        }
        MissionFormModel::Unload();
    }
    // The run's "view the results" (asked or always) shows them in the browser
    // as the window's Results button does.
    void ResultsButton_Click() override { m_form.ResultsButton_Click(); }

private:
    MissionForm& m_form;
};

MissionForm::MissionForm(QWidget* parent)
    : ChildWindow(parent),
      m_model(std::make_unique<FormModel>(*this)),
      m_run(std::make_unique<MissionRun>(*m_model)),
      m_options(std::make_unique<MissionOptions>(*m_model)),
      m_deepSearch(std::make_unique<DeepSearchControls>(*m_model, *m_run))
{
    // Every change of an element's value runs its control's handler, except
    // while a mission is being read into the elements.
    MissionElements& elements = m_model->Elements();
    elements.Changed = [this, modelHandler = elements.Changed](const QString& name) {
        if (modelHandler)
            modelHandler(name);
        if (!m_initializing && !m_refreshing && m_options)
            m_options->OnElementChanged(name);
    };
    setObjectName(QStringLiteral("MissionForm"));
    setWindowTitle(QStringLiteral("Reporter Mission"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildWindow();
    BuildMenus();
    if (!MissionDefaults::UpdateCheckShown())
        Control(QStringLiteral("UpdateCheck"))->hide();
    SetFormMinSize(MinWidthTwips, MinHeightTwips);
    const double width = ReadIni(QStringLiteral("Main Window"), QStringLiteral("ReporterWidth"), QStringLiteral("9400")).toDouble();
    const double height =
        ReadIni(QStringLiteral("Main Window"), QStringLiteral("ReporterHeight"), QStringLiteral("7500")).toDouble();
    resize(Twips::TwipsToPixelsX(qMax<double>(width, MinWidthTwips)),
           Twips::TwipsToPixelsY(qMax<double>(height, MinHeightTwips)));
    for (const char* name : {"SimulText", "TimeoutText", "MatchesText", "RetryText", "WaitText"})
        m_validationMethods.insert(Control(QString::fromLatin1(name)), QStringLiteral("[NUM]"));
    BindControls();
    BindDeepSearchControls();
    BindExportControls();
    m_sendNowButton = new SendNowButton(*this);
    m_closeAfterSendNow = std::make_unique<CloseAfterSendNow>(*this);
    connect(m_sendNowButton, &SendNowButton::SendNowEnded, this,
            [this] { m_closeAfterSendNow->SendNowEnded(m_sendNowButton->SentNow()); });
    m_run->SetDoubleClickMs(QApplication::doubleClickInterval());
    m_model->SetView(this);
    m_options->ShowSwitchStates();
    // The window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    ElementsChanged();
    m_model->SetDataChanged(false);
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->InitChildForm(this);
}

MissionForm::~MissionForm()
{
    if (!m_unloaded)
        Form_Unload();
    m_model->SetView(nullptr);
    // The run detaches itself from the window first.
    m_run.reset();
}

bool MissionForm::OpenMission(const QString& path)
{
    TraceScope trace(FormModule, QStringLiteral("Function OpenMission"), {{"ThisFilename", path}});
    try {
        m_initializing = true;
        const bool opened = m_model->OpenMission(path);
        m_initializing = false;
        if (!opened)
            return false;
        m_options->ShowSwitchStates();
        FillDomainList();
        ElementsChanged();
        setWindowTitle(m_model->Caption());
        if (!GlobalModule::UnattendedRun())
            MakeVisible();
        UpdateMenus();
        return true;
    } catch (const AppError& error) {
        m_initializing = false;
        trace.ReportOrRethrow(error);
        return false;
    }
}

void MissionForm::Init(qint16 missionIndex, bool newMission)
{
    m_initializing = true;
    m_model->lNewMission = newMission;
    m_model->Init(missionIndex, newMission);
    m_initializing = false;
    m_options->ShowSwitchStates();
    FillDomainList();
    ElementsChanged();
    setWindowTitle(m_model->Caption());
    UpdateMenus();
}

MissionFormModel& MissionForm::Model()
{
    return *m_model;
}

bool MissionForm::DataChanged() const
{
    return m_model->DataChanged();
}

QString MissionForm::FileName() const
{
    const qint16 index = m_model->MissionIndex();
    MissionModule::SyncMissionSlots();
    if (index < 0 || index >= GlobalModule::MissionSlots().size())
        return {};
    return GlobalModule::MissionSlots().at(index).FileName;
}

QWidget* MissionForm::Control(const QString& name) const
{
    if (const auto it = m_controls.constFind(name); it != m_controls.constEnd())
        return it->data();
    return findChild<QWidget*>(name);
}

int MissionForm::CurrentTab() const
{
    return m_tabBar->currentIndex() + 1;
}

int MissionForm::CurrentOptionsSubtab() const
{
    return m_subTabBar->currentIndex() + 1;
}

void MissionForm::UpdateFonts(const QFont& intlFont)
{
    for (const char* name : {"lblEmailDate", "lblUploadDate", "LastRunLabel"}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setFont(intlFont);
    }
}

int MissionForm::HelpTopic(int tab)
{
    // The window's own page, then tabs 1 to 7.
    static const int TabHelpTopics[8] = {144, 349, 378, 291, 71, 379, 380, 381};
    return tab >= 1 && tab <= 7 ? TabHelpTopics[tab] : TabHelpTopics[0];
}

QString MissionForm::ValidationMethod(QWidget* control) const
{
    return m_validationMethods.value(control);
}

// ---------------------------------------------------------------- navigation

void MissionForm::cmdNext_Click()
{
    const int tab = CurrentTab();
    if (tab == 5 && CurrentOptionsSubtab() < 5) {
        m_subTabBar->setCurrentIndex(CurrentOptionsSubtab());
        return;
    }
    if (tab == 4)
        m_subTabBar->setCurrentIndex(0);
    SetResultsDefault();
    if (tab < 7)
        m_tabBar->setCurrentIndex(tab);
}

void MissionForm::cmdBack_Click()
{
    const int tab = CurrentTab();
    if (tab == 5 && CurrentOptionsSubtab() > 1) {
        m_subTabBar->setCurrentIndex(CurrentOptionsSubtab() - 2);
        return;
    }
    if (tab == 6)
        m_subTabBar->setCurrentIndex(4);
    SetResultsDefault();
    if (tab > 1)
        m_tabBar->setCurrentIndex(tab - 2);
}

void MissionForm::cmdHelp_Click()
{
    ShowHelp();
}

void MissionForm::ShowHelp()
{
    SetHelpContextID(HelpTopic(CurrentTab()));
    ChildWindow::ShowHelp();
}

void MissionForm::TabChanged(int tab)
{
    m_panes->setCurrentIndex(tab - 1);
    if (!m_refreshing)
        m_model->MissionFormModel::ShowTab(tab, 0, QString());
    // The results folder is proposed at every page change (this refreshes
    // the window from its elements, so it comes before the page's own settings).
    SetResultsDefault();
    if (tab == 4 && m_engineList->isEnabled() && m_engineList->isVisible())
        m_engineList->setFocus();
    if (tab == 2) {
        const QString domains = m_domainBox->currentText();
        m_keywordBasket->SetMetaTagImportURL(domains.section(QLatin1Char(','), 0, 0));
        if (m_keywordBasket->isVisible())
            m_keywordBasket->FocusKeywordsControl();
    }
    if (m_initializing || m_refreshing)
        return;
    MissionElements& elements = m_model->Elements();
    const QString domain = elements.Text(QStringLiteral("cmbDomainName"));
    if (elements.Text(QStringLiteral("MissionNameText")).isEmpty() && !domain.isEmpty()) {
        elements.SetText(QStringLiteral("MissionNameText"),
                         Localized(8782, "Search Positions for %1").replace(QLatin1String("%1"), domain));
        ShowElement(QStringLiteral("MissionNameText"));
    }
}

void MissionForm::SubTabChanged(int subtab)
{
    m_subPanes->setCurrentIndex(subtab - 1);
    if (m_refreshing)
        return;
    const bool changed = m_model->DataChanged();
    m_model->Elements().SetValue(QStringLiteral("CurrentOptionsSubtab"), subtab);
    m_model->SetDataChanged(changed);
}

// ---------------------------------------------------------------- the view

void MissionForm::ShowTab(int tab, int optionsSubtab, const QString& focusControl)
{
    if (optionsSubtab >= 1 && optionsSubtab <= 5)
        m_subTabBar->setCurrentIndex(optionsSubtab - 1);
    if (tab >= 1 && tab <= 7)
        m_tabBar->setCurrentIndex(tab - 1);
    if (!focusControl.isEmpty()) {
        if (QWidget* control = Control(focusControl)) {
            control->setFocus();
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->selectAll();
            else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
                lines->selectAll();
        }
    }
}

void MissionForm::SelectText(const QString& name, int start, int length)
{
    if (auto* box = qobject_cast<QLineEdit*>(Control(name))) {
        box->setSelection(start, length);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(Control(name))) {
        // The element's CR LF is one line break in the box.
        const QString text = Model().Elements().Text(name);
        const auto shown = [&text](int at) { return at - int(text.left(at).count(QStringLiteral("\r\n"))); };
        QTextCursor cursor(lines->document());
        cursor.setPosition(shown(start));
        cursor.setPosition(shown(start + length), QTextCursor::KeepAnchor);
        lines->setTextCursor(cursor);
    }
}

void MissionForm::CustomizeEmail()
{
    cmdCustomizeEmail_Click();
}

void MissionForm::OpenKeywordResearch()
{
    // The main window's New command for the keyword-research service.
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->NewMission(0);
}

void MissionForm::SetControlEnabled(const QString& name, bool enabled)
{
    if (QWidget* control = Control(name))
        control->setEnabled(enabled);
    if (name == QLatin1String("ResultsButton")) {
        if (QAction* item = Item(QStringLiteral("mnuMissionViewResults")))
            item->setEnabled(enabled);
    }
}

void MissionForm::SetTabEnabled(int tab, bool enabled)
{
    if (tab >= 1 && tab <= 7)
        m_tabBar->setTabEnabled(tab - 1, enabled);
}

void MissionForm::MakeVisible()
{
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow())
        main->ShowChildForm(this);
    else
        show();
}

void MissionForm::Unload()
{
    if (!m_unloaded)
        CloseAgreed();
    if (!m_unloaded)
        Form_Unload();
}

QString MissionForm::StartButtonCaption() const
{
    return m_startButton->text();
}

void MissionForm::SetStartButtonCaption(const QString& caption)
{
    m_startButton->setText(caption);
}

bool MissionForm::StartButtonEnabled() const
{
    return m_startButton->isEnabled();
}

void MissionForm::SetStartButtonEnabled(bool enabled)
{
    m_startButton->setEnabled(enabled);
}

// ---------------------------------------------------------------- commands

void MissionForm::StartButton_Click()
{
    m_run->StartButton_Click();
    UpdateMenus();
}

void MissionForm::mnuMissionStart_Click()
{
    bool continueLastRun = false;
    m_run->StartMission(continueLastRun);
    UpdateMenus();
}

void MissionForm::mnuMissionPause_Click()
{
    m_run->PauseMission();
}

void MissionForm::mnuMissionStop_Click()
{
    m_run->StartButton_Click();
    UpdateMenus();
}

void MissionForm::mnuMissionViewResults_Click()
{
    ResultsButton_Click();
}

void MissionForm::ResultsButton_Click()
{
    m_model->MissionFormModel::ResultsButton_Click();
    const QString shown = m_model->ResultsShown();
    if (!shown.isEmpty()) {
        NetscapeDDEModule::OpenMissionResultsFile(QUrl::fromLocalFile(shown).toString(), this, true, HelpTopic(7), QString());
    }
}

void MissionForm::mnuFileSave_Click()
{
    m_model->mnuFileSave_Click();
    setWindowTitle(m_model->Caption());
    UpdateMenus();
}

void MissionForm::cmdCancel_Click()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

void MissionForm::UpdateMenus()
{
    using namespace MissionFormMenus;
    const QString caption = StartButtonCaption();
    const RunState state = StateOf(StartButtonEnabled(), caption);
    const QString report = MenuReportPath(m_model->ResultsDirText(), m_model->MissionIndex() >= 0 &&
                                                                            m_model->MissionIndex() < GlobalModule::MissionData().size()
                                                                        ? m_model->Record().MissionID
                                                                        : qint16(0));
    const bool exists = !report.isEmpty() && QFileInfo(report).isFile();
    m_menuState = Compute(state, exists, caption == StopCaption());
    const auto enable = [this](const char* name, bool enabled) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setEnabled(enabled);
    };
    enable("mnuFileSaveAs", m_menuState.FileSaveAs);
    enable("mnuFileClose", m_menuState.FileClose);
    enable("mnuFileDelete", m_menuState.FileDelete);
    enable("mnuFileSave", m_menuState.FileSave);
    enable("mnuEdit", m_menuState.Edit);
    enable("mnuMissionStart", m_menuState.MissionStart);
    enable("mnuMissionPause", m_menuState.MissionPause);
    enable("mnuMissionStop", m_menuState.MissionStop);
    enable("mnuMissionViewResults", m_menuState.ViewResults);
    // Through the model, so that the button keeps its state when the window
    // shows its elements again.
    m_model->SetControlEnabled(QStringLiteral("ResultsButton"), m_menuState.ViewResults);
    if (QWidget* close = Control(QStringLiteral("cmdCancel")))
        close->setEnabled(m_menuState.CloseButton);
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->DisableAllFunctions(this, m_menuState.DisableAll);
    m_deepSearch->UpdateDeepSearchButtons();
    GlobalModule::EnableCloseButton(this, m_menuState.CloseButton);
    if (m_menuState.MousePointer == 0)
        unsetCursor();
    else
        setCursor(m_menuState.MousePointer == 11 ? Qt::WaitCursor : Qt::BusyCursor);
    // The tool bar follows the window in front; a window behind another
    // leaves it to that one.
    if (MainMDIForm* main = MainMDIForm::Instance(); main && main->ActiveChild() == this)
        modSerpcompass::SyncToolbarWithForm(this);
}

// ---------------------------------------------------------------- keys and closing

bool MissionForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus for a while is no move.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FocusMoved(watched, event->type() == QEvent::FocusIn);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
        if (!Form_KeyPress(watched, key->text(), key->key(), key->modifiers()))
            return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void MissionForm::keyPressEvent(QKeyEvent* event)
{
    if (Form_KeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

bool MissionForm::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TraceScope trace(FormModule, QStringLiteral("Sub Form_KeyDown"), {{"KeyCode", QString::number(key)}});
    try {
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        if ((modifiers & Qt::AltModifier) && key >= Qt::Key_1 && key <= Qt::Key_7) {
            // Locked for Send Now, the tabs stay where they are.
            if (!m_model->m_bSendingEmail)
                m_tabBar->setCurrentIndex(key - Qt::Key_1);
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (StartButtonCaption() == StopCaption())
                m_run->Download1.EscapeKeyPressed();
            return false;
        }
        if ((modifiers & all) == all && key == Qt::Key_P) {
            // A resume state of the mission is written unless one exists.
            const QString file = FileName();
            if (!file.isEmpty() && !QFileInfo::exists(CMissionState::StateFileName(file))) {
                CMissionState state;
                state.CreatePauseState(m_model->MissionIndex(), QStringList());
            }
            return true;
        }
        if ((modifiers & all) == all && key == Qt::Key_E) {
            bool ok = false;
            const QString answer = Prompt::Input(
                QStringLiteral("You are testing the Bulwark error report. Enter the number for the error you wish to raise:"),
                QStringLiteral("Enter Error Number"), QStringLiteral("5"), &ok);
            bool numeric = false;
            const qint32 number = answer.trimmed().toInt(&numeric);
            if (ok && numeric)
                throw AppError(number, QStringLiteral("Forced Error"), FormModule);
            return true;
        }
        return false;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return true;
    }
}

bool MissionForm::Form_KeyPress(QObject* control, const QString& text, int key, Qt::KeyboardModifiers modifiers)
{
    // The keys of the control that has the focus are filtered, once.
    if (control != focusWidget())
        return true;
    // A paste could bring in any character: it goes to the filter as the
    // paste key's character code (22).
    const bool paste = (key == Qt::Key_V && (modifiers & Qt::ControlModifier)) ||
                       (key == Qt::Key_Insert && (modifiers & Qt::ShiftModifier));
    // Other shortcuts (select all, copy, undo) type nothing.
    if (!paste && (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return true;
    qint16 keyAscii = 0;
    if (paste)
        keyAscii = 22;
    else if (key == Qt::Key_Backspace)
        keyAscii = 8;
    else if (text.size() == 1 && text.at(0).isPrint())
        keyAscii = qint16(text.at(0).unicode());
    else
        return true; // moving about, Tab, Delete: no character
    const qint16 typed = keyAscii;
    Validate::ValidateKeys(keyAscii, this);
    if (keyAscii == 0)
        return false;
    if (keyAscii != typed && keyAscii > 31) {
        // The filter changed the character ("[CAPS]"): the control gets the new one.
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->insert(QString(QChar(ushort(keyAscii))));
            return false;
        }
    }
    return true;
}

bool MissionForm::ClosesAfterItsWork() const
{
    return m_sendNowButton->SendingNow();
}

bool MissionForm::QueryUnload()
{
    TraceScope trace(QStringLiteral("MISSION.FRM"), QStringLiteral("SUB FORM_QUERYUNLOAD"));
    try {
        // Send Now locks the Close button; a close that still comes (the
        // program's exit) never drops its e-mail without a word.
        if (m_sendNowButton->SendingNow())
            return m_closeAfterSendNow->QueryUnload([this] { m_sendNowButton->StopSending(); });
        QWidget* closeButton = Control(QStringLiteral("cmdCancel"));
        if (closeButton && !closeButton->isEnabled())
            return false;
        if (StartButtonCaption() == StopCaption())
            StartButton_Click();
        m_changesDroppedOnClose = false;
        if (!m_model->DataChanged())
            return true;
        const bool fileExists = !FileName().isEmpty() && QFileInfo::exists(FileName());
        int answer = 0;
        if (fileExists &&
            ReadIni(QStringLiteral("Reporter"), QStringLiteral("DontPromptToSaveMissionChanges"), QStringLiteral("0")) ==
                QLatin1String("1")) {
            answer = 1;
        } else {
            int always = 0;
            // Cancel (or closing the box) keeps the window and the program
            // open with the changes; an unattended close discards them, as
            // before there was a Cancel.
            answer = Prompt::ShowCustom(
                Localized(9862, "You have not saved this Reporter Mission.\r\nWould you like to save it now?"),
                QStringLiteral("Reporter Mission Has Changed"),
                {Localized(8736, "&Yes"), Localized(8737, "&No"), Localized(24206, "Cancel")},
                fileExists ? QStringLiteral("Always save Reporter missions without prompting") : QString(),
                fileExists ? &always : nullptr, 2);
            if (fileExists && (answer == 1 || answer == 2))
                WriteIni(QStringLiteral("Reporter"), QStringLiteral("DontPromptToSaveMissionChanges"), QString::number(always));
        }
        if (answer == 1) {
            mnuFileSave_Click();
            return !m_model->DataChanged();
        }
        if (answer != 2)
            return false;
        m_model->SetDataChanged(false);
        m_changesDroppedOnClose = true;
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void MissionForm::CloseCalledOff()
{
    if (m_changesDroppedOnClose)
        m_model->SetDataChanged(true);
    m_changesDroppedOnClose = false;
}

void MissionForm::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

void MissionForm::Form_Unload()
{
    TraceScope trace(QStringLiteral("MISSION.FRM"), QStringLiteral("SUB FORM_UNLOAD"));
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        if (StartButtonCaption() == StopCaption())
            m_run->StartButton_Click();
        if (m_engineList->Count() > 0)
            GlobalModule::UserConfig().Set(QStringLiteral("ReporterPreferredEngines"), m_engineList->PreferredEngines());
        if (!m_model->Unloaded())
            m_model->Form_Unload();
        if (!isMaximized() && !isMinimized()) {
            WriteIni(QStringLiteral("Main Window"), QStringLiteral("ReporterWidth"),
                     QString::number(Twips::PixelsToTwipsX(width())));
            WriteIni(QStringLiteral("Main Window"), QStringLiteral("ReporterHeight"),
                     QString::number(Twips::PixelsToTwipsY(height())));
        }
        // The tool bar goes back to the main window's own commands.
        if (MainMDIForm* main = MainMDIForm::Instance())
            modSerpcompass::SyncToolbarWithForm(main);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

#include "moc_mission_form.cpp"
