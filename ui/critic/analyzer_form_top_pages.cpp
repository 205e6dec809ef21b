// The top pages of the analysis window's Start: the check of the top-pages
// list and the collecting Reporter mission the window waits for.
#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "critic/analyzer_info.h"
#include "critic/top_pages_check.h"
#include "reports/top_pages_list.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

bool frmAnalyzer::TopPagesEntry()
{
    // While the collecting mission runs, Start is its Stop.
    if (m_topPagesMission && m_topPagesMission->Waiting()) {
        m_topPagesMission->Stop();
        return true;
    }
    if (!m_bReporterReturnAfterMission)
        return false;
    // The collecting mission is over: the window waits no more.
    m_running = false;
    cmdStart->setEnabled(true);
    if (m_bRunInProgress) {
        // It was stopped: the analysis ends cancelled.
        m_bRunInProgress = false;
        m_bReporterReturnAfterMission = false;
        const QString cancelled = CommonModule::GetLocalizedString(8745, QStringLiteral("Rirodi Run Cancelled!"));
        lblStatus->setText(cancelled);
        GlobalModule::SetStatus(cancelled);
        return true;
    }
    return false;
}

bool frmAnalyzer::CheckTopPages(CAnalyzerInfo& request)
{
    if (request.TopXXCount <= 0) {
        m_bReporterReturnAfterMission = false;
        return true;
    }
    TopPagesCheck::Fields fields;
    fields.Domain = ComboDomainName->currentText();
    fields.EngineName = engineList->SelectedItem();
    fields.Keyword = keywordBasket->SelectedKeyword();
    fields.TopXXCount = txtTopXXCount->text();
    fields.ReporterReturnAfterMission = m_bReporterReturnAfterMission;
    TopPagesCheck::Hooks hooks;
    hooks.StartTopPagesMission = [this] { StartTopPagesMission(); };
    AnalyzerStartChecks::StartStop where;
    const qint16 result = TopPagesCheck::ValidateTopXXPages(
        ModAnalyzer::TopPagesListPath(fields.EngineName, fields.Keyword), fields, hooks, where);
    txtTopXXCount->setText(fields.TopXXCount);
    m_bReporterReturnAfterMission = false;
    if (result == TopPagesCheck::MissionStarted) {
        // The window waits for the mission, unless none could be started.
        if (!m_topPagesMission || !m_topPagesMission->Waiting()) {
            cmdStart->setEnabled(true);
            m_running = false;
        }
        return false;
    }
    if (result == TopPagesCheck::Adjust) {
        cmdStart->setEnabled(true);
        m_running = false;
        if (where.Tab > 0 && where.Tab <= tabAnalyzer->count())
            tabAnalyzer->setCurrentIndex(where.Tab - 1);
        if (QWidget* focus = findChild<QWidget*>(where.Focus))
            focus->setFocus();
        return false;
    }
    if (result == TopPagesCheck::Skip)
        request.TopXXCount = 0;
    else
        request.TopXXCount = static_cast<qint16>(AnalyzerStartChecks::LeadingInteger(fields.TopXXCount));
    return true;
}

void frmAnalyzer::StartTopPagesMission()
{
    if (m_topPagesMission)
        m_topPagesMission->deleteLater();
    m_topPagesMission = new TopPagesMission(*this, this);
    TopPagesMission::Request request;
    request.Domain = ComboDomainName->currentText().trimmed();
    request.Keyword = keywordBasket->SelectedKeyword();
    request.EngineName = engineList->SelectedItem();
    request.TopXXCount = txtTopXXCount->text();
    // Waiting: stopped from the Reporter's window, or by closing this one.
    m_running = true;
    cmdStart->setEnabled(false);
    lblStatus->setText(CommonModule::GetLocalizedString(8782, QStringLiteral("Search Positions for %1"))
                           .replace(QLatin1String("%1"), request.Domain));
    if (!m_topPagesMission->Start(request)) {
        // No mission could be started: Start carries on as after a run that
        // found nothing.
        m_bRunInProgress = false;
        m_bReporterReturnAfterMission = true;
        QMetaObject::invokeMethod(this, &frmAnalyzer::cmdStart_Click, Qt::QueuedConnection);
    }
}
