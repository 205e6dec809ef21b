#pragma once

#include "engines/engine_class.h"
#include "missions/progress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class Download;
class IMissionForm;

// The jobs of a Reporter run, as the Reporter mission window builds them: the
// pattern phase (the jobs that read engines' search forms first), the query
// jobs of each engine and search term, the custom engine's jobs, and the
// request address before each download. The window owns one and hands it its
// controls (IMissionForm) and its download engine.
class MissionJobBuilder {
public:
    MissionJobBuilder(IMissionForm& form, Download& download);

    // ---- the run values the mission window keeps ----

    // The jobs of the current phase, keyed by IDString.
    EngineCollection MasterSearchList;
    CProgress m_Progress;
    qint16 m_nNumKeywords = 0;
    bool DataChanged = false;
    // The connection settings captured when the pattern phase starts.
    QString ProxyServerText;
    QString PortText;
    QString ConnType;
    // The connection is a dedicated one (no dial-up).
    bool DedicatedConnection() const { return m_DedicatedConnection; }
    // The moment from which the preparation time of the run is measured.
    const QDateTime& PhaseClock() const { return m_PhaseClock; }

    // ---- the pattern phase ----

    // Dates the run, builds a pattern job for each selected engine whose search
    // form is read afresh, sets up the engine-pattern table, configures the
    // download engine (SearchType 3) and starts it on the jobs. True when the
    // download engine was started; false when a failure ended the routine first.
    bool DownloadPatterns();
    // Fills the pattern job of the custom engine (engine key "CUSTOM").
    void GetCustomConfig(EngineClass& ThisEngine, qint16& nIndex, const QString& sEngine);
    // The end of the pattern phase's download run: on success the parsed
    // patterns are written back (GlobalModule::WriteBackEnginePatterns).
    void FinishPatternPhase(bool bSuccess);

    // ---- the query jobs ----

    // Builds the search of sEngine for the term and adds it to ThisCol under its
    // IDString (unless a job of that key is there). A keyword search has only
    // Keyword; a URL search only URL (optionally "{@}" and the text that
    // identifies the user's page); domain searches set the flags. vPackName is
    // the engine key of sEngine. A failure leaves the job out (reported).
    void AddNewSearchEngine(EngineCollection& ThisCol, const QString& sEngine, const QString& Keyword,
                            const QString& URL, qint16 SearchTermIndex, const QString& vPackName,
                            bool bIsDomainSearch = false, bool bIsDomainLinkSearch = false,
                            bool bIsDomainSiteSearch = false);
    // Fills the query job of the custom engine from its store.
    void ConfigureCustomEngine(EngineClass& ThisEngine, qint16 nListIndex, const QString& sKeyword,
                               const QString& sURL, qint16 nSearchTermIndex);

    // ---- before each request ----

    // The mission window's answer to the download engine's BeforeDownload: a
    // job that failed and waits for its retry starts again from its first
    // page; then (searches only, no linked files pending, no redirect being
    // followed) SearchURL becomes the address of the page asked for.
    void Download1_BeforeDownload(EngineClass& ThisEngine, qint16& bNextPage);
    // The address of the page for the search, with the mission's values.
    QString BuildURLForSearchEngineOnThisForm(EngineClass& ThisEngine, qint16 bNextPage);

    // The activity time-out in minutes for the option values and job count:
    // retries x wait x time-out x jobs / 60, computed in 64-bit integers and
    // rounded half to even; a result beyond the 32-bit range is the largest
    // 32-bit number.
    static qint32 ActivityTimeoutMinutes(qint64 retries, qint64 waitSeconds, qint64 timeoutSeconds, qint64 jobs);

    // The texts the searches of a run share instead of each making its own:
    // a run holds every search until its reports are written.
    class SharedTexts {
    public:
        // The upper-cased text, the same text for the searches of an engine.
        QString UpperCased(const QString& text);
        // The keyword's key (key mode 2), the same text for the searches of
        // the keyword on every engine (the keywords come in the same order,
        // by their number, for each engine).
        QString KeywordKey(const QString& keyword, qint16 termIndex);

    private:
        std::pair<QString, QString> m_upper;
        bool m_upperMade = false;
        QList<std::pair<QString, QString>> m_keywordKeys;
    };

private:
    void FillPatternJob(EngineClass& job, qint16 listIndex, const QString& engineName, const QString& packName);
    qint16 MissionMatches() const;

    IMissionForm& m_Form;
    Download& m_Download;
    bool m_DedicatedConnection = false;
    QDateTime m_PhaseClock;
    SharedTexts m_sharedTexts;
    // The query job built last (its engine's values are the next one's when alike).
    std::weak_ptr<EngineClass> m_lastQueryJob;
};
