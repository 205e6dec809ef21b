/*
 * Removes the files of earlier runs from a results folder, and offers two number helpers: a run
 * time put into words and a limit to the 16-bit range. Both removal functions send the folder
 * through the same existence check and then hand DeleteOwnFiles a fixed list of masks and a file
 * kind. Nothing is kept between calls, so the functions can be used in any order.
 */
#include "reporter/mission_clean_up.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "reporter/results_folder_files.h"

#include <limits>

namespace MissionCleanUp {

namespace {

// The folder text as the clean-up reads it; "" when there is no such folder.
QString ExistingFolder(const QString& dirin)
{
    // Surrounding spaces are removed before the check, and callers get the trimmed text. An empty
    // answer makes both removal functions return before a delete is attempted.
    const QString folder = dirin.trimmed();
    if (folder.isEmpty() || !CommonProcs::FolderExists(folder))
        return {};
    return folder;
}

// For texts with a number in them. The singular texts (9885, 9888 and 9889) have the 1 written out
// and are fetched directly instead.
QString Message(qint32 id, const QString& text, qint64 number)
{
    QString message = CommonModule::GetLocalizedString(id, text);
    message.replace(QLatin1String("%1"), QString::number(number));
    return message;
}

} // namespace

void RemoveOldReporterFiles(const QString& dirin)
{
    const QString folder = ExistingFolder(dirin);
    if (folder.isEmpty())
        return;
    // The files another mission leaves: its reports, its saved keyword and
    // URL pages and its data files. Link and site pages and BackLinks
    // reports are not among them.
    static const QStringList masks = {
        QStringLiteral("alert*.htm"),   QStringLiteral("archive*.htm"),       QStringLiteral("comp*.htm"),
        QStringLiteral("concise*.htm"), QStringLiteral("enginesummary*.htm"), QStringLiteral("keywordsummary*.htm"),
        QStringLiteral("current*.dat"), QStringLiteral("detail*.htm"),        QStringLiteral("history*.dat"),
        QStringLiteral("kw-sear*.*"),   QStringLiteral("lastrun*.dat"),       QStringLiteral("log*.htm"),
        QStringLiteral("menu*.htm"),    QStringLiteral("pagekey*.htm"),       QStringLiteral("previous*.dat"),
        QStringLiteral("summary*.htm"), QStringLiteral("trend*.htm"),         QStringLiteral("url*.htm"),
    };
    ResultsFolderFiles::DeleteOwnFiles(folder, ResultsFolderFiles::All, masks);
}

void CleanUpFiles(const QString& dirin)
{
    const QString folder = ExistingFolder(dirin);
    if (folder.isEmpty())
        return;
    // These masks overlap the longer list above in part: "kw-sear" is in both, and "url*.htm"
    // there also matches "url-sear" pages ending in ".htm". The link and site pages are matched
    // here alone.
    static const QStringList masks = {QStringLiteral("kw-sear*.*"), QStringLiteral("url-sear*.*"),
                                      QStringLiteral("link-sear*.*"), QStringLiteral("site-sear*.*")};
    ResultsFolderFiles::DeleteOwnFiles(folder, ResultsFolderFiles::SearchPage, masks);
}

// Splits the seconds into hours, minutes and seconds and joins the localized parts. 3725 gives 1
// hour with 125 left, then 2 minutes and 5 seconds: "1 Hour, 2 Mins, 5 Secs, ". The commas belong
// to the texts and each part adds a space, so the result ends in a comma and a space.
QString FormatDuration(qint32 seconds)
{
    const qint32 hours = seconds >= 3600 ? seconds / 3600 : 0;
    const qint32 rest = seconds % 3600;
    const qint32 minutes = rest >= 60 ? rest / 60 : 0;
    const qint32 secs = rest % 60;

    QString text;
    if (hours > 0) {
        text += hours == 1 ? CommonModule::GetLocalizedString(9885, QStringLiteral("1 Hour,"))
                           : Message(9886, QStringLiteral("%1 Hours,"), hours);
        text += QLatin1Char(' ');
    }
    // Zero minutes are written just when hours stand before them: 3605 gives "1 Hour, 0 Mins, 5
    // Secs, ", but 45 gives "45 Secs, ".
    if (minutes <= 0 && hours > 0) {
        text += Message(9887, QStringLiteral("%1 Mins,"), 0) + QLatin1Char(' ');
    } else if (minutes > 0) {
        text += minutes == 1 ? CommonModule::GetLocalizedString(9888, QStringLiteral("1 Min,"))
                             : Message(9887, QStringLiteral("%1 Mins,"), minutes);
        text += QLatin1Char(' ');
    }
    // The seconds have no such condition, so a duration of 0 still gives "0 Secs, " and not an
    // empty text.
    text += secs == 1 ? CommonModule::GetLocalizedString(9889, QStringLiteral("1 Sec,"))
                      : Message(9890, QStringLiteral("%1 Secs,"), secs);
    text += QLatin1Char(' ');
    return text;
}

// Limits a whole number to the 16-bit range; no decimals are involved, and the argument is left
// unchanged although it is a non-const reference. 40000 gives 32767 and -40000 gives -32768, where
// a bare cast would typically wrap 40000 round to -25536.
qint16 StripDecimals(qint32& sNumber)
{
    if (sNumber > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (sNumber < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(sNumber);
}

} // namespace MissionCleanUp
