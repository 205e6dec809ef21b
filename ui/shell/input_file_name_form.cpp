/*
 * Builds a fixed-size dialog and runs it modally from the static GetFileName, which fills in the
 * texts, waits and returns m_result. That field is the one channel for the answer: it starts empty
 * and cmdOK_Click alone fills it, so every other way of closing gives the empty text. The browse
 * button changes just the edit field, so a chosen file still has to be confirmed with OK.
 */
#include "ui/shell/input_file_name_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/file_dialogs.h"
#include "platform/trace_log.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Callers pass the same number that they then store as the button's Tag.
QString Localized(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

} // namespace

InputFileNameForm::InputFileNameForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputFileName"));
    setProperty("Tag", QStringLiteral("22300"));
    // A fixed dialog without minimise and maximise buttons, outside the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_lblPrompt = new QLabel(this);
    m_lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_lblPrompt->setProperty("Tag", QStringLiteral("22306"));
    m_lblPrompt->setWordWrap(true);
    m_lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::Place(m_lblPrompt, 120, 120, 4740, 645);

    m_txtFileName = new QLineEdit(this);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_txtFileName->setProperty("Tag", QStringLiteral("22305"));
    Twips::Place(m_txtFileName, 120, 840, 4740, 315);

    m_cmdBrowse = new QPushButton(Localized(22304, QStringLiteral("&Select...")), this);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdBrowse->setProperty("Tag", QStringLiteral("22304"));
    // Without this the button would become the default whenever it gets the focus; OK is to stay
    // the default button.
    m_cmdBrowse->setAutoDefault(false);
    Twips::Place(m_cmdBrowse, 120, 1320, 1215, 375);

    m_cmdOK = new QPushButton(Localized(22303, QStringLiteral("&OK")), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setProperty("Tag", QStringLiteral("22303"));
    m_cmdOK->setDefault(true);
    Twips::Place(m_cmdOK, 2340, 1320, 1215, 375);

    m_cmdCancel = new QPushButton(Localized(22302, QStringLiteral("&Cancel")), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setProperty("Tag", QStringLiteral("22302"));
    m_cmdCancel->setAutoDefault(false);
    Twips::Place(m_cmdCancel, 3645, 1320, 1215, 375);

    // In twips, like the positions above. The right edge of the controls is 3645 + 1215 = 4860 and
    // the lowest is 1320 + 375 = 1695, so both fit into 5010 by 1950. The size is fixed, so a
    // control placed further out needs larger numbers here.
    const QRect size = Twips::ToPixels(0, 0, 5010, 1950);
    setFixedSize(size.size());

    connect(m_cmdBrowse, &QPushButton::clicked, this, &InputFileNameForm::cmdBrowse_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &InputFileNameForm::cmdOK_Click);
    // Cancel, Esc and the close box reject with the empty result.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString InputFileNameForm::GetFileName(const QString& sPrompt, const QString& sCaption, const QString& sDefText,
                                       const QString& sCDFilter)
{
    TraceScope trace(QStringLiteral("frmInputFileName"), QStringLiteral("GetFileName"),
                     {{QStringLiteral("sCaption"), sCaption}});
    // Lives on the stack for one question; the result is copied out before the form goes. With no
    // active window the parent is null.
    InputFileNameForm form(QApplication::activeWindow());
    form.m_lblPrompt->setText(sPrompt);
    form.m_txtFileName->setText(sDefText);
    form.m_filter = sCDFilter;
    form.m_result.clear();
    form.setWindowTitle(sCaption);
    ModalWait::Exec(form, "InputFileNameForm::GetFileName");
    return form.m_result;
}

void InputFileNameForm::cmdBrowse_Click()
{
    // An exception must not escape into Qt's event loop from a slot. A failed browse is noted in
    // the log and the typed text stays.
    try {
        const QString chosen =
            FileDialogs::SaveFile(QStringLiteral("Select File"), m_txtFileName->text(), m_filter);
        // An empty answer keeps the text that was there.
        if (!chosen.isEmpty())
            m_txtFileName->setText(chosen);
    } catch (const std::exception& error) {
        TraceLog::Instance().Note(QStringLiteral("frmInputFileName: %1").arg(QString::fromUtf8(error.what())));
    }
}

void InputFileNameForm::cmdOK_Click()
{
    // Stored before accept, which ends the wait in GetFileName. An empty field confirmed with OK
    // gives the same answer as Cancel.
    m_result = m_txtFileName->text();
    accept();
}

#include "moc_input_file_name_form.cpp"
