#pragma once

#include "engines/engine_class.h"
#include "net/download/download.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A download engine for tests: it answers requests with saved pages listed in
// a manifest (tests/fixtures/engines/pages.txt) instead of the network, and
// otherwise goes through a run as the real control does: BeginRun, then for
// every job BeforeDownload before each request (the host builds SearchURL),
// the page saved beside the results file (".TMP") and judged by the page
// follower, included files fetched and inserted, search forms parsed into the
// engine-pattern table in the pattern phase, result pages appended to the
// results file behind "<!-- BM_UNPARSED_PAGE_START_MARKER -->", retries of
// pages that ask for one, DownloadError / DownloadComplete per job, and EndRun.
// Jobs run one after another in collection order.
class FakeDownload : public Download {
    Q_OBJECT

public:
    // One request answered (or refused).
    struct Request {
        QString jobId;     // IDString of the job
        QString method;    // GET, POST or SOAP
        QString url;       // address without the POST body
        QString body;      // POST body (the query part of the request)
        QString file;      // the page file answered, relative to pages/; empty: 404
        bool include = false; // an included file
    };

    explicit FakeDownload(const QString& manifestPath = {}, QObject* parent = nullptr);

    bool Run(EngineCollection& DownloadList, bool clearStatusList = false, bool insertBaseHref = false) override;

    // Every request of every run, in order.
    const QList<Request>& Requests() const { return m_requests; }
    // The requests of one job.
    QList<Request> RequestsOf(const EngineClass& job) const;
    // Jobs that ended with all their pages, and jobs that failed, by IDString.
    const QStringList& Completed() const { return m_completed; }
    const QStringList& Failed() const { return m_failed; }
    bool Running() const { return m_running; }

    // The path of the fixture folder of the pages.
    QString PagesFolder() const { return m_pagesFolder; }

private:
    struct Answer {
        QStringList files;
        int next = 0;
    };

    bool RunJob(const std::shared_ptr<EngineClass>& job);
    // The saved answer to a request (its file, relative to pages/), or "".
    QString Answer(const QString& method, const QString& url, const QString& body);
    QByteArray Fetch(const std::shared_ptr<EngineClass>& job, const QString& method, const QString& url,
                     const QString& body, bool include, bool* ok);

    QHash<QString, struct Answer> m_answers;
    QString m_pagesFolder;
    QList<Request> m_requests;
    QStringList m_completed;
    QStringList m_failed;
    bool m_running = false;
};
