/*
 * Decides which address the start page is shown from, and opens it. Show either opens an address
 * straight away or starts a test request and a repeating timer; from then on TestFinished and
 * CheckTime compete to end the test. A non-zero m_requestId marks the test as running, and
 * whichever of the two comes first sets it to zero, so the other finds nothing to do. Both end in
 * Open, which shows the address and then emits Shown.
 */
#include "app/start_page.h"

#include "core/case_fold.h"
#include "net/connection/browser_headers.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/http_client.h"
#include "platform/trace_log.h"
#include "shell/settings_file.h"
#include "ui/shell/browser_launch.h"

#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

const QString Module = QStringLiteral("StartPage");

// How often the test looks at the clock.
constexpr int ClockCheckMs = 250;

void OpenInBrowser(const QString& address)
{
    // A new window, maximised, that does not take the focus from the window
    // that has it.
    NetscapeDDEModule::OpenURL(address, true, false, nullptr, nullptr, 0, false, false, -1, QString(), true);
}

} // namespace

StartPage::StartPage(QObject* parent) : QObject(parent)
{
}

StartPage::~StartPage()
{
    if (m_client != nullptr && m_requestId != 0)
        m_client->Abort(m_requestId);
}

StartPage* StartPage::ShowStartPage()
{
    auto* page = new StartPage();
    // Connected before Show, because a local address emits Shown inside that call. deleteLater
    // waits for the event loop, so the pointer is still valid on return but must not be kept.
    connect(page, &StartPage::Shown, page, &QObject::deleteLater);
    page->Show();
    return page;
}

QString StartPage::LocalCopy()
{
    // The user's copy; until one was made there, the copy the program ships.
    const QString name = CommonProcs::JoinPath(QStringLiteral("QuickStart"), QStringLiteral("startpage.htm"));
    const QString own = AppIdentity::Instance().UserDataFile(name);
    if (QFileInfo::exists(own))
        return own;
    return AppIdentity::Instance().ProgramDataFile(name);
}

bool StartPage::TestPassed(const HttpResponse& response)
{
    return response.failure == HttpResponse::Failure::None && response.statusCode >= 200 &&
           response.statusCode <= 299;
}

void StartPage::Show()
{
    Show(SettingsFile::Settings::StartPage.Text());
}

void StartPage::Show(const QString& address)
{
    TraceScope trace(Module, QStringLiteral("ShowStartPage"), {{QStringLiteral("sURL"), address}});
    if (Testing())
        return;
    m_address = address;
    // Only the first four characters are compared, in capitals: http and HTTPS both lead to the
    // test, while an empty address is opened at once like a local one.
    if (CaseFold::ToUpper(address.left(4)) != QLatin1String("HTTP")) {
        Open(address);
        return;
    }
    if (m_client == nullptr) {
        m_client = new HttpClient(this);
        connect(m_client, &HttpClient::RequestFinished, this, &StartPage::TestFinished);
    }
    HttpRequest request;
    request.url = address;
    request.headers = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock({}));
    request.proxy = ProxySettings::Current();
    request.followRedirects = true;
    request.timeoutMs = TestTimeoutMs;
    m_startedMs = Clock::Instance().MonotonicMs();
    m_requestId = m_client->Start(request);
    if (m_clockCheck == nullptr) {
        m_clockCheck = new QTimer(this);
        m_clockCheck->setInterval(ClockCheckMs);
        connect(m_clockCheck, &QTimer::timeout, this, &StartPage::CheckTime);
    }
    m_clockCheck->start();
}

void StartPage::TestFinished(qint64 requestId, const HttpResponse& response)
{
    if (requestId != m_requestId)
        return;
    m_requestId = 0;
    m_clockCheck->stop();
    Open(TestPassed(response) ? m_address : LocalCopy());
}

void StartPage::CheckTime()
{
    // The timer only prompts a look at the clock: at 44900 ms the test goes on, at 45150 ms it
    // ends.
    if (m_requestId == 0 || Clock::Instance().MonotonicMs() - m_startedMs < TestTimeoutMs)
        return;
    // The id is cleared before Abort, so an answer reported during or after that call no longer
    // matches in TestFinished and cannot open a second page.
    const qint64 requestId = std::exchange(m_requestId, 0);
    m_clockCheck->stop();
    m_client->Abort(requestId);
    Open(LocalCopy());
}

void StartPage::Open(const QString& address)
{
    if (m_opener)
        m_opener(address);
    else
        OpenInBrowser(address);
    emit Shown(address);
}

#include "moc_start_page.cpp"
