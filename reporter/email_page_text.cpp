/*
 * Prepares HTML report pages for e-mail by searching and editing their text directly, without an
 * HTML parser. AddCustomerLogoRow rewrites a page file on disk, while the other editing methods
 * change a string the caller holds. Picture handling rests on two walkers, NextPicture and
 * NextBackground, which return offsets into the page; an offset is good only until the page is
 * changed, so each loop searches again after a removal.
 */
#include "reporter/email_page_text.h"

#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "services/text_files.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSrc = QStringLiteral(" src=\"");
const QString kBackground = QStringLiteral(" background=\"");
const QString kImg = QStringLiteral("<img ");

// Each <img> tag's src value: the tag's start, end (past ">") and value; false
// when the walk is over.
struct Attribute {
    qsizetype start = -1;
    qsizetype end = -1;
    QString value;
    bool hasValue = false;
    bool found = false;
};

Attribute NextPicture(const QString& page, qsizetype from)
{
    Attribute a;
    const qsizetype tag = page.indexOf(kImg, from, Qt::CaseInsensitive);
    if (tag < 0)
        return a;
    const qsizetype close = page.indexOf(QLatin1Char('>'), tag);
    if (close < 0)
        return a;
    // The tag's bounds are set before its src is looked for, so a tag without a readable src still
    // counts as found and the caller can step past it. Only a missing tag or a missing ">" ends
    // the walk.
    a.start = tag;
    a.end = close + 1;
    a.found = true;
    const QString inside = page.mid(tag, close - tag);
    const qsizetype src = inside.indexOf(kSrc, 0, Qt::CaseInsensitive);
    if (src < 0)
        return a;
    const qsizetype begin = src + kSrc.size();
    const qsizetype quote = inside.indexOf(QLatin1Char('"'), begin);
    if (quote < 0)
        return a;
    a.hasValue = true;
    a.value = inside.mid(begin, quote - begin);
    return a;
}

Attribute NextBackground(const QString& page, qsizetype from)
{
    Attribute a;
    const qsizetype at = page.indexOf(kBackground, from, Qt::CaseInsensitive);
    if (at < 0)
        return a;
    const qsizetype begin = at + kBackground.size();
    const qsizetype quote = page.indexOf(QLatin1Char('"'), begin);
    if (quote < 0)
        return a;
    // Start and end enclose the attribute alone, with its leading space and closing quote, so
    // removing it leaves the surrounding tag in place.
    a.start = at;
    a.end = quote + 1;
    a.value = page.mid(begin, quote - begin);
    a.hasValue = true;
    a.found = true;
    return a;
}

} // namespace

EmailPageText::LogoKind EmailPageText::AddCustomerLogoRow(const QString& logo, const QString& pageFile,
                                                          const QString& companyLogo)
{
    QString reference;
    LogoKind kind = NoLogo;
    // A web address is recognised by its prefix alone, in lower case and with either kind of
    // slash, and goes into the page unchanged.
    for (const char* prefix : {"https:\\\\", "https://", "http:\\\\", "http://"}) {
        if (logo.startsWith(QLatin1String(prefix))) {
            reference = logo;
            kind = WebLogo;
            break;
        }
    }
    if (kind == NoLogo) {
        // Returns before the page is opened, so without a usable logo the page file stays
        // untouched.
        if (logo.isEmpty() || !QFileInfo(CommonProcs::PlatformPath(logo)).isFile())
            return NoLogo;
        kind = FileLogo;
        // A logo given with a folder is referred to by its file name only: C:\logos\logo.gif
        // becomes logo.gif. A bare name has no folder to cut off, and companyLogo is used in its
        // place.
        if (logo.contains(QLatin1Char('\\')))
            reference = logo.mid(logo.lastIndexOf(QLatin1Char('\\')) + 1);
        else if (logo.contains(QLatin1Char('/')))
            reference = logo.mid(logo.lastIndexOf(QLatin1Char('/')) + 1);
        else
            reference = companyLogo;
    }
    const QString path = CommonProcs::PlatformPath(pageFile);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(AppError::FileError, QStringLiteral("The page %1 could not be read.").arg(pageFile));
    QByteArray bytes = in.readAll();
    in.close();
    // The page's own bytes stay; only the marker (plain ASCII) is replaced.
    bytes.replace(QByteArrayLiteral("<!-- customer Logo -->"),
                  QStringLiteral("<TR><TD><img src='%1'></TD></TR>").arg(reference).toUtf8());
    // The line end is added and the file saved whether or not the marker was in the page.
    bytes += "\r\n";
    if (!FileSaver::Save(path, bytes))
        throw AppError(AppError::FileError, QStringLiteral("The page %1 could not be written.").arg(pageFile));
    return kind;
}

qint32 EmailPageText::CountLines(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Counts line breaks plus one, so "a\r\nb" gives 2, and so does "a\r\n", whose last line is
    // empty.
    return static_cast<qint32>(text.count(QStringLiteral("\r\n"))) + 1;
}

void EmailPageText::InlineStyleSheet(QString& page, const QString& resultsFolder)
{
    qsizetype link = -1;
    qsizetype linkEnd = -1;
    // Looks for the first link tag that mentions ".css", passing over others such as icons; a page
    // without one is left as it is.
    for (qsizetype from = 0;;) {
        const qsizetype at = page.indexOf(QStringLiteral("<link "), from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        const qsizetype close = page.indexOf(QLatin1Char('>'), at);
        if (close < 0)
            return;
        if (page.mid(at, close - at).contains(QStringLiteral(".css"), Qt::CaseInsensitive)) {
            link = at;
            linkEnd = close + 1;
            break;
        }
        from = close + 1;
    }
    QString name;
    const QString href = QStringLiteral("href=\"");
    const qsizetype h = page.indexOf(href, link, Qt::CaseInsensitive);
    if (h >= 0) {
        const qsizetype quote = page.indexOf(QLatin1Char('"'), h + href.size());
        if (quote >= 0)
            name = page.mid(h + href.size(), quote - h - href.size());
    }
    // A name with a slash points outside the results folder's own level, so the link stays and
    // nothing is inlined.
    if (name.contains(QLatin1Char('/')))
        return;
    // The link goes before "</head>" is searched for: removing it afterwards would shift the text
    // and make the insertion offset wrong.
    page.remove(link, linkEnd - link);
    const qsizetype head = page.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    if (head < 0)
        return;
    const QString sheet =
        name.isEmpty() ? QString() : GlobalModule::ReadTextFile(CommonProcs::JoinPath(resultsFolder, name));
    page.insert(head, QStringLiteral("\r\n<style><!--\r\n") + sheet + QStringLiteral("\r\n//--></style>\r\n"));
}

void EmailPageText::RemoveOptionalSections(QString& page)
{
    const QString begin = QStringLiteral("<!--BeginOptionalSection-->");
    const QString end = QStringLiteral("<!--EndOptionalSection-->");
    for (qsizetype from = 0;;) {
        const qsizetype at = page.indexOf(begin, from, Qt::CaseInsensitive);
        if (at < 0)
            return;
        const qsizetype stop = page.indexOf(end, at);
        // A section without an end marker is left in the page and ends the walk.
        if (stop < 0)
            return;
        page.remove(at, stop + end.size() - at);
        // The text behind the removed section now begins at this offset, so searching on from here
        // also catches a section that follows directly.
        from = at;
    }
}

void EmailPageText::RemoveLocalImages(QString& page)
{
    for (qsizetype from = 0;;) {
        const Attribute picture = NextPicture(page, from);
        if (!picture.found)
            break;
        // After a removal the next tag may start right where this one did.
        if (picture.hasValue && !picture.value.contains(QLatin1Char('/')))
            page.remove(picture.start, picture.end - picture.start);
        else
            from = picture.start + 1;
    }
    // Backgrounds need a second walk because they are attributes of other tags. A value must also
    // hold a period to be removed, so an empty background stays; logo.gif goes, and
    // images/logo.gif stays because of its slash.
    for (qsizetype from = 0;;) {
        const Attribute background = NextBackground(page, from);
        if (!background.found)
            break;
        if (background.value.contains(QLatin1Char('.')) && !background.value.contains(QLatin1Char('/')))
            page.remove(background.start, background.end - background.start);
        else
            from = background.start + 1;
    }
}

bool EmailPageText::HasImagePaths(const QString& templateText)
{
    for (qsizetype from = 0;;) {
        const Attribute picture = NextPicture(templateText, from);
        if (!picture.found)
            break;
        // A picture without a readable src has an empty value and therefore never matches here.
        if (picture.value.contains(QLatin1Char('/')))
            return true;
        from = picture.start + 1;
    }
    for (qsizetype from = 0;;) {
        const Attribute background = NextBackground(templateText, from);
        if (!background.found)
            break;
        // Both a period and a slash are needed: images/back.gif counts as a path, back.gif does
        // not.
        if (background.value.contains(QLatin1Char('.')) && background.value.contains(QLatin1Char('/')))
            return true;
        from = background.start + 1;
    }
    return false;
}
