/*
 * Builds the about box in code and keeps at most one on record, in the static BoxState that
 * State() returns. ShowAboutForm() both opens and closes it; a key press, the OK button and the
 * loss of activation all reach it through CloseBox(). Closing clears the shared pointer before it
 * hides the box, because hiding changes the activation and so can call CloseBox() again. The
 * constructor lays the controls out from top to bottom, and later positions are computed from the
 * sizes of earlier ones.
 */
#include "ui/shell/about_form.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "core/dealer_info.h"
#include "platform/app_identity.h"
#include "platform/trace_log.h"
#include "services/date_helpers.h"
#include "shell/settings_file.h"
#include "ui/shell/shell_pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

const QString Module = QStringLiteral("AboutForm");

// The box's border shape, in twips: its size.
constexpr int BorderWidth = 7290;
constexpr int BorderHeight = 5130;
constexpr int LogoTop = 480;
constexpr int LogoMargin = 480;

// The QPointer turns null when the box is destroyed by other means, for instance together with its
// main window, while shown would still be true. ShowAboutForm() therefore tests both.
struct BoxState {
    QPointer<AboutForm> box;
    bool shown = false; // m_bAboutShown
};

BoxState& State()
{
    static BoxState state;
    return state;
}

// left and top are in twips, points is the font size. The label is sized to its text here, so
// callers can read its width and height at once to place the next one.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, bool bold, int left, int top,
                 double points = 10)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->move(Twips::TwipsToPixelsX(left), Twips::TwipsToPixelsY(top));
    label->adjustSize();
    return label;
}

QFrame* AddBand(QWidget* parent, const char* name, const QColor& color, int left, int top, int width, int height)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QString::fromLatin1(name));
    // Without this a plain QFrame does not paint its background, and the palette colour set below
    // would not show.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, color);
    band->setPalette(palette);
    Twips::Place(band, left, top, width, height);
    return band;
}

} // namespace

AboutForm::AboutForm(QWidget* mainWindow, bool Showbutton, bool AsTitleBox)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("AboutForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    Twips::Resize(this, BorderWidth, BorderHeight);

    const QString product = AppIdentity::Instance().DisplayName();
    setWindowTitle(QStringLiteral("About %1").arg(product));
    m_productNameLabel = AddLabel(this, "ProductNameLabel", product, true, 360, 360, 20);
    m_versionLabel = AddLabel(this, "VersionLabel",
                              CommonModule::GetLocalizedString(22911, QStringLiteral("Version: %1"))
                                  .replace(QLatin1String("%1"), GlobalModule::GetMajorVersionText()),
                              false, 360, 600);
    m_buildLabel = AddLabel(this, "BuildLabel",
                            QStringLiteral("Build: %1").arg(GlobalModule::ProgramRevision()), false, 0, 600);
    // The version line stands under the name, in the name's size.
    m_versionLabel->move(m_versionLabel->x(),
                         std::max(m_versionLabel->y(), m_productNameLabel->y() + m_productNameLabel->height() + 4));
    // The build label was made at left 0 because its place depends on the width of the version
    // text. This line must follow the version label's own move, whose final x and y it copies.
    m_buildLabel->move(m_versionLabel->x() + m_versionLabel->width() + Twips::TwipsToPixelsX(80), m_versionLabel->y());

    m_picLogo = new QLabel(this);
    m_picLogo->setObjectName(QStringLiteral("picLogo"));
    const QPixmap logo = ShellPictures::Picture(QStringLiteral("Rankwright"), 160);
    m_picLogo->setPixmap(logo);
    m_picLogo->resize(logo.size());
    // width() is already the final box width, set by Twips::Resize above. The logo has to be
    // placed before the dealer label, whose wrapping width is measured up to the logo's left edge.
    m_picLogo->move(width() - logo.width() - Twips::TwipsToPixelsX(LogoMargin), Twips::TwipsToPixelsY(LogoTop));

    // A copy sold by a reseller names the reseller under the version line,
    // wrapped short of the logo.
    const QString dealer = CDealerInfo::Instance().Company();
    m_dealerLabel = AddLabel(this, "lblDealer", dealer, false, 360, 900);
    // Shows a dealer name with angle brackets or tags in it literally; the default format would
    // guess and might render it as rich text.
    m_dealerLabel->setTextFormat(Qt::PlainText);
    m_dealerLabel->setWordWrap(true);
    // At 15 twips a pixel the box is 486 wide; with a logo 160 wide and a margin of 32 the logo
    // starts at 294. The dealer label at 24 then gets 294 - 24 - 8 = 262 pixels.
    const int dealerWidth = m_picLogo->x() - m_dealerLabel->x() - Twips::TwipsToPixelsX(120);
    m_dealerLabel->resize(dealerWidth, m_dealerLabel->heightForWidth(dealerWidth));
    m_dealerLabel->move(m_dealerLabel->x(),
                        std::max(m_dealerLabel->y(), m_versionLabel->y() + m_versionLabel->height() + 4));
    m_dealerLabel->setVisible(!dealer.isEmpty());

    QLabel* notices[] = {
        AddLabel(this, "lblNotice1", QStringLiteral("%1 is free software of its authors.").arg(product), true, 360,
                 3360),
        AddLabel(this, "lblNotice2", QStringLiteral("Search engines' names and marks belong to their owners."), false,
                 360, 3540),
        AddLabel(this, "lblNotice3", QStringLiteral("Use it within the terms of the engines you query."), false, 360,
                 3720),
    };
    QFrame* band = AddBand(this, "Frame1", QColor(66, 77, 99), 80, 3960, 7125, 200);
    // The designed lines stand 180 twips apart, less than a line of this
    // platform's font: the notices stand a whole line apart, the last one
    // ending where the band begins.
    int bottom = band->y();
    // Works upwards, so each notice is limited by the one below it. With the band at 264, designed
    // tops of 224, 236 and 248 and labels 17 high, the last goes to 247, the middle to 230 and the
    // first to 213. A notice that already ends high enough keeps its designed place.
    for (int i = 2; i >= 0; --i) {
        notices[i]->move(notices[i]->x(), std::min(notices[i]->y(), bottom - notices[i]->height()));
        bottom = notices[i]->y();
    }
    QFrame* lower = AddBand(this, "fraLower", QColor(132, 153, 133), 80, 4200, 7125, 855);

    m_chkTitle = new QCheckBox(CommonModule::GetLocalizedString(22903, QStringLiteral("Show Title Box on Startup")), lower);
    m_chkTitle->setObjectName(QStringLiteral("ChkTitle"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    m_chkTitle->setFont(tahoma);
    m_chkTitle->setStyleSheet(QStringLiteral("color: white;"));
    Twips::Place(m_chkTitle, 4680, 360, 2205, 255);
    m_chkTitle->setVisible(AsTitleBox);
    m_chkTitle->setChecked(AsTitleBox && SettingsFile::Settings::ShowAbout.Flag());
    // clicked, unlike toggled, is not sent by setChecked(), so filling in the box from the setting
    // does not write the setting back.
    connect(m_chkTitle, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chkTitle->isVisible())
            SettingsFile::Settings::ShowAbout.Write(checked ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    });

    m_okButton = new QPushButton(CommonModule::GetLocalizedString(22901, QStringLiteral("&OK")), lower);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setDefault(true);
    Twips::Place(m_okButton, 3120, 240, 855, 375);
    m_okButton->setVisible(Showbutton);
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        hide();
        CloseBox();
    });

    // The box sees every key before its controls.
    m_chkTitle->installEventFilter(this);
    m_okButton->installEventFilter(this);

    // Centred over the main window.
    if (mainWindow != nullptr) {
        const QRect main = mainWindow->frameGeometry();
        // Works from the frame's own left and top, so it also holds for a window away from the
        // screen's origin: left 100 and width 1286 put a box 486 wide at 100 + 400 = 500.
        move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
    }
}

AboutForm::~AboutForm() = default;

AboutForm* AboutForm::Current()
{
    return State().box;
}

void AboutForm::ShowAboutForm(QWidget* mainWindow, bool DoShow, bool Showbutton, bool AsTitleBox)
{
    TraceScope trace(Module, QStringLiteral("ShowAboutForm"),
                     {{QStringLiteral("DoShow"), DoShow}, {QStringLiteral("AsTitleBox"), AsTitleBox}});
    BoxState& state = State();
    if (DoShow) {
        // A request while a box is up falls through without touching it, so its button and check
        // box keep the state they were opened with.
        if (!state.shown || state.box == nullptr) {
            state.box = new AboutForm(mainWindow, Showbutton, AsTitleBox);
            state.box->show();
            state.box->raise();
            state.box->activateWindow();
            state.shown = true;
        }
    } else {
        if (state.shown && state.box != nullptr) {
            AboutForm* box = state.box;
            // Cleared before hide(): the activation change that hiding causes can run
            // changeEvent() and CloseBox(), which then finds that this box is no longer the
            // current one and stops.
            state.box = nullptr;
            box->hide();
            // The close often comes from the box's own key handler or button click, so deleting it
            // directly would destroy an object whose method is still running.
            box->deleteLater();
        }
        // Reached even when no box was up, so a bare close request also resets the flag and writes
        // the setting.
        state.shown = false;
        SettingsFile::Application::ReadMeDisplayed.Write(QStringLiteral("YES"));
    }
    NestedWait::ProcessEvents("AboutForm::ShowAboutForm");
}

void AboutForm::CloseBox()
{
    if (State().box == this)
        ShowAboutForm(m_mainWindow, false, false, false);
}

void AboutForm::keyPressEvent(QKeyEvent* event)
{
    // Any key hands the focus back to the main window, which closes the box.
    event->accept();
    if (m_mainWindow != nullptr)
        m_mainWindow->activateWindow();
    // Activating the main window may already have closed the box through changeEvent(); this call
    // then does nothing.
    CloseBox();
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Returning true keeps the key from the control, so the space bar closes the box and does
        // not tick the check box.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // An activation change can arrive before the box has ever been active. Closing waits until it
    // has been active once, or the box could vanish while it is opening.
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive)
        CloseBox();
}

void AboutForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(66, 77, 99));
    // A one-pixel outline is drawn on the far edge as well, so the rectangle is one smaller each
    // way: for a width of 486 the right line falls on pixel 485, the last visible one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

#include "moc_about_form.cpp"
