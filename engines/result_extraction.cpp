#include "engines/result_extraction.h"

#include "core/run_state.h"
#include "core/file.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "engines/script_arrays.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/config_error_report.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace MissionModule {

namespace {

const QString Module = QStringLiteral("MissionModule");
const QString LineBreak = QStringLiteral("\r\n");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// A condition list holds for the upper-cased text (an empty one never does).
bool Holds(const EngineClass& search, const QString& conditions, const QString& upperText)
{
    return !conditions.isEmpty() && TestIfMissingUpper(search.PackName(), conditions, upperText, true);
}

// Writes the text whole, in the code page, replacing the file.
bool WriteTextFile(const QString& path, const QString& text, qint32 codePage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(TextCodec::Encode(text, codePage));
    return file.commit();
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

} // namespace

QString SoapPageFileName(const QString& resultsFile, qint32 page)
{
    const QString suffix = QStringLiteral("-") + QString::number(page) + QStringLiteral(".xml");
    if (resultsFile.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        return resultsFile.chopped(4) + suffix;
    return resultsFile + suffix;
}

QString ExtractContentFromFile(EngineClass& search, const QString& fileName, CEngineConfig& config)
{
    const QString result = ExtractContent(fileName, true, search, config);
    if (result == NoRecordsFound || result == ServersBusyResult || result.isEmpty() ||
        result.startsWith(SpecialErrorPrefix))
        return result;
    return config.GetText(QStringLiteral("OutputPrefixString")) + result +
           config.GetText(QStringLiteral("OutputSuffixString"));
}

QString ExtractContent(const QString& fileName, bool bWholePageIfNoBegin, EngineClass& search,
                       CEngineConfig& config)
{
    TraceScope trace(Module, QStringLiteral("Function ExtractContent"), {{QStringLiteral("sFileName"), fileName}});
    try {
        // The results file, read whole.
        QByteArray bytes;
        {
            const QFileInfo info(fileName);
            if (!info.isFile() || info.size() < 1)
                return NoRecordsFound;
            CFile file;
            if (!file.OpenFile(fileName, CFile::ModeBinaryReadWrite, true, false))
                return NoRecordsFound;
            bytes = file.ReadBytes(file.Length());
            file.CloseFile();
            if (bytes.isEmpty())
                return NoRecordsFound;
        }
        QString text = TextCodec::Decode(bytes, search.CodePage());
        const qint32 declared = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
        if (declared != -1) {
            search.SetCodePage(declared);
            text = TextCodec::Decode(bytes, declared);
        } else if (search.CodePage() <= 0 && TextCodec::IsValidUtf8(bytes)) {
            // Neither the engine nor the pages name a character set: read the
            // pages as UTF-8 when they are UTF-8 throughout, as a browser does.
            search.SetCodePage(TextCodec::Utf8);
            text = TextCodec::Decode(bytes, TextCodec::Utf8);
        }

        if (!config.GetText(QStringLiteral("JavaArray")).isEmpty())
            text = ParseJavaArrays(text, search, config);

        // Special errors, then servers busy, on the whole text.
        const QString upperText = Upper(text);
        for (qint32 n = 1;; ++n) {
            const QString conditions = config.GetText(QStringLiteral("SpecialErrorText") + QString::number(n));
            if (conditions.isEmpty())
                break;
            if (Holds(search, conditions, upperText))
                return SpecialErrorPrefix + QString::number(n);
        }
        if (Holds(search, config.GetText(QStringLiteral("ServersBusy")), upperText))
            return ServersBusyResult;

        const QString noMatches = config.GetText(search.Url().isEmpty() ? QStringLiteral("NoMatchesFound")
                                                                        : QStringLiteral("NoMatchesFoundForURL"));
        const bool sponsored = !config.GetText(QStringLiteral("SponsoredListing")).isEmpty();
        const QString beginList =
            Upper(config.GetText(sponsored ? QStringLiteral("SponsoredOutputBegin") : QStringLiteral("OutputBegin")));
        const QString endList =
            Upper(config.GetText(sponsored ? QStringLiteral("SponsoredOutputEnd") : QStringLiteral("OutputEnd")));
        const bool firstPageOnly = config.GetValue(QStringLiteral("StopNotFoundAtFirstPage")).toDouble() != 0;
        const QString resetList = config.GetText(QStringLiteral("ResetRecordCountIfFound"));
        const bool soap = !search.SoapRequestEnvelope().isEmpty();

        if (text.size() < 39)
            return {};

        QString blocks;
        QString links;
        qint32 pageNumber = 0;
        qsizetype pageStart = 38;
        while (pageStart <= text.size()) {
            const qsizetype next = text.indexOf(UnparsedPageStartMarker, pageStart);
            const qsizetype pageEnd = next < 0 ? text.size() : next;
            const QString page = text.mid(pageStart, pageEnd - pageStart);
            ++pageNumber;

            if (soap) {
                const QString xmlFile = SoapPageFileName(fileName, pageNumber);
                WriteTextFile(xmlFile, page + LineBreak, TextCodec::Windows1252);
                const QString name = QFileInfo(xmlFile).fileName().toHtmlEscaped();
                links += QStringLiteral("&nbsp;&nbsp; <a href=\"") + name + QStringLiteral("\">Page ") +
                         QString::number(pageNumber) + QStringLiteral("</a><br>") + LineBreak;
            }

            const QString upperPage = upperText.mid(pageStart, pageEnd - pageStart);
            const bool testNoMatches = !noMatches.isEmpty() && (pageNumber == 1 || !firstPageOnly);
            if (testNoMatches && Holds(search, noMatches, upperPage))
                return NoRecordsFound;

            if (!(Holds(search, resetList, upperPage))) {
                qint32 begin = GetPositionalKeyPos(upperPage, beginList, true);
                bool take = true;
                if (begin == 0) {
                    ReportMissingMarker(search, QStringLiteral("OB_NF_"));
                    if (bWholePageIfNoBegin)
                        begin = 1;
                    else
                        take = false;
                }
                if (take) {
                    const qint32 end = GetPositionalKeyPos(upperPage.mid(begin - 1), endList, false);
                    blocks += PageStartMarker;
                    if (end == 0) {
                        ReportMissingMarker(search, QStringLiteral("OE_NF_"));
                        blocks += page.mid(begin - 1);
                    } else {
                        blocks += page.mid(begin - 1, end - 1);
                    }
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

        if (GlobalModule::Switches().gbDesignMode)
            WriteDesignFiles(search, text, blocks);
        return blocks;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

} // namespace MissionModule
