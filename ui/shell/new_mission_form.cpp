/*
 * Shows a choice of mission types as icons and hands the clicked one to the main window, either to
 * open a file or to start a new mission. Each ShowAs method sets the mode, calls Load to restore
 * the stored size and fill the icon view, adjusts the texts where its mode needs it, and ends in
 * Present. The mode then steers what a click does, which help is shown and which setting the check
 * box is saved to. Closing the window is the moment its size and check box are stored.
 */
#include "ui/shell/new_mission_form.h"
#include "reports/report_resources.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/trace_log.h"
#include "shell/mission_file_dialogs.h"
#include "shell/settings_file.h"
#include "ui/controls/icon_view.h"
#include "ui/controls/image_list.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/shell_pictures.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

using NewMissionChoices::Mode;

const QString Module = QStringLiteral("frmNewMission");

// The designed places, in twips.
constexpr int FrameLeft = 60;
constexpr int FrameWidth = 7995;
constexpr int CloseLeft = 8160;
constexpr int ButtonWidth = 1152;

// The icon view's background: a light blue-grey (OLE colour, blue in the high byte).
constexpr qint32 IconBackColor = 12965592;

// The English text is read as Latin-1, so it must not hold characters beyond that set.
QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromLatin1(text));
}

} // namespace

// Builds the controls and their connections only. The icons and the stored settings depend on the
// mode, so they wait for Load.
NewMissionForm::NewMissionForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmNewMission"));
    setWindowTitle(Localized(25900, "New Mission"));
    SetFormMinSize(NewMissionChoices::FormMinWidth, NewMissionChoices::FormMinHeight);
    BuildStandardMenus();

    m_fraButtons = new QGroupBox(this);
    m_fraButtons->setObjectName(QStringLiteral("fraButtons"));
    Twips::Place(m_fraButtons, FrameLeft, 15, FrameWidth, 4065);

    m_lblHeading = new QLabel(Localized(25922, "Create a New Mission:"), m_fraButtons);
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setPointSizeF(13.5);
    headingFont.setBold(true);
    m_lblHeading->setFont(headingFont);
    m_lblHeading->setStyleSheet(QStringLiteral("color: #000080;"));
    m_lblHeading->move(Twips::TwipsToPixelsX(180), Twips::TwipsToPixelsY(180));
    m_lblHeading->adjustSize();

    m_iconView = new IconView(m_fraButtons);
    m_iconView->setObjectName(QStringLiteral("IconView1"));
    Twips::Place(m_iconView, 180, 600, 7605, 3030);
    m_iconView->SetBackColor(IconBackColor);
    m_iconView->SetBackColorOffset(-20);
    QFont iconFont(QStringLiteral("Arial"));
    iconFont.setPointSizeF(8.25);
    m_iconView->SetFont(iconFont);

    m_chkCloseOnNew = new QCheckBox(Localized(25907, "Close this window when new mission is created."), m_fraButtons);
    m_chkCloseOnNew->setObjectName(QStringLiteral("chkCloseOnNew"));
    Twips::Place(m_chkCloseOnNew, 180, 3720, 7605, 255);

    m_fraInfo = new QGroupBox(this);
    m_fraInfo->setObjectName(QStringLiteral("fraInfo"));
    Twips::Place(m_fraInfo, FrameLeft, 4155, FrameWidth, 1515);
    // Starts empty; IconView1_ButtonHover fills it once the mouse reaches an icon.
    m_lblButtonHelp = new QLabel(m_fraInfo);
    m_lblButtonHelp->setObjectName(QStringLiteral("lblButtonHelp"));
    m_lblButtonHelp->setWordWrap(true);
    m_lblButtonHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblButtonHelp->setAttribute(Qt::WA_TranslucentBackground);
    QFont infoFont(QStringLiteral("Arial"));
    infoFont.setPointSizeF(8.25);
    infoFont.setBold(true);
    m_lblButtonHelp->setFont(infoFont);
    m_lblButtonHelp->setStyleSheet(QStringLiteral("color: #000080;"));
    Twips::Place(m_lblButtonHelp, 210, 300, 7575, 1020);

    m_cmdClose = new QPushButton(QStringLiteral("Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Twips::Place(m_cmdClose, CloseLeft, 600, ButtonWidth, 372);
    m_cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    Twips::Place(m_cmdHelp, CloseLeft, 1080, ButtonWidth, 372);

    connect(m_iconView, &IconView::ButtonHover, this, &NewMissionForm::IconView1_ButtonHover);
    connect(m_iconView, &IconView::ButtonClick, this, &NewMissionForm::IconView1_ButtonClick);
    // Inside the MDI area the frame is closed, and QMdiSubWindow passes the close on to this
    // widget. Either way closeEvent runs and stores the settings.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        if (SubWindow() != nullptr)
            SubWindow()->close();
        else
            close();
    });
    connect(m_cmdHelp, &QPushButton::clicked, this, &NewMissionForm::cmdHelp_Click);
}

NewMissionForm::~NewMissionForm() = default;

void NewMissionForm::ShowAsNewMissionForm()
{
    m_mode = Mode::NewMission;
    Load();
    Present();
}

// The texts and the check box are changed after Load, because Load ticks the box from CloseOnNew,
// a setting that does not belong to this mode. Here the box always starts unticked, and closeEvent
// saves it as SuppressMissionTypeSelection.
void NewMissionForm::ShowAsOpenMissionForm()
{
    m_mode = Mode::OpenMission;
    Load();
    setWindowTitle(Localized(4608, "Open Mission"));
    SetModeHeading(Localized(4609, "Select a Mission Type to Open:"));
    m_chkCloseOnNew->setText(Localized(4610, "Do not display this Mission Type selection window again."));
    m_chkCloseOnNew->setChecked(false);
    Present();
}

// Only the heading differs from the new-mission texts; the check box keeps its caption and the
// CloseOnNew value that Load gave it.
void NewMissionForm::ShowAsTGMissionForm()
{
    m_mode = Mode::TagTool;
    Load();
    SetModeHeading(Localized(4609, "Select a Mission Type to Create:"));
    Present();
}

// adjustSize comes first because it supplies the height for the new font and text. setGeometry
// then keeps that height and stretches the label across the frame with a margin of 10 pixels on
// both sides, so a longer heading is not cut to the old width. These numbers are pixels, not
// twips.
void NewMissionForm::SetModeHeading(const QString& heading)
{
    m_lblHeading->setText(heading);
    QFont font = m_lblHeading->font();
    font.setItalic(false);
    m_lblHeading->setFont(font);
    m_lblHeading->adjustSize();
    m_lblHeading->setGeometry(10, m_lblHeading->y(), m_fraButtons->width() - 20, m_lblHeading->height());
}

// The mode must be set before this call, since the columns and the set of icons are chosen by it.
// Works on the hidden or not yet presented window, so the size is settled before Present.
void NewMissionForm::Load()
{
    setCursor(Qt::WaitCursor);
    using namespace SettingsFile;
    // The stored size is in twips, the unit closeEvent writes.
    Twips::Resize(this, MainWindow::NewMissionWidth.Number(), MainWindow::NewMissionHeight.Number());

    // Wide enough for the buttons, when the main window has the room.
    const qint32 needed = NewMissionChoices::WidthForButtons(CloseLeft, ButtonWidth, FrameLeft, FrameWidth, 0);
    MainMDIForm* main = MainMDIForm::Instance();
    // Without a main window the room counts as 0, and FittedWidth has to decide with that.
    const qint32 mainInner =
        main != nullptr ? static_cast<qint32>(Twips::PixelsToTwipsX(main->MdiArea()->viewport()->width())) : 0;
    const qint32 width = static_cast<qint32>(Twips::PixelsToTwipsX(this->width()));
    // The buttons end at 8160 + 1152 = 9312 twips, which is what the needed width has to cover.
    const qint32 fitted = NewMissionChoices::FittedWidth(width, needed, mainInner);
    // Resized only when the fitted width differs; the height goes to twips and back so that it
    // keeps its value.
    if (fitted != width)
        Twips::Resize(this, fitted, Twips::PixelsToTwipsY(height()));

    // Only a number above 0 checks the box ("-1" does not).
    m_chkCloseOnNew->setChecked(Application::CloseOnNew.Number() > 0);

    // Shared ownership lets the icon view keep the list after this function ends.
    auto images = std::make_shared<ImageList>(32, 32);
    ShellPictures::FillImageList(*images);
    m_iconView->SetImageList(images);
    m_iconView->SetColumns(NewMissionChoices::Columns(m_mode));
    m_iconView->SetIconSize(0);
    m_iconView->SetButtonAlignment(1);
    for (const NewMissionChoices::Icon& icon : NewMissionChoices::Icons(m_mode)) {
        // The tag and link tools are outside components: offered only where installed.
        if ((icon.id == 8 && !GlobalModule::IsTagComponentInstalled()) ||
            (icon.id == 9 && !GlobalModule::IsLinkComponentInstalled()))
            continue;
        m_iconView->AddIcon(icon.pictureKey, icon.caption, icon.value, icon.id);
    }
    m_iconView->refresh();
    unsetCursor();
}

// The focus is set after the window is shown, so that showing or activating it does not take the
// focus away from the icons again.
void NewMissionForm::Present()
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->ShowChildForm(this);
    else
        show();
    // The choice is made from the keyboard too: arrows, Enter or Space.
    m_iconView->setFocus(Qt::OtherFocusReason);
}

// The text depends on the icon's id alone, not on the mode.
void NewMissionForm::IconView1_ButtonHover(const QVariant& key, qint32 id)
{
    (void)key;
    m_lblButtonHelp->setText(NewMissionChoices::Description(id));
}

// ActionFor turns the mode and the icon's id into one of two routes: ask for a file and open it,
// or have the main window start a mission of that id. Without a main window neither route opens
// anything, though a chosen file's folder is still remembered.
void NewMissionForm::IconView1_ButtonClick(const QVariant& key, qint32 id)
{
    (void)key;
    TraceScope trace(Module, QStringLiteral("IconView1_ButtonClick"), {{QStringLiteral("id"), id}});
    m_iconClicked = true;
    MainMDIForm* main = MainMDIForm::Instance();
    const NewMissionChoices::ClickAction action = NewMissionChoices::ActionFor(m_mode, id);
    if (action.openFile) {
        // The dialog's own title applies (no caption given).
        const QString file = FileDialogs::OpenFile(QString(), MissionFileDialogs::StartFolder(), action.filter);
        // A cancelled dialog leaves the window open whatever the check box says, so the user can
        // pick another icon.
        if (file.isEmpty())
            return;
        MissionFileDialogs::RememberFolder(file);
        if (main != nullptr)
            main->OpenNamedWindow(QStringLiteral("OpenFile"), {file, false, false});
    } else if (main != nullptr) {
        main->NewMission(id);
    }
    // Goes through the Close button, so this close stores the size and the check box just as the
    // user's own click would.
    if (m_chkCloseOnNew->isChecked())
        m_cmdClose->click();
}

// The tag tool has a help file of its own in the program's data folder; the other modes show a
// topic of the main help.
void NewMissionForm::cmdHelp_Click()
{
    MainMDIForm* main = MainMDIForm::Instance();
    if (main == nullptr)
        return;
    if (m_mode == Mode::TagTool) {
        const QString helpFile =
            CommonProcs::JoinPath(AppIdentity::Instance().ProgramDataFolder(), QStringLiteral("tagalchemist4.hlp"));
        // The help service is a hook that may be unset, so it is tested before the call.
        if (main->Services().showHelp)
            main->Services().showHelp(helpFile, 1, 1);
    } else {
        main->DisplayHelpID(199);
    }
}

void NewMissionForm::ShowHelp()
{
    // F1 shows the tag tool's help; in the other modes the window has none of its own.
    if (m_mode == Mode::TagTool)
        cmdHelp_Click();
}

// Only a plain Escape closes the window; with a modifier held the key goes to the base class like
// any other.
void NewMissionForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cmdClose->click();
        event->accept();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

// The base class decides first whether the window may close. A refused close stores nothing, since
// the window stays in use.
void NewMissionForm::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    using namespace SettingsFile;
    // In the MDI area it is the frame that is maximized or minimized, not this widget. Sizes from
    // those states are skipped, so the last normal size stays stored.
    const QWidget* frame = SubWindow() != nullptr ? static_cast<QWidget*>(SubWindow()) : this;
    if (!frame->isMaximized() && !frame->isMinimized()) {
        // Stored in whole twips: at 15 twips to the pixel, a width of 620 pixels is written as
        // 9300.
        MainWindow::NewMissionWidth.WriteNumber(qRound(Twips::PixelsToTwipsX(width())));
        MainWindow::NewMissionHeight.WriteNumber(qRound(Twips::PixelsToTwipsY(height())));
    }
    // One check box serves two settings. When opening missions it means not to show this window
    // again; otherwise it means to close after a new mission. Writing "1" or "0" fits the test for
    // a number above 0 in Load.
    const QString checked = m_chkCloseOnNew->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (m_mode == Mode::OpenMission)
        Application::SuppressMissionTypeSelection.Write(checked);
    else
        Application::CloseOnNew.Write(checked);
}

#include "moc_new_mission_form.cpp"
