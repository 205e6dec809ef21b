#pragma once

#include "engines/engine_class.h"

#include <QObject>
#include <QString>
#include <memory>

// The download engine: runs the requests of a collection of search jobs
// several at a time, follows their result pages and saves them, and tells its
// host what happens through its events. The host sets the values of the next
// run, then calls Run. This is the part of the control that the mission
// windows use; the control itself implements Run.
class Download : public QObject {
    Q_OBJECT

public:
    explicit Download(QObject* parent = nullptr) : QObject(parent) {}
    ~Download() override = default;

    // Kind of run, set by the host before a run and read back in its handlers:
    // 0 the Submitter's page check, 1 its log-in pass, 2 the submission pass,
    // 3 a Reporter run (pattern and query phase alike).
    qint16 SearchType() const { return m_SearchType; }
    void SetSearchType(qint16 value) { m_SearchType = value; }
    // 1 while engine patterns are fetched, 2 while searching.
    qint16 ParsingStage() const { return m_ParsingStage; }
    void SetParsingStage(qint16 value) { m_ParsingStage = value; }

    // Minutes without activity after which the run is given up (0: never).
    qint32 ActivityTimeout() const { return m_ActivityTimeout; }
    void SetActivityTimeout(qint32 minutes) { m_ActivityTimeout = minutes; }
    // Stored with surrounding blanks removed.
    const QString& HTTPPort() const { return m_HTTPPort; }
    void SetHTTPPort(const QString& value) { m_HTTPPort = value.trimmed(); }
    const QString& ProxyServer() const { return m_ProxyServer; }
    void SetProxyServer(const QString& value) { m_ProxyServer = value.trimmed(); }

    qint32 MaxSimulDownloads() const { return m_MaxSimulDownloads; }
    void SetMaxSimulDownloads(qint32 value) { m_MaxSimulDownloads = value; }
    // Seconds a request may take.
    qint32 EngineTimeout() const { return m_EngineTimeout; }
    void SetEngineTimeout(qint32 value) { m_EngineTimeout = value; }
    qint32 RetryCount() const { return m_RetryCount; }
    void SetRetryCount(qint32 value) { m_RetryCount = value; }
    // Seconds to wait before a retry.
    qint32 RetryWait() const { return m_RetryWait; }
    void SetRetryWait(qint32 value) { m_RetryWait = value; }
    qint32 MissionIndex() const { return m_MissionIndex; }
    void SetMissionIndex(qint32 value) { m_MissionIndex = value; }

    // Starts a run on the jobs (moved into the control's queue). False at once,
    // doing nothing, while a run is in progress. Raises BeginRun; a run with
    // nothing to do ends (EndRun with success) before Run returns.
    virtual bool Run(EngineCollection& DownloadList, bool clearStatusList = false,
                     bool insertBaseHref = false) = 0;

signals:
    void BeginRun();
    // Before every request of a job: the host builds the request address
    // (SearchURL). bNextPage is -1 when the following page is asked for.
    void BeforeDownload(const std::shared_ptr<EngineClass>& ThisEngine, qint16 bNextPage);
    // A job's request failed (and may be tried again later).
    void DownloadError(const std::shared_ptr<EngineClass>& ThisEngine, const QString& message);
    // A job has all its pages.
    void DownloadComplete(const std::shared_ptr<EngineClass>& ThisEngine);
    // End of every run; bSuccess false when it failed or was cancelled.
    void EndRun(bool bSuccess);

protected:
    qint16 m_SearchType = 0;
    qint16 m_ParsingStage = 0;
    qint32 m_ActivityTimeout = 0;
    QString m_HTTPPort;
    QString m_ProxyServer;
    qint32 m_MaxSimulDownloads = 5;
    qint32 m_EngineTimeout = 35;
    qint32 m_RetryCount = 3;
    qint32 m_RetryWait = 15;
    qint32 m_MissionIndex = -1;
};
