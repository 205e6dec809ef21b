#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "critic/analyzer_areas.h"
#include "critic/analyzer_info.h"
#include "critic/analyzer_request_fill.h"
#include "critic/analyzer_start_checks.h"
#include "critic/critic_mission_file.h"
#include "critic/external_editor.h"
#include "critic/mod_analyzer.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/config_store.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/browser_launcher.h"
#include "ui/shell/main_mdi_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QString AnalyzerText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

template <typename T>
T* AnalyzerNamed(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmAnalyzer::frmAnalyzer(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmAnalyzer"));
    setWindowTitle(AnalyzerText(5100, QStringLiteral("Page Analysis")));
    auto* layout = new QVBoxLayout(this);
    tabAnalyzer = AnalyzerNamed(new QTabWidget, QStringLiteral("tabAnalyzer"));
    layout->addWidget(tabAnalyzer, 1);

    auto* pagePane = new QWidget;
    auto* form = new QFormLayout(pagePane);
    txtPage = AnalyzerNamed(new QLineEdit, QStringLiteral("TextPage"));
    ComboDomainName = AnalyzerNamed(new QComboBox, QStringLiteral("ComboDomainName"));
    ComboDomainName->setEditable(true);
    txtTopXXCount = AnalyzerNamed(new QLineEdit(QStringLiteral("0")), QStringLiteral("txtTopXXCount"));
    txtNoiseWordSize = AnalyzerNamed(new QLineEdit(QStringLiteral("2")), QStringLiteral("txtNoiseWordSize"));
    form->addRow(AnalyzerText(5101, QStringLiteral("&Page:")), txtPage);
    form->addRow(AnalyzerText(5102, QStringLiteral("&Domain:")), ComboDomainName);
    form->addRow(AnalyzerText(5103, QStringLiteral("&Top pages:")), txtTopXXCount);
    form->addRow(AnalyzerText(5104, QStringLiteral("Small &word size:")), txtNoiseWordSize);
    tabAnalyzer->addTab(pagePane, AnalyzerText(5105, QStringLiteral("&1 Page")));

    keywordBasket = AnalyzerNamed(new KeywordBasket, QStringLiteral("KeywordBasket1"));
    keywordBasket->InitProperties();
    tabAnalyzer->addTab(keywordBasket, AnalyzerText(5106, QStringLiteral("&2 Keywords")));

    engineList = AnalyzerNamed(new EngineList, QStringLiteral("EngineList1"));
    engineList->SetCaption(QString());
    engineList->SetShowGenericEngine(true);
    engineList->SetSubmitOneVisible(false);
    engineList->SetMultiSelect(false);
    QString list = GlobalModule::GetEngineList();
    engineList->InitEngines(list, QString(),
                            GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    tabAnalyzer->addTab(engineList, AnalyzerText(5107, QStringLiteral("&3 Engine")));

    reportSettings = AnalyzerNamed(new ReportSettings, QStringLiteral("ReportSettings"));
    reportSettings->Load();
    tabAnalyzer->addTab(reportSettings, AnalyzerText(5108, QStringLiteral("&4 Report")));

    auto* editorPane = new QWidget;
    auto* editorBox = new QVBoxLayout(editorPane);
    txtEditor = AnalyzerNamed(new QPlainTextEdit, QStringLiteral("txtEditor"));
    editorBox->addWidget(txtEditor, 1);
    auto* editorButtons = new QHBoxLayout;
    cmdEditorLoad = AnalyzerNamed(new QPushButton(AnalyzerText(5117, QStringLiteral("&Load Page"))), QStringLiteral("cmdEditorLoad"));
    cmdFindNext = AnalyzerNamed(new QPushButton(AnalyzerText(5118, QStringLiteral("&Find Next"))), QStringLiteral("cmdFindNext"));
    cmdEditorSave = AnalyzerNamed(new QPushButton(AnalyzerText(5119, QStringLiteral("Sa&ve Page"))), QStringLiteral("cmdEditorSave"));
    cmdEditNow = AnalyzerNamed(new QPushButton(QStringLiteral("E&dit Web Page Now...")), QStringLiteral("cmdEditNow"));
    for (QPushButton* button : {cmdEditorLoad, cmdFindNext, cmdEditorSave, cmdEditNow})
        editorButtons->addWidget(button);
    editorButtons->addStretch(1);
    editorBox->addLayout(editorButtons);
    tabAnalyzer->addTab(editorPane, AnalyzerText(5109, QStringLiteral("&5 Editor")));
    connect(cmdEditorLoad, &QPushButton::clicked, this, [this] {
        if (!m_editor.LoadEditor(txtPage->text().trimmed()))
            lblStatus->setText(AnalyzerText(5120, QStringLiteral("The page could not be read.")));
        ShowEditorState();
    });
    connect(cmdEditorSave, &QPushButton::clicked, this, [this] {
        if (!m_editor.SavePage())
            lblStatus->setText(AnalyzerText(5121, QStringLiteral("The page could not be saved.")));
        ShowEditorState();
    });
    connect(cmdFindNext, &QPushButton::clicked, this, [this] {
        PageEditorSearch::Options options;
        options.partialMatching = keywordBasket->PartialMatch();
        options.caseSensitive = keywordBasket->CaseSensitive();
        if (m_editor.FindNext(keywordBasket->SelectedKeyword(), options) != PageEditorSearch::Outcome::Found)
            lblStatus->setText(AnalyzerText(5122, QStringLiteral("No more matches.")));
        txtEditor->setFocus();
    });
    // The user's own editor on the page file; a failed start disables the button.
    connect(cmdEditNow, &QPushButton::clicked, this, [this] {
        const auto start = [](const QString& program, const QStringList& arguments) {
            return BrowserLauncher::Instance().StartProgram(program, arguments);
        };
        if (ExternalEditor::EditPage(m_editor.PagePath(), start) == ExternalEditor::Outcome::StartFailed)
            cmdEditNow->setEnabled(false);
    });
    connect(txtEditor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_bActivated && !m_loadingEditor) {
            m_editor.TextBufferChanged();
            ShowEditorState();
        }
    });
    ShowEditorState();

    auto* buttons = new QHBoxLayout;
    lblStatus = AnalyzerNamed(new QLabel, QStringLiteral("lblStatus"));
    cmdStart = AnalyzerNamed(new QPushButton(AnalyzerText(5110, QStringLiteral("&Start"))), QStringLiteral("cmdStart"));
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(cmdStart);
    layout->addLayout(buttons);

    connect(cmdStart, &QPushButton::clicked, this, &frmAnalyzer::cmdStart_Click);
    for (QLineEdit* edit : {txtPage, txtTopXXCount, txtNoiseWordSize})
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(ComboDomainName, &QComboBox::currentTextChanged, this, [this] { MarkChanged(); });
    m_bActivated = true;
}

frmAnalyzer::~frmAnalyzer()
{
    if (IAnalyzerForm::RunningForm() == this)
        IAnalyzerForm::SetRunningForm(nullptr);
}

QString frmAnalyzer::Text() const
{
    return txtEditor->toPlainText();
}

void frmAnalyzer::SetText(const QString& text)
{
    m_loadingEditor = true;
    txtEditor->setPlainText(text);
    m_loadingEditor = false;
}

void frmAnalyzer::Select(qint32 start, qint32 length)
{
    QTextCursor cursor = txtEditor->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    txtEditor->setTextCursor(cursor);
}

void frmAnalyzer::ShowEditorState()
{
    cmdEditorSave->setEnabled(m_editor.SaveEnabled());
    cmdFindNext->setEnabled(!m_editor.PagePath().isEmpty());
    cmdEditNow->setEnabled(!m_editor.PagePath().isEmpty() && !GlobalModule::GetWebPageEditorPath(false).isEmpty());
}

void frmAnalyzer::MakeVisible()
{
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow())
        main->ShowChildForm(this);
    else
        show();
}

CriticMissionValues frmAnalyzer::Values() const
{
    CriticMissionValues values = m_kept;
    values.PageName = txtPage->text();
    values.DomainName = ComboDomainName->currentText();
    values.SearchEngine = engineList->SelectedItem();
    values.Keywords = keywordBasket->Keywords();
    values.SelectedKeyword = keywordBasket->SelectedKeyword();
    values.PartialMatches = keywordBasket->PartialMatch();
    values.CaseSensitive = keywordBasket->CaseSensitive();
    values.TopXXCount = txtTopXXCount->text();
    values.NoiseWordSize = txtNoiseWordSize->text();
    values.TemplateTheme = reportSettings->TemplateTheme().toString();
    return values;
}

void frmAnalyzer::SetValues(const CriticMissionValues& values)
{
    const bool activated = m_bActivated;
    m_bActivated = false;
    m_kept = values;
    txtPage->setText(values.PageName);
    ComboDomainName->setCurrentText(values.DomainName);
    if (!values.SearchEngine.isEmpty())
        engineList->SetSelectedItem(values.SearchEngine);
    keywordBasket->SetKeywords(values.Keywords);
    if (!values.SelectedKeyword.isEmpty())
        keywordBasket->SetSelectedKeyword(values.SelectedKeyword);
    keywordBasket->SetPartialMatch(values.PartialMatches);
    keywordBasket->SetCaseSensitive(values.CaseSensitive);
    keywordBasket->SetModified(false);
    txtTopXXCount->setText(values.TopXXCount);
    txtNoiseWordSize->setText(values.NoiseWordSize);
    if (!values.TemplateTheme.isEmpty())
        reportSettings->SetTemplateTheme(values.TemplateTheme);
    m_bActivated = activated;
    m_bModified = false;
}

bool frmAnalyzer::LoadAnalyzerMission(const QString& path)
{
    CriticMissionValues values;
    if (!CriticMissionFile::Load(path, values, reportSettings->TemplateTheme().toString()))
        return false;
    SetValues(values);
    m_missionPath = path;
    setWindowTitle(path);
    MakeVisible();
    return true;
}

bool frmAnalyzer::SaveAnalyzerMission(const QString& path)
{
    CAnalyzerInfo request;
    const CriticMissionValues values = Values();
    AnalyzerRequestFill::FillAnalyzerInfo(request, values, AnalyzerAreas::Boxes{}, QString());
    if (!CriticMissionFile::Save(path, values, request, QString()))
        return false;
    m_missionPath = path;
    m_bModified = false;
    keywordBasket->SetModified(false);
    return true;
}

void frmAnalyzer::mnuFileSave_Click()
{
    QString path = m_missionPath;
    if (path.isEmpty()) {
        path = FileDialogs::SaveFile(AnalyzerText(5111, QStringLiteral("Save Mission")),
                                     CriticMissionFile::SuggestedFileName(ComboDomainName->currentText(), txtPage->text()),
                                     QStringLiteral("Mission Files (*.cmis)|*.cmis"));
        if (path.isEmpty())
            return;
        path = CriticMissionFile::WithMissionExtension(path);
    }
    if (!SaveAnalyzerMission(path))
        lblStatus->setText(AnalyzerText(5112, QStringLiteral("The mission could not be saved.")));
}

bool frmAnalyzer::Modified() const
{
    return m_bModified || keywordBasket->Modified();
}

bool frmAnalyzer::QueryUnload()
{
    // Closing while the collecting mission runs stops it.
    if (m_topPagesMission && m_topPagesMission->Waiting()) {
        m_topPagesMission->Stop();
        return false;
    }
    if (m_running)
        return false;
    if (!Modified())
        return true;
    const PromptAnswer answer =
        Prompt::Message(AnalyzerText(5116, QStringLiteral("Save changes to this mission?")), PromptButtons::YesNoCancel,
                        PromptIcon::Question, AnalyzerText(5100, QStringLiteral("Page Analysis")));
    if (answer == PromptAnswer::No)
        return true;
    if (answer != PromptAnswer::Yes)
        return false;
    mnuFileSave_Click();
    return !Modified();
}

void frmAnalyzer::mnuMissionViewResults_Click()
{
    if (!m_kept.ResultsPath.isEmpty())
        NetscapeDDEModule::OpenMissionResultsFile(m_kept.ResultsPath, this, true, -1, QString());
}

void frmAnalyzer::cmdStart_Click()
{
    if (TopPagesEntry())
        return;
    if (m_running)
        return;
    if (IAnalyzerForm* other = IAnalyzerForm::RunningForm(); other && other != this) {
        lblStatus->setText(AnalyzerText(5113, QStringLiteral("Mission Already Running")));
        return;
    }
    m_running = true;
    cmdStart->setEnabled(false);

    AnalyzerStartChecks::StartFields fields;
    fields.Domain = ComboDomainName->currentText().trimmed();
    fields.Page = txtPage->text().trimmed();
    fields.Keyword = keywordBasket->SelectedKeyword();
    fields.KeywordCount = keywordBasket->KeywordCount();
    fields.ExactMatch = keywordBasket->ExactMatch();
    fields.EngineName = engineList->SelectedItem();
    fields.NoiseWordSize = txtNoiseWordSize->text();
    fields.TopXXCount = txtTopXXCount->text();
    AnalyzerStartChecks::StartStop stop;
    const bool passed = AnalyzerStartChecks::CheckPage(fields, stop) && AnalyzerStartChecks::CheckEngine(fields, stop)
                        && AnalyzerStartChecks::CheckKeyword(fields, stop)
                        && AnalyzerStartChecks::CheckWordSize(fields, stop)
                        && AnalyzerStartChecks::CheckTopCount(fields, stop);
    // Corrections made before a failure stay in the controls.
    txtPage->setText(fields.Page);
    ComboDomainName->setCurrentText(fields.Domain);
    if (!fields.Keyword.isEmpty() && fields.Keyword != keywordBasket->SelectedKeyword())
        keywordBasket->SetSelectedKeyword(fields.Keyword);

    if (!passed) {
        if (stop.Tab > 0 && stop.Tab <= tabAnalyzer->count())
            tabAnalyzer->setCurrentIndex(stop.Tab - 1);
        if (QWidget* focus = findChild<QWidget*>(stop.Focus))
            focus->setFocus();
    } else {
        CAnalyzerInfo request;
        AnalyzerRequestFill::FillAnalyzerInfo(request, Values(), AnalyzerAreas::Boxes{}, QString());
        if (!CheckTopPages(request))
            return;
        IAnalyzerForm::SetRunningForm(this);
        lblStatus->setText(AnalyzerText(5114, QStringLiteral("Analyzing...")));
        const QString report = ModAnalyzer::AnalyzePage(request, QString());
        IAnalyzerForm::SetRunningForm(nullptr);
        if (report.isEmpty()) {
            lblStatus->setText(AnalyzerText(5115, QStringLiteral("No report was made.")));
        } else {
            if (m_kept.ResultsPath != report)
                m_bModified = true; // the mission file keeps its latest report
            m_kept.ResultsPath = report;
            lblStatus->setText(report);
            NetscapeDDEModule::OpenMissionResultsFile(report, this, true, -1, QString());
        }
    }
    cmdStart->setEnabled(true);
    m_running = false;
}

void frmAnalyzer::Analyze()
{
    MakeVisible();
    tabAnalyzer->setCurrentIndex(0);
}

void frmAnalyzer::Analyze(const CAnalyzerInfo& request)
{
    SetTextPage(request.Page_FilePath_Name.isEmpty() ? request.Page_URLIn : request.Page_FilePath_Name);
    if (!request.Page_DomainName.isEmpty())
        ComboDomainName->setCurrentText(request.Page_DomainName);
    if (!request.Page_SearchKeywords.isEmpty())
        SetBasketKeywords(request.Page_SearchKeywords);
    if (!request.Page_SearchEngine.isEmpty())
        engineList->SetSelectedItem(request.Page_SearchEngine);
    Analyze();
    if (request.AnalyzeRequest == 2)
        cmdStart_Click();
}

QString frmAnalyzer::TextPage() const
{
    return txtPage->text();
}

void frmAnalyzer::SetTextPage(const QString& text)
{
    txtPage->setText(text);
}

IKeywordBasket* frmAnalyzer::KeywordBasket1()
{
    return keywordBasket;
}

void frmAnalyzer::SetBasketKeywords(const QString& keywords)
{
    keywordBasket->SetKeywords(keywords.split(QStringLiteral(", "), Qt::SkipEmptyParts).join(QStringLiteral("\r\n")));
}
