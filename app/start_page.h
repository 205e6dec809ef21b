#pragma once

#include "platform/http_response.h"

#include <QObject>
#include <QString>
#include <functional>

class HttpClient;
class QTimer;

// The start page: the quick-start guide at the address of the setting
// StartPage, shown maximised in a new built-in browser window. A local address
// is shown at once. A web address is first fetched as a test, on the event loop
// (the program goes on meanwhile); when the test fails, ends in a status
// outside 2xx or has not ended 45 seconds after it started (by the program's
// clock), the local copy QuickStart/startpage.htm in the user data folder is
// shown instead. The page opens without taking the focus from the window that
// has it (the title box at start-up).
class StartPage : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 TestTimeoutMs = 45000;

    // Shows an address (what the page or its copy opens through).
    using Opener = std::function<void(const QString& address)>;

    explicit StartPage(QObject* parent = nullptr);
    ~StartPage() override;

    // The program's start page: a StartPage of its own that deletes itself
    // once the page is shown.
    static StartPage* ShowStartPage();

    // Replaces how the page is shown (tests); empty: the built-in browser.
    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    // Starts: the address of the setting StartPage.
    void Show();
    // Starts with the address given.
    void Show(const QString& address);
    // True while the test of a web address runs.
    bool Testing() const { return m_requestId != 0; }

    // The local copy of the page: QuickStart/startpage.htm in the user data
    // folder, or the one in the program data while the user has none.
    static QString LocalCopy();
    // True when the test passed: a complete final answer whose status is 2xx
    // ("HTTP/1.1 204", "HTTP/2 200").
    static bool TestPassed(const HttpResponse& response);

signals:
    // The address that was shown (the page or its local copy).
    void Shown(const QString& address);

private:
    void TestFinished(qint64 requestId, const HttpResponse& response);
    void CheckTime();
    void Open(const QString& address);

    Opener m_opener;
    HttpClient* m_client = nullptr;
    QTimer* m_clockCheck = nullptr;
    QString m_address;
    qint64 m_requestId = 0;
    qint64 m_startedMs = 0;
};
