#pragma once

#include <QString>

class CEngineConfig;
class EngineClass;

// Cutting the listings out of the saved result pages of a search.
namespace MissionModule {

// The status texts and markers of an extraction result.
inline const QString NoRecordsFound = QStringLiteral("<NO RECORDS FOUND>");
inline const QString ServersBusyResult = QStringLiteral("<SERVERS BUSY>");
inline const QString SpecialErrorPrefix = QStringLiteral("<SPECIAL ERROR:");
inline const QString PageStartMarker = QStringLiteral("<!-- BM_Page_Start_Marker -->");
inline const QString UnparsedPageStartMarker = QStringLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->");

// The extraction result of a results file: "<NO RECORDS FOUND>",
// "<SERVERS BUSY>", "<SPECIAL ERROR:" and its number, "" after an unexpected
// error, or OutputPrefixString, each page's block behind the page marker, and
// OutputSuffixString. A page without its begin marker is taken from its start.
QString ExtractContentFromFile(EngineClass& search, const QString& fileName, CEngineConfig& config);

// The status text, or the blocks of the pages joined behind page markers
// (without prefix and suffix). bWholePageIfNoBegin takes a page whose begin
// marker is missing from its start; otherwise such a page yields nothing.
// The search's CodePage follows the character set the file declares; when
// neither the search nor the file names one, the file is read as UTF-8 when it
// is UTF-8 throughout, else in the default code page (Windows-1252). A SOAP
// engine's pages are kept as numbered XML files beside the results file, which
// becomes a page linking them.
QString ExtractContent(const QString& fileName, bool bWholePageIfNoBegin, EngineClass& search,
                       CEngineConfig& config);

// The path of the XML file of a SOAP answer page: the final ".htm" of the
// results file's name (letter case ignored) replaced by "-" + page + ".xml",
// or that appended when the name does not end in ".htm".
QString SoapPageFileName(const QString& resultsFile, qint32 page);

} // namespace MissionModule
