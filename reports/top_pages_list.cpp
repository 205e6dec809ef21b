/*
 * Names, writes and reads back the top-pages lists, plain text files with five fields to a line.
 * TopPagesListPath builds the path from MakeShortName and StripCommas, so a change to either one
 * makes lists already on disk impossible to find. PrintCriticRecord cleans the values and writes
 * one record to a file its caller has opened. ReadTopPagesList returns raw lines, which
 * SplitTopPageLine cuts up; the order of the fields there must match the one PrintCriticRecord
 * writes. The functions share no state.
 */
#include "reports/top_pages_list.h"

#include "core/file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"

#include <QFile>
#include <QFileInfo>

namespace ModAnalyzer {

namespace {

// Each character is replaced by one blank, so the length stays the same and CR LF becomes two
// blanks. A line break left in a value would split its record in two.
QString OneLine(const QString& value)
{
    QString text = value;
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString MakeShortName(const QString& text)
{
    QString name = TrimBlanks(text);
    if (!name.isEmpty()) {
        // A local path of this platform names its folders with "/" as well.
        const bool localPath = name.startsWith(u'/') && !name.startsWith(QLatin1String("//"));
        if (name.endsWith(u'/') || name.endsWith(u'\\'))
            name.chop(1);
        name = name.mid(name.lastIndexOf(u'\\') + 1);
        if (localPath)
            name = name.mid(name.lastIndexOf(u'/') + 1);
        // A colon or "//" marks a URL, which keeps what follows its last slash. In other text the
        // slash is simply dropped, so "News/UK" gives "NewsUK".
        if (name.contains(u':') || name.contains(QLatin1String("//")))
            name = name.mid(name.lastIndexOf(u'/') + 1);
        else
            name.remove(u'/');
        // Every dot before the place of the last one goes; as the text shrinks
        // the last dot itself reaches that place when there were two or more.
        const qsizetype lastDot = name.lastIndexOf(u'.');
        for (qsizetype dot = name.indexOf(u'.'); dot >= 0 && dot < lastDot; dot = name.indexOf(u'.'))
            name.remove(dot, 1);
        for (const QChar c : {u' ', u'%', u'?', u'=', u'&', u':'})
            name.remove(c);
        // The text put back here has not been cleaned, so the replacement loop must come after it:
        // "/" ends up empty, is restored and becomes "_".
        if (name.isEmpty())
            name = TrimBlanks(text);
    }
    // The name stands in a path: no separators, no control characters, and
    // never empty or a folder's own name.
    for (QChar& c : name) {
        if (c.unicode() < 32 || c == u'/' || c == u'\\' || c.unicode() == 127)
            c = u'_';
    }
    // ".." loses both dots above, is restored by the fallback and becomes "_.." here.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return name;
}

// Replaces one character by one "_" without merging runs: "web design, uk" gives "web_design__uk".
QString StripCommas(const QString& text)
{
    QString name = text.trimmed();
    for (QChar& c : name) {
        const ushort u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '`' ||
                          u >= 192;
        if (!keep)
            c = u'_';
    }
    return name;
}

QString TopPagesListPath(const QString& engineName, const QString& keyword)
{
    return CommonProcs::JoinPath(
        CommonProcs::JoinPath(CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(),
                                                    QStringLiteral("RodeZaraziDownloads3/SearchResults")),
                              MakeShortName(engineName)),
        StripCommas(keyword) + QStringLiteral(".dta"));
}

namespace {

// An address of a host alone ("http://example.com"): it gets "/" as its path.
// A path of its own stays as written: /blog/post and /blog/post/ are two pages.
bool HasNoPath(const QString& address)
{
    CommonProcs::AddressParts parts;
    return CommonProcs::SplitAddress(address, parts) && parts.hasAuthority && parts.path.isEmpty() &&
           !parts.hasQuery && !parts.hasFragment;
}

// Each "<" is removed up to the next ">". A "<" with no ">" after it ends the loop and stays in
// the title with the text behind it.
QString WithoutTags(QString title)
{
    for (;;) {
        const qsizetype open = title.indexOf(u'<');
        if (open < 0)
            break;
        const qsizetype close = title.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        title.remove(open, close - open + 1);
    }
    return title;
}

} // namespace

void PrintCriticRecord(CFile* file, const QString& URLin, const QString& sAnalysisURL, qint16 SkippedRecords,
                       const QString& IndexDate, const QString& PageTitle)
{
    if (!file || !file->IsOpen())
        return;
    QString address = OneLine(URLin);
    if (!address.contains(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !address.contains(QLatin1String("https://"), Qt::CaseInsensitive)) {
        qsizetype slashes = 0;
        while (slashes < address.size() && address.at(slashes) == u'/')
            ++slashes;
        address = QStringLiteral("http://") + address.mid(slashes);
    }
    qsizetype end = address.size();
    // The slash has code 47 and stops the cut, so a closing "/" survives while dots, hyphens and
    // blanks at the end go.
    while (end > 0 && address.at(end - 1).unicode() <= 46)
        --end;
    if (end > 0)
        address.truncate(end);
    if (address.isEmpty())
        return;
    if (!address.endsWith(u'/') && HasNoPath(address))
        address += u'/';
    QString analysis = OneLine(sAnalysisURL);
    // Uses the finished address, not URLin, so both fields agree.
    if (analysis.isEmpty())
        analysis = address;
    QString title = OneLine(PageTitle);
    title.replace(u'|', QStringLiteral("{A:124}"));
    title = WithoutTags(title);
    const QString line = address + u'|' + analysis + u'|' + QString::number(SkippedRecords) + u'|' +
                         OneLine(IndexDate) + u'|' + title + QStringLiteral("\r\n");
    file->WriteBytes(line.toUtf8());
}

// Fields the line lacks stay empty, and fields tells them from those present but empty: "u|a"
// gives 2, an empty line gives 1.
TopPageLine SplitTopPageLine(const QString& line)
{
    TopPageLine result;
    QString* fields[] = {&result.url, &result.analysisUrl, &result.skippedRecords, &result.indexDate, &result.title};
    qsizetype start = 0;
    for (int i = 0; i < 5; ++i) {
        // The fifth field looks for no bar and takes the rest, so in "u|a|3|d|t|x" the title is
        // "t|x".
        const qsizetype bar = i < 4 ? line.indexOf(u'|', start) : -1;
        *fields[i] = bar < 0 ? line.mid(start) : line.mid(start, bar - start);
        result.fields = i + 1;
        if (bar < 0)
            break;
        start = bar + 1;
    }
    return result;
}

QStringList ReadTopPagesList(const QString& path, int maxLines, QString* errorText)
{
    QStringList lines;
    if (errorText)
        errorText->clear();
    if (maxLines <= 0)
        return lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that does not exist is an ordinary empty list and sets no error; only one that
        // exists but cannot be opened reports its error text.
        if (errorText && QFileInfo::exists(path))
            *errorText = file.errorString();
        return lines;
    }
    while (lines.size() < maxLines && !file.atEnd()) {
        QByteArray bytes = file.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        lines.append(QString::fromUtf8(bytes));
    }
    return lines;
}

} // namespace ModAnalyzer
