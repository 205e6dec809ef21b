/*
 * Builds a fixed-size modal dialog around an EngineList picker and connects it to
 * MissionEnginesUpdate. The constructor fills the picker's catalogue, a press of Update hands that
 * same catalogue over together with a file chooser, and closing runs through done, which cleans
 * the picker up. The dialog leaves the handling of missions to MissionEnginesUpdate and learns
 * from it just whether an update took place.
 */
#include "ui/controls/select_engines_form.h"
#include "ui/modal_wait.h"

#include "controls/mission_engines_update.h"
#include "core/common_module.h"
#include "platform/file_dialogs.h"
#include "platform/trace_log.h"
#include "ui/controls/engine_list.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString Module = QStringLiteral("frmSelectEngines");

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

} // namespace

SelectEnginesForm::SelectEnginesForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    TraceScope trace(Module, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmSelectEngines"));
    setWindowTitle(Text(26100, "Select Engines for Multiple Missions"));

    m_lblInstructions = new QLabel(this);
    m_lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    m_lblInstructions->setWordWrap(true);
    m_lblInstructions->setText(MissionEnginesUpdate::InstructionsText());

    m_engineList = new EngineList(this);
    m_engineList->setObjectName(QStringLiteral("EngineList1"));
    m_engineList->SetCaption(QString());
    m_engineList->SetSubmitOneVisible(false);

    m_cmdOK = new QPushButton(Text(26102, "&Update"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(Text(26103, "&Close"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // The designed places, in twips; the dialog is a little taller than its
    // designed 8955 x 5220 so that the picker keeps its least height.
    Twips::Resize(this, 8835, 5115);
    // Locks the size set just above, on which the places below depend. The picker and the Close
    // button both end at 8715 twips (120 + 8595 and 7500 + 1215), 120 short of the 8835 width.
    setFixedSize(size());
    Twips::Place(m_lblInstructions, 120, 120, 8595, 780);
    Twips::Place(m_engineList, 120, 960, 8595, 3555);
    Twips::Place(m_cmdOK, 6060, 4620, 1215, 375);
    Twips::Place(m_cmdCancel, 7500, 4620, 1215, 375);
    // The picker's panel in this platform's fonts may want more than the designed height.
    m_engineList->TakeRoomNeeded();

    try {
        MissionEnginesUpdate::InitPicker(m_engineList->Catalogue());
    } catch (const AppError& error) {
        // If this call returns instead of throwing, construction goes on: the buttons below are
        // still connected and the dialog can open.
        trace.ReportOrRethrow(error);
    }
    // The picker sits on no tab page of this window: nothing to name.
    m_engineList->SpecifyTabPane(nullptr);

    connect(m_cmdOK, &QPushButton::clicked, this, &SelectEnginesForm::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

SelectEnginesForm::~SelectEnginesForm() = default;

void SelectEnginesForm::Run(QWidget* owner)
{
    SelectEnginesForm form(owner);
    ModalWait::Exec(form, "SelectEnginesForm::Run");
}

void SelectEnginesForm::cmdOK_Click()
{
    const bool updated = MissionEnginesUpdate::Update(m_engineList->Catalogue(), &FileDialogs::OpenFiles);
    // With the focus on Close, Enter closes the dialog instead of starting another update. Without
    // an update the focus is left alone.
    if (updated)
        m_cmdCancel->setFocus();
}

// Close, Escape and the window's close button arrive here through reject. The flag is set before
// CleanUp, so a repeated or nested call skips it.
void SelectEnginesForm::done(int result)
{
    if (!m_cleanedUp) {
        m_cleanedUp = true;
        m_engineList->CleanUp();
    }
    QDialog::done(result);
}

#include "moc_select_engines_form.cpp"
