/*
 * Keeps a shared table of engine slots, carries the query patterns held there into the engine
 * definitions, and saves them for later runs. ResetEnginePatterns sizes the table and
 * RecordEnginePattern claims slots; the two Store functions then update slots found by main page.
 * WriteBackEnginePatterns copies the slots into EngineConfig() and the learned-pattern file, which
 * LayLearnedPatternsOver reads back. Both compare the file's VERSION with that of the definitions,
 * and both clear the engine-value cache after changing definitions, because StoredQueryPattern
 * reads through it.
 */
#include "engines/engine_patterns.h"

#include "services/global_stores.h"
#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/engine_class.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"

namespace GlobalModule {

namespace {

const QString VersionKey = QStringLiteral("VERSION");

// A missing VERSION reads as "0", so a store saved against definitions without one still matches
// them, while a store lacking the entry reads as empty and does not.
QString DefinitionsVersion()
{
    return EngineConfig().Get(VersionKey, QStringLiteral("0")).toString();
}

QString LearnedPatternsPath()
{
    return AppIdentity::Instance().UserDataFile(LearnedPatternsFileName());
}

// Whether the engine of a learned value ("<key>Pattern", "<key>CodePage")
// still has its search form read in the pattern phase. An engine whose
// definition no longer says so (ParsePatternOnce missing, empty or "0") keeps
// the Pattern its definition gives: a pattern learned before is not laid over
// it.
bool StillReadsItsForm(const QString& learnedName)
{
    QString key;
    // Cutting off the suffix gives the engine key: "FooPattern" and "foocodepage" become "Foo" and
    // "foo".
    for (const QLatin1StringView suffix : {QLatin1StringView("Pattern"), QLatin1StringView("CodePage")}) {
        if (learnedName.endsWith(suffix, Qt::CaseInsensitive))
            key = learnedName.chopped(suffix.size());
    }
    if (key.isEmpty())
        return true;
    const QString once = EngineConfig().Get(key + QStringLiteral("ParsePatternOnce"), QString()).toString().trimmed();
    // Only an empty text or exactly "0" means no; "00" or "false" would count as yes.
    return !once.isEmpty() && once != QLatin1String("0");
}

} // namespace

// Returns the live table, empty until the first reset. References to its slots do not survive
// ResetEnginePatterns.
QList<EnginePatternType>& EnginePatterns()
{
    static QList<EnginePatternType> table;
    return table;
}

void ResetEnginePatterns(qsizetype slotCount)
{
    QList<EnginePatternType>& table = EnginePatterns();
    table.clear();
    table.resize(qMax<qsizetype>(0, slotCount));
}

void RecordEnginePattern(const EngineClass& job, const QString& pattern)
{
    QList<EnginePatternType>& table = EnginePatterns();
    // An equal main page ends the call, so the first job recorded for a page keeps its name, code
    // page and pattern.
    for (const EnginePatternType& slot : table) {
        if (slot.MainPage == job.MainPage())
            return;
    }
    for (EnginePatternType& slot : table) {
        // The table never grows here: with two slots, a third distinct main page is dropped.
        if (slot.MainPage.isEmpty()) {
            slot.CodePage = job.CodePage();
            slot.EngineName = job.EngineName();
            slot.MainPage = job.MainPage();
            slot.Pattern = pattern;
            return;
        }
    }
}

QString StoredQueryPattern(const EngineClass& job)
{
    // Trimming only tests for blank text; the pattern itself is returned with its spaces.
    if (!job.Pattern().trimmed().isEmpty())
        return job.Pattern();
    // An empty main page would equal that of every free slot and could pick up a pattern stored
    // there.
    if (!job.MainPage().isEmpty()) {
        for (const EnginePatternType& slot : EnginePatterns()) {
            if (slot.MainPage == job.MainPage() && !slot.Pattern.trimmed().isEmpty())
                return slot.Pattern;
        }
    }
    const QString pack = job.PackName();
    QString pattern;
    if (pack == QLatin1String("Custom") && CustomConfigExists())
        pattern = CustomConfig().Get(QStringLiteral("CustomPattern"), QString()).toString();
    if (pattern.trimmed().isEmpty())
        pattern = URLModule::CachedEngineText(pack, pack + QStringLiteral("Pattern"));
    return pattern.trimmed().isEmpty() ? QString() : pattern;
}

void StoreEnginePatternCodePage(const QString& mainPage, qint32 codePage)
{
    for (EnginePatternType& slot : EnginePatterns()) {
        if (slot.MainPage == mainPage) {
            slot.CodePage = codePage;
            return;
        }
    }
}

void StoreParsedEnginePattern(const QString& mainPage, const QString& pattern)
{
    // A failed parse leaves the recorded pattern in place as the fallback.
    if (pattern.isEmpty())
        return;
    // An empty mainPage matches all free slots, which is how a pattern reaches slots without an
    // engine name.
    for (EnginePatternType& slot : EnginePatterns()) {
        if (slot.MainPage == mainPage)
            slot.Pattern = pattern;
    }
}

QString LearnedPatternsFileName()
{
    return QStringLiteral("enginepatterns.cfg");
}

bool WriteBackEnginePatterns()
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Function WriteBackEnginePatterns"));
    ConfigStore learned;
    const QString path = LearnedPatternsPath();
    // Loading first keeps patterns of engines that have no slot in this run.
    learned.Load(path);
    if (learned.Get(VersionKey, QString()).toString() != DefinitionsVersion()) {
        // Learned against other definitions: start afresh.
        for (const QString& name : learned.Names())
            learned.Delete(name);
    }
    bool anyLearned = false;
    for (const EnginePatternType& slot : EnginePatterns()) {
        if (!slot.EngineName.isEmpty()) {
            const QString key = CommonProcs::EngineKey(slot.EngineName);
            EngineConfig().Set(key + QStringLiteral("Pattern"), slot.Pattern);
            learned.Set(key + QStringLiteral("Pattern"), slot.Pattern);
            // With -1, a code page already held in either store stays.
            if (slot.CodePage != -1) {
                EngineConfig().Set(key + QStringLiteral("CodePage"), QString::number(slot.CodePage));
                learned.Set(key + QStringLiteral("CodePage"), QString::number(slot.CodePage));
            }
            anyLearned = true;
        } else if (CustomConfigExists()) {
            // Written back to Custom.cfg, so that the next run has it to fall back on.
            if (!CustomConfig().Set(QStringLiteral("CustomPattern"), slot.Pattern, true))
                trace.Error(AppError(AppError::FileError,
                                     QStringLiteral("The custom engine's learned query pattern could not be saved"),
                                     QStringLiteral("GlobalModule")));
        }
    }
    // Values read before the write-back must not outlive it.
    URLModule::ClearCachedEngineValues();
    // Nothing was added, so the file stays as it was; one with another VERSION is still refused at
    // loading.
    if (!anyLearned)
        return true;
    // Set after the loop above, which may have deleted the old entry.
    learned.Set(VersionKey, DefinitionsVersion());
    if (!learned.Save(path)) {
        trace.Error(AppError(AppError::FileError,
                             QStringLiteral("The learned query patterns could not be saved to %1").arg(path),
                             QStringLiteral("GlobalModule")));
        // The definitions in memory already hold the new patterns; only later runs miss them.
        return false;
    }
    return true;
}

int LayLearnedPatternsOver()
{
    ConfigStore learned;
    if (!learned.Load(LearnedPatternsPath()))
        return 0;
    if (learned.Get(VersionKey, QString()).toString() != DefinitionsVersion())
        return 0;
    int count = 0;
    for (const QString& name : learned.Names()) {
        // The stamp is not a learned value and must not be counted.
        if (name.compare(VersionKey, Qt::CaseInsensitive) == 0)
            continue;
        if (!StillReadsItsForm(name))
            continue;
        EngineConfig().Set(name, learned.Get(name));
        ++count;
    }
    if (count > 0)
        URLModule::ClearCachedEngineValues();
    return count;
}

} // namespace GlobalModule
