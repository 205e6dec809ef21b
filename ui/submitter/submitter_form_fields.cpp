// The Submitter window's rows, fields and the places it takes the person to:
// what its run and its checks read and set through the window's interfaces.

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
#include <QComboBox>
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

// ---- help

qint32 SubmitterForm::CurrentHelpTopic() const
{
    const qint32 tab = m_tabs->currentIndex() + 1;
    qint32 topic = 143;
    if (tab == 1)
        topic = 351;
    else if (tab == m_nKeywordsTab)
        topic = 398;
    else if (tab == 2)
        topic = 368;
    else if (tab == m_nOptionsTab)
        topic = 189;
    else if (tab == m_nCustomizeTab)
        topic = 406;
    else if (tab == m_nResultsTab)
        topic = 407;
    return topic;
}

void SubmitterForm::cmdHelp_Click()
{
    ShowHelp();
}

void SubmitterForm::ShowHelp()
{
    // F1, the tool bar's help button and the Help button all show the topic
    // of the tab in front.
    SetHelpContextID(CurrentHelpTopic());
    ChildWindow::ShowHelp();
}

// Back and Next walk the sub-tabs of URLs/Engines and Options too.
// ---- the submission list

qint32 SubmitterForm::RowCount() const
{
    return mlstAutomatedSubmissions->Count();
}

bool SubmitterForm::RowSelected(qint32 row) const
{
    return row >= 1 && row <= RowCount() && mlstAutomatedSubmissions->Selected(row);
}

void SubmitterForm::SetRowSelected(qint32 row, bool selected)
{
    if (row >= 1 && row <= RowCount())
        mlstAutomatedSubmissions->SetSelected(row, selected);
}

QString SubmitterForm::RowPage(qint32 row) const
{
    return row >= 1 && row <= RowCount() ? mlstAutomatedSubmissions->Item(row, 1) : QString();
}

QString SubmitterForm::RowEngine(qint32 row) const
{
    return row >= 1 && row <= RowCount() ? mlstAutomatedSubmissions->Item(row, 2) : QString();
}

qint32 SubmitterForm::RowItemData(qint32 row) const
{
    return row >= 1 && row <= RowCount() ? mlstAutomatedSubmissions->ItemData(row) : 0;
}

void SubmitterForm::SetRowItemData(qint32 row, qint32 itemData)
{
    if (row >= 1 && row <= RowCount())
        mlstAutomatedSubmissions->SetItemData(row, itemData);
}

void SubmitterForm::RefreshListDates()
{
    m_listPane->List().RefreshListDates();
}

void SubmitterForm::GetCompareString(const QStringList& cells, QString& compareString)
{
    compareString = SubmissionList::CompareString(cells.value(0), cells.value(1));
}

QStringList SubmitterForm::GetListEngines() const
{
    QStringList engines;
    for (qint32 row = 1; row <= RowCount(); ++row)
        if (!engines.contains(RowEngine(row), Qt::CaseInsensitive))
            engines.append(RowEngine(row));
    return engines;
}

QString SubmitterForm::GetSubmissionListURL(qint32 row, bool bAddScheme) const
{
    return m_listPane->List().GetSubmissionListURL(row, bAddScheme);
}

// ---- the fields view of the check before a run

QString SubmitterForm::DomainText() const
{
    return m_plainLines.value(QStringLiteral("txtDomain"))->text();
}

QString SubmitterForm::Text(Field field) const
{
    switch (field) {
    case Field::Keywords: return KeywordsTabbed->KeywordsText();
    case Field::WebSiteTitle: return KeywordsTabbed->WebSiteTitle();
    case Field::Description: return KeywordsTabbed->Description();
    case Field::GuidedKeywords: return KeywordsGuided->KeywordsText();
    case Field::GuidedWebSiteTitle: return KeywordsGuided->WebSiteTitle();
    case Field::GuidedDescription: return KeywordsGuided->Description();
    case Field::CompanyWebsite: return m_reportSettings->CompanyWebsite();
    default: break;
    }
    QLineEdit* line = m_lines.value(field);
    return line ? line->text() : QString();
}

void SubmitterForm::SetText(Field field, const QString& text)
{
    switch (field) {
    case Field::Keywords: KeywordsTabbed->SetKeywords(text); return;
    case Field::WebSiteTitle: KeywordsTabbed->SetWebSiteTitle(text); return;
    case Field::Description: KeywordsTabbed->SetDescription(text); return;
    case Field::GuidedKeywords: KeywordsGuided->SetKeywords(text); return;
    case Field::GuidedWebSiteTitle: KeywordsGuided->SetWebSiteTitle(text); return;
    case Field::GuidedDescription: KeywordsGuided->SetDescription(text); return;
    case Field::CompanyWebsite:
        if (m_reportSettings->CompanyWebsite() != text)
            m_reportSettings->SetCompanyWebsite(text);
        return;
    default: break;
    }
    if (QLineEdit* line = m_lines.value(field); line && line->text() != text) {
        line->setText(text);
        m_modified = true;
    }
}

bool SubmitterForm::Ticked(Box box) const
{
    switch (box) {
    case Box::SkipRanking: return m_boxes.value(QStringLiteral("chkSkipRanking"))->isChecked();
    case Box::Archive: return m_boxes.value(QStringLiteral("chkArchive"))->isChecked();
    case Box::SlowSubmit: return m_boxes.value(QStringLiteral("chkSlowSubmit"))->isChecked();
    }
    return false;
}

bool SubmitterForm::CheckDomain()
{
    QString domain = Text(Field::Domain);
    bool cancel = false;
    const QString checked = MissionModule::CheckDomainText(domain, cancel, true, false, true);
    // The box holds the domain as the check cleaned it, which the run sends.
    SetText(Field::Domain, domain);
    if (cancel || checked.isEmpty()) {
        SelectTab(1, 0);
        Focus(Field::Domain);
        return false;
    }
    return true;
}

bool SubmitterForm::NeedsWebSiteTitle() const
{
    return modSubmitter::SitesNeedWebSiteTitle(*this);
}

bool SubmitterForm::NeedsExtendedData() const
{
    // Keywords are asked for only where an engine that needs the extended
    // data also sends them.
    return modSubmitter::GetExtendedEngineList(*this).size() > 2 && modSubmitter::SitesNeedKeywords(*this);
}

QString SubmitterForm::ExtendedEngineList() const
{
    return modSubmitter::GetExtendedEngineList(*this);
}

void SubmitterForm::BringToFront()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    activateWindow();
    // The focus goes back to where it was in this window (a field the end of
    // the run pointed to stays focused).
    if (QWidget* inner = focusWidget())
        inner->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void SubmitterForm::ShowOptionsField(qint32 subTab, const QString& controlName)
{
    SelectTab(m_nOptionsTab, subTab);
    // During a run the window is locked: the field takes the focus once it is over.
    if (m_nState != 0) {
        m_pendingOptionsField = std::make_pair(subTab, controlName);
        return;
    }
    QWidget* control = Control(controlName);
    if (control != nullptr && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

QWidget* SubmitterForm::DomainBox() const
{
    return Control(QStringLiteral("cboDomain"));
}

QLineEdit* SubmitterForm::AddListLine(QWidget* pane, const QString& comboName, const QString& lineName,
                                      const QString& caption, const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(comboName);
    combo->setEditable(true);
    auto* line = new QLineEdit;
    line->setObjectName(lineName);
    combo->setLineEdit(line);
    // What is typed stays as typed; the list is there to choose from.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    line->clear();
    auto* layout = qobject_cast<QFormLayout*>(pane->layout());
    if (layout == nullptr)
        layout = new QFormLayout(pane);
    layout->addRow(caption, combo);
    m_plainLines.insert(lineName, line);
    connect(line, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    // A text the list holds stands on its item, so that the arrow keys go on from there.
    connect(line, &QLineEdit::textChanged, combo, [combo](const QString& text) {
        const int item = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0 && item != combo->currentIndex())
            combo->setCurrentIndex(item);
    });
    // A choice from the list is the person's edit as much as typing is.
    connect(combo, &QComboBox::activated, this, [this] { m_modified = true; });
    return line;
}

void SubmitterForm::ClearVerifyPageExists()
{
    // The run saves the mission at its end, with the box as it then stands.
    if (auto* box = qobject_cast<QCheckBox*>(Control(QStringLiteral("chkVerifyPageExists"))))
        box->setChecked(false);
}

void SubmitterForm::SelectTab(qint32 tab, qint32 subTab)
{
    if (tab < 1 || tab > m_tabs->count())
        return;
    m_tabs->setCurrentIndex(tab - 1);
    if (tab == m_nOptionsTab && subTab >= 1 && subTab <= m_optionsSubTab->count())
        m_optionsSubTab->setCurrentIndex(subTab - 1);
}

void SubmitterForm::Focus(Field field)
{
    // The guided boxes stand on the Submission Assistant pane of the guided page.
    if (field == Field::GuidedKeywords || field == Field::GuidedWebSiteTitle || field == Field::GuidedDescription) {
        m_urlsSubTab->setCurrentIndex(1);
        GuidedSubTabs()->setCurrentIndex(2);
    }
    switch (field) {
    case Field::Keywords: KeywordsTabbed->KeywordsControl()->setFocus(); return;
    case Field::WebSiteTitle: KeywordsTabbed->WebSiteTitleControl()->setFocus(); return;
    case Field::Description: KeywordsTabbed->DescriptionControl()->setFocus(); return;
    case Field::GuidedKeywords: KeywordsGuided->KeywordsControl()->setFocus(); return;
    case Field::GuidedWebSiteTitle: KeywordsGuided->WebSiteTitleControl()->setFocus(); return;
    case Field::GuidedDescription: KeywordsGuided->DescriptionControl()->setFocus(); return;
    default: break;
    }
    if (QLineEdit* line = m_lines.value(field))
        line->setFocus();
}

bool SubmitterForm::ValidateEmailSettings()
{
    return m_reportsPane->Reports().ValidateEmailSettings();
}

