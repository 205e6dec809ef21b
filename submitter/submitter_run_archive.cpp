#include "submitter/submitter_run.h"

#include "engines/results_file_naming.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// Removes one of the run's own results pages; never follows a link.
void RemoveResultsPage(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(path);
}

QStringList Matching(const QString& mask)
{
    const QFileInfo info(mask);
    QStringList paths;
    const QStringList names = QDir(info.path()).entryList({info.fileName()}, QDir::Files);
    for (const QString& name : names)
        paths.append(CommonProcs::JoinPath(info.path(), name));
    return paths;
}

} // namespace

QString SubmitterRun::GetArchiveFilename(const QString& sFile, double dateTime)
{
    QString name = sFile;
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype at = slash + 1;
    if (name.mid(at, 3) == QLatin1String("SR1"))
        name.replace(at, 3, QStringLiteral("SR3"));
    const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0)
        return name;
    return name.left(underscore + 1) + modSerpcompass::DateToBase36Stamp(dateTime) + name.mid(underscore);
}

void SubmitterRun::ArchivePreviousResults()
{
    const QString main = GetSubmitResultFilename(0, 0, -1);
    if (!QFile::exists(main))
        return;
    QFile in(main);
    if (in.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(in.readAll());
        in.close();
        const QStringList lines = text.split(QLatin1Char('\n'));
        double runDate = OleDate::FromDateTime(QFileInfo(main).lastModified());
        static const QString DateMarker = QStringLiteral("<!--REPORT DATETIME(");
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(DateMarker, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            const qsizetype close = line.indexOf(QLatin1Char(')'), at + DateMarker.size());
            if (close < 0)
                continue;
            runDate = modSerpcompass::Base36StampToDate(line.mid(at + DateMarker.size(), close - at - DateMarker.size()).trimmed());
            break;
        }
        static const QString LinkMarker = QStringLiteral("<!--REPORT LINK-->");
        QStringList archived;
        for (QString line : lines) {
            const qsizetype at = line.indexOf(LinkMarker, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                if (m_options.ArchiveResults) {
                    // The report's links are written in any letter case (<a href="...">).
                    const qsizetype href = line.indexOf(QLatin1String("HREF=\""), at, Qt::CaseInsensitive);
                    if (href >= 0) {
                        const qsizetype start = href + 6;
                        const qsizetype end = line.indexOf(QLatin1Char('"'), start);
                        if (end > start) {
                            const QString target = line.mid(start, end - start);
                            line.replace(target, GetArchiveFilename(target, runDate));
                        }
                    }
                } else {
                    const qsizetype closeA = line.indexOf(QLatin1String("</A>"), at, Qt::CaseInsensitive);
                    const qsizetype gt = line.indexOf(QLatin1Char('>'), at + LinkMarker.size());
                    const qsizetype textEnd = gt < 0 ? -1 : line.indexOf(QLatin1String("</A"), gt, Qt::CaseInsensitive);
                    if (closeA >= 0 && gt >= 0 && textEnd >= 0) {
                        const QString link = line.mid(at, closeA + 4 - at);
                        const QString anchor = line.mid(gt + 1, textEnd - gt - 1);
                        line.replace(link, anchor);
                    }
                }
            }
            archived.append(line);
        }
        if (FileSaver::Save(GetSubmitResultFilename(2, runDate, -1), archived.join(QLatin1Char('\n')).toUtf8())) {
            RemoveResultsPage(main);
            for (const QString& page : Matching(GetSubmitResultFilename(5, 0, -1))) {
                if (m_options.ArchiveResults)
                    QFile::copy(page, GetArchiveFilename(page, runDate));
                RemoveResultsPage(page);
            }
        } else {
            TraceLog::Instance().Note(QStringLiteral("Submitter: the previous report could not be archived: ") + main);
        }
    }

    const double oldest = std::floor(Clock::Instance().NowOleDate()) - m_options.ArchiveDays;
    for (const QString& archive : Matching(GetSubmitResultFilename(6, 0, -1))) {
        const QString name = CommonProcs::FileNamePart(archive);
        const qsizetype underscore = name.lastIndexOf(QLatin1Char('_'));
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (underscore < 0 || dot <= underscore)
            continue;
        QString stamp = name.mid(underscore + 1, dot - underscore - 1);
        stamp.remove(QLatin1Char(' '));
        double date = 0;
        try {
            date = modSerpcompass::Base36StampToDate(stamp);
        } catch (const std::exception&) {
            continue;
        }
        if (date >= oldest)
            continue;
        RemoveResultsPage(archive);
        for (const QString& page : Matching(GetSubmitResultFilename(7, date, -1)))
            RemoveResultsPage(page);
    }
}
