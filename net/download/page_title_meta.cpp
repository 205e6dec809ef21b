#include "net/download/page_title_meta.h"

#include "engines/tag_primitives.h"
#include "net/connection/connection_policy.h"
#include "net/connection/dial_up_not_found.h"
#include "net/connection/http_page_client.h"
#include "platform/common_procs.h"
#include "platform/screen_helper.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/inflate.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString CrLf = QStringLiteral("\r\n");

// The hourglass shows from Show() until Restore() or until the reader leaves, whichever
// way it leaves.
class HourglassPointer {
public:
    HourglassPointer() = default;
    ~HourglassPointer() { Restore(); }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
    void Show() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass); }
    void Restore() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer); }
};

// The text without blanks (spaces) at either end.
QString TrimBlanks(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// A cut piece of page on one line: blanks trimmed, line feeds turned into blanks,
// carriage returns removed.
QString OneLine(const QString& text)
{
    QString line = TrimBlanks(text);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    return line;
}

// The bytes decoded by the charset that the header text declares, else by the one the page
// declares, else as Windows-1252.
QString DecodePage(const QByteArray& bytes, const QString& headerText)
{
    int codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfHeaders(headerText));
    if (codePage != -1)
        return TextCodec::Decode(bytes, codePage);
    const QString text = TextCodec::Decode(bytes, TextCodec::DefaultCodePage);
    codePage = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
    return codePage != -1 ? TextCodec::Decode(bytes, codePage) : text;
}

// True when the bytes begin like a zlib stream: deflate, a window of at most 32 KiB, no
// preset dictionary and a valid check of the two bytes. A text page seldom begins so, and
// one that does is kept as it is when it does not inflate.
bool LooksLikeZlib(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(bytes.at(0));
    const auto flg = static_cast<unsigned char>(bytes.at(1));
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

// Deletes the file when it goes out of scope (failures ignored).
class FileRemover {
public:
    explicit FileRemover(QString path) : m_path(std::move(path)) {}
    ~FileRemover()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;

private:
    QString m_path;
};

// The page of an answer's body: written into a temporary file, unpacked there when it is
// gzip data that came without a Content-Encoding, read back and decoded. "" when the body is
// empty or the unpacking failed (after the unpacker's own message).
QString PageOfBody(const HttpResponse& response)
{
    if (response.body.isEmpty())
        return {};
    QString path;
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/rwpageXXXXXX.tmp"));
        file.setAutoRemove(false);
        if (!file.open())
            throw AppError(AppError::FileError,
                           QStringLiteral("The temporary file %1 could not be created.").arg(file.fileName()), Module);
        path = file.fileName();
        // The file is ours from here on, whatever happens next.
        if (file.write(response.body) != response.body.size() || !file.flush()) {
            file.close();
            QFile::remove(path);
            throw AppError(AppError::FileError, QStringLiteral("The temporary file %1 could not be written.").arg(path),
                           Module);
        }
        file.close();
    }
    const FileRemover remover(path);
    if (!DialUpNotFound::PerformGUnzip(path))
        return {};
    QFile unpacked(path);
    if (!unpacked.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError, QStringLiteral("The temporary file %1 could not be read.").arg(path),
                       Module);
    QByteArray bytes = unpacked.readAll();
    unpacked.close();

    // A zlib-wrapped body sent without a Content-Encoding is taken as the page it holds.
    if (LooksLikeZlib(bytes)) {
        QByteArray input = bytes;
        QByteArray inflated;
        if (GlobalModule::InflateBytes(input, inflated, false) && inflated.size() >= 2)
            bytes = inflated;
    }
    return DecodePage(bytes, response.HeaderText());
}

bool IsRedirect(const QString& status)
{
    static const QStringList codes = {QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"),
                                      QStringLiteral("307"), QStringLiteral("308")};
    return codes.contains(status);
}

bool IsWebAddress(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The page at the address, following redirects; "" when none could be had.
QString DownloadPage(const QString& pageUrl, qint64 maxPageBytes)
{
    QString url = pageUrl;
    for (int redirects = 0;; ++redirects) {
        CHttpClient client;
        client.SetSizeLimit(maxPageBytes);
        client.DownloadWebpage(url, true, true);
        const auto response = client.ServerResponse();
        if (!response)
            return {};
        const QString status = response->statusLine.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
        if (!IsRedirect(status))
            return PageOfBody(*response);

        const QString location = response->Header(QStringLiteral("Location")).trimmed();
        if (location.isEmpty())
            return {};
        const QString next = CommonProcs::CombineUrl(client.NormalizedURL(), location);
        if (!IsWebAddress(next)) {
            TraceLog::Instance().Note(QStringLiteral("The page %1 redirects to an address that is not http or https.")
                                          .arg(CHttpClient::UrlForLog(url)));
            return {};
        }
        if (redirects >= GlobalModule::MaxPageRedirects) {
            TraceLog::Instance().Note(QStringLiteral("The page %1 redirects more than %2 times.")
                                          .arg(CHttpClient::UrlForLog(pageUrl))
                                          .arg(GlobalModule::MaxPageRedirects));
            return {};
        }
        url = next;
    }
}

// True when the text names a file rather than a web address: a network path ("\\"), a
// drive path ("C:\"), an absolute path of this platform or a file: URL.
bool IsFileReference(const QString& url)
{
    return url.startsWith(QLatin1String("\\\\")) || url.mid(1, 2) == QLatin1String(":\\") ||
           url.startsWith(QLatin1Char('/')) || url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

QString LocalPath(const QString& url)
{
    if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(url).toLocalFile();
    return CommonProcs::LookUpFile(CommonProcs::PlatformPath(url));
}

void InvalidFileMessage(const QString& text)
{
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Invalid File"));
}

} // namespace

namespace GlobalModule {

QString PageTitle(const QString& page)
{
    const QString upper = CommonModule::ToUpperCase(page);
    const qsizetype start = upper.indexOf(QLatin1String("<TITLE"));
    if (start < 0)
        return {};
    const QString closeTag = QStringLiteral("</TITLE>");
    const qsizetype close = upper.indexOf(closeTag, start);
    const qsizetype end = close < 0 ? page.size() : close + closeTag.size();
    QString title = OneLine(page.mid(start, end - start));
    const qsizetype tagEnd = title.indexOf(QLatin1Char('>'));
    if (tagEnd >= 0)
        title = title.mid(tagEnd + 1);
    title = CommonProcs::ReplaceText(title, QStringLiteral("<TITLE>"), QString(), Qt::CaseInsensitive);
    return CommonProcs::ReplaceText(title, closeTag, QString(), Qt::CaseInsensitive);
}

bool PageMetaContent(const QString& page, const QString& metaName, QString& content)
{
    const QStringList forms = {QStringLiteral("NAME=\"%1\""), QStringLiteral("NAME=%1"),
                               QStringLiteral("HTTP-EQUIV=\"%1\""), QStringLiteral("HTTP-EQUIV=%1")};
    for (const QString& form : forms) {
        QString text = page;
        QString tag = MissionModule::ParseTags(text, QStringLiteral("<META"), form.arg(metaName), true);
        if (!tag.isEmpty()) {
            content = MissionModule::ParseAttribute(tag, QStringLiteral("CONTENT"));
            return true;
        }
    }
    return false;
}

QString KeywordLines(const QString& keywords)
{
    QString text = keywords;
    text.remove(CrLf);
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\t'));
    if (!text.contains(QLatin1Char('&')))
        text.replace(QLatin1Char(';'), QLatin1Char(','));
    if (!text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char(' '), QLatin1Char(','));
    // The blanks after each comma go, in one pass (taking ", " out until none
    // is left gives the same text, in time that grows with the square of a run
    // of blanks).
    QString joined;
    joined.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char(' ') && !joined.isEmpty() && joined.back() == QLatin1Char(','))
            continue;
        joined.append(c);
    }
    return joined.replace(QLatin1Char(','), CrLf);
}

bool GetMetaAndTitleFromPage(const QString& sPageURL, QString& sTitle, QString& sDescription, QString& sKeywords,
                             bool bGetTitle, bool bGetDescription, bool bGetKeywords, qint64 maxPageBytes)
{
    TraceScope trace(Module, QStringLiteral("Function GetMetaAndTitleFromPage"),
                     {{QStringLiteral("sPageURL"), CHttpClient::UrlForLog(sPageURL)},
                      {QStringLiteral("bGetTitle"), bGetTitle},
                      {QStringLiteral("bGetDescription"), bGetDescription},
                      {QStringLiteral("bGetKeywords"), bGetKeywords}});
    HourglassPointer pointer;
    try {
        QString page;
        if (IsFileReference(sPageURL)) {
            const QString path = LocalPath(sPageURL);
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                InvalidFileMessage(QStringLiteral(
                    "The local/network file you selected apparently does not exist. Please select a valid file."));
                return false;
            }
            qint32 codePage = TextCodec::DefaultCodePage;
            page = MissionModule::ReadWholeFile(path, codePage);
            if (page.isEmpty()) {
                InvalidFileMessage(QStringLiteral(
                    "Unable to read the file you selected, or the file is empty. Please select a valid file."));
                return false;
            }
        } else {
            if (!ConnectionPolicy::InsureConnection(false)) {
                Prompt::MessageWithHelp(
                    CommonModule::GetLocalizedString(
                        4837, QStringLiteral("A connection to the Internet could not be established. Please try "
                                             "again after a TCP/IP connection has been established.")),
                    PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(4836, QStringLiteral("No Connection")), PromptHelp{{}, 94});
                return false;
            }
            pointer.Show();
            page = DownloadPage(sPageURL, maxPageBytes);
            pointer.Restore();
            if (page.isEmpty()) {
                const QString text =
                    CommonModule::GetLocalizedString(12942, QStringLiteral("We were unable to download %1."));
                Prompt::Message(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), sPageURL}),
                                PromptButtons::Ok, PromptIcon::None,
                                CommonModule::GetLocalizedString(12943, QStringLiteral("Unable To Download")));
                return false;
            }
        }

        if (bGetTitle)
            sTitle = PageTitle(page);
        if (bGetDescription)
            PageMetaContent(page, QStringLiteral("DESCRIPTION"), sDescription);
        if (bGetKeywords) {
            QString keywords;
            if (PageMetaContent(page, QStringLiteral("KEYWORDS"), keywords))
                sKeywords = KeywordLines(keywords);
        }
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace GlobalModule
