#pragma once

#include <QString>
#include <functional>

// What the Import URLs dialog does with its list, without the window: reading a
// list file, crawling the mission's site, the list it hands back and the domain
// label's shortening.
class SubmitterImportList {
public:
    // Reads a list file (one URL a line, or several separated by commas once the
    // person agrees to that) and, when it holds URLs, replaces listText with them,
    // one a line (CR LF between). Lines may end in CR LF, LF or CR; blank lines and
    // empty items are skipped. The file is read as UTF-8 (with or without its
    // byte-order mark), as Windows-1252 only when its bytes are no UTF-8. Only
    // paths and the http and https addresses of the site (siteDomain; any
    // site when empty) are taken; the lines left out are counted in what the
    // person is told of it. True when the list was replaced.
    static bool LoadListFile(const QString& sPath, QString& listText, const QString& siteDomain = {});

    // Writes the list into the file as it stands, followed by CR LF. True when written.
    static bool SaveListFile(const QString& sPath, const QString& listText);

    // The depth typed in the depth box: a number from 1 to 99 (rounded to the nearest
    // whole number); 0 after the message telling the range.
    static qint32 SpiderDepth(const QString& depthText);

    // Crawls the domain (a "/" is added when it lacks one, in the caller's text too)
    // to the depth, under the domain's folder and without the links holding one of the
    // filter lines when bUseFilters. Unless cancelled, tells how many URLs were found
    // (with a note when pages failed) and replaces listText with them, one a line.
    // True when the list was replaced.
    static bool ImportFromWebSite(QString& sDomain, qint32 nDepth, bool bUseFilters, const QString& filters,
                                  QString& listText, const QString& caFile = {});

    // The list the dialog hands back: every non-blank line of the box, trimmed and
    // followed by a NUL character ("" when there is none).
    static QString ResultOfList(const QString& listText);

    // The domain as its label shows it: while fits() says the text is too wide,
    // the folders after the host are replaced one by one by "...", from the left,
    // until only the last part is left.
    static QString ShortenedDomain(const QString& sDomain, const std::function<bool(const QString&)>& fits);
};
