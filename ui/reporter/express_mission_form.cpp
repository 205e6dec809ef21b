/*
 * Runs a wizard that gathers a domain, title, keywords and search engines and saves them as a
 * mission. Its five pages are frames stacked in one place, and m_page says which one shows: 0 is
 * the choice page, 1 to 4 are the steps. The Next button checks the current page before moving on,
 * and on the last page it saves through m_logic. Follow-up work, such as opening the new mission,
 * is stored by EndWizard and runs only once the wizard has closed. Every close passes through
 * done(), which gives back the mission slot.
 */
#include "ui/reporter/express_mission_form.h"

#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "shell/help_service.h"
#include "ui/controls/treelist.h"
#include "ui/twips.h"
#include "ui/window_procs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <initializer_list>

namespace {

const QString Module = QStringLiteral("frmExpressMission");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Returns the widget it was given, so creating, naming and assigning fit in one expression.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// An introduction that this platform's font wraps to more lines than its
// designed height holds pushes what stands under it down, keeping the designed
// gap: the box under it gives up as much of its height, and the buttons
// beside the box move with it. Nothing moves when the lines fit already.
void FitIntroduction(QLabel* intro, QWidget* box, std::initializer_list<QWidget*> beside)
{
    // The designed height is the least, so a text that needs fewer lines doesn't pull the box up.
    const int needed = std::max(intro->height(), intro->heightForWidth(intro->width()));
    // The distance by which the text plus the gap overlaps the box. With the text at 20, a needed
    // height of 60, a gap of 3 and the box at 72, it is 11. After the move the same sum gives 0,
    // so further Show events change nothing.
    const int more = intro->y() + needed + Twips::TwipsToPixelsY(45) - box->y();
    intro->resize(intro->width(), needed);
    if (more <= 0)
        return;
    // Taking the shift off the height keeps the bottom edge in place, until the box reaches its
    // minimum height.
    box->setGeometry(box->x(), box->y() + more, box->width(), std::max(box->height() - more, box->minimumHeight()));
    for (QWidget* widget : beside)
        widget->move(widget->x(), widget->y() + more);
}

} // namespace

ExpressMissionForm::ExpressMissionForm(QWidget* parent, const QString& templateFile)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_logic(templateFile)
{
    setObjectName(QStringLiteral("frmExpressMission"));
    setWindowTitle(QStringLiteral("Reporter Wizard Selection"));
    BuildPages();
    Twips::Resize(this, 5865, 3855);
    // The size is fixed at the designed one; FillInTheSummary is the one place that changes it
    // later.
    setFixedSize(size());
}

ExpressMissionForm::~ExpressMissionForm() = default;

void ExpressMissionForm::BuildPages()
{
    // All five frames share one rectangle, and ShowPage makes a single one visible.
    for (int i = 0; i < 5; ++i) {
        Frame[i] = new QGroupBox(this);
        Frame[i]->setObjectName(QStringLiteral("Frame(%1)").arg(i));
        Twips::Place(Frame[i], 240, 240, 5415, 3015);
    }
    Frame[1]->setTitle(QStringLiteral("Step 1 of 4: Enter Domain"));
    Frame[2]->setTitle(QStringLiteral("Step 2 of 4: Enter Keywords"));
    Frame[3]->setTitle(QStringLiteral("Step 3 of 4: Select Search Engines"));
    Frame[4]->setTitle(QStringLiteral("Step 4 of 4: Finish"));

    // The choice page.
    Label4 = Named(new QLabel(QStringLiteral("Select a Reporter Wizard"), Frame[0]), "Label4");
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Twips::Place(Label4, 240, 240, 4935, 285);
    optSelectExpress = Named(new QRadioButton(QStringLiteral("Quick Start Reporter Wizard"), Frame[0]), "optSelectExpress");
    Twips::Place(optSelectExpress, 480, 600, 4695, 285);
    optSelectExpress->setChecked(true);
    optSelectAdvanced = Named(new QRadioButton(QStringLiteral("Advanced Reporter Wizard"), Frame[0]), "optSelectAdvanced");
    Twips::Place(optSelectAdvanced, 480, 930, 4695, 285);
    chkAlwaysRemember = Named(new QCheckBox(QStringLiteral("Always remember my selection."), Frame[0]), "chkAlwaysRemember");
    Twips::Place(chkAlwaysRemember, 480, 1320, 4695, 285);
    Label5 = WrappedLabel(Frame[0], "Label5",
                          QStringLiteral("Choose \"Quick Start Reporter Wizard\" if you are a new user, or if you wish "
                                         "to create a Reporter mission with minimal steps and the maximum amount of "
                                         "default settings selected for you. Choose \"Advanced Reporter Wizard\" if "
                                         "you wish to have the maximum amount of control in configuring your Reporter "
                                         "mission."));
    Twips::Place(Label5, 240, 1740, 4935, 1155);

    // Step 1: domain and title.
    Label1 = WrappedLabel(Frame[1], "Label1", QStringLiteral("Enter the domain or full URL for your Web site:"));
    Twips::Place(Label1, 240, 420, 4935, 255);
    txtDomainName = Named(new QLineEdit(Frame[1]), "txtDomainName");
    Twips::Place(txtDomainName, 240, 720, 4935, 315);
    // The filter reports when the field loses the focus, which is when the title is derived from
    // the domain.
    txtDomainName->installEventFilter(this);
    Label9 = WrappedLabel(Frame[1], "Label9", QStringLiteral("Enter the title of this mission and report:"));
    Twips::Place(Label9, 240, 1320, 4935, 255);
    txtTitle = Named(new QLineEdit(Frame[1]), "txtTitle");
    Twips::Place(txtTitle, 240, 1620, 4935, 315);

    // Step 2: keywords.
    Label2 = WrappedLabel(Frame[2], "Label2",
                          QStringLiteral("Enter keywords or phrases related to your web site, with each keyword or "
                                         "phrase on a separate line. You may also import keywords from your site by "
                                         "clicking Import Keywords."));
    Twips::Place(Label2, 240, 300, 4935, 735);
    txtKeyword = Named(new QPlainTextEdit(Frame[2]), "txtKeyword");
    // Without wrapping, each line on screen is exactly one keyword or phrase.
    txtKeyword->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtKeyword->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKeyword->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, so a tab character gets into the text only by pasting or
    // importing.
    txtKeyword->setTabChangesFocus(true);
    Twips::Place(txtKeyword, 240, 1080, 3495, 1815);
    cmdMetaTag = Named(new QPushButton(QStringLiteral("&Import Keywords"), Frame[2]), "cmdMetaTag");
    Twips::Place(cmdMetaTag, 3855, 1080, 1440, 375);
    cmdClearAll = Named(new QPushButton(QStringLiteral("Clear &All"), Frame[2]), "cmdClearAll");
    Twips::Place(cmdClearAll, 3855, 1560, 1440, 375);
    // The needed height depends on the font in use when the label is shown, so fitting waits for
    // its Show event.
    Label2->installEventFilter(this);

    // Step 3: engines.
    Label11 = WrappedLabel(Frame[3], "Label11",
                           QStringLiteral("Select the search engines you wish to analyze for keyword positions. We "
                                          "have provided a recommended list of search engines by default.\n\nTo "
                                          "learn how to modify this list, click Help."));
    Twips::Place(Label11, 240, 300, 4935, 855);
    lstEngine = Named(new TreeList(Frame[3]), "lstEngine");
    Twips::Place(lstEngine, 240, 1200, 3495, 1695);
    cmdSelectAll = Named(new QPushButton(QStringLiteral("&Select All"), Frame[3]), "cmdSelectAll");
    Twips::Place(cmdSelectAll, 3855, 1200, 1440, 375);
    cmdDeSelectAll = Named(new QPushButton(QStringLiteral("&Deselect All"), Frame[3]), "cmdDeSelectAll");
    Twips::Place(cmdDeSelectAll, 3855, 1680, 1440, 375);
    Label11->installEventFilter(this);

    // Step 4: the summary; its boxes only show.
    Frame1 = Named(new QGroupBox(QStringLiteral("Summary"), Frame[4]), "Frame1");
    Twips::Place(Frame1, 120, 300, 5175, 2115);
    // Each row names the member that receives its box, so the loop below can fill all four
    // members. Rows are 420 twips apart: the third box lands at 360 + 2 * 420 = 1200.
    const struct {
        const char* label;
        const char* box;
        QLineEdit** target;
    } rows[] = {{"Domain", "txtSummaryDomain", &txtSummaryDomain},
                {"Keywords", "txtSummaryKeywords", &txtSummaryKeywords},
                {"Search Engines", "txtSummarySearchEngines", &txtSummarySearchEngines},
                {"Title", "txtSummaryTitle", &txtSummaryTitle}};
    // The read-only boxes take the button colour as background, so they don't look like fields to
    // type in.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(rows[i].label), Frame1);
        Twips::Place(label, 120, 390 + i * 420, 1500, 255);
        auto* box = Named(new QLineEdit(Frame1), rows[i].box);
        box->setReadOnly(true);
        box->setPalette(buttonFace);
        Twips::Place(box, 1680, 360 + i * 420, 3375, 315);
        *rows[i].target = box;
    }
    chkRunMissionNow = Named(new QCheckBox(QStringLiteral("Run this mission now."), Frame[4]), "chkRunMissionNow");
    Twips::Place(chkRunMissionNow, 240, 2550, 4935, 285);
    chkRunMissionNow->setChecked(true);

    cmdHelp = Named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");
    Twips::Place(cmdHelp, 240, 3375, 1095, 375);
    cmdCancel = Named(new QPushButton(Localized(24206, "Cancel"), this), "cmdCancel");
    Twips::Place(cmdCancel, 2160, 3375, 1095, 375);
    cmdBack = Named(new QPushButton(Localized(24207, "< &Back"), this), "cmdBack");
    Twips::Place(cmdBack, 3360, 3375, 1095, 375);
    cmdNext = Named(new QPushButton(Localized(24201, " &Next >"), this), "cmdNext");
    Twips::Place(cmdNext, 4560, 3375, 1095, 375);
    cmdNext->setDefault(true);
    // Enter presses Next (Finish on the last page) wherever the focus is; the
    // other buttons take Space or their own keys.
    for (QPushButton* button : {cmdHelp, cmdCancel, cmdBack, cmdMetaTag, cmdClearAll, cmdSelectAll, cmdDeSelectAll})
        button->setAutoDefault(false);

    connect(cmdNext, &QPushButton::clicked, this, &ExpressMissionForm::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &ExpressMissionForm::cmdBack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ExpressMissionForm::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &ExpressMissionForm::cmdHelp_Click);
    connect(cmdMetaTag, &QPushButton::clicked, this, &ExpressMissionForm::cmdMetaTag_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &ExpressMissionForm::cmdClearAll_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &ExpressMissionForm::cmdSelectAll_Click);
    connect(cmdDeSelectAll, &QPushButton::clicked, this, &ExpressMissionForm::cmdDeSelectAll_Click);
}

void ExpressMissionForm::Run()
{
    // False means that loading already ended the wizard, for instance because no template was
    // found. done() has then run the follow-up, and there is nothing left to show.
    if (!Form_Load())
        return;
    // While this is set, done() leaves the follow-up to this method, so it starts after the modal
    // loop has returned and not inside it.
    m_modal = true;
    WindowProcs::ShowModalForm(this);
    m_modal = false;
    if (m_afterClose) {
        // The action is moved out and the member cleared before the call, so nothing started by
        // the action can find it and run it a second time. The explicit null is needed because a
        // moved-from std::function has an unspecified content.
        const std::function<void()> after = std::move(m_afterClose);
        m_afterClose = nullptr;
        after();
    }
}

bool ExpressMissionForm::Form_Load()
{
    TraceScope trace(Module, QStringLiteral("SUB Form_Load"));
    // A nested call during loading does no work and only reports whether the wizard is still
    // alive.
    if (m_loading)
        return !m_ended;
    m_loading = true;
    try {
        WindowProcs::PlaceWindow(this, parentWidget() != nullptr ? parentWidget() : QApplication::activeWindow());
        CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
        cmdBack->setEnabled(false);
        // 0 means no remembered selection, so the choice page comes first. Any other value skips
        // it and starts at step 1 with the template's values.
        if (ExpressMission::ExpressMissionType() == 0) {
            ShowPage(0);
        } else {
            ShowPage(1);
            LoadExpressTemplate();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    m_loading = false;
    // LoadExpressTemplate may have called EndWizard in the meantime, so the flag is read at the
    // very end.
    return !m_ended;
}

// Switches the page and the focus only. The text of the Next button and the state of the Back
// button are up to the callers.
void ExpressMissionForm::ShowPage(int page)
{
    m_page = page;
    for (int i = 0; i < 5; ++i)
        Frame[i]->setVisible(i == page);
    // Each page starts in its first field, so typing lands there.
    QWidget* const first[5] = {optSelectAdvanced->isChecked() ? optSelectAdvanced : optSelectExpress, txtDomainName,
                               txtKeyword, lstEngine, chkRunMissionNow};
    if (page >= 0 && page < 5)
        first[page]->setFocus(Qt::TabFocusReason);
}

void ExpressMissionForm::LoadExpressTemplate()
{
    // A failed load with a template file still named just leaves the fields as they are. Only an
    // empty name ends the wizard and hands over to the host.
    if (!m_logic.LoadExpressTemplate()) {
        // No template: the full mission window takes over.
        if (m_logic.TemplateFile().isEmpty())
            EndWizard([] {
                if (IExpressMissionHost* host = ExpressMission::Host())
                    host->CreateNewMission();
            });
        return;
    }
    const MissionDataType& record = m_logic.Record();
    txtDomainName->setText(record.DomainName);
    txtKeyword->setPlainText(record.SearchKeywords);
    // Emptied first, so loading again replaces the engines and doesn't list them twice.
    lstEngine->Clear();
    for (qsizetype i = 0; i < record.PickedEngines.size(); ++i)
        lstEngine->AddItem(record.PickedEngines.at(i), -1, record.PickedEngines.at(i), QString(), true, true);
    // An empty list has no first row to make current.
    if (lstEngine->Count() > 0)
        lstEngine->SetCurrentIndex(0);
}

void ExpressMissionForm::Tell(const QString& text)
{
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::None, windowTitle());
}

// Each case either shows a message and stays on its page or moves one page forward and returns.
// Only the last page breaks out of the switch and reaches the saving code below.
void ExpressMissionForm::cmdNext_Click()
{
    TraceScope trace(Module, QStringLiteral("SUB cmdNext_Click"));
    try {
        // Set before the checks because Tell and the keyword import use the window title for their
        // own prompts.
        setWindowTitle(QStringLiteral("Quick Start Reporter Wizard"));
        // Enabled for every page up front; the step that leads to page 1 disables it again, since
        // there is no way back to the choice page.
        cmdBack->setEnabled(true);
        switch (m_page) {
        case 0:
            if (optSelectAdvanced->isChecked()) {
                // The selection is remembered only on request: 2 stands for the advanced wizard, 1
                // for the quick one.
                if (chkAlwaysRemember->isChecked())
                    ExpressMission::SetExpressMissionType(2);
                EndWizard([] {
                    if (IExpressMissionHost* host = ExpressMission::Host())
                        host->CreateNewMission();
                });
                return;
            }
            if (chkAlwaysRemember->isChecked())
                ExpressMission::SetExpressMissionType(1);
            ShowPage(1);
            cmdBack->setEnabled(false);
            // This can end the wizard when there is no template, so nothing may follow it here.
            LoadExpressTemplate();
            return;
        case 1:
            if (txtDomainName->text().trimmed().isEmpty()) {
                Tell(QStringLiteral("Please enter the domain name for this mission."));
                return;
            }
            ShowPage(2);
            return;
        case 2: {
            QString keywords = txtKeyword->toPlainText();
            // Line breaks are taken out before trimming, so a box holding only blank lines counts
            // as empty: two blanks, a line break and two more blanks leave nothing.
            keywords.remove(QLatin1Char('\r'));
            keywords.remove(QLatin1Char('\n'));
            if (keywords.trimmed().isEmpty()) {
                Tell(QStringLiteral("Please enter your keywords for this mission."));
                return;
            }
            ShowPage(3);
            return;
        }
        case 3:
            // One call both fills the last page and returns the number of picked engines, so the
            // summary is already up to date when the page shows.
            if (FillInTheSummary() < 1) {
                Tell(QStringLiteral("Please select at least one search engine for this mission."));
                return;
            }
            ShowPage(4);
            cmdNext->setText(QStringLiteral("&Finish"));
            return;
        default:
            break;
        }
        // Finish.
        cmdNext->setText(QStringLiteral("&Finish"));
        // The domain is checked once more before anything is written. Three steps back lead from
        // page 4 over 3 and 2 to page 1, which also restores the text of the Next button and
        // disables Back. The message appears only then, over the page with the field.
        if (txtDomainName->text().trimmed().isEmpty()) {
            cmdBack_Click();
            cmdBack_Click();
            cmdBack_Click();
            Tell(QStringLiteral("Please enter the domain name for this mission."));
            return;
        }
        ExpressMission::Entries entries;
        entries.domain = txtDomainName->text();
        entries.title = txtTitle->text();
        // The box's lines are kept with the line ends a mission file holds;
        // a tab between two words separates them as a blank does.
        entries.keywords = txtKeyword->toPlainText()
                               .replace(QLatin1Char('\t'), QLatin1Char(' '))
                               .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        entries.engines = PickedEngines();
        // A mission that could not be written keeps the wizard on this page
        // with everything entered, so the person can try again or cancel.
        if (!m_logic.SaveMission(entries))
            return;
        // The name and the check box are read before the slot is freed and the window closes.
        const QString fileName = m_logic.MissionFileName();
        const bool runNow = chkRunMissionNow->isChecked();
        // done() frees the slot again while closing, so FreeSlot has to bear being called twice.
        m_logic.FreeSlot();
        // The action captures plain values and not the form, so it doesn't depend on the form when
        // it runs. The host is looked up at that moment and may be null.
        EndWizard([fileName, runNow] {
            if (!runNow)
                return;
            if (IExpressMissionHost* host = ExpressMission::Host())
                host->OpenFile(fileName, true, false);
        });
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void ExpressMissionForm::cmdBack_Click()
{
    TraceScope trace(Module, QStringLiteral("SUB cmdBack_Click"));
    // Leaving the last page turns Finish back into Next; on the other pages this changes nothing.
    cmdNext->setText(Localized(24201, " &Next >"));
    switch (m_page) {
    case 4:
        ShowPage(3);
        break;
    case 3:
        ShowPage(2);
        break;
    // Pages 2 and 1 both end on page 1, the first step. Calling this too often therefore does no
    // harm.
    case 2:
    case 1:
        ShowPage(1);
        cmdBack->setEnabled(false);
        break;
    default:
        break;
    }
}

void ExpressMissionForm::cmdCancel_Click()
{
    m_logic.FreeSlot();
    reject();
}

void ExpressMissionForm::cmdHelp_Click()
{
    TraceScope trace(Module, QStringLiteral("SUB cmdHelp_Click"));
    // The choice page, then steps 1 to 4.
    static const qint32 PageHelpTopics[5] = {1000, 1001, 1002, 1003, 1004};
    // A page number outside 0 to 4 falls back to the topic of the choice page, so the table is
    // never read past its ends.
    const qint32 topic = PageHelpTopics[m_page >= 0 && m_page <= 4 ? m_page : 0];
    HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                 HelpService::ShowTopic, topic);
}

void ExpressMissionForm::cmdMetaTag_Click()
{
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass);
    const std::optional<QString> keywords =
        ExpressMission::ImportKeywords(txtDomainName->text(), txtKeyword->toPlainText(), windowTitle());
    // No value means there is nothing to take over, and the typed keywords stay untouched.
    if (keywords) {
        // A copy is needed because replace() changes the string in place. The edit box works with
        // single line feeds; the Finish step turns them back into the pairs a mission file holds.
        QString lines = *keywords;
        txtKeyword->setPlainText(lines.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
}

void ExpressMissionForm::cmdClearAll_Click()
{
    txtKeyword->clear();
}

void ExpressMissionForm::cmdSelectAll_Click()
{
    for (qint32 i = 0; i < lstEngine->Count(); ++i)
        lstEngine->SetSelected(i, true);
}

void ExpressMissionForm::cmdDeSelectAll_Click()
{
    for (qint32 i = 0; i < lstEngine->Count(); ++i)
        lstEngine->SetSelected(i, false);
}

void ExpressMissionForm::txtDomainName_LostFocus()
{
    const QString domain = txtDomainName->text();
    // An emptied field leaves both the title and the remembered domain alone, so the next domain
    // is still compared with the last real one.
    if (domain.isEmpty())
        return;
    // The current title, the previous domain and the new one go in together. m_previousDomain may
    // be updated only after this call, or both domains would be the same.
    if (const std::optional<QString> title = ExpressMission::AutomaticTitle(txtTitle->text(), m_previousDomain, domain))
        txtTitle->setText(*title);
    m_previousDomain = domain;
}

// The names come out in list order, whatever order they were ticked in.
QStringList ExpressMissionForm::PickedEngines()
{
    QStringList engines;
    for (qint32 i = 0; i < lstEngine->Count(); ++i) {
        if (lstEngine->Selected(i))
            engines << lstEngine->List(i);
    }
    return engines;
}

qint32 ExpressMissionForm::FillInTheSummary()
{
    const QStringList engines = PickedEngines();
    const QPair<QLineEdit*, QString> rows[] = {
        {txtSummaryDomain, txtDomainName->text()},
        {txtSummaryKeywords, ExpressMission::SummaryKeywords(txtKeyword->toPlainText())},
        {txtSummarySearchEngines, engines.join(QLatin1String(", "))},
        {txtSummaryTitle, txtTitle->text()},
    };
    // The boxes grow to their longest text (the wizard with them, within
    // its screen), keeping their designed width as the least.
    int needed = 0;
    // The widest row sets the width for all. To the text are added what the box's frame takes and
    // 8 pixels of room for the inner margins and cursor.
    for (const auto& [box, text] : rows)
        needed = qMax(needed, box->fontMetrics().horizontalAdvance(text) + (box->width() - box->contentsRect().width()) + 8);
    // With 300 needed and a box of 225, extra is 75. If the screen has only 50 to spare, it
    // becomes 50. Zero or less means no change, so a later visit with the same or shorter texts
    // doesn't widen the wizard again.
    int extra = needed - txtSummaryTitle->width();
    if (const QScreen* shown = screen(); shown != nullptr)
        extra = qMin(extra, shown->availableGeometry().width() - frameGeometry().width());
    if (extra > 0) {
        // The window has a fixed size, so a new fixed size has to be set before there is room for
        // wider frames.
        setFixedSize(width() + extra, height());
        for (QWidget* widened : {static_cast<QWidget*>(Frame[0]), static_cast<QWidget*>(Frame[1]),
                                 static_cast<QWidget*>(Frame[2]), static_cast<QWidget*>(Frame[3]),
                                 static_cast<QWidget*>(Frame[4]), static_cast<QWidget*>(Frame1)})
            widened->resize(widened->width() + extra, widened->height());
        for (const auto& [box, text] : rows)
            box->resize(box->width() + extra, box->height());
        // The three buttons on the right keep their distance from the right edge, while Help stays
        // at the left.
        for (QPushButton* button : {cmdCancel, cmdBack, cmdNext})
            button->move(button->x() + extra, button->y());
    }
    // A text still longer than its box shows from its start, and whole in the tip.
    for (const auto& [box, text] : rows) {
        box->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text out of view at its
        // start.
        box->setCursorPosition(0);
        // An empty tip removes one left from an earlier, longer text.
        box->setToolTip(box->fontMetrics().horizontalAdvance(text) > box->contentsRect().width() - 8 ? text : QString());
    }
    return static_cast<qint32>(engines.size());
}

// The action is stored before closing, because done() may run it at once. m_ended tells Form_Load
// that the window must not be shown.
void ExpressMissionForm::EndWizard(std::function<void()> after)
{
    m_ended = true;
    m_afterClose = std::move(after);
    if (isVisible())
        accept();
    else
        done(QDialog::Accepted);
}

void ExpressMissionForm::done(int result)
{
    // However the wizard closes, a slot it still holds is given back.
    m_logic.FreeSlot();
    m_ended = true;
    QDialog::done(result);
    // Outside the modal loop, as when the wizard ends while loading, no Run() step would follow
    // the close, so the action runs here. A cancelled wizard has no action stored and just closes.
    if (!m_modal && m_afterClose) {
        const std::function<void()> after = std::move(m_afterClose);
        m_afterClose = nullptr;
        after();
    }
}

void ExpressMissionForm::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 opens the help; with Shift, Ctrl or Alt the key takes the dialog's normal
    // path.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        cmdHelp_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ExpressMissionForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches. The event still goes on to its widget through the base class's
    // answer, so focus and painting work as usual.
    if (watched == txtDomainName && event->type() == QEvent::FocusOut)
        txtDomainName_LostFocus();
    // A page's introduction takes its lines in the font it is shown in.
    if (event->type() == QEvent::Show && watched == Label2)
        FitIntroduction(Label2, txtKeyword, {cmdMetaTag, cmdClearAll});
    if (event->type() == QEvent::Show && watched == Label11)
        FitIntroduction(Label11, lstEngine, {cmdSelectAll, cmdDeSelectAll});
    return QDialog::eventFilter(watched, event);
}

#include "moc_express_mission_form.cpp"
