/*
 * Answers from the mission file and the disk whether a row has a report to open. HasReport picks
 * by type code which values to read, builds the path of the report and tests that it is a file.
 * Plain configuration files go through Values and Text, Submitter files through
 * SubmitterOutputPath. A failed read leaves the texts empty, which ends in false; nothing is kept
 * between calls.
 */
#include "mission_manager/mission_report_lookup.h"

#include "core/data_store_file.h"
#include "core/data_store_record.h"
#include "mission_manager/mission_file_readers.h"
#include "platform/config_store.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariant>

namespace MissionReportLookup {

namespace {

QString Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

bool IsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QHash<QString, QVariant> Values(const QString& path, const QStringList& names)
{
    QHash<QString, QVariant> found;
    // A read that fails half way may have found some names; they are dropped, so the caller sees
    // none rather than a part.
    if (!ConfigStore::ReadNamedValues(path, names, found))
        found.clear();
    return found;
}

QString Text(const QHash<QString, QVariant>& found, const char* name)
{
    return MissionFileReaders::DecodeMissionText(found.value(QLatin1StringView(name)).toString());
}

// The OutputPath of the Submitter's Options Tab record.
QString SubmitterOutputPath(const QString& path)
{
    QFile file(path);
    // The size is tested before readAll, so a huge file is not loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MissionFileReaders::MaxStoreFileBytes)
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.size() < DataStoreFile::MagicLength)
        return {};
    // Puts the mark of the store over the leading bytes, whatever the file has there, before Read
    // sees them. The length test above makes sure that there are enough bytes to replace.
    bytes.replace(0, DataStoreFile::MagicLength, DataStoreFile::Magic());
    DataStoreFile::Content content;
    if (DataStoreFile::Read(bytes, false, &content) != DataStoreFile::ReadResult::Read)
        return {};
    for (const StoreEntry* record : content.Records) {
        if (record->Record.Name != QLatin1StringView("Options Tab"))
            continue;
        for (const StoreField& field : record->Record.Fields()) {
            if (field.Name == QLatin1StringView("OutputPath"))
                return MissionFileReaders::DecodeMissionText(field.Value);
        }
        // The first Options Tab record decides; one without an OutputPath ends the search.
        return {};
    }
    return {};
}

} // namespace

QString MenuFileName(qint32 missionId)
{
    return QStringLiteral("Menu-") + (missionId == 0 ? QString() : QString::number(missionId))
           + QStringLiteral(".htm");
}

qint32 MissionIdOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    // isDigit also takes digits of other scripts, which the second test shuts out. The text 12a
    // gives 12, -7.5 gives -7, abc gives 0, and 2147483648 gives 0 as it exceeds 32 bits.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80)
        ++end;
    bool ok = false;
    const qint32 id = trimmed.left(end).toInt(&ok);
    return ok ? id : 0;
}

QString AnalysisPage(const QString& missionPath)
{
    return Text(Values(missionPath, {QStringLiteral("PageName")}), "PageName");
}

bool HasReport(const QString& missionPath, int type)
{
    switch (type) {
    case 1: {
        const auto found = Values(missionPath, {QStringLiteral("MissionID"), QStringLiteral("OutputPath")});
        const QString folder = Text(found, "OutputPath");
        // Without a MissionID the identifier is 0 and the page looked for is Menu-.htm; 17 gives
        // Menu-17.htm.
        return !folder.isEmpty() && IsFile(Join(folder, MenuFileName(MissionIdOf(Text(found, "MissionID")))));
    }
    case 2: {
        const auto found = Values(missionPath, {QStringLiteral("OutputDirectory"), QStringLiteral("PageName")});
        const QString folder = Text(found, "OutputDirectory").trimmed();
        const QString page = Text(found, "PageName").trimmed();
        return !folder.isEmpty() && !page.isEmpty() && IsFile(Join(folder, page));
    }
    case 3:
        // ResultsPath is the whole path of the report, so no folder is joined to it.
        return IsFile(Text(Values(missionPath, {QStringLiteral("ResultsPath")}), "ResultsPath"));
    case 5: {
        const QString folder = SubmitterOutputPath(missionPath);
        return !folder.isEmpty()
               && (IsFile(Join(folder, QStringLiteral("SubmitResults.htm")))
                   || IsFile(Join(folder, QStringLiteral("Submit Results.htm"))));
    }
    // True without opening anything, even when the mission file is gone.
    case 9:
        return true;
    default:
        return false;
    }
}

bool Schedulable(int type)
{
    return type == 1 || type == 5 || type == 9;
}

} // namespace MissionReportLookup
