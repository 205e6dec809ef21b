#include "net/download/engine_pattern_table.h"

namespace GlobalModule {

QList<EnginePatternEntry>& EnginePatternTable()
{
    static QList<EnginePatternEntry> table;
    return table;
}

void ResetEnginePatternTable(qsizetype count)
{
    EnginePatternTable() = QList<EnginePatternEntry>(qMax<qsizetype>(count, 0));
}

bool StoreFormPattern(const QString& pageURL, const QString& pattern, qint32 codePage)
{
    for (EnginePatternEntry& entry : EnginePatternTable()) {
        if (entry.PageURL == pageURL) {
            entry.Pattern = pattern;
            entry.CodePage = codePage;
            return true;
        }
    }
    return false;
}

void StoreDetectedCodePage(const QString& engineName, const QString& pageURL, qint32 codePage)
{
    QList<EnginePatternEntry>& table = EnginePatternTable();
    for (EnginePatternEntry& entry : table) {
        if (!entry.EngineName.isEmpty() && entry.EngineName == engineName) {
            entry.CodePage = codePage;
            return;
        }
    }
    for (EnginePatternEntry& entry : table) {
        if (entry.EngineName.isEmpty() && entry.PageURL.isEmpty()) {
            entry.EngineName = engineName;
            entry.PageURL = pageURL;
            entry.CodePage = codePage;
            return;
        }
    }
}

} // namespace GlobalModule
