#include "core/scheduler_log.h"

#include "core/file_lock.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/last_report_file.h"
#include "core/run_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString LogFileName = QStringLiteral("Scheduler.htm");
const QString Blank = QStringLiteral("&nbsp;");
const QString CrLf = QStringLiteral("\r\n");
const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The two cell openings of a row.
const QString FullCell = QStringLiteral(R"(<td align="center" style="border:'1px solid black'; padding: 3px;">&nbsp;)");
const QString BandedCell = QStringLiteral(
    R"(<td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;">&nbsp;)");
const QString RowOpening = QStringLiteral(R"(       <tr class="blk_Font_11px">)");
// What every current row starts with; its date text follows.
const QString RowPrefix = RowOpening + FullCell;

// Rows of the earlier format.
const QString EarlierOpening = QStringLiteral(
    R"(        <tr><td align="center" style="border:'1px solid black'; padding: 3px;"><font face="Arial, Helvetica, sans-serif">&nbsp;)");
const QString EarlierFontEnd = QStringLiteral("</font>");

// Rows of the oldest format, and what their conversion starts with.
const QString OldestOpening = QStringLiteral("<TR><TD NOWRAP><FONT SIZE=-1>");
const QString OldestFontEnd = QStringLiteral("</FONT>");
const QString ConvertedOldestOpening = QStringLiteral(
    R"(        <tr><td nowrap style="border-left:'1px solid black'; border-right:'1px solid #BBBBBB'; padding: 3px;"><font size="-1">)");

const QString RedOpening = QStringLiteral(R"(<font color="red">)");
const QString FontClosing = QStringLiteral("</font>");

std::shared_ptr<GlobalModule::UpdateLogWriter>& Writer()
{
    static std::shared_ptr<GlobalModule::UpdateLogWriter> writer;
    return writer;
}

QString Localized(qint32 id, const QString& defaultText)
{
    return CommonModule::GetLocalizedString(id, defaultText);
}

// Outside text made inert for an HTML cell; line breaks become <br> so that a
// row stays on one line.
QString Escaped(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

// The cell text of a field: the blank for an empty field (or one that is only the
// blank the callers pass), the escaped text otherwise.
QString FieldText(const QString& field)
{
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty() || trimmed == Blank)
        return Blank;
    return Escaped(field);
}

// The message cell: as FieldText, but a message wrapped whole in the red font of
// the update check's news keeps the wrapper.
QString MessageText(const QString& message)
{
    const QString trimmed = message.trimmed();
    if (trimmed.size() > RedOpening.size() + FontClosing.size() && trimmed.startsWith(RedOpening)
        && trimmed.endsWith(FontClosing)) {
        const QString inside = trimmed.mid(RedOpening.size(), trimmed.size() - RedOpening.size() - FontClosing.size());
        return RedOpening + FieldText(inside) + FontClosing;
    }
    return FieldText(message);
}

// The link to the report of a completed run; the blank when there is none.
QString ReportLink(const QString& status)
{
    if (status != QStringLiteral("Completed"))
        return Blank;
    const QString report = GlobalModule::GetLastReportFile();
    if (report.isEmpty())
        return Blank;
    const QString url =
        QString::fromLatin1(QUrl::fromLocalFile(CommonProcs::PlatformPath(report)).toEncoded(QUrl::FullyEncoded));
    return QStringLiteral(R"(<a href=")") + Escaped(url) + QStringLiteral(R"(">View</a>)");
}

QString MissionDisplayName(const QString& mission)
{
    const qsizetype separator =
        qMax(mission.lastIndexOf(QLatin1Char('\\')), mission.lastIndexOf(QLatin1Char('/')));
    return mission.mid(separator + 1);
}

// True when the text of an old row's date cell reads as a date: the fixed form and
// the US form, or the user's own forms in which earlier versions wrote it.
bool ReadsAsDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    CommonProcs::TextToDate(trimmed, &ok);
    if (ok)
        return true;
    for (const QLocale& locale : {QLocale(), QLocale::system(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
            if (locale.toDateTime(trimmed, format).isValid())
                return true;
            if (locale.toDate(trimmed, format).isValid())
                return true;
        }
    }
    return false;
}

// The date text of a row: from `start` to the first `end` after it; empty and
// *found False when there is no end.
QString DateTextOf(const QString& line, qsizetype start, const QString& end, bool* found)
{
    const qsizetype at = line.indexOf(end, start);
    *found = at >= 0;
    return at < 0 ? QString() : line.mid(start, at - start);
}

bool RowDateReads(const QString& line, qsizetype start, const QString& end)
{
    bool found = false;
    const QString date = DateTextOf(line, start, end, &found);
    return found && ReadsAsDate(date);
}

QString ConvertEarlierRow(QString line)
{
    line.replace(EarlierOpening, RowPrefix);
    const QString fontFace = QStringLiteral(R"(<font face="Arial, Helvetica, sans-serif">&nbsp;)");
    const QString fullStyle = QStringLiteral(R"(<td align="center" style="border:'1px solid black'; padding: 3px;")");
    const QString bandedStyle = QStringLiteral(
        R"(<td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;")");
    const QString close = QStringLiteral("</font></td>");
    const QString cellEnd = QStringLiteral("</td>");
    line.replace(close + bandedStyle + QStringLiteral(">") + fontFace, cellEnd + BandedCell);
    line.replace(close + fullStyle + QStringLiteral(" >") + fontFace, cellEnd + FullCell);
    line.replace(close + bandedStyle + QStringLiteral(" >") + fontFace, cellEnd + BandedCell);
    line.replace(close + fullStyle + QStringLiteral(">") + fontFace, cellEnd + FullCell);
    line.replace(QStringLiteral("</font></td></tr>"), QStringLiteral("</td></tr>"));
    return line;
}

QString ConvertOldestRow(QString line)
{
    line.replace(line.indexOf(OldestOpening), OldestOpening.size(), ConvertedOldestOpening);
    const QString lastCells = QStringLiteral("</TD><TD>");
    const qsizetype last = line.lastIndexOf(lastCells);
    if (last >= 0)
        line.replace(last, lastCells.size(), QStringLiteral(R"(</td><td style="border-right:'1px solid black'; padding: 3px;">)"));
    line.replace(QStringLiteral("<TD>"), QStringLiteral(R"(<td style="border-right:'1px solid #BBBBBB'; padding: 3px;">)"));
    line.replace(QStringLiteral("</TD>"), QStringLiteral("</td>"));
    line.replace(QStringLiteral("</FONT>"), QStringLiteral("</font>"));
    line.replace(QStringLiteral("</TR>"), QStringLiteral("</tr>"));
    return line;
}

QStringList HeadLines(const QString& createdOn)
{
    const QString title = Localized(10845, QStringLiteral("Serpcompass Scheduler Log"));
    QStringList lines{
        QStringLiteral(R"(<!doctype html public "-//W3C//DTD HTML 4.01 Transitional//EN">)"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<style>"),
    };
    const QString font = QStringLiteral("  font-family: Arial, Helvetica, sans-serif;");
    lines << QStringLiteral(".blk_Font_11px{") << QStringLiteral("  font-size:11px;") << font
          << QStringLiteral("  color: #000000;") << QStringLiteral("}");
    lines << QStringLiteral(".blk_Font_11px_Bold{") << QStringLiteral("  font-weight : bold;")
          << QStringLiteral("  font-size:11px;") << font << QStringLiteral("  color: #000000;") << QStringLiteral("}");
    lines << QStringLiteral(".wht_Font_11px_Bold{") << QStringLiteral("  font-weight : bold;")
          << QStringLiteral("  font-size:11px;") << font << QStringLiteral("  color: #FFFFFF;") << QStringLiteral("}");
    lines << QStringLiteral(".wht_Font_13px_Bold{") << QStringLiteral("  font-weight : bold;")
          << QStringLiteral("  font-size:13px;") << font << QStringLiteral("  color: #FFFFFF;") << QStringLiteral("}");
    lines << QStringLiteral("a:link, a:visited, a:active  {") << QStringLiteral("    font-size : 11px;")
          << QStringLiteral("    text-decoration : underline;") << QStringLiteral("    color : #000000;")
          << QStringLiteral("    font-family : Arial, Helvetica, sans-serif;") << QStringLiteral("    }");
    lines << QStringLiteral("a:hover  {") << QStringLiteral("    font-size : 11px;")
          << QStringLiteral("    text-decoration : none;") << QStringLiteral("    color : #E39215;")
          << QStringLiteral("    font-family : Arial, Helvetica, sans-serif;") << QStringLiteral("    }");
    lines << QStringLiteral("</style>");
    lines << QStringLiteral("    <title>") + title + QStringLiteral("</title>");
    lines << QStringLiteral(R"(    <meta http-equiv="Content-Type" content="text/html;charset=utf-8" xmlns="">)");
    lines << QStringLiteral("</head>");
    lines << QStringLiteral(
        R"(<body marginwidth="0" marginheight="0" topmargin="0" bottommargin="0" leftmargin="0" rightmargin="0">)");
    lines << QStringLiteral(R"(<table border="0" cellspacing="0" cellpadding="3" width="100%">)")
          << QStringLiteral("  <tr>");
    lines << QStringLiteral(
                 R"(    <td bgcolor="#899A88" style="padding-left: 16px; border-bottom: 1px solid #000000;" height="23" class="wht_Font_13px_Bold"><strong>)")
                 + title + QStringLiteral("</strong></td>");
    lines << QStringLiteral("  </tr>") << QStringLiteral("</table>") << QStringLiteral("<br>");
    lines << QStringLiteral(R"(    <CENTER class="blk_Font_11px">)")
                 + Localized(10847, QStringLiteral("Created on %1")).replace(QStringLiteral("%1"), createdOn)
                 + QStringLiteral("<BR><BR>");
    lines << QStringLiteral("    ")
                 + Localized(10850, QStringLiteral(
                                        R"(Click Here to <A HREF="Scheduler.htm">REFRESH</A> the page and see any new additions.)"))
                 + QStringLiteral("</CENTER><BR><BR>");
    lines << QStringLiteral(R"(<table BORDER="0" CELLSPACING="10" CELLPADDING="0" WIDTH="100%">)")
          << QStringLiteral("  <tr>") << QStringLiteral("    <td>")
          << QStringLiteral(R"(      <table border="0" cellspacing="0" cellpadding="0" width="100%">)");
    lines << QStringLiteral(R"(        <tr bgcolor="#899A88" class="wht_Font_11px_Bold">)");
    const QString fullHeading = QStringLiteral(R"(          <td align="center" style="border:'1px solid black'; padding: 3px;">)");
    const QString bandedHeading = QStringLiteral(
        R"(          <td align="center" style="border-top:'1px solid black'; border-bottom:'1px solid black'; padding: 3px;">)");
    const QString cellEnd = QStringLiteral("</td>");
    lines << fullHeading + Localized(10842, QStringLiteral("Date/Time")) + cellEnd;
    lines << bandedHeading + Localized(10846, QStringLiteral("Mission Name")) + cellEnd;
    lines << fullHeading + Localized(10848, QStringLiteral("Command Line/Messages")) + cellEnd;
    lines << bandedHeading + Localized(10849, QStringLiteral("Status")) + cellEnd;
    lines << fullHeading + QStringLiteral("Report") + cellEnd;
    lines << QStringLiteral("        </tr>");
    return lines;
}

QStringList TailLines()
{
    QStringList lines{QStringLiteral("        <tr>")};
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral(R"(          <td style="border-top:'1px solid black'; padding: 3px;">&nbsp; </td>)");
    lines << QStringLiteral("        </tr>") << QStringLiteral("      </table>") << QStringLiteral("    </td>")
          << QStringLiteral("  </tr>") << QStringLiteral("</table>") << QStringLiteral("</body>")
          << QStringLiteral("</html>");
    return lines;
}

// The lines of an old log: UTF-8, or the ANSI code page of earlier versions.
QStringList OldLines(const QByteArray& bytes)
{
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QString text = TextCodec::IsValidUtf8(content) ? QString::fromUtf8(content)
                                                         : TextCodec::Decode(content, TextCodec::Windows1252);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A row the log could not take is told on the standard error, the one place
// left when the log (and the error log beside it) lie on a full disk.
void TellLostRow(const QString& mission, const QString& message, const QString& status, const QString& why)
{
    const QString text = QStringLiteral("the scheduler's log could not take the row %1 | %2 | %3: %4")
                             .arg(mission, message, status, why);
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

void WriteSchedulerLog(const QString& sMission, const QString& sMessage, const QString& sStatus)
{
    TraceScope trace(Module, QStringLiteral("Sub UpdateLog"),
                     {{QStringLiteral("MissionName"), sMission},
                      {QStringLiteral("Message"), sMessage},
                      {QStringLiteral("Status"), sStatus}});
    try {
        const QString dateText = Clock::Instance().Now().toString(DateFormat);
        const QString row = RowPrefix + dateText + QStringLiteral("</td>") + BandedCell
                            + FieldText(MissionDisplayName(sMission)) + QStringLiteral("</td>") + FullCell
                            + MessageText(sMessage) + QStringLiteral("</td>") + BandedCell + FieldText(sStatus)
                            + QStringLiteral("</td>") + FullCell + ReportLink(sStatus) + QStringLiteral("</td>")
                            + QStringLiteral("</tr>");

        const QString path = GlobalModule::SchedulerLogFile();
        if (!QDir().mkpath(CommonProcs::FolderPart(path)))
            throw AppError(AppError::FileError, QStringLiteral("Cannot create the folder of ") + path, Module);

        // The lock orders this program's instances (and a scheduler that honours it):
        // the old rows are read and the new file written under it.
        FileLock lock(path);
        const FileLock::Outcome outcome = lock.Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs());
        if (outcome != FileLock::Outcome::Held) {
            TraceLog::Instance().Note(QStringLiteral("The scheduler log is in use; row not recorded: %1 | %2 | %3")
                                          .arg(sMission, sMessage, sStatus));
            FileSaver::NoteFailedSave();
            TellLostRow(sMission, sMessage, sStatus, QStringLiteral("the log is in use"));
            return;
        }

        // What a rewrite of the log killed part-way left beside it goes first.
        FileSaver::RemoveLeftovers(path);
        QStringList lines = HeadLines(dateText);
        lines << row;
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                // Its rows cannot be carried over: keep the log as it is.
                TraceLog::Instance().Note(QStringLiteral("The scheduler log cannot be read (%1); row not recorded: %2 | %3 | %4")
                                              .arg(old.errorString(), sMission, sMessage, sStatus));
                FileSaver::NoteFailedSave();
                TellLostRow(sMission, sMessage, sStatus, old.errorString());
                return;
            }
            const QStringList oldLines = OldLines(old.readAll());
            old.close();
            for (const QString& line : oldLines) {
                bool keep = false;
                const QString carried = GlobalModule::CarryOverLogLine(line, &keep);
                if (keep)
                    lines << carried;
            }
        }
        lines << TailLines();

        QString why;
        if (!FileSaver::Save(path, (lines.join(CrLf) + CrLf).toUtf8(), &why))
            throw AppError(AppError::FileError, QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + why, Module);
    } catch (const AppError& error) {
        // The row is lost: counted among the failed saves, so that the program
        // does not end as if all went well.
        FileSaver::NoteFailedSave();
        trace.Error(error);
        TellLostRow(sMission, sMessage, sStatus, error.Description());
    } catch (const std::exception& error) {
        FileSaver::NoteFailedSave();
        trace.Error(error);
        TellLostRow(sMission, sMessage, sStatus, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace

namespace GlobalModule {

namespace {
qint64 g_updateLogRows = 0;
qint64 g_failedRunRows = 0;
}

void UpdateLog(const QString& sMission, const QString& sMessage, const QString& sStatus)
{
    ++g_updateLogRows;
    if (UnattendedRun()
        && (sStatus == QLatin1String("Failed")
            || sStatus == CommonModule::GetLocalizedString(10802, QStringLiteral("Failed"))))
        ++g_failedRunRows;
    if (const auto& writer = Writer()) {
        writer->UpdateLog(sMission, sMessage, sStatus);
        return;
    }
    WriteSchedulerLog(sMission, sMessage, sStatus);
}

qint64 UpdateLogRows()
{
    return g_updateLogRows;
}

qint64 FailedRunRows()
{
    return g_failedRunRows;
}

void SetUpdateLogWriter(std::shared_ptr<UpdateLogWriter> writer)
{
    Writer() = std::move(writer);
}

QString SchedulerLogFile()
{
    return AppIdentity::Instance().UserDataFile(LogFileName);
}

QString CarryOverLogLine(const QString& line, bool* keep)
{
    *keep = true;
    // Rows of the current format, and rows once converted from the oldest one.
    if (line.startsWith(RowPrefix) || line.startsWith(ConvertedOldestOpening))
        return line;
    if (line.startsWith(EarlierOpening)) {
        if (!RowDateReads(line, EarlierOpening.size(), EarlierFontEnd))
            return line;
        return ConvertEarlierRow(line);
    }
    if (line.startsWith(OldestOpening)) {
        if (!RowDateReads(line, OldestOpening.size(), OldestFontEnd))
            return line;
        return ConvertOldestRow(line);
    }
    *keep = false;
    return line;
}

} // namespace GlobalModule
