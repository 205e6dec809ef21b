/*
 * Asks for one page in a modal dialog and returns it as text. The text field can be typed into or
 * filled by the file pick, but only cmdOK_Click moves its content into m_result, after
 * ValidatePage has returned a non-empty text. The cancelling paths clear m_result, so the caller
 * tells the two outcomes apart by the empty text alone.
 */
#include "ui/critic/sel_comparison_page_form.h"

#include "core/common_module.h"
#include "critic/comparison_page_check.h"
#include "critic/page_download.h"
#include "critic/web_page_file_choice.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "services/web_page_files.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Section and key under which the folder of the last picked file is kept between uses.
const QString SettingsSection = QStringLiteral("Rirodi");
const QString LastComparePath = QStringLiteral("LastComparePath");

} // namespace

frmSelComparisonPage::frmSelComparisonPage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSelComparisonPage"));
    setWindowTitle(QStringLiteral("Select Comparison Page"));
    Label2 = new QLabel(
        QStringLiteral("Comparison File Name or URL (i.e., http://www.example.com/mypage.htm) to Analyze:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtPage = new QLineEdit(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setMinimumWidth(420);
    cmdSelect = new QPushButton(QStringLiteral("Select..."), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    // Push buttons in a QDialog are auto-default, so Enter would press this one while it has the
    // focus. Switched off here and on Cancel, Enter goes to the default button, cmdOK.
    cmdSelect->setAutoDefault(false);
    fraDivider = new QFrame(this);
    fraDivider->setObjectName(QStringLiteral("fraDivider"));
    fraDivider->setFrameShape(QFrame::HLine);
    cmdCancel = new QPushButton(CommonModule::GetLocalizedString(23901, QStringLiteral("&Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdOK = new QPushButton(CommonModule::GetLocalizedString(23906, QStringLiteral("Finished")), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(txtPage);
    pageRow->addWidget(cmdSelect);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(pageRow);
    layout->addWidget(fraDivider);
    layout->addLayout(buttons);
    // The window keeps to the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    txtPage->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmSelComparisonPage::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelComparisonPage::cmdCancel_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSelComparisonPage::cmdSelect_Click);
}

QString frmSelComparisonPage::GetComparisonPage(QWidget* parent)
{
    frmSelComparisonPage form(parent != nullptr ? parent : QApplication::activeWindow());
    WindowProcs::PlaceWindow(&form, form.parentWidget());
    WindowProcs::ShowModalForm(&form);
    // The form lives on the stack, so the result is copied out before it is destroyed.
    return form.m_result;
}

void frmSelComparisonPage::cmdOK_Click()
{
    const QString page = ComparisonPageCheck::ValidatePage(txtPage->text());
    // An empty result leaves the dialog open with the typed text unchanged, ready to be corrected.
    if (page.isEmpty())
        return;
    // The field shows the text as ValidatePage returned it, the same text the caller receives.
    txtPage->setText(page);
    m_result = page;
    accept();
}

void frmSelComparisonPage::cmdCancel_Click()
{
    m_result.clear();
    // Calls the base class by name: the reject override below leads back to this method, and a
    // plain reject() would recurse without end.
    QDialog::reject();
}

void frmSelComparisonPage::reject()
{
    // Esc and the close box reach QDialog through reject, so they clear the result just as the
    // button does.
    cmdCancel_Click();
}

void frmSelComparisonPage::cmdSelect_Click()
{
    const QString settings = CommonProcs::SettingsFile();
    // The application's own folder is the starting point when no folder has been stored yet.
    QString folder = CommonProcs::ReadSetting(settings, SettingsSection, LastComparePath,
                                              QCoreApplication::applicationDirPath());
    QString file;
    // folder goes in as the starting folder and comes back as the one the file was picked from. It
    // is stored only after a successful pick, so a cancelled one keeps the earlier setting and the
    // text in the field.
    if (DoChoose(file, folder)) {
        txtPage->setText(file);
        CommonProcs::WriteSetting(settings, SettingsSection, LastComparePath, folder);
        cmdOK->setFocus();
    } else {
        txtPage->setFocus();
    }
}

bool frmSelComparisonPage::DoChoose(QString& fileName, QString& folder)
{
    return WebPageFileChoice::DoChoose(fileName, folder);
}

#include "moc_sel_comparison_page_form.cpp"
