#include "submitter/submitter_run.h"

#include "submitter/isubmitter_form.h"
#include "submitter/mod_submitter.h"
#include "submitter/submission_skip_checks.h"
#include "submitter/submission_verdict.h"
#include "submitter/submitter_shared.h"

#include "core/common_module.h"
#include "core/hash_md5.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "engines/results_file_naming.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "net/download/engine_pattern_table.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/submitter_log_in_cfg.h"

namespace {

QString Cfg(const QString& key, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(key, defaultValue).toString();
}

QString EngineDef(const QString& key)
{
    return GlobalModule::EngineConfig().Get(key, QString()).toString();
}

QString DomainUrl(const QString& domain)
{
    return domain.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? domain
                                                                             : QStringLiteral("http://") + domain;
}

// The file of a pass-0 answer in the results folder, named after its request.
QString PageCheckFileName(const QString& folder, const QString& searchURL)
{
    QString path = CommonProcs::JoinPath(folder, modSerpcompass::MakeValidFilename(searchURL) + QStringLiteral(".htm"));
    if (path.size() > 259) {
        CHashMD5 md5;
        path = CommonProcs::JoinPath(folder, md5.DigestStrToHexStr(searchURL) + QStringLiteral(".htm"));
    }
    if (path.size() > 259)
        path = CommonProcs::NewFileName(folder, QStringLiteral("htm"));
    return path;
}

std::shared_ptr<EngineClass> CheckJob(const QString& keyword, const QString& searchURL, qint32 row,
                                      const QString& folder)
{
    auto job = std::make_shared<EngineClass>();
    job->SetEngineName(QStringLiteral("Download"));
    job->SetKeyword(keyword);
    job->SetSearchURL(searchURL);
    job->SetLocalFileName(PageCheckFileName(folder, searchURL));
    job->SetRecordsReturnedAtATime(0);
    job->SetListboxIndex(row);
    return job;
}

} // namespace

std::shared_ptr<EngineClass> SubmitterRun::MakeSubmitJob(qint32 row, const QString& urlText, const QString& page,
                                                         const QString& engine) const
{
    auto job = std::make_shared<EngineClass>();
    const QString pack = CommonProcs::EngineKey(engine);
    job->SetKeyword(urlText);
    job->SetUrl(page);
    job->SetEngineName(engine);
    job->SetPackName(pack);
    const auto key = [&](const char* name) { return pack + QLatin1String(name); };

    job->SetHttpVersion(Cfg(key("HttpVersion"), job->HttpVersion()));
    job->SetCodePage(static_cast<qint32>(std::lround(Compat::Val(Cfg(key("CodePage"), QStringLiteral("-1"))))));
    job->SetRegion(EngineDef(key("Region")));
    job->SetAcceptLanguage(EngineDef(key("AcceptLanguage")));
    QString tags = Cfg(key("LinkedFileTags"));
    if (tags.isEmpty())
        tags = Cfg(QStringLiteral("GlobalLinkedFileTags"));
    job->SetLinkedFileTags(tags);
    if (!tags.isEmpty())
        job->SetDownloadLinkedFiles(true);
    QString types = Cfg(key("LinkedFileTypesToScan"), QStringLiteral("<default>"));
    if (types == QLatin1String("<default>"))
        types = Cfg(QStringLiteral("GlobalLinkedFileTypesToScan"), QStringLiteral("text/css"));
    job->SetLinkedFileTypesToScan(types);
    QString filters = Cfg(key("LinkedFileFilters"));
    if (filters.isEmpty())
        filters = Cfg(QStringLiteral("GlobalLinkedFileFilters"));
    job->SetLinkedFileFilters(filters);
    float percent = static_cast<float>(Compat::Val(Cfg(key("LinkedFilesDownloadPercent"), QStringLiteral("999"))));
    if (percent == 999.0f)
        percent = static_cast<float>(Compat::Val(Cfg(QStringLiteral("GlobalLinkedFilesDownloadPercent"), QStringLiteral("100"))));
    job->SetLinkedFilesDownloadPercent(percent);
    double expiration = Compat::Val(Cfg(key("LinkedFileDefaultExpiration"), QStringLiteral("0")));
    if (expiration == 0)
        expiration = Compat::Val(Cfg(QStringLiteral("GlobalLinkedFileDefaultExpiration"), QStringLiteral("0")));
    job->SetLinkedFileDefaultExpiration(expiration);
    if (Compat::Val(Cfg(key("HonorCookie"), QStringLiteral("-1"))) != 0) {
        job->SetHonorCookie(true);
        job->SetParseForCookie(true);
        job->SetSubmitURL(Cfg(key("SubmitURL")));
        job->SetSearchURL(job->SubmitURL());
    } else {
        job->SetSearchURL(Cfg(key("Pattern159")));
    }
    const QString parse = Cfg(key("ParsePattern"));
    if (!parse.isEmpty() && parse != QLatin1String("0")) {
        job->SetSubmitURL(Cfg(key("SubmitURL")));
        job->SetSearchURL(job->SubmitURL());
        job->SetParsePattern(true);
    }
    job->SetIncludeFiles(Cfg(key("IncludeFiles")));
    job->SetIncludeFilePrefix(Cfg(key("IncludeFilePrefix"), QStringLiteral("<!--")));
    job->SetIncludeFileSuffix(Cfg(key("IncludeFileSuffix"), QStringLiteral("//-->")));
    job->SetStripBlock(Cfg(key("StripBlock")));
    job->SetStripString(Cfg(key("StripString")));
    job->SetPattern(Cfg(key("Pattern")));
    job->SetLocalFileName(GetSubmitResultFilename(1, 0, row));
    job->SetUseSubmitterAgentText(!Cfg(key("SubmitUserAgentString1.5.9")).isEmpty());
    job->SetBNullResponsePage(Compat::Val(Cfg(key("NullResponsePage"), QStringLiteral("0"))) != 0);
    job->SetAnswersByStatus(modSubmitter::AnswersByStatus(pack));
    job->SetRecordsReturnedAtATime(0);
    job->SetListboxIndex(row);
    job->SetRequestMethod(false);
    const QString disable = Cfg(key("DisablePostMethod"), QStringLiteral("False"));
    job->SetDisablePostMethod(disable.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                              Compat::Val(disable) != 0);
    return job;
}

void SubmitterRun::FillDomainList()
{
    m_DomainList.Clear();
    m_DomainList.AddDomain(m_form.DomainText());
    QString lastAbsolute;
    for (qint32 row = 1; row <= m_form.RowCount(); ++row) {
        if (!m_form.RowSelected(row) || (m_form.RowItemData(row) & SubmitterShared::AbsoluteFlag) == 0)
            continue;
        if (m_form.RowPage(row) != lastAbsolute) {
            lastAbsolute = m_form.RowPage(row);
            m_DomainList.AddDomainFromURL(lastAbsolute);
        }
    }
}

bool SubmitterRun::TakesHomePageOnly(const QString& engine)
{
    return Compat::Val(Cfg(CommonProcs::EngineKey(engine) + QStringLiteral("HomePageOnly"), QStringLiteral("0"))) != 0;
}

qint32 SubmitterRun::RowDomain(qint32 row) const
{
    return m_DomainList.LookupDomain(RowUrl(row, false));
}

QString SubmitterRun::HomePageFor(qint32 row, qint32 n) const
{
    return SubmitterShared::MakeSubmissionURL(m_DomainList.Domain(n).toString(),
                                              m_form.RowItemData(row) | SubmitterShared::AbsoluteFlag,
                                              m_form.DomainText(), true);
}

bool SubmitterRun::CreateSubmitLists()
{
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("Function CreateSubmitLists"));
    bool result = false;
    try {
        m_aEngineCounts.clear();
        m_colSubmitJobs = {};
        m_colPageCheckJobs = {};
        m_LoginResults = {};
        m_colLogInJobs = {};
        m_withdrawnLogIns.clear();
        m_refusedLogIns.clear();
        m_refusals.clear();

        const QString domain = m_form.DomainText();
        FillDomainList();
        if (m_options.VerifyPageExists) {
            for (qint32 n = 1; n <= m_DomainList.Count(); ++n) {
                const QString d = m_DomainList.Domain(n).toString();
                const QString url = DomainUrl(d);
                auto notFound = CheckJob(QStringLiteral("Not-found page reference"),
                                         url + QStringLiteral("/get404notfoundpagestring.htm"), -1, m_sRunResultsDir);
                m_colPageCheckJobs.Add(notFound, QStringLiteral("PageNotFound@") + d);
                auto root = CheckJob(QStringLiteral("Root page reference"),
                                     url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/'), -2,
                                     m_sRunResultsDir);
                m_colPageCheckJobs.Add(root, QStringLiteral("DefaultPage@") + d);
            }
        }

        SubmissionSkipChecks checks({m_options.SkipRanking, m_options.RankPosition, m_options.RankDays});
        bool cancelled = false;
        QString dropped;
        QString lastChecked;
        bool anyChecked = false;
        const qint32 rows = m_form.RowCount();
        for (qint32 row = 1; row <= rows; ++row) {
            if (m_form.RowSelected(row)) {
                QString urlText = m_form.RowPage(row);
                qint32 flags = m_form.RowItemData(row);
                const QString engine = m_form.RowEngine(row);
                bool keep = true;
                if (TakesHomePageOnly(engine)) {
                    const qint32 n = RowDomain(row);
                    const QString marker = QLatin1Char('{') + engine.toUpper() + QLatin1Char('}');
                    const QString tag = n > 0 ? m_DomainList.Tag(n).toString() : QString();
                    if (n > 0 && !tag.contains(marker)) {
                        urlText = m_DomainList.Domain(n).toString();
                        flags |= SubmitterShared::AbsoluteFlag;
                        m_DomainList.SetTag(n, (tag == QLatin1String("0") ? QString() : tag) + marker);
                    } else {
                        if (!dropped.contains(engine))
                            dropped += (dropped.isEmpty() ? QString() : QStringLiteral(", ")) + engine;
                        m_form.SetRowItemData(row, m_form.RowItemData(row) | SubmitterShared::NotApplicableMark);
                        m_form.SetModified(true);
                        m_form.SetRowSelected(row, false);
                        keep = false;
                    }
                }
                const QString page =
                    keep ? SubmitterShared::MakeSubmissionURL(urlText, flags, domain, true) : QString();
                if (keep) {
                    if (m_options.VerifyPageExists && (!anyChecked || urlText != lastChecked)) {
                        anyChecked = true;
                        lastChecked = urlText;
                        auto check = CheckJob(urlText, page, row, m_sRunResultsDir);
                        check->SetRedirectionURL(DomainUrl(domain) + QLatin1Char('/'));
                        m_colPageCheckJobs.Add(check, check->IDString());
                    }
                    auto job = MakeSubmitJob(row, urlText, page, engine);
                    const SubmissionSkipChecks::Outcome outcome = checks.Check(engine, page);
                    if (outcome == SubmissionSkipChecks::Outcome::Cancel) {
                        cancelled = true;
                        break;
                    }
                    if (outcome == SubmissionSkipChecks::Outcome::Skip) {
                        m_form.SetRowSelected(row, false);
                        keep = false;
                    } else {
                        m_colSubmitJobs.Add(job, job->IDString());
                    }
                }
                if (keep) {
                    bool counted = false;
                    for (EngineCount& entry : m_aEngineCounts) {
                        if (entry.EngineName == engine) {
                            ++entry.Count;
                            counted = true;
                            break;
                        }
                    }
                    if (!counted)
                        m_aEngineCounts.append({engine, 1});
                }
            }
            if (row % 16 == 0)
                GlobalModule::SetStatus(CommonModule::GetLocalizedString(12023, QStringLiteral("Creating submission list.")) +
                                            QStringLiteral(".."),
                                        row, rows);
        }

        if (cancelled) {
            GlobalModule::ClearStatus();
            return false;
        }
        if (!dropped.isEmpty() && !GlobalModule::UnattendedRun() &&
            Compat::Val(IniFile::ReadValue(CommonProcs::SettingsFile(), QStringLiteral("Submitter"),
                                      QStringLiteral("WarnPagesDropped"), QStringLiteral("1"))) != 0) {
            int check = 0;
            Prompt::ShowCustom(
                CommonModule::GetLocalizedString(
                    12025, QStringLiteral("The engine(s) %1 only allow submission of the home page/root URL. Therefore, "
                                          "any sub-pages to these engine(s) have been unselected because they would "
                                          "only be rejected."))
                    .replace(QStringLiteral("%1"), dropped),
                CommonModule::GetLocalizedString(12026, QStringLiteral("Some Pages Unselected")),
                {CommonModule::GetLocalizedString(3302, QStringLiteral("OK"))},
                CommonModule::GetLocalizedString(12024, QStringLiteral("&Do not display again")), &check);
            if (check != 0)
                IniFile::WriteValue(CommonProcs::SettingsFile(), QStringLiteral("Submitter"), QStringLiteral("WarnPagesDropped"),
                               QStringLiteral("0"));
        }

        GlobalModule::ResetEnginePatternTable(m_aEngineCounts.size());
        auto& table = GlobalModule::EnginePatternTable();
        qint32 logIns = 0;
        for (qsizetype j = 0; j < m_aEngineCounts.size(); ++j) {
            const QString name = m_aEngineCounts[j].EngineName;
            const QString k = CommonProcs::EngineKey(name);
            table[j].EngineName = name;
            table[j].PageURL = Cfg(k + QStringLiteral("SubmitURL"));
            table[j].Pattern = Cfg(k + QStringLiteral("Pattern"));
            table[j].CodePage =
                static_cast<qint32>(std::lround(Compat::Val(Cfg(k + QStringLiteral("CodePage"), QStringLiteral("-1")))));
            if (Compat::Val(Cfg(k + QStringLiteral("RequiresLogin"), QStringLiteral("0"))) == 0 ||
                modSubmitter::IsEngineDisabled(k))
                continue;
            auto loginResult = std::make_shared<CSubmitterLoginResult>();
            m_LoginResults.Add(loginResult, k);
            // An engine without a log-in page takes its account with every
            // submission ({@LogInUserName}, {@LogInPassword}): no log-in pass.
            const bool withSubmissions = Cfg(k + QStringLiteral("LogInPage")).trimmed().isEmpty();
            if (withSubmissions && m_colLogInInfo.Exists(k)) {
                loginResult->SetSucceeded(true);
            } else if (m_colLogInInfo.Exists(k)) {
                auto job = std::make_shared<EngineClass>();
                auto recipe = std::make_shared<CSubmitterLogInCfg>();
                recipe->Initialize(k);
                job->SetEngineName(name);
                // The account goes in the engine's code page, as its submissions do.
                job->SetCodePage(table[j].CodePage);
                job->SetKeyword(QStringLiteral("Log-in"));
                job->SetSearchURL(recipe->Page());
                job->SetLocalFileName(CommonProcs::JoinPath(m_sRunResultsDir, k + QStringLiteral("_LogIn.htm")));
                job->SetRecordsReturnedAtATime(0);
                job->SetListboxIndex(logIns++);
                job->SetPackName(k);
                job->SetHonorCookie(true);
                job->SetParseForCookie(true);
                job->SetSubmitterLoginCfg(recipe);
                m_colLogInJobs.Add(job, k);
            } else if (modSubmitter::LogInIsKeyOnly(k)) {
                const QString signUp = Cfg(k + QStringLiteral("LogInAccountSignUpURL"));
                const QString text = QStringLiteral(
                    "You have not entered your key for %1. Right click on one of the URLs for %1 on Tab 2 and enter "
                    "it as the password. <A HREF='%2'>How to make a key</A>.");
                loginResult->SetErrorString(SubmitterShared::LogInErrorText(text, name, signUp));
            } else {
                const QString signUp = Cfg(k + QStringLiteral("LogInAccountSignUpURL"));
                QString text = QStringLiteral(
                    "You have not entered a user name and password for %1. Right click on one of the URLs for %1 on "
                    "Tab 2 and enter the correct user/password. If you don't already have an account with %1, you will "
                    "need to <A HREF='%2'>create one</A>. You'll then need to verify your new account via the "
                    "confirmation e-mail sent to you after sign-up.");
                loginResult->SetErrorString(SubmitterShared::LogInErrorText(text, name, signUp));
            }
        }
        result = true;
    } catch (const std::exception& error) {
        trace.Error(error);
        result = false;
    }
    GlobalModule::ClearStatus();
    return result;
}
