#include "reports/history_export.h"

#include "core/file.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/screen_helper.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "missions/imission_export_form.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/date_helpers.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <QLocale>

namespace Reports1 {

namespace {

const QString kModule = QStringLiteral("Reports1");

// The export columns in the order they are written (list items 0 to 7, then 9, then 8).
constexpr int ColumnOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};

const QString& ColumnHeader(int item)
{
    static const QString headers[] = {
        QStringLiteral("Run Date"),        QStringLiteral("Engine"),
        QStringLiteral("Keyword"),         QStringLiteral("URL"),
        QStringLiteral("Competitor Position"), QStringLiteral("Position"),
        QStringLiteral("Page"),            QStringLiteral("Matches Scanned"),
        QStringLiteral("Best Position"),   QStringLiteral("Detail Link"),
    };
    return headers[item];
}

QString ColumnValue(int item, const CReportsResult& row, qint16 page)
{
    switch (item) {
    case 0:
        return Compat::FormatDate(row.RunDate(), QStringLiteral("Short Date"));
    case 1:
        return row.Engine();
    case 2:
        return row.Keyword();
    case 3:
        return row.Url();
    case 4:
        return row.IsFromUserDomain() ? QStringLiteral("False") : QStringLiteral("True");
    case 5:
        return QString::number(row.Position(1));
    case 6:
        return QString::number(page);
    case 7: // a search whose engine found no listings scanned none
        return QString::number(row.MatchesScanned() == CReportsResult::NoListings ? 0 : row.MatchesScanned());
    case 8:
        return row.StatusCode() == QStringLiteral("SUCCESS") ? QStringLiteral("YES") : row.StatusCode();
    case 9:
        return row.DetailLink();
    default:
        return {};
    }
}

QString Text(qint32 id, const QString& defaultText)
{
    return CommonModule::GetLocalizedString(id, defaultText);
}

void RestorePointer()
{
    CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer);
}

void Warn(qint32 id, const QString& defaultText, qint32 titleId, const QString& defaultTitle)
{
    RestorePointer();
    Prompt::Message(Text(id, defaultText), PromptButtons::Ok, PromptIcon::Exclamation,
                    Text(titleId, defaultTitle));
}

void Plain(const QString& text)
{
    RestorePointer();
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
}

// The pointer goes back to the default however the export ends.
struct PointerGuard {
    PointerGuard() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::Hourglass); }
    ~PointerGuard() { RestorePointer(); }
};

double AddYears(double day, int years)
{
    QDate date;
    QTime time;
    if (!OleDate::ToDateAndTime(day, &date, &time))
        return day;
    return OleDate::FromDateAndTime(date.addYears(years));
}

// Index of the "." that starts the extension of the path's file name; -1 when none.
qsizetype ExtensionDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return dot > separator ? dot : -1;
}

// The export's text, each line ended by CR LF: in the ANSI code page when it
// holds every character, else in UTF-8 behind a byte-order mark, which the
// programs that read such files recognise; no character becomes "?".
QByteArray ExportBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray ansi = TextCodec::Encode(text, TextCodec::Windows1252);
    if (TextCodec::Decode(ansi, TextCodec::Windows1252) == text)
        return ansi;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

bool ReadDateText(const QString& text, double* day)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QLocale locale;
    QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    QString fullYearShortForm = shortForm;
    if (!fullYearShortForm.contains(QStringLiteral("yyyy")))
        fullYearShortForm.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    const QStringList formats = {
        fullYearShortForm,
        shortForm,
        locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("M/d/yyyy"),
        QStringLiteral("M/d/yy"),
    };
    for (const QString& format : formats) {
        QDate date = locale.toDate(t, format);
        if (!date.isValid())
            date = QLocale::c().toDate(t, format);
        if (!date.isValid())
            continue;
        // Two-digit years: 00 to 29 are this century's, 30 to 99 the last one's.
        if (!format.contains(QStringLiteral("yyyy")) && date.year() < 1930)
            date = date.addYears(100);
        *day = OleDate::FromDateAndTime(date);
        return true;
    }
    bool ok = false;
    const double value = CommonProcs::TextToDate(t, &ok);
    if (!ok)
        return false;
    *day = GlobalModule::DateOnly(value);
    return true;
}

QString DateTimeStamp(double date)
{
    return Compat::FormatDate(date, QStringLiteral("yymmdd\\-hhnnss"), QLocale::c());
}

bool ValidateFileName(const QString& sFileName)
{
    TraceScope trace(QStringLiteral("REPORTS1.BAS"), QStringLiteral("FUNCTION VALIDATEFILENAME"),
                     {{QStringLiteral("sFileName"), sFileName}});
    static const QString forbidden = QStringLiteral("\"*/:;<>?\\|");
    for (const QChar c : sFileName) {
        const ushort code = c.unicode();
        if (code < 32 || code > 126 || forbidden.contains(c))
            return false;
    }
    return true;
}

QString ExportFilePath(const QString& Filename)
{
    // A name without a folder lies in the user data folder.
    if (Filename.contains(QLatin1Char('\\')) || Filename.contains(QLatin1Char('/')))
        return CommonProcs::PlatformPath(Filename);
    return CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), Filename);
}

bool ExportASCII(IMissionExportForm& frm, const QString& Filename, const QString& DataFileName,
                 const QString& FromDate, const QString& ToDate, bool bExportNow, bool bSilent)
{
    TraceScope trace(kModule, QStringLiteral("Function ExportASCII"),
                     {{QStringLiteral("Filename"), Filename},
                      {QStringLiteral("DataFileName"), DataFileName},
                      {QStringLiteral("FromDate"), FromDate},
                      {QStringLiteral("ToDate"), ToDate},
                      {QStringLiteral("bExportNow"), bExportNow},
                      {QStringLiteral("bSilent"), bSilent}});
    PointerGuard pointer;
    try {
        if (frm.chkExportData() != 1) {
            Warn(3600, QStringLiteral("Please check the export data box."), 3601, QStringLiteral("Export Error"));
            return false;
        }
        if (Filename.isEmpty()) {
            Warn(3602, QStringLiteral("Please fill in the name of the file to export the data to."), 3603,
                 QStringLiteral("Invalid Export Filename"));
            return false;
        }

        QString path = ExportFilePath(Filename);
        if (frm.chkExportUniqueFileName() == 1) {
            const QString stamp = DateTimeStamp(OleDate::FromDateTime(Clock::Instance().Now()));
            const qsizetype dot = ExtensionDot(path);
            path = dot < 0 ? path + stamp : path.left(dot) + stamp + path.mid(dot);
        }

        if (!CommonProcs::CreateParentFolders(path) && !CommonProcs::FolderExists(path)) {
            Warn(3604, QStringLiteral("You have entered an invalid directory for the export file, please try again."),
                 3605, QStringLiteral("Invalid Export Directory"));
            frm.FocusAndSelect(QStringLiteral("txtExportFileName"));
            return false;
        }
        if (!ValidateFileName(CommonProcs::FileNamePart(path))) {
            Warn(3606, QStringLiteral("You have entered an invalid filename, please try again."), 3603,
                 QStringLiteral("Invalid Export Filename"));
            frm.FocusAndSelect(QStringLiteral("txtExportFileName"));
            return false;
        }

        const double today = GlobalModule::DateOnly(OleDate::FromDateTime(Clock::Instance().Now()));
        double fromDay = AddYears(today, -100);
        if (!FromDate.isEmpty() && !ReadDateText(FromDate, &fromDay)) {
            Warn(3607,
                 QStringLiteral("You have entered an invalid From Date.  Please enter the date in the format 01/01/99."),
                 11527, QStringLiteral("Invalid From Date"));
            frm.FocusAndSelect(QStringLiteral("txtExportFromDate"));
            return false;
        }
        double toDay = AddYears(today, 100);
        if (!ToDate.isEmpty() && !ReadDateText(ToDate, &toDay)) {
            Warn(3608,
                 QStringLiteral("You have entered an invalid To Date.  Please enter the date in the format 01/01/99."),
                 11529, QStringLiteral("Invalid To Date"));
            frm.FocusAndSelect(QStringLiteral("txtExportToDate"));
            return false;
        }

        // A missing history has nothing to export (and is not created).
        if (!CommonProcs::FileExists(DataFileName))
            return false;
        CReportsDataFile data;
        if (!data.OpenDataFile(DataFileName)) {
            RestorePointer();
            Prompt::Message(DataFileName + QStringLiteral("\r\r") +
                                Text(3609, QStringLiteral("File is corrupted.  Unable to Export Data.  Recommendation: "
                                                          "Create a New Mission so a new History file will be built or "
                                                          "restore file AND Mission file from a backup.")),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(9333, QStringLiteral("Corrupt File")));
            return false;
        }
        if (data.ResultCount() <= 0)
            return false;

        if (CommonProcs::FileExists(path) && !QFileInfo(path).isWritable()) {
            Plain(QStringLiteral("You have selected a file that is marked Read-only. Please try again."));
            return false;
        }
        CFile out;
        if (!out.OpenFile(path, CFile::ModeTextWrite, false, false)) {
            Plain(QStringLiteral("The file \"") + path + QStringLiteral("\" is either read-only or invalid."));
            return false;
        }

        QList<int> columns;
        for (const int item : ColumnOrder) {
            if (frm.lstExportColumnsSelected(item))
                columns.append(item);
        }
        QStringList header;
        for (const int item : columns)
            header.append(ColumnHeader(item));
        QStringList lines{header.join(QLatin1Char('\t'))};

        const qint32 sponsoredBox = frm.chkExportIncludeSponsored();
        const qint32 competitorBox = frm.chkExportIncludeCompetitor();
        CReportsResult row;
        qint32 written = 0;
        const qint32 count = data.ResultCount();
        for (qint32 i = 0; i < count; ++i) {
            // A header that counts more records than the file holds stops at its end.
            if (!data.GetNextResult(row)) {
                if (data.AtEnd())
                    break;
                continue;
            }
            if (row.Engine().isEmpty())
                continue;
            const double day = GlobalModule::DateOnly(row.RunDate());
            if (day < fromDay || day > toDay)
                continue;
            const qint16 position = row.Position(0);
            if (sponsoredBox == 0 && row.IsSponsoredListing())
                continue;
            if (competitorBox == 0 && !row.IsFromUserDomain())
                continue;
            if (competitorBox == 1 && (position == -2 || position == -4))
                continue;
            if (sponsoredBox == 1 && (position == -3 || position == -4))
                continue;
            if (position < -1)
                row.SetPosition(0, 0);
            const qint16 page = row.Position(0) > 0 ? row.Page() : 0;
            QStringList values;
            for (const int item : columns)
                values.append(ColumnValue(item, row, page));
            lines.append(values.join(QLatin1Char('\t')));
            ++written;
        }
        out.WriteBytes(ExportBytes(lines));
        out.CloseFile();
        data.CloseDataFile();

        if (bExportNow && written == 0) {
            QString text = Text(3614, QStringLiteral("No data has been collected in the specified data range."));
            if (fromDay <= today && toDay >= today)
                text += QLatin1Char(' ') +
                        Text(3615, QStringLiteral("You must run your mission first so that the position data can be "
                                                  "gathered for today."));
            RestorePointer();
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Information, AppIdentity::Instance().DisplayName());
            return false;
        }
        if (!bSilent) {
            RestorePointer();
            Prompt::Message(Text(3616, QStringLiteral("The export file '%1' was created.")).replace(QStringLiteral("%1"), path),
                            PromptButtons::Ok, PromptIcon::Information,
                            Text(3617, QStringLiteral("Export data file finished")));
        }
        return true;
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace Reports1
