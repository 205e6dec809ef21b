#pragma once

#include <QLatin1StringView>
#include <QString>

class EngineClass;

// The judgement of each result page the download engine receives: is it
// usable, must something else be fetched first, and what is the next request.
namespace MissionModule2 {

// What the download engine hands in and takes back for one page.
struct NextPageArgs {
    // in
    QString domainName;          // the mission's domain, for stopAfterFirst
    bool stopAfterFirst = false; // stop paging once the domain is listed
    QString baseAddress;         // the page's address: relative links resolve against it
    bool firstMatchWins = false; // ReturnFirstMatchInSequence
    QString parsePattern;        // the engine's parse pattern ("" for "1" and "-1")
    bool cookiePage = false;     // the page was fetched only for its cookies
    QString retryList;           // RetryOnString, upper-cased
    qint16 searchType = 3;       // the download engine's kind of request

    // in/out
    bool nextPage = false;        // the search has a further page to fetch
    bool includeRecords = false;  // CriticIncludeRecords
    QString resetList;            // in: reset markers; out: the marker found, "yes", "please do" or ""
    bool parsePatternFlag = false; // this page's search form must be parsed
    qint16 includeFileIndex = 0;
    bool downloadingIncludeFiles = false;

    // out
    QString nextRequest;          // the address (or pattern) of the next request
    bool pageExcluded = false;    // CriticExcludePageRecord
    qint32 excludedRecordCount = 0;
    bool retry = false;           // try the same request again later
    bool referrerOnParse = false; // IncludeReferrerOnParsePattern
    QString failureMessage;
    // The page offers no further page although it is not the last page of
    // the results (it holds a full page of listings and no no-matches text):
    // the definition key that ended the paging there ("NextPageString": no
    // next-page marker on the page; "NextPageExtractCode": the marker stands
    // but no address was taken from it). Empty otherwise.
    QString pagingStopKey;
};

// Judges the page just received for the search (read from its LocalFileName
// with the extension "TMP"). True when the page is usable; False for an
// empty, failed, retry, servers-busy or incomplete page. Addresses taken from
// the page are followed only for http and https.
bool CompleteFile_NextPage(EngineClass& search, NextPageArgs& args);

// The same for a page already read (pageText), without the file.
bool CompleteFile_NextPageText(EngineClass& search, const QString& pageText, NextPageArgs& args);

// The same for a page of bytes that are all plain ASCII, read as its text (a
// character for each byte) without widening it, as long as no step of the
// judgement needs the text itself.
bool CompleteFile_NextPageAscii(EngineClass& search, QLatin1StringView asciiPage, NextPageArgs& args);

} // namespace MissionModule2
