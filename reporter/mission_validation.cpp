#include "reporter/mission_validation.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/validate.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "reporter/deep_search_controls.h"
#include "reporter/email_page_text.h"
#include "reporter/mission_defaults.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_options.h"
#include "reporter/mission_send_now.h"
#include "reporter/mission_validation_check.h"
#include "reporter/vistaledgers_export.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "services/text_files.h"
#include "services/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace MissionValidation {

namespace {

// CheckKeywords splits the keywords box at this line break and CheckKeywordCount joins the kept
// keywords with it again, so both must go on using the same one.
const QString Crlf = QStringLiteral("\r\n");

// The default handed over is empty, and CheckKeywordCount takes an empty answer to mean that the
// caution has not been switched off.
QString ReporterSetting(const char* key)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), QString::fromLatin1(key), {});
}

// The e-mail recipients box as the address check sees it.
class RecipientsBox : public Validate::EmailTextBox {
public:
    explicit RecipientsBox(MissionElements& elements) : m_elements(elements) {}
    QString Text() const override { return m_elements.Text(QStringLiteral("txtRecipients")); }
    void SetText(const QString& text) override { m_elements.SetText(QStringLiteral("txtRecipients"), text); }
    void Select(int, int) override {}
    void Focus() override {}

private:
    MissionElements& m_elements;
};

// ---- the stand-ins of the services

// The domain box's check of the mission window: the page-name question only
// while the mission has not run, several domains allowed, the long question.
bool CheckDomainBox(MissionFormModel& window)
{
    MissionElements& elements = window.Elements();
    const bool notRun = elements.Text(QStringLiteral("LastRunLabel")) == Localized(12052, "<Mission has not yet run>");
    bool cancel = false;
    const QString domain = MissionModule::CheckDomainName(window, cancel, notRun, true, true, 1);
    if (cancel)
        return false;
    // The box is written only when the check handed back a different text, for instance after a
    // correction.
    if (elements.Text(QStringLiteral("cmbDomainName")) != domain)
        elements.SetText(QStringLiteral("cmbDomainName"), domain);
    return true;
}

bool StandInLogoValid(MissionFormModel& window)
{
    const QString logo = window.Elements().Text(QStringLiteral("ReportSettings.CompanyLogo")).trimmed();
    if (logo.isEmpty() || logo.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || logo.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return true;
    return QFileInfo(CommonProcs::PlatformPath(logo)).isFile();
}

Services StandIns()
{
    Services s;
    s.CheckDomainName = CheckDomainBox;
    // The flag is read from the window at the time of the call, so CheckResultsFolderCharacters
    // can set it just before and have it count.
    s.SetResultsDefault = [](MissionFormModel& window) {
        MissionDefaults::SetResultsDefault(window, window.m_bResultsDirChosen);
    };
    s.IsCompanyLogoValid = StandInLogoValid;
    s.ConfirmDeepSearchExportFile = DeepSearchControls::ConfirmDeepSearchExportFile;
    // Without a window's settings dialog a Yes to the offer opens nothing; a
    // window installs its own (SetServices) that opens its dialog.
    s.CheckEmailSettings = [](MissionFormModel& window) {
        return MissionEmailCheck::CheckEmailSettings(window, {});
    };
    s.ValidateVistaledgersDataLocation = [](MissionFormModel& window) {
        return VistaledgersExport(window).validateVistaledgersDataLocation(true);
    };
    s.TemplateHasImagePaths = [](const QString& templateFile) {
        return EmailPageText::HasImagePaths(GlobalModule::ReadTextFile(CommonProcs::PlatformPath(templateFile)));
    };
    // Left empty: the check then asks the mission's window to open the service.
    return s;
}

Services& Installed()
{
    static Services services = StandIns();
    return services;
}

// True for a character that a results folder may hold.
bool AllowedFolderCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
           || u == '/' || u == ' ' || u == '!';
}

// The length of the leading part of the folder that names an existing folder
// (a whole number of path components); 0 when none.
qsizetype ExistingPrefixLength(const QString& folder)
{
    if (!folder.startsWith(QLatin1Char('/')))
        return 0;
    qsizetype best = 0;
    // The search starts at index 1 so that the leading slash does not yield an empty first part.
    // When no slash is left, at is -1 and the whole folder is tested as the last round.
    for (qsizetype at = folder.indexOf(QLatin1Char('/'), 1); ; at = folder.indexOf(QLatin1Char('/'), at + 1)) {
        const QString part = at < 0 ? folder : folder.left(at);
        if (!QFileInfo(part).isDir())
            break;
        best = part.size();
        if (at < 0)
            break;
    }
    return best;
}

} // namespace

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Builds the two texts that Fail chooses between: the log gets the finding alone, the message box
// gets the finding, a blank and the advice. An empty title for example logs "The Report Title is
// empty." while the user also reads what to enter. Tab and focus are left to the caller.
Failure Refusal(qint32 findingId, const char* finding, qint32 adviceId, const char* advice, qint32 titleId,
                const char* title)
{
    Failure f;
    f.logText = Localized(findingId, finding);
    f.message = f.logText + QLatin1Char(' ') + Localized(adviceId, advice);
    f.title = Localized(titleId, title);
    return f;
}

// Fixes the advice and the title and sets the box to focus, but no tab. Fail stays on the current
// tab when the tab is not above 0, so a caller whose box sits on another tab must set it.
Failure InvalidField(qint32 findingId, const char* finding, const char* field)
{
    Failure f = Refusal(findingId, finding, 9794, "Please correct and try again.", 7506, "Invalid Field");
    f.focus = QString::fromLatin1(field);
    return f;
}

// An AppError from the conversion becomes 0, so a caller cannot tell unreadable text from a real
// zero. CheckKeywordCount relies on this: a limit of 0 switches its caution off.
double LeadingValue(const QString& text)
{
    try {
        return Compat::Val(text.trimmed());
    } catch (const AppError&) {
        return 0;
    }
}

// The test uses the decimal and group separators that Compat reports, not a fixed point and comma.
bool IsNumericText(const QString& text)
{
    return Compat::IsNumeric(text, Compat::DecimalSeparatorOf(), Compat::GroupSeparatorOf());
}

// The reference stays usable for the rest of the program, but SetServices and ResetServices assign
// over the object behind it, so its contents can change under a caller that keeps it.
const Services& CurrentServices()
{
    return Installed();
}

void SetServices(const Services& services)
{
    const Services standIns = StandIns();
    Services merged = services;
    // A service left empty keeps its stand-in.
    const auto fill = [](auto& service, const auto& standIn) {
        if (!service)
            service = standIn;
    };
    fill(merged.CheckDomainName, standIns.CheckDomainName);
    fill(merged.SetResultsDefault, standIns.SetResultsDefault);
    fill(merged.IsCompanyLogoValid, standIns.IsCompanyLogoValid);
    fill(merged.ConfirmDeepSearchExportFile, standIns.ConfirmDeepSearchExportFile);
    fill(merged.CheckEmailSettings, standIns.CheckEmailSettings);
    fill(merged.ValidateVistaledgersDataLocation, standIns.ValidateVistaledgersDataLocation);
    fill(merged.TemplateHasImagePaths, standIns.TemplateHasImagePaths);
    fill(merged.OpenKeywordResearch, standIns.OpenKeywordResearch);
    Installed() = merged;
}

void ResetServices()
{
    Installed() = StandIns();
}

// Only the part of the path that does not exist yet is cleaned; an existing folder keeps its name
// even with characters that would be refused in a new one. With "/data/reports" present,
// "/data/reports/new:run" becomes "/data/reports/new_run". The changed flag may be null and
// reports replaced characters only, not a dropped trailing slash.
QString SafeResultsFolder(const QString& folder, bool* changed)
{
    if (changed)
        *changed = false;
    QString result = folder;
    // One trailing slash goes, but a lone "/" is kept because removing it would leave an empty
    // path.
    if (result.endsWith(QLatin1Char('/')) && result.size() > 1)
        result = result.left(result.size() - 1).trimmed();
    const qsizetype start = ExistingPrefixLength(result);
    QString tail = result.mid(start);
    const qsizetype length = tail.size();
    for (qsizetype i = 0; i < length && i < tail.size(); ++i) {
        const QChar c = tail.at(i);
        if (AllowedFolderCharacter(c))
            continue;
        // This replaces all occurrences of the character in the tail at once, one for one. The
        // length does not change, so the index stays right and later occurrences are already
        // underscores when the loop reaches them.
        tail.replace(c, QLatin1Char('_'));
        if (changed)
            *changed = true;
    }
    return result.left(start) + tail;
}

// The first pass stores the last index of each trimmed keyword, the second keeps an entry only at
// that index. "red", "blue", "red " gives "blue", "red ": the surviving entry keeps its own blanks
// and its place in the order. Upper and lower case count as different keywords.
QStringList KeepLastOfRepeated(const QStringList& keywords)
{
    QHash<QString, qsizetype> last;
    last.reserve(keywords.size());
    for (qsizetype i = 0; i < keywords.size(); ++i)
        last.insert(keywords.at(i).trimmed(), i);
    QStringList kept;
    kept.reserve(last.size());
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        if (last.value(keywords.at(i).trimmed()) == i)
            kept << keywords.at(i);
    }
    return kept;
}

// Returns true only when all steps of Run accept the form. Each call makes a new MissionCheck
// because the keyword list, the count and the flag for the separator question grow during a run,
// and Run does not reset them.
bool ValidateFormData(MissionFormModel& window)
{
    TraceScope trace(QStringLiteral("MissionForm"), QStringLiteral("Function ValidateFormData"));
    MissionCheck check(window);
    bool result = false;
    try {
        result = check.Run();
    } catch (const AppError& error) {
        // Finish comes before the error is passed on, since ReportOrRethrow may leave by an
        // exception and the results directory must be unlocked by then.
        check.Finish(false);
        trace.ReportOrRethrow(error);
        return false;
    }
    check.Finish(result);
    return result;
}

// ---------------------------------------------------------------- the check

MissionCheck::MissionCheck(MissionFormModel& window)
    : m_window(window),
      m_elements(window.Elements()),
      m_services(Installed()),
      m_unattended(GlobalModule::UnattendedRun())
{
}

QString MissionCheck::Text(const char* name) const
{
    return m_elements.Text(QString::fromLatin1(name));
}

// A box that already holds the text is not written again, so steps can pass their corrected value
// without comparing first.
void MissionCheck::SetText(const char* name, const QString& text)
{
    const QString key = QString::fromLatin1(name);
    if (m_elements.Text(key) != text)
        m_elements.SetText(key, text);
}

// Callers compare the answer with 1, so any other state of a check box counts as not ticked.
qint32 MissionCheck::Check(const char* name) const
{
    return m_elements.Check(QString::fromLatin1(name));
}

bool MissionCheck::Visible() const
{
    return m_window.Visible();
}

// Writes one row to the log of this mission. An empty status becomes "Failed" and marks the check
// as logged, which keeps Finish from adding its general row. A caller that passes its own status
// leaves that mark alone.
void MissionCheck::Log(const QString& text, const QString& status)
{
    QString file;
    const qint16 index = m_window.MissionIndex();
    // The slots are synchronised before their size is tested, so that the index is held against
    // the current list. If it lies outside, or the slot has no file name, the current mission file
    // is used.
    MissionModule::SyncMissionSlots();
    if (index >= 0 && index < GlobalModule::MissionSlots().size())
        file = GlobalModule::MissionSlots().at(index).FileName;
    if (file.isEmpty())
        file = GlobalModule::CurrentMissionFile();
    GlobalModule::UpdateLog(file, text, status.isEmpty() ? Localized(10802, "Failed") : status);
    // A notice with a status of its own is no refusal.
    if (status.isEmpty())
        m_logged = true;
}

// Always returns false, so a step can end with "return Fail(f)". Unattended, it logs logText, or
// the message when logText is empty, and touches neither window nor prompt. Otherwise the message
// is shown first and the move to the box follows.
bool MissionCheck::Fail(const Failure& failure)
{
    if (m_unattended) {
        const QString text = failure.logText.isEmpty() ? failure.message : failure.logText;
        if (!text.isEmpty())
            Log(text);
        return false;
    }
    m_window.RefreshView();
    // With tabFirst the user already sees the tab concerned behind the message. No focus is given
    // yet, because the call after the message sets it.
    if (failure.tab > 0 && failure.tabFirst)
        m_window.ShowTab(failure.tab, failure.subtab, QString());
    if (!failure.message.isEmpty())
        Prompt::Message(failure.message, PromptButtons::Ok, failure.icon, failure.title);
    // The name of the box is dropped when focusIfVisible is set and the window is hidden; the tab
    // is still changed if one was given.
    const QString focus = (failure.focusIfVisible && !Visible()) ? QString() : failure.focus;
    if (failure.tab > 0 || !focus.isEmpty())
        m_window.ShowTab(failure.tab > 0 ? failure.tab : m_window.CurrentTab(), failure.subtab, focus);
    return false;
}

// Must follow Run on both outcomes. A refusal unlocks the results directory, and an unattended
// refusal also clears the mission file and sets m_bUnattendedStartAbandoned, which Run had reset
// at its start.
void MissionCheck::Finish(bool result)
{
    try {
        // The corrections of the check show in the window.
        m_window.RefreshView();
        if (!result)
            m_window.UnlockResultsDirectory();
        if (m_unattended && !result) {
            // Every refused unattended start leaves its row, also where the
            // step itself has told nobody.
            if (!m_logged)
                Log(QStringLiteral("The mission's settings were refused."));
            GlobalModule::ClearMissionFile(GlobalModule::CurrentMissionIndex());
            m_window.m_bUnattendedStartAbandoned = true;
        }
    } catch (const AppError&) {
        // The end of the check passes over its own errors.
    }
}

// The chain stops at the first step that returns false, so later steps neither prompt nor change
// boxes. The order matters: CheckDomain trims the paths that later steps test, and CheckKeywords
// collects what CheckKeywordCount multiplies.
bool MissionCheck::Run()
{
    m_window.m_bUnattendedStartAbandoned = false;
    return CheckDomain() && CheckCompetitors() && CheckResultsFolderCharacters() && CheckTitleWebsiteAndDates()
           && CheckExportFile() && CheckDomainsAgainstKeywords() && CheckKeywords() && CheckKeywordCount()
           && CheckURLs() && CheckEngines() && ShowAlerts() && CheckReportsAndNumbers() && CheckResultsFolder()
           && CheckRetryMailAndDelays() && TakeResultsFolder();
}

// Domain, trimming, competitors and the window being shown.
bool MissionCheck::CheckDomain()
{
    if (!m_services.CheckDomainName(m_window)) {
        // The service gives just a yes or no, so an unattended start needs its reason logged here:
        // a missing domain when the box is blank, otherwise the invalid text itself.
        if (m_unattended) {
            const QString domain = Text("cmbDomainName");
            Log(domain.trimmed().isEmpty()
                    ? Localized(12808, "You must enter a valid domain name that you are searching positions for.")
                    : Localized(4809, "Invalid Domain") + QStringLiteral(": ") + domain);
        }
        return false;
    }
    // Trimming comes before the folder and file steps. With a blank left at the end,
    // SafeResultsFolder would not see a trailing slash, and an export name made of blanks would
    // not count as empty.
    SetText("ResultsDirText", Text("ResultsDirText").trimmed());
    SetText("ReportSettings.CompanyLogo", Text("ReportSettings.CompanyLogo").trimmed());
    SetText("txtExportFileName", Text("txtExportFileName").trimmed());
    return true;
}

bool MissionCheck::CheckCompetitors()
{
    const QString competitors = Text("txtCompetitorDomains");
    // A blank without a comma is taken as a list with the wrong separator: "a.com b.com" is
    // refused, "a.com, b.com" goes on.
    if (!competitors.contains(QLatin1Char(',')) && competitors.contains(QLatin1Char(' '))) {
        Failure f;
        f.message = QStringLiteral("Competitor Domains must be seperated by Commas");
        f.title = Localized(9737, "Required Field");
        f.icon = PromptIcon::Critical;
        f.tab = 1;
        f.focus = QStringLiteral("txtCompetitorDomains");
        return Fail(f);
    }
    if (!competitors.isEmpty()) {
        QStringList pieces = competitors.split(QLatin1Char(','));
        for (QString& piece : pieces)
            piece = MissionModule::StripHttpFromDomain(piece);
        // The stripped names are written back joined by a comma and a blank, which the test above
        // accepts on the next check.
        SetText("txtCompetitorDomains", pieces.join(QStringLiteral(", ")));
    }
    // A hidden window ends the check here, for attended and unattended starts alike. The log row
    // is for the unattended case, where nobody would see why it stopped.
    if (!Visible()) {
        if (m_unattended)
            Log(QStringLiteral("The mission window could not be shown."));
        return false;
    }
    return true;
}

bool MissionCheck::CheckResultsFolderCharacters()
{
    bool changed = false;
    const QString safe = SafeResultsFolder(Text("ResultsDirText"), &changed);
    SetText("ResultsDirText", safe);
    if (changed)
        m_window.m_bResultsDirChosen = true;
    m_services.SetResultsDefault(m_window);
    // Read again because SetResultsDefault may have changed the box. A folder that is still empty
    // is let through by this step.
    const QString folder = Text("ResultsDirText");
    if (!folder.isEmpty() && !CommonProcs::CheckPath(CommonProcs::PlatformPath(folder))) {
        if (m_unattended)
            Log(Localized(12056, "%1\\r\\nOutput directory is invalid.  Please correct it and try again.")
                    .replace(QLatin1String("%1"), folder));
        m_window.ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabArchive,
                         Visible() ? QStringLiteral("ResultsDirText") : QString());
        return false;
    }
    return true;
}

bool MissionCheck::CheckTitleWebsiteAndDates()
{
    if (Text("MissionNameText").trimmed().isEmpty()) {
        Failure f = Refusal(9736, "The Report Title is empty.", 9738,
                            "Please enter a short description to describe this Mission.", 9737, "Required Field");
        f.icon = PromptIcon::Critical;
        f.tab = 1;
        f.focus = QStringLiteral("MissionNameText");
        return Fail(f);
    }
    QString website = Text("ReportSettings.CompanyWebsite");
    website.remove(QStringLiteral("http://")).remove(QStringLiteral("http:/")).remove(QStringLiteral("http:"));
    SetText("ReportSettings.CompanyWebsite", website.trimmed());

    const struct {
        const char* box;
        qint32 id;
        const char* text;
    } dates[] = {{"txtExportFromDate", 9739, "Export From Date is not valid."},
                 {"txtExportToDate", 9741, "Export To Date is not valid."}};
    // The From date is tested before the To date, and the first invalid one ends the step, so the
    // user gets one message at a time.
    for (const auto& date : dates) {
        if (MissionModule::IsDateBoxText(Text(date.box)))
            continue;
        Failure f = Refusal(date.id, date.text, 9740, "Please enter date in an acceptable format such as MM/DD/YYYY.",
                            11308, "Invalid Date");
        f.tab = IMissionWindow::TabOptions;
        f.subtab = 2;
        f.tabFirst = true;
        f.focus = QString::fromLatin1(date.box);
        f.focusIfVisible = false;
        // With a user present the bad date is cleared before Fail refreshes the window, so the
        // focus lands on an empty box. An unattended start leaves the text as it was.
        if (!m_unattended)
            SetText(date.box, QString());
        return Fail(f);
    }

    if (!m_services.IsCompanyLogoValid(m_window)) {
        if (m_unattended)
            Log(Localized(9745, "Logo graphic file does not exist or URL is invalid."));
        return false;
    }
    return true;
}

bool MissionCheck::CheckExportFile()
{
    const QString name = Text("txtExportFileName");
    // The refusals below share this tab, focus, title and log text. They add their message, and
    // the case of a missing name also replaces the title and the log text.
    Failure f;
    f.tab = IMissionWindow::TabOptions;
    f.subtab = 2;
    f.tabFirst = true;
    f.focus = QStringLiteral("txtExportFileName");
    f.title = Localized(9744, "Invalid Path");
    f.logText = Localized(9747, "Invalid export file path.");
    // A name that is filled in is tested even when the export box is not ticked. An empty name is
    // refused only when it is ticked.
    if (!name.isEmpty()) {
        const QString path = CommonProcs::PlatformPath(name);
        // The path is checked first so that no folders are created for an invalid one. Folders
        // created here stay, also when the file test below fails.
        if (!CommonProcs::CheckPath(path) || !CommonProcs::CreateParentFolders(path)) {
            f.message = Localized(9899, "%1\\r\\n\\r\\nInvalid directory path.").replace(QLatin1String("%1"), name)
                        + QLatin1Char(' ') + Localized(9719, "Please verify and try again.");
            return Fail(f);
        }
        // Opened for appending, so an existing file keeps every byte; only a
        // file this test made is deleted again.
        const bool existed = QFileInfo::exists(path);
        QFile file(path);
        const bool opened = !QFileInfo(path).isDir() && file.open(QIODevice::WriteOnly | QIODevice::Append);
        file.close();
        if (opened && !existed)
            QFile::remove(path);
        if (!opened) {
            f.message = Localized(9746, "%1\\r\\n\\r\\nInvalid path.").replace(QLatin1String("%1"), name) + QLatin1Char(' ')
                        + Localized(9719, "Please verify and try again.");
            return Fail(f);
        }
    } else if (Check("chkExportData") == 1) {
        f.message = Localized(9749, "Please fill in the name of the file to export the data to or clear the export "
                                    "data check box.");
        f.title = Localized(9750, "File name required");
        f.logText = Localized(9751, "Name of export file not specified.");
        return Fail(f);
    }
    return true;
}

// Runs two tests over the comma-separated domains: none may occur in the keywords, and none may be
// listed twice. All domains pass the first test before the second begins, so a clash with a
// keyword is reported ahead of a duplicate.
bool MissionCheck::CheckDomainsAgainstKeywords()
{
    const QStringList domains = Text("cmbDomainName").split(QLatin1Char(','));
    const bool allowed = GlobalModule::EngineConfig()
                             .Get(QStringLiteral("AllowDomainInKeywords"), false)
                             .toString()
                             .compare(QLatin1String("true"), Qt::CaseInsensitive)
                         == 0;
    // The search runs over the whole keyword text in upper case, so a domain inside a longer
    // phrase is found too: "example.com" clashes with the keyword "buy at Example.com".
    const QString keywordsUpper = CommonModule::ToUpperCase(Text("KeywordBasket1.KeywordsControl"));
    QStringList listed;
    for (const QString& domain : domains) {
        if (domain.isEmpty())
            continue;
        if (!allowed && keywordsUpper.contains(CommonModule::ToUpperCase(domain))) {
            Failure f;
            f.message = Localized(9752, "%1\\r\\n\\r\\nPlease remove the domain name from the keyword list box. It's not "
                                        "necessary to include domains or URLs in the keyword list.")
                            .replace(QLatin1String("%1"), domain);
            f.title = Localized(9753, "Invalid Keyword");
            f.logText = Localized(9754, "Domain name must be removed from keyword list.");
            f.tab = 2;
            f.tabFirst = true;
            return Fail(f);
        }
        listed << domain;
    }
    // Repeated domains: the first of an equal pair, as listed.
    QHash<QString, qsizetype> seen;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // Case and outer blanks are ignored: "Example.com, example.com" gives the key
        // "EXAMPLE.COM" twice. The message then names entry 0, "Example.com", as the user wrote it
        // first.
        const QString key = CommonModule::ToUpperCase(listed.at(i)).trimmed();
        if (!seen.contains(key)) {
            seen.insert(key, i);
            continue;
        }
        Failure f;
        f.message = Localized(9755, "%1 domain was listed more than once. Please remove duplicates before continuing. "
                                    "There's no need to vary the CASE of the domain name.")
                        .replace(QLatin1String("%1"), listed.at(seen.value(key)));
        f.title = Localized(9756, "Duplicate Domain Name");
        f.logText = Localized(9757, "Duplicate domain names listed.");
        f.tab = 1;
        f.focus = QStringLiteral("cmbDomainName");
        return Fail(f);
    }
    return true;
}

// Cleans the keywords box, refuses keywords that cannot be searched and fills m_accepted and
// m_keywordCount. When the keywords are not ticked, blank lines are still removed but nothing is
// collected.
bool MissionCheck::CheckKeywords()
{
    const bool ticked = Check("KeywordBasket1.ReporterKeywordsChecked") == 1;
    if (ticked && Text("KeywordBasket1.KeywordsControl").trimmed().isEmpty()) {
        Failure f;
        f.message = Localized(9758, "The Search Keywords are checked, but no keywords have been entered. Please enter "
                                    "one or more keywords/phrases or clear the keywords check box.");
        f.title = Localized(9759, "Empty Field");
        f.icon = PromptIcon::Critical;
        f.logText = Localized(9760, "Search keywords haven't been specified.");
        f.tab = 2;
        f.focus = QStringLiteral("KeywordBasket1");
        return Fail(f);
    }
    SetText("KeywordBasket1.KeywordsControl", GlobalModule::RemoveBlankLines(Text("KeywordBasket1.KeywordsControl")));
    if (!ticked)
        return true;

    const QString domainUpper = CommonModule::ToUpperCase(Text("cmbDomainName"));
    const QStringList lines = Text("KeywordBasket1.KeywordsControl").split(Crlf);
    for (const QString& keyword : lines) {
        // A line of blanks or tabs is no keyword: the run searches none for it.
        if (keyword.trimmed().isEmpty())
            continue;
        Failure f;
        f.tab = 2;
        f.tabFirst = true;
        // The length is taken with outer blanks included: 200 characters pass, 201 are refused. No
        // log text is set, so an unattended start logs the message.
        if (keyword.size() > 200) {
            f.message = Localized(9761, "Please limit keyword length to 200 characters or less.");
            f.title = Localized(8724, "Keyword too long");
            return Fail(f);
        }
        if (!domainUpper.isEmpty() && CommonModule::ToUpperCase(keyword).contains(domainUpper)) {
            f.message = Localized(9763, "Please remove your Web site domain from the list of keywords.") + QLatin1Char(' ')
                        + Localized(9762, "Your domain will be searched for when you check 'Report whether ANY page on "
                                          "my site is indexed' to the right. To search for specific pages in your "
                                          "domain, enter them in the URL search box.");
            f.logText = Localized(9763, "Please remove your Web site domain from the list of keywords.");
            f.title = Localized(9753, "Invalid Keyword");
            return Fail(f);
        }
        // The question comes once per check, at the first keyword with a comma or semicolon; later
        // ones pass without it. An unattended start skips it, as nobody could answer. Unless the
        // answer is Yes, the line is accepted as a single keyword, separators included.
        if (!m_unattended && !m_separatorAsked
            && (keyword.contains(QLatin1Char(',')) || keyword.contains(QLatin1Char(';')))) {
            m_separatorAsked = true;
            const QString question =
                keyword.contains(QLatin1Char(','))
                    ? Localized(9764, "Warning: One or more commas were found in your keyword list. Please be aware "
                                      "that you should list each keyword or keyword phrase on its own line in the "
                                      "keyword box rather than separating them by commas. Would you like to correct "
                                      "this and remove the commas before proceeding?")
                    : Localized(9765, "Warning: One or more semi-colons were found in your keyword list. Please be "
                                      "aware that you should list each keyword or keyword phrase on its own line in the "
                                      "keyword box rather than separating them by semi-colons. Would you like to "
                                      "correct this and remove the semi-colons before proceeding?");
            if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                                Localized(9766, "Keyword Input Error"))
                == PromptAnswer::Yes) {
                m_window.ShowTab(2, 0, QString());
                return false;
            }
        }
        m_accepted << keyword;
        ++m_keywordCount;
    }
    return true;
}

bool MissionCheck::CheckKeywordCount()
{
    if (Check("KeywordBasket1.ReporterKeywordsChecked") != 1)
        return true;
    // Multiplied in 64 bits so that a long list cannot overflow. Repeated keywords still count at
    // this point: three keywords, two of them equal, with 4 engines make 12 searches and not 8.
    const qint64 searches = qint64(m_keywordCount) * m_window.Picker().SelectedCount();
    if (searches > MaxSearches) {
        Failure f;
        f.message = QStringLiteral("You have exceeded the limit for the number of search queries.  Please reduce the "
                                   "number of keywords and/or the number of selected search engines.");
        f.title = QStringLiteral("Warning");
        f.icon = PromptIcon::Critical;
        f.tab = 4;
        f.focus = QStringLiteral("EngineList1");
        f.focusIfVisible = false;
        return Fail(f);
    }
    // Repeats are dropped without asking, and the box is rewritten only if some were found. The
    // count is brought into line, so the cautions below use the number of different keywords.
    if (m_accepted.size() > 1) {
        const QStringList kept = KeepLastOfRepeated(m_accepted);
        if (kept.size() != m_accepted.size())
            SetText("KeywordBasket1.KeywordsControl", kept.join(Crlf));
        m_accepted = kept;
        m_keywordCount = qint32(kept.size());
    }
    if (m_unattended)
        return true;

    // The high-keyword cautions.
    ConfigStore& config = GlobalModule::EngineConfig();
    // The limits are stored as text. Missing or unreadable ones become 0, and larger values are
    // held within the 16-bit range, so "40000" counts as 32767.
    auto count = [&](const char* key) {
        return qint32(qBound(-32768.0, LeadingValue(config.Get(QString::fromLatin1(key), QString()).toString()), 32767.0));
    };
    const qint32 max1 = count("MAXKEYWORDS1");
    const qint32 max2 = count("MAXKEYWORDS2");
    int caution = 0;
    // With limits 75 and 100, 80 or 100 keywords give caution 1 and 101 give caution 2. A second
    // limit of 0 lets caution 1 cover all counts above the first. Above the second limit caution 1
    // never steps in, even when caution 2 has been switched off.
    if (ReporterSetting("DontPrompt75Keywords").isEmpty() && m_keywordCount > max1 && max1 > 0
        && (m_keywordCount <= max2 || max2 == 0))
        caution = 1;
    else if (ReporterSetting("DontPrompt100Keywords").isEmpty() && m_keywordCount > max2 && max2 > 0)
        caution = 2;
    if (caution == 0)
        return true;
    QString text = config.Get(QString::fromLatin1(caution == 1 ? "MAXKEYWORDS1TEXT" : "MAXKEYWORDS2TEXT"), QString())
                       .toString();
    text.replace(QStringLiteral("{@NumKeywords}"), QString::number(m_keywordCount));
    int dontPrompt = 0;
    const int button = Prompt::ShowCustom(text, Localized(9769, "Caution: High Keyword Count"),
                                          {Localized(9770, "&Edit Keyword List"), Localized(9771, "Take me to &Wordtracker"),
                                           Localized(9772, "&Continue As Is")},
                                          Localized(8721, "&Do not prompt again"), &dontPrompt);
    // The choice is stored whichever button was pressed. Switching off the higher caution switches
    // off the lower one as well, but not the other way round.
    if (dontPrompt == 1) {
        const QString file = CommonProcs::SettingsFile();
        if (caution == 2)
            CommonProcs::WriteSetting(file, QStringLiteral("Reporter"), QStringLiteral("DontPrompt100Keywords"),
                                      QStringLiteral("YES"));
        CommonProcs::WriteSetting(file, QStringLiteral("Reporter"), QStringLiteral("DontPrompt75Keywords"),
                                  QStringLiteral("YES"));
    }
    if (button == 1) {
        m_window.ShowTab(2, 0, QString());
        return false;
    }
    // Going off to research keywords ends the check, so the list can be changed before the next
    // try.
    if (button == 2) {
        if (m_services.OpenKeywordResearch)
            m_services.OpenKeywordResearch();
        else
            m_window.OpenKeywordResearch();
        return false;
    }
    // Only the third button, to continue as is, lets the check go on; any other result counts as a
    // refusal.
    return button == 3;
}

bool MissionCheck::CheckURLs()
{
    const bool searchURLs = Check("SearchURLCheck") == 1;
    // Without ticked keywords an attended user must confirm that just the pages are to be looked
    // for. An unattended start passes over the question and goes on.
    if (Check("KeywordBasket1.ReporterKeywordsChecked") != 1 && !m_unattended) {
        if (Prompt::Message(Localized(9773, "You haven't defined any keywords to check! Do you wish to continue anyway "
                                            "and only check for the existence of your pages (URLs) in each engine?"),
                            PromptButtons::YesNo, PromptIcon::Question, Localized(6316, "Confirm"), 2)
            != PromptAnswer::Yes) {
            m_window.ShowTab(2, 0, QStringLiteral("KeywordBasket1"));
            return false;
        }
        // searchURLs was read before this tick and stays false, so the step ends below without
        // testing the URL list.
        if (!searchURLs)
            m_elements.SetCheck(QStringLiteral("SearchURLCheck2"), 1);
    }
    if (!searchURLs)
        return true;
    const QStringList urls = m_elements.Entries(QStringLiteral("lstURLs"));
    if (urls.isEmpty()) {
        Failure f;
        f.message = Localized(9774, "The Search URLs are checked, but you haven't listed any URLs to check. Please enter "
                                    "one or more URLs you'd like %1 to specifically search for, or clear the Search for "
                                    "these URLs check box.")
                        .replace(QLatin1String("%1"), AppIdentity::Instance().DisplayName());
        f.title = Localized(9759, "Empty Field");
        f.icon = PromptIcon::Critical;
        f.logText = Localized(9775, "No URLs have been listed to check.");
        f.tab = 3;
        f.focus = QStringLiteral("txtURL");
        f.focusIfVisible = false;
        return Fail(f);
    }
    // Each listed URL needs a text by which its page can be recognised. The loop stops at the
    // first URL whose text is empty, holds markup or holds a line break, tested in that order, so
    // a text with both a tag and a line break is reported for the tag.
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QString& url = urls.at(i);
        const QString unique = m_window.GetUniqueText(url);
        Failure f;
        f.tab = 3;
        f.focusIfVisible = false;
        f.focus = QStringLiteral("txtURL");
        if (unique.isEmpty()) {
            f.message = Localized(9776, "Please enter a unique string of text that can be found at %1.")
                            .replace(QLatin1String("%1"), url);
            f.title = Localized(9655, "Unique Text Required");
            f.icon = PromptIcon::Information;
            f.logText = Localized(9777, "Enter a unique string of text that can be found at %1.")
                            .replace(QLatin1String("%1"), url);
            // Replaces the focus set above: a missing text sends the user to the box where it is
            // entered, while the other two refusals lead to txtURL.
            f.focus = QStringLiteral("txtUniqueText");
        } else if (unique.contains(QLatin1Char('<')) || unique.contains(QLatin1Char('>'))
                   || unique.contains(QLatin1String("&nbsp;"))) {
            f.message = Localized(9778, "Please enter a unique string of text that can be found at %1 which DOES NOT "
                                        "include any HTML tags (i.e., generally text which is surrounded by < and > signs.")
                            .replace(QLatin1String("%1"), url);
            f.title = Localized(9779, "Remove HTML Tags");
            f.logText = Localized(9780, "Enter a unique string of text that DOES NOT include any HTML tags.");
        } else if (unique.contains(QLatin1Char('\r')) || unique.contains(QLatin1Char('\n'))) {
            f.message = Localized(9781, "Please enter a unique string of text that can be found at %1 which DOES NOT "
                                        "include any carriage returns or line feeds.")
                            .replace(QLatin1String("%1"), url);
            f.title = Localized(9782, "Remove Carriage Returns/Line Feeds");
            f.logText = Localized(9783, "Enter a unique string of text that DOES NOT include any carriage returns or "
                                        "line feeds.");
        } else {
            continue;
        }
        // Selects the URL at fault and shows its text before the message appears, so the user sees
        // which entry is meant. The index works because urls was read from the same list.
        if (!m_unattended) {
            m_elements.SetListIndex(QStringLiteral("lstURLs"), i);
            m_elements.DisplayUniqueText();
        }
        return Fail(f);
    }
    return true;
}

} // namespace MissionValidation
