// The second half of the mission check: engines, alerts, reports, numbers,
// the results folder, retry and wait, e-mail, delays and the lock.
#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/run_state.h"
#include "engines/custom_engine.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_validation_check.h"
#include "reports/reports_template_mgr.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MissionValidation {

namespace {

QString EngineValue(const QString& engine, const char* name, const QString& fallback = {})
{
    return GlobalModule::EngineConfig()
        .Get(CommonProcs::EngineKey(engine) + QString::fromLatin1(name), fallback)
        .toString();
}

QString ReporterSetting(const QString& key, const QString& fallback)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), key, fallback);
}

void WriteReporterSetting(const QString& key, const QString& value)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), key, value);
}

// The names of a list split at the delimiter, up to the first empty one.
QStringList NamesUpToEmpty(const QString& list, const QString& delimiter, bool trim = false)
{
    QStringList names;
    if (list.isEmpty())
        return names;
    for (QString name : list.split(delimiter)) {
        if (trim)
            name = name.trimmed();
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

bool PickerKnows(MissionEnginePicker& picker, const QString& name)
{
    for (const QString& known : picker.Catalogue()) {
        if (known.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool PickerSelected(MissionEnginePicker& picker, const QString& name)
{
    const QStringList selected = picker.SelEngineList().split(picker.ListDelimiter());
    for (const QString& s : selected) {
        if (s.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

void MissionCheck::SkipDeepSearchEngines()
{
    MissionEnginePicker& picker = m_window.Picker();
    if (LeadingValue(Text("txtTopPages")) <= 0)
        return;
    for (const QString& engine : NamesUpToEmpty(picker.SelEngineList(), picker.ListDelimiter())) {
        if (LeadingValue(EngineValue(engine, "DontDoDeepSearch", QStringLiteral("0"))) == 0)
            continue;
        const QString text = Localized(9784, "%1 is a Directory or Pay Per Click engine and CANNOT BE USED for Deep "
                                             "Search missions!")
                                 .replace(QLatin1String("%1"), engine);
        if (m_unattended)
            Log(text, Localized(9786, "Engine Skipped"));
        else
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, Localized(9785, "Invalid Engine Selected"));
        picker.SetSelected(engine, false);
    }
}

void MissionCheck::ReplaceEngines()
{
    MissionEnginePicker& picker = m_window.Picker();
    const QString selection = picker.SelEngineList();
    if (!m_unattended) {
        const QString notices = GlobalModule::GetAlternateEngineNotices(selection, picker.ListDelimiter()).trimmed();
        if (LeadingValue(ReporterSetting(QStringLiteral("DontPromptGoogleAPIWarning"), QStringLiteral("0"))) == 0
            && !notices.isEmpty()) {
            int dontPrompt = 0;
            Prompt::ShowCustom(notices, AppIdentity::Instance().DisplayName(), {QStringLiteral("OK")},
                               Localized(8721, "&Do not prompt again"), &dontPrompt);
            if (dontPrompt != 0)
                WriteReporterSetting(QStringLiteral("DontPromptGoogleAPIWarning"), QString::number(dontPrompt));
        }
    }
    const QString known = GlobalModule::GetEngineList();
    QStringList removals;
    for (const QString& engine : NamesUpToEmpty(selection, QStringLiteral(","))) {
        const QString replacements = EngineValue(engine, "NewEngineName158");
        QStringList verify;
        if (replacements.isEmpty()) {
            verify << engine;
        } else {
            removals << engine;
            for (const QString& line : NamesUpToEmpty(replacements, QStringLiteral("\r\n"))) {
                if (!PickerKnows(picker, line))
                    continue;
                verify << line;
                picker.SetSelected(line.trimmed(), true);
            }
        }
        for (const QString& name : verify) {
            if (known.contains(name, Qt::CaseInsensitive))
                continue;
            if (CustomEngine::Is(name))
                continue;
            removals << name;
        }
    }
    for (const QString& name : removals)
        picker.SetSelected(name.trimmed(), false);
    if (m_unattended)
        return;
    for (const QString& name : removals) {
        const QString message = EngineValue(name.trimmed(), "RemovalMessage");
        if (!message.isEmpty())
            Prompt::Message(message, PromptButtons::Ok, PromptIcon::Exclamation,
                            Localized(9787, "Configuration Error"));
    }
}

bool MissionCheck::CheckEngines()
{
    SkipDeepSearchEngines();
    ReplaceEngines();
    if (m_window.Picker().SelectedCount() > 0)
        return true;
    Failure f = Refusal(9788, "There are no engines selected to run.", 9790, "Please select at least one search engine.",
                        9789, "No Search Engines");
    f.icon = PromptIcon::Critical;
    f.tab = 4;
    f.focus = QStringLiteral("EngineList1");
    f.focusIfVisible = false;
    return Fail(f);
}

bool MissionCheck::ShowAlerts()
{
    if (m_unattended)
        return true;
    ConfigStore& config = GlobalModule::EngineConfig();
    MissionEnginePicker& picker = m_window.Picker();
    const qint32 engines = picker.SelectedCount();
    const qint32 urls = qint32(m_elements.Entries(QStringLiteral("lstURLs")).size());
    for (int n = 1;; ++n) {
        const QString number = QString::number(n);
        auto value = [&](const char* key) {
            return config.Get(QString::fromLatin1(key) + number, QString()).toString();
        };
        QString text = value("ReporterMissionAlertText");
        if (text.isEmpty())
            return true;
        if (LeadingValue(ReporterSetting(QStringLiteral("DoNotShowReporterAlert") + number, QStringLiteral("0"))) != 0)
            continue;
        const struct {
            const char* key;
            qint32 count;
        } minimums[] = {{"ReporterMissionAlertMinEngines", engines},
                        {"ReporterMissionAlertMinKeywords", m_keywordCount},
                        {"ReporterMissionAlertMinKeywordsAndURLs", m_keywordCount + urls},
                        {"ReporterMissionAlertMinURLs", urls}};
        bool skip = false;
        for (const auto& minimum : minimums) {
            const double least = LeadingValue(value(minimum.key));
            if (least > 0 && least > minimum.count) {
                skip = true;
                break;
            }
        }
        if (skip)
            continue;
        bool found = false;
        bool requireAll = false;
        for (const QString& line : value("ReporterMissionAlertEngines").split(QStringLiteral("\r\n"))) {
            if (line == QLatin1String("{REQUIREALL}")) {
                requireAll = true;
            } else if (line.isEmpty()) {
                continue;
            } else if (PickerSelected(picker, line)) {
                found = true;
                if (!requireAll)
                    break;
            } else if (requireAll) {
                found = false;
                break;
            }
        }
        if (!found)
            continue;
        const struct {
            const char* placeholder;
            qint32 value;
        } counts[] = {{"{CountOfKeywordsAndURLs)", m_keywordCount + urls},
                      {"{CountOfKeywords)", m_keywordCount},
                      {"{CountOfURLs)", urls},
                      {"{CountOfEngines)", engines}};
        for (const auto& count : counts)
            text.replace(QString::fromLatin1(count.placeholder), QString::number(count.value), Qt::CaseInsensitive);
        int dontShow = 0;
        const int button = Prompt::ShowCustom(text, QStringLiteral("Notice"), {QStringLiteral("OK"), QStringLiteral("Cancel")},
                                              QStringLiteral("Do not display again."), &dontShow);
        if (dontShow == 1)
            WriteReporterSetting(QStringLiteral("DoNotShowReporterAlert") + number, QStringLiteral("1"));
        if (button != 1)
            return false;
    }
}

bool MissionCheck::CheckReportsAndNumbers()
{
    static const char* const reports[] = {"chkRunLinkSiteStats", "chkConcise", "chkKeywordSummary", "chkDetail",
                                          "chkSummary", "chkAlert", "chkTrend",
                                          "chkCompetitive", "chkPageKeyword", "chkLog", "chkURLVer"};
    qint32 sum = 0;
    for (const char* report : reports)
        sum += Check(report);
    if (sum == 0) {
        Failure f = Refusal(9791, "There are no reports selected.", 9792, "Please select at least one report.", 9715,
                            "No Reports");
        f.icon = PromptIcon::Critical;
        f.tab = IMissionWindow::TabResults;
        f.focus = QStringLiteral("chkConcise");
        return Fail(f);
    }
    auto blankOrNotPositive = [](const QString& text) {
        return text.trimmed().isEmpty() || LeadingValue(text) <= 0;
    };
    const struct {
        const char* field;
        qint32 id;
        const char* text;
        std::function<bool(const QString&)> fails;
    } numbers[] = {
        {"MatchesText", 9793, "The Number of Matches is invalid.", blankOrNotPositive},
        {"TimeoutText", 9795, "The Timeout Interval is invalid.", blankOrNotPositive},
        {"TimeoutText", 9797, "The Timeout Interval must not be greater than 60.",
         [](const QString& text) { return LeadingValue(text) > 60; }},
        {"SimulText", 9799, "The Simultaneous Searches are invalid.", blankOrNotPositive},
        {"txtTopPages", 9801, "The number of top pages to analyze is invalid.",
         [](const QString& text) { return !IsNumericText(text); }},
    };
    for (const auto& number : numbers) {
        if (!number.fails(Text(number.field)))
            continue;
        Failure f = InvalidField(number.id, number.text, number.field);
        f.icon = PromptIcon::Critical;
        f.tab = IMissionWindow::TabOptions;
        f.subtab = IMissionWindow::SubtabGeneralOptions;
        return Fail(f);
    }
    if (!m_services.ConfirmDeepSearchExportFile(m_window)) {
        m_window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabGeneralOptions,
                         Visible() ? QStringLiteral("txtTopPages") : QString());
        if (m_unattended)
            Log(QStringLiteral("The deep-search export file was refused."));
        return false;
    }
    return true;
}

bool MissionCheck::CheckResultsFolder()
{
    m_services.SetResultsDefault(m_window);
    Failure archive;
    archive.tab = IMissionWindow::TabOptions;
    archive.subtab = IMissionWindow::SubtabArchive;
    archive.focus = QStringLiteral("ResultsDirText");
    if (Text("ResultsDirText").trimmed().isEmpty()) {
        archive.message = Localized(9803, "The Results Directory field is blank.") + QLatin1Char(' ')
                          + Localized(9804, "This is a required field. Please correct and try again.");
        archive.logText = Localized(9803, "The Results Directory field is blank.");
        archive.title = Localized(9737, "Required Field");
        archive.icon = PromptIcon::Critical;
        return Fail(archive);
    }
    QString folder = Text("ResultsDirText").trimmed();
    SetText("ResultsDirText", folder);
    const QString path = CommonProcs::PlatformPath(folder);

    Failure invalid;
    invalid.message = Localized(12056, "%1\\r\\nOutput directory is invalid.  Please correct it and try again.")
                          .replace(QLatin1String("%1"), folder);
    invalid.title = Localized(7002, "Invalid Directory");
    invalid.tab = IMissionWindow::TabOptions;
    invalid.subtab = IMissionWindow::SubtabGeneralOptions;
    invalid.tabFirst = true;
    // Start deletes the program's files in the folder: a folder that the
    // deletion rule refuses (a root, the home folder, a link) is no results folder.
    if (!GlobalModule::RemoveDirectoryRefusal(path).isEmpty() || QFileInfo(path).isSymLink())
        return Fail(invalid);

    if (!QFileInfo(path).isDir()) {
        Failure notMade = archive;
        notMade.message = Localized(9805, "There was an error creating %1. Please specify a valid directory name.")
                              .replace(QLatin1String("%1"), folder);
        notMade.title = Localized(9806, "Error Creating Directory");
        notMade.logText = Localized(9807, "The results directory could not be created.");
        if (m_unattended || m_window.CriticInvokedMission()) {
            if (!CommonProcs::CreateFolders(path))
                return Fail(notMade);
        } else {
            if (Prompt::Message(Localized(9808, "The Results Directory, %1 does not exist. Would you like to create it?")
                                    .replace(QLatin1String("%1"), folder),
                                PromptButtons::YesNo, PromptIcon::Question, Localized(9809, "Create Directory"))
                != PromptAnswer::Yes) {
                m_window.ShowTab(archive.tab, archive.subtab, Visible() ? archive.focus : QString());
                return false;
            }
            if (!CommonProcs::CreateFolders(path))
                return Fail(notMade);
            QFile probe(QDir(path).filePath(QStringLiteral("sctemp.tmp")));
            if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return Fail(invalid);
            probe.close();
            probe.remove();
        }
    }

    const double free = GlobalModule::DiskFreeSpace(path);
    if (free < MinFreeBytes) {
        if (m_unattended) {
            Log(Localized(9813, "Low disk space."));
            return false;
        }
        const QString question =
            Localized(9811, "WARNING!  You have less than 3.5MB of disk space left on drive %1.  Please free up some "
                            "disk space before continuing to prevent potential memory problems. Continue Now?")
                .replace(QLatin1String("%1"), GlobalModule::FileSystemRoot(path));
        if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question, Localized(9812, "LOW DISK SPACE"))
            != PromptAnswer::Yes) {
            m_window.SetStartStopEnabled(true);
            m_window.UpdateMenus();
            return false;
        }
    }
    return true;
}

bool MissionCheck::CheckRetryMailAndDelays()
{
    const struct {
        const char* field;
        qint32 id;
        const char* text;
    } fields[] = {{"RetryText", 9814, "The Retry Number is invalid."}, {"WaitText", 9816, "The Wait Time is invalid."}};
    for (const auto& field : fields) {
        const QString text = Text(field.field);
        if (!text.trimmed().isEmpty() && LeadingValue(text) > 0)
            continue;
        Failure f = InvalidField(field.id, field.text, field.field);
        f.icon = PromptIcon::Critical;
        f.tab = IMissionWindow::TabResults;
        return Fail(f);
    }
    // The e-mail check explains its refusal itself (unattended: its own log row).
    if (!m_services.CheckEmailSettings(m_window)) {
        m_logged = m_logged || m_unattended;
        return false;
    }
    if (!m_unattended && Check("chkExportToVistaledger") == 1 && !m_services.ValidateVistaledgersDataLocation(m_window))
        return false;

    if (Check("chkSlowSearch") == 1) {
        const struct {
            const char* field;
            qint32 id;
            const char* text;
        } delays[] = {{"txtMinSearchDelay", 9827, "The minimum search delay time is invalid."},
                      {"txtMaxSearchDelay", 9829, "The maximum search delay time is invalid."}};
        for (const auto& delay : delays) {
            const QString text = Text(delay.field);
            if (IsNumericText(text) && LeadingValue(text) >= 0)
                continue;
            Failure f = InvalidField(delay.id, delay.text, delay.field);
            f.tab = IMissionWindow::TabOptions;
            f.subtab = IMissionWindow::SubtabGeneralOptions;
            return Fail(f);
        }
        const QString minText = Text("txtMinSearchDelay");
        const QString maxText = Text("txtMaxSearchDelay");
        // A delay beyond 16 bits raises the overflow error: the check ends false.
        if (Compat::CInt(LeadingValue(maxText)) < Compat::CInt(LeadingValue(minText))) {
            SetText("txtMinSearchDelay", maxText);
            SetText("txtMaxSearchDelay", minText);
        }
    }

    if (Check("chkEmail") == 1 && m_window.ReportSettings()) {
        const QVariant engineSummary = m_window.ReportSettings()->ReportTemplate(3);
        if (!CReportsTemplateMgr::ReadsAsNumber(engineSummary)
            && m_services.TemplateHasImagePaths(engineSummary.toString())) {
            if (m_unattended) {
                Log(QStringLiteral("The Engine Summary Report template needs to be modified so that all href parameters "
                                   "point to files hosted on a server."),
                    QStringLiteral("Formatting Problems"));
            } else if (Prompt::Message(
                           QStringLiteral(
                               "In order for the Engine Summary Report to display correctly as an email attachment, all "
                               "references to images, style sheets, and scripts must point to files located on a server. "
                               "We have detected references to local files which may cause problems with the formatting "
                               "of the report when viewed on another machine by the email recipient. We highly recommend "
                               "that you modify your Engine Summary Report Template before running this mission to "
                               "ensure your report is formatted properly. If you continue to run this mission with the "
                               "current template, we will attempt to remove all references to local files before sending "
                               "the report as an email attachment.\r\n\r\nWould you like to cancel this mission so that "
                               "you can edit the Engine Summary Report template?"),
                           PromptButtons::YesNo, PromptIcon::Exclamation, QStringLiteral("Formatting Problems Detected"))
                       == PromptAnswer::Yes) {
                return false;
            }
        }
    }
    return true;
}

bool MissionCheck::TakeResultsFolder()
{
    if (m_window.Locks().LockResultsDirectory(Text("ResultsDirText")))
        return true;
    Failure f;
    f.message = Localized(9831, "The selected results directory is currently being used by another mission. Please "
                                "select a new results directory for this mission.");
    f.title = Localized(9832, "Directory In Use");
    f.logText = Localized(9833, "The results directory is in use by another mission.");
    return Fail(f);
}

} // namespace MissionValidation
