#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MissionFormModel;

// The check of a Reporter mission window's settings that every start of a run
// makes first (MissionFormModel::ValidateFormData). It goes through the
// window's elements in a fixed order, tidies several of them in place (the
// corrections stay in the elements, and the window's view is refreshed),
// asks where a setting is doubtful but allowed and stops at the first one
// that cannot be accepted. A person sees the failure in a box through Prompt,
// with the tab, sub-tab and control of the field brought forward through the
// window's ShowTab; an unattended run shows no box but writes a "Failed" row
// of the scheduler's log, empties the mission's entry of the START list and
// marks the window's start abandoned, and the batch goes on. The check ends,
// when everything passed, by taking the results-folder lock for the run; a
// failed check leaves no lock held by the window.
namespace MissionValidation {

// What the check calls of other parts of the window and of the program. Each
// member has a stand-in until its part is wired in (SetServices); a member
// left empty uses the stand-in.
struct Services {
    // The domain box's check; false when it refused the domain (it has told
    // the person and brought the domain box forward). Default:
    // MissionModule::CheckDomainName, the tidied domains put back.
    std::function<bool(MissionFormModel&)> CheckDomainName;
    // Proposes the default results folder. Default:
    // MissionDefaults::SetResultsDefault.
    std::function<void(MissionFormModel&)> SetResultsDefault;
    // Whether the logo (a file or a web address) is usable; false: the
    // control has warned. Stand-in: empty, a web address, or an existing file.
    std::function<bool(MissionFormModel&)> IsCompanyLogoValid;
    // The deep-search export file and keyword questions, which also decide
    // whether a deep search follows the run; false: the person cancelled.
    // Default: DeepSearchControls::ConfirmDeepSearchExportFile.
    std::function<bool(MissionFormModel&)> ConfirmDeepSearchExportFile;
    // The e-mail settings; false: refused (it has told the person). Stand-in:
    // with chkEmail ticked, the recipients must be addresses that
    // Validate::ValidateEmailAddresses accepts (text 9734 otherwise).
    std::function<bool(MissionFormModel&)> CheckEmailSettings;
    // The reporting-database export's settings, with messages. Default:
    // VistaledgersExport::validateVistaledgersDataLocation.
    std::function<bool(MissionFormModel&)> ValidateVistaledgersDataLocation;
    // Whether a custom Engine Summary template refers to local files in
    // subfolders. Stand-in: a src or href attribute whose value is a relative
    // path holding "/".
    std::function<bool(const QString& templateFile)> TemplateHasImagePaths;
    // Opens the keyword-research service (the high-keyword caution's second
    // button). Stand-in: nothing.
    std::function<void()> OpenKeywordResearch;
};

// The services in force, and a way to replace (tests, the program's wiring)
// or restore them.
const Services& CurrentServices();
void SetServices(const Services& services);
void ResetServices();

// The whole check on the window: true when every setting passed and the
// results-folder lock is held for the run.
bool ValidateFormData(MissionFormModel& window);

// ---- pieces of the check that stand on their own

// The results folder made safe: one trailing "/" removed, and every
// character of the part that does not exist yet that is not a letter A-Z or
// a-z, a digit, "-", "_", "/", a blank or "!" replaced by "_" ("Report.2"
// gives "Report_2"). The part of the folder that exists is left as it is.
// *changed tells whether a character was replaced.
QString SafeResultsFolder(const QString& folder, bool* changed = nullptr);

// The keywords with every repeated one dropped but its last occurrence
// (compared trimmed, letter case counting): a, b, a gives b, a.
QStringList KeepLastOfRepeated(const QStringList& keywords);

// The free bytes below which the check warns: three and a half million.
constexpr double MinFreeBytes = 3500000.0;
// The most searches (keywords times engines) a mission may ask for.
constexpr qint32 MaxSearches = 30000;

} // namespace MissionValidation
