// The Reporter mission window's tabs, panes and controls, laid out with Qt
// layouts that give the designed arrangement: the tab area fills the window
// above the button row, each pane fills its tab, the hosted controls fill
// their panes, the URL list grows between its buttons and the frame below it,
// and the download list grows above the frame of the Results tab.
#include "ui/reporter/mission_form.h"

#include "core/common_module.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reporter/mission_deletion.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_run.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/download/download_view.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The built-in text is decoded as UTF-8 and handed over together with the caption's number.
// Captions that go through fromLatin1 elsewhere in these builders must stay within Latin-1, so a
// text with other characters belongs here or in a QStringLiteral.
QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Design measures are in twips, 1/1440 of an inch: on a 96 dpi screen 15 twips make one pixel, so
// a margin of 120 comes to 8 pixels. Heights go through TwipsToPixelsY instead.
int X(double twips)
{
    return Twips::TwipsToPixelsX(twips);
}

// Returns the widget with its own type, so a control can be created, named and added in one
// expression. The object name is the control's identity for the rest of the window:
// BindDeepSearchControls and ExportButtons look their controls up by it, so a name changed here
// must change there too.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* Edit(const char* name)
{
    return Named(new QLineEdit, name);
}

QCheckBox* Check(const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption), name);
}

// Takes the name as a QString because many of these names carry an index, such as
// "optSponsoredOptions(0)". With Qt's own exclusiveness left on, a click would uncheck the sibling
// buttons under the same parent behind the elements' back.
QRadioButton* Option(const QString& name, const QString& caption)
{
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    // The elements keep the groups; each button is checked from its element.
    button->setAutoExclusive(false);
    return button;
}

// Labels wrap by default, since most of them hold long explanations or values of unknown length. A
// label that must stay on one line has to switch wrapping off after this call, as the note about
// submitted pages and LastRunLabel do.
QLabel* Label(const char* name, const QString& caption)
{
    auto* label = Named(new QLabel(caption), name);
    label->setWordWrap(true);
    return label;
}

QPushButton* Button(const char* name, const QString& caption)
{
    return Named(new QPushButton(caption), name);
}

QGroupBox* Frame(const char* name, const QString& caption = {})
{
    return Named(new QGroupBox(caption), name);
}

// A pane with a margin of the designed left offset on every side.
QWidget* Pane(const QString& name, double marginTwips)
{
    auto* pane = new QWidget;
    pane->setObjectName(name);
    // Constructing the layout on the pane makes it pane->layout(). The builders cast that pointer
    // to QVBoxLayout with static_cast, which checks nothing, so another kind of layout here would
    // break them without a compile error.
    auto* layout = new QVBoxLayout(pane);
    const int margin = X(marginTwips);
    layout->setContentsMargins(margin, margin, margin, margin);
    return pane;
}

} // namespace

// Builds the whole widget tree: the tab area above, the button row below. Panes are matched to
// tabs by position alone, so they must be added in the order of the tab captions. The builder
// functions return widgets without a parent; adding them to a stack or layout here gives them
// their owner.
void MissionForm::BuildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(X(120), X(150), X(120), X(120));
    outer->setSpacing(X(120));

    // picTab joins the tab bar and the stack of panes without margin or spacing, so that the two
    // look like one tab control although Qt keeps them apart.
    auto* picTab = new QWidget;
    picTab->setObjectName(QStringLiteral("picTab"));
    auto* tabLayout = new QVBoxLayout(picTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("oTab"));
    // Every tab stays in sight at the smallest size.
    m_tabBar->setExpanding(true);
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setElideMode(Qt::ElideRight);
    // The bar takes no keyboard focus, so a click on a tab does not pull the focus to the bar and
    // the Tab key passes from control to control without stopping on it.
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_panes = new QStackedWidget;
    m_panes->setObjectName(QStringLiteral("picTabPanes"));
    tabLayout->addWidget(m_tabBar);
    tabLayout->addWidget(m_panes, 1);

    // The order here is the tab order, and tab index and pane index have to agree: "4. Engines"
    // has index 3 and must meet the fourth pane added below, picTabPane(4). A tab put in between
    // shifts the ones after it, so its pane must go in at the same place.
    const QList<QPair<qint32, const char*>> tabs = {
        {9851, "1. Mission"}, {9852, "2. Keywords"}, {9853, "3. URL Verification"}, {9854, "4. Engines"},
        {9855, "5. Options"}, {9856, "6. Customize"}, {9857, "7. Results"}};
    for (const auto& [id, caption] : tabs)
        m_tabBar->addTab(Localized(id, caption));

    // 1. Mission
    m_panes->addWidget(BuildMissionPane());
    // 2. Keywords
    QWidget* keywords = Pane(QStringLiteral("picTabPane(2)"), 120);
    m_keywordBasket = new KeywordBasket(KeywordBasket::Layout::ReporterLayout);
    m_keywordBasket->setObjectName(QStringLiteral("KeywordBasket1"));
    // The layout makes the pane the parent of the hosted control, which thereby fills the pane and
    // is deleted with it. The member pointer does not own the control.
    keywords->layout()->addWidget(m_keywordBasket);
    m_panes->addWidget(keywords);
    // 3. URL Verification
    m_panes->addWidget(BuildUrlPane());
    // 4. Engines
    QWidget* engines = Pane(QStringLiteral("picTabPane(4)"), 180);
    m_engineList = new EngineList;
    m_engineList->setObjectName(QStringLiteral("EngineList1"));
    engines->layout()->addWidget(m_engineList);
    m_panes->addWidget(engines);
    // 5. Options, with its sub-tabs
    QWidget* options = Pane(QStringLiteral("picTabPane(5)"), 120);
    auto* picOptionsSubTab = new QWidget;
    picOptionsSubTab->setObjectName(QStringLiteral("picOptionsSubTab"));
    auto* subLayout = new QVBoxLayout(picOptionsSubTab);
    subLayout->setContentsMargins(0, 0, 0, 0);
    subLayout->setSpacing(0);
    m_subTabBar = new QTabBar;
    m_subTabBar->setObjectName(QStringLiteral("m_oOptionsSubTab"));
    // Every tab stays in sight at the smallest size.
    m_subTabBar->setExpanding(true);
    m_subTabBar->setUsesScrollButtons(false);
    m_subTabBar->setElideMode(Qt::ElideRight);
    m_subTabBar->setFocusPolicy(Qt::NoFocus);
    // These five tabs pair by position with the five panes added to m_subPanes below, in the same
    // way as the main tabs: index 1, "B. Export Data", goes with picOptionsTabPane(2).
    m_subTabBar->addTab(Localized(9858, "A. General Options"));
    m_subTabBar->addTab(Localized(9859, "B. Export Data"));
    m_subTabBar->addTab(Localized(9860, "C. E-mail Reports"));
    m_subTabBar->addTab(QStringLiteral("D. Archive"));
    m_subTabBar->addTab(QStringLiteral("E. Vistaledgers Export"));
    m_subPanes = new QStackedWidget;
    m_subPanes->addWidget(BuildGeneralOptionsPane());
    m_subPanes->addWidget(BuildExportPane());
    m_subPanes->addWidget(BuildEmailPane());
    m_subPanes->addWidget(BuildArchivePane());
    m_subPanes->addWidget(BuildVistaledgersPane());
    subLayout->addWidget(m_subTabBar);
    subLayout->addWidget(m_subPanes, 1);
    options->layout()->addWidget(picOptionsSubTab);
    m_panes->addWidget(options);
    // 6. Customize
    QWidget* customize = Pane(QStringLiteral("picTabPane(6)"), 120);
    // The leading :: names the control's class at global scope, so that a member of the window
    // with the same name cannot be picked instead.
    m_reportSettings = new ::ReportSettings;
    m_reportSettings->setObjectName(QStringLiteral("ReportSettings"));
    customize->layout()->addWidget(m_reportSettings);
    m_panes->addWidget(customize);
    // 7. Results
    m_panes->addWidget(BuildResultsPane());

    // The stretch of 1 gives spare height to the tab area; the button row has a fixed size and
    // stays at the bottom.
    outer->addWidget(picTab, 1);
    outer->addWidget(BuildButtonRow());

    // Connected last on purpose: a QTabBar emits currentChanged as soon as its first tab is added,
    // and an earlier connection would call TabChanged while panes are still missing. Qt counts
    // tabs from 0 and the handlers from 1, so a click on "3. URL Verification" has index 2 and
    // calls TabChanged(3).
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index + 1); });
    connect(m_subTabBar, &QTabBar::currentChanged, this, [this](int index) { SubTabChanged(index + 1); });
}

// Stacks the introduction and three frames from top to bottom. The frames keep their natural
// height, because the stretch at the end takes up what is left of the pane.
QWidget* MissionForm::BuildMissionPane()
{
    QWidget* pane = Pane(QStringLiteral("picTabPane(1)"), 180);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    layout->addWidget(Label("NewMissionLabel",
                            Localized(9924, "Create a Reporter mission to track your keyword rankings and web pages on one or "
                                            "more search engines. The better position you can achieve on each search engine, "
                                            "the more visitors you will bring to your Web site. ")));
    auto* titleFrame = Frame("fraMissionName", QStringLiteral("Report Title"));
    auto* titleLayout = new QVBoxLayout(titleFrame);
    titleLayout->addWidget(Edit("MissionNameText"));
    layout->addWidget(titleFrame);

    auto* domainFrame = Frame("fraDomainName", QStringLiteral("Domain Name"));
    auto* domainLayout = new QGridLayout(domainFrame);
    domainLayout->addWidget(
        Label("DomainNameFrameLabel",
              Localized(9925, "Please enter the domain name(s) for your web site including your subdirectory (if any) as it "
                              "would be found in the search engines.  For example, for the page "
                              "http://www.example.com/shop/index.htm you would enter www.example.com OR "
                              "www.example.com/shop OR www.example.com/shop/index.htm.")),
        0, 0, 1, 2);
    m_domainBox = Named(new QComboBox, "cmbDomainName");
    m_domainBox->setEditable(true);
    // Typing a domain and pressing Enter leaves the text in the box but does not add it to the
    // drop-down entries. Without NoInsert an editable combo box would append whatever was entered.
    m_domainBox->setInsertPolicy(QComboBox::NoInsert);
    domainLayout->addWidget(m_domainBox, 1, 0);
    domainLayout->addWidget(Button("cmdManageDomains", QStringLiteral("M&anage Domains...")), 1, 1);
    // Spare width goes to the domain box, so the Manage Domains button beside it keeps its natural
    // width.
    domainLayout->setColumnStretch(0, 1);
    layout->addWidget(domainFrame);

    auto* competitorFrame = Frame("fraCompetitors", QStringLiteral("Competitor Domains"));
    auto* competitorLayout = new QVBoxLayout(competitorFrame);
    competitorLayout->addWidget(new QLabel(QStringLiteral("Competitor domain names, separated by commas (optional):")));
    competitorLayout->addWidget(Edit("txtCompetitorDomains"));
    layout->addWidget(competitorFrame);
    layout->addStretch(1);
    return pane;
}

// Uses a grid of its own rather than Pane, because the margins differ from side to side and the
// buttons stand beside the list. Rows from the top: the explanation, the URL box, the list, the
// verification frame and the submitter line.
QWidget* MissionForm::BuildUrlPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("picTabPane(3)"));
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(X(180), X(120), X(180), X(180));
    grid->setHorizontalSpacing(X(180));
    grid->setVerticalSpacing(X(60));
    grid->addWidget(Label("lblURL", Localized(9927, "Enter any page names that reside at the domain you selected on tab 1 "
                                                     "that you want to verify currently appears in the search engine index.")),
                    0, 0, 1, 2);
    grid->addWidget(Edit("txtURL"), 1, 0);
    auto* buttons = new QVBoxLayout;
    // Writing std::pair out matters: the string literals decay to const char*, which gives the
    // three elements one common type despite their different lengths, as the braced list of a
    // range-for requires.
    for (const auto& [name, caption] : {std::pair{"cmdAdd", "&Add"}, std::pair{"cmdRemove", "&Remove"},
                                        std::pair{"cmdRemoveAll", "Remove A&ll"}}) {
        QPushButton* button = Button(name, QString::fromLatin1(caption));
        button->setFixedWidth(X(1092));
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    // The button column starts at the URL box in row 1 and spans the list's row 2 as well. The
    // stretch added before it keeps the buttons at the top while the list grows.
    grid->addLayout(buttons, 1, 1, 2, 1);
    auto* list = Named(new QListWidget, "lstURLs");
    grid->addWidget(list, 2, 0);
    // Row 2, the list, is the one row with a stretch, so extra window height goes there and not to
    // the frame below.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);

    auto* frame = Frame("fraURLVerifyContainer");
    // The designed height is the least: the frame grows to its texts in this platform's fonts.
    frame->setMinimumHeight(Twips::TwipsToPixelsY(2625));
    // Fixed holds the frame at the height its contents ask for, but not below the minimum just
    // set, which is 175 pixels at 96 dpi. With a growing policy it would compete with the list for
    // spare height.
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* frameLayout = new QGridLayout(frame);
    // The product name is swapped for the running program's display name after the lookup, so the
    // swap covers a translated text too. It matches the exact spelling, letter case included; a
    // translation that writes the name differently passes through unchanged.
    frameLayout->addWidget(
        Label("lblURL2", Localized(9928, "Since certain engines do not support URL existence searching, you need to enter a "
                                          "string of text that would likely only be found on the selected page across the "
                                          "entire Web. This will allow Serpcompass to search for that unique string to "
                                          "determine if the page has been indexed yet.")
                             .replace(QLatin1String("Serpcompass"), AppIdentity::Instance().DisplayName())),
        0, 0, 1, 2);
    frameLayout->addWidget(Label("Label17", QStringLiteral("Unique Text:*")), 1, 0, 1, 2);
    frameLayout->addWidget(Edit("txtUniqueText"), 2, 0);
    frameLayout->addWidget(Button("cmdSelectText", QStringLiteral("Select &Text")), 2, 1);
    frameLayout->addWidget(Label("lblTipUniqueText", QStringLiteral("* Tip:  Choose a short sentence/phrase of text on your page "
                                                                    "which does NOT include any HTML tags. Make sure individual "
                                                                    "words are complete and not truncated.")),
                           3, 0, 1, 2);
    // The check boxes carry the captions that the start check's messages name.
    frameLayout->addWidget(Check("SearchURLCheck", QStringLiteral("Search for these &URLs")), 4, 0, 1, 2);
    frameLayout->addWidget(Check("SearchURLCheck2", QStringLiteral("Report whether ANY page on my site is indexed.")), 5, 0,
                           1, 2);
    frameLayout->setColumnStretch(0, 1);
    grid->addWidget(frame, 3, 0, 1, 2);
    // "Remove A&ll" holds the l, the check box the U: the m is free.
    auto* fromSubmitter = new QHBoxLayout;
    fromSubmitter->addWidget(Button("cmdLoadURLsFromSubmitter", QStringLiteral("Load URLs from Sub&mitter...")));
    QLabel* note = Label("lblLoadUrlsFromSubmitterLabel", QStringLiteral("<-- Auto-verify all submitted pages."));
    // Label turns wrapping on, and a wrapping label in a row with a stretch may be squeezed into
    // several short lines. Switched off, the note stays on one line next to its button.
    note->setWordWrap(false);
    fromSubmitter->addWidget(note);
    fromSubmitter->addStretch(1);
    grid->addLayout(fromSubmitter, 4, 0, 1, 2);
    return pane;
}

// Fills the pane with two frames and, beneath them, the line for analysing the last run at once.
// Controls that depend on the deep search are created in any case and merely hidden, so that code
// looking them up by name finds them.
QWidget* MissionForm::BuildGeneralOptionsPane()
{
    QWidget* pane = Pane(QStringLiteral("picOptionsTabPane(1)"), 120);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    auto* display = Frame("fraDisplayOptions", QStringLiteral("Display Options"));
    auto* displayLayout = new QGridLayout(display);
    displayLayout->addWidget(Check("chkConciseTopPageOnly", QStringLiteral("Show only the top page in the Concise report")), 0, 0);
    displayLayout->addWidget(Check("chkIncludeGraphs", QStringLiteral("Include graphs in the reports")), 0, 1);
    displayLayout->addWidget(Check("chkNoPageFoundOption", QStringLiteral("Report keywords without a page found")), 1, 0);
    displayLayout->addWidget(Check("chkRunLinkSiteStats", QStringLiteral("Run link and site statistics")), 1, 1);
    displayLayout->addWidget(Check("chkRemoveNonRankingKeywords", QStringLiteral("Remove keywords that do not rank")), 2, 0);
    // The display name is filled in at run time through %1, so the caption follows the program's
    // identity rather than a fixed name.
    displayLayout->addWidget(Check("UpdateCheck", QStringLiteral("Check for latest %1 &update.")
                                                      .arg(AppIdentity::Instance().DisplayName())),
                             2, 1);
    displayLayout->addWidget(new QLabel(QStringLiteral("Sponsored listings:")), 3, 0);
    // The three buttons share one base name and differ by the index in parentheses, 0 to 2. Since
    // they do not exclude each other by themselves, the window has to set all three from the
    // element that holds the choice.
    auto* sponsored = new QHBoxLayout;
    sponsored->addWidget(Option(QStringLiteral("optSponsoredOptions(0)"), QStringLiteral("Ignore")));
    sponsored->addWidget(Option(QStringLiteral("optSponsoredOptions(1)"), QStringLiteral("Count")));
    sponsored->addWidget(Option(QStringLiteral("optSponsoredOptions(2)"), QStringLiteral("Report apart")));
    displayLayout->addLayout(sponsored, 3, 1);
    layout->addWidget(display);

    auto* performance = Frame("fraPerformance", QStringLiteral("Performance Options"));
    auto* form = new QGridLayout(performance);
    // Counts the grid rows as they fill. The loop uses rows 0 to 2, the two check boxes take 3 and
    // 4, the delay choice takes 5 and the top pages line takes 6. A new line therefore needs its
    // own row++ and no renumbering of those after it.
    int row = 0;
    for (const auto& [name, caption] :
         {std::pair{"MatchesText", "Results to search per engine:"}, std::pair{"TimeoutText", "Time-out (seconds):"},
          std::pair{"SimulText", "Simultaneous downloads:"}}) {
        form->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        QLineEdit* box = Edit(name);
        box->setMaximumWidth(X(900));
        form->addWidget(box, row++, 1);
    }
    form->addWidget(Check("chkStopAfterFirst", QStringLiteral("Stop searching an engine after the first match")), row++, 0,
                    1, 3);
    form->addWidget(Check("chkSlowSearch", QStringLiteral("Slow search (pause between searches)")), row++, 0, 1, 3);
    // Row 5 is shared by three cells: the default choice, the custom choice and the two delay
    // boxes. So row is not advanced here or for the second button, but with the delay boxes, which
    // close the line.
    form->addWidget(Option(QStringLiteral("optUseDefaultorCustomSlowSearch(0)"), QStringLiteral("Default delays")), row, 0);
    form->addWidget(Option(QStringLiteral("optUseDefaultorCustomSlowSearch(1)"), QStringLiteral("Custom delays (seconds):")),
                    row, 1);
    auto* delays = new QHBoxLayout;
    QLineEdit* minDelay = Edit("txtMinSearchDelay");
    QLineEdit* maxDelay = Edit("txtMaxSearchDelay");
    minDelay->setMaximumWidth(X(700));
    maxDelay->setMaximumWidth(X(700));
    delays->addWidget(minDelay);
    delays->addWidget(new QLabel(QStringLiteral("to")));
    delays->addWidget(maxDelay);
    form->addLayout(delays, row++, 2);
    auto* topPages = new QHBoxLayout;
    QLabel* label13 = Label("Label13", QStringLiteral("Analyze the top"));
    // The name matters beyond the layout: BindDeepSearchControls watches the element "txtTopPages"
    // and calls UpdateDeepSearchButtons when it changes, which may show or hide the analysis
    // controls below.
    QLineEdit* pages = Edit("txtTopPages");
    pages->setMaximumWidth(X(700));
    QLabel* label14 = Label("Label14", QStringLiteral(" pages found"));
    topPages->addWidget(label13);
    topPages->addWidget(pages);
    topPages->addWidget(label14);
    topPages->addStretch(1);
    form->addLayout(topPages, row++, 0, 1, 3);
    // Column 2 takes the spare width. The first two columns stay as narrow as their captions and
    // boxes, which keeps the number boxes close to their labels.
    form->setColumnStretch(2, 1);
    layout->addWidget(performance);
    // Shown while the last run's top pages can be analysed (the deep search controls).
    auto* analyzeNow = new QHBoxLayout;
    QPushButton* analyzeNowButton = Button("CmdAnalyzeNow", QStringLiteral("Run Analysis NOW (Skip Search)"));
    QCheckBox* linkPop = Check("chkLinkPop", QStringLiteral("Run Link Popularity"));
    // An explicit hide is needed, since a child that was never hidden appears together with its
    // parent. DeepSearchView::ShowAnalyzeNow later shows or hides the button and the check box as
    // a pair.
    analyzeNowButton->hide();
    linkPop->hide();
    analyzeNow->addWidget(analyzeNowButton);
    analyzeNow->addWidget(linkPop);
    analyzeNow->addStretch(1);
    layout->addLayout(analyzeNow);
    layout->addStretch(1);
    // Shown only where the deep search is set up.
    const bool deepSearch = !CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Rirodi"),
                                                      QStringLiteral("ExportforSearch"), QString())
                                 .isEmpty();
    // The three widgets show when the ExportforSearch setting holds any text at all; a missing
    // setting reads as empty and hides them. This has to come after the row was added to the
    // frame's layout: the widgets have a parent by then, whereas setVisible(true) on a widget
    // without one would open it as a separate window.
    label13->setVisible(deepSearch);
    pages->setVisible(deepSearch);
    label14->setVisible(deepSearch);
    return pane;
}

// Lays the export settings out in five columns: captions in 0, boxes and choices in 1 to 3, and
// the file's select button in 4. Clicks are not tied here; ExportButtons does that later by
// control name.
QWidget* MissionForm::BuildExportPane()
{
    QWidget* pane = Pane(QStringLiteral("picOptionsTabPane(2)"), 120);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    layout->addWidget(Check("chkExportData", QStringLiteral("E&xport ranking data to a data file")));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Export file:")), 0, 0);
    // The enabled state of this box governs two buttons: ExportButtons watches it with an event
    // filter and enables or disables cmdExportFileName and cmdExportAsciiNow along with it.
    grid->addWidget(Edit("txtExportFileName"), 0, 1, 1, 3);
    grid->addWidget(Button("cmdExportFileName", QStringLiteral("Se&lect...")), 0, 4);
    grid->addWidget(Check("chkExportUniqueFileName", QStringLiteral("Unique file name for every run")), 1, 1, 1, 3);
    // The captions of these three choices stand above the boxes they concern: "Custom:" over the
    // From date and "Since last export on:" over the To date's column. They are three separately
    // named buttons, not an indexed group like optSponsoredOptions.
    grid->addWidget(Option(QStringLiteral("optExport1"), QStringLiteral("Custom:")), 2, 1);
    grid->addWidget(Option(QStringLiteral("optExport2"), QStringLiteral("Today")), 2, 2);
    grid->addWidget(Option(QStringLiteral("optExport3"), QStringLiteral("Since last export on:")), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("From:")), 3, 0);
    grid->addWidget(Edit("txtExportFromDate"), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("To:")), 3, 2);
    grid->addWidget(Edit("txtExportToDate"), 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Last export:")), 4, 0);
    grid->addWidget(Edit("txtLastExport"), 4, 1);
    grid->addWidget(Check("chkExportIncludeSponsored", QStringLiteral("Include sponsored listings")), 5, 1, 1, 2);
    grid->addWidget(Check("chkExportIncludeCompetitor", QStringLiteral("Include competitors")), 5, 3);
    // Aligned to the top so that the caption stands beside the first entry; by default it would be
    // centred against the tall list.
    grid->addWidget(new QLabel(QStringLiteral("Columns:")), 6, 0, Qt::AlignTop);
    grid->addWidget(Named(new QListWidget, "lstExportColumns"), 6, 1, 1, 3);
    grid->setRowStretch(6, 1);
    grid->addWidget(Button("cmdExportAsciiNow", QStringLiteral("E&xport Now")), 7, 3, 1, 2, Qt::AlignRight);
    // The grid itself gets the stretch, and within it row 6, the column list. That is why this
    // pane, unlike its neighbours, does not end with addStretch.
    layout->addLayout(grid, 1);
    return pane;
}

// Two frames of the same pattern, e-mail above and upload below: a check box across the top, the
// target in the next row, and at the bottom the date and status of the last delivery.
QWidget* MissionForm::BuildEmailPane()
{
    QWidget* pane = Pane(QStringLiteral("picOptionsTabPane(3)"), 120);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    auto* email = Frame("fraEmailReports");
    auto* emailLayout = new QGridLayout(email);
    emailLayout->addWidget(Check("chkEmail", QStringLiteral("&E-mail reports")), 0, 0, 1, 3);
    emailLayout->addWidget(Label("lblEmailAddresses", QStringLiteral("E-mail To:")), 1, 0);
    // One address a line.
    auto* recipients = Named(new QPlainTextEdit, "txtRecipients");
    // Tab moves on to the next control instead of typing a tab character into an address. Enter
    // still starts a new line, as the box needs it for a further recipient.
    recipients->setTabChangesFocus(true);
    // Without wrapping, a line on the screen is a line of the text, so a long address cannot look
    // like two recipients.
    recipients->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for three lines plus the frame on both edges and 8 pixels of slack. With a line spacing
    // of 16 and a frame of 1 that is 48 + 2 + 8 = 58 pixels; further addresses scroll.
    recipients->setFixedHeight(recipients->fontMetrics().lineSpacing() * 3 + 2 * recipients->frameWidth() + 8);
    emailLayout->addWidget(recipients, 1, 1, 1, 2);
    emailLayout->addWidget(Check("chkZipAttachment", QStringLiteral("Zip the attachments")), 2, 1);
    emailLayout->addWidget(Check("chkEmailConcise", QStringLiteral("Concise report")), 2, 2);
    emailLayout->addWidget(Check("chkEmailMultipart", QStringLiteral("Multipart message")), 3, 1);
    emailLayout->addWidget(Check("chkEmailKeywordSummary", QStringLiteral("Keyword Summary report")), 3, 2);
    emailLayout->addWidget(Check("chkEmailVisStats", QStringLiteral("Visibility Statistics report")), 4, 1);
    emailLayout->addWidget(Button("cmdCustomizeEmail", QStringLiteral("C&ustomize...")), 4, 2, Qt::AlignRight);
    // The last delivery: when, and how it went.
    const auto labelled = [](const char* captionName, const QString& caption, const char* valueName) {
        // Builds a caption and value pair and returns the layout without a parent; addLayout takes
        // it over. The value label starts empty and gets the stretch, so a long status text has
        // the room that its caption leaves.
        auto* line = new QHBoxLayout;
        line->addWidget(Label(captionName, caption));
        line->addWidget(Label(valueName, QString()), 1);
        return line;
    };
    emailLayout->addLayout(labelled("lblEmailDateLabel", QStringLiteral("Last Sent:"), "lblEmailDate"), 5, 1);
    emailLayout->addLayout(labelled("lblEmailStatusLabel", QStringLiteral("Status:"), "lblEmailStatus"), 5, 2);
    emailLayout->setColumnStretch(2, 1);
    layout->addWidget(email);
    auto* upload = Frame("fraUploadReports");
    auto* uploadLayout = new QGridLayout(upload);
    uploadLayout->addWidget(Check("chkUploadReports", QStringLiteral("&Upload reports")), 0, 0, 1, 3);
    uploadLayout->addWidget(Label("lblMission", QStringLiteral("Mission:")), 1, 0);
    uploadLayout->addWidget(Edit("txtUploadMission"), 1, 1);
    uploadLayout->addWidget(Button("cmdSelectUploadMission", QStringLiteral("Se&lect...")), 1, 2);
    uploadLayout->addLayout(labelled("lblUploadedDateLabel", QStringLiteral("Last Uploaded:"), "lblUploadDate"), 2, 1);
    uploadLayout->addLayout(labelled("lblUploadStatusLabel", QStringLiteral("Status:"), "lblUploadStatus"), 2, 2);
    uploadLayout->setColumnStretch(1, 1);
    layout->addWidget(upload);
    layout->addStretch(1);
    return pane;
}

// The check boxes and the results folder stand in separate frames. Nothing is connected here; the
// controls are reachable through their object names.
QWidget* MissionForm::BuildArchivePane()
{
    QWidget* pane = Pane(QStringLiteral("picOptionsTabPane(4)"), 120);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    auto* archive = Frame("fraArchive", QStringLiteral("Archive Options"));
    auto* archiveLayout = new QVBoxLayout(archive);
    archiveLayout->addWidget(Check("ArchiveCheck", QStringLiteral("Archive the reports of every run")));
    archiveLayout->addWidget(Check("ArchiveCheck2", QStringLiteral("Archive the search result pages")));
    archiveLayout->addWidget(Check("chkCleanUp", QStringLiteral("Clean up the results folder before a run")));
    layout->addWidget(archive);
    auto* results = Frame("fraResultsDir", QStringLiteral("Results Folder"));
    auto* resultsLayout = new QHBoxLayout(results);
    resultsLayout->addWidget(Edit("ResultsDirText"), 1);
    resultsLayout->addWidget(Button("ResultsDirButton", QStringLiteral("Se&lect...")));
    layout->addWidget(results);
    layout->addStretch(1);
    return pane;
}

// Builds two frames alike, one for the database and one for the external data file, each with a
// check box, a location row and an export row. The two lambdas keep these rows identical; they
// differ only in the control names passed in.
QWidget* MissionForm::BuildVistaledgersPane()
{
    QWidget* pane = Pane(QStringLiteral("picOptionsTabPane(5)"), 120);
    auto* layout = static_cast<QVBoxLayout*>(pane->layout());
    // A location box with its "Se&lect..." button, and the "Export..." button
    // with the date of the last export beside it.
    const auto location = [](QGridLayout* grid, int row, const char* box, const char* select) {
        // The box takes the spare width and the button its natural one. The line is put into
        // columns 1 and 2 of the given row, which leaves column 0 for the caption that the caller
        // adds.
        auto* line = new QHBoxLayout;
        line->addWidget(Edit(box), 1);
        line->addWidget(Button(select, QStringLiteral("Se&lect...")));
        grid->addLayout(line, row, 1, 1, 2);
    };
    const auto exportRow = [](QGridLayout* grid, int row, const char* button, const char* date) {
        auto* line = new QHBoxLayout;
        line->addWidget(Button(button, QStringLiteral("Export...")));
        line->addWidget(new QLabel(QStringLiteral("Last export:")));
        // Starts empty and is named after the caller's argument, so the date of the last export
        // can be filled in later. The stretch lets it use the rest of the line.
        line->addWidget(Label(date, QString()), 1);
        grid->addLayout(line, row, 1, 1, 2);
    };

    auto* primary = Frame("frameVistaledgers");
    auto* primaryLayout = new QGridLayout(primary);
    primaryLayout->addWidget(Check("chkExportToVistaledger", QStringLiteral("Export to a Vistaledgers database")), 0, 0, 1, 3);
    primaryLayout->addWidget(new QLabel(QStringLiteral("Vistaledgers data location:")), 1, 0);
    location(primaryLayout, 1, "txtVLDataStoreLocation", "cmdVistaledgerDataStoreLocation");
    exportRow(primaryLayout, 2, "cmdExportVistaledgerPrimary", "sVLPrimaryLastExportDate");
    primaryLayout->addWidget(Check("chkIncludeTallyhawkData", QStringLiteral("Include web analytics data from Tallyhawk")), 3, 0, 1, 3);
    primaryLayout->addWidget(new QLabel(QStringLiteral("Tallyhawk Report Connection:")), 4, 0);
    // Left empty here. ExportButtons wraps the box in a ProfileBox and has ListTallyhawkConnection
    // fill it, with each connection's name as the text and its number as the item data. It must
    // exist under this name before BindExportControls runs.
    auto* profile = Named(new QComboBox, "cmbTallyhawkProfile");
    profile->setEditable(true);
    primaryLayout->addWidget(profile, 4, 1);
    auto* connections = new QHBoxLayout;
    // The three buttons differ in name, caption and tip alone. ExportButtons connects them by
    // these names to the handlers for new, edited and removed connections, which work on the box
    // to their left.
    for (const auto& [name, caption, tip] : {std::tuple{"cmdServerNew", "New", "New Tallyhawk Report Connection"},
                                             std::tuple{"cmdServerEdit", "Edit", "Edit Tallyhawk Report Connection"},
                                             std::tuple{"cmdServerRemove", "Remove", "Delete Tallyhawk Report Connection"}}) {
        QPushButton* button = Button(name, QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(tip));
        connections->addWidget(button);
    }
    primaryLayout->addLayout(connections, 4, 2);
    primaryLayout->addWidget(new QLabel(QStringLiteral("Tallyhawk Report Parameter:")), 5, 0);
    // The three reports offered; the text is what the mission keeps.
    auto* report = Named(new QComboBox, "txtTallyhawkCustomReportGuid");
    // Editable, so a report other than the three offered can be typed in; NoInsert keeps such a
    // text from joining the list.
    report->setEditable(true);
    report->setInsertPolicy(QComboBox::NoInsert);
    report->addItems({QStringLiteral("Most Recent Searches by Entry Page (All)"),
                      QStringLiteral("Most Recent Paid Searches by Entry Page"),
                      QStringLiteral("Most Recent Organic Searches by Entry Page")});
    primaryLayout->addWidget(report, 5, 1, 1, 2);
    primaryLayout->addWidget(new QLabel(QStringLiteral("Maximum number of Tallyhawk data entries to download:")), 6, 0, 1, 2);
    QLineEdit* entries = Edit("txtMaxNumberOfEntriesToDownLoad");
    entries->setMaximumWidth(X(900));
    primaryLayout->addWidget(entries, 6, 2);
    primaryLayout->setColumnStretch(1, 1);
    layout->addWidget(primary);

    auto* secondary = Frame("frameSCAsExternalData");
    auto* secondaryLayout = new QGridLayout(secondary);
    secondaryLayout->addWidget(Check("chkExportSCAsSecondaryData", QStringLiteral("Export to Vistaledgers External Data file")), 0, 0, 1,
                               3);
    secondaryLayout->addWidget(new QLabel(QStringLiteral("External Data file location:")), 1, 0);
    // The same row numbers as in the first frame are no clash, because each frame has its own
    // grid.
    location(secondaryLayout, 1, "txtExportSCAsSecondaryDataLocation", "cmdExportSCAsSecondaryDataLocation");
    exportRow(secondaryLayout, 2, "cmdExportSCAsSecondaryData", "sVLSecondaryLastExportDate");
    secondaryLayout->setColumnStretch(1, 1);
    layout->addWidget(secondary);
    // The mission's GUID is displayed in a label, so it cannot be edited here; the label stays
    // empty until the window fills it.
    auto* guid = new QHBoxLayout;
    guid->addWidget(new QLabel(QStringLiteral("Mission GUID:")));
    guid->addWidget(Label("lblMissionGUID", QString()), 1);
    layout->addLayout(guid);
    layout->addStretch(1);
    return pane;
}

// The download list fills the upper part and a frame of fixed height with the report choices lies
// below it. The larger top margin, 480 twips against 180 on the other sides, sets the list off
// from the tab bar.
QWidget* MissionForm::BuildResultsPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("picTabPane(7)"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(X(180), X(480), X(180), X(180));
    layout->setSpacing(X(180));
    // The view is built directly on the run's own Download1, so m_run has to exist before the
    // window is built; otherwise this line follows a null pointer.
    m_downloadView = new DownloadView(m_run->Download1);
    m_downloadView->setObjectName(QStringLiteral("Download1"));
    layout->addWidget(m_downloadView, 1);
    auto* frame = Frame("fraResultsOptionsContainer");
    // A true fixed height, 121 pixels at 96 dpi, unlike the URL pane's frame, which may grow with
    // its texts. Further rows in this frame would have to share that height.
    frame->setFixedHeight(Twips::TwipsToPixelsY(1815));
    auto* grid = new QGridLayout(frame);
    // The order of the entries decides where each box stands, four to a row, reading from left to
    // right. The first text is the control's name, the second its caption.
    const QList<QPair<const char*, const char*>> reports = {
        {"chkConcise", "Concise"},         {"chkKeywordSummary", "Keyword Summary"}, {"chkVisStats", "Visibility"},
        {"chkSummary", "Summary"},         {"chkDetail", "Detail"},                  {"chkAlert", "Alert"},
        {"chkTrend", "Trend"},             {"chkCompetitive", "Competitive"},        {"chkPageKeyword", "Page/Keyword"},
        {"chkLog", "Log"},                 {"chkURLVer", "URL Verification"}};
    // Row and column follow from the index: "Detail" has i = 4 and lands in row 1, column 0; "URL
    // Verification" has i = 10 and lands in row 2, column 2. The grid has room for 12 boxes, as a
    // thirteenth would fall into row 3, which the retry line occupies.
    for (int i = 0; i < reports.size(); ++i)
        grid->addWidget(Check(reports[i].first, QString::fromLatin1(reports[i].second)), i / 4, i % 4);
    auto* retry = new QHBoxLayout;
    retry->addWidget(new QLabel(QStringLiteral("Retries:")));
    QLineEdit* retries = Edit("RetryText");
    retries->setMaximumWidth(X(600));
    retry->addWidget(retries);
    retry->addWidget(new QLabel(QStringLiteral("Wait (seconds):")));
    QLineEdit* wait = Edit("WaitText");
    wait->setMaximumWidth(X(600));
    retry->addWidget(wait);
    retry->addStretch(1);
    QLabel* lastRun = Label("LastRunLabel", QString());
    // Kept on one line, because it shares its row with the retry boxes and the results button; the
    // stretch before it pushes both to the right.
    lastRun->setWordWrap(false);
    retry->addWidget(lastRun);
    retry->addWidget(Button("ResultsButton", QStringLiteral("&Results")));
    grid->addLayout(retry, 3, 0, 1, 4);
    layout->addWidget(frame);
    return pane;
}

// The one part of the window placed by coordinates rather than by a layout. The row has a fixed
// size of 9000 by 360 twips, and a button that reaches beyond it is cut off: Start ends at 7605 +
// 1092 = 8697, which still fits.
QWidget* MissionForm::BuildButtonRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("fraButtonContainer"));
    row->setFixedSize(X(9000), Twips::TwipsToPixelsY(360));
    // Takes the left edge and width in twips and gives each button the same height of 312. Setting
    // the parent makes the row the owner of the button and the origin of its coordinates, so it
    // comes before the geometry.
    const auto place = [row](QPushButton* button, double left, double width) {
        button->setParent(row);
        button->setGeometry(Twips::ToPixels(left, 0, width, 312));
        return button;
    };
    place(Button("cmdHelp", QStringLiteral("Help")), 0, 1092);
    // Hidden until DeepSearchView::SetPauseButton shows it. It has its own gap in the row, from
    // 1200 to 2475, between Help, which ends at 1092, and Close, which starts at 3675, so nothing
    // moves when it appears.
    place(Button("CmdDeepSearchPause", QStringLiteral("Pause Dp Srch")), 1200, 1275)->setVisible(false);
    place(Button("cmdCancel", QStringLiteral("Close")), 3675, 1092);
    place(Button("cmdBack", QStringLiteral("< &Back")), 5085, 1092);
    place(Button("cmdNext", QStringLiteral(" &Next >")), 6165, 1092);
    // The start button is also kept in a member, while the other buttons of the row are reached by
    // their names.
    m_startButton = place(Button("StartButton", QStringLiteral("&Start")), 7605, 1092);
    return row;
}

// Starts from the standard menus and adds what a mission needs: three items in the File menu ahead
// of Close, and a Mission menu of its own. BuildStandardMenus has to run first, since mnuFile and
// mnuFileClose are looked up right after it.
void MissionForm::BuildMenus()
{
    StandardMenus options;
    options.windowMenuName = QStringLiteral("WindowMenu");
    BuildStandardMenus(options);
    QMenu* file = Menu(QStringLiteral("mnuFile"));
    QAction* before = Item(QStringLiteral("mnuFileClose"));
    // Puts a new item directly before Close. Because each call inserts at that same spot, the
    // order of the calls is the order in the menu: Save, Save As, Delete, Close. Taking the action
    // out of the menu does not delete it, so it can be inserted again.
    auto insert = [&](const char* name, const QString& caption, const QKeySequence& shortcut) {
        QAction* action = AddMenuItem(file, QString::fromLatin1(name), caption, shortcut);
        file->removeAction(action);
        file->insertAction(before, action);
        return action;
    };
    connect(insert("mnuFileSave", QStringLiteral("&Save Mission"), QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered,
            this, [this] { mnuFileSave_Click(); });
    connect(insert("mnuFileSaveAs", QStringLiteral("Save Mission &As..."), {}), &QAction::triggered, this, [this] {
        // The flags are local copies, so whatever SaveMission may do to its arguments, the model's
        // own flags stay as they are.
        bool saveAs = true;
        bool critic = Model().CriticInvokedMission();
        bool scomm = Model().SCOMMInvokedMission;
        // The changed mark is cleared only when the save succeeds; after a failed one the mission
        // still counts as changed. The title is refreshed in both cases.
        if (MissionModule::SaveMission(Model(), Model().MissionIndex(), saveAs, critic, scomm))
            Model().SetDataChanged(false);
        setWindowTitle(Model().Caption());
    });
    connect(insert("mnuFileDelete", QStringLiteral("&Delete Mission"), {}), &QAction::triggered, this, [this] {
        // The window gives up its own hold on the results directory first, so that it no longer
        // applies when DeleteMissionDirectory runs. Keep this order.
        Model().UnlockResultsDirectory();
        MissionModule::DeleteMissionDirectory(Model().MissionIndex());
    });
    // The standard item is kept with its behaviour, and just its text is changed to name the
    // mission. The check covers a File menu without a Close item.
    if (QAction* close = Item(QStringLiteral("mnuFileClose")))
        close->setText(QStringLiteral("&Close Mission"));

    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), QStringLiteral("&Mission"), QStringLiteral("mnuTools"));
    // F5 starts the mission and F6, further down, opens its results, whereas Pause and Stop are
    // given no shortcut. The lambdas pass each item on to its click method, which keeps the
    // actions callable without the menu.
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionPause"), QStringLiteral("&Pause")), &QAction::triggered, this,
            [this] { mnuMissionPause_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("Sto&p")), &QAction::triggered, this,
            [this] { mnuMissionStop_Click(); });
    AddMenuItem(mission, QStringLiteral("mnuMissionSep10"), QStringLiteral("-"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results"),
                        QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, [this] { mnuMissionViewResults_Click(); });
}
