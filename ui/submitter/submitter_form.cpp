#include "ui/submitter/submitter_form.h"

#include "submitter/mod_submitter.h"
#include "submitter/submission_list.h"
#include "submitter/submitter_run.h"
#include "submitter/submitter_mission_file.h"
#include "submitter/submitter_mission_rules.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "engines/results_file_naming.h"
#include "net/connection/base_url.h"
#include "net/download/download.h"
#include "net/download/page_title_meta.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "reporter/mission_form_menus.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_options.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "settings/simultaneous_value_warning.h"
#include "ui/controls/engines_form.h"
#include "ui/controls/report_settings.h"
#include "ui/download/download_view.h"
#include "ui/shell/main_mdi_form.h"
#include "ui/shell/window_helpers.h"
#include "ui/submitter/keywords.h"
#include "ui/submitter/login_dialog.h"
#include "ui/submitter/submitter_guided_pane.h"
#include "ui/submitter/submitter_layout.h"
#include "ui/submitter/submitter_list_pane.h"
#include "ui/submitter/submitter_reports_pane.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Runs a step when the watched box loses the focus to another control of the
// program (not to its own window going, nor to a box that opens).
class FocusLeaveFilter : public QObject {
public:
    FocusLeaveFilter(QObject* watched, std::function<void()> step) : QObject(watched), m_step(std::move(step))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && !m_running) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            auto* widget = qobject_cast<QWidget*>(watched);
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && widget != nullptr
                && widget->isVisible() && widget->isEnabled()) {
                m_running = true;
                m_step();
                m_running = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_step;
    bool m_running = false;
};

// A row as the file's order knows it.
QString RowOrderKey(const SubmitPageEntry& entry)
{
    return entry.Page + QLatin1Char('\n') + entry.Engine;
}

QString SubmitterText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QFormLayout* SubmitterPaneLayout(QWidget* pane)
{
    if (auto* layout = qobject_cast<QFormLayout*>(pane->layout()))
        return layout;
    return new QFormLayout(pane);
}

QString SubmitterNumber(qint32 value)
{
    return QString::number(value);
}

// The leading number of a box's text, halves to the even one, into 16 bits;
// the old value when the text holds none that fits.
template <typename T>
T SubmitterBoxNumber(const QString& text, T old)
{
    const double value = std::nearbyint(Compat::Val(text));
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return old;
    return static_cast<T>(value);
}

} // namespace

SubmitterForm::SubmitterForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmSubmitter"));
    m_reportsPane = new SubmitterReportsPane(*this);
    m_run = std::make_unique<SubmitterRun>(*this, m_reportsPane->Reports());
    connect(m_reportsPane, &SubmitterReportsPane::SendNowEnded, this,
            [this] { m_closeAfterSendNow.SendNowEnded(m_reportsPane->Reports().SentNow()); });
    m_loginDialog = std::make_unique<LoginDialog>(this);
    m_run->SetLoginDialog(m_loginDialog.get());
    BuildMenus();

    const bool withKeywords = !modSubmitter::HideKeywordTab();
    m_nKeywordsTab = withKeywords ? 3 : 0;
    m_nOptionsTab = withKeywords ? 4 : 3;
    m_nCustomizeTab = m_nOptionsTab + 1;
    m_nResultsTab = m_nOptionsTab + 2;

    auto* root = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("oTab"));
    root->addWidget(m_tabs);

    // 1. Web Site
    auto* site = new QWidget;
    site->setObjectName(QStringLiteral("picWebsiteTab"));
    m_lines.insert(Field::Domain, AddListLine(site, QStringLiteral("cboDomain"), QStringLiteral("txtDomain"), tr("Domain:"),
                                              MissionFormMenus::KnownDomains()));
    AddLine(site, QStringLiteral("txtName"), tr("Name:"), Field::Name);
    AddPlainLine(site, QStringLiteral("txtEmail"), tr("E-mail:"));
    AddListLine(site, QStringLiteral("cboLanguage"), QStringLiteral("txtLanguage"), tr("Language:"), modSubmitter::ConfigList(QStringLiteral("LanguageList")));
    AddListLine(site, QStringLiteral("cboCountry"), QStringLiteral("txtCountry"), tr("Country:"), modSubmitter::ConfigList(QStringLiteral("CountryList")));
    // Two links into the help: why submit, and when.
    const auto helpLink = [this, site](const char* name, const QString& caption) {
        auto* link = new QLabel(QStringLiteral("<a href=\"#help\">%1</a>").arg(caption.toHtmlEscaped()));
        link->setObjectName(QString::fromLatin1(name));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
        SubmitterPaneLayout(site)->addRow(link);
        return link;
    };
    connect(helpLink("cmdWhyUse", tr("Why use this Submitter?")), &QLabel::linkActivated, this, [this] {
        SetHelpContextID(310);
        ChildWindow::ShowHelp();
    });
    connect(helpLink("cmdWhenSubmit", tr("When do I submit?")), &QLabel::linkActivated, this, [this] {
        SetHelpContextID(317);
        ChildWindow::ShowHelp();
    });
    m_tabs->addTab(site, SubmitterText(11931, "1. Web Site"));

    // 2. URLs/Engines
    m_tabs->addTab(BuildUrlsTab(), SubmitterText(11933, "2. URLs/Engines"));

    // 3. Keywords (when some engine asks for them)
    KeywordsTabbed = new Keywords;
    KeywordsTabbed->setObjectName(QStringLiteral("KeywordsTabbed"));
    connect(KeywordsTabbed, &Keywords::Change, this, [this] { m_modified = true; });
    if (withKeywords) {
        auto* keywords = new QWidget;
        keywords->setObjectName(QStringLiteral("picKeywordsTab"));
        auto* layout = new QVBoxLayout(keywords);
        lblInfoAboutDumbEngines = new QLabel;
        lblInfoAboutDumbEngines->setObjectName(QStringLiteral("lblInfoAboutDumbEngines"));
        lblInfoAboutDumbEngines->setWordWrap(true);
        layout->addWidget(lblInfoAboutDumbEngines);
        cmdFillFromWebPage = new QPushButton(tr("&Auto-Fill From Web Page..."));
        cmdFillFromWebPage->setObjectName(QStringLiteral("cmdFillFromWebPage"));
        cmdFillFromWebPage->setAutoDefault(false);
        connect(cmdFillFromWebPage, &QPushButton::clicked, this, [this] { cmdFillFromWebPage_Click(); });
        layout->addWidget(cmdFillFromWebPage, 0, Qt::AlignLeft);
        layout->addWidget(KeywordsTabbed);
        m_tabs->addTab(keywords, SubmitterText(4917, "3. Keywords"));
    } else {
        KeywordsTabbed->setParent(this);
        KeywordsTabbed->hide();
    }

    // Options
    m_tabs->addTab(BuildOptionsTab(), withKeywords ? SubmitterText(4920, "4. Options") : QStringLiteral("3. Options"));

    // Customize
    auto* customize = new QWidget;
    customize->setObjectName(QStringLiteral("picCustomizeTab"));
    m_reportSettings = new ReportSettings;
    m_reportSettings->setObjectName(QStringLiteral("ReportSettings"));
    (new QVBoxLayout(customize))->addWidget(m_reportSettings);
    // Loaded now, so that its first showing is no change of the mission.
    m_reportSettings->Load();
    connect(m_reportSettings, &ReportSettings::SettingsChanged, this, [this] { m_modified = true; });
    m_tabs->addTab(customize, withKeywords ? QStringLiteral("5. Customize") : QStringLiteral("4. Customize"));

    // Results
    auto* results = new QWidget;
    results->setObjectName(QStringLiteral("picResultsTab"));
    auto* resultsLayout = new QVBoxLayout(results);
    m_lastRunDate = new QLabel;
    m_lastRunDate->setObjectName(QStringLiteral("lblLastRunDate"));
    resultsLayout->addWidget(m_lastRunDate);
    m_run->Download1().SetProgressCaption(tr("Last submission status:"));
    m_run->Download1().SetFailedCaption(tr("Last failed submissions:"));
    m_downloadView = new DownloadView(m_run->Download1());
    m_downloadView->setObjectName(QStringLiteral("Download1"));
    resultsLayout->addWidget(m_downloadView, 1);
    cmdResults = new QPushButton(tr("&View Results"));
    cmdResults->setObjectName(QStringLiteral("cmdResults"));
    connect(cmdResults, &QPushButton::clicked, this, [this] { mnuMissionViewResults_Click(); });
    resultsLayout->addWidget(cmdResults, 0, Qt::AlignLeft);
    m_tabs->addTab(results, withKeywords ? SubmitterText(9857, "6. Results") : QStringLiteral("5. Results"));

    // Alt with a tab's digit shows that tab and puts the focus on its first box.
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, i] { ShowTab(i); });
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        UpdateWizardButtons();
        oTab_TabChanged(index + 1);
    });
    // The boxes take no more characters than their values hold.
    const struct {
        const char* box;
        int length;
    } limits[] = {{"txtName", 50},          {"txtEmail", 80},          {"txtTimeout", 3}, {"txtSimulSubmissions", 2},
                  {"txtMinSubmitDelay", 4}, {"txtMaxSubmitDelay", 4},  {"txtArchiveDays", 3},
                  {"RetryText", 2},         {"WaitText", 2}};
    for (const auto& limit : limits)
        m_plainLines.value(QString::fromLatin1(limit.box))->setMaxLength(limit.length);
    m_plainLines.value(QStringLiteral("txtSimulSubmissions"))->installEventFilter(this);
    DomainBox()->installEventFilter(this);
    // The boxes that only count with their check box follow it.
    for (const char* name : {"chkSkipRanking", "chkSlowSubmit", "chkArchive"})
        connect(m_boxes.value(QString::fromLatin1(name)), &QCheckBox::toggled, this, [this] { UpdateDependentBoxes(); });
    connect(m_plainLines.value(QStringLiteral("txtSimulSubmissions")), &QLineEdit::textEdited, this,
            [this] { m_reenterSimulSubmissions = false; });
    // A folder typed by the person is theirs: the window stops proposing one.
    connect(m_plainLines.value(QStringLiteral("txtOutputPath")), &QLineEdit::textEdited, this, [this] {
        if (!m_bSettingOutputPath)
            m_mission.UserOutputPath = true;
    });

    // The button row at its designed width, the buttons at their designed
    // places from its left, as in the other mission windows.
    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("fraButtonContainer"));
    auto* help = new QPushButton(tr("Help"), buttons);
    help->setObjectName(QStringLiteral("cmdHelp"));
    connect(help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    cmdClose = new QPushButton(tr("&Close"), buttons);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (QMdiSubWindow* frame = SubWindow())
            frame->close();
        else
            close();
    });
    cmdBack = new QPushButton(tr("< &Back"), buttons);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    cmdNext = new QPushButton(tr(" &Next >"), buttons);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    cmdStart = new QPushButton(tr("&Start"), buttons);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    const struct {
        QPushButton* button;
        double left;
    } places[] = {{help, 60}, {cmdClose, 3915}, {cmdBack, 5235}, {cmdNext, 6315}, {cmdStart, 7635}};
    for (const auto& place : places)
        Twips::Place(place.button, place.left, 0, 1092, 312);
    buttons->setFixedSize(qMax(Twips::TwipsToPixelsX(8835), buttons->childrenRect().right() + 1),
                          qMax(Twips::TwipsToPixelsY(312), buttons->childrenRect().bottom() + 1));
    root->addWidget(buttons);

    connect(m_run.get(), &SubmitterRun::StateChanged, this, [this](qint32 state) { SetState(state, state == 1); });
    connect(m_run.get(), &SubmitterRun::RunEnded, this, [this] { RunEnded(); });

    // Hidden: whether the next start also makes the periodic update check.
    auto* updateCheck = new QCheckBox(SubmitterText(25339, "Check for latest Serpcompass &update."), this);
    updateCheck->setObjectName(QStringLiteral("UpdateCheck"));
    updateCheck->setVisible(false);
    updateCheck->setChecked(MissionFormModel::UpdateCheckDue());
    m_boxes.insert(updateCheck->objectName(), updateCheck);

    SetFormMinSize(SubmitterLayout::FormMinWidth, SubmitterLayout::FormMinHeight);
    // The size the window had when it last closed, in twips.
    const auto stored = [](const char* key, qint32 least) {
        const double twips = Compat::Val(CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(),
                                                                 QStringLiteral("Main Window"), QString::fromLatin1(key),
                                                                 QString::number(least)));
        return twips > 0 ? qRound(twips) : least;
    };
    resize(Twips::TwipsToPixelsX(stored("SubmitterX", SubmitterLayout::FormMinWidth)),
           Twips::TwipsToPixelsY(stored("SubmitterY", SubmitterLayout::FormMinHeight)));
    m_guidedPane->Guided().LoadGuidedEngines();
    // A new mission starts from what the submitter's last save remembered;
    // opening a file then reads over it.
    m_mission = SubmitterMissionFile::NewMission(AppIdentity::Instance().ProgramDataFolder());
    WriteControls();
    ProposeOutputPath();
    SetState(0, false);
    UpdateWizardButtons();
    m_modified = false;
    UpdateCaption();
}

SubmitterForm::~SubmitterForm()
{
    // A run still going when the window goes is stopped; its end saves.
    if (m_run && m_run->RunState() != 0)
        m_run->StopRun();
    m_locks.UnlockResultsDirectory();
    m_locks.ReleaseMissionLock();
}

void SubmitterForm::BuildMenus()
{
    BuildStandardMenus();
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
        connect(AddMenuItem(file, QStringLiteral("mnuFileSave"), tr("&Save Mission"), QKeySequence::Save),
                &QAction::triggered, this, [this] { mnuFileSave_Click(); });
        connect(AddMenuItem(file, QStringLiteral("mnuFileSaveAs"), tr("Save Mission &As...")), &QAction::triggered,
                this, [this] { mnuFileSaveAs_Click(); });
        connect(AddMenuItem(file, QStringLiteral("mnuFileDeleteMission"), tr("&Delete Mission...")),
                &QAction::triggered, this, [this] { mnuFileDeleteMission_Click(); });
        // In the menu's order: Save and Save As before Close, Delete after Close All.
        const std::pair<const char*, const char*> places[] = {
            {"mnuFileSave", "mnuFileClose"}, {"mnuFileSaveAs", "mnuFileClose"}, {"mnuFileDeleteMission", "mnuFileSep1"}};
        for (const auto& [name, before] : places) {
            QAction* item = Item(QString::fromLatin1(name));
            file->removeAction(item);
            file->insertAction(Item(QString::fromLatin1(before)), item);
        }
        Item(QStringLiteral("mnuFileClose"))->setText(SubmitterText(32605, "&Close Mission"));
    }
    // File Edit Mission Tools Window Help, as in the other mission windows.
    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), tr("&Mission"), QStringLiteral("mnuTools"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), tr("&Start"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { mnuMissionStart_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionPause"), tr("&Pause")), &QAction::triggered, this,
            [this] { mnuMissionPause_Click(); });
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), tr("Sto&p")), &QAction::triggered, this,
            [this] { mnuMissionStop_Click(); });
    AddMenuItem(mission, QStringLiteral("mnuMissionSep10"), QStringLiteral("-"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), tr("&View Results")), &QAction::triggered,
            this, [this] { mnuMissionViewResults_Click(); });
}

void SubmitterForm::ShowSubmitListMenu(const QPoint& at)
{
    const qint32 row = mlstAutomatedSubmissions->IndexFromPosition(at.y());
    if (row < 1)
        return;
    mlstAutomatedSubmissions->SetCurrentIndex(row);
    m_listPane->ShowMenuAt(at);
}

void SubmitterForm::mnuSubmitLogin_Click()
{
    const QString engine = RowEngine(mlstAutomatedSubmissions->CurrentIndex());
    if (engine.isEmpty())
        return;
    m_run->AskEngineLogIn(engine, true);
    // Confirmed or cancelled, the mission counts as changed.
    m_modified = true;
}

QWidget* SubmitterForm::BuildUrlsTab()
{
    auto* urls = new QWidget;
    urls->setObjectName(QStringLiteral("picURLsTab"));
    m_urlsSubTab = new QTabWidget;
    m_urlsSubTab->setObjectName(QStringLiteral("m_oURLsSubTab"));
    (new QVBoxLayout(urls))->addWidget(m_urlsSubTab);

    auto* automated = new QWidget;
    automated->setObjectName(QStringLiteral("picURLsAutomatedTab"));
    auto* layout = new QVBoxLayout(automated);
    mlstAutomatedSubmissions = new MultiList;
    mlstAutomatedSubmissions->setObjectName(QStringLiteral("mlstAutomatedSubmissions"));
    mlstAutomatedSubmissions->SetHost(this);
    mlstAutomatedSubmissions->installEventFilter(this);
    mlstAutomatedSubmissions->SetCheckBoxes(true);
    mlstAutomatedSubmissions->SetContentToolTips(true);
    mlstAutomatedSubmissions->SetShowHeader(true);
    mlstAutomatedSubmissions->AddColumn(SubmitterText(11935, "Select URLs to submit:"), 4);
    mlstAutomatedSubmissions->AddColumn(SubmitterText(11439, "Engine:"));
    mlstAutomatedSubmissions->AddColumn(SubmitterText(11440, "Last Submitted:"));
    connect(mlstAutomatedSubmissions, &MultiList::Checked, this, [this] { m_modified = true; });
    mlstAutomatedSubmissions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mlstAutomatedSubmissions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowSubmitListMenu(at); });
    layout->addWidget(mlstAutomatedSubmissions, 1);
    m_listPane = new SubmitterListPane(*this, *mlstAutomatedSubmissions, *layout);
    // The engines of the list, the current row's engine chosen.
    auto* engines = new QPushButton(tr("Engine Properties..."));
    engines->setObjectName(QStringLiteral("cmdEngines"));
    engines->setAutoDefault(false);
    connect(engines, &QPushButton::clicked, this, [this] {
        const qint32 row = mlstAutomatedSubmissions->CurrentIndex();
        const bool current = row > 0 && row <= RowCount();
        EnginesForm::ShowEngines(this, current ? GetSubmissionListURL(row, true) : QString(),
                                 SubmitterText(11921, "Submitter Engines:"), current ? RowEngine(row) : QString());
    });
    layout->addWidget(engines, 0, Qt::AlignLeft);
    auto* options = new QWidget;
    auto* form = new QFormLayout(options);
    Q_UNUSED(form);
    AddBox(options, QStringLiteral("chkVerifyPageExists"), tr("Verify that the pages exist before submitting"));
    AddBox(options, QStringLiteral("chkWarnIfTooMany"), tr("Warn when too many submissions are made to an engine"));
    AddBox(options, QStringLiteral("chkSkipRanking"), tr("Skip engines ranking the site"));
    AddNumberLine(options, QStringLiteral("txtRankPosition"), tr("Skip ranking position:"), Field::RankPosition, 4,
                  tr("or better"));
    AddNumberLine(options, QStringLiteral("txtRankDays"), tr("Skip ranking days:"), Field::RankDays, 4,
                  tr("days since the ranking"));
    layout->addWidget(options);
    m_urlsSubTab->addTab(automated, QStringLiteral("A. Automated Submissions"));

    auto* guided = new QWidget;
    guided->setObjectName(QStringLiteral("picURLsGuidedTab"));
    mlstGuidedSubmissions = new MultiList;
    mlstGuidedSubmissions->setObjectName(QStringLiteral("mlstGuidedSubmissions"));
    mlstGuidedSubmissions->SetShowHeader(true);
    mlstGuidedSubmissions->AddColumn(SubmitterText(11439, "Engine:"));
    mlstGuidedSubmissions->AddColumn(SubmitterText(11440, "Last Submitted:"));
    KeywordsGuided = new Keywords;
    KeywordsGuided->setObjectName(QStringLiteral("KeywordsGuided"));
    m_guidedPane = new SubmitterGuidedPane(*this, *guided, *mlstGuidedSubmissions, *KeywordsGuided);
    m_urlsSubTab->addTab(guided, QStringLiteral("B. Guided Submissions"));
    return urls;
}

QWidget* SubmitterForm::BuildOptionsTab()
{
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("picOptionsTab"));
    m_optionsSubTab = new QTabWidget;
    m_optionsSubTab->setObjectName(QStringLiteral("m_oOptionsSubTab"));
    (new QVBoxLayout(options))->addWidget(m_optionsSubTab);

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("picOptionsGeneralTab"));
    // The results folder, chosen in the folder dialog or typed.
    auto* folder = new QLineEdit;
    folder->setObjectName(QStringLiteral("txtOutputPath"));
    m_lines.insert(Field::OutputPath, folder);
    m_plainLines.insert(folder->objectName(), folder);
    connect(folder, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    auto* select = new QPushButton(tr("Se&lect..."));
    select->setObjectName(QStringLiteral("cmdSelectOutputPath"));
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, [this] { cmdSelectOutputPath_Click(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(select);
    SubmitterPaneLayout(general)->addRow(tr("Results folder:"), folderRow);
    AddNumberLine(general, QStringLiteral("txtTimeout"), tr("Time-out:"), Field::Timeout, 4, tr("seconds"));
    AddNumberLine(general, QStringLiteral("txtSimulSubmissions"), tr("Simultaneous submissions:"),
                  Field::SimulSubmissions, 3, tr("submissions at once"));
    AddNumberLine(general, QStringLiteral("RetryText"), tr("Retries:"), std::nullopt, 3, tr("times"));
    AddNumberLine(general, QStringLiteral("WaitText"), tr("Wait between retries:"), std::nullopt, 4, tr("seconds"));
    AddBox(general, QStringLiteral("chkArchive"), tr("Archive results"));
    AddNumberLine(general, QStringLiteral("txtArchiveDays"), tr("Archive days:"), Field::ArchiveDays, 5,
                  tr("days the archived results are kept"));
    AddBox(general, QStringLiteral("chkArchiveResults"), tr("Archive the answer pages too"));
    AddBox(general, QStringLiteral("chkSlowSubmit"), tr("Slow submissions"));
    AddNumberLine(general, QStringLiteral("txtMinSubmitDelay"), tr("Least delay:"), Field::MinSubmitDelay, 5,
                  tr("seconds"));
    AddNumberLine(general, QStringLiteral("txtMaxSubmitDelay"), tr("Longest delay:"), Field::MaxSubmitDelay, 5,
                  tr("seconds"));
    AddBox(general, QStringLiteral("chkIncludeGuidedOnReport"), tr("Include guided submissions on the report"));
    m_optionsSubTab->addTab(general, SubmitterText(9858, "A. General Options"));

    auto* email = new QWidget;
    email->setObjectName(QStringLiteral("picOptionsUploadTab"));
    AddBox(email, QStringLiteral("chkEmail"), tr("E-mail the reports"));
    m_reportsPane->AddAddressBox(*email, QStringLiteral("txtSMTPto"), tr("To:"));
    m_reportsPane->AddAddressBox(*email, QStringLiteral("txtSMTPbccto"), tr("Bcc:"));
    AddPlainLine(email, QStringLiteral("txtSMTPfrom"), tr("From:"));
    AddPlainLine(email, QStringLiteral("txtSMTPSubject"), tr("Subject:"));
    AddPlainLine(email, QStringLiteral("txtSMTPTemplate"), tr("Template:"));
    AddPlainLine(email, QStringLiteral("txtSMTPserver"), tr("Mail server:"));
    AddBox(email, QStringLiteral("chkZipAttachment"), tr("Zip the attachments"));
    AddBox(email, QStringLiteral("chkIncludeSubmissionResults"), tr("Include the submission results"));
    m_reportsPane->Build(*email);
    m_optionsSubTab->addTab(email, SubmitterText(9860, "B. E-mail Reports"));
    return options;
}

QLineEdit* SubmitterForm::AddLine(QWidget* pane, const QString& name, const QString& caption, Field field)
{
    QLineEdit* line = AddPlainLine(pane, name, caption);
    m_lines.insert(field, line);
    return line;
}

QLineEdit* SubmitterForm::AddPlainLine(QWidget* pane, const QString& name, const QString& caption)
{
    auto* line = new QLineEdit;
    line->setObjectName(name);
    SubmitterPaneLayout(pane)->addRow(caption, line);
    m_plainLines.insert(name, line);
    connect(line, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    return line;
}

QLineEdit* SubmitterForm::AddNumberLine(QWidget* pane, const QString& name, const QString& caption,
                                        std::optional<Field> field, int digits, const QString& unit)
{
    auto* line = new QLineEdit;
    line->setObjectName(name);
    // As wide as its digits need, with the unit beside it.
    const QFontMetrics metrics = line->fontMetrics();
    line->setFixedWidth(metrics.horizontalAdvance(QString(digits + 1, u'0')) + 4 * metrics.averageCharWidth());
    auto* row = new QHBoxLayout;
    row->addWidget(line);
    auto* unitLabel = new QLabel(unit);
    unitLabel->setObjectName(name + QStringLiteral("Unit"));
    row->addWidget(unitLabel);
    row->addStretch(1);
    auto* captionLabel = new QLabel(caption);
    captionLabel->setBuddy(line);
    SubmitterPaneLayout(pane)->addRow(captionLabel, row);
    m_plainLines.insert(name, line);
    if (field)
        m_lines.insert(*field, line);
    connect(line, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    return line;
}

void SubmitterForm::cmdSelectOutputPath_Click()
{
    QLineEdit* box = m_plainLines.value(QStringLiteral("txtOutputPath"));
    const QString folder = FileDialogs::BrowseForFolder(
        box->text(), SubmitterText(12051, "Select the directory where submission results will be written:"));
    if (folder.isEmpty())
        return;
    // A chosen folder is the person's: the window proposes none over it any more.
    m_mission.UserOutputPath = true;
    const QString chosen = QDir::fromNativeSeparators(folder);
    if (box->text() != chosen) {
        box->setText(chosen);
        m_modified = true;
    }
}

QCheckBox* SubmitterForm::AddBox(QWidget* pane, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    SubmitterPaneLayout(pane)->addRow(box);
    m_boxes.insert(name, box);
    connect(box, &QCheckBox::clicked, this, [this] { m_modified = true; });
    return box;
}

QTabWidget* SubmitterForm::GuidedSubTabs() const
{
    return m_guidedPane->SubTabs();
}

QWidget* SubmitterForm::Control(const QString& name) const
{
    // The keywords, title and description of the Keywords tab (the guided
    // pane's control has boxes of the same names).
    if (name == QLatin1String("txtKeywords"))
        return KeywordsTabbed->KeywordsControl();
    if (name == QLatin1String("txtWebSiteTitle"))
        return KeywordsTabbed->WebSiteTitleControl();
    if (name == QLatin1String("txtDescription"))
        return KeywordsTabbed->DescriptionControl();
    if (QLineEdit* line = m_plainLines.value(name))
        return line;
    if (QCheckBox* box = m_boxes.value(name))
        return box;
    return findChild<QWidget*>(name);
}

void SubmitterForm::MakeVisible()
{
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow())
        main->ShowChildForm(this);
    else
        show();
}

void SubmitterForm::UpdateCaption()
{
    const QString caption = SubmitterText(25300, "Submitter Mission");
    setWindowTitle(m_fileName.isEmpty() ? caption : caption + QStringLiteral(" - ") + QFileInfo(m_fileName).fileName());
}

void SubmitterForm::ShowTab(int index)
{
    // A tab that is disabled (while Auto-Fill reads a page) is not shown.
    if (index < 0 || index >= m_tabs->count() || !m_tabs->isTabEnabled(index))
        return;
    m_tabs->setCurrentIndex(index);
    QWidget* pane = m_tabs->widget(index);
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child) || qobject_cast<MultiList*>(child)) &&
            child->isVisibleTo(pane) && child->isEnabled()) {
            child->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
    // A pane whose boxes are all closed leaves the person on the tab strip.
    m_tabs->tabBar()->setFocus(Qt::ShortcutFocusReason);
}

void SubmitterForm::oTab_TabChanged(qint32 nTab)
{
    QLineEdit* domainBox = m_plainLines.value(QStringLiteral("txtDomain"));
    const QString shown = domainBox->text();
    if (shown != m_mission.Domain) {
        const bool https = shown.trimmed().startsWith(QLatin1String("HTTPS://"), Qt::CaseInsensitive);
        QString text = shown;
        QString domain = modSerpcompass::BaseURLOfSite(text);
        if (https)
            domain = QStringLiteral("https://") + domain;
        m_mission.Domain = domain;
        if (domainBox->text() != domain) {
            domainBox->setText(domain);
            m_modified = true;
        }
        RefreshListDates();
        m_guidedPane->Load(m_mission.Domain, false);
    }
    ProposeOutputPath();
    if (nTab == m_nKeywordsTab) {
        // Needed when an engine of a ticked row asks for keywords, a title or a description.
        const bool needed = modSubmitter::SitesNeedKeywords(*this) || modSubmitter::SitesNeedWebSiteTitle(*this);
        // Its boxes are open exactly while a ticked row's engine asks for them.
        KeywordsTabbed->setEnabled(needed);
        cmdFillFromWebPage->setEnabled(needed);
        QFont font = lblInfoAboutDumbEngines->font();
        font.setBold(!needed);
        lblInfoAboutDumbEngines->setFont(font);
        lblInfoAboutDumbEngines->setText(
            needed ? SubmitterText(12067, "Some engines do not read the content of your pages but instead require you to "
                                          "enter a Web site title, description, and, in some cases, applicable keywords. "
                                          "Please see the tips buttons for choosing optimal keywords and writing effective "
                                          "titles/descriptions that include your best keywords.")
                   : QStringLiteral("<Not Required for the Selected Engines>\r\n"));
        if (needed && !m_mission.DefaultKeywordsSet) {
            if (KeywordsTabbed->IsEmpty())
                FillKeywordDefaults();
            m_mission.DefaultKeywordsSet = true;
        }
    }
    if (nTab == 2 && RowCount() > 0 && mlstAutomatedSubmissions->CurrentIndex() <= 0)
        mlstAutomatedSubmissions->SetCurrentIndex(1);
}

void SubmitterForm::ProposeOutputPath()
{
    if (m_mission.UserOutputPath)
        return;
    m_bSettingOutputPath = true;
    QLineEdit* folder = m_plainLines.value(QStringLiteral("txtOutputPath"));
    if (!m_mission.OutputPath.isEmpty()) {
        folder->setText(m_mission.OutputPath);
    } else {
        // A proposal that follows the domain; it is no change of the person's.
        const QString root = GlobalModule::SubmitterPath();
        const QString prefix = root.contains(QLatin1String("/Submitter Results")) ? root + QLatin1Char('/')
                                                                                  : root + QStringLiteral("/Submitter Results/");
        folder->setText(modSerpcompass::DomainToFilename(m_mission.Domain, prefix, {}));
    }
    m_bSettingOutputPath = false;
}

void SubmitterForm::UpdateDependentBoxes()
{
    const struct {
        const char* box;
        std::initializer_list<const char*> dependents;
    } groups[] = {
        {"chkSkipRanking", {"txtRankPosition", "txtRankDays"}},
        {"chkSlowSubmit", {"txtMinSubmitDelay", "txtMaxSubmitDelay"}},
        {"chkArchive", {"txtArchiveDays", "chkArchiveResults"}},
    };
    for (const auto& group : groups) {
        const bool on = m_boxes.value(QString::fromLatin1(group.box))->isChecked();
        for (const char* name : group.dependents) {
            QWidget* control = Control(QString::fromLatin1(name));
            control->setEnabled(on);
            // The unit beside a number box goes with it.
            if (QWidget* unit = findChild<QWidget*>(QString::fromLatin1(name) + QStringLiteral("Unit")))
                unit->setEnabled(on);
        }
    }
}

void SubmitterForm::ShowLastRunDate()
{
    const QString stored = m_mission.LastRunDate.trimmed();
    bool ok = false;
    const double date = stored.isEmpty() ? 0 : CommonProcs::TextToDate(stored, &ok);
    QDate day;
    if (stored.isEmpty() || stored == QLatin1String("0") || (ok && date == 0)) {
        m_lastRunDate->setText(SubmitterText(12052, "<Mission has not yet run>"));
    } else if (ok && OleDate::ToDateAndTime(date, &day, nullptr)) {
        m_lastRunDate->setText(QLocale().toString(day, QLocale::LongFormat));
    } else {
        // A date this program cannot read is shown as the file holds it.
        m_lastRunDate->setText(stored);
    }
}

void SubmitterForm::txtDomain_LostFocus()
{
    QLineEdit* box = m_plainLines.value(QStringLiteral("txtDomain"));
    if (box->text().contains(QLatin1Char(','))) {
        SelectTab(1, 0);
        DomainBox()->setFocus(Qt::OtherFocusReason);
        Prompt::Message(SubmitterText(4808, "Please enter one domain only and remove the comma from the domain name."),
                        PromptButtons::Ok, PromptIcon::Exclamation, SubmitterText(4809, "Invalid Domain"));
        return;
    }
    if (m_listPane->ResubmitRecommended()) {
        mlstAutomatedSubmissions->SetEnableRedraw(false);
        m_listPane->List().RemoveRecommendedSubmissions();
        m_listPane->List().AddRecommendedSubmissions();
        mlstAutomatedSubmissions->SetEnableRedraw(true);
    }
}

void SubmitterForm::cmdFillFromWebPage_Click()
{
    const QString domain = DomainText();
    if (domain.trimmed().isEmpty()) {
        Prompt::Message(SubmitterText(9663, "You must first specify a domain name on tab #1 before clicking this button."),
                        PromptButtons::Ok, PromptIcon::Exclamation, SubmitterText(4813, "Enter Domain Name"));
        return;
    }
    const QString program = AppIdentity::Instance().DisplayName();
    const auto fill = [&](QString text) { return text.replace(QStringLiteral("%1"), domain).replace(QStringLiteral("%P"), program); };
    const bool filled = !KeywordsTabbed->WebSiteTitle().trimmed().isEmpty() ||
                        !KeywordsTabbed->Description().trimmed().isEmpty() ||
                        !KeywordsTabbed->KeywordsText().trimmed().isEmpty();
    const QString question =
        filled ? SubmitterText(11923, "%P will now retrieve the Web site title, Meta Tag keywords, and Meta Tag description "
                                      "found at %1. The existing data you have entered on this tab will be overwritten.  "
                                      "Continue?")
               : SubmitterText(11922, "%P will now retrieve the Web site title, Meta Tag keywords, and Meta Tag description "
                                      "found at %1. Continue?");
    if (Prompt::Message(fill(question), PromptButtons::YesNo, PromptIcon::Exclamation,
                        SubmitterText(11405, "Auto Fill Data"), filled ? 2 : 1) != PromptAnswer::Yes)
        return;
    // While the page is read, the person stays on this tab and the window stays open.
    const int current = m_tabs->currentIndex();
    QList<QPair<QWidget*, bool>> locked;
    for (QWidget* control : {static_cast<QWidget*>(cmdFillFromWebPage), static_cast<QWidget*>(cmdStart),
                             static_cast<QWidget*>(cmdNext), static_cast<QWidget*>(cmdBack),
                             static_cast<QWidget*>(cmdClose)}) {
        locked.append({control, control->isEnabled()});
        control->setEnabled(false);
    }
    QList<QPair<QAction*, bool>> lockedItems;
    for (const char* name : {"mnuFileClose", "mnuMissionStart"})
        if (QAction* item = Item(QString::fromLatin1(name))) {
            lockedItems.append({item, item->isEnabled()});
            item->setEnabled(false);
        }
    {
        const QSignalBlocker blocker(m_tabs);
        for (int tab = 0; tab < m_tabs->count(); ++tab)
            m_tabs->setTabEnabled(tab, tab == current);
        m_tabs->setCurrentIndex(current);
    }
    GlobalModule::EnableCloseButton(this, false);
    const QString address = domain.endsWith(QLatin1Char('/')) || domain.endsWith(QLatin1Char('\\'))
                                ? domain
                                : domain + QLatin1Char('/');
    QString title;
    QString description;
    QString keywords;
    const bool read = GlobalModule::GetMetaAndTitleFromPage(address, title, description, keywords, true, true, true);
    GlobalModule::EnableCloseButton(this, true);
    {
        const QSignalBlocker blocker(m_tabs);
        for (int tab = 0; tab < m_tabs->count(); ++tab)
            m_tabs->setTabEnabled(tab, true);
        m_tabs->setCurrentIndex(current);
    }
    for (const auto& [control, enabled] : locked)
        control->setEnabled(enabled);
    for (const auto& [item, enabled] : lockedItems)
        item->setEnabled(enabled);
    if (!read)
        return;
    const auto missing = [&](qint32 id, const char* text, qint32 titleId, const char* titleText) {
        Prompt::Message(fill(SubmitterText(id, text)), PromptButtons::Ok, PromptIcon::Exclamation,
                        SubmitterText(titleId, titleText));
    };
    if (!title.isEmpty())
        KeywordsTabbed->SetWebSiteTitle(title);
    else
        missing(11924, "%P was unable to find a Title tag at %1.", 11409, "No Title Tag");
    if (!description.isEmpty())
        KeywordsTabbed->SetDescription(description);
    else
        missing(11925, "%P was unable to find a meta description tag at %1.", 11411, "No Description Tag");
    if (!keywords.isEmpty())
        KeywordsTabbed->SetKeywords(keywords);
    else
        missing(4817, "%P was unable to find a Meta Keywords tag at %1.", 11413, "No Keywords Tag");
    // What was filled in is the person's change of the mission.
    if (!title.isEmpty() || !description.isEmpty() || !keywords.isEmpty())
        m_modified = true;
}

void SubmitterForm::FillKeywordDefaults()
{
    CDataStore remembered;
    remembered.SetFileName(AppIdentity::Instance().UserDataFile(QStringLiteral("scdata40.dat")));
    if (!remembered.Load(true) || remembered.LoadFailed())
        return;
    const QString domain = DomainText();
    remembered.FindRecord(domain);
    if (remembered.BadRecord())
        return;
    const auto value = [&](const char* field) {
        return remembered.GetValue(domain, QString::fromLatin1(field), QString());
    };
    KeywordsTabbed->SetKeywords(
        SubmitterMissionRules::DefaultKeywords(value("LastGeneratorKeywords"), value("LastReporterKeywords")));
    KeywordsTabbed->SetWebSiteTitle(value("LastGeneratorTitle"));
    KeywordsTabbed->SetDescription(SubmitterMissionRules::MetaContent(value("LastGeneratorDescription")));
}

void SubmitterForm::cmdBack_Click()
{
    const qint32 tab = m_tabs->currentIndex() + 1;
    if (tab == m_nOptionsTab && m_optionsSubTab->currentIndex() > 0) {
        m_optionsSubTab->setCurrentIndex(m_optionsSubTab->currentIndex() - 1);
        return;
    }
    if (tab == 2 && m_urlsSubTab->currentIndex() > 0) {
        m_urlsSubTab->setCurrentIndex(m_urlsSubTab->currentIndex() - 1);
        return;
    }
    if (tab == m_nResultsTab)
        m_optionsSubTab->setCurrentIndex(1);
    ShowTab(m_tabs->currentIndex() - 1);
}

void SubmitterForm::cmdNext_Click()
{
    const qint32 tab = m_tabs->currentIndex() + 1;
    if (tab == m_nOptionsTab && m_optionsSubTab->currentIndex() < 1) {
        m_optionsSubTab->setCurrentIndex(1);
        return;
    }
    if (tab == 2 && m_urlsSubTab->currentIndex() < 1) {
        m_urlsSubTab->setCurrentIndex(1);
        return;
    }
    ShowTab(m_tabs->currentIndex() + 1);
}

void SubmitterForm::UpdateWizardButtons()
{
    const int current = m_tabs->currentIndex();
    cmdBack->setEnabled(current > 0);
    cmdNext->setEnabled(current + 1 < m_tabs->count());
}

bool SubmitterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == DomainBox()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Once the focus has arrived where it went: the check may bring it back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, [this] { txtDomain_LostFocus(); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == m_plainLines.value(QStringLiteral("txtSimulSubmissions"))) {
        // Another window or a pop-up taking the focus is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Asked at once, before whatever took the focus acts (a Start waits for the answer).
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSimulSubmissions_LostFocus();
        return false;
    }
    if (watched != mlstAutomatedSubmissions || event->type() != QEvent::Resize)
        return ChildWindow::eventFilter(watched, event);
    const double dpi = Twips::ScreenDpiX();
    const qint32 pixel = qMax(1, qRound(Twips::TwipsPerPixel(dpi)));
    qint32 widths[3];
    SubmitterLayout::ColumnWidths(qRound(Twips::PixelsToTwipsX(mlstAutomatedSubmissions->width(), dpi)), pixel, widths);
    for (int column = 0; column < 3; ++column)
        mlstAutomatedSubmissions->SetColumnWidth(column + 1, static_cast<float>(widths[column]));
    return false;
}

// ---- values and controls

void SubmitterForm::WriteControls()
{
    const bool modified = m_modified;
    const auto set = [this](const char* name, const QString& text) {
        m_plainLines.value(QString::fromLatin1(name))->setText(text);
    };
    const auto tick = [this](const char* name, bool on) { m_boxes.value(QString::fromLatin1(name))->setChecked(on); };
    // The box shows the site's host and folder; the mission keeps the cleaned text.
    set("txtDomain", SubmitterMissionRules::ShownDomain(m_mission.Domain));
    set("txtName", m_mission.Name);
    set("txtEmail", m_mission.Email);
    set("txtLanguage", m_mission.Language);
    set("txtCountry", m_mission.Country);
    KeywordsTabbed->SetKeywords(m_mission.Keywords);
    KeywordsTabbed->SetWebSiteTitle(m_mission.WebSiteTitle);
    KeywordsTabbed->SetDescription(m_mission.Description);
    tick("chkVerifyPageExists", m_mission.VerifyPageExists);
    tick("chkWarnIfTooMany", m_mission.WarnIfTooMany);
    tick("chkSkipRanking", m_mission.SkipRankingUrls != 0);
    set("txtRankPosition", m_mission.SkipRankingPosition);
    set("txtRankDays", m_mission.SkipRankingDays);
    set("txtOutputPath", m_mission.OutputPath);
    set("txtTimeout", SubmitterNumber(m_mission.Timeout));
    set("txtSimulSubmissions", SubmitterNumber(m_mission.SimulSubmissions));
    set("RetryText", SubmitterNumber(m_mission.Retry));
    set("WaitText", SubmitterNumber(m_mission.Wait));
    tick("chkArchive", m_mission.Archive);
    set("txtArchiveDays", SubmitterNumber(m_mission.ArchiveDays));
    tick("chkArchiveResults", m_mission.ArchiveResults);
    tick("chkSlowSubmit", m_mission.SlowSubmit);
    // Slow submission off shows the usual delays, not the ones kept from before.
    set("txtMinSubmitDelay", SubmitterNumber(m_mission.SlowSubmit ? m_mission.MinSubmitDelay : 30));
    set("txtMaxSubmitDelay", SubmitterNumber(m_mission.SlowSubmit ? m_mission.MaxSubmitDelay : 60));
    tick("chkIncludeGuidedOnReport", m_mission.IncludeGuidedOnReport);
    tick("chkEmail", m_mission.EmailReports);
    m_reportsPane->SetAddressText(QStringLiteral("txtSMTPto"), m_mission.SMTPto);
    m_reportsPane->SetAddressText(QStringLiteral("txtSMTPbccto"), m_mission.SMTPbccto);
    set("txtSMTPfrom", m_mission.SMTPfrom);
    set("txtSMTPSubject", m_mission.SMTPSubject);
    set("txtSMTPTemplate", m_mission.SMTPTemplate);
    set("txtSMTPserver", m_mission.SMTPserver);
    tick("chkZipAttachment", m_mission.ZipAttachment);
    UpdateDependentBoxes();
    tick("chkIncludeSubmissionResults", m_mission.IncludeSubmissionResults);
    m_reportSettings->SetCompanyLogo(m_mission.CompanyLogo);
    m_reportSettings->SetCompanyName(m_mission.CompanyName);
    m_reportSettings->SetCompanyWebsite(m_mission.CompanyWebsite);
    m_reportSettings->SetSuppressMentionOfSerpcompass(m_mission.HideSerpcompass);
    m_reportSettings->SetTemplateTheme(m_mission.TemplateTheme);
    ShowLastRunDate();
    m_run->LogInInfo() = m_mission.LogInInfo;
    m_listPane->ResubmitBox()->setChecked(m_mission.ResubmitRecommended != 0);
    m_reportsPane->ShowEmailCaptions();
    LoadRows();
    m_guidedPane->Guided().SetWarnedGuidedLimit(m_mission.WarnedGuidedLimit);
    m_guidedPane->Load(m_mission.Domain, false);
    m_modified = modified;
}

void SubmitterForm::LoadRows()
{
    mlstAutomatedSubmissions->SetEnableRedraw(false);
    m_listPane->List().RemoveRecommendedSubmissions();
    mlstAutomatedSubmissions->Clear();
    // The list keeps its rows in order of page and engine.
    const qint32 sortColumn = mlstAutomatedSubmissions->SortColumn();
    mlstAutomatedSubmissions->SetSortColumn(0);
    m_fileRowOrder.clear();
    for (const SubmitPageEntry& entry : m_mission.SubmitPages)
        m_fileRowOrder.insert(RowOrderKey(entry), static_cast<qint32>(m_fileRowOrder.size()));
    for (const SubmitPageEntry& entry : m_mission.SubmitPages) {
        if (!mlstAutomatedSubmissions->AddItem(false, -1, {entry.Page, entry.Engine, QString()}))
            continue;
        const qint32 index = mlstAutomatedSubmissions->NewIndex();
        mlstAutomatedSubmissions->SetItemData(index, entry.Flags);
        mlstAutomatedSubmissions->SetSelected(index, entry.Selected);
    }
    mlstAutomatedSubmissions->SetSortColumn(sortColumn);
    if (m_listPane->ResubmitRecommended())
        m_listPane->List().AddRecommendedSubmissions();
    mlstAutomatedSubmissions->SetEnableRedraw(true);
    RefreshListDates();
}

void SubmitterForm::ReadControls()
{
    const auto text = [this](const char* name) { return m_plainLines.value(QString::fromLatin1(name))->text(); };
    const auto ticked = [this](const char* name) { return m_boxes.value(QString::fromLatin1(name))->isChecked(); };
    m_mission.Domain = SubmitterMissionRules::StoredDomain(text("txtDomain"));
    m_mission.Name = text("txtName").trimmed();
    m_mission.Email = text("txtEmail").trimmed();
    m_mission.Language = text("txtLanguage");
    m_mission.Country = text("txtCountry");
    m_mission.Keywords = KeywordsTabbed->KeywordsText();
    m_mission.WebSiteTitle = KeywordsTabbed->WebSiteTitle();
    m_mission.Description = KeywordsTabbed->Description();
    m_mission.VerifyPageExists = ticked("chkVerifyPageExists");
    m_mission.WarnIfTooMany = ticked("chkWarnIfTooMany");
    m_mission.SkipRankingUrls = ticked("chkSkipRanking") ? 1 : 0;
    m_mission.SkipRankingPosition = text("txtRankPosition");
    m_mission.SkipRankingDays = text("txtRankDays");
    m_mission.OutputPath = SubmitterMissionRules::StoredOutputPath(text("txtOutputPath"));
    m_mission.Timeout = SubmitterBoxNumber<qint16>(text("txtTimeout"), m_mission.Timeout);
    m_mission.SimulSubmissions = SubmitterBoxNumber<qint16>(text("txtSimulSubmissions"), m_mission.SimulSubmissions);
    m_mission.Retry = SubmitterBoxNumber<qint16>(text("RetryText"), m_mission.Retry);
    m_mission.Wait = SubmitterBoxNumber<qint16>(text("WaitText"), m_mission.Wait);
    m_mission.Archive = ticked("chkArchive");
    m_mission.ArchiveDays = SubmitterBoxNumber<qint32>(text("txtArchiveDays"), m_mission.ArchiveDays);
    m_mission.ArchiveResults = ticked("chkArchiveResults");
    m_mission.SlowSubmit = ticked("chkSlowSubmit");
    m_mission.MinSubmitDelay = SubmitterBoxNumber<qint16>(text("txtMinSubmitDelay"), m_mission.MinSubmitDelay);
    m_mission.MaxSubmitDelay = SubmitterBoxNumber<qint16>(text("txtMaxSubmitDelay"), m_mission.MaxSubmitDelay);
    m_mission.IncludeGuidedOnReport = ticked("chkIncludeGuidedOnReport");
    // A number box shows the number the mission keeps: a text past the
    // value's range keeps the old value, and the box says so.
    const struct {
        const char* box;
        qint32 value;
    } numbers[] = {{"txtTimeout", m_mission.Timeout},           {"txtSimulSubmissions", m_mission.SimulSubmissions},
                   {"RetryText", m_mission.Retry},              {"WaitText", m_mission.Wait},
                   {"txtArchiveDays", m_mission.ArchiveDays},   {"txtMinSubmitDelay", m_mission.MinSubmitDelay},
                   {"txtMaxSubmitDelay", m_mission.MaxSubmitDelay}};
    for (const auto& number : numbers) {
        QLineEdit* box = m_plainLines.value(QString::fromLatin1(number.box));
        if (box->text() != SubmitterNumber(number.value))
            box->setText(SubmitterNumber(number.value));
    }
    m_mission.EmailReports = ticked("chkEmail");
    m_mission.SMTPto = m_reportsPane->AddressText(QStringLiteral("txtSMTPto"));
    m_mission.SMTPbccto = m_reportsPane->AddressText(QStringLiteral("txtSMTPbccto"));
    m_mission.SMTPfrom = text("txtSMTPfrom");
    m_mission.SMTPSubject = text("txtSMTPSubject");
    m_mission.SMTPTemplate = text("txtSMTPTemplate");
    m_mission.SMTPserver = text("txtSMTPserver");
    m_mission.ZipAttachment = ticked("chkZipAttachment");
    m_mission.IncludeSubmissionResults = ticked("chkIncludeSubmissionResults");
    m_mission.CompanyLogo = m_reportSettings->CompanyLogo();
    m_mission.CompanyName = m_reportSettings->CompanyName();
    m_mission.CompanyWebsite = m_reportSettings->CompanyWebsite();
    m_mission.HideSerpcompass = m_reportSettings->SuppressMentionOfSerpcompass();
    m_mission.TemplateTheme = m_reportSettings->TemplateTheme().toString();
    // The accounts the run asked for are the mission's.
    m_mission.LogInInfo = m_run->LogInInfo();
    m_mission.ResubmitRecommended = m_listPane->ResubmitRecommended() ? 1 : 0;
    m_mission.WarnedGuidedLimit = m_guidedPane->Guided().WarnedGuidedLimit();
    // The recommended rows at the list's end are not the mission's.
    m_mission.SubmitPages.clear();
    for (qint32 row = 1; row <= m_listPane->List().UserRowCount(); ++row)
        m_mission.SubmitPages.append({RowPage(row), RowEngine(row), RowItemData(row), RowSelected(row)});
    // In the file's order, the rows added since after them in the list's.
    const auto place = [this](const SubmitPageEntry& entry) {
        return m_fileRowOrder.value(RowOrderKey(entry), std::numeric_limits<qint32>::max());
    };
    std::stable_sort(m_mission.SubmitPages.begin(), m_mission.SubmitPages.end(),
                     [&](const SubmitPageEntry& a, const SubmitPageEntry& b) { return place(a) < place(b); });
}

#include "moc_submitter_form.cpp"
