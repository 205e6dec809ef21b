#pragma once

#include <QList>
#include <QString>

class ConfigStore;
class EngineClass;

// One slot of the engine-pattern table: an engine site whose search form is
// read in the pattern phase, and the query pattern that comes back.
struct EnginePatternType {
    // Display name of the engine that owns the slot; empty while the slot is
    // free (and for the custom engine, whose pattern comes back through the
    // free slots).
    QString EngineName;
    // Address of the page with the search form; a slot is free while it is empty.
    QString MainPage;
    // The stored query pattern at first, the freshly parsed one after a fetch.
    QString Pattern;
    // Code page of the engine's pages; -1 when none is known.
    qint32 CodePage = 0;
};

namespace GlobalModule {

// The engine-pattern table (the system's 1-based gtEnginePatterns: slot n is
// element n - 1). Shared by the pattern phase, the download engine, the
// end-of-run write-back and the Submitter.
QList<EnginePatternType>& EnginePatterns();
// Re-creates the table with slotCount empty slots (texts empty, code pages 0).
void ResetEnginePatterns(qsizetype slotCount);

// Records the job's main page: when no slot holds that main page (letter case
// counts; all slots scanned), the first slot whose main page is empty takes
// the job's engine name, main page and code page and the pattern. Nothing is
// recorded when no slot is free; a job without a main page finds its equal in
// any free slot and is therefore not recorded while one is free.
void RecordEnginePattern(const EngineClass& job, const QString& pattern);

// The download engine's write-back while the pattern phase runs: the code page
// of the job's first page into the first slot with that main page, and a
// parsed pattern (when not empty) into every slot with that main page.
void StoreEnginePatternCodePage(const QString& mainPage, qint32 codePage);
void StoreParsedEnginePattern(const QString& mainPage, const QString& pattern);

// The query pattern a search falls back to when its engine's search form
// cannot be read: the job's own Pattern, else the pattern of the slot of the
// job's main page (stored or parsed in this run), else the stored definition
// (the custom engine's "CustomPattern", any other engine's "Pattern"). Empty
// when there is none.
QString StoredQueryPattern(const EngineClass& job);

// The end of a successful pattern phase: each slot with an engine name gives
// its engine key + "Pattern" (and, unless its code page is -1, + "CodePage");
// each slot without one gives the custom engine's "CustomPattern" while the
// custom engine exists. The values are set in the engine definitions in memory
// (and the engine-value cache emptied) and kept in the learned-pattern store
// in the user data folder, which is saved when it changed; the shipped engine
// definitions file is never written. The custom engine's pattern is kept in
// memory only. Returns false when the learned-pattern store could not be saved.
bool WriteBackEnginePatterns();

// The file of learned query patterns in the user data folder.
QString LearnedPatternsFileName();
// Lays the learned patterns over the engine definitions (in memory): done at
// start-up after the engine definitions are loaded. Patterns learned against
// another "VERSION" of the engine definitions are not used, so an updated
// definition wins until the next pattern phase. Returns the number of values
// laid over.
int LayLearnedPatternsOver();

} // namespace GlobalModule
