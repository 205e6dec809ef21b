#include "ui/submitter/sel_multi_pages_form.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "submitter/guided_rules.h"
#include "ui/controls/engine_list.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

namespace {

const QString SelMultiModule = QStringLiteral("frmSelMultiPages");

QString SelMultiText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// A date box's text as a date: the locale's short date or the stored form.
bool SelMultiDate(const QString& text, double* date)
{
    bool ok = false;
    const double value = GuidedRules::ReadDate(text, &ok);
    if (ok && date)
        *date = value;
    return ok;
}

// The number at the start of the text (a sign and a fraction allowed); false when none.
bool SelMultiLeadingNumber(const QString& text, double* number)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    if (end == digits)
        return false;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    if (ok && number)
        *number = value;
    return ok;
}

} // namespace

frmSelMultiPages::frmSelMultiPages(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    TraceScope trace(SelMultiModule, QStringLiteral("Sub Form_Load"));
    setObjectName(QStringLiteral("frmSelMultiPages"));
    setWindowTitle(SelMultiText(26200, "Select Multiple Pages"));

    picTab = new QTabWidget(this);
    picTab->setObjectName(QStringLiteral("picTab"));
    picOptions = new QWidget;
    picOptions->setObjectName(QStringLiteral("picOptions"));
    picEngines = new QWidget;
    picEngines->setObjectName(QStringLiteral("picEngines"));
    picTab->addTab(picOptions, SelMultiText(6000, "Options"));
    picTab->addTab(picEngines, SelMultiText(6001, "Engines"));

    Label1 = new QLabel(SelMultiText(26215, "Please choose what type of pages you wish Serpcompass to select in your "
                                            "current submission list. Any selected URLs will be submitted the next "
                                            "time you run your Submitter mission. Choose which engines you wish to "
                                            "be considered on the Engines tab. "),
                        picOptions);
    Label1->setWordWrap(true);
    fraSelectPages = new QGroupBox(SelMultiText(26208, "Select which pages?"), picOptions);
    fraSelectPages->setStyleSheet(QStringLiteral("QGroupBox { color: #000080; }"));
    const char* const options[] = {"&Only pages that have never been submitted", "Pages not submitted &since:",
                                   "Pages not submitted &within the past how many days:"};
    for (int i = 0; i < 3; ++i) {
        optWhichPages[i] = new QRadioButton(SelMultiText(26209 + i, options[i]), fraSelectPages);
        optWhichPages[i]->setObjectName(QStringLiteral("optWhichPages%1").arg(i));
        connect(optWhichPages[i], &QRadioButton::clicked, this, &frmSelMultiPages::UpdateControlStates);
    }
    txtDate = new QLineEdit(fraSelectPages);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDays = new QLineEdit(fraSelectPages);
    txtDays->setObjectName(QStringLiteral("txtDays"));
    chkUnselectNoMatch = new QCheckBox(SelMultiText(26214, "&Deselect pages not matching criteria"), fraSelectPages);
    chkUnselectNoMatch->setObjectName(QStringLiteral("chkUnselectNoMatch"));

    EngineList1 = new ::EngineList(picEngines);
    EngineList1->setObjectName(QStringLiteral("EngineList1"));
    EngineList1->SetCaption(SelMultiText(26203, "Please select which engines:"));
    EngineList1->SetSubmitOneVisible(false);
    EngineList1->SetShowSubmittingIncludes(true);
    Label4 = new QLabel(SelMultiText(26205, "-- What does this mean?"), picEngines);
    lblStarMeaning = new QLabel(QStringLiteral("<a href=\"#\">") + SelMultiText(26204, "Click here...").toHtmlEscaped() +
                                    QStringLiteral("</a>"),
                                picEngines);
    lblStarMeaning->setObjectName(QStringLiteral("lblStarMeaning"));
    lblStarMeaning->setCursor(Qt::PointingHandCursor);
    connect(lblStarMeaning, &QLabel::linkActivated, this, [] {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, 352);
    });

    cmdOK = new QPushButton(SelMultiText(26217, "OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(SelMultiText(26216, "Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    // The designed places, in twips.
    Twips::Resize(this, 8355, 6270);
    Twips::Place(picTab, 120, 120, 8115, 5400);
    Twips::Place(Label1, 120, 120, 7755, 975);
    Twips::Place(fraSelectPages, 120, 1200, 7755, 3255);
    Twips::Place(optWhichPages[0], 240, 360, 7335, 315);
    Twips::Place(optWhichPages[1], 240, 840, 4455, 315);
    Twips::Place(txtDate, 4800, 810, 1695, 345);
    Twips::Place(optWhichPages[2], 240, 1560, 5775, 315);
    Twips::Place(txtDays, 6120, 1530, 735, 345);
    Twips::Place(chkUnselectNoMatch, 240, 2520, 7335, 315);
    Twips::Place(EngineList1, 60, 60, 7875, 4335);
    Twips::Place(Label4, 420, 4500, 2415, 255);
    Twips::Place(lblStarMeaning, 2880, 4500, 1575, 255);
    Twips::Place(cmdOK, 5640, 5700, 1215, 375);
    Twips::Place(cmdCancel, 7020, 5700, 1215, 375);
    // The picker may want more room in this platform's fonts: it moves the line
    // under it down, and the tabs, the buttons and the dialog grow with it.
    const int pickerHeight = EngineList1->height();
    EngineList1->TakeRoomNeeded();
    if (const int more = EngineList1->height() - pickerHeight; more > 0) {
        picTab->resize(picTab->width(), picTab->height() + more);
        for (QWidget* button : {cmdOK, cmdCancel})
            button->move(button->x(), button->y() + more);
        resize(width(), height() + more);
    }
    setFixedSize(size().expandedTo(QSize(cmdCancel->geometry().right() + 8, cmdCancel->geometry().bottom() + 8)));

    connect(txtDate, &QLineEdit::textChanged, this, &frmSelMultiPages::UpdateControlStates);
    connect(txtDays, &QLineEdit::textChanged, this, &frmSelMultiPages::UpdateControlStates);
    connect(EngineList1, &::EngineList::Click, this, &frmSelMultiPages::UpdateControlStates);
    connect(EngineList1, &::EngineList::EngineSelected, this, &frmSelMultiPages::UpdateControlStates);
    connect(EngineList1, &::EngineList::StateChanged, this, &frmSelMultiPages::UpdateControlStates);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelMultiPages::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelMultiPages::cmdCancel_Click);
}

frmSelMultiPages::~frmSelMultiPages() = default;

void frmSelMultiPages::SetFilterType(qint32 value)
{
    if (value >= SelMultiPagesRules::NeverSubmitted && value <= SelMultiPagesRules::NotWithinDays)
        m_choice.FilterType = value;
}

qint32 frmSelMultiPages::ChosenFilter() const
{
    for (int i = 0; i < 3; ++i)
        if (optWhichPages[i]->isChecked())
            return i;
    return SelMultiPagesRules::NeverSubmitted;
}

bool frmSelMultiPages::SelectPages()
{
    TraceScope trace(SelMultiModule, QStringLiteral("Function SelectPages"));
    m_bOk = false;
    m_bClosed = false;
    optWhichPages[m_choice.FilterType]->setChecked(true);
    QDate day;
    QTime time;
    OleDate::ToDateAndTime(m_choice.SinceDate, &day, &time);
    txtDate->setText(QLocale().toString(day, QLocale::ShortFormat));
    txtDays->setText(QString::number(m_choice.WithinDays));
    chkUnselectNoMatch->setChecked(m_choice.UnselectNoMatch);
    QString engines = m_sEngineList;
    EngineList1->InitEngines(engines, m_sPreferredEngineList,
                             GlobalModule::SubmitterConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    if (!m_choice.SelEngines.trimmed().isEmpty()) {
        EngineList1->SetListDelimiter(QStringLiteral(","));
        EngineList1->SetSelEngineList(m_choice.SelEngines);
    } else if (EngineList1->Count() > 0) {
        EngineList1->SetSelEngineList(m_sEngineList);
    }
    picTab->setCurrentIndex(0);
    UpdateControlStates();
    ModalWait::Exec(*this, "frmSelMultiPages::SelectPages");
    return m_bOk;
}

void frmSelMultiPages::UpdateControlStates()
{
    const qint32 filter = ChosenFilter();
    txtDate->setEnabled(filter == SelMultiPagesRules::NotSince);
    txtDays->setEnabled(filter == SelMultiPagesRules::NotWithinDays);
    const bool dateOk = filter != SelMultiPagesRules::NotSince || SelMultiDate(txtDate->text(), nullptr);
    const QLocale locale;
    const QChar point = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    const QChar group = locale.groupSeparator().isEmpty() ? QLatin1Char(',') : locale.groupSeparator().at(0);
    const bool daysOk =
        filter != SelMultiPagesRules::NotWithinDays || Compat::IsNumeric(txtDays->text(), point, group);
    cmdOK->setEnabled(dateOk && daysOk && !EngineList1->SelEngineList().isEmpty());
}

void frmSelMultiPages::cmdOK_Click()
{
    if (!cmdOK->isEnabled())
        return;
    m_bOk = true;
    m_choice.FilterType = ChosenFilter();
    double since = 0;
    if (SelMultiDate(txtDate->text(), &since))
        m_choice.SinceDate = since;
    double days = 0;
    m_choice.WithinDays = SelMultiLeadingNumber(txtDays->text(), &days) ? qint32(std::nearbyint(days)) : 0;
    m_choice.UnselectNoMatch = chkUnselectNoMatch->isChecked();
    m_choice.SelEngines = EngineList1->SelEngineList();
    accept();
}

void frmSelMultiPages::cmdCancel_Click()
{
    reject();
}

void frmSelMultiPages::done(int result)
{
    if (!m_bClosed) {
        m_bClosed = true;
        GlobalModule::UserConfig().Set(QStringLiteral("SubmitterPreferredEngines"), EngineList1->PreferredEngines());
        EngineList1->CleanUp();
    }
    QDialog::done(result);
}

bool frmSelMultiPages::SelectMultiple(QWidget* owner, QList<SelMultiPagesRules::Row>& rows, const QString& engines)
{
    TraceScope trace(SelMultiModule, QStringLiteral("Sub cmdSelMultiple_Click"));
    if (rows.isEmpty()) {
        Prompt::Message(SelMultiText(11929, "There are no pages available to select."), PromptButtons::Ok,
                        PromptIcon::Information, SelMultiText(11930, "No Pages"));
        return false;
    }
    const double now = Clock::Instance().NowOleDate();
    frmSelMultiPages dialog(owner);
    dialog.SetEngineList(engines);
    dialog.SetPreferredEngineList(
        GlobalModule::UserConfig().Get(QStringLiteral("SubmitterPreferredEngines"), QString()).toString());
    SelMultiPagesRules::Choice stored = SelMultiPagesRules::ReadChoice(now);
    dialog.SetSelEngines(engines);
    dialog.SetFilterType(stored.FilterType);
    dialog.SetSinceDate(stored.SinceDate);
    dialog.SetWithinDays(stored.WithinDays);
    dialog.SetUnselectNoMatch(stored.UnselectNoMatch);
    if (!dialog.SelectPages())
        return false;
    SelMultiPagesRules::SelectRows(rows, dialog.Choice(), now);
    SelMultiPagesRules::WriteChoice(dialog.Choice());
    return true;
}

#include "moc_sel_multi_pages_form.cpp"
