/*
 * Keeps the controls of a mission window consistent with one another as their values change, and
 * checks the domain box before it is used. OnElementChanged receives the name of a changed element
 * and hands it to the matching handler, which reads and writes the values through the form's
 * MissionElements and switches controls through the form itself. Handlers that can set each
 * other's boxes carry guard flags, and other members remember custom delays, the domain behind the
 * title and whether slow searching was set by hand. The focus handlers and the engine selection
 * handler are entry points of their own, outside that dispatch. The MissionModule functions at the
 * end validate the domain text, with or without a form, and cache the engine count that slow
 * searching depends on.
 */
#include "reporter/mission_options.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reporter/mission_defaults.h"
#include "settings/simultaneous_value_warning.h"
#include "reporter/mission_form_model.h"
#include "reporter/new_mission.h"
#include "services/url_checks.h"

#include <cmath>
#include <optional>

namespace {

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Reads from the same settings file that CheckDomainText writes LastDomain to; the fallback stands
// in for a missing entry.
QString ReadIni(const char* section, const char* key, const QString& fallback)
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                    QString::fromLatin1(key), fallback);
}

// The whole number at the start of a text (0 when none), as a number box is read.
qint64 LeadingNumber(const QString& text)
{
    // Stops at the first character that is not a digit, so "12 pages" gives 12 and "1e3" gives 1.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    // The cap of 18 characters, sign included, keeps the number within 64 bits, so a very long row
    // of digits is cut short rather than failing the conversion and counting as 0.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && end < 18)
        ++end;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

// A delay box as the delay option remembers it: rounded, 0 outside 16 bits or when no number.
qint16 RememberedDelay(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // In the default rounding mode nearbyint rounds halves to the even neighbour: "2.5" is
    // remembered as 2 and "3.5" as 4. The range is tested after rounding, so the cast below cannot
    // overflow.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768 || rounded > 32767)
        return 0;
    return static_cast<qint16>(rounded);
}

const QString Title = QStringLiteral("MissionNameText");
const QString Domain = QStringLiteral("cmbDomainName");

} // namespace

void MissionOptions::Enable(const char* name, bool enabled)
{
    m_form.SetControlEnabled(QString::fromLatin1(name), enabled);
}

// Makes no comparison of its own; the value goes straight to SetCheck.
void MissionOptions::SetCheckIfDiffers(const char* name, qint32 value)
{
    m_form.Elements().SetCheck(QString::fromLatin1(name), value);
}

// Names not listed here are ignored. The option buttons act only when they are the chosen one, so
// the button that loses the choice does nothing. A delay box is remembered only while the custom
// option (1) is chosen, which keeps the default delays from overwriting the custom ones. The
// prefix of the delay options is 32 characters long, so mid(32, 1) is the single digit of the
// index: "(1)" gives 1.
void MissionOptions::OnElementChanged(const QString& name)
{
    MissionElements& elements = m_form.Elements();
    if (name == QLatin1String("chkEmail"))
        ShowEmailCommands();
    else if (name == QLatin1String("chkEmailConcise"))
        chkEmailConcise_Click();
    else if (name == QLatin1String("chkRemoveNonRankingKeywords"))
        chkRemoveNonRankingKeywords_Click();
    else if (name == QLatin1String("chkSlowSearch"))
        chkSlowSearch_Click();
    else if (name == QLatin1String("chkUploadReports"))
        chkUploadReports_Click();
    else if (name == QLatin1String("chkExportToVistaledger"))
        chkExportToVistaledger_Click();
    else if (name == QLatin1String("chkIncludeTallyhawkData"))
        chkIncludeTallyhawkData_Click();
    else if (name == QLatin1String("MissionNameText"))
        MissionNameText_Change();
    else if (name == QLatin1String("optExport3") && elements.Chosen(name))
        optExport3_Click();
    else if ((name == QLatin1String("txtMinSearchDelay") || name == QLatin1String("txtMaxSearchDelay")) &&
             elements.Chosen(QStringLiteral("optUseDefaultorCustomSlowSearch(1)")))
        (name == QLatin1String("txtMinSearchDelay") ? m_customMin : m_customMax) = RememberedDelay(elements.Text(name));
    else if (name.startsWith(QLatin1String("optUseDefaultorCustomSlowSearch(")) && elements.Chosen(name))
        optUseDefaultorCustomSlowSearch_Click(name.mid(32, 1).toInt());
}

// The two dependent boxes follow the concise e-mail. Switching it on enables both but ticks only
// chkEmailVisStats; switching it off unticks both before disabling them, so neither stays ticked
// while out of reach.
void MissionOptions::chkEmailConcise_Click()
{
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    if (elements.Check(QStringLiteral("chkEmailConcise")) == 1) {
        Enable("chkRemoveNonRankingKeywords", true);
        Enable("chkEmailVisStats", true);
        SetCheckIfDiffers("chkEmailVisStats", 1);
    } else {
        SetCheckIfDiffers("chkRemoveNonRankingKeywords", 0);
        Enable("chkRemoveNonRankingKeywords", false);
        SetCheckIfDiffers("chkEmailVisStats", 0);
        Enable("chkEmailVisStats", false);
    }
}

void MissionOptions::chkRemoveNonRankingKeywords_Click()
{
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    // The question is put only when both boxes are ticked and a person can answer: a hidden window
    // or an unattended run must not wait on a prompt. The change itself is already noted in
    // DataChanged by then.
    if (elements.Check(QStringLiteral("chkEmailVisStats")) != 1 ||
        elements.Check(QStringLiteral("chkRemoveNonRankingKeywords")) != 1 || !m_form.Visible() ||
        GlobalModule::UnattendedRun())
        return;
    int hidden = 0;
    const int answer = Prompt::ShowCustom(
        Localized(9102, "If you remove keywords that have no rankings from your reports, then be aware that your visibility "
                        "percentage on the Visibility Report will most likely INCREASE.  This new score may not be quite as "
                        "meaningful as when calculating from a full set of keywords."),
        Localized(9647, "Remove Non-Ranking Keywords Selected"),
        {Localized(9648, "Continue Anyway"), Localized(9649, "Continue but hide the Visibility Percent"),
         Localized(9650, "Continue but hide the All Visibility Statistics")},
        QString(), &hidden);
    // Answers 1 and 2 settle whether the percentage is hidden. Any other answer unticks
    // chkVisStats instead and leaves m_bHideVisibilityPercent as it was.
    if (answer == 1) {
        m_bHideVisibilityPercent = false;
    } else if (answer == 2) {
        m_bHideVisibilityPercent = true;
    } else {
        SetCheckIfDiffers("chkVisStats", 0);
        m_form.RefreshView();
    }
}

void MissionOptions::chkSlowSearch_Click()
{
    MissionElements& elements = m_form.Elements();
    // EngineList1_EngineSelected raises m_bSettingSlowSearch around its own change of the box. A
    // click outside that span counts as the user's choice, and from then on the engine selection
    // no longer changes the box.
    if (!m_bSettingSlowSearch)
        m_bSlowSearchSetByHand = true;
    const bool on = elements.Check(QStringLiteral("chkSlowSearch")) == 1;
    if (on) {
        // With the default option (0) chosen the boxes show the configured delays and are not
        // opened for typing.
        if (!elements.Chosen(QStringLiteral("optUseDefaultorCustomSlowSearch(0)"))) {
            Enable("txtMinSearchDelay", true);
            Enable("txtMaxSearchDelay", true);
        }
    } else {
        Enable("txtMinSearchDelay", false);
        Enable("txtMaxSearchDelay", false);
    }
    for (const char* name : {"optUseDefaultorCustomSlowSearch(0)", "optUseDefaultorCustomSlowSearch(1)", "lblSlowSearchLabel3",
                             "lblSlowSearchLabel1", "lblSlowSearchLabel2"})
        Enable(name, on);
    elements.DataChanged = true;
}

void MissionOptions::chkUploadReports_Click()
{
    // The guard ends a nested call at once, should changing the text or the controls below lead
    // back here.
    if (m_inUpload)
        return;
    m_inUpload = true;
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    const bool on = elements.Check(QStringLiteral("chkUploadReports")) == 1;
    // Switching the upload off also forgets the upload mission's name, so ticking the box again
    // starts with an empty one.
    if (!on)
        elements.SetText(QStringLiteral("txtUploadMission"), QString());
    ShowUploadControls();
    m_inUpload = false;
}

// Sets no DataChanged itself, so ShowSwitchStates can use it to bring the controls in line without
// counting that as an edit.
void MissionOptions::ShowEmailCommands()
{
    const bool on = m_form.Elements().Check(QStringLiteral("chkEmail")) == 1;
    for (const char* name : {"lblEmailAddresses", "cmdSendEmailNow", "lblEmailDateLabel", "lblEmailStatusLabel"})
        Enable(name, on);
}

void MissionOptions::ShowUploadControls()
{
    const bool on = m_form.Elements().Check(QStringLiteral("chkUploadReports")) == 1;
    for (const char* name : {"lblMission", "txtUploadMission", "cmdCreateUploadMission", "cmdSelectUploadMission",
                             "lblUploadedDateLabel", "lblUploadDate", "lblUploadStatusLabel", "lblUploadStatus"})
        Enable(name, on);
}

// Derives the enabled states from the current values alone, without running the click handlers:
// those would set DataChanged, mark slow searching as set by hand or clear the upload mission's
// name.
void MissionOptions::ShowSwitchStates()
{
    MissionElements& elements = m_form.Elements();
    ShowEmailCommands();
    ShowUploadControls();
    // The delay boxes and their options follow responsible searching (and
    // the custom setting), as its own click leaves them.
    const bool slow = elements.Check(QStringLiteral("chkSlowSearch")) == 1;
    // Typing is open only when both conditions hold: with slow searching off, the boxes stay
    // disabled even if the custom option is chosen.
    const bool custom = slow && elements.Chosen(QStringLiteral("optUseDefaultorCustomSlowSearch(1)"));
    Enable("txtMinSearchDelay", custom);
    Enable("txtMaxSearchDelay", custom);
    for (const char* name : {"optUseDefaultorCustomSlowSearch(0)", "optUseDefaultorCustomSlowSearch(1)", "lblSlowSearchLabel3",
                             "lblSlowSearchLabel1", "lblSlowSearchLabel2"})
        Enable(name, slow);
}

// Together with chkIncludeTallyhawkData_Click this keeps one rule: the Tallyhawk data is included
// only with the Vistaledger export. Unticking the export unticks the data here, and ticking the
// data ticks the export there. Each handler has its own guard, so one may still run inside the
// other but neither inside itself.
void MissionOptions::chkExportToVistaledger_Click()
{
    if (m_inVistaledger)
        return;
    m_inVistaledger = true;
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    if (elements.Check(QStringLiteral("chkExportToVistaledger")) == 0)
        SetCheckIfDiffers("chkIncludeTallyhawkData", 0);
    m_inVistaledger = false;
}

void MissionOptions::chkIncludeTallyhawkData_Click()
{
    if (m_inTallyhawk)
        return;
    m_inTallyhawk = true;
    MissionElements& elements = m_form.Elements();
    if (elements.Check(QStringLiteral("chkIncludeTallyhawkData")) == 1)
        SetCheckIfDiffers("chkExportToVistaledger", 1);
    elements.DataChanged = true;
    m_inTallyhawk = false;
}

void MissionOptions::optUseDefaultorCustomSlowSearch_Click(int index)
{
    MissionElements& elements = m_form.Elements();
    const QString minBox = QStringLiteral("txtMinSearchDelay");
    const QString maxBox = QStringLiteral("txtMaxSearchDelay");
    // The custom delays were remembered as they were typed (OnElementChanged),
    // since the elements put the default delays into the boxes before this runs.
    m_lastDelayOption = index;
    // A remembered 0 means that no usable delay was typed, and the box then keeps what it shows.
    // For example, after typing 3 and 9, choosing the default shows 2 and 6 (if the settings hold
    // no others), and returning to custom brings back 3 and 9.
    if (index == 1) {
        if (m_customMin != 0)
            elements.SetText(minBox, QString::number(m_customMin));
        if (m_customMax != 0)
            elements.SetText(maxBox, QString::number(m_customMax));
        m_form.SetControlEnabled(minBox, true);
        m_form.SetControlEnabled(maxBox, true);
    } else {
        elements.SetText(minBox, ReadIni("Reporter", "MinSearchDelay", QStringLiteral("2")));
        elements.SetText(maxBox, ReadIni("Reporter", "MaxSearchDelay", QStringLiteral("6")));
        m_form.SetControlEnabled(minBox, false);
        m_form.SetControlEnabled(maxBox, false);
    }
    m_form.RefreshView();
}

// This option needs an earlier export date. When there is none, the choice cannot stand: with
// exporting on, the user is told and optExport2 is chosen instead; with exporting off, the group
// is cleared without a message.
void MissionOptions::optExport3_Click()
{
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    for (const char* name : {"lblExportFromDate", "txtExportFromDate", "lblExportToDate", "txtExportToDate"})
        Enable(name, false);
    Enable("txtLastExport", true);
    if (!elements.Text(QStringLiteral("txtLastExport")).isEmpty())
        return;
    if (elements.Check(QStringLiteral("chkExportData")) == 1) {
        Prompt::Message(Localized(9695, "There is no prior export date because you have never exported data from this mission. "
                                        "Use one of the other two date range options."),
                        PromptButtons::Ok, PromptIcon::Information, Localized(9696, "Export Date Range"));
        elements.Choose(QStringLiteral("optExport2"));
        Enable("txtLastExport", false);
    } else {
        elements.ClearGroup(QStringLiteral("optExport3"));
    }
    m_form.RefreshView();
}

void MissionOptions::MissionNameText_Change()
{
    m_form.Elements().DataChanged = true;
    // Remembers which domain was in the box when the title last changed. cmbDomainName_LostFocus
    // rebuilds the automatic title from it to tell whether the present title was typed by hand.
    m_sTitleDomain = m_form.Elements().Text(Domain);
}

void MissionOptions::MissionNameText_GotFocus()
{
    MissionElements& elements = m_form.Elements();
    const QString domain = elements.Text(Domain);
    // Offers a title only when there is a domain to name and nothing would be overwritten.
    if (domain.isEmpty() || !elements.Text(Title).isEmpty())
        return;
    elements.SetText(Title, Localized(8782, "Search Positions for %1").replace(QLatin1String("%1"), domain));
    m_form.RefreshView();
}

void MissionOptions::cmbDomainName_LostFocus()
{
    MissionElements& elements = m_form.Elements();
    const QString domain = elements.Text(Domain);
    if (domain.isEmpty())
        return;
    const QString pattern = Localized(8782, "Search Positions for %1");
    const QString title = elements.Text(Title);
    // Builds the title as it would read for the remembered domain, on a copy because replace
    // changes the string in place. If the title was made for domain A and the box now holds B, the
    // title still matches A's and is rewritten for B; a title such as "My shop" matches neither
    // and is kept. Case is ignored, and an empty title is always filled.
    QString automatic = pattern;
    automatic.replace(QLatin1String("%1"), m_sTitleDomain);
    if (!title.isEmpty() && TextCodec::UpperCase(title) != TextCodec::UpperCase(automatic))
        return;
    QString fresh = pattern;
    elements.SetText(Title, fresh.replace(QLatin1String("%1"), domain));
    m_form.RefreshView();
}

void MissionOptions::EngineList1_EngineSelected()
{
    MissionElements& elements = m_form.Elements();
    elements.DataChanged = true;
    // Must be set before the box is changed and cleared afterwards; otherwise chkSlowSearch_Click
    // would take this automatic change for the user's own, and later selections would stop
    // adjusting the box.
    m_bSettingSlowSearch = true;
    if (m_form.lNewMission && !m_bSlowSearchSetByHand) {
        const qint32 least = MissionModule::CachedMinSlowSearch();
        // A negative limit leaves the box alone. Otherwise the count must exceed the limit: with a
        // limit of 5, five engines untick the box and six tick it.
        if (least >= 0) {
            SetCheckIfDiffers("chkSlowSearch", elements.EngineList1.SelectedCount() > least ? 1 : 0);
            m_form.RefreshView();
        }
    }
    m_bSettingSlowSearch = false;
}

void MissionOptions::SetResultsDefault()
{
    MissionDefaults::SetResultsDefault(m_form, m_bResultsDirChosen);
}

// Returns true when the warning was shown. The number in the box is not changed: 500 passes
// silently and 501 warns.
bool MissionOptions::MatchesText_LostFocus()
{
    if (LeadingNumber(m_form.Elements().Text(QStringLiteral("MatchesText"))) <= 500)
        return false;
    Prompt::Message(Localized(9865, "WARNING: Scanning for a large number of matches will increase search times and disk space "
                                    "requirements significantly. Normally, if you are not in the first 100 matches, it doesn't "
                                    "really matter where you rank since few people will sift through that many pages to find "
                                    "you."),
                    PromptButtons::Ok, PromptIcon::Exclamation, Localized(3228, "Warning"));
    return true;
}

bool MissionOptions::SimulText_LostFocus()
{
    // Up to 8 passes without a question, as does any value in an unattended run; the form's
    // re-enter flag then keeps its earlier value.
    if (GlobalModule::UnattendedRun() || LeadingNumber(m_form.Elements().Text(QStringLiteral("SimulText"))) <= 8)
        return false;
    const bool reenter = OrderModule::WarnSimultaneousValueChange(1);
    m_form.SetReenterSimultaneous(reenter);
    return reenter;
}

namespace MissionModule {

namespace {

// Empty means not determined yet, which no number could express, since a negative result is
// meaningful to EngineList1_EngineSelected.
std::optional<qint32> g_minSlowSearch;

} // namespace

// Changes domainText in place, so the caller gets the text without its "http" even when a later
// check fails. cancel is only ever set to true, never cleared, so the caller must start it at
// false. An empty text or a forbidden comma returns an empty string; the other refusals return the
// text as it stands. Unattended runs apply the same checks but show none of the messages here.
QString CheckDomainText(QString& domainText, bool& cancel, bool checkPageName, bool allowMultiple, bool explainPageName)
{
    const bool unattended = GlobalModule::UnattendedRun();
    auto fail = [&](const QString& result) {
        cancel = true;
        return result;
    };
    if (domainText.trimmed().isEmpty()) {
        if (!unattended)
            Prompt::Message(Localized(12808, "You must enter a valid domain name that you are searching positions for."),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(4809, "Invalid Domain"));
        return fail(QString());
    }
    if (!allowMultiple && domainText.contains(QLatin1Char(','))) {
        if (!unattended)
            Prompt::Message(Localized(4808, "Please enter one domain only and remove the comma from the domain name."),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(4809, "Invalid Domain"));
        return fail(QString());
    }
    domainText = StripHttpFromDomain(domainText);
    const QString comma = QStringLiteral(",");
    int position = -1;
    // NextToken moves position along the list, which must start at -1, and returning the separator
    // itself marks the end. In "a,,b" the second entry is empty and is refused as an extra comma.
    for (;;) {
        // An emptied text is one empty entry (a box that held only "http://").
        const QString entry = domainText.isEmpty() && position < 0 ? QString() : CommonProcs::NextToken(domainText, position, comma);
        if (entry == comma)
            break;
        if (entry.trimmed().isEmpty()) {
            if (!unattended) {
                const QString message =
                    domainText.trimmed().isEmpty()
                        ? Localized(12809, "The Domain Name is empty. Please enter your Web site's domain.")
                        : Localized(12810, "You have an extra comma in your list of domains.  Please remove it before continuing.");
                Prompt::Message(message, PromptButtons::Ok, PromptIcon::Critical, Localized(9737, "Required Field"));
            }
            return fail(domainText);
        }
        const QString upper = TextCodec::UpperCase(domainText);
        // Both a "/" and ".HTM" are needed, so ".html" pages match too while a plain folder does
        // not. An unattended run skips the question and goes on as if the answer were yes.
        if (checkPageName && upper.contains(QLatin1Char('/')) && upper.contains(QLatin1String(".HTM")) && !unattended) {
            const QString question =
                explainPageName
                    ? Localized(12811, "Normally you do NOT want to include the page name (the file name generally ending with HTM "
                                       "or HTML) in the domain name box.  If you do, then Serpcompass will only report your "
                                       "positions as found for that one page within your domain.  Do you wish to continue anyway?")
                    : Localized(12812, "Normally you do NOT want to include the page name (the file name generally ending with HTM "
                                       "or HTML) in the domain name box.  Continue anyway?");
            if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Exclamation, Localized(6316, "Confirm"), 2) !=
                PromptAnswer::Yes)
                return fail(domainText);
        }
        if (!GlobalModule::ValidateURL(entry))
            return fail(domainText);
    }
    // Reached only when every entry passed, so a refused text never replaces the stored one. The
    // whole list is stored, commas included.
    CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                              domainText);
    return domainText;
}

QString CheckDomainName(MissionFormModel& form, bool& cancel, bool checkPageName, bool allowMultiple, bool explainPageName,
                        int nTab)
{
    MissionElements& elements = form.Elements();
    QString text = elements.Text(Domain);
    bool failed = false;
    const QString result = CheckDomainText(text, failed, checkPageName, allowMultiple, explainPageName);
    // Written back before the result is looked at, so the box shows the stripped text after a
    // refusal too, and only when it differs, so an unchanged domain causes no element change.
    if (elements.Text(Domain) != text) {
        elements.SetText(Domain, text);
        form.RefreshView();
    }
    if (failed) {
        cancel = true;
        // The focus goes to the domain box only if it is enabled; otherwise the tab is shown
        // without naming a control.
        form.ShowTab(nTab, 0, form.ControlEnabled(Domain) ? Domain : QString());
    }
    return result;
}

// Calls MinSlowSearch once and keeps the answer, because the engine selection handler may ask on
// every selection. A changed limit takes effect only after ResetMinSlowSearch.
qint32 CachedMinSlowSearch()
{
    if (!g_minSlowSearch) {
        TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("Function MinSlowSearch"));
        g_minSlowSearch = MinSlowSearch();
    }
    return *g_minSlowSearch;
}

void ResetMinSlowSearch()
{
    g_minSlowSearch.reset();
}

} // namespace MissionModule
