/*
 * Builds the window in which a person sets up a page analysis as a mission, on eight numbered
 * tabs, and loads, saves, deletes and closes that mission. The tabs are built first, then the
 * button row, menus and option handlers, which refer to their controls. Values reads the controls
 * into a CriticMissionValues and SetValues does the reverse; m_kept carries the fields without a
 * control between the two. m_bActivated, m_loadingEditor and m_settingView mark the times when
 * code, not the person, fills a control. Two changed flags, the window's and the keyword basket's,
 * decide whether closing leads to a save.
 */
#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_request_fill.h"
#include "critic/invalid_page_strings.h"
#include "critic/analyzer_start_checks.h"
#include "critic/critic_mission_file.h"
#include "critic/external_editor.h"
#include "critic/mod_analyzer.h"
#include "critic/results_file_names.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "reporter/mission_form_menus.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "shell/mission_file_dialogs.h"
#include "shell/mru_list.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/controls/treelist.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/reporter/mission_form_domains.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/modal_wait.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QString AnalyzerText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

// Hands the pointer back with its own type, so that a widget can be created, named and stored in a
// member in one expression without a cast.
template <typename T>
T* AnalyzerNamed(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The check state is set here, before ConnectOptions runs in the constructor, so a starting value
// reaches none of the handlers connected there.
QCheckBox* AnalyzerBox(const QString& name, const QString& caption, bool checked)
{
    auto* box = AnalyzerNamed(new QCheckBox(caption), name);
    box->setChecked(checked);
    return box;
}

// The report of a mission may be deleted with it only where the analysis
// writes its reports, and never through a link.
bool IsAnalysisReport(const QString& path)
{
    // isFile follows links, so a link to a file would pass it; that is why isSymLink is tested
    // separately. A folder, an empty path and a file that no longer exists are refused as well.
    const QFileInfo report(path);
    if (path.isEmpty() || report.isSymLink() || !report.isFile())
        return false;
    // canonicalFilePath resolves links and ".." parts, so both paths are compared by where they
    // really lead. It gives an empty string for a folder that does not exist.
    const QString root = QFileInfo(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(),
                                                         QStringLiteral("RodeZaraziResults")))
                             .canonicalFilePath();
    const QString canonical = report.canonicalFilePath();
    // The added slash makes the match end at a folder name: a file in "RodeZaraziResultsOld" does
    // not count as lying in "RodeZaraziResults". The test for an empty root is needed because the
    // prefix would otherwise be a lone "/", which starts every absolute path on Unix.
    return !root.isEmpty() && canonical.startsWith(root + u'/');
}

} // namespace

// The order matters throughout: a step may use only controls that an earlier one has created, and
// the states and captions are worked out after all of them exist. Widgets are created without a
// parent; the layout or tab widget they are added to becomes their way into the window's child
// tree, so Qt deletes them with the window.
frmAnalyzer::frmAnalyzer(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAnalyzer"));
    SetFormMinSize(9400, 6540);
    m_request.AnalyzeRequest = 1;
    // The flag belongs to a shared instance, not to this window, so a cancel left from an earlier
    // run would otherwise still be raised here.
    AnalysisFlags::Instance().g_bCancelAnalysis = false;
    // The maintenance test of servers' answers for missing pages, when the settings ask for it.
    ModAnalyzer::OfferPageStringTest();
    auto* layout = new QVBoxLayout(this);
    tabAnalyzer = AnalyzerNamed(new QTabWidget, QStringLiteral("tabAnalyzer"));
    layout->addWidget(tabAnalyzer, 1);

    // Tabs are added in the order of the numbers in their captions, and HelpTopicOfTab chooses the
    // help by that position. A tab inserted or moved therefore needs both the captions and the
    // help table changed.
    BuildPageTab();

    keywordBasket =
        AnalyzerNamed(new KeywordBasket(KeywordBasket::Layout::AnalysisLayout), QStringLiteral("KeywordBasket1"));
    keywordBasket->SetPartialMatchEnabled(true);
    tabAnalyzer->addTab(keywordBasket, QStringLiteral("&2. Keywords"));

    engineList = AnalyzerNamed(new EngineList, QStringLiteral("EngineList1"));
    engineList->SetCaption(AnalyzerText(23309, QStringLiteral("Choose which engine you wish to optimize this page for:")));
    engineList->SetShowGenericEngine(true);
    engineList->SetSubmitOneVisible(false);
    engineList->SetAutoSelectFirstItem(false);
    engineList->SetMultiSelect(false);
    QString engines = GlobalModule::GetCriticEngineList();
    // The preferred engines are read from the same user setting that closeEvent writes, so the
    // preferences of the last closed window come back here.
    engineList->InitEngines(engines,
                            GlobalModule::UserConfig().Get(QStringLiteral("ReporterPreferredEngines"), QString()).toString(),
                            GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    tabAnalyzer->addTab(engineList, QStringLiteral("&3. Engine"));

    BuildComparisonsTab();
    BuildSettingsTab();
    BuildAreasTab();

    reportSettings = AnalyzerNamed(new ReportSettings, QStringLiteral("ReportSettings"));
    reportSettings->Load();
    tabAnalyzer->addTab(reportSettings, QStringLiteral("&7. Customize"));

    BuildEditorTab();
    BuildButtonRow(layout);
    BuildMenus();
    // Comes after the tabs, the button row and the menus, so that the controls to be connected
    // exist and none of the starting values above is taken for a choice of the person.
    ConnectOptions();
    // The filter lets this window see the events of these fields before the fields do. The casts
    // are needed because a braced list in a range-for must have one element type, and the controls
    // are of three different classes.
    for (QObject* field : {static_cast<QObject*>(ComboDomainName), static_cast<QObject*>(txtPage),
                           static_cast<QObject*>(txtNoiseWordSize), static_cast<QObject*>(txtPageName),
                           static_cast<QObject*>(txtTopXXCount)})
        field->installEventFilter(this);
    // Tree may give null, so each of the two lists is tested before a filter goes on it.
    for (int tree = 0; tree < 2; ++tree)
        if (QWidget* list = engineList->Tree(tree))
            list->installEventFilter(this);

    // The words depend on the selected engine, so they are looked up only once the engine list is
    // filled; SetValues looks them up again after it has selected a mission's engine.
    m_sNoiseWords = CriticMissionFile::NoiseWordsInUse(GlobalModule::UserConfig(), engineList->SelectedItem(),
                                                       m_bCustomNoiseWords);
    chkHideTopXXStatistics->setText(QStringLiteral("Hide statistics for each page in top 5 and show averages only."));
    ShowEditorState();
    ShowCaption();
    LeaveRunState();
    // The size the window last closed with.
    const QString settings = CommonProcs::SettingsFile();
    const double width = CommonProcs::ReadSetting(settings, QStringLiteral("Main Window"), QStringLiteral("CriticX"),
                                                  QStringLiteral("9400")).toDouble();
    const double height = CommonProcs::ReadSetting(settings, QStringLiteral("Main Window"), QStringLiteral("CriticY"),
                                                   QStringLiteral("6540")).toDouble();
    // Sizes are kept in twips and raised to the form's minimum. A saved width of 12000 is used as
    // it is, while 5000, or a text that is no number and so reads as 0, becomes 9400.
    resize(Twips::TwipsToPixelsX(std::max(width, 9400.0)), Twips::TwipsToPixelsY(std::max(height, 6540.0)));
    // Set last, because the editor's textChanged handler ignores changes while this is false;
    // filling the controls above must not count as editing.
    m_bActivated = true;
}

// The registration is cleared only when it names this window. Leaving it would keep a pointer to a
// destroyed object, and clearing it without the test would drop another window that is running.
frmAnalyzer::~frmAnalyzer()
{
    if (IAnalyzerForm::RunningForm() == this)
        IAnalyzerForm::SetRunningForm(nullptr);
}

void frmAnalyzer::BuildPageTab()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    ComboDomainName = AnalyzerNamed(new QComboBox, QStringLiteral("ComboDomainName"));
    ComboDomainName->setEditable(true);
    ComboDomainName->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The user's domains, the last one used in front.
    QStringList domains = MissionFormMenus::KnownDomains();
    domains.sort(Qt::CaseInsensitive);
    ComboDomainName->addItems(domains);
    // Must follow addItems: the first item put into an empty combo box becomes the current one and
    // would replace this text. The box is editable, so the last domain, which SaveAnalyzerMission
    // records, is shown even when it is not in the list.
    ComboDomainName->setCurrentText(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                                             QStringLiteral("LastDomain"), QString()));
    txtPage = AnalyzerNamed(new QLineEdit, QStringLiteral("TextPage"));
    auto* domainLabel = new QLabel(AnalyzerText(23321, QStringLiteral("&Domain Name for the page to be analyzed:")));
    // The buddy receives the focus when the label's Alt key is pressed, because neither an
    // editable combo box nor a line edit has a caption of its own to carry one.
    domainLabel->setBuddy(ComboDomainName);
    auto* pageLabel = new QLabel(AnalyzerText(
        23324, QStringLiteral("Enter a &page name found at the above domain OR select a local file to analyze:")));
    pageLabel->setBuddy(txtPage);
    box->addWidget(domainLabel);
    auto* domainRow = new QHBoxLayout;
    domainRow->addWidget(ComboDomainName, 1);
    cmdManageDomains = AnalyzerNamed(new QPushButton(AnalyzerText(23318, QStringLiteral("Manage Domains..."))),
                                     QStringLiteral("cmdManageDomains"));
    domainRow->addWidget(cmdManageDomains);
    box->addLayout(domainRow);
    connect(cmdManageDomains, &QPushButton::clicked, this, &frmAnalyzer::cmdManageDomains_Click);
    // Tab goes through the tab as it reads: the domain, its button, the page.
    QWidget::setTabOrder(ComboDomainName, cmdManageDomains);
    QWidget::setTabOrder(cmdManageDomains, txtPage);
    CmdSelectfile = AnalyzerNamed(new QPushButton(AnalyzerText(23320, QStringLiteral("Select..."))),
                                  QStringLiteral("CmdSelectfile"));
    box->addWidget(pageLabel);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(txtPage, 1);
    pageRow->addWidget(CmdSelectfile);
    box->addLayout(pageRow);
    connect(CmdSelectfile, &QPushButton::clicked, this, &frmAnalyzer::CmdSelectfile_Click);
    auto* about = new QLabel(AnalyzerText(
        23325, QStringLiteral("The Rode Zarazi will analyze any Web page, provide a wealth of statistics, and then offer "
                              "valuable advice on how to modify your page to improve your search positions.  Following "
                              "this advice can often bring 1000's of new visitors to your site!")));
    about->setWordWrap(true);
    box->addWidget(about);
    box->addStretch(1);
    tabAnalyzer->addTab(pane, QStringLiteral("&") + AnalyzerText(8789, QStringLiteral("1. Page Setup")));
}

// Refills the domain list after the dialog has been accepted; when it is cancelled the list and
// the text stay as they are.
void frmAnalyzer::cmdManageDomains_Click()
{
    ManageDomainsDialog dialog(this);
    if (ModalWait::Exec(dialog, "frmAnalyzer::cmdManageDomains_Click") != QDialog::Accepted)
        return;
    // The list as it now stands, the domain typed in the box kept.
    const QString text = ComboDomainName->currentText();
    // The earlier value is put back at the end instead of plain true, so a refill made while the
    // window is already quiet does not wake its handlers too soon.
    const bool activated = m_bActivated;
    m_bActivated = false;
    // Clearing an editable combo box empties its edit text as well, hence the copy taken above.
    // Setting it again also works for a domain the dialog has just removed, since an editable box
    // accepts text that is not in its list.
    ComboDomainName->clear();
    QStringList domains = MissionFormMenus::KnownDomains();
    domains.sort(Qt::CaseInsensitive);
    ComboDomainName->addItems(domains);
    ComboDomainName->setCurrentText(text);
    m_bActivated = activated;
}

void frmAnalyzer::BuildComparisonsTab()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    auto* intro = new QLabel(QStringLiteral(
        "The most effective way to learn how to rank higher than another page is to analyze a page that already "
        "ranks high, and to compare it to your page:"));
    intro->setWordWrap(true);
    box->addWidget(intro);

    auto* settings = AnalyzerNamed(new QGroupBox(QStringLiteral("Comparison Settings")), QStringLiteral("Frame2"));
    auto* inner = new QVBoxLayout(settings);
    chkCompareToEngineStats = AnalyzerBox(
        QStringLiteral("chkCompareToEngineStats"),
        AnalyzerText(23330, QStringLiteral("Compare your page to the Top 5 page averages based on a variety of keyword "
                                           "searches for this engine.")),
        false);
    inner->addWidget(chkCompareToEngineStats);
    auto* topRow = new QHBoxLayout;
    chkCompareToTopXX = AnalyzerBox(QStringLiteral("chkCompareToTopXX"), QStringLiteral("Compare your page to the Top"), false);
    txtTopXXCount = AnalyzerNamed(new QLineEdit(QStringLiteral("0")), QStringLiteral("txtTopXXCount"));
    // Three characters allow a count up to 999. Only the length is limited here, not the kind of
    // character, so whoever uses the text must be ready for something that is not a number.
    txtTopXXCount->setMaxLength(3);
    txtTopXXCount->setMaximumWidth(60);
    lblTopXXCount = AnalyzerNamed(new QLabel(QStringLiteral("ranking pages for this keyword search")),
                                  QStringLiteral("lblTopXXCount"));
    topRow->addWidget(chkCompareToTopXX);
    topRow->addWidget(txtTopXXCount);
    topRow->addWidget(lblTopXXCount, 1);
    inner->addLayout(topRow);
    chkExcludeChanged = AnalyzerBox(
        QStringLiteral("chkExcludeChanged"),
        AnalyzerText(23333, QStringLiteral("Exclude pages from Top Page Analysis that have changed since they were indexed.")),
        true);
    chkScanTopXX = AnalyzerBox(QStringLiteral("chkScanTopXX"),
                               QStringLiteral("Scan pages for change indicators and prompt me to confirm the list"), false);
    // Created without a caption; the constructor sets it after the tabs are built, and SetValues
    // has it refreshed after the count of top pages is filled in.
    chkHideTopXXStatistics = AnalyzerBox(QStringLiteral("chkHideTopXXStatistics"), QString(), false);
    for (QCheckBox* dependant : {chkExcludeChanged, chkScanTopXX, chkHideTopXXStatistics})
        inner->addWidget(dependant);
    box->addWidget(settings);

    auto* list = AnalyzerNamed(new QGroupBox(QStringLiteral(" ")), QStringLiteral("Frame1"));
    auto* listBox = new QVBoxLayout(list);
    chkCompareToList = AnalyzerBox(QStringLiteral("chkCompareToList"),
                                   QStringLiteral("Compare your page to the following list of page(s):"), false);
    listBox->addWidget(chkCompareToList);
    auto* listRow = new QHBoxLayout;
    lstComparisonPages = AnalyzerNamed(new QListWidget, QStringLiteral("lstComparisonPages"));
    lstComparisonPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* listButtons = new QVBoxLayout;
    cmdAddComparisonPage = AnalyzerNamed(new QPushButton(QStringLiteral("Add...")), QStringLiteral("cmdAddComparisonPage"));
    cmdDeleteComparisonPage = AnalyzerNamed(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDeleteComparisonPage"));
    // The two buttons, and the hide-statistics box further down, start disabled to agree with
    // chkCompareToList, which starts unchecked.
    cmdAddComparisonPage->setEnabled(false);
    cmdDeleteComparisonPage->setEnabled(false);
    listButtons->addWidget(cmdAddComparisonPage);
    listButtons->addWidget(cmdDeleteComparisonPage);
    listButtons->addStretch(1);
    listRow->addWidget(lstComparisonPages, 1);
    listRow->addLayout(listButtons);
    listBox->addLayout(listRow);
    chkHideComparisonStatistics =
        AnalyzerBox(QStringLiteral("chkHideComparisonStatistics"),
                    QStringLiteral("Hide statistics for each page listed above and show averages only."), false);
    chkHideComparisonStatistics->setEnabled(false);
    listBox->addWidget(chkHideComparisonStatistics);
    box->addWidget(list, 1);
    tabAnalyzer->addTab(pane, QStringLiteral("&4. Comparisons"));
}

void frmAnalyzer::BuildSettingsTab()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    auto* frame = AnalyzerNamed(new QGroupBox(AnalyzerText(23327, QStringLiteral("Analysis Settings:"))),
                                QStringLiteral("fraAnalysisSettings"));
    auto* inner = new QVBoxLayout(frame);
    chkSummarize = AnalyzerBox(QStringLiteral("chkSummarize"),
                               AnalyzerText(23328, QStringLiteral("Summarize Analysis Data (Exclude extra detail lines)")),
                               true);
    inner->addWidget(chkSummarize);
    chkLinkPop = AnalyzerBox(QStringLiteral("chkLinkPop"),
                             AnalyzerText(23329, QStringLiteral("Check the link popularity of my site.")), false);
    // Starts disabled and unchecked; SetValues calls UpdateLinkPopOption after it has put a
    // mission's value into the box.
    chkLinkPop->setEnabled(false);
    lblCheckLinkPop = AnalyzerNamed(new QLabel, QStringLiteral("lblCheckLinkPop"));
    lblCheckLinkPop->hide();
    inner->addWidget(chkLinkPop);
    inner->addWidget(lblCheckLinkPop);
    auto* noiseRow = new QHBoxLayout;
    chkIgnoreNoiseWords = AnalyzerBox(QStringLiteral("chkIgnoreNoiseWords"),
                                      QStringLiteral("Ignore known noise words that the selected search engine also ignores."),
                                      false);
    cmdEditNoiseWordList = AnalyzerNamed(new QPushButton(QStringLiteral("Edit/View List")), QStringLiteral("cmdEditNoiseWordList"));
    cmdEditNoiseWordList->setEnabled(false);
    noiseRow->addWidget(chkIgnoreNoiseWords, 1);
    noiseRow->addWidget(cmdEditNoiseWordList);
    inner->addLayout(noiseRow);
    inner->addWidget(AnalyzerNamed(new QLabel(QStringLiteral("(This can improve Rirodi accuracy.)")), QStringLiteral("Label1")));
    auto* sizeRow = new QHBoxLayout;
    chkIgnoreSmallWords = AnalyzerBox(QStringLiteral("chkIgnoreSmallWords"), QStringLiteral("Ignore all words of"), false);
    txtNoiseWordSize = AnalyzerNamed(new QLineEdit(QStringLiteral("2")), QStringLiteral("txtNoiseWordSize"));
    txtNoiseWordSize->setMaxLength(2);
    txtNoiseWordSize->setMaximumWidth(50);
    // Agrees with the unchecked box beside it. SetValues keeps the same rule: the size can be
    // edited only while chkIgnoreSmallWords is checked.
    txtNoiseWordSize->setEnabled(false);
    sizeRow->addWidget(chkIgnoreSmallWords);
    sizeRow->addWidget(txtNoiseWordSize);
    sizeRow->addWidget(AnalyzerNamed(new QLabel(QStringLiteral("characters or less. (Use when noise words unknown.)")),
                                     QStringLiteral("lblIngoreWords")),
                       1);
    inner->addLayout(sizeRow);
    box->addWidget(frame);
    box->addStretch(1);
    tabAnalyzer->addTab(pane, QStringLiteral("&5. Settings"));
}

void frmAnalyzer::BuildAreasTab()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    auto* info = AnalyzerNamed(
        new QLabel(AnalyzerText(
            8835, QStringLiteral("The following are areas of the page that are likely to be indexed for the selected "
                                 "search engine.  As a result, these are the areas on which you should focus your page "
                                 "design in order to optimize your visibility. You may use our recommended default "
                                 "values or customize your own settings."))),
        QStringLiteral("lblAnalysisAreasInfo"));
    info->setWordWrap(true);
    box->addWidget(info);
    auto* frame = AnalyzerNamed(new QGroupBox(QStringLiteral("Analyze the following areas of page for the selected engine:")),
                                QStringLiteral("fraAnalysisAreas"));
    auto* inner = new QVBoxLayout(frame);
    optUseDefaultAreas = AnalyzerNamed(new QRadioButton(QStringLiteral("Use recommended default settings")),
                                       QStringLiteral("optUseDefaultAreas"));
    optUseCustomAreas = AnalyzerNamed(new QRadioButton(QStringLiteral("Use custom settings")), QStringLiteral("optUseCustomAreas"));
    // Default areas are the starting choice, for which Values writes a mask of 0 whatever the
    // boxes below show.
    optUseDefaultAreas->setChecked(true);
    inner->addWidget(optUseDefaultAreas);
    inner->addWidget(optUseCustomAreas);
    // In the order of the mask's bits.
    const std::array<std::pair<const char*, const char*>, AnalyzerAreas::BoxCount> areas{{
        {"chkBodyTextArea", "Body Text"},
        {"chkMetaKeywordArea", "Meta Keyword"},
        {"chkMetaDescriptionArea", "Meta Description"},
        {"chkTitleArea", "Title"},
        {"chkHeadingArea", "Heading"},
        {"chkLinkTextArea", "Link Text"},
        {"chkHyperlinkUrlArea", "Hyperlink Url"},
        {"chkAltArea", "Alt"},
        {"chkCommentArea", "Comment"},
    }};
    auto* grid = new QHBoxLayout;
    QVBoxLayout* columns[3] = {new QVBoxLayout, new QVBoxLayout, new QVBoxLayout};
    // The index into areaBoxes is also the position in the list above, so the order must not
    // change for looks alone. The remainder by three fills the columns row by row: boxes 0, 3 and
    // 6 (Body Text, Title, Hyperlink Url) stand in the first column.
    for (int i = 0; i < AnalyzerAreas::BoxCount; ++i) {
        areaBoxes[static_cast<size_t>(i)] =
            AnalyzerBox(QString::fromLatin1(areas[static_cast<size_t>(i)].first),
                        QString::fromLatin1(areas[static_cast<size_t>(i)].second), true);
        columns[i % 3]->addWidget(areaBoxes[static_cast<size_t>(i)]);
    }
    // Adding the columns to the grid is what gives the three layouts an owner.
    for (QVBoxLayout* column : columns)
        grid->addLayout(column);
    inner->addLayout(grid);
    box->addWidget(frame);
    auto* note = AnalyzerNamed(
        new QLabel(QStringLiteral("Note: Items above that are not checked will NOT be displayed on the Rode Zarazi report "
                                  "and will be excluded from the page averages and the recommendations to improve Rode "
                                  "Zarazi accuracy.")),
        QStringLiteral("lblPageAreasNote"));
    note->setWordWrap(true);
    box->addWidget(note);
    box->addStretch(1);
    tabAnalyzer->addTab(pane, QStringLiteral("&6. Areas"));
}

void frmAnalyzer::BuildEditorTab()
{
    auto* editorPane = new QWidget;
    auto* editorBox = new QVBoxLayout(editorPane);
    auto* pageRow = new QHBoxLayout;
    auto* pageLabel = new QLabel(AnalyzerText(23354, QStringLiteral("Page:")));
    txtPageName = AnalyzerNamed(new QLineEdit, QStringLiteral("txtPageName"));
    // The path is read-only for the person and filled in by code, so that it names the page the
    // editor holds and not one merely typed.
    txtPageName->setReadOnly(true);
    pageLabel->setBuddy(txtPageName);
    pageRow->addWidget(pageLabel);
    pageRow->addWidget(txtPageName, 1);
    cmdSelectforEditor = AnalyzerNamed(new QPushButton(AnalyzerText(23351, QStringLiteral("Select..."))),
                                       QStringLiteral("cmdSelectforEditor"));
    pageRow->addWidget(cmdSelectforEditor);
    editorBox->addLayout(pageRow);
    connect(cmdSelectforEditor, &QPushButton::clicked, this, &frmAnalyzer::cmdSelectforEditor_Click);
    auto* viewRow = new QHBoxLayout;
    optViewPage0 = AnalyzerNamed(new QRadioButton(AnalyzerText(23348, QStringLiteral("View Main Page"))),
                                 QStringLiteral("optViewPage0"));
    optViewPage1 = AnalyzerNamed(new QRadioButton(AnalyzerText(23347, QStringLiteral("View Compare Page"))),
                                 QStringLiteral("optViewPage1"));
    cmdViewEditPage = AnalyzerNamed(new QPushButton(AnalyzerText(23344, QStringLiteral("&View Page"))),
                                    QStringLiteral("cmdViewEditPage"));
    optViewPage0->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(optViewPage0), static_cast<QWidget*>(optViewPage1),
                       static_cast<QWidget*>(cmdViewEditPage)}) {
        // All three start disabled because no page is loaded yet; ShowEditorState later sets them
        // by the option rules.
        w->setEnabled(false);
        viewRow->addWidget(w);
    }
    viewRow->addStretch(1);
    // The basket's way of matching, as Find Next will search.
    LabPartial = AnalyzerNamed(new QLabel(AnalyzerText(23355, QStringLiteral("Using Partial Matching"))),
                               QStringLiteral("LabPartial"));
    QFont bold = LabPartial->font();
    bold.setBold(true);
    LabPartial->setFont(bold);
    viewRow->addWidget(LabPartial);
    editorBox->addLayout(viewRow);
    txtEditor = AnalyzerNamed(new QPlainTextEdit, QStringLiteral("TextBuffer"));
    editorBox->addWidget(txtEditor, 1);
    auto* editorButtons = new QHBoxLayout;
    cmdEditorLoad = AnalyzerNamed(new QPushButton(AnalyzerText(5117, QStringLiteral("&Load Page"))), QStringLiteral("cmdEditorLoad"));
    cmdFindNext = AnalyzerNamed(new QPushButton(AnalyzerText(23352, QStringLiteral("Find &Next"))), QStringLiteral("cmdFindnext"));
    cmdEditorSave = AnalyzerNamed(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSavePage"));
    cmdSavePageAs = AnalyzerNamed(new QPushButton(AnalyzerText(23350, QStringLiteral("Save As..."))),
                                  QStringLiteral("cmdSavePageAs"));
    cmdEditNow = AnalyzerNamed(new QPushButton(AnalyzerText(23343, QStringLiteral("E&dit Web Page Now..."))), QStringLiteral("cmdEditNow"));
    for (QPushButton* button : {cmdEditorLoad, cmdFindNext, cmdEditorSave, cmdSavePageAs, cmdEditNow})
        editorButtons->addWidget(button);
    editorButtons->addStretch(1);
    editorBox->addLayout(editorButtons);
    tabAnalyzer->addTab(editorPane, QStringLiteral("&8. Page Editor"));
    // Loads the page named on the first tab, with surrounding blanks removed, not the one named in
    // txtPageName. After a success txtPageName follows the path the editor reports; after a
    // failure it keeps its text and only the status line tells of it. The button states are worked
    // out anew in both cases.
    connect(cmdEditorLoad, &QPushButton::clicked, this, [this] {
        if (!m_editor.LoadEditor(txtPage->text().trimmed()))
            lblStatus->setText(AnalyzerText(5120, QStringLiteral("The page could not be read.")));
        else if (txtPageName->text() != m_editor.PagePath())
            txtPageName->setText(m_editor.PagePath());
        ShowEditorState();
    });
    connect(cmdSavePageAs, &QPushButton::clicked, this, &frmAnalyzer::cmdSavePageAs_Click);
    connect(cmdViewEditPage, &QPushButton::clicked, this, &frmAnalyzer::cmdViewEditPage_Click);
    // The person's choice of view; the window's own settings of it are quiet.
    for (QRadioButton* option : {optViewPage0, optViewPage1})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // A switch of view toggles both buttons, one off and one on; testing for on lets the
            // switch be handled once instead of twice.
            if (on && !m_settingView && !Quiet())
                optViewPage_Click();
        });
    connect(txtPageName, &QLineEdit::textChanged, this, [this] {
        if (!Quiet())
            MarkChanged();
    });
    // The states are refreshed after a failure as well as after a success, since SaveEnabled may
    // differ once a save has been tried.
    connect(cmdEditorSave, &QPushButton::clicked, this, [this] {
        if (!m_editor.SavePage())
            PageNotSaved(m_editor.PagePath());
        ShowEditorState();
    });
    connect(cmdFindNext, &QPushButton::clicked, this, &frmAnalyzer::cmdFindNext_Click);
    // The user's own editor on the page file; a failed start disables the button.
    connect(cmdEditNow, &QPushButton::clicked, this, [this] {
        const auto start = [](const QString& program, const QStringList& arguments) {
            return BrowserLauncher::Instance().StartProgram(program, arguments);
        };
        // The start function is passed in, so ExternalEditor need not know how programs are
        // launched. Disabling the button lasts until ShowEditorState next runs, which works out
        // its state from the page and the editor setting alone.
        if (ExternalEditor::EditPage(m_editor.PagePath(), start) == ExternalEditor::Outcome::StartFailed)
            cmdEditNow->setEnabled(false);
    });
    connect(txtEditor, &QPlainTextEdit::textChanged, this, [this] {
        // SetText raises m_loadingEditor and SetValues lowers m_bActivated, so text put in by
        // either does not count as an edit. Emptying the box is still reported to m_editor, but
        // does not mark the mission as changed.
        if (m_bActivated && !m_loadingEditor) {
            m_editor.TextBufferChanged();
            // An edit of the page is a change of the mission, whichever page is shown.
            if (!txtEditor->toPlainText().isEmpty())
                MarkChanged();
            ShowEditorState();
        }
    });
}

void frmAnalyzer::BuildButtonRow(QVBoxLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    cmdHelp = AnalyzerNamed(new QPushButton(AnalyzerText(23304, QStringLiteral("Help"))), QStringLiteral("cmdHelp"));
    lblStatus = AnalyzerNamed(new QLabel, QStringLiteral("lblStatus"));
    cmdCancel = AnalyzerNamed(new QPushButton(AnalyzerText(23303, QStringLiteral("Close"))), QStringLiteral("cmdCancel"));
    cmdBack = AnalyzerNamed(new QPushButton(AnalyzerText(23302, QStringLiteral("< &Back"))), QStringLiteral("cmdBack"));
    cmdNext = AnalyzerNamed(new QPushButton(AnalyzerText(23301, QStringLiteral(" &Next >"))), QStringLiteral("cmdNext"));
    cmdStart = AnalyzerNamed(new QPushButton(AnalyzerText(23306, QStringLiteral("&Start"))), QStringLiteral("cmdOK"));
    buttons->addWidget(cmdHelp);
    buttons->addWidget(lblStatus, 1);
    for (QPushButton* button : {cmdCancel, cmdBack, cmdNext, cmdStart})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, &frmAnalyzer::cmdStart_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        // The index is held within the tabs: Back on the first tab gives max(0, -1) = 0, and Next
        // on the last of eight gives min(7, 8) = 7, so neither leaves the range.
        tabAnalyzer->setCurrentIndex(std::max(0, tabAnalyzer->currentIndex() - 1));
    });
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        tabAnalyzer->setCurrentIndex(std::min(tabAnalyzer->count() - 1, tabAnalyzer->currentIndex() + 1));
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // Inside the main window the surrounding frame is closed, so that frame and content go
        // together; a window that stands alone has no frame and closes itself.
        if (QWidget* frame = SubWindow())
            frame->close();
        else
            close();
    });
    auto navigation = [this] {
        cmdBack->setEnabled(!m_running && tabAnalyzer->currentIndex() > 0);
        cmdNext->setEnabled(!m_running && tabAnalyzer->currentIndex() < tabAnalyzer->count() - 1);
    };
    connect(tabAnalyzer, &QTabWidget::currentChanged, this, navigation);
    connect(tabAnalyzer, &QTabWidget::currentChanged, this, &frmAnalyzer::TabChanged);
    // Called once by hand, because the tabs were added before the connection was made and
    // currentChanged comes only with the next change. Without it Back would be enabled on the
    // first tab.
    navigation();
}

// Adds the mission's own entries to the standard menus, so BuildStandardMenus has to come first:
// the File menu, its Close item and its separator are looked up by name and serve as anchors.
void frmAnalyzer::BuildMenus()
{
    BuildStandardMenus();
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
        // The menu is the parent of each action made here, so the actions are deleted with it.
        auto make = [file](const QString& name, const QString& caption) {
            auto* action = new QAction(caption, file);
            action->setObjectName(name);
            return action;
        };
        m_mnuFileSave = make(QStringLiteral("mnuFileSave"), AnalyzerText(32603, QStringLiteral("&Save Mission")));
        m_mnuFileSave->setShortcut(QKeySequence::Save);
        m_mnuFileSaveAs = make(QStringLiteral("mnuFileSaveAs"), AnalyzerText(32604, QStringLiteral("Save Mission &As...")));
        m_mnuFileDelete = make(QStringLiteral("mnuFileDelete"), AnalyzerText(32606, QStringLiteral("&Delete Mission")));
        QAction* close = Item(QStringLiteral("mnuFileClose"));
        close->setText(AnalyzerText(32605, QStringLiteral("&Close Mission")));
        // insertAction puts the new entry directly before its anchor. Save goes before Close, then
        // Save As goes between the two, which gives Save, Save As, Close; swapping these two lines
        // would swap the entries. Delete is placed before the separator instead.
        file->insertAction(close, m_mnuFileSave);
        file->insertAction(close, m_mnuFileSaveAs);
        file->insertAction(Item(QStringLiteral("mnuFileSep1")), m_mnuFileDelete);
        connect(m_mnuFileSave, &QAction::triggered, this, [this] { mnuFileSave_Click(); });
        connect(m_mnuFileSaveAs, &QAction::triggered, this, &frmAnalyzer::mnuFileSaveAs_Click);
        connect(m_mnuFileDelete, &QAction::triggered, this, &frmAnalyzer::mnuFileDelete_Click);
    }
    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), AnalyzerText(32620, QStringLiteral("&Mission")),
                             QStringLiteral("mnuTools"));
    m_mnuMissionStart = AddMenuItem(mission, QStringLiteral("mnuMissionStart"), AnalyzerText(32621, QStringLiteral("&Start")),
                                    QKeySequence(Qt::Key_F5));
    m_mnuMissionPause = AddMenuItem(mission, QStringLiteral("mnuMissionPause"), AnalyzerText(32622, QStringLiteral("&Pause")));
    m_mnuMissionStop = AddMenuItem(mission, QStringLiteral("mnuMissionStop"), AnalyzerText(32623, QStringLiteral("Sto&p")));
    AddMenuItem(mission, QStringLiteral("mnuMissionSep1"), QStringLiteral("-"));
    m_mnuMissionViewResults = AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"),
                                          AnalyzerText(32624, QStringLiteral("&View Results")));
    // Pause starts disabled and, unlike the other three entries, gets no handler here.
    m_mnuMissionPause->setEnabled(false);
    connect(m_mnuMissionStart, &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
    connect(m_mnuMissionStop, &QAction::triggered, this, [this] { mnuMissionStop_Click(); });
    connect(m_mnuMissionViewResults, &QAction::triggered, this, [this] { mnuMissionViewResults_Click(); });
}

QString frmAnalyzer::Text() const
{
    return txtEditor->toPlainText();
}

// Replaces the editor's text without its counting as an edit. setPlainText emits textChanged
// before it returns, so the flag covers the handler and can be lowered straight afterwards.
void frmAnalyzer::SetText(const QString& text)
{
    m_loadingEditor = true;
    txtEditor->setPlainText(text);
    m_loadingEditor = false;
}

// Selects length characters from start, counted as in Text(), where a line break is one character.
// For start 10 and length 5 the anchor stays at 10 and the cursor ends at 15, so characters 10 to
// 14 are selected.
void frmAnalyzer::Select(qint32 start, qint32 length)
{
    // textCursor returns a copy, so moving it changes nothing on screen until setTextCursor gives
    // it back.
    QTextCursor cursor = txtEditor->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    txtEditor->setTextCursor(cursor);
}

// Works out the editor buttons from the present state instead of switching single ones on or off.
// It can therefore be called after any change, in any order, and has to be called after each
// change of the page path, the view, the save state or m_running.
void frmAnalyzer::ShowEditorState()
{
    // Edits of a comparison page reach a file only through the view switch's question.
    const bool save = !m_running && m_editor.SaveEnabled() && optViewPage0->isChecked();
    cmdEditorSave->setEnabled(save);
    cmdSavePageAs->setEnabled(save);
    cmdFindNext->setEnabled(!m_running && !m_editor.PagePath().isEmpty());
    // Beyond a loaded page this needs the main page in view, because the external editor opens the
    // file behind PagePath, and a web page editor set in the options.
    cmdEditNow->setEnabled(!m_running && !m_editor.PagePath().isEmpty() && !optViewPage1->isChecked()
                           && !GlobalModule::GetWebPageEditorPath(false).isEmpty());
    // These three follow the option rules, which SetValues also uses, so their conditions are kept
    // in one place and not repeated here.
    SetEnabledByRule({AnalyzerOptionRules::Control::optViewPage0, AnalyzerOptionRules::Control::cmdViewEditPage,
                      AnalyzerOptionRules::Control::optViewPage1});
}

// A mission at "/work/shop.cmis" gives the caption followed by " - shop.cmis"; without a path the
// caption stands alone. Has to be called after each change of m_missionPath.
void frmAnalyzer::ShowCaption()
{
    const QString caption = AnalyzerText(8793, QStringLiteral("Rode Zarazi"));
    setWindowTitle(m_missionPath.isEmpty() ? caption
                                           : caption + QStringLiteral(" - ") + QFileInfo(m_missionPath).fileName().trimmed());
}

// ShowChildForm is used only when there is a main window and this form has no frame yet. Otherwise
// show is enough, and a second call does not ask the main window to place the form again.
void frmAnalyzer::MakeVisible()
{
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow())
        main->ShowChildForm(this);
    else
        show();
}

// The base class decides first whether the window may close. When it refuses, nothing is stored,
// so the size and the preferred engines are written only for a window that really closes.
void frmAnalyzer::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Inside the main window it is the frame that gets maximized or minimized, not this widget, so
    // the state must be asked of the frame. A size taken in either state would come back as the
    // normal size of the next window.
    const QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
    if (!frame->isMaximized() && !frame->isMinimized()) {
        const QString settings = CommonProcs::SettingsFile();
        CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("CriticX"),
                                  QString::number(qRound(Twips::PixelsToTwipsX(width()))));
        CommonProcs::WriteSetting(settings, QStringLiteral("Main Window"), QStringLiteral("CriticY"),
                                  QString::number(qRound(Twips::PixelsToTwipsY(height()))));
    }
    // An engine list that is empty would overwrite the stored preferences with nothing, so it is
    // left out.
    if (engineList->Count() > 0)
        GlobalModule::UserConfig().Set(QStringLiteral("ReporterPreferredEngines"), engineList->PreferredEngines());
}

// Keys reach this point when the focused control has not used them. Esc and Enter are handled
// here; the rest goes to the base class.
void frmAnalyzer::keyPressEvent(QKeyEvent* event)
{
    // Esc is the Close button's.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cmdCancel->isEnabled()) {
        event->accept();
        // Clicking the button instead of closing directly keeps one path for both, including the
        // choice between the frame and the window.
        cmdCancel->click();
        return;
    }
    // Enter is Start's, as a dialog's default button, where the control with
    // the focus leaves it: a focused button takes it for itself, and the
    // keyword basket and the editor keep it for their own lines.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The Enter key of the number pad carries KeypadModifier, which the test above masks out,
        // so both Enter keys count. Together with Shift or Ctrl the key is passed on to the base
        // class.
        QWidget* focus = QApplication::focusWidget();
        const bool ownLines = focus && (focus == txtEditor || keywordBasket->isAncestorOf(focus) || focus == keywordBasket);
        if (!ownLines) {
            event->accept();
            // A focused push button of this window takes Enter for itself. If it is disabled
            // nothing happens, so Enter does not start an analysis by surprise. With no focus at
            // all the cast gives null and Start is used.
            if (auto* button = qobject_cast<QPushButton*>(focus); button && isAncestorOf(button)) {
                if (button->isEnabled())
                    button->click();
            } else if (cmdStart->isEnabled()) {
                cmdStart->click();
            }
            return;
        }
    }
    ChildWindow::keyPressEvent(event);
}

// Tabs are counted from 1 here, while QTabWidget counts from 0, so ShowHelp adds one. Tab 3 gives
// topic 336. A number outside 1 to 8, such as the 0 that results when no tab is current, gives the
// general topic 179.
qint32 frmAnalyzer::HelpTopicOfTab(int tab)
{
    static constexpr qint32 topics[] = {180, 413, 336, 362, 363, 364, 365, 182};
    return tab >= 1 && tab <= 8 ? topics[tab - 1] : 179;
}

void frmAnalyzer::ShowHelp()
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->DisplayHelpID(static_cast<qint16>(HelpTopicOfTab(tabAnalyzer->currentIndex() + 1)));
}

// Starts from m_kept, so the fields no control shows, such as MissionName and ResultsPath, pass
// unchanged from the loaded mission into the next save. A new field with a control must be added
// both here and in SetValues, or the control's value is lost.
CriticMissionValues frmAnalyzer::Values() const
{
    CriticMissionValues values = m_kept;
    values.PageName = txtPage->text();
    values.DomainName = ComboDomainName->currentText();
    values.SearchEngine = engineList->SelectedItem();
    values.EngineType = engineList->EngineType();
    values.EngineImportance = engineList->EngineImportance();
    values.EngineGeo = engineList->EngineGeo();
    values.EngineRegion = engineList->EngineRegion();
    values.Keywords = keywordBasket->Keywords();
    values.KeywordIndex = keywordBasket->KeywordsControlListIndex();
    values.SelectedKeyword = keywordBasket->SelectedKeyword();
    values.PartialMatches = keywordBasket->PartialMatch();
    values.CaseSensitive = keywordBasket->CaseSensitive();
    // Taken as typed, not as a number; the same holds for NoiseWordSize below.
    values.TopXXCount = txtTopXXCount->text();
    values.CompareToTopXX = chkCompareToTopXX->isChecked() ? 1 : 0;
    values.ExcludeChanged = chkExcludeChanged->isChecked() ? 1 : 0;
    values.ScanTopXX = chkScanTopXX->isChecked() ? 1 : 0;
    values.CompareToEngineStats = chkCompareToEngineStats->isChecked() ? 1 : 0;
    values.CheckLinkPop = chkLinkPop->isChecked();
    // The copy of m_kept already holds the pages of the loaded mission. Without the clear they
    // would be appended to, and each save after a load would list them twice.
    values.ComparisonPages.clear();
    for (int row = 0; row < lstComparisonPages->count(); ++row)
        values.ComparisonPages << lstComparisonPages->item(row)->text();
    values.CompareToList = chkCompareToList->isChecked();
    values.HideComparisonStatistics = chkHideComparisonStatistics->isChecked() ? 1 : 0;
    values.HideTopXXStatistics = chkHideTopXXStatistics->isChecked() ? 1 : 0;
    values.SummarizeAnalysis = chkSummarize->isChecked();
    // 0 stands for the default areas, which is also how SetValues reads it. The boxes are looked
    // at only for custom settings, and the mask then names the areas left out, not those analyzed.
    values.DontAnalyzeAreas = optUseDefaultAreas->isChecked() ? 0 : AnalyzerAreas::ExcludedAreasMask(AreaBoxValues());
    values.NoiseWordSize = txtNoiseWordSize->text();
    values.IgnoreNoiseWords = chkIgnoreNoiseWords->isChecked() ? 1 : 0;
    values.IgnoreSmallWords = chkIgnoreSmallWords->isChecked() ? 1 : 0;
    values.TemplateTheme = reportSettings->TemplateTheme().toString();
    values.EditPageName = txtPageName->text();
    values.OptViewPage0 = optViewPage0->isChecked();
    values.OptViewPage1 = optViewPage1->isChecked();
    return values;
}

// Puts a mission into the controls and leaves the window unchanged in the sense of Modified(). The
// order matters: the engine comes before the options that depend on it, the keywords before the
// index into them, and the flags are cleared at the end.
void frmAnalyzer::SetValues(const CriticMissionValues& values)
{
    using C = AnalyzerOptionRules::Control;
    const bool activated = m_bActivated;
    m_bActivated = false;
    // Kept whole, because Values begins with this copy and takes from it whatever has no control.
    m_kept = values;
    txtPage->setText(values.PageName);
    // The engine filters are set before the engine itself, so that the search for its name and the
    // selection below work on the list as these settings leave it.
    engineList->SetEngineType(values.EngineType);
    engineList->SetEngineImportance(values.EngineImportance);
    engineList->SetEngineGeo(values.EngineGeo);
    engineList->SetEngineRegion(values.EngineRegion);
    // An engine renamed since the mission was saved is found under its new name.
    QString engine = values.SearchEngine;
    const QString key = CommonProcs::EngineKey(engine);
    // The newer names are looked up under a key made from the saved name. The second key is read
    // only when the first has no value.
    QString renamed = GlobalModule::EngineConfig().Get(key + QStringLiteral("NewEngineName"), QString()).toString();
    if (renamed.isEmpty())
        renamed = GlobalModule::EngineConfig().Get(key + QStringLiteral("NewEngineName158"), QString()).toString();
    // The value may hold several names, one to a line, and the first one in the list wins: of "A"
    // and "B" with only "B" listed, "B" is selected. When none is listed the name from the mission
    // is kept.
    for (const QString& line : renamed.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (engineList->IsInList(line)) {
            engine = line;
            break;
        }
    }
    if (engine.isEmpty())
        engineList->UnselectAll();
    else
        engineList->SetSelectedItem(engine);
    // Called by hand so that a loaded engine is treated like a clicked one. It comes before the
    // areas and options, so the mission's own values are set after whatever the handler chooses
    // for the engine.
    EngineList1_Click();
    if (values.DontAnalyzeAreas == 0) {
        optUseDefaultAreas->setChecked(true);
        SetAreaCheckBoxes(0);
    } else {
        optUseCustomAreas->setChecked(true);
        SetAreaCheckBoxes(values.DontAnalyzeAreas);
    }
    // Asked of the list and not of the mission's text, since what counts from here on is the
    // engine really selected, which a renaming may have changed.
    const bool generic = engineList->SelectedItem() == u"Generic Search Engine";
    if (generic) {
        chkCompareToEngineStats->setChecked(false);
        chkCompareToTopXX->setChecked(false);
        for (QWidget* w : {static_cast<QWidget*>(chkCompareToEngineStats), static_cast<QWidget*>(chkCompareToTopXX),
                           static_cast<QWidget*>(txtTopXXCount)})
            w->setEnabled(false);
    } else {
        SetEnabledByRule({C::chkCompareToEngineStats, C::chkCompareToTopXX, C::txtTopXXCount});
    }
    lblTopXXCount->setEnabled(txtTopXXCount->isEnabled());
    // A mission that asks for the comparison while the generic engine is selected still ends up
    // with the box unchecked, just as the top pages option further down is forced to 0.
    chkCompareToEngineStats->setChecked(!generic && values.CompareToEngineStats != 0);

    m_sNoiseWords = CriticMissionFile::NoiseWordsInUse(GlobalModule::UserConfig(), engineList->SelectedItem(),
                                                       m_bCustomNoiseWords);
    SetOptionValue(C::chkIgnoreNoiseWords, values.IgnoreNoiseWords);
    // Goes through an integer and back, so the field shows a plain number whatever else the
    // mission's text contained.
    txtNoiseWordSize->setText(QString::number(AnalyzerStartChecks::LeadingInteger(values.NoiseWordSize)));
    chkIgnoreSmallWords->setChecked(values.IgnoreSmallWords != 0);
    txtNoiseWordSize->setEnabled(chkIgnoreSmallWords->isChecked());

    keywordBasket->SetPartialMatch(values.PartialMatches);
    keywordBasket->SetKeywords(values.Keywords);
    // The index counts rows of the list filled on the line above; set before it, it would refer to
    // the earlier keywords.
    keywordBasket->SetKeywordsControlListIndex(values.KeywordIndex);
    if (!values.SelectedKeyword.isEmpty()) {
        // The index and the keyword are stored separately and may disagree. The keyword wins: a
        // row with another text is deselected first, and then the stored keyword is set by its
        // text.
        if (keywordBasket->KeywordsControlText() != values.SelectedKeyword)
            keywordBasket->SetKeywordsControlListIndex(-1);
        keywordBasket->SetSelectedKeyword(values.SelectedKeyword);
    }
    // Comes after the mission's partial-match setting on purpose, so that a keyword in quotes is
    // matched exactly even if the mission says partial.
    if (ModAnalyzer::IsQuoted(keywordBasket->SelectedKeyword()))
        keywordBasket->SetExactMatch(true);

    lstComparisonPages->clear();
    lstComparisonPages->addItems(values.ComparisonPages);
    SetOptionValue(C::chkCompareToList, values.CompareToList ? 1 : 0);
    chkHideComparisonStatistics->setChecked(values.HideComparisonStatistics != 0);
    chkHideTopXXStatistics->setChecked(values.HideTopXXStatistics != 0);
    chkSummarize->setChecked(values.SummarizeAnalysis);
    keywordBasket->SetCaseSensitive(values.CaseSensitive);
    ComboDomainName->setCurrentText(values.DomainName);
    keywordBasket->SetMetaTagImportURL(values.DomainName);

    txtTopXXCount->setText(values.TopXXCount);
    // The generic engine has no top pages to compare with.
    SetOptionValue(C::chkCompareToTopXX, generic ? 0 : values.CompareToTopXX);
    chkExcludeChanged->setChecked(values.ExcludeChanged != 0);
    chkScanTopXX->setChecked(values.ScanTopXX != 0);
    ShowHideTopXXCaption();
    // A mission without a theme leaves the one chosen on the Customize tab in place.
    if (!values.TemplateTheme.isEmpty())
        reportSettings->SetTemplateTheme(values.TemplateTheme);
    chkLinkPop->setChecked(values.CheckLinkPop);
    UpdateLinkPopOption(chkLinkPop->isChecked() ? 1 : 0);
    // The editor's page, when it is still there, and its view.
    txtPageName->setText(values.EditPageName);
    if (!values.EditPageName.isEmpty()) {
        // The page may have been moved or deleted since the mission was saved. The path is then
        // cleared, so the field does not name a page the editor has not loaded.
        if (QFileInfo(values.EditPageName).isFile())
            LoadPageIntoEditor(values.EditPageName);
        else
            txtPageName->clear();
    }
    // The view is set after the page is loaded, and ShowEditorState follows both because it
    // depends on the page path and on which view is checked.
    SetViewOptions(values.OptViewPage0, values.OptViewPage1);
    ShowEditorState();
    // The setters above may have marked the basket or the window as changed. Both flags that
    // Modified() reads are cleared at the end, so that closing right after a load does not ask to
    // save.
    keywordBasket->SetModified(false);
    SetEnabledByRule({C::mnuMissionViewResults});
    m_bActivated = activated;
    m_bModified = false;
}

// Returns false when the file cannot be loaded, after telling the person; the controls and the
// mission path are then still those from before, since SetValues has not run. A file can also load
// with damage, which is reported once its values are on screen and does not make the load fail.
bool frmAnalyzer::LoadAnalyzerMission(const QString& path)
{
    CriticMissionValues values;
    QString damage;
    if (!CriticMissionFile::Load(path, values, reportSettings->TemplateTheme().toString(), &damage)) {
        QString text = AnalyzerText(8811, QStringLiteral("Error\\r\\nUnable to Load %1!"));
        Prompt::Message(text.replace(QStringLiteral("%1"), path), PromptButtons::Ok, PromptIcon::Exclamation,
                        AnalyzerText(8812, QStringLiteral("File Load Error")));
        return false;
    }
    SetValues(values);
    if (!damage.isEmpty())
        Prompt::Message(MissionFileDamage::WindowNotice(path, damage), PromptButtons::Ok, PromptIcon::Exclamation,
                        MissionFileDamage::WindowCaption());
    // The request the file describes, as the controls now show it.
    m_request = FilledRequest();
    m_request.AnalyzeRequest = 1;
    m_request.Page_FilePath_Name = values.InfoPageName;
    m_request.Page_SearchPosition = values.InfoSearchPosition;
    m_request.ActionChoice = values.InfoActionChoice;
    m_request.DontAskCaseSensitive = values.DontAskCaseSensitive;
    m_request.QuoteshavebeenQuestioned = values.QuotesQuestion;
    m_missionPath = path;
    ShowCaption();
    MruList::Instance().Add(path);
    MakeVisible();
    return true;
}

// Writes what the controls show now to the path and returns whether the file was written. It does
// not ask the person anything and shows no message; mnuFileSave_Click does both.
bool frmAnalyzer::SaveAnalyzerMission(const QString& path)
{
    const CAnalyzerInfo request = FilledRequest();
    const CriticMissionValues values = Values();
    // The noise words are kept in the user's settings and not left to the mission alone; they are
    // stored only while the mission ignores them.
    if (values.IgnoreNoiseWords != 0)
        CriticMissionFile::KeepNoiseWords(GlobalModule::UserConfig(), m_bCustomNoiseWords, m_sNoiseWords);
    const bool saved = CriticMissionFile::Save(path, values, request, GlobalModule::GetWebPageEditorPath(false));
    MruList::Instance().Add(path);
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                              ComboDomainName->currentText());
    // After a failure the old path and both changed flags stay, so Modified() still answers true
    // and QueryUnload keeps the window open instead of losing the changes.
    if (!saved)
        return false;
    m_missionPath = path;
    m_bModified = false;
    keywordBasket->SetModified(false);
    ShowCaption();
    return true;
}

// Returns an empty string when the person cancels, which callers must test. The path comes back as
// chosen, so callers add the mission extension themselves.
QString frmAnalyzer::AskSaveAsPath() const
{
    // The suggested name in the folder the mission dialogs start in; the
    // chosen folder is where the next one starts.
    // A name the file system would refuse brings the dialog back.
    // A refused name brings the dialog back from that name, with the mission's ending.
    const QString suggested = CriticMissionFile::SuggestedFileName(ComboDomainName->currentText(), txtPage->text());
    // Only the name part of the suggestion is used; the folder is the one the mission dialogs
    // share.
    QString start = CommonProcs::JoinPath(MissionFileDialogs::StartFolder(), CommonProcs::FileNamePart(suggested));
    QString path;
    // Repeats until the dialog is cancelled or a path passes the check. The folder is remembered
    // only after that, so neither a refused path nor a cancelled dialog changes where the next
    // dialog starts.
    for (;;) {
        path = FileDialogs::SaveFile(AnalyzerText(8815, QStringLiteral("Save Rirodi Mission")), start,
                                     AnalyzerText(8816, QStringLiteral("Rode Zarazi Mission Files (*.cmis)|*.cmis")));
        if (path.isEmpty())
            return path;
        if (CommonProcs::CheckPath(path))
            break;
        start = CriticMissionFile::WithMissionExtension(path);
    }
    MissionFileDialogs::RememberFolder(path);
    return path;
}

// Works on a copy of the path, so a cancelled dialog leaves m_missionPath as it was;
// SaveAnalyzerMission records the new path once the file is written. A mission that has a path is
// saved without a question as long as its folder exists or can be made.
void frmAnalyzer::mnuFileSave_Click()
{
    QString path = m_missionPath;
    if (path.isEmpty()) {
        path = AskSaveAsPath();
        if (path.isEmpty())
            return;
        path = CriticMissionFile::WithMissionExtension(path);
        // Has to be set before the save, because Values takes the mission's name from m_kept.
        m_kept.MissionName = QFileInfo(path).fileName();
    }
    // A folder gone since is made again; one that cannot be made is chosen anew (once).
    if (!CommonProcs::CreateParentFolders(path)) {
        path = AskSaveAsPath();
        if (path.isEmpty())
            return;
        path = CriticMissionFile::WithMissionExtension(path);
        m_kept.MissionName = QFileInfo(path).fileName();
    }
    if (!SaveAnalyzerMission(path))
        Prompt::Message(AnalyzerText(8809, QStringLiteral("Error Writing Rode Zarazi Mission File!\\r\\nMission May Not be "
                                                          "Properly Saved.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, AnalyzerText(8810, QStringLiteral("Write Error")));
}

// Sets the new path first and then saves the ordinary way: mnuFileSave_Click finds a path and does
// not ask for one again, unless its folder cannot be made. Cancelling the dialog changes nothing.
void frmAnalyzer::mnuFileSaveAs_Click()
{
    const QString path = AskSaveAsPath();
    if (path.isEmpty())
        return;
    m_missionPath = CriticMissionFile::WithMissionExtension(path);
    m_kept.MissionName = QFileInfo(m_missionPath).fileName();
    ShowCaption();
    mnuFileSave_Click();
}

void frmAnalyzer::mnuFileDelete_Click()
{
    // A mission without a path has no file to delete, so the person is told and the window stays
    // open.
    if (m_missionPath.isEmpty()) {
        Prompt::Message(AnalyzerText(8805, QStringLiteral("Cannot delete this mission!\\r\\nIt has not yet been saved to disk.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, AnalyzerText(8806, QStringLiteral("No Mission File")));
        return;
    }
    QString question = AnalyzerText(8807, QStringLiteral("Are you sure you want to permanently delete %1\\r\\n\\r\\nand all of "
                                                         "its output files?\\r\\nThe mission window will also be closed."));
    question.replace(QStringLiteral("%1"), m_missionPath);
    if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                        AnalyzerText(8808, QStringLiteral("Delete Mission")), 2)
        != PromptAnswer::Yes)
        return;
    // The mission's own report goes with it; the domain's page copies and
    // help pages stay, since the domain's other missions share them.
    if (IsAnalysisReport(m_kept.ResultsPath))
        QFile::remove(m_kept.ResultsPath);
    CommonModule::DeleteFile(m_missionPath, false);
    MruList::Instance().Remove(m_missionPath);
    // Both flags are cleared before the window closes; otherwise QueryUnload would ask to save the
    // mission and could write the deleted file again.
    m_bModified = false;
    keywordBasket->SetModified(false);
    if (QWidget* frame = SubWindow())
        frame->close();
    else
        close();
}

// The basket keeps a changed flag of its own, so clearing m_bModified alone is not enough. Each
// place that declares the mission unchanged has to clear both.
bool frmAnalyzer::Modified() const
{
    return m_bModified || keywordBasket->Modified();
}

// Answers whether the window may close now. False means it stays: an analysis is running, Close is
// disabled, the person cancelled, or the save did not succeed.
bool frmAnalyzer::QueryUnload()
{
    if (m_running) {
        // The run (or the collecting mission) stops first; the window closes once it has ended.
        m_bUnloadAfterStop = true;
        MainMDIForm* main = MainMDIForm::Instance();
        // Notes whether the whole program was closing, since refusing here holds that up too. Both
        // flags are set before the stop is requested, so they are in place even if the run ends
        // during that call.
        m_exitAfterStop = main != nullptr && main->Closing();
        mnuMissionStop_Click();
        return false;
    }
    if (!cmdCancel->isEnabled())
        return false;
    // An edited main page is dealt with before Modified() is read, because its outcome may itself
    // change the mission.
    if (optViewPage0->isChecked() && m_editor.PageModified()) {
        setFocus();
        CheckForEditorChange();
    }
    if (!Modified())
        return true;
    // A mission without a file on disk is asked about even when the person has chosen to save
    // without prompting, as it has no place to be saved to yet. The box for that choice is not
    // offered for it either: its text is empty and its pointer null.
    const bool exists = !m_missionPath.isEmpty() && QFileInfo(m_missionPath).isFile();
    const QString settings = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Rirodi");
    const QString key = QStringLiteral("DontPromptToSaveMissionChanges");
    // 1 is the Yes button, so skipping the question means saving. 2 is No, and any other answer,
    // such as Cancel, keeps the window open.
    int answer = 1;
    if (!exists || CommonProcs::ReadSetting(settings, section, key, QStringLiteral("0")).trimmed() != u"1") {
        int always = 0;
        answer = Prompt::ShowCustom(
            AnalyzerText(8734, QStringLiteral("You have not saved this Rode Zarazi Mission.\\r\\nWould you like to save it now?")),
            AnalyzerText(8735, QStringLiteral("Rode Zarazi Mission Has Changed")),
            {AnalyzerText(8736, QStringLiteral("&Yes")), AnalyzerText(8737, QStringLiteral("&No")),
             AnalyzerText(3220, QStringLiteral("&Cancel"))},
            exists ? AnalyzerText(8733, QStringLiteral("Always save Rirodi missions without prompting")) : QString(),
            exists ? &always : nullptr);
        // Stored with each answer, so leaving the box unchecked writes "0" and the question comes
        // again next time.
        if (exists)
            CommonProcs::WriteSetting(settings, section, key, always == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (answer == 2) {
        // Saying No drops the changes by clearing both flags, so a further query during the same
        // closing does not ask again.
        m_bModified = false;
        keywordBasket->SetModified(false);
        return true;
    }
    if (answer != 1)
        return false;
    mnuFileSave_Click();
    // Saving can be cancelled in its dialog or fail on disk. Both leave a flag set, and the window
    // then stays open with the changes in it.
    return !Modified();
}

// ResultsPath is taken from m_kept; while it is empty there is no report, and the command does
// nothing.
void frmAnalyzer::mnuMissionViewResults_Click()
{
    if (!m_kept.ResultsPath.isEmpty())
        NetscapeDDEModule::OpenMissionResultsFile(m_kept.ResultsPath, this, true, HelpContextID(), QString());
}

QString frmAnalyzer::TextPage() const
{
    return txtPage->text();
}

void frmAnalyzer::SetTextPage(const QString& text)
{
    txtPage->setText(text);
}

// The basket still belongs to this window, so the pointer must not be deleted by the caller nor
// used after the window is gone.
IKeywordBasket* frmAnalyzer::KeywordBasket1()
{
    return keywordBasket;
}

// Turns a list parted by comma and blank into the basket's one keyword a line: "red shoes, blue
// hat" becomes two lines. Empty entries are dropped. A comma without a blank does not part
// anything, so "red,blue" stays one keyword.
void frmAnalyzer::SetBasketKeywords(const QString& keywords)
{
    keywordBasket->SetKeywords(keywords.split(QStringLiteral(", "), Qt::SkipEmptyParts).join(QStringLiteral("\r\n")));
}

#include "moc_analyzer_form.cpp"
