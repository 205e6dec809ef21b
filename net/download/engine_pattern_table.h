#pragma once

#include <QList>
#include <QString>

// One entry of the per-engine table that a run shares with its download
// engine: the engine, the page whose form gives its request pattern, that
// pattern and the code page of the engine's answers.
struct EnginePatternEntry {
    QString EngineName;
    // The engine's submission (or form) page; entries are found by it.
    QString PageURL;
    QString Pattern;
    // -1 when none is known.
    qint32 CodePage = -1;
};

namespace GlobalModule {

// The table (the system's gEnginePatternTable, 1-based there: entry n is
// element n - 1). The Submitter fills it at the start of a run; a Reporter
// query phase empties it and sizes it to its engines.
QList<EnginePatternEntry>& EnginePatternTable();
// Re-creates the table with count empty entries (code pages -1).
void ResetEnginePatternTable(qsizetype count);

// The download engine's write-back. The pattern parsed from an engine's form
// page replaces the Pattern of the first entry whose PageURL equals pageURL
// exactly, and the code page of the answer goes into its CodePage. False when
// no entry has that page.
bool StoreFormPattern(const QString& pageURL, const QString& pattern, qint32 codePage);
// A code page detected on an engine's answer: into the entry of that engine
// name (exact), else into the first entry without engine name and page, which
// then takes the engine's name and page. Nothing when the table is full.
void StoreDetectedCodePage(const QString& engineName, const QString& pageURL, qint32 codePage);

} // namespace GlobalModule
