#include "critic/invalid_page_strings.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "critic/analysis_flags.h"
#include "critic/page_cache_names.h"
#include "critic/page_download.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "reports/top_pages_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace ModAnalyzer {

namespace {

const QString kModule = QStringLiteral("ModAnalyzer");

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

// The scheme and host (with a port of its own) of a list line's first field;
// empty when it names no host.
QString SiteOfLine(const QString& line)
{
    QString address = SplitTopPageLine(line).url.trimmed();
    if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    CommonProcs::AddressParts parts;
    if (!CommonProcs::SplitAddress(address, parts) || parts.host.isEmpty())
        return {};
    QString site = parts.scheme.toLower() + QStringLiteral("://") + parts.host;
    if (!parts.port.isEmpty())
        site += QLatin1Char(':') + parts.port;
    return site;
}

// The lines of a file, without their line ends.
bool ReadLines(const QString& path, QList<QByteArray>& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return true;
}

void WriteLine(QFile& out, const QByteArray& line)
{
    if (out.write(line + "\r\n") != line.size() + 2)
        throw AppError(AppError::FileError,
                       QStringLiteral("Cannot write %1: %2").arg(out.fileName(), out.errorString()), kModule);
}

} // namespace

void TestPageStrings(QString& badpage)
{
    TraceScope trace(kModule, QStringLiteral("Sub TestPageStrings"), {{QStringLiteral("badpage"), badpage}});
    AnalysisFlags& flags = AnalysisFlags::Instance();
    try {
        if (QFileInfo(badpage).isFile()) {
            const int answer = Prompt::ShowCustom(
                badpage + QStringLiteral("\r\n") +
                    Text(12515, "File Exists! What would you like to do?"),
                Text(10970, "File Exists"), {Text(9878, "&Append"), Text(9877, "&Overwrite"), Text(3220, "&Cancel")},
                {}, nullptr, 3);
            if (answer == 3 || answer == 0)
                return;
            if (answer == 2)
                QFile::remove(badpage);
        }
        const QString root = PageCacheRoot() + QStringLiteral("SearchResults");
        const QStringList folders =
            QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        if (folders.isEmpty())
            return;

        flags.g_bSilentAnalysis = true;
        QFile out(badpage);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
            flags.g_bSilentAnalysis = false;
            Prompt::Message(Text(5901, "Error opening %1.").replace(QStringLiteral("%1"), badpage), PromptButtons::Ok,
                            PromptIcon::Exclamation);
            return;
        }
        for (const QString& folder : folders) {
            const QDir lists(root + QLatin1Char('/') + folder);
            for (const QString& name : lists.entryList({QStringLiteral("*.dta")}, QDir::Files, QDir::Name)) {
                QList<QByteArray> lines;
                if (!ReadLines(lists.filePath(name), lines))
                    continue;
                for (const QByteArray& line : lines) {
                    const QString site = SiteOfLine(QString::fromUtf8(line));
                    if (site.isEmpty())
                        continue;
                    QString file;
                    bool cut = false;
                    qint32 codePage = 0;
                    if (!GetDownloadedFile(file, site + QStringLiteral("/hflbothwosa.vxe"),
                                           QStringLiteral("PageStringTests"), cut, false, false, {}, false, codePage,
                                           false))
                        continue;
                    QList<QByteArray> page;
                    if (!ReadLines(file, page))
                        continue;
                    WriteLine(out, "<H1>" + Text(12516, "Attempted: %1").replace(QStringLiteral("%1"), site).toUtf8() +
                                       "</H1>");
                    for (const QByteArray& pageLine : page)
                        WriteLine(out, pageLine);
                }
            }
        }
        out.close();
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    flags.g_bSilentAnalysis = false;
}

bool OfferPageStringTest()
{
    QString badpage = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                               QStringLiteral("TestForInvalidPageStrings"), {});
    if (badpage.isEmpty())
        return false;
    const PromptAnswer answer = Prompt::Message(
        Text(8787, "The 'TestForInvalidPageStrings' option is activated.\\r\\n"
                   "All domains in the SearchResults directory will be tested for Invalid Page Strings.\\r\\n"
                   "Is that what you want to do?"),
        PromptButtons::YesNo, PromptIcon::Question, Text(8788, "Invalid Page Strings Test Active"));
    if (answer != PromptAnswer::Yes)
        return false;
    NestedWait::ProcessEvents("OfferPageStringTest");
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass);
    TestPageStrings(badpage);
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
    return true;
}

} // namespace ModAnalyzer
