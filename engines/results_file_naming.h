#pragma once

#include <QString>

class EngineClass;

// The naming of the results files of a search and the small naming routines
// beside it. GetLocalFilename is the one rule by which the pages of a search
// are written and read back: every writer and reader calls it, and a page
// that only links them names them by its name part, AppendResultsFileTitle.
namespace modSerpcompass {

// The results file of the search, without extension:
// folder / prefix LL TT "-M" id, with prefix "kw-search-", "url-search-",
// "link-search-" or "site-search-", LL and TT the list and term indexes in the
// number format "00" and id the mission's MissionID. When either index is not
// within 0 to 99, a "_" stands between LL and TT, so that no two searches share
// a file. The folder is the mission's OutputPath, or the Reporter results
// folder / the mission name's key when it has none; it is created when missing.
// Empty when it cannot be created (after a message) or on any other failure
// (reported).
QString GetLocalFilename(const EngineClass& ThisEngine, qint16 MissionIndex);
// The folder of the mission's results files as GetLocalFilename finds it
// (created when missing; empty when it cannot be), and the search's results
// file in a folder found so: what a pass over many searches of one mission
// names them by, looking at the disk once.
QString ResultsFolder(qint16 MissionIndex);
QString LocalFilenameIn(const QString& folder, const EngineClass& ThisEngine, qint16 MissionIndex);

// The results file name from its parts (what GetLocalFilename returns once the
// folder stands).
QString ResultsFileName(const QString& folder, qint16 listIndex, qint16 searchTermIndex,
                        qint16 missionId, bool urlSearch, bool domainLinkSearch,
                        bool domainSiteSearch);
// The name of the search's results file alone, without folder or extension,
// appended to the text: what ResultsFileName puts in the folder. Nothing is
// looked up on disk, so a page that links many saved pages beside it names
// them all for the cost of the texts.
void AppendResultsFileTitle(QString& to, const EngineClass& search, qint16 missionId);

// sPrefix + the file-name form of the first domain of a comma list (blanks,
// scheme, "/" and a leading "www." removed, forbidden characters made "_") + sSuffix.
QString DomainToFilename(const QString& sDomain, const QString& sPrefix = {}, const QString& sSuffix = {});
// Each of : / \ * ? " < > | . replaced by "_".
QString MakeValidFilename(const QString& text);

// Base-36 date stamp "day-fraction" (fraction in 1/100000 of a day), and back.
QString DateToBase36Stamp(double date);
double Base36StampToDate(const QString& stamp);
// The digits of n in the radix (2 to 36, else empty), left-filled with "0" to
// minimumLength; a negative n counts as 0.
QString NumberToBase(qint32 n, qint16 radix, qint16 minimumLength = 0);
// The number of the leading digits of the text in the radix (2 to 36, else 0);
// raises the overflow error (AppError 6) beyond 32 bits.
qint32 BaseToNumber(const QString& text, qint16 radix);

void SetBitFlag(qint32& flags, qint32 mask, bool set);
// The part before (first) or after (not first) the first "|".
QString GetPipeField(bool first, const QString& text);

} // namespace modSerpcompass

namespace GlobalModule {

// "ID" and the eight upper-case hexadecimal digits of the identifier
// (two's complement for a negative one).
QString CreateEngineIDString(qint32 nID);

} // namespace GlobalModule
