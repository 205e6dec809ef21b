#pragma once

#include "engines/engine_class.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class ReportOutput;

// What the Summary and Detail pages of one report pass share. The report
// driver writes a Detail page for each engine and the Summary one after
// another from the same searches, each page its own writer; what every page
// would make again from all the searches is made once here, by the first
// page that asks, and kept for the others:
// - the searches as runs of neighbours of one engine (SearchRuns);
// - the Detail pages' script list of every engine's keywords, the same on
//   every Detail page (DetailKeyList): its bytes are kept in a file of the
//   pass, not in memory, so a page's memory stays the same whatever the
//   number of keywords.
//
// A pass lasts as long as the driver's Summary and Detail step, and the
// searches stay as they are while it lasts. What it keeps is made again when
// a page asks for other searches, or for the same collection with another
// number of searches. The file is removed when the pass ends.
class SummaryDetailPass {
public:
    // The searches as runs of neighbours with one engine name (as spelled) and
    // alike in having a keyword or none, in order: a block of one engine
    // visits its runs only.
    struct SearchRun {
        QString engine;
        qint32 first;
        qint32 count;
        bool keywordless;
        // Whether a search of the run was refused by its engine (has a
        // Refusal), read as the runs are made: a block that counts refusals
        // visits only the searches of such runs.
        bool refusals;
    };

    // keepFile: where the kept bytes go (made when first needed). Without
    // one nothing is kept on disk, and every page makes its keyword list
    // itself: a pass of one page.
    explicit SummaryDetailPass(QString keepFile = QString());
    ~SummaryDetailPass();
    SummaryDetailPass(const SummaryDetailPass&) = delete;
    SummaryDetailPass& operator=(const SummaryDetailPass&) = delete;

    const std::vector<SearchRun>& SearchRuns(const EngineCollection& searches);

    // The Detail pages' keyword list of the searches written to out: as
    // kept, when it is kept for them; else make(out) writes it, and what it
    // wrote is kept for the next page. A kept list that cannot be read back
    // whole raises the file error (AppError).
    void WriteDetailKeyList(const EngineCollection& searches, ReportOutput& out,
                            const std::function<void(ReportOutput&)>& make);

    // The file of the kept bytes (empty without one).
    const QString& KeepFile() const { return m_keepPath; }

private:
    // Which searches a kept thing was made from.
    struct MadeFrom {
        const EngineCollection* searches = nullptr;
        qint32 count = -1;
        bool Is(const EngineCollection& other) const { return searches == &other && count == other.Count(); }
    };

    std::vector<SearchRun> m_runs;
    MadeFrom m_runsFrom;

    QString m_keepPath;
    std::unique_ptr<QFile> m_keep;
    // The keyword list kept in the file (from its first byte): its size, and
    // the searches it was made from; -1 while none is kept.
    qint64 m_keyListSize = -1;
    MadeFrom m_keyListFrom;
    // Once the file could not be made or written, nothing more is kept.
    bool m_keepFailed = false;
};
