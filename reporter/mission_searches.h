#pragma once

#include "engines/engine_class.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class Download;
class IMissionWindow;
class MissionJobBuilder;

// The query phase of a Reporter run: turns the mission, as its window shows
// it, into the run's searches (domain, keyword and URL searches per engine,
// then the link: and site: searches of the visibility report), orders them,
// sets up the run's progress estimate, configures the window's download
// control and starts it. The same builder gives the pause state the
// descriptions of the searches a run would make, so the two never disagree.
class MissionSearches {
public:
    MissionSearches(IMissionWindow& window, MissionJobBuilder& jobs, Download& download);

    // Builds the searches into the builder's MasterSearchList, sets up the
    // progress estimate, configures the download control and starts it. True
    // once Download::Run was called; false when an error ended it first.
    bool RunQueries();
    // The connection setting ConnectionPreference (default "DEDICATED") was
    // "DEDICATED" when the query phase configured the download control.
    bool Dedicated() const { return m_bDedicated; }
    // The Description of every search the window would run, in the order the
    // builder makes them (engine by engine, then link and site searches).
    QStringList PauseStateDescriptions();
    // Writes the pause state of the window's mission: every search it would
    // run is listed as completed in the resume file.
    void WritePauseState();

    // ---- the pieces, public for the run and for tests ----

    // The engines whose searches are run for the picked engines: each picked
    // engine's DownloadEngine (default: itself), exact names, first
    // appearance kept, duplicates dropped.
    QStringList EngineSet();
    // Builds every search into ThisCol in build order and, with the positions
    // kept, leaves the engines' first positions and counts. Returns the link
    // and site searches (also in ThisCol) in the order they were made.
    struct BuildResult {
        // Per engine of the engine set, in order: first 1-based position in
        // the working collection and number of searches (0, 0 when skipped).
        QList<QPair<qint32, qint32>> engines;
        // The link and site searches in the order they were made.
        QList<std::shared_ptr<EngineClass>> linkSiteSearches;
        // The number of entries in the engine set (skipped engines included).
        qint32 engineCount = 0;
    };
    BuildResult BuildSearches(EngineCollection& working, bool showStatus);
    // The final order: link and site searches first, then round robin over
    // the engines' searches of the working collection.
    static void OrderSearches(const EngineCollection& working, const BuildResult& built,
                              EngineCollection& master);
    // The progress estimate of the run over the ordered searches.
    void SetUpProgress(qint32 engineCount);
    // Configures the download control for the query phase (no start).
    void ConfigureDownload();

    // Whether a keyword is left out of an engine that filters domain-like
    // keywords, given the mission's domain field (comma-separated).
    static bool IsDomainKeyword(const QString& keyword, const QString& domainField);
    // The URL text of a URL search: the URL, or the URL, "{@}" and its unique
    // text (quoted unless quotes are off or already there).
    static QString URLSearchText(const QString& url, const QString& uniqueText, bool useUniqueText,
                                 bool quoteUniqueText);

private:
    IMissionWindow& m_Window;
    MissionJobBuilder& m_Jobs;
    Download& m_Download;
    bool m_bDedicated = false;
};
