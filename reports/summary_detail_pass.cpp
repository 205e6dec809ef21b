/*
 * Makes the runs of searches and the Detail keyword list once, then serves later pages from memory
 * and from the kept file. Each result remembers the collection's address and count it was made
 * from. The list is copied into the file while the first page is written; when keeping fails,
 * pages call make themselves.
 */
#include "reports/summary_detail_pass.h"
#include "reports/summary_detail_prefetch.h"

#include "reports/report_output.h"

#include <QFile>

SummaryDetailPass::SummaryDetailPass(QString keepFile) : m_keepPath(std::move(keepFile))
{
    if (m_keepPath.isEmpty())
        return;
    // Made at once, so that the name is taken.
    m_keep = std::make_unique<QFile>(m_keepPath);
    // The file's own buffer would only copy what the page's output gathered.
    if (!m_keep->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_keep.reset();
        m_keepFailed = true;
    }
}

// Defined here because the unique_ptr needs the whole QFile type, which the header only declares.
SummaryDetailPass::~SummaryDetailPass()
{
    if (m_keep) {
        m_keep->close();
        QFile::remove(m_keepPath);
    }
}

const std::vector<SummaryDetailPass::SearchRun>& SummaryDetailPass::SearchRuns(const EngineCollection& searches)
{
    if (m_runsFrom.Is(searches))
        return m_runs;
    m_runs.clear();
    m_runsFrom = {&searches, searches.Count()};
    const qint32 count = searches.Count();
    const auto all = searches.begin();
    for (qint32 i = 0; i < count; ++i) {
        SummaryDetailPrefetch::PrefetchSearch(all, i, count);
        const EngineClass& search = *all[i];
        const QString& engine = search.EngineName();
        const bool keywordless = search.Keyword().isEmpty();
        const bool refused = !search.Refusal().isEmpty();
        // Searches of one engine mostly share one text of its name.
        SearchRun* last = m_runs.empty() ? nullptr : &m_runs.back();
        // Keywords "x", "y" and none of one engine give two runs: first 0, count 2, and first 2,
        // count 1.
        if (last && last->keywordless == keywordless &&
            ((last->engine.constData() == engine.constData() && last->engine.size() == engine.size()) ||
             last->engine == engine)) {
            ++last->count;
            last->refusals = last->refusals || refused;
        } else {
            m_runs.push_back(SearchRun{engine, i, 1, keywordless, refused});
        }
    }
    return m_runs;
}

void SummaryDetailPass::WriteDetailKeyList(const EngineCollection& searches, ReportOutput& out,
                                           const std::function<void(ReportOutput&)>& make)
{
    if (m_keyListSize >= 0 && m_keyListFrom.Is(searches) && m_keep->seek(0)) {
        out.ReadPart(*m_keep, m_keyListSize);
        return;
    }
    // Cleared before the file is touched, so that a list broken off by an exception is not taken
    // as kept.
    m_keyListSize = -1;
    if (!m_keep || m_keepFailed) {
        make(out);
        return;
    }
    if (!m_keep->resize(0) || !m_keep->seek(0)) {
        m_keepFailed = true;
        make(out);
        return;
    }
    out.BeginCopy(m_keep.get());
    try {
        make(out);
    } catch (...) {
        out.EndCopy();
        throw;
    }
    const qint64 size = out.EndCopy();
    // The page already has its list in out; only the kept copy is given up.
    if (size < 0) {
        m_keepFailed = true;
        return;
    }
    m_keyListSize = size;
    m_keyListFrom = {&searches, searches.Count()};
}
