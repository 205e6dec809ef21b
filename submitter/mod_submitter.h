#pragma once

#include <QString>

class ISubmitterForm;

// Queries over the submission configuration ("submitter40.cfg"): per-engine
// keys are the engine's pack name followed by the setting's name.
namespace modSubmitter {

// The program's version numbers as the configuration's notices compare them:
// major x 10000 + minor + revision / 10000 (a major 0 counting as 3), and
// minor x 100 + revision (revision / 100 once it reaches 100), rounded half to even.
double DisableVersion();
qint32 BulletinVersion();

// Whether the engine has a bulletin in force ("EngineBulletin", else
// "EngineBulletin" + suffix, while "BulletinPriorToVersion" is 0 or above the
// program's); unless testOnly, the bulletin is appended to text between
// "<!--BeginBulletin-->" and "<!--EndBulletin-->" lines.
bool GetEngineBulletin(QString& text, const QString& packName, const QString& suffix, bool testOnly);
// Whether the engine is disabled ("EngineDisabled" set, "DisabledPriorToVersion"
// 0 or above the program's); unless testOnly, the notice is appended to text.
bool IsEngineDisabled(QString& text, const QString& packName, bool testOnly);
bool IsEngineDisabled(const QString& packName);
// Whether the engine's account is a key alone ("LogInKeyOnly" on): the key is
// entered as the log-in's password and no user name is asked for.
bool LogInIsKeyOnly(const QString& packName);

// True when no engine of the Submitter's engine list uses {@Keywords},
// {@WebSiteTitle} or {@Description} (HideUsername: {@UserName} or
// {@Password}); scanned once per configuration "VERSION".
bool HideKeywordTab();
// The items of a list the submission configuration holds under key, separated
// by "," (LanguageList, CountryList): trimmed, empty items left out.
QStringList ConfigList(const QString& key);
bool HideUsername();
// Forgets both answers (a test's fresh configuration).
void ResetCache();

// CR LF, then the engine of every selected row whose engine needs extended data, each + CR LF.
QString GetExtendedEngineList(const ISubmitterForm& form);
// Whether the template of a selected row's engine uses {@Keywords}.
bool SitesNeedKeywords(const ISubmitterForm& form);
// Whether the template of a selected row's engine uses {@WebSiteTitle} or {@Description}.
bool SitesNeedWebSiteTitle(const ISubmitterForm& form);

} // namespace modSubmitter
