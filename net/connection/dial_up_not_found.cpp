#include "net/connection/dial_up_not_found.h"
#include "platform/nested_wait.h"

#include "net/connection/browser_headers.h"
#include "net/connection/http_page_client.h"
#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/gunzip.h"
#include "platform/http_client.h"
#include "platform/trace_log.h"
#include "platform/transfer_limits.h"
#include "core/common_module.h"
#include "shell/imain_mdi_form.h"
#include "core/status_line.h"
#include "platform/prompt.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace {

// How often the download loop looks at the stop requests while it waits.
constexpr int StopPollMs = 200;

double TimeOutFactor()
{
    QString text = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"),
                                            QStringLiteral("TimeOutFactor"), QStringLiteral("1"))
                       .trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double factor = text.toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

// Unpacks the file in place, at most sizeLimit bytes (0: the program's limit); true when
// it can be read as the page afterwards. *cut becomes true when the limit cut it.
bool GUnzipInPlace(const QString& sFile, bool allowTruncated, qint64 sizeLimit = 0, bool* cut = nullptr)
{
    if (sFile.trimmed().isEmpty() || CommonProcs::FolderPart(sFile).isEmpty())
        return false;
    const int code = GUnzip::GunzipFile(sFile, sFile, allowTruncated, sizeLimit);
    if (code == GUnzip::CutAtLimit) {
        TraceLog::Instance().Note(QStringLiteral("%1 was cut at %2 bytes when unpacked.")
                                      .arg(sFile, QString::number(TransferLimits::SizeLimitOr(sizeLimit))));
        if (cut != nullptr)
            *cut = true;
        return true;
    }
    if (code == GUnzip::Ok || code == GUnzip::NotGzip || code == GUnzip::TooShort)
        return true;
    Prompt::Message(GUnzip::CodeText(code) + QStringLiteral("\n") + sFile, PromptButtons::Ok, PromptIcon::Critical,
                    QStringLiteral("GUnzip Error"));
    return false;
}

} // namespace

struct DialUpNotFound::Job : public IHttpXComNotify {
    QString url;
    QString localFile;
    qint32 timeoutSeconds = 0;
    bool timeoutIsForSilence = false;
    QString description;
    bool emulateBrowser = false;
    qint32 gaugeMaximum = 0;
    bool inAbortForm = false;
    QString engineName;
    bool gunzip = false;
    qint32 sizeLimit = 0;
    QString body;
    bool keepGauge = false;
    bool noFollow = false;

    HttpResponse response;
    bool finished = false;
    QEventLoop* loop = nullptr;

    void DataReceived(qint64, qint64 bytesReceived, qint64) override
    {
        const QString what = description.isEmpty() ? CHttpClient::UrlForLog(url) : description;
        QString text;
        if (gaugeMaximum > 0)
            text = QStringLiteral("Receiving %1 (%2 bytes of %3)")
                       .arg(what, QString::number(bytesReceived), QString::number(gaugeMaximum));
        else
            text = QStringLiteral("Receiving %1 (%2 bytes)").arg(what, QString::number(bytesReceived));
        GlobalModule::SetStatus(text, double(bytesReceived), double(std::max(gaugeMaximum, 0)), keepGauge);
    }

    void RequestFinished(qint64, const HttpResponse& result) override
    {
        response = result;
        finished = true;
        if (loop != nullptr)
            loop->quit();
    }
};

DialUpNotFound::DialUpNotFound()
    : m_job(std::make_unique<Job>())
{
}

DialUpNotFound::~DialUpNotFound() = default;

const HttpResponse& DialUpNotFound::LastResponse() const
{
    return m_job->response;
}

bool DialUpNotFound::DownloadFile(const QString& sURLin, const QString& sLocalFilein, qint32 nTimeoutin,
                                  const QString& sUserDescriptionin, bool bEmulateNetscapein, qint32 GaugeMaximumin,
                                  bool DisplayAbortFormin, QString& HeaderReturned, const QString& Enginenamein,
                                  bool DoGUnzipin, qint32 lCriticSizeLimit, const QString& sBodyIn,
                                  bool bNoFollowin)
{
    TraceScope trace(QStringLiteral("DialUpNotFound"), QStringLiteral("Function DownloadFile"),
                     {{QStringLiteral("sURLin"), CHttpClient::UrlForLog(sURLin)},
                      {QStringLiteral("sLocalFilein"), sLocalFilein},
                      {QStringLiteral("nTimeoutin"), nTimeoutin},
                      {QStringLiteral("bEmulateNetscapein"), bEmulateNetscapein},
                      {QStringLiteral("DisplayAbortFormin"), DisplayAbortFormin},
                      {QStringLiteral("Enginenamein"), Enginenamein},
                      {QStringLiteral("DoGUnzipin"), DoGUnzipin},
                      {QStringLiteral("lCriticSizeLimit"), lCriticSizeLimit},
                      {QStringLiteral("sBodyIn"), sBodyIn},
                      {QStringLiteral("bNoFollowin"), bNoFollowin}});
    m_bAbortForSize = false;
    HeaderReturned.clear();
    m_job = std::make_unique<Job>();
    m_job->url = sURLin.trimmed();
    m_job->localFile = sLocalFilein;
    m_job->timeoutSeconds = nTimeoutin;
    m_job->timeoutIsForSilence = TimeoutIsForSilence;
    m_job->description = sUserDescriptionin;
    m_job->emulateBrowser = bEmulateNetscapein;
    m_job->gaugeMaximum = GaugeMaximumin;
    m_job->engineName = Enginenamein;
    m_job->gunzip = DoGUnzipin;
    m_job->sizeLimit = lCriticSizeLimit;
    m_job->body = sBodyIn;
    m_job->keepGauge = KeepStatusGauge;
    m_job->noFollow = bNoFollowin;

    bool success = false;
    if (DisplayAbortFormin) {
        m_job->inAbortForm = true;
        const QString caption =
            CommonModule::GetLocalizedString(3222, QStringLiteral("Downloading")) + QStringLiteral(" ...");
        const qint32 result = SharedAbortForm().RunForm(sUserDescriptionin, caption, *this);
        ReleaseAbortForm();
        success = result != 0;
    } else {
        success = Run() != 0;
    }
    HeaderReturned = m_job->response.HeaderText();
    return success;
}

qint32 DialUpNotFound::Run()
{
    TraceScope trace(QStringLiteral("DialUpNotFound"), QStringLiteral("Function Run"));
    Job& job = *m_job;
    job.finished = false;
    job.response = HttpResponse();

    QSaveFile sink(job.localFile);
    if (job.localFile.trimmed().isEmpty() || !sink.open(QIODevice::WriteOnly)) {
        trace.Error(AppError(AppError::FileError,
                             QStringLiteral("The file %1 cannot be written.").arg(job.localFile),
                             QStringLiteral("DialUpNotFound")));
        return 0;
    }

    HttpRequest request;
    request.url = job.url;
    if (!job.body.isEmpty()) {
        request.method = "POST";
        // Form data is text of one character per byte (already %-encoded); anything beyond
        // that range goes out as UTF-8.
        bool oneBytePerChar = true;
        for (const QChar c : job.body)
            oneBytePerChar = oneBytePerChar && c.unicode() <= 0xff;
        request.body = oneBytePerChar ? job.body.toLatin1() : job.body.toUtf8();
    }
    if (job.emulateBrowser) {
        BrowserHeaders::Options options;
        options.engineName = job.engineName;
        request.headers = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock(options));
    }
    // No time-out or size limit given: the program's defaults (HttpClient applies them).
    if (job.timeoutSeconds > 0 && job.timeoutIsForSilence) {
        request.silenceTimeoutMs = qint64(double(job.timeoutSeconds) * TimeOutFactor() * 1000.0);
        request.timeoutMs = qint64(DialUpNotFound::LongestTransferSeconds) * 1000;
    } else if (job.timeoutSeconds > 0) {
        request.timeoutMs = qint64(double(job.timeoutSeconds) * TimeOutFactor() * 1000.0);
    }
    request.sizeLimit = job.sizeLimit > 0 ? job.sizeLimit : 0;
    request.followRedirects = !job.noFollow;
    request.proxy = ProxySettings::Current();
    // The caller's own authorities, else those the settings name (a private
    // update server), else the system's.
    request.caFile = !CaFile.isEmpty() ? CaFile
                                       : CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("HTTPDownload"),
                                                                  QStringLiteral("CAFile"), QString())
                                             .trimmed();
    request.bodySink = &sink;

    HttpClient client;
    QEventLoop loop;
    job.loop = &loop;
    const qint64 id = client.Start(request, &job);

    // While waiting, look at the stop requests: the cancel box's Cancel and the tool
    // bar's Stop during a program-update download.
    QTimer poll;
    bool stopped = false;
    auto checkStop = [&] {
        if (job.finished || stopped)
            return;
        if ((job.inAbortForm || StopOnSharedCancel) && SharedAbortForm().Cancelled())
            stopped = true;
        IMainMDIForm& main = MainMDIFormInstance();
        if (!stopped && main.StoppedFromEXEUpload()) {
            poll.stop();
            const PromptAnswer answer = Prompt::Message(
                QStringLiteral("Are you sure you want to abort the download?"), PromptButtons::YesNo,
                PromptIcon::Question, MainMDIFormInstance().Caption(), 1, PromptAnswer::Yes);
            if (answer == PromptAnswer::Yes)
                stopped = true; // the flag stays set for the update code to see
            else
                main.SetStoppedFromEXEUpload(false);
            if (!stopped)
                poll.start(StopPollMs);
        }
        if (stopped && !job.finished)
            client.Abort(id);
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, checkStop);
    poll.start(StopPollMs);
    checkStop();
    if (!job.finished)
        NestedWait::Exec(loop, "DialUpNotFound::Run");
    poll.stop();
    job.loop = nullptr;

    const HttpResponse& response = job.response;
    m_bAbortForSize = response.truncatedForSize;
    if (!response.HasResponse()) {
        sink.cancelWriting();
        GlobalModule::SetStatus(QStringLiteral("Connection Error: %1").arg(response.failureText), 0, 0, job.keepGauge);
        return 0;
    }
    if (response.bytesReceived <= 0) {
        sink.cancelWriting();
        return 0;
    }
    if (!FileSaver::Commit(sink)) {
        trace.Error(AppError(AppError::FileError,
                             QStringLiteral("The file %1 cannot be written.").arg(job.localFile),
                             QStringLiteral("DialUpNotFound")));
        return 0;
    }
    // The unpacked file keeps the same limit as the transfer.
    bool cut = false;
    if (job.gunzip && !GUnzipInPlace(job.localFile, m_bAbortForSize, job.sizeLimit, &cut))
        return 0;
    m_bAbortForSize = m_bAbortForSize || cut;
    return -1;
}

bool DialUpNotFound::PerformGUnzip(const QString& sFile)
{
    TraceScope trace(QStringLiteral("DialUpNotFound"), QStringLiteral("Function PerformGUnzip"),
                     {{QStringLiteral("sFile"), sFile}});
    return GUnzipInPlace(sFile, false);
}
