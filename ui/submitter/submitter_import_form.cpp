/*
 * Shows a modal dialog in which a list of URLs is typed, loaded from a file or gathered by a
 * crawl, and returns it as text. GetListOfURLs is the way in: it creates the dialog, hands it the
 * domain, waits, and reads the list box unless the dialog was cancelled. File and crawl imports
 * both pass the present list to SubmitterImportList and rewrite the box only on success. Text
 * leaves the boxes with CR LF breaks and enters them with LF. The filter settings are read from
 * the user configuration at the start and written back on OK.
 */
#include "ui/submitter/submitter_import_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/file_dialogs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "submitter/submitter_import_list.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString ImportText(qint32 id, const QString& fallback)
{
    return CommonModule::GetLocalizedString(id, fallback);
}

// One string shared by all dialogs of the process, created on first use. SetCrawlCaFile writes it
// through the returned reference, and cmdSpiderNow_Click reads it at the start of each crawl.
QString& CrawlCaFile()
{
    static QString caFile;
    return caFile;
}

// The box's text with CR LF line breaks.
QString FromPlain(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf;
}

// Captions and patterns alternate between the bars, and the patterns of one entry are parted by
// semicolons. It is the fallback for text 7801, so a translation has to keep the same form.
const QString ListFilter = QStringLiteral("List Files (*.txt;*.asc;*.csv;*.lst)|*.txt;*.asc;*.csv;*.lst|All Files (*.*)|*.*");

} // namespace

// Creates the controls, lays them out, loads the saved filter settings and only then connects the
// signals. The domain is not known yet; GetListOfURLs sets it and the label afterwards.
frmSubmitterImport::frmSubmitterImport(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ImportText(26500, QStringLiteral("Import URLs")));
    auto* instructions = new QLabel(ImportText(7816, QStringLiteral("You may import your list of URLs by typing or "
                                                                    "pasting in your list with each URL on its own line or in a comma "
                                                                    "delimited format.  The URLs do not have to all reside on the same "
                                                                    "domain.  You may also load a text file of URLs or find the URLs by "
                                                                    "spidering the links on a Web site.")),
                                    this);
    instructions->setWordWrap(true);
    optImportOption[0] = new QRadioButton(ImportText(26513, QStringLiteral("Use My Custom List Below")), this);
    optImportOption[1] = new QRadioButton(ImportText(26512, QStringLiteral("Load URL list from file")), this);
    optImportOption[2] = new QRadioButton(ImportText(26510, QStringLiteral("Import URL list from Web site")), this);
    cmdLoadFile = new QPushButton(ImportText(26511, QStringLiteral("Load Now...")), this);
    cmdSpiderNow = new QPushButton(ImportText(26509, QStringLiteral("Import Now...")), this);
    lblDomain = new QLabel(this);
    lblSpiderDepth = new QLabel(ImportText(26517, QStringLiteral("Levels deep to search for URLs:")), this);
    txtSpiderDepth = new QLineEdit(QStringLiteral("3"), this);
    // Two characters hold the typed depth to 99 at most.
    txtSpiderDepth->setMaxLength(2);
    chkUseFilters = new QCheckBox(ImportText(26506, QStringLiteral("Do not crawl links that contain any of these characters or "
                                                                   "strings:  (Place each on its own line)")),
                                  this);
    txtFilterStrings = new QPlainTextEdit(this);
    // Tab moves on to the next control here and in the URL list, instead of putting a tab
    // character in the text.
    txtFilterStrings->setTabChangesFocus(true);
    auto* lblUrlList = new QLabel(ImportText(26516, QStringLiteral("List of URLs to import into Submitter:")), this);
    txtUrlList = new QPlainTextEdit(this);
    txtUrlList->setObjectName(QStringLiteral("txtUrlList"));
    txtUrlList->setTabChangesFocus(true);
    cmdSaveAs = new QPushButton(ImportText(26507, QStringLiteral("Save As...")), this);
    cmdOK = new QPushButton(ImportText(26503, QStringLiteral("OK")), this);
    // Enter in the depth box presses OK. In the two multi-line boxes Enter starts a new line.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(ImportText(26502, QStringLiteral("Cancel")), this);
    cmdHelp = new QPushButton(ImportText(26501, QStringLiteral("Help")), this);

    auto* frame = new QGridLayout;
    frame->addWidget(optImportOption[0], 0, 0, 1, 2);
    frame->addWidget(optImportOption[1], 1, 0);
    frame->addWidget(cmdLoadFile, 1, 1);
    frame->addWidget(optImportOption[2], 2, 0);
    frame->addWidget(cmdSpiderNow, 2, 1);
    frame->addWidget(lblDomain, 3, 0, 1, 2);
    auto* depth = new QHBoxLayout;
    depth->addWidget(lblSpiderDepth);
    depth->addWidget(txtSpiderDepth);
    depth->addStretch();
    frame->addLayout(depth, 4, 0, 1, 2);
    frame->addWidget(chkUseFilters, 5, 0, 1, 2);
    frame->addWidget(txtFilterStrings, 6, 0, 1, 2);
    frame->addWidget(lblUrlList, 7, 0, 1, 2);
    frame->addWidget(txtUrlList, 8, 0);
    frame->addWidget(cmdSaveAs, 8, 1, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(frame, 1);
    columns->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(instructions);
    outer->addLayout(columns);

    ConfigStore& user = GlobalModule::UserConfig();
    // The setting is stored as 1 or 0. A missing one reads as 0 and leaves the check box off.
    chkUseFilters->setChecked(user.Get(QStringLiteral("SubmitterImportUseFilters"), 0).toInt() != 0);
    txtFilterStrings->setPlainText(
        user.Get(QStringLiteral("SubmitterImportFilters"), QString()).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The buttons are stored from 0 but the handler counts from 1, so optImportOption[2], the Web
    // site option, arrives as 3.
    for (int i = 0; i < 3; ++i)
        connect(optImportOption[i], &QRadioButton::clicked, this, [this, i] { optImportOption_Click(i + 1); });
    // clicked comes from the user's action and not from setChecked, so filling the check box from
    // the settings does not run the handler.
    connect(chkUseFilters, &QCheckBox::clicked, this, &frmSubmitterImport::chkUseFilters_Click);
    connect(cmdLoadFile, &QPushButton::clicked, this, &frmSubmitterImport::cmdLoadFile_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmSubmitterImport::cmdSaveAs_Click);
    connect(cmdSpiderNow, &QPushButton::clicked, this, &frmSubmitterImport::cmdSpiderNow_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSubmitterImport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSubmitterImport::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, 341);
    });
    // Escape and the window's close box go to reject() without passing through cmdCancel_Click.
    // This connection marks those ways out as cancelled too.
    connect(this, &QDialog::rejected, this, [this] { m_bCancelled = true; });
}

// Runs the whole dialog from a local object and gives back the list, or a null string when it was
// cancelled. The domain must be set before the wait begins, because the load and crawl handlers
// read m_sDomain.
QString frmSubmitterImport::GetListOfURLs(const QString& Domain, QWidget* CallingForm)
{
    frmSubmitterImport dialog(CallingForm);
    dialog.m_sDomain = Domain;
    const QFontMetrics metrics(dialog.lblDomain->font());
    const int room = 420;
    // The shortening is left to SubmitterImportList, which asks the function given here whether a
    // text fits. In the label's font a text 300 pixels wide passes and one of 500 does not.
    dialog.lblDomain->setText(SubmitterImportList::ShortenedDomain(
        Domain, [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; }));
    // The dialog object outlives the wait, so its flag and list box can still be read in the next
    // line.
    ModalWait::Exec(dialog, "frmSubmitterImport::GetListOfURLs");
    return dialog.m_bCancelled ? QString() : SubmitterImportList::ResultOfList(dialog.ListText());
}

// Applies to the whole process, not to one dialog: crawls started after this call use the new
// file.
void frmSubmitterImport::SetCrawlCaFile(const QString& caFile)
{
    CrawlCaFile() = caFile;
}

// Index counts from 1. With 1, both the load button and the crawl controls are off; with 2, only
// Load Now is on; with 3, only the crawl controls are.
void frmSubmitterImport::optImportOption_Click(int index)
{
    cmdLoadFile->setEnabled(index == 2);
    const bool crawl = index == 3;
    txtSpiderDepth->setEnabled(crawl);
    cmdSpiderNow->setEnabled(crawl);
    lblDomain->setEnabled(crawl);
    lblSpiderDepth->setEnabled(crawl);
    chkUseFilters->setEnabled(crawl);
    // The filter box depends on two things. Any option but the crawl turns it off even if the
    // check box is ticked, and choosing the crawl turns it on again if it is ticked.
    if (!crawl)
        txtFilterStrings->setEnabled(false);
    else if (chkUseFilters->isChecked())
        txtFilterStrings->setEnabled(true);
}

void frmSubmitterImport::chkUseFilters_Click()
{
    txtFilterStrings->setEnabled(chkUseFilters->isChecked());
    // The focus moves only when the dialog is on screen and the box has just been enabled.
    if (chkUseFilters->isChecked() && isVisible())
        txtFilterStrings->setFocus();
}

void frmSubmitterImport::cmdLoadFile_Click()
{
    const QString path =
        FileDialogs::OpenFile(ImportText(7800, QStringLiteral("Select URL List File")), {}, ImportText(7801, ListFilter));
    // An empty path means that no file was chosen, and the list stays as it is.
    if (path.isEmpty())
        return;
    // Only the mission site's addresses are taken from a file.
    QString list = ListText();
    // The list goes in with the box's present text and comes back through the same variable. The
    // box is rewritten only if the load returns true, so a failed one leaves the user's text
    // alone.
    if (SubmitterImportList::LoadListFile(path, list, m_sDomain))
        SetListText(list);
}

// Writes the box as it stands, unsaved typing included, with CR LF line breaks. Without a chosen
// path nothing is written.
void frmSubmitterImport::cmdSaveAs_Click()
{
    const QString path = FileDialogs::SaveFile(ImportText(7810, QStringLiteral("Save URL List File")),
                                               {}, ImportText(7801, ListFilter));
    if (!path.isEmpty())
        SubmitterImportList::SaveListFile(path, ListText());
}

void frmSubmitterImport::cmdSpiderNow_Click()
{
    const qint32 depth = SubmitterImportList::SpiderDepth(txtSpiderDepth->text());
    // A depth of 0 ends the import before any crawl begins.
    if (depth == 0)
        return;
    QString list = ListText();
    // The filter text is passed even when the check box is off; the flag before it tells whether
    // to use it. As with a file, the box changes only when the call returns true.
    if (SubmitterImportList::ImportFromWebSite(m_sDomain, depth, chkUseFilters->isChecked(),
                                               FromPlain(txtFilterStrings->toPlainText()), list, CrawlCaFile()))
        SetListText(list);
}

// The filter settings are saved only here, so cancelling leaves the stored ones as they were. The
// flag is cleared before accept() because GetListOfURLs reads it once the dialog has closed.
void frmSubmitterImport::cmdOK_Click()
{
    ConfigStore& user = GlobalModule::UserConfig();
    user.Set(QStringLiteral("SubmitterImportUseFilters"), chkUseFilters->isChecked() ? 1 : 0);
    user.Set(QStringLiteral("SubmitterImportFilters"), FromPlain(txtFilterStrings->toPlainText()));
    m_bCancelled = false;
    accept();
}

void frmSubmitterImport::cmdCancel_Click()
{
    m_bCancelled = true;
    reject();
}

// The list functions for files, crawls and the final result all get their text through here, so
// they see CR LF and never the box's bare LF.
QString frmSubmitterImport::ListText() const
{
    return FromPlain(txtUrlList->toPlainText());
}

// The reverse of ListText. It replaces the whole content, and setPlainText also clears the box's
// undo history.
void frmSubmitterImport::SetListText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtUrlList->setPlainText(plain);
}

#include "moc_submitter_import_form.cpp"
