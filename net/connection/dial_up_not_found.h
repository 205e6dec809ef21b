#pragma once

#include "platform/http_request.h"
#include "platform/http_response.h"
#include "shell/iabort_form.h"

#include <QString>
#include <memory>

// The single-file downloader: fetches one address into a local file with the
// connection's proxy settings, shows its progress in the status line, and can
// run inside the cancel box. One object per download; destroy it afterwards.
class DialUpNotFound : public IAbortWorker {
public:
    DialUpNotFound();
    ~DialUpNotFound() override;

    // Downloads sURLin into sLocalFilein: a GET, or a POST of sBodyIn when that is not
    // empty. nTimeoutin seconds, times the setting [HTTPDownload] TimeOutFactor (default
    // 1). bEmulateNetscapein: browser-like request headers (for the engine Enginenamein
    // when one is given). GaugeMaximumin above 0: the progress shows "of" that total.
    // DisplayAbortFormin: runs inside the cancel box with sUserDescriptionin as message.
    // HeaderReturned: the answer's status line and headers, each line ended by CR LF.
    // DoGUnzipin: gzip data is unpacked in the file also without a Content-Encoding
    // (bodies sent with a Content-Encoding always arrive decoded). lCriticSizeLimit above
    // 0: the transfer stops once that many bytes arrived and keeps them, and the unpacked
    // file is cut at as many (m_bAbortForSize either way); 0: the program's size limit
    // (TransferLimits) holds instead. nTimeoutin 0: the program's time-out. Redirects are
    // followed (at most 10, only to http and https) unless bNoFollowin: then a redirect
    // answer comes back as it stands, its Location in HeaderReturned and its body (if any)
    // in the file, for callers that follow redirects themselves.
    // True when the transfer finished and at least one body byte was written, whatever
    // the HTTP status; False after "Connection Error: %1" in the status line otherwise.
    bool DownloadFile(const QString& sURLin, const QString& sLocalFilein, qint32 nTimeoutin,
                      const QString& sUserDescriptionin, bool bEmulateNetscapein,
                      qint32 GaugeMaximumin, bool DisplayAbortFormin, QString& HeaderReturned,
                      const QString& Enginenamein = {}, bool DoGUnzipin = false,
                      qint32 lCriticSizeLimit = 0, const QString& sBodyIn = {}, bool bNoFollowin = false);

    // The download loop (the cancel box's worker): -1 when the file was downloaded, else 0.
    qint32 Run() override;

    // Unpacks a gzip file in place. True when the file can now be read as the page:
    // unpacked (cut at the program's size limit), or left as it was because it is not gzip data. False after the message
    // "GUnzip Error" otherwise, and for an empty path or a path without a folder.
    static bool PerformGUnzip(const QString& sFile);

    // True: progress texts leave the status line's gauge as it is.
    bool KeepStatusGauge = false;
    // True: nTimeoutin bounds the silence of a transfer (no byte for that long),
    // not its whole length, which LongestTransferSeconds bounds instead: a large
    // file on a slow line arrives as long as it keeps arriving.
    bool TimeoutIsForSilence = false;
    static constexpr qint32 LongestTransferSeconds = 6 * 60 * 60;
    // True: a download outside the cancel box stops too when the shared box's Cancel is
    // pressed (work that runs inside the box and downloads page after page).
    bool StopOnSharedCancel = false;
    // A file of certificate authorities (PEM) to trust in place of the one the
    // settings name (HTTPDownload/CAFile) or the system bundle.
    QString CaFile;
    // True when the size limit stopped the last download.
    bool m_bAbortForSize = false;

    // The answer of the last download (tests, callers that want more than the header).
    const HttpResponse& LastResponse() const;

private:
    struct Job;
    std::unique_ptr<Job> m_job;
};
