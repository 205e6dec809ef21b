#include "reports/history_conversion.h"

#include "core/file.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace HistoryConversion {

namespace {

const QString kModule = QStringLiteral("CReports");

// Where the fields of one record layout lie: offsets and widths in bytes.
struct Layout {
    qint32 size;
    qint32 status, statusWidth;
    qint32 engine, engineWidth;
    qint32 keyword, keywordWidth;
    qint32 url, urlWidth;
    qint32 position, page, matchesScanned;
    qint32 detailLink, detailLinkWidth;
    bool userDomain; // rows of this layout are the user's
};

constexpr Layout Narrow{NarrowRecordSize, 8, 7, 15, 25, 40, 80, 120, 100, 220, 222, 224, 226, 110, false};
constexpr Layout Wide{WideRecordSize, 8, 7, 15, 150, 165, 200, 365, 200, 565, 567, 569, 571, 250, true};

// Records read from the old file at a time.
constexpr qint64 RecordsPerRead = 4096;

// A blank-padded text field, without its padding (and without NUL bytes that
// a field never filled may end with).
QString TextField(const char* record, qint32 offset, qint32 width)
{
    qint32 length = width;
    while (length > 0 && (record[offset + length - 1] == ' ' || record[offset + length - 1] == '\0'))
        --length;
    return TextCodec::Decode(QByteArray(record + offset, length), TextCodec::DefaultCodePage);
}

qint16 NumberField(const char* record, qint32 offset)
{
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(record + offset));
}

double DateField(const char* record)
{
    const quint64 bits = qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(record));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The layout of a file: wide when it is empty or its records fill it in
// wide records, narrow when they fill it in narrow ones. A file that neither
// fills was cut short: the layout whose count of records would reach just
// past its end is taken (narrow when both would).
const Layout& LayoutOf(qint64 length, qint32 count)
{
    const qint64 body = length - 4;
    if (length == 0 || body % WideRecordSize == 0)
        return Wide;
    if (body % NarrowRecordSize == 0)
        return Narrow;
    const auto cutShort = [&](const Layout& layout) {
        return body > 0 && body < static_cast<qint64>(count) * layout.size &&
               body > static_cast<qint64>(count - 1) * layout.size;
    };
    return cutShort(Wide) && !cutShort(Narrow) ? Wide : Narrow;
}

} // namespace

QString DataFileName(const MissionDataType& mission, const QString& prefix)
{
    const QString path = CommonProcs::PlatformPath(CommonProcs::JoinPath(
        mission.OutputPath, prefix + QString::number(mission.MissionID) + QStringLiteral(".dat")));
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // The folder as LookUpFile joins its parts.
    QStringList parts = path.split(QDir::separator(), Qt::SkipEmptyParts);
    const QString name = parts.takeLast();
    QString folder = path.startsWith(QDir::separator()) ? CommonProcs::Separator() : QString();
    for (const QString& part : parts)
        folder = folder.isEmpty() ? part : CommonProcs::JoinPath(folder, part);
    // A folder spelled in another case than on disk: the general look-up.
    if (!QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir())
        return CommonProcs::LookUpFile(path);
    // The results folder holds a saved page of every search: its names are
    // read one by one for the file's spelling, the first by name of those
    // that equal it with case ignored, as LookUpFile finds it, and no list
    // of them all is made.
    QString match;
    QDirIterator names(folder.isEmpty() ? QStringLiteral(".") : folder,
                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (names.hasNext()) {
        names.next();
        const QString candidate = names.fileName();
        if (CommonProcs::SameText(candidate, name) && (match.isEmpty() || candidate.compare(match) < 0))
            match = candidate;
    }
    if (match.isEmpty())
        return path;
    return folder.isEmpty() ? match : CommonProcs::JoinPath(folder, match);
}

bool UpgradeDataFile(const QString& sOldFile, const QString& sNewFile)
{
    TraceScope trace(kModule, QStringLiteral("Function UpgradeDataFile"),
                     {{QStringLiteral("sOldFile"), sOldFile}, {QStringLiteral("sNewFile"), sNewFile}});
    try {
        if (!CommonProcs::FileExists(sOldFile))
            throw AppError(53, QStringLiteral("File not found: %1").arg(sOldFile), kModule);
        // The old file is only read: a shared lock keeps writers out meanwhile.
        CFile old;
        if (!old.OpenFile(sOldFile, CFile::ModeBinaryReadShared, false, true))
            return false;
        const qint64 length = old.Length();
        old.Seek(0);
        const QByteArray head = old.ReadBytes(4);
        const qint32 count =
            head.size() == 4 ? qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(head.constData())) : 0;
        if (count <= 0) {
            old.CloseFile();
            return true;
        }
        const Layout& layout = LayoutOf(length, count);
        // Only whole records are converted, however many the count promises.
        const qint64 records = qMin<qint64>(count, qMax<qint64>(0, length - 4) / layout.size);

        CReportsDataFile converted;
        if (!converted.CreateReplacement(sNewFile))
            return false;
        CReportsResult row;
        qint64 done = 0;
        while (done < records) {
            const qint64 batch = qMin(RecordsPerRead, records - done);
            const QByteArray bytes = old.ReadBytes(batch * layout.size);
            if (bytes.size() < batch * layout.size)
                throw AppError(AppError::FileError, QStringLiteral("Error reading %1").arg(sOldFile), kModule);
            for (qint64 i = 0; i < batch; ++i) {
                const char* record = bytes.constData() + i * layout.size;
                row.SetRunDate(DateField(record));
                row.SetStatusCode(TextField(record, layout.status, layout.statusWidth));
                row.SetEngine(TextField(record, layout.engine, layout.engineWidth));
                row.SetKeyword(TextField(record, layout.keyword, layout.keywordWidth));
                row.SetUrl(TextField(record, layout.url, layout.urlWidth));
                row.SetPosition(0, NumberField(record, layout.position));
                row.SetPage(NumberField(record, layout.page));
                row.SetMatchesScanned(NumberField(record, layout.matchesScanned));
                row.SetDetailLink(TextField(record, layout.detailLink, layout.detailLinkWidth));
                if (layout.userDomain)
                    row.SetIsFromUserDomain(true);
                if (!converted.WriteNextResult(&row))
                    return false;
            }
            done += batch;
        }
        old.CloseFile();
        return converted.CommitReplacement();
    } catch (const AppError& error) {
        trace.Error(error);
        return false;
    }
}

void ConvertOldDataFiles(const MissionDataType& mission)
{
    static const char* const names[] = {"History", "PreviousDay", "LastRun"};
    for (const char* name : names) {
        const QString oldFile = DataFileName(mission, QLatin1String(name) + QLatin1Char('-'));
        const QString newFile = DataFileName(mission, QLatin1String(name) + QStringLiteral("3-"));
        if (!CommonProcs::FileExists(newFile) && CommonProcs::FileExists(oldFile))
            UpgradeDataFile(oldFile, newFile);
    }
}

} // namespace HistoryConversion
