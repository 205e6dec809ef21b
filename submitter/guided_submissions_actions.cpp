// The guided page's commands: the current row, the guide and submit pages,
// Auto-Fill, the limit warning, the date boxes and the user's own engines.
#include "submitter/guided_submissions.h"

#include "core/case_fold.h"
#include "core/common_module.h"
#include "net/download/page_title_meta.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/cached_engine_value.h"
#include "services/date_helpers.h"
#include "services/global_stores.h"
#include "submitter/custom_engine_config.h"
#include "submitter/guided_rules.h"
#include "submitter/iguided_page.h"

#include <cmath>

namespace {

const QString GuidedActionsModule = QStringLiteral("frmSubmitter");

QString GuidedText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

QString GuidedFill(const QString& text, const QString& one, const QString& two = {})
{
    return CommonProcs::ReplaceText(CommonProcs::ReplaceText(text, QStringLiteral("%1"), one), QStringLiteral("%2"),
                                    two);
}

// A default text's "\r\n" as the line break it stands for.
QString GuidedLineBreaks(const QString& text)
{
    return CommonProcs::ReplaceText(text, QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
}

} // namespace

bool GuidedSubmissions::OpenGuidedAddress(const QString& url)
{
    if (!GuidedRules::IsWebAddress(url)) {
        TraceLog::Instance().Note(QStringLiteral("Guided page: not an http or https address, not opened: ") + url);
        return false;
    }
    m_page.OpenURL(url.trimmed());
    return true;
}

void GuidedSubmissions::mlstGuidedSubmissions_Click()
{
    if (m_rows.isEmpty())
        return;
    if (m_currentRow <= 0) {
        SetCurrentRow(1);
        return;
    }
    m_page.SetEngineButtonsEnabled(!IsBuiltInEngine(CurrentEngine()));
    ShowGuidedEdits();
}

void GuidedSubmissions::cmdGoDirectory_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdGoDirectory_Click"));
    if (m_currentRow <= 0)
        return;
    const QString key = CaseFold::ToUpper(CurrentEngine());
    if (!m_colGuidedEngineURLs.contains(key))
        return;
    OpenGuidedAddress(m_colGuidedEngineURLs.value(key));
}

void GuidedSubmissions::cmdSubmitPage_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdSubmitPage_Click"));
    const QString engine = CurrentEngine();
    if (engine.isEmpty())
        return;
    if (IsBuiltInEngine(engine)) {
        const QString key = CommonProcs::EngineKey(engine);
        const QString submitterName =
            GlobalModule::GetCachedEngineValue(key, key + QStringLiteral("SubmitterName"), QString()).toString();
        const ConfigStore& config = GlobalModule::SubmitterConfig();
        QString page = submitterName.isEmpty()
                           ? QString()
                           : config.Get(CommonProcs::EngineKey(submitterName) + QStringLiteral("submitURL"), QString())
                                 .toString();
        if (page.isEmpty())
            page = config.Get(key + QStringLiteral("SubmitURL"), QString()).toString();
        if (!page.isEmpty()) {
            OpenGuidedAddress(page);
            return;
        }
        const QString text = GuidedLineBreaks(GuidedText(
            11414, "%1 does not have a specific submit page per se.\\r\\nTo learn more, you'll be taken to the "
                   "Submission Guide for %1."));
        Prompt::Message(GuidedFill(text, engine), PromptButtons::Ok, PromptIcon::Information,
                        GuidedText(11415, "Submit Page"));
        cmdGoDirectory_Click();
        return;
    }
    if (!CustomEngineConfig::FileExists())
        return;
    const QString page = CustomEngineConfig::SubmissionURL(engine);
    if (!page.isEmpty())
        OpenGuidedAddress(page);
}

void GuidedSubmissions::cmdAutoFill_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdAutoFill_Click"));
    if (m_sGuidedURL.trimmed().isEmpty())
        return;
    const QString program = AppIdentity::Instance().DisplayName();
    const bool empty = m_page.Keywords().trimmed().isEmpty() && m_page.WebSiteTitle().trimmed().isEmpty() &&
                       m_page.Description().trimmed().isEmpty();
    const QString question =
        empty ? GuidedText(11404, "%1 will now retrieve the Web site title, Meta Tag keywords, and Meta Tag "
                                  "description found at %2.  Continue?")
              : GuidedText(11406, "%1 will now retrieve the Web site title, Meta Tag keywords, and Meta Tag "
                                  "description found at %2. The existing data you have entered on this tab will be "
                                  "overwritten.  Continue?");
    if (Prompt::Message(GuidedFill(question, program, m_sGuidedURL), PromptButtons::YesNo, PromptIcon::Exclamation,
                        GuidedText(11405, "Auto Fill Data"), empty ? 1 : 2) != PromptAnswer::Yes)
        return;
    m_page.SetAutoFillRunning(true);
    // Whatever happens during the fetch, the page is enabled again after it.
    struct Reenable {
        IGuidedPage& page;
        ~Reenable() { page.SetAutoFillRunning(false); }
    } reenable{m_page};
    QString title;
    QString description;
    QString keywords;
    const bool read = GlobalModule::GetMetaAndTitleFromPage(m_sGuidedURL, title, description, keywords, true, true, true);
    if (read) {
        auto missing = [&](qint32 id, const char* text, qint32 titleId, const char* titleText) {
            Prompt::Message(GuidedFill(GuidedText(id, text), program, m_sGuidedURL), PromptButtons::Ok,
                            PromptIcon::Exclamation, GuidedText(titleId, titleText));
        };
        if (!title.isEmpty())
            m_page.SetWebSiteTitle(title);
        else
            missing(11408, "%1 was unable to find a Title tag at %2.", 11409, "No Title Tag");
        if (!description.isEmpty())
            m_page.SetDescription(description);
        else
            missing(11410, "%1 was unable to find a Meta Description tag at %2.", 11411, "No Description Tag");
        if (!keywords.isEmpty())
            m_page.SetKeywords(keywords);
        else
            missing(11412, "%1 was unable to find a Meta Keywords tag at %2.", 11413, "No Keywords Tag");
    }
}

void GuidedSubmissions::KeywordsGuided_ExceededLimit(qint32 limitField, qint32 limitType, qint32 maxAllowed)
{
    if (m_bWarnedGuidedLimit)
        return;
    QString text;
    if (limitField == 1)
        text = limitType == 0
                   ? GuidedText(11424, "Caution: You've exceeded the recommended limit of %1 characters for the Description.")
                   : GuidedText(11425, "Caution: You've exceeded the recommended limit of %1 words for the Description.");
    else
        text = limitType == 0
                   ? GuidedText(11426, "Caution: You've exceeded the recommended limit of %1 characters for the Title.")
                   : GuidedText(11427, "Caution: You've exceeded the recommended limit of %1 words for the Title.");
    // Set before the box shows, so that a change while it is open warns no second time.
    m_bWarnedGuidedLimit = true;
    Prompt::Message(GuidedFill(text, QString::number(maxAllowed)), PromptButtons::Ok, PromptIcon::Information,
                    GuidedText(11428, "Limit Exceeded"));
}

bool GuidedSubmissions::ValidateDateBox(bool last, bool& cancel)
{
    QString text = last ? m_page.LastSubmitDateText() : m_page.FirstSubmitDateText();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (!text.isEmpty()) {
        bool ok = false;
        const double date = GuidedRules::ReadDate(text, &ok);
        if (!ok) {
            cancel = true;
            Prompt::Message(GuidedText(11433, "Please enter a valid date."), PromptButtons::Ok,
                            PromptIcon::Exclamation, GuidedText(11434, "Date"));
        } else if (last && std::floor(date) > std::floor(Clock::Instance().NowOleDate())) {
            cancel = true;
            Prompt::Message(GuidedText(11435, "Please enter a date that is not in the future."), PromptButtons::Ok,
                            PromptIcon::Exclamation, GuidedText(11434, "Date"));
        } else {
            text = GuidedRules::GeneralDateText(GlobalModule::DateOnly(date));
        }
    }
    if (last)
        m_page.SetLastSubmitDateText(text);
    else
        m_page.SetFirstSubmitDateText(text);
    return !cancel;
}

void GuidedSubmissions::txtLastSubmitDate_Validate(bool& cancel)
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub txtLastSubmitDate_Validate"));
    if (ValidateDateBox(true, cancel) && !CurrentEngine().isEmpty())
        UpdateLastSubmittedDate(CurrentEngine(), m_page.LastSubmitDateText());
}

void GuidedSubmissions::txtFirstSubmitDate_Validate(bool& cancel)
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub txtFirstSubmitDate_Validate"));
    ValidateDateBox(false, cancel);
}

// ---------------------------------------------------------------- own engines

void GuidedSubmissions::cmdAddEngine_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdAddEngine_Click"));
    QString name;
    QString submissionURL;
    m_page.ShowSubmissionAssistant(QString(), nullptr, name, submissionURL);
    if (!name.isEmpty())
        AddGuidedEngine(name, submissionURL);
}

void GuidedSubmissions::cmdEditEngine_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdEditEngine_Click"));
    if (!CustomEngineConfig::FileExists() || m_currentRow <= 0)
        return;
    CustomEngineConfig::LoadFresh();
    const QString engine = CurrentEngine();
    const CustomEngineConfig::Values values = CustomEngineConfig::ValuesOf(engine);
    QString name;
    QString submissionURL;
    m_page.ShowSubmissionAssistant(engine, &values, name, submissionURL);
}

void GuidedSubmissions::cmdDeleteEngine_Click()
{
    TraceScope trace(GuidedActionsModule, QStringLiteral("Sub cmdDeleteEngine_Click"));
    if (m_currentRow <= 0)
        return;
    const QString engine = CurrentEngine();
    CustomEngineConfig::DeleteEngine(engine);
    for (UrlData& data : m_colGuidedData)
        for (qsizetype i = 0; i < data.Engines.size(); ++i)
            if (CaseFold::Equal(data.Engines[i].first, engine)) {
                data.Engines.removeAt(i);
                break;
            }
    m_rows.removeAt(m_currentRow - 1);
    m_currentRow = 0;
    m_page.GuidedListChanged();
    mlstGuidedSubmissions_Click();
}
