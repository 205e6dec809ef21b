// The Summary and Detail step: every saved page of the run extracted into the
// match collections, then the Detail reports and the Summary report.
#include "reports/reports.h"

#include "services/global_stores.h"
#include "core/data_store.h"
#include "engines/custom_engine.h"
#include "engines/engine_config.h"
#include "engines/result_extraction.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "missions/htm_extension.h"
#include "missions/imission_run_form.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/reports_keyword_matches.h"
#include "reports/summary_detail_pass.h"
#include "reports/url_found_store.h"
#include "reports/reports_url_matches.h"
#include "core/common_module.h"
#include "engines/results_file_naming.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// Passed to TraceScope, so that the trace names the class as well as the function.
const QString kModule = QStringLiteral("CReports");

// A tag list setting: one tag name a line, with or without its angle brackets;
// upper case, trimmed, empty lines dropped.
QStringList TagList(const QString& setting)
{
    // Upper-casing comes first, so the tags kept are upper case whatever the setting's spelling.
    // The split is on CR LF pairs only, and blanks are cut from each piece before the test for
    // emptiness: "<b>", an empty line and " font " give B and FONT.
    QString text = CommonModule::ToUpperCase(setting);
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    QStringList tags;
    for (const QString& piece : text.split(QStringLiteral("\r\n"))) {
        const QString tag = CommonProcs::TrimChars(piece, QStringLiteral(" "));
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

// Reads one engine setting as text, whatever type the configuration holds it in. A caller that
// gives no default passes an empty string as the default.
QString EngineDefinition(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::EngineConfig().Get(key, defaultValue).toString();
}

} // namespace

// The list of successful searches is taken from the mission form at the first call and kept for
// later ones, so a later change in the form is not seen while it is held. Without a form the list
// is empty. An exception in building or asking the list counts as "not successful" and does not
// reach the caller.
bool CReports::IsSearchSuccessful(const EngineClass& search)
{
    try {
        if (!m_oSuccessfulSearches)
            m_oSuccessfulSearches.emplace(m_frmMission ? m_frmMission->SuccessfulSearches() : QStringList());
        return m_oSuccessfulSearches->Contains(search);
    } catch (...) {
    }
    return false;
}

// Works engine by engine: reads each search's saved page, adds its URL and keyword matches to
// collections shared by the whole run, then writes that engine's Detail report; the Summary
// follows once all engines are done. Returns true only when the end is reached; a cancel or an
// exception gives false.
bool CReports::CreateSummaryDetailReports()
{
    TraceScope trace(kModule, QStringLiteral("Function CreateSummaryDetailReports"));
    bool result = false;
    try {
        qint32 mark = ClockMark();
        const MissionDataType& mission = Mission();
        // The results folder is looked at once for the pages of all the searches.
        m_sResultsFolder = modSerpcompass::ResultsFolder(m_nMissionIndex);
        // Runs on every way out of the try block, an early return on cancel or an exception
        // included, so the folder and listing URLs held for this step do not stay for the next.
        const auto forgetFolder = qScopeGuard([this] {
            m_sResultsFolder.clear();
            m_listingUrls = {};
        });
        // The number limits the deletion below to this mission's files: with the text 7 the
        // pattern is Detail-*-7.htm, which leaves Detail-A-17.htm alone because a dash must stand
        // before the 7.
        const QString number = MissionModule::MissionNumberText(mission);
        const QString summaryPath = CommonProcs::JoinPath(
            mission.OutputPath, MissionModule::CreateExtraReportName(mission, QStringLiteral("Summary")));

        // Detail reports of an earlier run go first (failures are of no concern).
        CommonProcs::DeleteFiles(
            CommonProcs::JoinPath(mission.OutputPath, QStringLiteral("Detail-*-") + number + QStringLiteral(".htm")),
            false);

        const QString programFolder = AppIdentity::Instance().UserDataFolder();
        // Both collections are made anew for each run, each with a cache file name of its own, and
        // are not emptied between engines. The Detail writer of the third engine is therefore
        // handed the matches of the first two as well, and the Summary writer those of all.
        m_oUrlMatches = std::make_shared<CReportsUrlMatches>();
        m_oUrlMatches->SetCacheFile(CommonProcs::NewFileName(programFolder, QStringLiteral("tmp")));
        m_oKeywordMatches = std::make_shared<CReportsKeywordMatches>();
        m_oKeywordMatches->SetCacheFile(CommonProcs::NewFileName(programFolder, QStringLiteral("tmp")));
        // What the pages share, for as long as this step lasts.
        const auto pass =
            std::make_shared<SummaryDetailPass>(CommonProcs::NewFileName(programFolder, QStringLiteral("tmp")));

        bool ok = false;
        // The setting must be a number other than 0 to turn stripping off: "1" does, while "0" and
        // "yes" do not, since text that is no number leaves ok false. Otherwise the general list
        // of excluded tags is read, as the fallback for engines without their own.
        if (EngineDefinition(QStringLiteral("DontStripHTMLTags"), QStringLiteral("0")).trimmed().toDouble(&ok) != 0 &&
            ok)
            m_bDontStripHTMLTags = true;
        else
            m_asStripExcludedTags = TagList(EngineDefinition(QStringLiteral("StripHTMLExcludedTags")));

        // One object serves all engines; Initialize loads it again for each, so it must run before
        // that engine's pages are read.
        CEngineConfig config;
        const QStringList engines = mission.PickedEngines;
        // Each engine's searches, in the order of the list, gathered in one pass.
        QHash<QString, QList<std::shared_ptr<EngineClass>>> searchesOf;
        // Grouped by the exact engine name, and looked up below by the name from the picked list.
        // A picked engine without searches gets an empty list and still reaches the Detail step.
        for (const std::shared_ptr<EngineClass>& search : SearchList())
            searchesOf[search->EngineName()].append(search);
        // The position n goes into the Detail file name and to the writer as the engine index, so
        // it must stay the position in the picked list.
        for (qsizetype n = 0; n < engines.size(); ++n) {
            if (m_bCancel)
                return false;
            YieldIfDue(mark);
            // The engine's report files are named by its name; its result
            // pages are read by its definition.
            const QString key = CommonProcs::EngineKey(engines.at(n));
            const QString definitionKey = CustomEngine::DefinitionKey(engines.at(n));
            if (!m_bDontStripHTMLTags) {
                const QString own = EngineDefinition(definitionKey + QStringLiteral("StripHTMLExcludedTags"));
                // An engine's own list replaces the general one; the two are not merged.
                m_asEngineStripExcludedTags = own.isEmpty() ? m_asStripExcludedTags : TagList(own);
            }
            config.Initialize(definitionKey);

            // Created and loaded at the engine's first keyword search, then shared by its later
            // ones. An engine with only URL searches neither loads nor saves it.
            std::unique_ptr<UrlFoundStore> urlFound;
            const QList<std::shared_ptr<EngineClass>> searches = searchesOf.value(engines.at(n));
            for (const std::shared_ptr<EngineClass>& search : searches) {
                if (m_bCancel)
                    return false;
                YieldIfDue(mark);
                const QString localFile =
                    MissionModule::AddHtmExtension(LocalFileOf(*search));
                QString content = MissionModule::ExtractContentFromFile(*search, localFile, config);
                QString upper = CommonModule::ToUpperCase(content);
                // "No records" alone does not mean failure. The search counts as failed only if
                // there is also no saved page and the form does not list it as successful; a page
                // on disk without records keeps the "no records" text.
                if (content == MissionModule::NoRecordsFound && !CommonProcs::FileExists(localFile) &&
                    !IsSearchSuccessful(*search)) {
                    content = QStringLiteral("<SEARCH FAILED>");
                    // The marker is already in upper case, so it can serve as its own upper-cased
                    // form.
                    upper = content;
                }
                // A search may have a URL and a keyword; both parts then run on the same content,
                // which is read only once.
                if (!search->Url().isEmpty()) {
                    StepProgress();
                    UpdateStatus(QStringLiteral("URLs for %1").replace(QStringLiteral("%1"), search->Description()));
                    qint32 count = 0;
                    // URL matches are given the name of the search's saved page, while keyword
                    // matches below are given the name of the engine's Detail report.
                    const QString detailFileUrl = MissionModule::AddHtmExtension(
                        CommonProcs::FileNamePart(LocalFileOf(*search)));
                    ExtractURLMatches(content, upper, *search, search->Url(), detailFileUrl, config, count);
                    if (search->IsDomainSearch())
                        search->SetDomainSearchMatchCount(count);
                }
                if (!search->Keyword().isEmpty()) {
                    StepProgress();
                    UpdateStatus(QStringLiteral("Keyword for %1").replace(QStringLiteral("%1"), search->Description()));
                    // Built from the same mission, key and n as the path of the Detail writer
                    // below. The two calls must stay alike, or the matches would name another file
                    // than the one written.
                    const QString detailName = CommonProcs::FileNamePart(
                        MissionModule::CreateDetailFileName(mission, key, QString::number(n)));
                    if (!urlFound) {
                        urlFound = std::make_unique<UrlFoundStore>();
                        urlFound->Load();
                    }
                    ExtractKeywordMatches(content, upper, *search, detailName, QStringLiteral("KEYWORDS"), config,
                                          *urlFound);
                    m_oKeywordMatches->SettleLastSearch();
                }
            }
            // Saved once for the engine, after its last search and before its Detail report is
            // written.
            if (urlFound) {
                urlFound->Save(false, true);
                urlFound.reset();
            }

            // The box decides only about the report. The extraction above runs either way, because
            // the Summary uses the same matches.
            if (m_frmMission->CheckBoxValue(MissionCheckBox::chkDetail) == 1) {
                const QString path = CommonProcs::JoinPath(
                    mission.OutputPath, MissionModule::CreateDetailFileName(mission, key, QString::number(n)));
                if (m_bCancel)
                    return false;
                // When no writer is given the report is skipped and the run goes on, still ending
                // in true. Everything the writer needs is set before RunWriter starts it.
                if (IReportWriter* writer = MakeWriter(ReportWriterKind::Detail, path)) {
                    writer->SetFileName(path);
                    writer->SetMissionIndex(m_nMissionIndex);
                    writer->SetMissionForm(m_frmMission);
                    writer->SetEngineIndex(qint32(n));
                    writer->SetKeywordMatches(m_oKeywordMatches);
                    writer->SetUrlMatches(m_oUrlMatches);
                    writer->SetCommonInfo(m_oCommonInfo);
                    writer->SetParent(this);
                    writer->SetSummaryDetailPass(pass);
                    RunWriter(ReportWriterKind::Detail, writer, path);
                }
            }
        }

        // Must stay behind the engine loop, since the collections are complete only then.
        if (m_frmMission->CheckBoxValue(MissionCheckBox::chkSummary) == 1) {
            if (m_bCancel)
                return false;
            if (IReportWriter* writer = MakeWriter(ReportWriterKind::Summary, summaryPath)) {
                writer->SetFileName(summaryPath);
                writer->SetMissionIndex(m_nMissionIndex);
                writer->SetMissionForm(m_frmMission);
                writer->SetKeywordMatches(m_oKeywordMatches);
                writer->SetUrlMatches(m_oUrlMatches);
                writer->SetDetailReport(sDetailURL);
                writer->SetCommonInfo(m_oCommonInfo);
                writer->SetParent(this);
                writer->SetSummaryDetailPass(pass);
                RunWriter(ReportWriterKind::Summary, writer, summaryPath);
            }
            // The step counts even if no writer was given.
            StepProgress();
        }
        result = true;
    } catch (const std::exception& error) {
        trace.Error(error);
        result = false;
    }
    // Stands behind the catch, so that writers are released after an exception as well as after a
    // full run.
    ReleaseWriter(ReportWriterKind::Detail);
    ReleaseWriter(ReportWriterKind::Summary);
    return result;
}
