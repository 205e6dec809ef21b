/*
 * Builds the guided submission page in code and stands between its controls and GuidedSubmissions,
 * which holds the rows, URLs and rules. Signals and focus events go down to m_guided. Its results
 * come back through the IGuidedPage overrides, which read and fill the boxes or redraw the list
 * and combo from its state. While the pane redraws, m_drawing is up and the guarded handlers drop
 * the signals its own changes raise, so a redraw is not taken for user input. The controls must
 * exist before Load runs, as loading may call back into them.
 */
#include "ui/submitter/submitter_guided_pane.h"

#include "core/common_module.h"
#include "ui/controls/multilist.h"
#include "ui/shell/browser_launcher.h"
#include "ui/submitter/keywords.h"
#include "ui/submitter/submission_assistant_form.h"
#include "ui/submitter/submitter_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The English wording goes along with the id as the second argument, decoded from UTF-8, so each
// caption keeps its text beside its number.
QString GuidedPaneText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

} // namespace

SubmitterGuidedPane::SubmitterGuidedPane(SubmitterForm& form, QWidget& page, MultiList& list, ::Keywords& keywords)
    : QObject(&form), m_form(form), m_page(page), m_list(list), m_keywords(keywords)
{
    // The logic is given this pane as its page while the control pointers are still null. Its
    // constructor must therefore not call page methods that touch controls; the first real traffic
    // starts with Load.
    m_guided = std::make_unique<GuidedSubmissions>(*this);
    auto* layout = new QVBoxLayout(&page);

    // The URL the panes below speak of.
    auto* urlRow = new QHBoxLayout;
    auto* urlLabel = new QLabel(GuidedPaneText(25400, "URL:"));
    urlLabel->setObjectName(QStringLiteral("lblSelectedURLs"));
    urlRow->addWidget(urlLabel);
    cboGuidedURL = new QComboBox;
    cboGuidedURL->setObjectName(QStringLiteral("cboGuidedURL"));
    cboGuidedURL->setEditable(true);
    // Pressing Enter on typed text must not add it to the drop-down. The entries come from the
    // logic alone, and GuidedUrlsChanged compares them with what the combo shows.
    cboGuidedURL->setInsertPolicy(QComboBox::NoInsert);
    urlLabel->setBuddy(cboGuidedURL);
    urlRow->addWidget(cboGuidedURL, 1);
    layout->addLayout(urlRow);

    m_oGuidedSubTab = new QTabWidget;
    m_oGuidedSubTab->setObjectName(QStringLiteral("m_oGuidedSubTab"));
    layout->addWidget(m_oGuidedSubTab, 1);

    // "1. Introduction": why these engines are submitted to by hand.
    auto* intro = new QWidget;
    intro->setObjectName(QStringLiteral("picGuidedIntroTab"));
    auto* introLayout = new QVBoxLayout(intro);
    const struct {
        const char* name;
        qint32 id;
        const char* text;
    } labels[] = {
        {"lblDirectoryInfo", 11441,
         "For some large directory sites, Open Directory, and others, you will want to navigate and carefully review "
         "all of their applicable categories BEFORE submitting. Generally, they have thousands of categories from "
         "which to choose by browsing their Web site."},
        {"lblSubmissionGuideInfo", 11442,
         "Choosing the right category and other options can make the difference between getting only a few visitors "
         "a month to gaining thousands of visitors. Entering the best title and site description the first time is "
         "also crucial to a top ranking on these directories. There are also other reasons you do not want to "
         "hastily 'auto submit' to these type of sites, which you will learn about from the Submission Guide."},
        {"lblGuide2", 11443,
         "Because it is so important to do it right the first time (i.e., it's difficult to get them to change your "
         "listing later!), our professional Web consultants have prepared this exclusive online Submission Guide. "
         "This guide is designed to help you get the maximum benefit from the most important directories on the "
         "Web. Therefore, read the Guide before submitting. Then use the Submission Assistant to track your "
         "submission dates and to help you craft the best site descriptions for each directory."},
    };
    for (const auto& l : labels) {
        auto* label = new QLabel(GuidedPaneText(l.id, l.text));
        label->setObjectName(QString::fromLatin1(l.name));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        introLayout->addWidget(label);
    }
    introLayout->addStretch(1);
    m_oGuidedSubTab->addTab(intro, QStringLiteral("1. Introduction"));

    // "2. Choose Site": the engines, their guide and submit pages, the person's own engines.
    auto* sites = new QWidget;
    sites->setObjectName(QStringLiteral("picGuidedSitesTab"));
    auto* sitesLayout = new QHBoxLayout(sites);
    // The list is made by the caller; adding it to this layout makes it a child of the tab. The
    // filter installed next lets eventFilter share out the column widths on each resize.
    sitesLayout->addWidget(&m_list, 1);
    m_list.installEventFilter(this);
    auto* siteButtons = new QVBoxLayout;
    cmdGoDirectory = AddButton("cmdGoDirectory", GuidedPaneText(23943, "&Go to Submission Guide"));
    cmdSubmitPage = AddButton("cmdSubmitPage", GuidedPaneText(23942, "Go to Submit Page"));
    siteButtons->addWidget(cmdGoDirectory);
    siteButtons->addWidget(cmdSubmitPage);
    auto* custom = new QGroupBox(GuidedPaneText(23937, "Customize Engine List"));
    custom->setObjectName(QStringLiteral("fraCustomizeEngineList"));
    auto* customColumn = new QVBoxLayout(custom);
    cmdAddEngine = AddButton("cmdAddEngine", GuidedPaneText(23940, "&Add Engine"));
    cmdEditEngine = AddButton("cmdEditEngine", GuidedPaneText(23939, "&Edit Engine"));
    cmdDeleteEngine = AddButton("cmdDeleteEngine", GuidedPaneText(23938, "&Delete Engine"));
    for (QPushButton* button : {cmdAddEngine, cmdEditEngine, cmdDeleteEngine})
        customColumn->addWidget(button);
    // A twip is 1/1440 inch, so 120 twips make 8 pixels at 96 dpi.
    siteButtons->addSpacing(Twips::TwipsToPixelsY(120));
    siteButtons->addWidget(custom);
    siteButtons->addStretch(1);
    sitesLayout->addLayout(siteButtons);
    m_oGuidedSubTab->addTab(sites, QStringLiteral("2. Choose Site"));

    // "3. Submission Assistant": the dates, Auto-Fill, the keywords and the comments.
    auto* assistant = new QWidget;
    assistant->setObjectName(QStringLiteral("picGuidedAssistantTab"));
    auto* assistantLayout = new QVBoxLayout(assistant);
    auto* datesRow = new QHBoxLayout;
    txtLastSubmitDate = new QLineEdit;
    txtLastSubmitDate->setObjectName(QStringLiteral("txtLastSubmitDate"));
    txtFirstSubmitDate = new QLineEdit;
    txtFirstSubmitDate->setObjectName(QStringLiteral("txtFirstSubmitDate"));
    // Adds one caption and box pair to the dates row. The box must exist already, since the
    // caption takes it as buddy and its font sets the width.
    const auto dateBox = [&](QLineEdit* box, qint32 id, const char* caption) {
        auto* label = new QLabel(GuidedPaneText(id, caption));
        label->setBuddy(box);
        // Room for a date with its time of day in the locale's form, and no more.
        const QString widest = QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)),
                                                  QLocale::ShortFormat) + QStringLiteral("00");
        // The sample date has two digits in day, month, hour, minute and second, and the added
        // "00" and two average characters leave some slack. The width is fixed, so longer text
        // scrolls inside the box.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(widest) + 2 * box->fontMetrics().averageCharWidth());
        datesRow->addWidget(label);
        datesRow->addWidget(box);
        datesRow->addSpacing(Twips::TwipsToPixelsX(240));
    };
    dateBox(txtLastSubmitDate, 23927, "Last submission date:");
    dateBox(txtFirstSubmitDate, 23926, "First submission date:");
    datesRow->addStretch(1);
    cmdAutoFill = AddButton("cmdAutoFill", GuidedPaneText(23917, "&Auto-Fill..."));
    datesRow->addWidget(cmdAutoFill);
    assistantLayout->addLayout(datesRow);
    // The keywords control takes all the spare height of the tab. The comments strip made next is
    // in no layout; it lies over this control's lower left part.
    assistantLayout->addWidget(&m_keywords, 1);
    // The comments stand under the keyword box, in the keywords control's left half.
    picComments = new QWidget(assistant);
    picComments->setObjectName(QStringLiteral("picComments"));
    auto* commentsLayout = new QVBoxLayout(picComments);
    commentsLayout->setContentsMargins(0, 0, 0, 0);
    commentsLayout->setSpacing(0);
    auto* comments = new QLabel(GuidedPaneText(23928, "Comments:"));
    comments->setObjectName(QStringLiteral("lblComments"));
    txtComments = new QPlainTextEdit;
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setTabChangesFocus(true);
    comments->setBuddy(txtComments);
    commentsLayout->addWidget(comments);
    commentsLayout->addWidget(txtComments, 1);
    // A caption and three lines of comments.
    const int commentsHeight = comments->sizeHint().height() + 3 * txtComments->fontMetrics().lineSpacing() +
                               2 * txtComments->frameWidth() + 8;
    picComments->setFixedHeight(commentsHeight);
    // The keywords control works in twips, so the height is converted back: 74 pixels are 1110
    // twips at 96 dpi. The figure must match the strip's real height, so change both together.
    m_keywords.SetKeywordsTextHeightOffsite(qRound(Twips::PixelsToTwipsY(commentsHeight)));
    m_keywords.setMinimumHeight(Twips::TwipsToPixelsY(2535));
    m_keywords.installEventFilter(this);
    m_oGuidedSubTab->addTab(assistant, QStringLiteral("3. Submission Assistant"));
    // The keywords control comes before the comments in the order of the Tab key.
    QWidget::setTabOrder(m_keywords.DescriptionControl(), txtComments);

    // This signal comes for typing and also for clear, setCurrentIndex and setEditText. Without
    // the m_drawing test, GuidedUrlsChanged would feed its own changes back to the logic.
    connect(cboGuidedURL, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_drawing)
            m_guided->cboGuidedURL_Change(text);
    });
    connect(cboGuidedURL, &QComboBox::activated, this, [this](int index) {
        if (!m_drawing)
            m_guided->cboGuidedURL_Click(index);
    });
    // The filter sits on the combo and on its inner edit, and eventFilter treats a focus-out from
    // either one as coming from the same control.
    cboGuidedURL->installEventFilter(this);
    if (QLineEdit* edit = cboGuidedURL->lineEdit())
        edit->installEventFilter(this);
    txtLastSubmitDate->installEventFilter(this);
    txtFirstSubmitDate->installEventFilter(this);

    // A row change is handled in two steps: the edits in the boxes are stored on
    // BeforeSelectionChange, and Click then makes the list's index the current row. Both are muted
    // during a redraw, or setting the list's index in GuidedListChanged would store edits and
    // change rows again.
    connect(&m_list, &MultiList::BeforeSelectionChange, this, [this] {
        if (!m_drawing)
            m_guided->StoreGuidedEdits();
    });
    connect(&m_list, &MultiList::Click, this, [this] {
        if (!m_drawing)
            m_guided->SetCurrentRow(m_list.CurrentIndex());
    });
    connect(&m_list, &MultiList::DblClick, this, [this] { m_guided->mlstGuidedSubmissions_DblClick(); });
    connect(&m_keywords, &::Keywords::ExceededLimit, this,
            [this](qint32 field, qint32 type, qint32 maxAllowed) {
                if (!m_drawing)
                    m_guided->KeywordsGuided_ExceededLimit(field, type, maxAllowed);
            });
    // The buttons need no m_drawing test, because no redraw in this pane clicks them.
    connect(cmdGoDirectory, &QPushButton::clicked, this, [this] { m_guided->cmdGoDirectory_Click(); });
    connect(cmdSubmitPage, &QPushButton::clicked, this, [this] { m_guided->cmdSubmitPage_Click(); });
    connect(cmdAutoFill, &QPushButton::clicked, this, [this] { m_guided->cmdAutoFill_Click(); });
    connect(cmdAddEngine, &QPushButton::clicked, this, [this] { m_guided->cmdAddEngine_Click(); });
    connect(cmdEditEngine, &QPushButton::clicked, this, [this] { m_guided->cmdEditEngine_Click(); });
    connect(cmdDeleteEngine, &QPushButton::clicked, this, [this] { m_guided->cmdDeleteEngine_Click(); });
    // Edit and Delete start off and stay off until the logic calls SetEngineButtonsEnabled(true).
    SetEngineButtonsEnabled(false);
}

// Frees the logic with the pane. The widgets are not deleted here; they are children of the page
// by way of its layouts.
SubmitterGuidedPane::~SubmitterGuidedPane() = default;

// Returns a button without a parent, so the caller must put it in a layout to give it an owner.
// Auto-default is turned off because in a dialog Enter in a text box could otherwise press one of
// these buttons.
QPushButton* SubmitterGuidedPane::AddButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The domain is set before the URLs are read, and the URL refresh comes last, after the engines if
// they are wanted. With loadEngines false the reading of the engines is skipped.
void SubmitterGuidedPane::Load(const QString& missionDomain, bool loadEngines)
{
    m_guided->SetMissionDomain(missionDomain);
    m_guided->LoadGuidedURLs();
    if (loadEngines)
        m_guided->LoadGuidedEngines();
    m_guided->RefreshGuidedURLs();
}

// Does three jobs: column widths when the list is resized, the place of the comments strip when
// the keywords control moves or grows, and the checks made on leaving a box. No event is
// swallowed; each path ends in the base filter, which returns false, so the control still handles
// the event itself.
bool SubmitterGuidedPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::Resize) {
        // "Engine:" takes three tenths of the list, "Last Submitted:" the rest.
        // The list's frame takes two pixels each side.
        const double width = Twips::PixelsToTwipsX(qMax(0, m_list.width() - 4));
        m_list.SetColumnWidth(1, static_cast<float>(width * 0.3));
        m_list.SetColumnWidth(2, static_cast<float>(width * 0.7));
        return QObject::eventFilter(watched, event);
    }
    if (watched == &m_keywords && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // The comments end level with the keywords control, half as wide as it less 60 twips.
        const QRect keywords = m_keywords.geometry();
        // At 96 dpi a control 608 pixels wide gives (608 - 8) / 2 = 300.
        const int width = (keywords.width() - Twips::TwipsToPixelsX(120)) / 2;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With top 10 and
        // height 200, bottom() is 209, the edge is 210, and a strip of 74 pixels starts at 136.
        picComments->setGeometry(keywords.left(), keywords.bottom() + 1 - picComments->height(), width,
                                 picComments->height());
        // The strip overlaps its sibling, so it must be on top to be seen and clicked.
        picComments->raise();
        return QObject::eventFilter(watched, event);
    }
    // From here on only focus-out events are left, which is what makes the cast to QFocusEvent
    // below valid. New handling for other event types must go above this line.
    if (event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // The window losing the front, or a menu opening, is no leaving of the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return QObject::eventFilter(watched, event);
    if (watched == txtLastSubmitDate || watched == txtFirstSubmitDate) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (!ValidateDateBox(box)) {
            // The box keeps the focus until it holds a date it takes.
            QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        }
    } else if (!m_drawing && (watched == cboGuidedURL || watched == cboGuidedURL->lineEdit())) {
        // Leaving the combo for its own pop-up list is no leaving.
        QWidget* next = QApplication::focusWidget();
        if (next != cboGuidedURL && next != cboGuidedURL->lineEdit())
            m_guided->cboGuidedURL_LostFocus();
    }
    return QObject::eventFilter(watched, event);
}

// The logic reports a bad date by setting cancel, which comes back to eventFilter as false. The
// one flag m_validating covers both boxes: if the check itself moves the focus, for instance by
// showing a message, the focus-out that follows returns true at once and does not start a second
// check.
bool SubmitterGuidedPane::ValidateDateBox(QLineEdit* box)
{
    if (m_validating)
        return true;
    m_validating = true;
    bool cancel = false;
    if (box == txtLastSubmitDate)
        m_guided->txtLastSubmitDate_Validate(cancel);
    else
        m_guided->txtFirstSubmitDate_Validate(cancel);
    m_validating = false;
    return !cancel;
}

QString SubmitterGuidedPane::LastSubmitDateText() const
{
    return txtLastSubmitDate->text();
}

// Setting the text needs no m_drawing guard: no signal of the date boxes is connected, and their
// check runs on focus-out only.
void SubmitterGuidedPane::SetLastSubmitDateText(const QString& text)
{
    txtLastSubmitDate->setText(text);
}

QString SubmitterGuidedPane::FirstSubmitDateText() const
{
    return txtFirstSubmitDate->text();
}

void SubmitterGuidedPane::SetFirstSubmitDateText(const QString& text)
{
    txtFirstSubmitDate->setText(text);
}

QString SubmitterGuidedPane::Keywords() const
{
    return m_keywords.KeywordsText();
}

// Unlike SetLimits, this setter and the two for title and description do not raise m_drawing. If
// the control emits ExceededLimit while one of them runs, the logic hears of it unless a redraw is
// already under way.
void SubmitterGuidedPane::SetKeywords(const QString& text)
{
    m_keywords.SetKeywords(text);
}

QString SubmitterGuidedPane::WebSiteTitle() const
{
    return m_keywords.WebSiteTitle();
}

void SubmitterGuidedPane::SetWebSiteTitle(const QString& text)
{
    m_keywords.SetWebSiteTitle(text);
}

QString SubmitterGuidedPane::Description() const
{
    return m_keywords.Description();
}

void SubmitterGuidedPane::SetDescription(const QString& text)
{
    m_keywords.SetDescription(text);
}

// The box separates lines with LF, while the logic gets CR LF: "a\nb" is returned as "a\r\nb".
// SetComments turns it back, so text keeps its line breaks through a round trip.
QString SubmitterGuidedPane::Comments() const
{
    QString text = txtComments->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Works on a copy, so the caller's string keeps its CR LF breaks.
void SubmitterGuidedPane::SetComments(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtComments->setPlainText(plain);
}

void SubmitterGuidedPane::SetLimits(qint32 titleChars, qint32 titleWords, qint32 descriptionChars,
                                    qint32 descriptionWords)
{
    // New limits are no edit of the person's: the warning waits for one.
    const bool drawing = m_drawing;
    m_drawing = true;
    m_keywords.SetMaxTitleChars(titleChars);
    m_keywords.SetMaxTitleWords(titleWords);
    m_keywords.SetMaxDescriptionChars(descriptionChars);
    m_keywords.SetMaxDescriptionWords(descriptionWords);
    m_drawing = drawing;
}

// Brings the list in line with the logic's rows. If the engine names match in number and order,
// only the dates are rewritten and the rows stay in place; otherwise the list is emptied and
// filled again. Rows is held by reference throughout, and the muted signals keep the list's
// handlers from altering it during the loops.
void SubmitterGuidedPane::GuidedListChanged()
{
    const bool drawing = m_drawing;
    m_drawing = true;
    const bool redraw = m_list.EnableRedraw();
    m_list.SetEnableRedraw(false);
    const QList<GuidedSubmissions::Row>& rows = m_guided->Rows();
    bool same = m_list.Count() == rows.size();
    // The list counts rows from 1 and Rows from 0, so rows.at(0) is compared with list row 1. The
    // loop stops at the first difference, and is not entered when the counts differ.
    for (qint32 i = 0; same && i < rows.size(); ++i)
        same = m_list.Item(i + 1, 1) == rows.at(i).Engine;
    if (!same) {
        m_list.Clear();
        // Count() + 1 is the place after the last row, so the engines keep the order of Rows.
        for (const GuidedSubmissions::Row& row : rows)
            m_list.AddItem(false, m_list.Count() + 1, {row.Engine, row.LastSubmitted});
    }
    // Dates are no part of the comparison above, so they are written every time.
    for (qint32 i = 0; i < rows.size(); ++i)
        m_list.SetItem(i + 1, 2, rows.at(i).LastSubmitted);
    // CurrentRow counts as the list does, so it is passed without an offset. This must follow the
    // refill, since the row may not exist before it.
    if (m_list.CurrentIndex() != m_guided->CurrentRow())
        m_list.SetCurrentIndex(m_guided->CurrentRow());
    m_list.SetEnableRedraw(redraw);
    m_drawing = drawing;
}

// Redraws the combo from the logic: entries first, then the index, then the edit text. The entries
// are replaced only when they differ from those shown.
void SubmitterGuidedPane::GuidedUrlsChanged()
{
    const bool drawing = m_drawing;
    m_drawing = true;
    const QStringList& entries = m_guided->UrlEntries();
    QStringList shown;
    for (int i = 0; i < cboGuidedURL->count(); ++i)
        shown << cboGuidedURL->itemText(i);
    if (shown != entries) {
        cboGuidedURL->clear();
        cboGuidedURL->addItems(entries);
    }
    // Setting the index also rewrites the edit text with that entry. The logic's own text, which
    // need not be in the list, can therefore be put in only afterwards.
    cboGuidedURL->setCurrentIndex(m_guided->UrlIndex());
    if (cboGuidedURL->currentText() != m_guided->UrlText())
        cboGuidedURL->setEditText(m_guided->UrlText());
    m_drawing = drawing;
}

// Add Engine is left alone, as it needs no chosen row.
void SubmitterGuidedPane::SetEngineButtonsEnabled(bool enabled)
{
    cmdEditEngine->setEnabled(enabled);
    cmdDeleteEngine->setEnabled(enabled);
}

// Locks the window while Auto-Fill runs and unlocks it at the end. Closing is blocked in all three
// places handled here: the close button on the form, the menu item and the window frame. A call
// with true must be followed by one with false, or the window stays locked.
void SubmitterGuidedPane::SetAutoFillRunning(bool running)
{
    cmdAutoFill->setEnabled(!running);
    // Disabled tabs would hand the front to another tab: the pane in front stays there.
    const auto enableTabs = [running](QTabWidget* tabs, int count) {
        const int current = tabs->currentIndex();
        // Qt moves to another tab when the current one is disabled. The blocker hides that move
        // from listeners, and the index saved above is set again after the loop.
        const QSignalBlocker blocker(tabs);
        for (int tab = 0; tab < count && tab < tabs->count(); ++tab)
            tabs->setTabEnabled(tab, !running);
        tabs->setCurrentIndex(current);
    };
    // The counts are upper limits; the loop also stops at the number of tabs present.
    enableTabs(m_form.Tabs(), 2);
    enableTabs(m_oGuidedSubTab, 3);
    // Controls and menu items are looked up by name, and one that is not found is skipped.
    if (QWidget* close = m_form.Control(QStringLiteral("cmdClose")))
        close->setEnabled(!running);
    if (QAction* close = m_form.Item(QStringLiteral("mnuFileClose")))
        close->setEnabled(!running);
    GlobalModule::EnableCloseButton(&m_form, !running);
}

void SubmitterGuidedPane::ShowGuidedUrlCombo()
{
    // Goes from the outside in: the second main tab, then this page within it, then the combo. The
    // focus comes last because a hidden widget cannot take it at once.
    m_form.Tabs()->setCurrentIndex(1);
    m_form.URLsSubTabs()->setCurrentWidget(&m_page);
    cboGuidedURL->setFocus(Qt::OtherFocusReason);
}

QString SubmitterGuidedPane::DomainText() const
{
    return m_form.DomainText();
}

// Gives one entry at most. A domain with blanks around it is trimmed, and one of blanks only gives
// an empty list, not a list with an empty entry.
QStringList SubmitterGuidedPane::DomainEntries() const
{
    const QString domain = m_form.DomainText().trimmed();
    return domain.isEmpty() ? QStringList() : QStringList{domain};
}

QStringList SubmitterGuidedPane::SubmissionListUrls() const
{
    // Rows of the form count from 1, so the last one is RowCount() itself. The result follows the
    // row order, drops no duplicates, and is empty when there are no rows.
    QStringList urls;
    for (qint32 row = 1; row <= m_form.RowCount(); ++row)
        urls << m_form.GetSubmissionListURL(row, true);
    return urls;
}

void SubmitterGuidedPane::OpenURL(const QString& url)
{
    BrowserLauncher::Instance().ShellOpen(&m_form, url);
}

void SubmitterGuidedPane::ShowSubmissionAssistant(const QString& name, const CustomEngineConfig::Values* fill,
                                                  QString& engineName, QString& submissionURL)
{
    // The last two arguments are references passed straight through, so what the dialog writes to
    // them lands in the caller's strings.
    frmSubmissionAssistant::ShowModal(&m_form, name, fill, engineName, submissionURL);
}

#include "moc_submitter_guided_pane.cpp"
