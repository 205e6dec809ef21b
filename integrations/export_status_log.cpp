/*
 * Keeps the export's text log and interprets the stored last-export dates. AppendToLog either adds
 * a line at the end or, once the log has grown too big, rewrites it from its tail plus the new
 * line. AdvanceDate and DisplayText both read the stored text through DayOf, so a change to the
 * forms it accepts alters both.
 */
#include "integrations/export_status_log.h"

#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr qint64 LogLimit = 10000;
constexpr qsizetype KeptCharacters = 1000;

QByteArray Ansi(const QString& text)
{
    return TextCodec::Encode(text, TextCodec::Windows1252);
}

} // namespace

QString ExportStatusLog::StatusLine(const QDateTime& now, const QString& message)
{
    return QLocale::c().toString(now.time(), QStringLiteral("h:mm AP")) + QLatin1Char(' ') + message;
}

bool ExportStatusLog::AppendToLog(const QString& resultsFolder, const QDateTime& now, const QString& message)
{
    const QString path = CommonProcs::JoinPath(CommonProcs::PlatformPath(resultsFolder), LogFileName());
    const QByteArray line = Ansi(now.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QLatin1Char(' ') + message
                                 + QStringLiteral("\r\n"));
    const QFileInfo info(path);
    // The limit counts the file's bytes before the new line, so a log of exactly 10000 is still
    // simply appended to.
    if (info.isFile() && info.size() > LogLimit) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return false;
        const QString text = TextCodec::Decode(old.readAll(), TextCodec::Windows1252);
        old.close();
        // The whole lines that begin after the first line break at or after length - 1000.
        qsizetype at = text.indexOf(QLatin1String("\r\n"), qMax<qsizetype>(0, text.size() - KeptCharacters - 1));
        QString kept;
        // With 12000 characters the search starts at index 10999, so at most 999 are kept. When no
        // line break follows, or just the final one, nothing is kept and the log starts again with
        // the new line.
        if (at >= 0) {
            while (at < text.size() && (text.at(at) == QLatin1Char('\r') || text.at(at) == QLatin1Char('\n')))
                ++at;
            kept = text.mid(at);
            while (kept.endsWith(QLatin1Char('\r')) || kept.endsWith(QLatin1Char('\n')))
                kept.chop(1);
        }
        const QByteArray bytes = (kept.isEmpty() ? QByteArray() : Ansi(kept + QStringLiteral("\r\n"))) + line;
        return FileSaver::Save(path, bytes);
    }
    CommonProcs::CreateParentFolders(path);
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The write is buffered, so without the flush a failure to reach the disk could go unreported.
    return log.write(line) == line.size() && log.flush();
}

QDate ExportStatusLog::DayOf(const QString& stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return {};
    QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return day;
    bool ok = false;
    const double value = CommonProcs::TextToDate(text, &ok);
    if (ok)
        return OleDate::ToDateTime(value).date();
    // A time of day alone reads as a time on 30 December 1899.
    for (const char* form : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        if (QTime::fromString(text, QLatin1String(form)).isValid())
            return QDate(1899, 12, 30);
    }
    return {};
}

QString ExportStatusLog::AdvanceDate(const QString& stored, const QDate& day)
{
    const QDate current = DayOf(stored);
    // An equal day keeps the stored text: "2004-03-05" stays for 4 or 5 March 2004 and becomes
    // "2004-03-06" for 6 March.
    if (!current.isValid() || current.daysTo(day) > 0)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    return stored;
}

QString ExportStatusLog::DisplayText(const QString& stored)
{
    const QDate day = DayOf(stored);
    // A bare time of day falls in 1899 through DayOf, hence the test of the year; a real date is
    // shown as stored, not reformatted.
    return day.isValid() && day.year() != 1899 ? stored : QStringLiteral("Never");
}
