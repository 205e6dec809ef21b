#include "critic/critic_analyzer.h"

#include "core/case_fold.h"
#include "core/common_module.h"
#include "core/data_store.h"
#include "core/html_char_encoding.h"
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "critic/last_modified_marker.h"
#include "critic/mod_analyzer.h"
#include "critic/page_decoder.h"
#include "missions/ikeyword_basket.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QFile>


namespace {

const QString Module = QStringLiteral("CCriticAnalyzer");

// Slots of the phrase's words; words past the last slot take no part.
constexpr qsizetype WordSlots = 51;
// A not-found text counts when it begins at one of the page's first 499 characters.
constexpr qsizetype NotFoundReach = 499;
// A page whose trimmed text is shorter than this is no page to analyse.
constexpr qsizetype ShortestPage = 20;

QString EngineValue(const QString& engine, const QString& name, const QString& defaultValue)
{
    return GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(engine) + name, defaultValue).toString();
}

// The whole number at the start of the text, 0 when it has none.
qint64 LeadingNumber(const QString& text)
{
    const QString value = ModAnalyzer::TrimSpaces(text);
    qsizetype end = 0;
    if (end < value.size() && (value.at(end) == u'-' || value.at(end) == u'+'))
        ++end;
    while (end < value.size() && value.at(end).isDigit() && value.at(end).unicode() < 128)
        ++end;
    return value.left(end).toLongLong();
}

// The text begins before reach in the page's upper-cased start.
bool OccursWithin(const QString& upperPageStart, const QString& text, qsizetype reach)
{
    const qsizetype at = upperPageStart.indexOf(CommonModule::ToUpperCase(text));
    return at >= 0 && at < reach;
}

} // namespace

void CCriticAnalyzer::SetInfo(CAnalyzerInfo* info)
{
    m_oInfo = info;
    m_request = info;
}

void CCriticAnalyzer::SetUpRun()
{
    TraceScope trace(Module, QStringLiteral("Sub SetUpRun"));
    if (!m_oInfo)
        throw AppError(91, QStringLiteral("The analysis has no request"), Module);
    CAnalyzerInfo& info = *m_oInfo;
    AnalysisFlags& flags = AnalysisFlags::Instance();

    flags.g_bMainPageDownloadFailed = false;
    if (!flags.g_bDeepSearchRunning)
        flags.g_bConnectionChecked = false;
    flags.g_bSilentAnalysis = info.AnalyzeRequest == 3;
    flags.g_bCancelAnalysis = false;
    flags.g_bAnalyzingComparisonPages = false;

    // A phrase that begins with a double quote is exact, closed or not; one
    // that only ends with a quote is not, and keeps it.
    QString phrase = info.Page_SearchKeywords;
    bool exact = false;
    if (phrase.startsWith(u'"')) {
        phrase = ModAnalyzer::TrimSpaces(phrase.mid(1));
        if (phrase.endsWith(u'"'))
            phrase = ModAnalyzer::TrimSpaces(phrase.left(phrase.size() - 1));
        exact = true;
    }
    SetIsExactPhrase(exact);

    SetCaseSensitive(info.Page_CaseSensitive == 1);
    SetPartialMatch(info.Page_PartialMatch != 0);
    if (exact && m_bPartialMatch) {
        SetPartialMatch(false);
        info.Page_PartialMatch = 0;
        IAnalyzerForm* form = IAnalyzerForm::RunningForm();
        if (form && form->Visible() && form->KeywordBasket1())
            form->KeywordBasket1()->SetPartialMatch(false);
    }

    m_Documents.SetSearchWords(phrase);
    m_sSearchPhrase = m_bCaseSensitive ? phrase : CommonModule::ToUpperCase(phrase);

    // Every blank ends a word, so two blanks in a row, or a blank at the end,
    // give an empty word that counts all the same.
    QStringList words;
    for (const QString& segment : m_sSearchPhrase.split(u' ')) {
        if (words.size() == WordSlots)
            break;
        words << ModAnalyzer::TrimSpaces(segment);
    }
    m_asSearchWords = words;
    m_nLastWordIndex = qint16(words.size() - 1);
    SetSearchWordCount(qint16(words.size()));

    if (info.Page_OriginalLocation.isEmpty()) {
        if (!info.Page_URLIn.isEmpty())
            info.Page_OriginalLocation = info.Page_URLIn;
        else if (!info.Page_FilePath_Name.isEmpty())
            info.Page_OriginalLocation = info.Page_FilePath_Name;
    }

    flags.g_bAnalysisSkipped = false;
    m_oStatistics = &StatisticsStoreFor(m_nLastWordIndex, exact);
}

CDataStore& CCriticAnalyzer::StatisticsStoreFor(qint32 lastWordIndex, bool exactPhrase)
{
    if (lastWordIndex > 0)
        return exactPhrase ? GlobalModule::EngineKB() : GlobalModule::EngineKBPt();
    return GlobalModule::EngineKBSg();
}

QString CCriticAnalyzer::GenericStatisticsRecord()
{
    return CommonModule::GetLocalizedString(4922, QStringLiteral("Generic Search Engine"));
}

void CCriticAnalyzer::PrepareReportStores()
{
    GlobalModule::CriticKB().FirstRecord();
    const QString engine = m_oInfo ? ModAnalyzer::TrimSpaces(m_oInfo->Page_SearchEngine) : QString();
    // The engine's own record, else the generic engine's, in the store of the
    // phrase and then (for an exact phrase) in the store of inexact phrases.
    QList<CDataStore*> stores{&StatisticsStoreFor(m_nLastWordIndex, IsExactPhrase())};
    if (stores.first() != &StatisticsStoreFor(m_nLastWordIndex, false))
        stores.append(&StatisticsStoreFor(m_nLastWordIndex, false));
    m_oStatistics = stores.first();
    m_sStatisticsRecord.clear();
    for (CDataStore* store : stores) {
        for (const QString& record : {engine, GenericStatisticsRecord()}) {
            if (record.isEmpty())
                continue;
            store->FindRecord(record);
            if (!store->BadRecord()) {
                m_oStatistics = store;
                m_sStatisticsRecord = record;
                return;
            }
        }
    }
    m_oStatistics->FindRecord(engine);
}

bool CCriticAnalyzer::LoadPageText(const QString& sFile, QString& sText, qint32& nLength, double& dModified) const
{
    TraceScope trace(Module, QStringLiteral("Function LoadPageText"), {{QStringLiteral("sFile"), sFile}});
    // The page is read as the download left it: in the charset its first META
    // names (the download marks the charset the server announced), else as
    // UTF-8 when it is valid UTF-8, else as Windows-1252.
    // The page held before goes first; the file is read in pieces, and the
    // text changed where it lies, so that the page is held once.
    sText.clear();
    QString text = PageDecoder::DecodeFile(sFile).text;
    // The Last-Modified marker is looked for as the same pass goes.
    const qsizetype marker =
        modHTMLCharEncoding::BlankLessThansAndDecodeEntitiesInPlace(text, ModAnalyzer::LastModifiedMarkerStart());
    dModified = ModAnalyzer::TakeLastModifiedMarkerAt(text, marker);
    nLength = qint32(text.size());
    sText = std::move(text);
    return true;
}

bool CCriticAnalyzer::HasNotFoundText(const QString& pageText)
{
    const QString messages = GlobalModule::CriticKBConfig().Get(QStringLiteral("NotFoundMsgs"), QString()).toString();
    if (!messages.contains(u'|'))
        return false;
    const QStringList entries = messages.left(messages.lastIndexOf(u'|')).split(u'|');
    qsizetype longest = 0;
    for (const QString& entry : entries)
        longest = std::max(longest, entry.size());
    // Only the start of the page can hold an entry that begins within reach.
    const QString upperStart = CommonModule::ToUpperCase(pageText.left(NotFoundReach + longest));
    for (const QString& entry : entries) {
        const QString text = ModAnalyzer::TrimSpaces(entry);
        if (!text.isEmpty() && OccursWithin(upperStart, text, NotFoundReach))
            return true;
    }
    return false;
}

bool CCriticAnalyzer::IsValidPage() const
{
    if (ModAnalyzer::TrimmedSpacesSize(m_sPageText) < ShortestPage)
        return false;
    if (HasNotFoundText(m_sPageText))
        return false;
    if (AnalysisFlags::Instance().g_bDeepSearchRunning && IsExactPhrase() &&
        CaseFold::IndexOfUpper(m_sPageText, CommonModule::ToUpperCase(m_sSearchPhrase)) < 0)
        return false;
    return true;
}

QString CCriticAnalyzer::SearchWord(const QString& index) const
{
    bool ok = false;
    const int slot = ModAnalyzer::TrimSpaces(index).toInt(&ok);
    if (!ok || slot < 0 || slot >= WordSlots)
        throw AppError(9, QStringLiteral("Subscript out of range"), Module);
    return slot < m_asSearchWords.size() ? m_asSearchWords.at(slot) : QString();
}

bool CCriticAnalyzer::PrintDetail() const
{
    return !(m_oInfo && m_oInfo->Page_Summarize == 1);
}

bool CCriticAnalyzer::DeepSearchSuppressedFor(const QString& engine)
{
    return LeadingNumber(EngineValue(engine, QStringLiteral("DontDoDeepSearch"), QStringLiteral("0"))) != 0;
}

bool CCriticAnalyzer::AsianEngineFor(const QString& engine)
{
    const QString upper = CommonModule::ToUpperCase(EngineValue(engine, QStringLiteral("Region"), QString()));
    return upper == QLatin1String("CHINA") || upper == QLatin1String("JAPAN");
}

bool CCriticAnalyzer::IsDeepSearchSuppressed() const
{
    if (!m_bDeepSearchSuppressedKnown) {
        m_bDeepSearchSuppressed = DeepSearchSuppressedFor(m_oInfo ? m_oInfo->Page_SearchEngine : QString());
        m_bDeepSearchSuppressedKnown = true;
    }
    return m_bDeepSearchSuppressed;
}

bool CCriticAnalyzer::IsAsianEngine() const
{
    if (!m_bAsianEngineKnown) {
        m_bAsianEngine = AsianEngineFor(m_oInfo ? m_oInfo->Page_SearchEngine : QString());
        m_bAsianEngineKnown = true;
    }
    return m_bAsianEngine;
}
