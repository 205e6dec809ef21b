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
struct MissionDataType;

// The query phase of a Reporter run: turns the mission, as its window shows
// it, into the run's searches (domain, keyword and URL searches per engine,
// then the link: and site: searches of the visibility report), orders them,
// sets up the run's progress estimate, configures the window's download
// control and starts it. The same builder gives the pause state the
// descriptions of the searches a run would make, so the two never disagree.
//
// Values the window's interface does not offer (RunLinkSiteStats, the
// SearchURLsCheck fields, the search delays, OutputPath, MissionID) come from
// the mission's record, which the run saves before the query phase.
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
    // Writes the pause state of the window's mission (Ctrl+Alt+Shift+P):
    // every search it would run is listed as completed in the resume file.
    void WritePauseState();

    // ---- the pieces, public for the run and for tests ----

    // The engines whose searches are run for the picked engines: each picked
    // engine's DownloadEngine (default: itself), exact names, first
    // appearance kept, duplicates dropped.
    QStringList EngineSet();
    // The engines of the link and site searches: the definitions'
    // LinkSearchEngines, or the settings file's Reporter/LinkSearchEngines
    // when that is present.
    static QStringList LinkSearchEngines();

    struct BuildResult {
        // Per entry of the engine set, in order: the 1-based position of its
        // first search in the working collection and its number of searches
        // (0, 0 when the engine was skipped).
        QList<QPair<qint32, qint32>> engines;
        // The link and site searches in the order they were made.
        QList<std::shared_ptr<EngineClass>> linkSiteSearches;
        // The number of entries in the engine set (skipped engines included).
        qint32 engineCount = 0;
        // Keyword searches of the last engine whose keyword pass ran.
        qint32 numKeywords = 0;
    };
    // Builds every search into the working collection, in build order.
    // showStatus: the status line shows the preparation of large runs.
    BuildResult BuildSearches(EngineCollection& working, bool showStatus);
    // The final order: link and site searches first, then round robin over
    // the engines' searches of the working collection.
    static void OrderSearches(const EngineCollection& working, const BuildResult& built,
                              EngineCollection& master);
    // The progress estimate of the run over the ordered searches.
    void SetUpProgress(qint32 engineCount, qint32 numKeywords);

    // What the query phase sets on the download control.
    struct QuerySettings {
        qint32 maxSimulDownloads = 0;
        qint32 engineTimeout = 0;
        qint32 retryCount = 0;
        qint32 retryWait = 0;
        // The port and proxy are the connection's only for a dedicated
        // connection; otherwise the proxy is emptied and the port left alone.
        bool dedicated = false;
        QString httpPort;
        QString proxyServer;
        qint16 minimumDelay = 0;
        qint16 maximumDelay = 0;
        QString trimAfterHTML;
    };
    QuerySettings DownloadSettings();
    // Configures the download control for the query phase (no start).
    void ConfigureDownload();

    // Whether a keyword is left out of an engine that filters domain-like
    // keywords, given the mission's domain field (comma-separated).
    static bool IsDomainKeyword(const QString& keyword, const QString& domainField);
    // The URL text of a URL search: the URL, or the URL, "{@}" and its unique
    // text (quoted unless quotes are off or already there). A URL without a
    // unique text is searched for by itself.
    static QString URLSearchText(const QString& url, const QString& uniqueText, bool useUniqueText,
                                 bool quoteUniqueText);
    // The lines of the keyword text (CR LF, CR or LF ends a line).
    static QStringList SplitKeywordLines(const QString& text);

private:
    MissionDataType& Mission() const;
    void AddSearch(EngineCollection& working, const QString& engine, const QString& keyword, const QString& url,
                   qint32 counter, const QString& key, bool domain, bool link, bool site);

    IMissionWindow& m_Window;
    MissionJobBuilder& m_Jobs;
    Download& m_Download;
    bool m_bDedicated = false;
};
