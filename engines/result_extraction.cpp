#include "engines/result_extraction.h"

#include "core/run_state.h"
#include "core/file.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/folded_search.h"
#include "engines/kept_readings.h"
#include "engines/mission_text.h"
#include "engines/script_arrays.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/config_error_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MissionModule {

namespace {

const QString Module = QStringLiteral("MissionModule");
const QString LineBreak = QStringLiteral("\r\n");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// The upper-cased copy of an engine's marker list, made once while the thread
// meets a handful of lists.
QString UpperList(const QString& list)
{
    thread_local KeptReadings<QString, 64> made;
    return made.Of(list, Upper);
}

// The name of the n-th special error setting (n from 1), made once.
const QString& SpecialErrorKey(qint32 n)
{
    thread_local QList<QString> keys;
    while (keys.size() < n)
        keys.append(QStringLiteral("SpecialErrorText") + QString::number(keys.size() + 1));
    return keys.at(n - 1);
}

// The file's name as the system takes it, kept for the name met last.
QByteArray EncodedName(const QString& fileName)
{
    thread_local QString lastName;
    thread_local QByteArray lastPath;
    if (fileName != lastName || fileName.isNull() != lastName.isNull()) {
        lastPath = QFile::encodeName(fileName);
        lastName = fileName;
    }
    return lastPath;
}

// A condition list holds for the text, letter case ignored (an empty one never does).
bool Holds(const EngineClass& search, const QString& conditions, QStringView text)
{
    return !conditions.isEmpty() && TestIfMissingFolded(search.PackName(), conditions, text, true);
}

// Code pages whose decoding reads the bytes one after another without state,
// and where a '>' byte is always the character '>' on its own: the text of the
// bytes up to such a byte is the start of the text of the whole bytes.
bool DecodesPrefixAlike(qint32 codePage)
{
    return TextCodec::IconvName(codePage) == QLatin1String("WINDOWS-1252") || codePage == TextCodec::Utf8 ||
           (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28606);
}

// The text of the bytes in the code page; *ascii tells whether each of its
// units is the byte at its place.
QString DecodePage(const QByteArray& bytes, qint32 codePage, bool* ascii)
{
    QString text;
    *ascii = DecodesPrefixAlike(codePage) && FoldedSearch::WidenAsciiToPrepare(bytes, &text);
    return *ascii ? text : TextCodec::Decode(bytes, codePage);
}

// The character set that the page declares, as TextCodec::DeclaredCharsetOfPage
// finds it in the text of the bytes in the engine's code page. A declaration in
// the head is found in the text of the head alone; *text is then left as it is.
// Otherwise *text is the whole page in the engine's code page (*decoded),
// and *ascii tells whether each of its units is the byte at its place.
QString DeclaredCharset(const QByteArray& bytes, qint32 codePage, QString* text, bool* decoded, bool* ascii)
{
    *decoded = false;
    *ascii = false;
    // Matches of <meta ...> run from "<meta" to the next '>', so those that
    // start in the head up to its last '>' lie wholly within it.
    constexpr qsizetype HeadBytes = 16 * 1024;
    if (bytes.size() > HeadBytes && DecodesPrefixAlike(codePage)) {
        const void* close = ::memrchr(bytes.constData(), '>', HeadBytes);
        const qsizetype lastClose = close == nullptr ? -1 : static_cast<const char*>(close) - bytes.constData();
        if (lastClose >= 0) {
            QString head;
            if (!FoldedSearch::WidenAscii(QByteArrayView(bytes).first(lastClose + 1), &head))
                head = TextCodec::Decode(bytes.first(lastClose + 1), codePage);
            const QString charset = TextCodec::DeclaredCharsetOfPage(head);
            if (!charset.isEmpty())
                return charset;
        }
    }
    *text = DecodePage(bytes, codePage, ascii);
    *decoded = true;
    return TextCodec::DeclaredCharsetOfPage(*text);
}

// Writes the text whole, in the code page, replacing the file.
bool WriteTextFile(const QString& path, const QString& text, qint32 codePage)
{
    return FileSaver::Save(path, TextCodec::Encode(text, codePage));
}

enum class ResultsFileRead { Read, Refused };

// The results file read whole, opened for update and locked against writers
// as CFile opens it, in a handful of system calls: a file that is missing, no
// regular file or empty gives no bytes. Refused when a file with content is
// read-only, cannot be opened for update or locked, or has lost its name:
// those are left to CFile, which tells why.
ResultsFileRead ReadResultsFile(const QString& fileName, QByteArray* bytes)
{
    bytes->clear();
    const QByteArray path = EncodedName(fileName);
    if (path.isEmpty())
        return ResultsFileRead::Read;
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        struct stat named {};
        const bool nothing = ::stat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size < 1;
        return nothing ? ResultsFileRead::Read : ResultsFileRead::Refused;
    }
    const auto refuse = [fd](ResultsFileRead outcome) {
        ::close(fd);
        return outcome;
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return refuse(ResultsFileRead::Refused);
    if (!S_ISREG(opened.st_mode) || opened.st_size < 1)
        return refuse(ResultsFileRead::Read);
    if ((opened.st_mode & S_IWUSR) == 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return refuse(ResultsFileRead::Refused);
    struct stat named {};
    if (::stat(path.constData(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return refuse(ResultsFileRead::Refused);
    QByteArray read(static_cast<qsizetype>(opened.st_size), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < read.size()) {
        const ssize_t got = ::read(fd, read.data() + have, static_cast<size_t>(read.size() - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += got;
    }
    ::close(fd);
    read.truncate(have);
    *bytes = std::move(read);
    return ResultsFileRead::Read;
}

// The next page marker at or after from. The marker reads the same in upper
// case, so each place it stands is one that the case-blind search finds.
qsizetype NextPageMarker(QStringView text, qsizetype from)
{
    while (true) {
        const qsizetype at = FoldedSearch::IndexOf(text, UnparsedPageStartMarker, from);
        if (at < 0 || text.sliced(at, UnparsedPageStartMarker.size()) == UnparsedPageStartMarker)
            return at;
        from = at + 1;
    }
}

// Tells the maker that a begin or end marker no longer fits the engine's pages.
void ReportMissingMarker(const EngineClass& search, const QString& errorPrefix)
{
    const bool urlSearch = !search.Url().isEmpty();
    const QString detail = urlSearch
                               ? QStringLiteral("URL=") + search.Url() + QStringLiteral(", UTxt=") +
                                     search.URLUniqueString() + QStringLiteral(", NumMatches=") +
                                     QString::number(search.NumMatches())
                               : QStringLiteral("KW=") + search.Keyword() + QStringLiteral(", NumMatches=") +
                                     QString::number(search.NumMatches());
    GlobalModule::SendConfigError(CommonProcs::EngineKey(search.EngineName()),
                                  errorPrefix + (urlSearch ? QStringLiteral("URL") : QStringLiteral("KW")), detail, 0);
}

// The debug copies of design mode, in the "debug" folder of the user data folder.
void WriteDesignFiles(const EngineClass& search, const QString& wholeText, const QString& blocks)
{
    const QString folder = AppIdentity::Instance().UserDataFile(QStringLiteral("debug"));
    if (!QDir().mkpath(folder))
        return;
    const QString pack = search.PackName();
    WriteTextFile(folder + QStringLiteral("/oldcontent-") + pack + QStringLiteral(".htm"), wholeText, search.CodePage());
    WriteTextFile(folder + QStringLiteral("/newcontent-") + pack + QStringLiteral(".htm"), blocks, search.CodePage());
    WriteTextFile(folder + QStringLiteral("/newcontent.htm"), blocks, search.CodePage());
}

// Joins the leading text and the blocks, each behind a page marker, in the
// text that holds the blocks, moving each block towards the start: when the
// text before every block leaves room for what goes before it. This spares a
// second string the size of the page (and the fresh memory it would take).
// The first block stays where it is when what goes before it fits in front
// of it: the text then starts further on, which moves nothing. False, with
// the text unchanged, when there is no such room.
bool JoinInPlace(QString& text, const QString& leading, const QList<QStringView>& taken)
{
    const char16_t* const base = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype head = leading.size() + PageStartMarker.size();
    const qsizetype start = taken.isEmpty() ? 0 : std::max<qsizetype>(0, taken.first().utf16() - base - head);
    qsizetype to = start + leading.size();
    for (const QStringView block : taken) {
        to += PageStartMarker.size();
        if (to > block.utf16() - base)
            return false;
        to += block.size();
    }
    const qsizetype length = to;
    // The offsets are read before the text is written, which keeps them
    // right even if writing gives the text a buffer of its own.
    QList<std::pair<qsizetype, qsizetype>> spans;
    spans.reserve(taken.size());
    for (const QStringView block : taken)
        spans.append({block.utf16() - base, block.size()});
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const in = reinterpret_cast<const char16_t*>(text.utf16());
    std::memmove(out + start, leading.utf16(), static_cast<size_t>(leading.size()) * sizeof(char16_t));
    to = start + leading.size();
    for (const auto& [from, size] : spans) {
        std::memcpy(out + to, PageStartMarker.utf16(), static_cast<size_t>(PageStartMarker.size()) * sizeof(char16_t));
        to += PageStartMarker.size();
        if (to != from)
            std::memmove(out + to, in + from, static_cast<size_t>(size) * sizeof(char16_t));
        to += size;
    }
    text.truncate(length);
    // Taking units off the front of a string of its own moves its start.
    text.remove(0, start);
    return true;
}

} // namespace

QString SoapPageFileName(const QString& resultsFile, qint32 page)
{
    const QString suffix = QStringLiteral("-") + QString::number(page) + QStringLiteral(".xml");
    if (resultsFile.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        return resultsFile.chopped(4) + suffix;
    return resultsFile + suffix;
}

namespace {

// ExtractContent, building the blocks in one string. With withOutputText the
// engine's output prefix goes before the blocks, and room is kept for its
// suffix; *tookBlocks tells whether the result is blocks (neither empty nor a
// special result).
QString ExtractBlocks(const QString& fileName, bool bWholePageIfNoBegin, EngineClass& search, CEngineConfig& config,
                      bool withOutputText, bool* tookBlocks)
{
    *tookBlocks = false;
    TraceScope trace(Module, QStringLiteral("Function ExtractContent"), {{QStringLiteral("sFileName"), fileName}});
    try {
        // The results file, read whole.
        QByteArray bytes;
        if (ReadResultsFile(fileName, &bytes) == ResultsFileRead::Refused) {
            // Opening for update refuses the file: as CFile refuses it (a
            // read-only file is also reported to the user).
            const QFileInfo info(fileName);
            if (!info.isFile() || info.size() < 1)
                return NoRecordsFound;
            CFile file;
            if (!file.OpenFile(fileName, CFile::ModeBinaryReadWrite, true, false))
                return NoRecordsFound;
            bytes = file.ReadBytes(file.Length());
            file.CloseFile();
        }
        if (bytes.isEmpty())
            return NoRecordsFound;
        // The page is decoded once, in the code page it ends up read in.
        QString text;
        bool decoded = false;
        bool ascii = false;
        const qint32 engineCodePage = search.CodePage();
        const qint32 declared =
            TextCodec::CodePageOfCharset(DeclaredCharset(bytes, engineCodePage, &text, &decoded, &ascii));
        qint32 readAs = engineCodePage;
        if (declared != -1) {
            search.SetCodePage(declared);
            readAs = declared;
        } else if (engineCodePage <= 0 && TextCodec::IsValidUtf8(bytes)) {
            // Neither the engine nor the pages name a character set: read the
            // pages as UTF-8 when they are UTF-8 throughout, as a browser does.
            search.SetCodePage(TextCodec::Utf8);
            readAs = TextCodec::Utf8;
        }
        if (!decoded || readAs != engineCodePage)
            text = DecodePage(bytes, readAs, &ascii);

        if (!config.GetText(QStringLiteral("JavaArray")).isEmpty()) {
            text = ParseJavaArrays(text, search, config);
            ascii = false;
        }

        // Special errors, then servers busy, on the whole text. Markers and
        // conditions are found without regard to case in the text itself,
        // through one folded copy of it made for all the searches (from the
        // bytes, when the text is theirs one for one).
        std::optional<FoldedSearch::PreparedText> prepared(std::in_place, text,
                                                           ascii ? QByteArrayView(bytes) : QByteArrayView());
        bytes = QByteArray();
        for (qint32 n = 1;; ++n) {
            const QString conditions = config.GetText(SpecialErrorKey(n));
            if (conditions.isEmpty())
                break;
            if (Holds(search, conditions, text))
                return SpecialErrorPrefix + QString::number(n);
        }
        if (Holds(search, config.GetText(QStringLiteral("ServersBusy")), text))
            return ServersBusyResult;

        const QString noMatches = config.GetText(search.Url().isEmpty() ? QStringLiteral("NoMatchesFound")
                                                                        : QStringLiteral("NoMatchesFoundForURL"));
        const bool sponsored = !config.GetText(QStringLiteral("SponsoredListing")).isEmpty();
        const QString beginList = UpperList(
            config.GetText(sponsored ? QStringLiteral("SponsoredOutputBegin") : QStringLiteral("OutputBegin")));
        const QString endList =
            UpperList(config.GetText(sponsored ? QStringLiteral("SponsoredOutputEnd") : QStringLiteral("OutputEnd")));
        const bool firstPageOnly = config.GetValue(QStringLiteral("StopNotFoundAtFirstPage")).toDouble() != 0;
        const QString resetList = config.GetText(QStringLiteral("ResetRecordCountIfFound"));
        const bool soap = !search.SoapRequestEnvelope().isEmpty();

        if (text.size() < 39)
            return {};

        QString leading;
        qsizetype trailingRoom = 0;
        if (withOutputText) {
            leading = config.GetText(QStringLiteral("OutputPrefixString"));
            trailingRoom = config.GetText(QStringLiteral("OutputSuffixString")).size();
        }
        // The block of each page taken, in place in the text; they are joined
        // once all pages are read.
        QList<QStringView> taken;
        QString links;
        qint32 pageNumber = 0;
        qsizetype pageStart = 38;
        while (pageStart <= text.size()) {
            const qsizetype next = NextPageMarker(text, pageStart);
            const qsizetype pageEnd = next < 0 ? text.size() : next;
            const QStringView page = QStringView(text).sliced(pageStart, pageEnd - pageStart);
            ++pageNumber;

            if (soap) {
                const QString xmlFile = SoapPageFileName(fileName, pageNumber);
                WriteTextFile(xmlFile, page.toString() + LineBreak, TextCodec::Windows1252);
                const QString name = QFileInfo(xmlFile).fileName().toHtmlEscaped();
                links += QStringLiteral("&nbsp;&nbsp; <a href=\"") + name + QStringLiteral("\">Page ") +
                         QString::number(pageNumber) + QStringLiteral("</a><br>") + LineBreak;
            }

            const bool testNoMatches = !noMatches.isEmpty() && (pageNumber == 1 || !firstPageOnly);
            if (testNoMatches && Holds(search, noMatches, page))
                return NoRecordsFound;

            if (!(Holds(search, resetList, page))) {
                qint32 begin = GetPositionalKeyPosFolded(page, beginList, true);
                bool take = true;
                if (begin == 0) {
                    ReportMissingMarker(search, QStringLiteral("OB_NF_"));
                    if (bWholePageIfNoBegin)
                        begin = 1;
                    else
                        take = false;
                }
                if (take) {
                    const qint32 end = GetPositionalKeyPosFolded(page.sliced(begin - 1), endList, false);
                    if (end == 0)
                        ReportMissingMarker(search, QStringLiteral("OE_NF_"));
                    const QStringView block = end == 0 ? page.sliced(begin - 1) : page.sliced(begin - 1, end - 1);
                    taken.append(block);
                }
            }

            if (next < 0)
                break;
            pageStart = next + UnparsedPageStartMarker.size();
        }

        if (soap && pageNumber > 0) {
            QString linkPage;
            linkPage += QStringLiteral("<html><body><font face=\"Verdana, Arial, Helvetica, Sans-Serif\">") + LineBreak;
            linkPage += QStringLiteral("Search Engine:<br>") + LineBreak;
            linkPage += QStringLiteral("&nbsp;&nbsp; <b>") + search.EngineName().toHtmlEscaped() +
                        QStringLiteral("</b><br><br>") + LineBreak;
            linkPage += QStringLiteral("Keyword:<br>") + LineBreak;
            linkPage += QStringLiteral("&nbsp;&nbsp; <b>") + search.Keyword().toHtmlEscaped() +
                        QStringLiteral("</b><br><br>") + LineBreak;
            linkPage += QStringLiteral("Actual Search Page(s):<br>") + LineBreak;
            linkPage += links;
            linkPage += QStringLiteral("</font></body></html>") + LineBreak;
            WriteTextFile(fileName, linkPage, TextCodec::Windows1252);
        }

        prepared.reset();
        if (taken.isEmpty()) {
            if (GlobalModule::Switches().gbDesignMode)
                WriteDesignFiles(search, text, QString());
            return {};
        }
        *tookBlocks = true;
        if (!GlobalModule::Switches().gbDesignMode && JoinInPlace(text, leading, taken))
            return text;
        // Each block behind a page marker, in one string sized to hold them.
        qsizetype size = leading.size() + trailingRoom;
        for (const QStringView block : taken)
            size += PageStartMarker.size() + block.size();
        QString blocks;
        blocks.reserve(size);
        blocks += leading;
        for (const QStringView block : taken) {
            blocks += PageStartMarker;
            blocks += block;
        }
        if (GlobalModule::Switches().gbDesignMode)
            WriteDesignFiles(search, text, blocks.sliced(leading.size()));
        return blocks;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    *tookBlocks = false;
    return {};
}

} // namespace

QString ExtractContentFromFile(EngineClass& search, const QString& fileName, CEngineConfig& config)
{
    bool tookBlocks = false;
    QString result = ExtractBlocks(fileName, true, search, config, true, &tookBlocks);
    if (tookBlocks)
        result += config.GetText(QStringLiteral("OutputSuffixString"));
    return result;
}

QString ExtractContent(const QString& fileName, bool bWholePageIfNoBegin, EngineClass& search,
                       CEngineConfig& config)
{
    bool tookBlocks = false;
    return ExtractBlocks(fileName, bWholePageIfNoBegin, search, config, false, &tookBlocks);
}

} // namespace MissionModule
