#include "submitter/submitter_import_list.h"

#include "core/common_module.h"
#include "core/file.h"
#include "platform/file_saver.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "submitter/c_spider.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <cmath>

namespace {

QString Text(qint32 id, const QString& fallback)
{
    return CommonModule::GetLocalizedString(id, fallback);
}

QStringList LinesOf(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // A byte-order mark that starts a later line (files joined end to end) is
    // no part of the address on it.
    for (QString& line : lines) {
        while (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
    }
    return lines;
}

// A text file a user made: UTF-8 (with or without its byte-order mark), else
// the legacy code page when its bytes are no UTF-8.
QString DecodeListFile(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    return TextCodec::IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : TextCodec::Decode(bytes, TextCodec::Windows1252);
}

QString WithoutWww(const QString& host)
{
    return host.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? host.mid(4) : host;
}

// Whether a line of a list is a page of the site: a path, or an http or https
// address of the site's host ("www." aside). javascript:, mailto:, file:,
// "//host" and other sites' addresses are not, nor is a line holding a
// control character (a NUL would cut it in two in the list handed back).
bool IsPageOfSite(const QString& item, const QString& siteDomain)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    if (item.startsWith(QLatin1String("//")))
        return false;
    for (const QChar c : item) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    const QRegularExpressionMatch match = scheme.match(item);
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https"))
        return false;
    const QUrl url(item);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (siteDomain.trimmed().isEmpty())
        return true;
    QString site = siteDomain.trimmed();
    if (!site.contains(QLatin1String("://")))
        site.prepend(QStringLiteral("http://"));
    return WithoutWww(url.host()).compare(WithoutWww(QUrl(site).host()), Qt::CaseInsensitive) == 0;
}

} // namespace

bool SubmitterImportList::LoadListFile(const QString& sPath, QString& listText, const QString& siteDomain)
{
    TraceScope trace(QStringLiteral("frmSubmitterImport"), QStringLiteral("SUB cmdLoadFile_Click"),
                     {{QStringLiteral("sPath"), sPath}});
    CFile file;
    if (!file.OpenFile(sPath, CFile::ModeBinaryReadShared, true, true))
        return false;
    const qint64 length = file.Length();
    const QString content = DecodeListFile(length > 0 ? file.ReadBytes(length) : QByteArray());
    file.CloseFile();
    qint32 leftOut = 0;

    enum class Separator { NotChosen, Comma, Line };
    Separator separator = Separator::NotChosen;
    QStringList items;
    for (const QString& line : LinesOf(content)) {
        if (separator == Separator::NotChosen && line.contains(QLatin1Char(','))) {
            const PromptAnswer answer = Prompt::Message(
                Text(7802, QStringLiteral("The file you selected contains commas. "
                                          "We are not sure whether those commas are intended as "
                                          "part of a single URL or to separate multiple URLs.\r\n\r\n"
                                          "Do you want me to divide the file's contents into separate URLs "
                                          "for each comma?")),
                PromptButtons::YesNo, PromptIcon::Question, Text(11951, QStringLiteral("Commas")), 1, PromptAnswer::No);
            separator = answer == PromptAnswer::Yes ? Separator::Comma : Separator::Line;
        }
        const QStringList parts =
            separator == Separator::Comma ? line.split(QLatin1Char(',')) : QStringList{line};
        for (const QString& part : parts) {
            const QString item = part.trimmed();
            if (item.isEmpty())
                continue;
            if (item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char('\t'))) {
                Prompt::Message(Text(7803, QStringLiteral("%1 does not appear to contain a list of URLs."))
                                    .replace(QStringLiteral("%1"), sPath),
                                PromptButtons::Ok, PromptIcon::Information,
                                Text(7804, QStringLiteral("Bad File Format")));
                return false;
            }
            if (!IsPageOfSite(item, siteDomain)) {
                ++leftOut;
                continue;
            }
            items.append(item);
        }
    }
    const QString leftOutNote =
        leftOut == 0 ? QString()
        : leftOut == 1
            ? QLatin1Char(' ') + Text(7818, QStringLiteral("One line was left out: only http and https addresses of "
                                                           "the site are taken."))
            : QLatin1Char(' ') + Text(7819, QStringLiteral("%1 lines were left out: only http and https addresses of "
                                                           "the site are taken."))
                                     .replace(QStringLiteral("%1"), QString::number(leftOut));
    if (items.isEmpty()) {
        Prompt::Message(Text(7805, QStringLiteral("No URLs found in '%1'.")).replace(QStringLiteral("%1"), sPath) +
                            leftOutNote,
                        PromptButtons::Ok, PromptIcon::Information, Text(7806, QStringLiteral("No URLs Found")));
        return false;
    }
    listText = items.join(QStringLiteral("\r\n"));
    const QString told = items.size() == 1
                             ? Text(7807, QStringLiteral("One URL has been imported."))
                             : Text(7809, QStringLiteral("%1 URLs have been imported."))
                                   .replace(QStringLiteral("%1"), QString::number(items.size()));
    Prompt::Message(told + leftOutNote, PromptButtons::Ok, PromptIcon::Question,
                    Text(7808, QStringLiteral("URLs Imported")));
    return true;
}

bool SubmitterImportList::SaveListFile(const QString& sPath, const QString& listText)
{
    // UTF-8, as the list is read back: no address becomes "?".
    return FileSaver::Save(sPath, (listText + QStringLiteral("\r\n")).toUtf8());
}

qint32 SubmitterImportList::SpiderDepth(const QString& depthText)
{
    bool ok = false;
    const double value = depthText.trimmed().toDouble(&ok);
    if (ok && value >= 1 && value <= 99)
        return qint32(std::nearbyint(value));
    Prompt::Message(Text(7811, QStringLiteral("You must enter a depth between 1 and 99 before the URLs can be imported.")),
                    PromptButtons::Ok, PromptIcon::Exclamation, Text(7506, QStringLiteral("Invalid Field")));
    return 0;
}

bool SubmitterImportList::ImportFromWebSite(QString& sDomain, qint32 nDepth, bool bUseFilters, const QString& filters,
                                            QString& listText, const QString& caFile)
{
    if (!sDomain.endsWith(QLatin1Char('/')))
        sDomain += QLatin1Char('/');
    CSpider spider;
    spider.CaFile = caFile;
    spider.SetLimitToRootDir(true);
    if (bUseFilters)
        spider.SetFilterPatterns(filters);
    const bool ok = spider.SpiderURL(sDomain, nDepth);
    if (spider.Cancelled())
        return false;
    const QString note =
        ok ? QString()
           : QLatin1Char(' ') + Text(7812, QStringLiteral("Note: There were errors downloading one or more links. "
                                                          "Please review the list of URLs and make any necessary changes."));
    const QString told = spider.URLCount() == 1
                             ? Text(7813, QStringLiteral("One URL has been found on the web site."))
                             : Text(7815, QStringLiteral("%1 URLs have been found on the web site."))
                                   .replace(QStringLiteral("%1"), QString::number(spider.URLCount()));
    Prompt::Message(told + note, PromptButtons::Ok, PromptIcon::Information,
                    Text(7814, QStringLiteral("Import Complete")));
    listText = spider.URLList(QStringLiteral("\r\n"));
    return true;
}

QString SubmitterImportList::ResultOfList(const QString& listText)
{
    QString result;
    for (const QString& line : LinesOf(listText)) {
        const QString item = line.trimmed();
        if (!item.isEmpty())
            result += item + QChar(0);
    }
    return result;
}

QString SubmitterImportList::ShortenedDomain(const QString& sDomain, const std::function<bool(const QString&)>& fits)
{
    QString shown = sDomain;
    const QString dots = QStringLiteral(".../");
    while (!fits(shown)) {
        const qsizetype p = shown.indexOf(QLatin1Char('/'));
        if (p < 0)
            break;
        const QString head = shown.left(p);
        const QString rest = shown.mid(p + 1);
        const qsizetype q = rest.indexOf(QLatin1Char('/'), rest.startsWith(dots) ? dots.size() : 0);
        if (q < 0)
            break;
        shown = head + QStringLiteral("/.../") + rest.mid(q + 1);
    }
    return shown;
}
