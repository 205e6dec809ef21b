/*
 * Runs the modal dialog in which the user picks submission engines or just looks at them.
 * ChooseEngines and ShowEngines each build a form on the stack, prepare its EngineList and wait
 * for it to close. The picker must be configured before InitEngines fills it, and selections are
 * applied after that. Closing by any button ends in done(), which stores the user's settings and
 * then cleans up the picker, so results have to be read before it runs.
 */
#include "ui/controls/engines_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "ui/controls/engine_list.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

const QString kSelectAllByDefault = QStringLiteral("SubmitterSelectAllEnginesByDefault");
const QString kPreferredEngines = QStringLiteral("SubmitterPreferredEngines");

// The numeric value of a stored setting (0 when it is not a number).
qint32 NumericSetting(const QString& name, const QVariant& fallback)
{
    return static_cast<qint32>(Compat::Val(GlobalModule::UserConfig().Get(name, fallback).toString()));
}

// The hourglass while the catalogue is built.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
    // destructor does so on every way out of the scope, and copying is deleted because a copy
    // would restore a second time.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

EnginesForm::EnginesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEngines"));
    setWindowTitle(Text(23900, "Submission Sites"));

    m_engineList = new EngineList(this);
    m_engineList->setObjectName(QStringLiteral("EngineList1"));
    // The Submitter's form of the picker.
    m_engineList->SetHideSortFrame(true);
    m_engineList->SetSubmitterLimitVisible(true);
    m_engineList->SetAllowCustomLimits(true);
    m_engineList->SetSubmitOneVisible(false);
    m_engineList->SetShowSubmittingIncludes(true);
    // Engines the Submitter does not submit to by itself stay out.
    connect(m_engineList, &EngineList::BeforeAddEngine, this, [](QString& engine, bool& cancel) {
        // An engine without the setting counts as "1" and stays in; only a numeric value of 0
        // drops it. cancel is never reset to false here. The connection is made in the constructor
        // so that it is in place before either Prepare method calls InitEngines.
        const QString value = GlobalModule::SubmitterConfig()
                                  .Get(CommonProcs::EngineKey(engine) + QStringLiteral("AutoSubmit"), QStringLiteral("1"))
                                  .toString();
        if (Compat::Val(value) == 0)
            cancel = true;
    });

    m_chkSelectAllEngines = new QCheckBox(Text(23909, "Always select all engines by default."), this);
    m_chkSelectAllEngines->setObjectName(QStringLiteral("chkSelectAllEngines"));
    // The same star as on the rows of the engines a submission also reaches.
    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setPixmap(QPixmap::fromImage(EngineList::SubItemStarImage()));
    m_image1->setAlignment(Qt::AlignCenter);
    m_label4 = new QLabel(Text(23912, "-- What does this mean?"), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_lblStarMeaning = new QLabel(Text(23913, "Click here..."), this);
    m_lblStarMeaning->setObjectName(QStringLiteral("lblStarMeaning"));
    QFont link = m_lblStarMeaning->font();
    link.setUnderline(true);
    m_lblStarMeaning->setFont(link);
    QPalette linkPalette = m_lblStarMeaning->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_lblStarMeaning->setPalette(linkPalette);
    m_lblStarMeaning->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter turns the mouse release into the click.
    m_lblStarMeaning->installEventFilter(this);

    m_cmdHelp = new QPushButton(Text(23905, "&Help"), this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdWhereOtherEngine = new QPushButton(Text(23902, "&Where are the other engines?"), this);
    m_cmdWhereOtherEngine->setObjectName(QStringLiteral("cmdWhereOtherEngine"));
    m_cmdCancel = new QPushButton(Text(23901, "&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdOK = new QPushButton(Text(23906, "Finished"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);

    // The designed places, in twips (a fixed dialog of 8310 x 5580 outside).
    Twips::Resize(this, 8190, 5175);
    setFixedSize(size());
    // All parts are placed at their designed positions before TakeRoomNeeded runs below, because
    // that call moves what stands under the picker and enlarges the fixed window by the same
    // amount.
    Twips::Place(m_engineList, 120, 120, 7950, 4335);
    Twips::Place(m_chkSelectAllEngines, 120, 4530, 3615, 255);
    Twips::Place(m_image1, 3960, 4530, 240, 255);
    Twips::Place(m_label4, 4200, 4545, 2100, 255);
    // Shrinking the label to its text lets the link start 60 twips after the last word, whatever
    // the length of the translation.
    m_label4->adjustSize();
    m_lblStarMeaning->adjustSize();
    m_lblStarMeaning->move(m_label4->geometry().right() + Twips::TwipsToPixelsX(60), m_label4->y());
    Twips::Place(m_cmdHelp, 120, 4740 + 120, 1095, 375);
    Twips::Place(m_cmdWhereOtherEngine, 1335, 4740 + 120, 2895, 375);
    Twips::Place(m_cmdCancel, 5520, 4740 + 120, 1215, 375);
    Twips::Place(m_cmdOK, 6855, 4740 + 120, 1215, 375);
    // The picker's panel in this platform's fonts may want more than the designed height.
    m_engineList->TakeRoomNeeded();

    // The stored select-all default, set without asking anything.
    m_loading = true;
    m_chkSelectAllEngines->setChecked(NumericSetting(kSelectAllByDefault, 0) != 0);
    m_loading = false;
    // The dialog is no tab page: the picker's page shows through by itself.
    m_engineList->ApplyTheme();

    // clicked is not emitted by setChecked, so only a real click on the box leads to the question.
    connect(m_chkSelectAllEngines, &QCheckBox::clicked, this, &EnginesForm::chkSelectAllEngines_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &EnginesForm::cmdOk_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(346); });
    connect(m_cmdWhereOtherEngine, &QPushButton::clicked, this, [] { ShowHelpTopic(343); });
}

EnginesForm::~EnginesForm() = default;

QString EnginesForm::HelpFile() { return AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")); }

void EnginesForm::ShowHelpTopic(qint32 topic) { HelpService::Instance().Show(HelpFile(), HelpService::ShowTopic, topic); }

bool EnginesForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the left button's release on the link is consumed; every other event goes on to
    // QDialog.
    if (watched == m_lblStarMeaning && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowHelpTopic(388);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool EnginesForm::ChooseEngines(QWidget* parent, QString& selection, const QString& url, const QString& prompt,
                                bool submitOneVisible)
{
    Q_UNUSED(url);
    // The form lives for this call only. selection is both input and output: it is overwritten
    // only after Finished, so a cancelled dialog leaves the caller's list as it was.
    EnginesForm form(parent);
    form.PrepareChoose(selection, prompt, submitOneVisible);
    ModalWait::Exec(form, "EnginesForm::ChooseEngines");
    if (form.m_result)
        selection = form.m_chosen;
    return form.m_result;
}

void EnginesForm::ShowEngines(QWidget* parent, const QString& url, const QString& prompt, const QString& engine)
{
    Q_UNUSED(url);
    EnginesForm form(parent);
    form.PrepareShow(prompt, engine);
    ModalWait::Exec(form, "EnginesForm::ShowEngines");
}

void EnginesForm::PrepareChoose(const QString& selection, const QString& prompt, bool submitOneVisible)
{
    {
        // The inner block ends the hourglass before the caller starts the modal wait; otherwise it
        // would stay on while the user works in the dialog.
        const WaitCursor wait;
        m_engineList->SetMultiSelect(true);
        m_engineList->SetSubmitOneVisible(submitOneVisible);
        // A local copy is needed because InitEngines takes the list by non-const reference.
        QString list = GlobalModule::GetSubmitterEngineList();
        const QString preferred = GlobalModule::UserConfig().Get(kPreferredEngines, QString()).toString();
        const QString types = GlobalModule::SubmitterConfig().Get(QStringLiteral("EngineTypes"), QString()).toString();
        m_engineList->InitEngines(list, preferred, types);
        m_engineList->UnselectAll();
        // A selection handed in wins over the stored default. This dialog asks for all engines by
        // passing an empty list to SetSelEngineList, so an empty selection must not be passed on
        // as it is: it would tick everything. With neither a selection nor the default, the result
        // of UnselectAll stands.
        if (!selection.isEmpty())
            m_engineList->SetSelEngineList(selection);
        else if (NumericSetting(kSelectAllByDefault, 0) == 1)
            m_engineList->SetSelEngineList(QString());
        SetEngineListInfo();
        if (!prompt.isEmpty())
            m_engineList->SetCaption(prompt);
    }
    m_result = false;
}

// Same loading steps as PrepareChoose, but in one-engine mode and without touching the ticks or
// m_result, which ShowEngines does not read. The engine to show is made current only after
// InitEngines, when the list has been filled.
void EnginesForm::PrepareShow(const QString& prompt, const QString& engine)
{
    const WaitCursor wait;
    m_engineList->SetMultiSelect(false);
    QString list = GlobalModule::GetSubmitterEngineList();
    const QString preferred = GlobalModule::UserConfig().Get(kPreferredEngines, QString()).toString();
    const QString types = GlobalModule::SubmitterConfig().Get(QStringLiteral("EngineTypes"), QString()).toString();
    m_engineList->InitEngines(list, preferred, types);
    if (!prompt.isEmpty())
        m_engineList->SetCaption(prompt);
    if (!engine.isEmpty())
        m_engineList->SetSelectedItem(engine);
    SetEngineListInfo();
    // Viewing only: the Cancel button becomes Close, in Finished's place.
    m_cmdOK->hide();
    // The button keeps its connection to reject, so closing the view also passes through done()
    // and stores the settings.
    m_cmdCancel->setGeometry(m_cmdOK->geometry());
    m_cmdCancel->setText(Text(11418, "&Close"));
    // Finished is hidden, so the default role moves to Close and Enter still shuts the dialog.
    m_cmdOK->setDefault(false);
    m_cmdCancel->setDefault(true);
}

void EnginesForm::SetEngineListInfo()
{
    // TotalItemCount comes from the catalogue, so this has to run after InitEngines. With 120
    // items the default text reads "Total auto-submit: 120".
    m_engineList->SetAdditionalEngineListInfo(CommonProcs::FillPlaceholders(
        Text(11416, "Total auto-submit: %1"), {QStringLiteral("%1"), QString::number(m_engineList->TotalItemCount())}));
}

// Changes only the current selection, and only after a Yes; the state of the box itself is stored
// in done(). After a No the box keeps its new state and the selection stays.
void EnginesForm::chkSelectAllEngines_Click(bool checked)
{
    if (m_loading)
        return;
    if (checked) {
        if (Prompt::Message(Text(11400, "Would you like to select all engines now?"), PromptButtons::YesNo,
                            PromptIcon::Question, Text(11401, "Select All?"))
            == PromptAnswer::Yes)
            m_engineList->SetSelEngineList(QString());
        return;
    }
    // An empty list read back means that nothing is selected, so there is nothing to ask about.
    if (m_engineList->SelEngineList().isEmpty())
        return;
    if (Prompt::Message(Text(11402, "Would you like to de-select all engines now?"), PromptButtons::YesNo,
                        PromptIcon::Question, Text(11403, "De-Select All?"))
        == PromptAnswer::Yes)
        m_engineList->UnselectAll();
}

void EnginesForm::cmdOk_Click()
{
    // Read before accept(), which leads to done() and so to the picker's CleanUp. With multiple
    // selection this is the delimited list, otherwise the current row's engine.
    m_chosen = m_engineList->MultiSelect() ? m_engineList->SelEngineList() : m_engineList->SelectedItem();
    m_result = true;
    accept();
}

void EnginesForm::done(int result)
{
    // However the dialog closes, also after Cancel: the select-all default and
    // the preferred marks are kept.
    if (!m_closed) {
        m_closed = true;
        GlobalModule::UserConfig().Set(kSelectAllByDefault, m_chkSelectAllEngines->isChecked() ? 1 : 0, false);
        // Has to come before CleanUp, since the marks are read from the picker's catalogue.
        GlobalModule::UserConfig().Set(kPreferredEngines, m_engineList->PreferredEngines(), true);
        m_engineList->CleanUp();
    }
    QDialog::done(result);
}

#include "moc_engines_form.cpp"
