/*
 * Fills the shown fields of a MissionEntry from a mission file, in a way that depends on the kind.
 * Read picks the path: named values through ConfigStore, the records of a DataStoreFile, or
 * nothing at all. On both reading paths texts pass through DecodeMissionText and run dates through
 * RunDate. The entry is changed only after the last check that can fail, so a false answer leaves
 * it untouched, and a value the file does not hold keeps what the caller had put there.
 */
#include "mission_manager/mission_file_readers.h"

#include "core/data_store_file.h"
#include "core/data_store_record.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariant>

namespace {

// Marks text whose characters each hold one byte of UTF-8. It is compared as these nine
// characters, without unescaping.
const QString Marker = QStringLiteral("%EF%BB%BF");

QString Utf8OfUnits(QStringView text)
{
    // Puts the bytes back together before decoding: the two characters 0xC3 and 0xA9 become the
    // single letter "é".
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return text.toString(); // not bytes: left as it stands
        bytes.append(static_cast<char>(c.unicode()));
    }
    return QString::fromUtf8(bytes);
}

// A run date as a value of the store: a date and time, a system date number, or
// the text of CommonProcs' date conversion. False when it is none of them.
bool RunDate(const QVariant& value, QDateTime& out)
{
    // Stays 0 for an empty text, which then counts as "no run".
    double date = 0.0;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        date = OleDate::FromDateTime(dt);
    } else if (value.typeId() == QMetaType::QDate) {
        date = OleDate::FromDateAndTime(value.toDate());
    } else if (value.typeId() == QMetaType::Double) {
        date = value.toDouble();
    } else {
        const QString text = value.toString().trimmed();
        if (!text.isEmpty()) {
            bool ok = false;
            date = CommonProcs::TextToDate(text, &ok);
            if (!ok)
                return false;
        }
    }
    // Zero gives an invalid date and still succeeds, so a mission that was never run remains
    // readable.
    out = date == 0.0 ? QDateTime() : OleDate::ToDateTime(date);
    return true;
}

bool ReadStoreValues(const QString& path, const MissionKind& kind, MissionEntry& entry)
{
    // Only the names the kind uses are asked for; those left out are simply not found further
    // down.
    QStringList names;
    switch (kind.TypeCode) {
    case 1:
        names = {QStringLiteral("DomainName"), QStringLiteral("LastRunDate"), QStringLiteral("MissionName")};
        break;
    case 2:
        names = {QStringLiteral("DomainName"), QStringLiteral("SearchEngine")};
        break;
    case 3:
        names = {QStringLiteral("DomainName"), QStringLiteral("SearchEngine"), QStringLiteral("Keywords")};
        break;
    case 9:
        names = {QStringLiteral("URL")};
        break;
    // Types 5 and 8 do not get here from Read, which deals with them itself.
    default:
        return false;
    }
    QHash<QString, QVariant> found;
    if (!ConfigStore::ReadNamedValues(path, names, found))
        return false;
    // A copy, because an unreadable date must fail before anything in the entry changes.
    QDateTime lastRun = entry.LastRun;
    const auto lastRunIt = found.constFind(QStringLiteral("LastRunDate"));
    if (lastRunIt != found.constEnd() && !RunDate(*lastRunIt, lastRun))
        return false;
    // A name that was not found leaves its field alone, so the same four calls can serve types 1,
    // 2 and 3.
    auto text = [&](const char* name, QString& out) {
        const auto it = found.constFind(QLatin1StringView(name));
        if (it != found.constEnd())
            out = MissionFileReaders::DecodeMissionText(it->toString());
    };
    if (kind.TypeCode == 9) {
        // This kind has no domain name; its address takes that place in the list.
        text("URL", entry.Domain);
    } else {
        text("DomainName", entry.Domain);
        text("SearchEngine", entry.SearchEngine);
        text("Keywords", entry.Keywords);
        text("MissionName", entry.MissionName);
    }
    entry.LastRun = lastRun;
    return true;
}

bool ReadSubmitter(const QString& path, MissionEntry& entry)
{
    // Refuses folders and special files such as pipes, on which opening or reading could block.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // The size is tested before readAll, so that an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MissionFileReaders::MaxStoreFileBytes)
        return false;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off; only the error state shows that the
    // bytes are incomplete.
    if (file.error() != QFileDevice::NoError)
        return false;
    // The signature is not checked: the store's reader sees only what follows it.
    QByteArray withMagic = bytes;
    // The replacement below needs a full signature's length to overwrite, or it would make the
    // data longer.
    if (withMagic.size() < DataStoreFile::MagicLength)
        return false;
    withMagic.replace(0, DataStoreFile::MagicLength, DataStoreFile::Magic());
    DataStoreFile::Content content;
    if (DataStoreFile::Read(withMagic, false, &content) != DataStoreFile::ReadResult::Read)
        return false;
    QString domain = entry.Domain;
    QDateTime lastRun = entry.LastRun;
    bool haveDomain = false;
    bool haveRun = false;
    // The first matching field wins, and later ones of the same name are passed over.
    // "LastRunDate" counts only in "General" and "Domain" only in "Mission Tab".
    for (const StoreEntry* record : content.Records) {
        const bool general = record->Record.Name == QLatin1StringView("General");
        const bool missionTab = record->Record.Name == QLatin1StringView("Mission Tab");
        for (const StoreField& field : record->Record.Fields()) {
            if (general && !haveRun && field.Name == QLatin1StringView("LastRunDate")) {
                if (!RunDate(field.Value, lastRun))
                    return false;
                haveRun = true;
            } else if (missionTab && !haveDomain && field.Name == QLatin1StringView("Domain")) {
                domain = MissionFileReaders::DecodeMissionText(field.Value);
                haveDomain = true;
            }
        }
        // Only saves time: a file lacking one or both values is read to its end and still
        // accepted.
        if (haveDomain && haveRun)
            break;
    }
    entry.Domain = domain;
    entry.LastRun = lastRun;
    return true;
}

} // namespace

namespace MissionFileReaders {

QString DecodeMissionText(const QString& text)
{
    if (!text.contains(Marker))
        return text;
    // In text of several lines each line carries its own marker, so lines are decoded one by one
    // and unmarked ones are kept: a marked "A" and a plain "B" give "A" CR LF "B".
    if (text.contains(QLatin1StringView("\r\n"))) {
        QString result;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            const QString decoded = line.startsWith(Marker) ? Utf8OfUnits(QStringView(line).mid(Marker.size())) : line;
            if (!result.isEmpty())
                result += QLatin1StringView("\r\n");
            result += decoded;
        }
        return result;
    }
    if (text.startsWith(Marker))
        return Utf8OfUnits(QStringView(text).mid(Marker.size()));
    // The marker stands somewhere inside a single line, where it has no meaning, so the text is
    // kept whole.
    return text;
}

bool Read(const MissionKind& kind, const QString& path, MissionEntry& entry)
{
    switch (kind.TypeCode) {
    // The file is not opened for this kind; the entry stays as the caller filled it.
    case 8:
        return true;
    case 5:
        return ReadSubmitter(path, entry);
    default:
        return ReadStoreValues(path, kind, entry);
    }
}

} // namespace MissionFileReaders
