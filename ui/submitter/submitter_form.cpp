#include "ui/submitter/submitter_form.h"

#include "core/data_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "reporter/mission_options.h"
#include "submitter/submitter_mission_file.h"
#include "submitter/submitter_validation.h"
#include "ui/shell/main_mdi_form.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFormLayout* SubmitterPaneLayout(QWidget* pane)
{
    if (auto* layout = qobject_cast<QFormLayout*>(pane->layout()))
        return layout;
    return new QFormLayout(pane);
}

} // namespace

SubmitterForm::SubmitterForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmSubmitter"));
    BuildStandardMenus();
    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), tr("&Mission"), QStringLiteral("mnuWindow"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), tr("&Start")), &QAction::triggered, this,
            [this] { cmdStart_Click(); });
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
        connect(AddMenuItem(file, QStringLiteral("mnuFileSave"), tr("&Save"), QKeySequence::Save),
                &QAction::triggered, this, [this] { mnuFileSave_Click(); });
    }

    auto* root = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabSubmitter"));
    root->addWidget(m_tabs);

    auto* site = new QWidget;
    AddLine(site, QStringLiteral("txtDomain"), tr("Domain:"), Field::Domain);
    AddLine(site, QStringLiteral("txtName"), tr("Name:"), Field::Name);
    auto* email = new QLineEdit;
    email->setObjectName(QStringLiteral("txtEmail"));
    SubmitterPaneLayout(site)->addRow(tr("E-mail:"), email);
    AddLine(site, QStringLiteral("txtCompanyWebsite"), tr("Company website:"), Field::CompanyWebsite);
    m_tabs->addTab(site, tr("1. Web Site"));

    auto* keywords = new QWidget;
    AddLine(keywords, QStringLiteral("txtWebSiteTitle"), tr("Title:"), Field::WebSiteTitle);
    // A plain stand-in for the keywords control.
    m_keywords = new QPlainTextEdit;
    m_keywords->setObjectName(QStringLiteral("txtKeywords"));
    SubmitterPaneLayout(keywords)->addRow(tr("Keywords:"), m_keywords);
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("txtDescription"));
    SubmitterPaneLayout(keywords)->addRow(tr("Description:"), m_description);
    m_tabs->addTab(keywords, tr("2. Keywords"));

    auto* options = new QWidget;
    AddLine(options, QStringLiteral("txtOutputPath"), tr("Results folder:"), Field::OutputPath);
    AddLine(options, QStringLiteral("txtTimeout"), tr("Time-out:"), Field::Timeout);
    AddLine(options, QStringLiteral("txtSimulSubmissions"), tr("Simultaneous submissions:"), Field::SimulSubmissions);
    AddLine(options, QStringLiteral("txtArchiveDays"), tr("Archive days:"), Field::ArchiveDays);
    AddLine(options, QStringLiteral("txtRankPosition"), tr("Skip ranking position:"), Field::RankPosition);
    AddLine(options, QStringLiteral("txtRankDays"), tr("Skip ranking days:"), Field::RankDays);
    m_archive = new QCheckBox(tr("Archive results"));
    m_archive->setObjectName(QStringLiteral("chkArchive"));
    m_slowSubmit = new QCheckBox(tr("Slow submissions"));
    m_slowSubmit->setObjectName(QStringLiteral("chkSlowSubmit"));
    m_skipRanking = new QCheckBox(tr("Skip engines ranking the site"));
    m_skipRanking->setObjectName(QStringLiteral("chkSkipRanking"));
    for (QCheckBox* box : {m_archive, m_slowSubmit, m_skipRanking}) {
        SubmitterPaneLayout(options)->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this] { m_modified = true; });
    }
    m_tabs->addTab(options, tr("3. Options"));
    for (QPlainTextEdit* edit : {m_keywords, m_description})
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });

    // Alt with a tab's digit shows that tab and puts the focus on its first box.
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, i] {
            m_tabs->setCurrentIndex(i);
            if (auto* first = m_tabs->widget(i)->findChild<QLineEdit*>())
                first->setFocus(Qt::ShortcutFocusReason);
        });
    }

    auto* start = new QPushButton(tr("&Start"));
    start->setObjectName(QStringLiteral("cmdStart"));
    connect(start, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    root->addWidget(start);

    WriteControls();
    m_modified = false;
    UpdateCaption();
}

SubmitterForm::~SubmitterForm() = default;

QLineEdit* SubmitterForm::AddLine(QWidget* pane, const QString& name, const QString& caption, Field field)
{
    auto* line = new QLineEdit;
    line->setObjectName(name);
    SubmitterPaneLayout(pane)->addRow(caption, line);
    m_lines.insert(field, line);
    connect(line, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    return line;
}

QWidget* SubmitterForm::Control(const QString& name) const
{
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
    setWindowTitle(m_fileName.isEmpty() ? tr("Submitter") : tr("Submitter - %1").arg(QFileInfo(m_fileName).fileName()));
}

void SubmitterForm::WriteControls()
{
    const auto set = [this](Field field, const QString& text) { m_lines.value(field)->setText(text); };
    set(Field::Domain, m_mission.Domain);
    set(Field::Name, m_mission.Name);
    set(Field::CompanyWebsite, m_mission.CompanyWebsite);
    set(Field::WebSiteTitle, m_mission.WebSiteTitle);
    set(Field::OutputPath, m_mission.OutputPath);
    set(Field::RankPosition, m_mission.SkipRankingPosition);
    set(Field::RankDays, m_mission.SkipRankingDays);
    set(Field::ArchiveDays, QString::number(m_mission.ArchiveDays));
    findChild<QLineEdit*>(QStringLiteral("txtEmail"))->setText(m_mission.Email);
    m_keywords->setPlainText(m_mission.Keywords);
    m_description->setPlainText(m_mission.Description);
    m_archive->setChecked(m_mission.Archive);
    m_slowSubmit->setChecked(m_mission.SlowSubmit);
}

void SubmitterForm::ReadControls()
{
    m_mission.Domain = Text(Field::Domain);
    m_mission.Name = Text(Field::Name);
    m_mission.CompanyWebsite = Text(Field::CompanyWebsite);
    m_mission.WebSiteTitle = Text(Field::WebSiteTitle);
    m_mission.OutputPath = Text(Field::OutputPath);
    m_mission.SkipRankingPosition = Text(Field::RankPosition);
    m_mission.SkipRankingDays = Text(Field::RankDays);
    bool ok = false;
    const qint32 days = Text(Field::ArchiveDays).toInt(&ok);
    if (ok)
        m_mission.ArchiveDays = days;
    m_mission.Email = findChild<QLineEdit*>(QStringLiteral("txtEmail"))->text();
    m_mission.Keywords = m_keywords->toPlainText();
    m_mission.Description = m_description->toPlainText();
    m_mission.Archive = m_archive->isChecked();
    m_mission.SlowSubmit = m_slowSubmit->isChecked();
}

bool SubmitterForm::LoadSubmitterMission(const QString& path)
{
    CDataStore store;
    store.SetFileName(path);
    if (!store.Load() || store.LoadFailed())
        return false;
    SubmitterMission mission;
    if (!SubmitterMissionFile::Read(store, mission, {}))
        return false;
    m_mission = mission;
    m_fileName = path;
    WriteControls();
    m_modified = false;
    UpdateCaption();
    MakeVisible();
    return true;
}

bool SubmitterForm::SaveSubmitterMission(const QString& path, QString* why)
{
    ReadControls();
    CDataStore store;
    store.SetFileName(path);
    if (QFileInfo::exists(path))
        store.Load();
    if (!SubmitterMissionFile::Write(store, m_mission, why))
        return false;
    if (!store.Save())
        return false;
    m_fileName = path;
    m_modified = false;
    UpdateCaption();
    return true;
}

void SubmitterForm::mnuFileSave_Click()
{
    if (!m_fileName.isEmpty())
        SaveSubmitterMission(m_fileName);
}

bool SubmitterForm::WriteMission(bool /*quiet*/)
{
    return !m_fileName.isEmpty() && SaveSubmitterMission(m_fileName);
}

QString SubmitterForm::DomainText() const
{
    return Text(Field::Domain);
}

bool SubmitterForm::ValidateFields()
{
    return SubmitterValidation::ValidateFields(*this);
}

void SubmitterForm::cmdStart_Click()
{
    if (!ValidateFields())
        return;
    // Start saves the mission first so the run reads what the window shows.
    WriteMission(true);
}

QString SubmitterForm::Text(Field field) const
{
    switch (field) {
    case Field::Keywords:
        return m_keywords->toPlainText();
    case Field::Description:
        return m_description->toPlainText();
    default:
        break;
    }
    QLineEdit* line = m_lines.value(field);
    return line ? line->text() : QString();
}

void SubmitterForm::SetText(Field field, const QString& text)
{
    switch (field) {
    case Field::Keywords:
        m_keywords->setPlainText(text);
        return;
    case Field::Description:
        m_description->setPlainText(text);
        return;
    default:
        break;
    }
    if (QLineEdit* line = m_lines.value(field))
        line->setText(text);
}

bool SubmitterForm::Ticked(Box box) const
{
    switch (box) {
    case Box::SkipRanking: return m_skipRanking->isChecked();
    case Box::Archive: return m_archive->isChecked();
    case Box::SlowSubmit: return m_slowSubmit->isChecked();
    }
    return false;
}

bool SubmitterForm::CheckDomain()
{
    QString domain = Text(Field::Domain);
    bool cancel = false;
    const QString checked = MissionModule::CheckDomainText(domain, cancel, true, false, true);
    if (cancel || checked.isEmpty()) {
        SelectTab(1, 0);
        Focus(Field::Domain);
        return false;
    }
    return true;
}

void SubmitterForm::SelectTab(qint32 tab, qint32 /*subTab*/)
{
    if (tab >= 1 && tab <= m_tabs->count())
        m_tabs->setCurrentIndex(tab - 1);
}

void SubmitterForm::Focus(Field field)
{
    if (field == Field::Keywords) {
        m_keywords->setFocus();
        return;
    }
    if (QLineEdit* line = m_lines.value(field))
        line->setFocus();
}

bool SubmitterForm::QueryUnload()
{
    ReadControls();
    if (!m_modified)
        return true;
    const PromptAnswer answer = Prompt::Message(tr("Do you want to save the changes to this Submitter mission?"),
                                                PromptButtons::YesNoCancel, PromptIcon::Question, windowTitle());
    if (answer == PromptAnswer::No)
        return true;
    if (answer != PromptAnswer::Yes)
        return false;
    QString path = m_fileName;
    if (path.isEmpty())
        path = FileDialogs::SaveFile(tr("Save Submitter Mission"), QString(),
                                     QStringLiteral("Submitter Mission Files (*.smis)|*.smis"));
    // A refused dialog or a failed save keeps the window open with its changes.
    return !path.isEmpty() && SaveSubmitterMission(path);
}
