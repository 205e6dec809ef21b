#include "critic/critic_analyzer.h"

#include "critic/analyzer_info.h"
#include "critic/top_pages_change_check.h"

void CCriticAnalyzer::CheckForChangeIndicators(CCriticComparisonPages& pages)
{
    if (!m_oInfo)
        return;
    TopPagesChangeCheck check(*this, *m_oInfo, m_oInfo->ScanTopXX,
                              [this](const QString& path, QString& text, double& lastModified) {
                                  qint32 length = 0;
                                  LoadPageText(path, text, length, lastModified);
                              });
    check.CheckForChangeIndicators(pages);
    m_sStatusText = check.StatusText();
}
