/*
 * Shows a KeywordBasketModel as one composite widget that can take on three layouts. What the
 * person does travels from widget signals and the event filter to the model or to m_commands, and
 * the model's signals come back through the Show methods, which set the widgets. While those
 * methods change widgets that would report back, m_showing is set so the change is not taken for
 * the person's own. Typing in the large box first tries a cheap path that passes on the touched
 * lines, then falls back to reading the whole text. Places are kept in twips in m_geometry, fitted
 * to the captions once and arranged again at every resize.
 */
#include "ui/keywords/keyword_basket.h"

#include "ui/caption_fit.h"

#include "core/common_module.h"
#include "keywords/ikeyword_basket_dialogs.h"
#include "keywords/keyword_list_store.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "ui/keywords/keyword_list_mgr_form.h"
#include "ui/keywords/keyword_select_form.h"
#include "shell/help_service.h"
#include "ui/controls/key_codes.h"
#include "ui/controls/property_bag.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QValidator>
#include <QtMath>
#include <algorithm>

#include <functional>

namespace {

using Control = KeywordBasketModel::Control;

const QString kLayoutKey = QStringLiteral("kbLayoutType");

const QString kTextA = QStringLiteral(
    "Enter the keyword or phrase related to your web site and be sure to place each keyword or phrase on a separate "
    "line. To simulate an exact phrase search, enclose the search phrases within quotes. Select Keyword Help to learn "
    "more about choosing the correct keywords and phrases.");
const QString kTextB = QStringLiteral(
    "Please enter a primary keyword or phrase that you wish to emphasize on this page along with up to six secondary "
    "keywords or phrases. You may enter multiple keyword phrases by entering each on its own line in the space "
    "provided below.");
const QString kTextC = QStringLiteral(
    "Only enter keywords which specifically apply to the content of this page and your web site. For more information "
    "about keyword selection, click the Keyword Help button.");
const QString kTextD = QStringLiteral(
    "Create pages that are unique within your site and contain valuable content to avoid inadvertently spamming a "
    "search engine. For other important rules before you build your page, please see:");
const QString kTextE =
    QStringLiteral("Please enter or select the keyword or phrase for which you wish to optimize your page.");

// The dark blue of the caution frame and its link.
const QColor kDarkBlue(0, 0, 192);

// The keyword box's text as it stands, one LF a line end (the box keeps paragraphs).
QString BoxText(const QPlainTextEdit* box)
{
    // toRawText is used because toPlainText would also turn no-break spaces into ordinary ones.
    // Each separator is replaced by exactly one character, so an index into the result is still a
    // cursor position in the box; RewriteBox depends on that.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// What a keyword cannot hold (the model removes it): control characters
// other than the line ends and the tab, which separates words as a blank
// does (the model makes it one).
bool RemovedFromKeywords(QChar c)
{
    // Codes 9, 10 and 13 stay; the other codes below 32, and 127, go.
    return (c.unicode() < 32 && c != u'\n' && c != u'\r' && c != u'\t') || c.unicode() == 127;
}

// Takes what a keyword cannot hold out of the entry box as it is typed or
// pasted, before the box shows it, and has the basket say so.
class EntryValidator : public QValidator {
public:
    EntryValidator(std::function<void()> removed, QObject* parent)
        : QValidator(parent), m_removed(std::move(removed))
    {
    }
    // Compacts the text in place: kept is the next place to write, before counts the dropped
    // characters in front of the cursor. For 'a', a control character and 'b' with the cursor at
    // 3, kept ends at 2 and the cursor moves to 2. A tab becomes a blank without changing the
    // length, so it raises no notice. The result is Acceptable in every case: text is corrected,
    // not refused.
    State validate(QString& input, int& pos) const override
    {
        qsizetype kept = 0;
        int before = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (input.at(i) == u'\t')
                input[i] = u' ';
            // The entry is a single line, so line ends are dropped here too, although
            // RemovedFromKeywords lets them pass for the large box.
            if (RemovedFromKeywords(input.at(i)) || input.at(i) == u'\n' || input.at(i) == u'\r') {
                if (i < pos)
                    ++before;
                continue;
            }
            input[kept++] = input.at(i);
        }
        if (kept != input.size()) {
            input.truncate(kept);
            pos -= before;
            m_removed();
        }
        return Acceptable;
    }

private:
    std::function<void()> m_removed;
};

// "Search for these keywords/phrases": checked, unchecked or grey (a value
// the host sets). A click on a grey box checks it; a click never makes it grey.
class SearchCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Showing the grey state switches Qt's tristate mode on, after which the default click order
    // would pass through grey. This override leaves grey out of the cycle: grey goes to checked,
    // checked to unchecked, unchecked to checked.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// A match option: a click selects it; only the model deselects it, and the
// three of them may all be deselected.
class OptionButton : public QRadioButton {
public:
    OptionButton(const QString& text, QWidget* parent)
        : QRadioButton(text, parent)
    {
        // Radio buttons under one parent normally uncheck each other and keep one of them checked.
        // With that off, ShowOptions can show exactly what the model says, including no selection.
        setAutoExclusive(false);
    }

protected:
    // Without the exclusive grouping a click would toggle the button, so clicking the selected
    // option would clear it.
    void nextCheckState() override { setChecked(true); }
};

// Returns the widget it was given, so creating, naming and assigning fit in one expression. The
// names matter beyond debugging: m_geometry is keyed by them and Child finds widgets by them.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget* Frame(QWidget* parent, const char* name)
{
    return Named(new QWidget(parent), name);
}

QLabel* WrappingLabel(QWidget* parent, const char* name)
{
    QLabel* label = Named(new QLabel(QStringLiteral("#"), parent), name);
    label->setWordWrap(true);
    return label;
}

// One asker serves all baskets in the program. As a function-local static it is created at first
// use, so it does not depend on the start-up order of other globals.
KeywordBasket::FileNameAsker& FileNameAskerSlot()
{
    static KeywordBasket::FileNameAsker asker;
    return asker;
}

} // namespace

// The windows the basket's commands open, over the basket.
class KeywordBasket::Dialogs : public IKeywordBasketDialogs {
public:
    explicit Dialogs(KeywordBasket& basket) : m_basket(basket) {}

    QString ShowKeywordSelect(const QString& keywordList, int missionOption) override
    {
        return KeywordSelectForm::ShowKeywordSelect(keywordList, missionOption, m_basket.window());
    }
    QString ShowKeywordListManager(KeywordListStore& store) override
    {
        return KeywordListMgrForm::ShowKWManager(store, m_basket.window());
    }
    // An installed asker takes over completely, and it alone receives the filter. Otherwise the
    // plain input prompt is used, and cancelling it gives a null string, which differs from an
    // empty text confirmed with OK only by isNull.
    QString GetFileName(const QString& prompt, const QString& caption, const QString& defaultText,
                        const QString& filter) override
    {
        if (const FileNameAsker& asker = FileNameAskerSlot())
            return asker(prompt, caption, defaultText, filter);
        bool ok = false;
        const QString text = Prompt::Input(prompt, caption, defaultText, &ok);
        return ok ? text : QString();
    }
    void SetImportEnabled(bool enabled) override { m_basket.m_cmdImportKeywords->setEnabled(enabled); }
    void DisplayHelpID(int helpId) override
    {
        HelpService::Instance().Show(AppIdentity::Instance().ProgramDataFile(QStringLiteral("serpco40.hlp")),
                                     HelpService::ShowTopic, helpId);
    }

private:
    KeywordBasket& m_basket;
};

// Passing an empty function brings back the built-in input prompt, since GetFileName tests the
// asker before calling it.
void KeywordBasket::SetFileNameAsker(FileNameAsker asker)
{
    FileNameAskerSlot() = std::move(asker);
}

// Build comes first because the handlers connected after it use the widgets without null tests.
// The closing ShowText and ShowOptions bring the widgets into line with the state the model
// already had before its signals were connected.
KeywordBasket::KeywordBasket(Layout layout, QWidget* parent)
    : QWidget(parent)
    , m_model(layout)
    , m_dialogs(std::make_unique<Dialogs>(*this))
    , m_commands(std::make_unique<KeywordBasketCommands>(m_model, *m_dialogs))
{
    Build();
    connect(&m_model, &KeywordBasketModel::StatusChange, this, &KeywordBasket::StatusChange);
    connect(&m_model, &KeywordBasketModel::UpdateCritic, this, &KeywordBasket::UpdateCritic);
    connect(&m_model, &KeywordBasketModel::TextChanged, this, &KeywordBasket::ShowText);
    connect(&m_model, &KeywordBasketModel::ItemsChanged, this, &KeywordBasket::ShowItems);
    connect(&m_model, &KeywordBasketModel::EntryChanged, this, &KeywordBasket::ShowEntry);
    connect(&m_model, &KeywordBasketModel::OptionsChanged, this, &KeywordBasket::ShowOptions);
    connect(qApp, &QApplication::focusChanged, this, &KeywordBasket::FocusChanged);
    Twips::Resize(this, 8160, 5715);
    InitializeControl();
    ShowText();
    ShowOptions();
}

// The child widgets are destroyed by the base class, after this body and after the members. Focus
// may move while that happens, so the application's focus signal and the model's signals are cut
// off first; otherwise they could call into a basket that is partly gone.
KeywordBasket::~KeywordBasket()
{
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(&m_model, nullptr, this, nullptr);
}

// Creates the widgets of all three layouts at once; InitializeControl then shows the ones a layout
// uses. Sizes are given in twips, and the places inside the frames are the designed ones from
// which FitFrames later starts.
void KeywordBasket::Build()
{
    m_lblComment = WrappingLabel(this, "lblComment");
    m_lblInfoGen1 = WrappingLabel(this, "lblInfoGen1");
    m_lblPrimary = Named(new QLabel(QStringLiteral("Primary Keyword: "), this), "lblPrimary");
    m_lblPrimary->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_lblSecondary = Named(new QLabel(QStringLiteral("Secondary Keywords: "), this), "lblSecondary");
    m_lblSecondary->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_txtKeywords = Named(new QPlainTextEdit(this), "txtKeywords");
    m_txtKeywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key moves on to the next widget, so a tab character gets into the box by pasting
    // rather than by typing.
    m_txtKeywords->setTabChangesFocus(true);
    m_txtEnterKeyword = Named(new QLineEdit(this), "txtEnterKeyword");
    m_txtEnterKeyword->hide();
    m_lstKeywords = Named(new QListWidget(this), "lstKeywords");
    m_lstKeywords->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstKeywords->setUniformItemSizes(true);

    m_fraImportKeywords = Frame(this, "fraImportKeywords");
    m_lblSelectInfo = WrappingLabel(m_fraImportKeywords, "lblSelectInfo");
    m_lblSelectInfo->setText(QStringLiteral("To save time, you may import your keywords from:"));
    const QString methods[] = {QStringLiteral("Wordtracker Keywords"), QStringLiteral("Meta Tag"),
                               QStringLiteral("Tallyhawk")};
    for (size_t i = 0; i < m_optImportMethod.size(); ++i) {
        m_optImportMethod[i] = new QRadioButton(methods[i], m_fraImportKeywords);
        m_optImportMethod[i]->setObjectName(QStringLiteral("optImportMethod%1").arg(i));
        // The three sources stand 240 twips apart, at 525, 765 and 1005.
        Twips::Place(m_optImportMethod[i], 75, 525 + 240 * double(i), 2280, 195 + 60);
    }
    m_cmdImportKeywords =
        Named(new QPushButton(QStringLiteral("Import Keywords..."), m_fraImportKeywords), "cmdImportKeywords");
    m_cmdKeywordHelp = Named(new QPushButton(QStringLiteral("Keyword Help"), m_fraImportKeywords), "cmdKeywordHelp");
    Twips::Resize(m_fraImportKeywords, 2115, 2100);
    Twips::Place(m_lblSelectInfo, 0, 0, 2295, 615);
    Twips::Place(m_cmdImportKeywords, 255, 1380, 1575, 325);
    Twips::Place(m_cmdKeywordHelp, 255, 1770, 1575, 325);

    m_fraReporter = Frame(this, "fraReporter");
    m_lblKeywordCount = Named(new QLabel(QStringLiteral("keywords/phrases"), m_fraReporter), "lblKeywordCount");
    m_chkSearchKeywords = Named(new SearchCheckBox(CommonModule::GetLocalizedString(25282, QStringLiteral("Search for these keywords/phrases")),
                                                    m_fraReporter),
                                "chkSearchKeywords");
    Twips::Resize(m_fraReporter, 3135, 555);
    Twips::Place(m_lblKeywordCount, 120, 0, 3000, 255);
    Twips::Place(m_chkSearchKeywords, 120, 300, 3000, 255);

    m_fraCritic = Frame(this, "fraCritic");
    m_chkCaseSensitive = Named(
        new QCheckBox(CommonModule::GetLocalizedString(
                          23311, QStringLiteral("Search is Case Sensitive (i.e. ALL, all, All, are counted as different keywords)")),
                      m_fraCritic),
        "chkCaseSensitive");
    m_chkExactMatch = Named(
        new OptionButton(QStringLiteral("Analyze Based on Exact Match Search (all words together)"), m_fraCritic),
        "chkExactMatch");
    m_chkPartialMatches = Named(
        new OptionButton(
            QStringLiteral("Match on Partial words (i.e. 'develop' finds a match within word 'development')"),
            m_fraCritic),
        "chkPartialMatches");
    m_chkNeitherMatches =
        Named(new OptionButton(QStringLiteral("Neither Exact nor Partial Matches"), m_fraCritic), "chkNeitherMatches");
    Twips::Resize(m_fraCritic, 5775, 990 + 60);
    Twips::Place(m_chkCaseSensitive, 0, 15, 5775, 255);
    Twips::Place(m_chkExactMatch, 0, 300, 5775, 255);
    Twips::Place(m_chkPartialMatches, 0, 550, 5775, 255);
    Twips::Place(m_chkNeitherMatches, 0, 800, 5775, 255);

    m_fraKeywordListButtons = Frame(this, "fraKeywordListButtons");
    m_cmdLoadList = Named(new QPushButton(QStringLiteral("Open Keyword List..."), m_fraKeywordListButtons), "cmdLoadList");
    m_cmdSaveList = Named(new QPushButton(QStringLiteral("Save Keyword List..."), m_fraKeywordListButtons), "cmdSaveList");
    m_cmdClearList =
        Named(new QPushButton(QStringLiteral("Clear Keyword List..."), m_fraKeywordListButtons), "cmdClearList");
    Twips::Place(m_cmdLoadList, 0, 60, 1785, 325);
    Twips::Place(m_cmdSaveList, 1920, 60, 1785, 325);
    Twips::Place(m_cmdClearList, 3720, 60, 1785, 325);
    Twips::Resize(m_fraKeywordListButtons, 3 * 1785 + 180, 435);

    m_fraTwelveCommandments = Named(
        new QGroupBox(QStringLiteral("IMPORTANT: Use Responsible Best Practices for Search Engine Optimization!"), this),
        "fraTwelveCommandments");
    QPalette blue = m_fraTwelveCommandments->palette();
    blue.setColor(QPalette::WindowText, kDarkBlue);
    m_fraTwelveCommandments->setPalette(blue);
    m_lblSpamCaution = WrappingLabel(m_fraTwelveCommandments, "lblSpamCaution");
    // The frame's blue would be inherited by its child labels. The caution gets the application's
    // own palette back, so the blue stays with the frame's title and the link.
    m_lblSpamCaution->setPalette(QApplication::palette(m_lblSpamCaution));
    m_lblSearchCommandments = Named(
        new QLabel(QStringLiteral("Twelve Commandments of Search Engine Marketing"), m_fraTwelveCommandments),
        "lblSearchCommandments");
    QFont link = m_lblSearchCommandments->font();
    link.setUnderline(true);
    m_lblSearchCommandments->setFont(link);
    m_lblSearchCommandments->setCursor(Qt::WhatsThisCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the release of the left button on
    // it.
    m_lblSearchCommandments->installEventFilter(this);
    Twips::Resize(m_fraTwelveCommandments, 7800, 1200);
    Twips::Place(m_lblSpamCaution, 180, 320, 7355, 480);
    Twips::Place(m_lblSearchCommandments, 180, 840, 7355, 255);
    m_fraTwelveCommandments->hide();
    // Remembers where the frames' children were designed to stand, in pixels. This has to follow
    // the placing above and precede any fitting, because FitFrames measures from these rectangles;
    // starting from fitted ones would add one widening to another.
    for (QWidget* frame : {m_fraImportKeywords, m_fraReporter, m_fraCritic, m_fraKeywordListButtons}) {
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_designed.insert(child, child->geometry());
    }
    // Relayout and FitFrames give every caption its room.
    CaptionFit::SetArrangedByOwner(this);

    // The person's actions go to the model; the control then shows the model.
    m_txtKeywords->installEventFilter(this);
    // contentsChange arrives before textChanged, so these notes are ready when KeywordsEdited
    // runs. They describe the latest change only; the counter tells EditLines whether there was
    // more than one since the box and the model last agreed.
    connect(m_txtKeywords->document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        ++m_pendingEdits;
        m_editPosition = position;
        m_editRemovedChars = removed;
        m_editAddedChars = added;
    });
    connect(m_txtKeywords, &QPlainTextEdit::textChanged, this, &KeywordBasket::KeywordsEdited);
    m_txtEnterKeyword->installEventFilter(this);
    m_txtEnterKeyword->setValidator(new EntryValidator([this] { NoteRemovedCharacters(); }, m_txtEnterKeyword));
    connect(m_txtEnterKeyword, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_showing)
            return;
        m_model.EntryTextEdited(text);
    });
    m_lstKeywords->installEventFilter(this);
    connect(m_lstKeywords, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            m_model.ListItemClicked(row);
    });
    // currentRowChanged says nothing when the current row is clicked again, so that click is taken
    // from itemClicked. A click on another row can raise both signals, and the model is then told
    // the same row twice.
    connect(m_lstKeywords, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!m_showing)
            m_model.ListItemClicked(m_lstKeywords->row(item));
    });
    // The model's numbers are 1 for checked, 2 for grey and 0 for unchecked; ShowOptions
    // translates them back the same way, so the two must be changed together.
    connect(m_chkSearchKeywords, &QCheckBox::stateChanged, this, [this](int state) {
        if (!m_showing)
            m_model.SetReporterKeywordsChecked(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    });
    // clicked is raised by the person's action and not by setChecked, so these connections need no
    // test of m_showing.
    connect(m_chkCaseSensitive, &QCheckBox::clicked, this, [this](bool checked) { m_model.CaseSensitiveClicked(checked); });
    connect(m_chkExactMatch, &QRadioButton::clicked, this, [this] { OptionButtonClicked(Control::chkExactMatch); });
    connect(m_chkPartialMatches, &QRadioButton::clicked, this,
            [this] { OptionButtonClicked(Control::chkPartialMatches); });
    connect(m_chkNeitherMatches, &QRadioButton::clicked, this,
            [this] { OptionButtonClicked(Control::chkNeitherMatches); });
    connect(m_cmdClearList, &QPushButton::clicked, this, [this] { m_model.ClearCommand(); });
    connect(m_cmdKeywordHelp, &QPushButton::clicked, this, [this] { m_commands->KeywordHelp(); });
    connect(m_cmdImportKeywords, &QPushButton::clicked, this, [this] {
        // The loop runs only while method is negative, so NoImportMethod has to stay a negative
        // number. The first checked source ends the search; with none checked, ImportKeywords
        // receives NoImportMethod.
        int method = KeywordBasketCommands::NoImportMethod;
        for (size_t i = 0; i < m_optImportMethod.size() && method < 0; ++i) {
            if (m_optImportMethod[i]->isChecked())
                method = int(i);
        }
        m_commands->ImportKeywords(method);
    });
    connect(m_cmdLoadList, &QPushButton::clicked, this, [this] { m_commands->LoadList(); });
    connect(m_cmdSaveList, &QPushButton::clicked, this, [this] { m_commands->SaveList(); });
}

KeywordBasket* KeywordBasket::FromProperties(const PropertyBag& bag, QWidget* parent)
{
    TraceScope trace("KeywordBasket", "Sub UserControl_ReadProperties");
    qint32 layout = KeywordBasketModel::ReporterLayout;
    PropertyBag::ReadOrDefaults([&] { layout = bag.ReadLong(kLayoutKey, 0); },
                                [&] { layout = KeywordBasketModel::ReporterLayout; });
    // Any stored number other than the two named here becomes the Reporter layout, so the cast
    // below cannot produce a layout that InitializeControl does not know.
    if (layout != KeywordBasketModel::PageBuilderLayout && layout != KeywordBasketModel::AnalysisLayout)
        layout = KeywordBasketModel::ReporterLayout;
    return new KeywordBasket(Layout(layout), parent);
}

void KeywordBasket::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(kLayoutKey, m_model.LayoutType(), 0);
}

// Turns the common set of widgets into one layout. The Reporter has the keyword box with scroll
// bars and the count; the Page Builder has the box without bars, the primary and secondary labels
// and the caution; the analysis has the entry field, the list and the match options. The import
// frame and the list buttons appear in all three. Texts are set before Relayout, which measures
// them.
void KeywordBasket::InitializeControl()
{
    TraceScope trace("KeywordBasket", "Sub InitializeControl", {{"", QStringLiteral("()")}});
    const int layout = m_model.LayoutType();
    if (layout >= KeywordBasketModel::ReporterLayout && layout <= KeywordBasketModel::AnalysisLayout) {
        const bool reporter = layout == KeywordBasketModel::ReporterLayout;
        const bool builder = layout == KeywordBasketModel::PageBuilderLayout;
        const bool analysis = layout == KeywordBasketModel::AnalysisLayout;
        m_lblComment->setText(reporter ? kTextA : builder ? kTextB : kTextE);
        m_lblComment->show();
        m_lblInfoGen1->setVisible(builder);
        if (builder)
            m_lblInfoGen1->setText(kTextC);
        m_lblPrimary->setVisible(builder);
        m_lblSecondary->setVisible(builder);
        m_txtKeywords->setVisible(!analysis);
        const Qt::ScrollBarPolicy bars = reporter ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        m_txtKeywords->setHorizontalScrollBarPolicy(bars);
        m_txtKeywords->setVerticalScrollBarPolicy(bars);
        m_txtEnterKeyword->setVisible(analysis);
        m_lstKeywords->setVisible(analysis);
        m_fraReporter->setVisible(reporter);
        m_fraCritic->setVisible(analysis);
        m_fraTwelveCommandments->setVisible(builder);
        if (builder) {
            m_lblSpamCaution->setText(kTextD);
            // The caution sizes itself to its wrapped text.
            m_lblSpamCaution->resize(m_lblSpamCaution->width(),
                                     m_lblSpamCaution->heightForWidth(m_lblSpamCaution->width()));
        }
        m_fraImportKeywords->show();
        m_fraKeywordListButtons->show();
        // The focus given to the basket goes where its keywords are typed.
        setFocusProxy(analysis ? static_cast<QWidget*>(m_txtEnterKeyword) : m_txtKeywords);
    }
    // One import source is selected from the start, so the import button has a method to pass on
    // before the person picks one.
    m_optImportMethod[0]->setChecked(true);
    Relayout();
}

void KeywordBasket::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void KeywordBasket::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another font or style measures the captions afresh.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // An empty m_geometry is what makes Relayout load the designed sizes and run FitFrames
        // again. Without clearing it, the widths measured for the old font would remain.
        m_geometry.clear();
        Relayout();
    }
}

// Works in twips until the final Twips::Place calls. The designed geometry is loaded and fitted on
// the first pass only; after that, each pass gives Arrange the previous result and keeps what it
// returns.
void KeywordBasket::Relayout()
{
    if (m_geometry.isEmpty()) {
        m_geometry = KeywordBasketLayout::DesignGeometry();
        // The two right-aligned labels size themselves to their captions.
        for (QLabel* label : {m_lblPrimary, m_lblSecondary}) {
            QRect& r = m_geometry[label->objectName()];
            r.setWidth(qRound(Twips::PixelsToTwipsX(label->sizeHint().width())));
            r.setHeight(qRound(Twips::PixelsToTwipsY(label->sizeHint().height())));
        }
        FitFrames();
    }
    // Lets the arrangement ask how tall a label becomes at a given width in twips. A name that is
    // no label gives 0, and so does a label that does not wrap, for which heightForWidth returns
    // -1.
    const auto wrapped = [this](const QString& name, int width) {
        auto* label = qobject_cast<QLabel*>(Child(name));
        const int pixels = label != nullptr ? label->heightForWidth(Twips::TwipsToPixelsX(width)) : 0;
        return qRound(Twips::PixelsToTwipsY(qMax(pixels, 0)));
    };
    const int lineHeight = qRound(
        Twips::PixelsToTwipsY(m_txtKeywords->fontMetrics().boundingRect(KeywordBasketLayout::SampleText()).height()));
    const KeywordBasketLayout::Result result =
        KeywordBasketLayout::Arrange(m_model.LayoutType(), qRound(Twips::PixelsToTwipsX(width())),
                                     qRound(Twips::PixelsToTwipsY(height())), m_geometry, wrapped, lineHeight);
    m_geometry = result.geometry;
    // This has to stand between taking over the result and placing the widgets: it needs the
    // frame's arranged width, and the height it sets reaches the frame only through the loop
    // below.
    if (m_model.LayoutType() == KeywordBasketModel::PageBuilderLayout)
        FitCaution();
    for (auto it = m_geometry.cbegin(); it != m_geometry.cend(); ++it) {
        // The geometry may hold a name for which the basket has no widget; such an entry is passed
        // over.
        if (QWidget* child = Child(it.key()))
            Twips::Place(child, it->x(), it->y(), it->width(), it->height());
    }
}

void KeywordBasket::FitCaution()
{
    // The caution wraps over the frame's width; the link follows below it,
    // and the frame holds both.
    QRect& frame = m_geometry[m_fraTwelveCommandments->objectName()];
    const int inner = std::max(0, Twips::TwipsToPixelsX(frame.width() - 2 * 180));
    const int top = Twips::TwipsToPixelsY(320);
    const int captionHeight = std::max(0, m_lblSpamCaution->heightForWidth(inner));
    m_lblSpamCaution->setGeometry(Twips::TwipsToPixelsX(180), top, inner, captionHeight);
    const int linkTop = top + captionHeight + Twips::TwipsToPixelsY(60);
    m_lblSearchCommandments->setGeometry(Twips::TwipsToPixelsX(180), linkTop,
                                         std::min(inner, m_lblSearchCommandments->sizeHint().width()),
                                         m_lblSearchCommandments->sizeHint().height());
    const int bottom = linkTop + m_lblSearchCommandments->height() + Twips::TwipsToPixelsY(120);
    // The height is raised when needed and never lowered here. Say a pixel is 15 twips, the
    // caption 32 pixels high and the link 17: the top is at 21, the link at 57 and the bottom at
    // 82, or 1230 twips, so a frame of 1200 grows to 1230.
    frame.setHeight(std::max(frame.height(), qCeil(Twips::PixelsToTwipsY(bottom))));
}

// Widens the designed places to suit the current font and records the outcome in m_geometry, where
// the arrangement starts from it. Widgets are measured in pixels and m_geometry is in twips, hence
// the conversions at the boundaries.
void KeywordBasket::FitFrames()
{
    // A caption's room: its designed place, as wide as its text needs.
    const auto fitted = [this](QWidget* child) {
        // The designed rectangle is put back before measuring, so a width left by an earlier
        // fitting does not count. Only the right edge moves; the left edge and the height stay as
        // designed.
        const QRect designed = m_designed.value(child, child->geometry());
        child->setGeometry(designed);
        return designed.adjusted(0, 0, CaptionFit::OwnShortfall(child), 0);
    };
    // Rounding up keeps a converted size from ending a fraction short of the pixels it has to
    // hold.
    const auto twipsX = [](int pixels) { return qCeil(Twips::PixelsToTwipsX(pixels)); };
    const auto twipsY = [](int pixels) { return qCeil(Twips::PixelsToTwipsY(pixels)); };
    // A frame's designed size holds at least what stands in it.
    const auto hold = [&](const QWidget* frame, int right, int bottom) {
        QRect& r = m_geometry[frame->objectName()];
        r.setWidth(std::max(r.width(), twipsX(right)));
        r.setHeight(std::max(r.height(), twipsY(bottom)));
    };

    // The import sources and buttons as wide as their captions, the
    // introduction wrapped over the frame's width and the rest below it.
    QRect intro = m_designed.value(m_lblSelectInfo);
    // The frame's inner width starts at the larger of its designed width and the introduction's
    // right edge, then grows with the widest child. It must be final before the introduction is
    // wrapped, because the wrapped height depends on it.
    int right = std::max(Twips::TwipsToPixelsX(m_geometry.value(m_fraImportKeywords->objectName()).width()),
                         intro.x() + intro.width());
    QList<QPair<QWidget*, QRect>> below;
    for (QWidget* child : {static_cast<QWidget*>(m_optImportMethod[0]), static_cast<QWidget*>(m_optImportMethod[1]),
                           static_cast<QWidget*>(m_optImportMethod[2]), static_cast<QWidget*>(m_cmdImportKeywords),
                           static_cast<QWidget*>(m_cmdKeywordHelp)}) {
        const QRect r = fitted(child);
        right = std::max(right, r.x() + r.width());
        below.append({child, r});
    }
    intro.setWidth(right - intro.x());
    intro.setHeight(m_lblSelectInfo->heightForWidth(intro.width()));
    m_lblSelectInfo->setGeometry(intro);
    // The first import source is the topmost of the five. If the introduction ends at 45 pixels
    // and that source starts at 35, all five move down by 10 and keep their spacing. A shorter
    // introduction gives 0, so nothing moves up.
    const int shift = std::max(0, intro.y() + intro.height() - below.first().second.y());
    int bottom = 0;
    for (auto& [child, r] : below) {
        r.translate(0, shift);
        child->setGeometry(r);
        bottom = std::max(bottom, r.y() + r.height());
    }
    hold(m_fraImportKeywords, right, bottom);

    // The count and the search check box; the analysis options.
    for (QWidget* frame : {m_fraReporter, m_fraCritic}) {
        right = 0;
        bottom = 0;
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = fitted(child);
            child->setGeometry(r);
            right = std::max(right, r.x() + r.width());
            bottom = std::max(bottom, r.y() + r.height());
        }
        hold(frame, right, bottom);
    }

    // The list buttons share the widest caption's width; the arrangement
    // puts them side by side in a frame three (or two) widths and 180 wide,
    // so Save stands 120 after Open and Clear 60 after Save.
    int buttonWidth = 0;
    for (QPushButton* button : {m_cmdLoadList, m_cmdSaveList, m_cmdClearList})
        buttonWidth = std::max(buttonWidth, fitted(button).width());
    const int width = std::max(m_geometry.value(m_cmdLoadList->objectName()).width(), twipsX(buttonWidth));
    QRect& load = m_geometry[m_cmdLoadList->objectName()];
    load.setWidth(width);
    QRect& save = m_geometry[m_cmdSaveList->objectName()];
    save.setWidth(width);
    // With a common width of 1900 twips and Open at 0, Save goes to 2020. Clear gets only its
    // width here; its position is left to the arrangement.
    save.moveLeft(load.x() + width + 120);
    m_geometry[m_cmdClearList->objectName()].setWidth(width);
}

// Searches through the frames as well as the basket's direct children, and gives null for an
// unknown name.
QWidget* KeywordBasket::Child(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// ---- showing the model ----

void KeywordBasket::KeywordsEdited()
{
    // RewriteBox sets the text too, which raises textChanged again; this keeps the model from
    // receiving its own text back as an edit.
    if (m_showing)
        return;
    if (EditLines())
        return;
    // The box's text is read and normalised once a keystroke: the model's
    // change handling and the showing below both use these copies.
    m_editedBoxText = BoxText(m_txtKeywords);
    m_editedText = KeywordBasketModel::NormaliseText(m_editedBoxText, &m_editRemoved);
    // Marks the copies as valid for the length of this call. ShowText and RewriteBox read the flag
    // to tell an edit in progress from a change made by the host.
    m_boxTextKnown = true;
    m_textShownInEdit = false;
    m_model.KeywordsTextEdited(m_editedText);
    // If the model reported a change, ShowText has already run through its signal. If it did not,
    // for instance because the only character typed was one it removes, the box still has to be
    // put right here.
    if (!m_textShownInEdit)
        ShowText();
    m_boxTextKnown = false;
    m_editedBoxText.clear();
    m_editedText.clear();
    NoteBoxShowsModel();
}

// Passes the model only the lines an edit touched, which spares reading and normalising the whole
// text at each keystroke. False means the edit was not taken this way; m_pendingEdits is left as
// it was and KeywordsEdited goes on to the whole text.
bool KeywordBasket::EditLines()
{
    // One edit of a Reporter box whose blocks are the model's lines; the
    // Page Builder's box of seven lines is read whole.
    if (m_pendingEdits != 1 || !m_blocksAreLines || m_model.LayoutType() != KeywordBasketModel::ReporterLayout)
        return false;
    const QTextDocument* document = m_txtKeywords->document();
    const int blocks = document->blockCount();
    // characterCount includes the separator that ends the last block, so the last valid position
    // is one less. Clamping keeps both lookups inside the document if the reported counts reach
    // beyond it.
    const int lastPosition = document->characterCount() - 1;
    const QTextBlock first = document->findBlock(std::clamp(m_editPosition, 0, lastPosition));
    const QTextBlock last = document->findBlock(std::clamp(m_editPosition + m_editAddedChars, 0, lastPosition));
    if (!first.isValid() || !last.isValid() || last.blockNumber() < first.blockNumber())
        return false;
    const int firstLine = first.blockNumber();
    const int newLines = last.blockNumber() - firstLine + 1;
    // The change in the number of blocks tells how many lines there were before. Enter pressed
    // inside a line of a five-line box gives 2 new lines and 6 blocks, so 2 - (6 - 5) = 1 old
    // line. Joining two lines gives 1 - (4 - 5) = 2.
    const int oldLines = newLines - (blocks - m_shownBlocks);
    // The touched lines as the model keeps them; one that holds a character
    // the model takes out, or a line break of its own, needs the whole text.
    QString lines;
    for (QTextBlock block = first;; block = block.next()) {
        const QString text = block.text();
        for (const QChar c : text) {
            if (RemovedFromKeywords(c) || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return false;
        }
        if (block != first)
            lines += QStringLiteral("\r\n");
        lines += text;
        if (block == last)
            break;
    }
    // Where those lines stood before the edit: the box counts one character
    // a line end, the model two.
    const int regionEnd = last.position() + last.length() - 1;
    // Undoes the edit arithmetically, since the old text is gone. With "cat" and "dog" on two
    // lines and an "s" typed after "dog", the region starts at 4 and ends at 8, so the old length
    // is 8 - 1 + 0 - 4 = 3, the length of "dog".
    const int oldLength = regionEnd - m_editAddedChars + m_editRemovedChars - first.position();
    // Counts that cannot describe a real stretch of lines send the edit to the whole-text path.
    if (oldLines < 1 || oldLength < 0)
        return false;
    // If the model signals TextChanged during this call, ShowText sees the flag and refreshes only
    // the count. It must not compare or rewrite the box then, as the box already holds the edit.
    m_linesEdit = true;
    // The model ends lines with two characters, so one is added for each line before the region
    // and for each line break within it. For the second of two lines, starting at box position 4,
    // the model's position is 4 + 1 = 5.
    const bool taken = m_model.KeywordLinesEdited(qsizetype(first.position()) + firstLine,
                                                  qsizetype(oldLength) + (oldLines - 1), lines);
    m_linesEdit = false;
    if (!taken)
        return false;
    m_lblKeywordCount->setText(m_model.KeywordCountCaption());
    // The box and the model agree again, so the next edit is counted from here. m_blocksAreLines
    // needs no new count, because the lines passed on were the blocks themselves.
    m_pendingEdits = 0;
    m_shownBlocks = blocks;
    return true;
}

// Call this only when the box and the model hold the same text; it is the starting point for the
// next EditLines. Two line feeds in the model mean three lines, which must match three blocks. A
// line break inside a block makes the numbers differ, and edits then go through the whole text
// until they match again.
void KeywordBasket::NoteBoxShowsModel()
{
    m_pendingEdits = 0;
    m_shownBlocks = m_txtKeywords->document()->blockCount();
    m_blocksAreLines = m_shownBlocks == m_model.Text().count(u'\n') + 1;
}

// Answers the model's TextChanged and also finishes an edit the model did not report. The box is
// rewritten only if its text really differs, because setPlainText throws away the undo history and
// the cursor position.
void KeywordBasket::ShowText()
{
    m_textShownInEdit = true;
    // An edit of lines: the box shows what the model took already.
    if (m_linesEdit) {
        m_lblKeywordCount->setText(m_model.KeywordCountCaption());
        return;
    }
    // While the person edits, the box shows the model's text unless
    // something was taken out or the model cut the text.
    const bool edited = m_boxTextKnown;
    // something was taken out, a tab became a blank, or the model cut the text.
    if (!edited || m_editRemoved || m_editedBoxText.contains(u'\t') || m_model.Text() != m_editedText) {
        QString shown = m_model.Text();
        // The model keeps two characters a line end and the box one. Compared without this step,
        // any text of two or more lines would look different and be rewritten.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString box = edited ? m_editedBoxText : BoxText(m_txtKeywords);
        if (box != shown)
            RewriteBox(box, shown);
    }
    m_lblKeywordCount->setText(m_model.KeywordCountCaption());
    // During an edit KeywordsEdited does this itself, once it has dropped its copies.
    if (!edited)
        NoteBoxShowsModel();
}

// The cursor is read before setPlainText, which sends it to the start. With the cursor at 5 and
// one removed character in front of it, it returns to 4; if the new text is shorter than that, it
// goes to the end. Tabs are not counted, since each is replaced by one blank.
void KeywordBasket::RewriteBox(const QString& box, const QString& shown)
{
    m_showing = true;
    // Keep the person's place: characters the keywords cannot hold are
    // taken out before it, and a text cut to seven lines ends sooner.
    const int position = m_txtKeywords->textCursor().position();
    qsizetype removed = 0;
    bool anyRemoved = false;
    for (qsizetype i = 0; i < box.size(); ++i) {
        if (RemovedFromKeywords(box.at(i))) {
            anyRemoved = true;
            if (i < position)
                ++removed;
        }
    }
    m_txtKeywords->setPlainText(shown);
    QTextCursor cursor = m_txtKeywords->textCursor();
    cursor.setPosition(int(qMin<qsizetype>(position - removed, shown.size())));
    m_txtKeywords->setTextCursor(cursor);
    m_showing = false;
    // The copies now describe the rewritten box, so a second ShowText within the same edit finds
    // nothing to change and the notice is not repeated.
    if (m_boxTextKnown) {
        m_editedBoxText = shown;
        m_editedText = m_model.Text();
        m_editRemoved = false;
        if (anyRemoved)
            NoteRemovedCharacters();
    }
}

void KeywordBasket::NoteRemovedCharacters()
{
    GlobalModule::SetStatus(QStringLiteral("Control characters were removed from the keywords."));
}

void KeywordBasket::ShowItems()
{
    m_showing = true;
    const QStringList& items = m_model.Items();
    // The list is refilled only if a text or the number of items differs, so a mere change of
    // selection leaves the rows and the scroll position alone. Refilling also changes the current
    // row, which m_showing keeps from the model.
    bool same = m_lstKeywords->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = m_lstKeywords->item(i)->text() == items.at(i);
    if (!same) {
        m_lstKeywords->clear();
        m_lstKeywords->addItems(items);
    }
    const int selected = m_model.SelectedIndex();
    m_lstKeywords->setCurrentRow(selected);
    if (selected < 0)
        m_lstKeywords->clearSelection();
    m_showing = false;
}

void KeywordBasket::ShowEntry()
{
    // The model's answer to typing is often the text already there. Setting it again would send
    // the cursor to the end of the field while the person edits in the middle.
    if (m_txtEnterKeyword->text() == m_model.EntryText())
        return;
    m_showing = true;
    m_txtEnterKeyword->setText(m_model.EntryText());
    m_showing = false;
}

// Sets all option widgets from the model in one go, so it can run after any option change. The
// search box raises stateChanged even when set from code, which is why m_showing covers the whole
// method.
void KeywordBasket::ShowOptions()
{
    m_showing = true;
    const int search = m_model.ReporterKeywordsChecked();
    m_chkSearchKeywords->setCheckState(search == 1 ? Qt::Checked : search == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    m_lblKeywordCount->setText(m_model.KeywordCountCaption());
    m_chkCaseSensitive->setChecked(m_model.CaseSensitive());
    m_chkExactMatch->setChecked(m_model.ExactMatch());
    m_chkPartialMatches->setChecked(m_model.PartialMatch());
    m_chkNeitherMatches->setChecked(m_model.NeitherMatches());
    m_chkExactMatch->setEnabled(m_model.IsEnabled(Control::chkExactMatch));
    m_chkPartialMatches->setEnabled(m_model.IsEnabled(Control::chkPartialMatches));
    m_chkNeitherMatches->setEnabled(m_model.IsEnabled(Control::chkNeitherMatches));
    m_chkCaseSensitive->setEnabled(m_model.IsEnabled(Control::chkCaseSensitive));
    m_showing = false;
}

// ---- the person's actions ----

void KeywordBasket::OptionButtonClicked(Control option)
{
    const bool wasSelected = option == Control::chkExactMatch       ? m_model.ExactMatch()
                             : option == Control::chkPartialMatches ? m_model.PartialMatch()
                                                                    : m_model.NeitherMatches();
    // A click on the selected option changes nothing, so it runs nothing.
    if (!wasSelected)
        m_model.OptionClicked(option, true);
    // Runs even when the model was not asked to change: the clicked button has already checked
    // itself, and with exclusive grouping off nothing but this call clears the other two.
    ShowOptions();
}

// Sees the keys before the widgets do. Returning true swallows an event: a character the model
// refuses for the large box, Enter in the entry field, the key passed to ListDeleteKey, and the
// click on the link. Other events, including key releases in the entry field, go on to the widget
// after the model has seen them. A character code of 0 bypasses the model.
bool KeywordBasket::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_txtKeywords && type == QEvent::KeyPress) {
        const qint16 code = KeyCodes::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
        if (code != 0 && !m_model.KeywordsKeyPress(code))
            return true; // refused
    } else if (watched == m_txtEnterKeyword && type == QEvent::KeyPress) {
        const qint16 code = KeyCodes::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
        if (code != 0)
            m_model.EntryKeyPress(code);
        // The model has had the key by now. Left alone, Enter would travel on to the surrounding
        // dialog and could press its default button.
        if (code == 13)
            return true;
    } else if (watched == m_txtEnterKeyword && type == QEvent::KeyRelease) {
        m_model.EntryKeyUp();
    } else if (watched == m_lstKeywords && type == QEvent::KeyPress) {
        if (KeyCodes::KeyCodeOf(*static_cast<QKeyEvent*>(event)) == 46) {
            m_model.ListDeleteKey();
            return true;
        }
    } else if (watched == m_lblSearchCommandments && type == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_commands->SearchCommandments();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The signal covers the whole application, so both ends are tested against the basket. Moving from
// the entry field to the list is inside on both sides and emits nothing; moving from the list to a
// widget elsewhere emits LostFocus. A null end, as when the application loses or gains focus,
// counts as outside.
void KeywordBasket::FocusChanged(QWidget* old, QWidget* now)
{
    const bool wasInside = old != nullptr && (old == this || isAncestorOf(old));
    const bool isInside = now != nullptr && (now == this || isAncestorOf(now));
    if (isInside && !wasInside)
        emit GotFocus();
    else if (wasInside && !isInside)
        emit LostFocus();
}

// ---- the keywords control ----

QWidget* KeywordBasket::KeywordsControl() const
{
    if (m_model.LayoutType() == KeywordBasketModel::AnalysisLayout)
        return m_lstKeywords;
    return m_txtKeywords;
}

// In the analysis layout this is the selected keyword alone, or a null string when none is
// selected; in the other layouts it is the model's whole text, with its two-character line ends.
QString KeywordBasket::KeywordsControlText() const
{
    if (m_model.LayoutType() == KeywordBasketModel::AnalysisLayout) {
        const int index = m_model.SelectedIndex();
        return index >= 0 ? m_model.Items().at(index) : QString();
    }
    return m_model.Text();
}

void KeywordBasket::SetKeywordsControlText(const QString& text)
{
    if (m_model.LayoutType() == KeywordBasketModel::AnalysisLayout) {
        // Selects the first item that equals the text exactly, upper and lower case included. A
        // text that is not in the list gives -1, which removes the selection; it is not added as a
        // keyword.
        m_model.SetSelectedIndex(int(m_model.Items().indexOf(text)));
        return;
    }
    m_model.SetText(text);
}

qint32 KeywordBasket::KeywordsControlListIndex() const
{
    return m_model.SelectedIndex();
}

// An index outside the list, such as -1 or the item count, removes the selection without running
// the click handling.
void KeywordBasket::SetKeywordsControlListIndex(qint32 index)
{
    // A current item set from code runs the list's click handling.
    if (index >= 0 && index < m_model.Items().size())
        m_model.ListItemClicked(index);
    else
        m_model.SetSelectedIndex(-1);
}

// In the analysis layout this focuses the list, whereas focus given to the basket itself goes to
// the entry field through the focus proxy.
void KeywordBasket::FocusKeywordsControl()
{
    KeywordsControl()->setFocus();
}

#include "moc_keyword_basket.cpp"
