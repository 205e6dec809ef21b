// A URL list file a person imports into the Submitter: what it takes are paths
// and the site's own http and https addresses, one a line, which save and read
// back as the same list; the domain label shortens to any width and ends.
// Input: the site's domain, NUL, the file's bytes.
#include "fuzz/fuzz_support.h"
#include "submitter/submitter_import_list.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QList<QByteArray> parts = FuzzParts(data, size, 2);
    const QString site = QString::fromUtf8(parts[0].left(200));
    const QString path = FuzzFile(QStringLiteral("urls.txt"), parts[1]);
    QString list;
    if (SubmitterImportList::LoadListFile(path, list, site)) {
        static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
        const QStringList items = list.split(QStringLiteral("\r\n"));
        for (const QString& item : items) {
            FUZZ_CHECK(!item.isEmpty() && item == item.trimmed() && !item.contains(u' ') && !item.startsWith(u"//"), item);
            FUZZ_CHECK(!item.startsWith(QChar(0xFEFF)), item);
            const QRegularExpressionMatch match = scheme.match(item);
            if (match.hasMatch()) {
                const QString name = match.captured(1).toLower();
                FUZZ_CHECK(name == u"http" || name == u"https", item);
                FUZZ_CHECK(!QUrl(item).host().isEmpty(), item);
            }
        }
        FUZZ_CHECK(SubmitterImportList::ResultOfList(list).count(QChar(0)) == items.size(), list);
        const QString copy = FuzzFile(QStringLiteral("urls-copy.txt"), QByteArray());
        FUZZ_CHECK(SubmitterImportList::SaveListFile(copy, list), copy);
        QString again;
        FUZZ_CHECK(SubmitterImportList::LoadListFile(copy, again, site) && again == list,
                   list + QStringLiteral("\n-- read back --\n") + again);
    }
    const QString domain = QString::fromUtf8(parts[0]);
    for (const qsizetype width : {0, 8, 30})
        (void)SubmitterImportList::ShortenedDomain(domain, [width](const QString& shown) { return shown.size() <= width; });
    return 0;
}
