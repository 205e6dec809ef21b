#include "ui/critic/verify_compare_pages_form.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "critic/compare_pages_verification.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "platform/app_identity.h"
#include "platform/screen_helper.h"
#include "shell/help_service.h"
#include "ui/controls/multilist.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/twips.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr double MinWidthTwips = 7850;
constexpr double MinHeightTwips = 6000;

template <typename T>
T* VerifyNamed(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* HelpLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = VerifyNamed(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmVerifyComparePages::frmVerifyComparePages(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmVerifyComparePages"));
    setWindowTitle(QStringLiteral("Select Comparison Pages"));
    lblIntroInfo = VerifyNamed(
        new QLabel(QStringLiteral("The following are the Top %1 pages for %2. Please choose which pages you wish to "
                                  "include in your Rode Zarazi comparison:"),
                   this),
        "lblIntroInfo");
    lblIntroInfo->setWordWrap(true);

    MultiList1 = VerifyNamed(new MultiList(this), "MultiList1");
    MultiList1->InitProperties();
    MultiList1->SetCheckBoxes(true);
    MultiList1->SetShowHeader(true);
    MultiList1->SetAllowColumnResize(true);
    MultiList1->SetAllowColumnSort(false);
    MultiList1->SetContentToolTips(true);
    MultiList1->AddColumn(QStringLiteral("Rank"));
    MultiList1->AddColumn(QStringLiteral("URL"), 8);
    MultiList1->AddColumn(QStringLiteral("Recommendation"));

    cmdBrowse = VerifyNamed(new QPushButton(QStringLiteral("Browse..."), this), "cmdBrowse");
    cmdViewSource = VerifyNamed(new QPushButton(QStringLiteral("View Source..."), this), "cmdViewSource");
    for (QPushButton* button : {cmdBrowse, cmdViewSource}) {
        button->setEnabled(false);
        button->setAutoDefault(false);
    }

    fraButtonHolder = VerifyNamed(new QFrame(this), "fraButtonHolder");
    fraButtonHolder->setFrameShape(QFrame::NoFrame);
    lblHelpInfo1 = HelpLabel("lblHelpInfo1",
                             QStringLiteral("* For the best accuracy, you should avoid comparing your page to any pages "
                                            "that have changed since the engine originally indexed the page. You should "
                                            "also avoid any pages that appear to be cloaked since their content will "
                                            "differ between what you see and what the engine actually indexed."),
                             fraButtonHolder);
    fraDividerLine = VerifyNamed(new QFrame(fraButtonHolder), "fraDividerLine");
    fraDividerLine->setFrameShape(QFrame::HLine);
    lblHelpInfo2 = HelpLabel("lblHelpInfo2",
                             QStringLiteral("Although it is not always possible to tell when a page has changed, the "
                                            "Rode Zarazi looks for at least four indicators of a change. Press the Help "
                                            "button for an explanation of each change indicator and how it improves the "
                                            "Rirodi's accuracy."),
                             fraButtonHolder);
    cmdHelp = VerifyNamed(new QPushButton(QStringLiteral("Help"), fraButtonHolder), "cmdHelp");
    cmdCancel = VerifyNamed(new QPushButton(QStringLiteral("Cancel"), fraButtonHolder), "cmdCancel");
    cmdOK = VerifyNamed(new QPushButton(QStringLiteral("OK"), fraButtonHolder), "cmdOK");
    cmdHelp->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdOK->setDefault(true);

    auto* holder = new QVBoxLayout(fraButtonHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(lblHelpInfo1);
    holder->addWidget(fraDividerLine);
    holder->addWidget(lblHelpInfo2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    holder->addLayout(buttons);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblIntroInfo, 0, 0, 1, 2);
    grid->addWidget(MultiList1, 1, 0, 3, 1);
    grid->addWidget(cmdBrowse, 1, 1);
    grid->addWidget(cmdViewSource, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(fraButtonHolder, 4, 0, 1, 2);

    setMinimumSize(Twips::TwipsToPixelsX(MinWidthTwips), Twips::TwipsToPixelsY(MinHeightTwips));
    resize(std::max(minimumWidth(), Twips::TwipsToPixelsX(8715)), std::max(minimumHeight(), Twips::TwipsToPixelsY(5475)));

    connect(MultiList1, &MultiList::Click, this, [this] {
        cmdBrowse->setEnabled(true);
        cmdViewSource->setEnabled(true);
    });
    connect(cmdBrowse, &QPushButton::clicked, this, &frmVerifyComparePages::cmdBrowse_Click);
    connect(cmdViewSource, &QPushButton::clicked, this, &frmVerifyComparePages::cmdViewSource_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmVerifyComparePages::cmdHelp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVerifyComparePages::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmVerifyComparePages::cmdOk_Click);
}

void frmVerifyComparePages::VerifyPages(CCriticComparisonPages& pages, const QString& keyword)
{
    ScreenHelper& screen = CommonModule::GetScreen();
    const int pointer = screen.MousePointer();
    screen.SetMousePointer(ScreenHelper::DefaultPointer);
    GlobalModule::SetStatus(QString(), 0, 0);
    QWidget* owner = MainMDIForm::Instance();
    if (!owner)
        owner = QApplication::activeWindow();
    frmVerifyComparePages form(owner);
    form.Fill(pages, keyword);
    GlobalModule::SetStatus(form.windowTitle(), 0, 0);
    WindowProcs::PlaceWindow(&form, owner);
    WindowProcs::ShowModalForm(&form);
    screen.SetMousePointer(pointer);
}

void frmVerifyComparePages::Fill(CCriticComparisonPages& pages, const QString& keyword)
{
    lblIntroInfo->setText(ComparePagesVerification::IntroText(pages.Count(), keyword));
    m_pages = &pages;
    const QFontMetrics metrics(MultiList1->font());
    double widestUrl = 0;
    MultiList1->SetEnableRedraw(false);
    for (const ComparePagesVerification::Row& row : ComparePagesVerification::Rows(pages)) {
        const double width = Twips::PixelsToTwipsX(metrics.horizontalAdvance(row.Recommendation))
                             + ComparePagesVerification::RecommendationMargin;
        m_widest = std::max(m_widest, width);
        widestUrl = std::max(widestUrl, Twips::PixelsToTwipsX(metrics.horizontalAdvance(row.Url))
                                            + ComparePagesVerification::RecommendationMargin);
        MultiList1->AddItem(false, MultiList1->Count() + 1, {row.Rank, row.Url, row.Recommendation});
        const qint32 added = MultiList1->Count();
        if (row.Ticked)
            MultiList1->SetSelected(added, true);
        if (!row.BoxVisible)
            MultiList1->SetCheckboxVisible(added, false);
    }
    MultiList1->SetEnableRedraw(true);
    // The dialog grows, within the screen, until the list shows the widest
    // address beside the widest recommendation.
    if (layout())
        layout()->activate();
    const ComparePagesVerification::Columns columns = ComparePagesVerification::ColumnWidths(0, m_widest);
    const PixelRect boxes = MultiList1->GetColumnLayout(0);
    const int wanted = Twips::TwipsToPixelsX(columns.Rank + widestUrl + columns.Recommendation)
                       + (boxes.Right - boxes.Left)
                       + (MultiList1->width() - Twips::TwipsToPixelsX(MultiList1->ClientWidth()));
    const QScreen* screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : width();
    if (wanted > MultiList1->width())
        resize(std::min(room, width() + wanted - MultiList1->width()), height());
    SizeColumns();
}

void frmVerifyComparePages::SizeColumns()
{
    // The columns share what the check-box strip leaves of the list.
    const PixelRect boxes = MultiList1->GetColumnLayout(0);
    const ComparePagesVerification::Columns columns = ComparePagesVerification::ColumnWidths(
        MultiList1->ClientWidth() - Twips::PixelsToTwipsX(boxes.Right - boxes.Left), m_widest);
    if (m_widest <= 0)
        m_widest = columns.Recommendation;
    MultiList1->SetEnableRedraw(false);
    MultiList1->SetColumnWidth(1, static_cast<float>(columns.Rank));
    MultiList1->SetColumnWidth(3, static_cast<float>(columns.Recommendation));
    MultiList1->SetColumnWidth(2, static_cast<float>(columns.Url));
    MultiList1->SetEnableRedraw(true);
}

void frmVerifyComparePages::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SizeColumns();
}

void frmVerifyComparePages::cmdBrowse_Click()
{
    const qint32 row = MultiList1->CurrentIndex();
    if (row <= 0)
        return;
    const QString url = MultiList1->Item(row, 2).trimmed();
    // Only web addresses go to the browser.
    const QString scheme = QUrl(url).scheme().toLower();
    if (url.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    NetscapeDDEModule::OpenURL(url, true, true);
}

void frmVerifyComparePages::cmdViewSource_Click()
{
    const qint32 row = MultiList1->CurrentIndex();
    if (row <= 0 || !m_pages || row > m_pages->Count())
        return;
    ComparePagesVerification::ViewSource(*m_pages->Item(row - 1), [](const QString& program, const QStringList& arguments) {
        return BrowserLauncher::Instance().StartProgram(program, arguments);
    });
}

void frmVerifyComparePages::cmdHelp_Click()
{
    HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                 HelpService::ShowTopic, 179);
}

void frmVerifyComparePages::cmdCancel_Click()
{
    ComparePagesVerification::CancelRun();
    QDialog::reject();
}

void frmVerifyComparePages::reject()
{
    // Esc and the close box stop the analysis as Cancel does.
    cmdCancel_Click();
}

void frmVerifyComparePages::cmdOk_Click()
{
    if (m_pages) {
        QList<bool> ticked;
        QList<bool> boxVisible;
        for (qint32 row = 1; row <= MultiList1->Count(); ++row) {
            ticked.append(MultiList1->Selected(row));
            boxVisible.append(MultiList1->CheckboxVisible(row));
        }
        ComparePagesVerification::ApplyTicks(*m_pages, ticked, boxVisible);
    }
    accept();
}

#include "moc_verify_compare_pages_form.cpp"
