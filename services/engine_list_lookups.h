#pragma once

#include <QString>

// Look-ups in the two configuration stores that the maker's update service
// replaces: which engines the product offers, which are out of service, their
// notices, page limits of submissions and alternates. Every read names a
// default, so a missing key never fails. Per-engine keys are the engine (as
// the caller passes it, or its engine key where said) followed by the key word.
namespace GlobalModule {

// "EngineList@Opal400" of the product store, else "...351", else "...300".
QString GetEngineList();
// "EngineList@Opal400Alternate" of the product store, else 351, else 300.
QString GetAlternateEngineList();
// "EngineList@Opal400" of the submitter store, else 351, else 300.
QString GetSubmitterEngineList();

// The page limit of a submission to the engine: engine + "MaxPages" of the
// submitter store as it stands when set; else the first set MaxPages of the
// engine's submission targets (engine + "SubmitterName", one per line), which
// must be a number; "40" otherwise.
QString GetMaxPages(const QString& engine);
// The engine's first submission target (engine + "SubmitterName", up to its
// first CR LF); the engine itself when it has none.
QString GetSubmitterName(const QString& engine);
// The engines of GetEngineList() that carry the submission target (letter case
// ignored), in list order, joined by ", ". The reverse table is built once per
// "VERSION" of the product store.
QString GetEnginesForSubmitterName(const QString& name);
// Forgets the reverse table of GetEnginesForSubmitterName (tests, reloaded stores).
void ResetSubmitterNameTable();

// GetEngineList() without the engines named in "EnginelistCriticSuppressed"
// (each compared whole, letter case and surrounding blanks ignored); the other
// items keep their spelling and order.
QString GetCriticEngineList();

// The engine to query for the engine: the user's choice (settings section named
// after the engine, key UseAlternateEngine) when the engine has an alternate
// (engine key + "AlternateEngine" set and not the engine itself), else the engine.
QString ResolveAlternateEngine(const QString& engine);
// The notices (engine key + "AlternateEngineText") of the engines of the list
// that have an alternate the user has not chosen, each followed by CR LF.
QString GetAlternateEngineNotices(const QString& list, const QString& delimiter);

// The program version value major x 10000 + minor + revision / 10000, rounded
// half to even, of the application version ("major.minor.revision").
qint32 ProgramVersionValue(bool majorZeroAsThree);

} // namespace GlobalModule

namespace modSerpcompass {

// True when the engine is out of service: engine + "EngineDisabled" is set and
// engine + "DisabledPriorToVersion" is 0 or above the program version value (a
// major version 0 counting as 3). Unless bTestOnly, the notice is appended to
// sMessage.
bool IsEngineDisabled(QString& sMessage, const QString& engine, bool bTestOnly);
// The same, its two settings read from the engine definitions as they stand
// instead of through the one-engine cache: for a caller that asks once for
// each of many engines in turn, where the cache would be emptied and filled
// again for every engine.
bool IsEngineDisabledInDefinitions(QString& sMessage, const QString& engine, bool bTestOnly);

// True when the engine has a bulletin for reports: engine + "EngineBulletin",
// else (unless mention of the product is suppressed) engine +
// "BulletinSuppressExclude", while engine + "BulletinPriorToVersion" is 0 or
// above the program version value. Unless bTestOnly, the bulletin is appended
// to sReport between "<!--BeginBulletin-->" CR LF and CR LF "<!--EndBulletin-->".
bool GetEngineBulletin(QString& sReport, const QString& engine, bool bTestOnly, bool bMentionSuppressed);

} // namespace modSerpcompass
