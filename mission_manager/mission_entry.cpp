/*
 * Turns mission entries into the keyed texts of the cache and back, and holds the table of mission
 * kinds. Value gives one field as text; FromValues rebuilds an entry and accepts it only when its
 * filter index and its file extension lead to the same kind. The key numbers tie the two together,
 * so a new field needs its key in Keys, a case in Value and a line in FromValues. The lookups
 * return pointers into one static table, which lets kinds be compared by address.
 */
#include "mission_manager/mission_entry.h"

#include "platform/common_procs.h"

namespace {

// ParseStamp reads by fixed positions, so a change to either form needs the same change there.
const char* const FileTimeForm = "yyyy-MM-dd HH:mm:ss.zzz";
const char* const LastRunForm = "yyyy-MM-dd HH:mm:ss";

// "yyyy-MM-dd HH:mm:ss" with ".zzz" when withMs, read digit by digit: the
// cache holds thousands of these, and a format parse per entry costs more than
// reading the whole file.
QDateTime ParseStamp(const QString& text, bool withMs)
{
    // The length is checked first because the fixed indexes below would run past the end of a
    // shorter text.
    const qsizetype length = withMs ? 23 : 19;
    if (text.size() != length)
        return {};
    // A character that is no digit clears ok but does not stop the loop; the useless value is
    // thrown away by the check of ok further down.
    auto number = [&](qsizetype at, qsizetype digits, bool& ok) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                ok = false;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    bool ok = text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':' && text[16] == u':'
              && (!withMs || text[19] == u'.');
    const QDate date(number(0, 4, ok), number(5, 2, ok), number(8, 2, ok));
    const QTime time(number(11, 2, ok), number(14, 2, ok), number(17, 2, ok), withMs ? number(20, 3, ok) : 0);
    // Digits alone are not enough: month 13 passes the digit test and fails in QDate.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

const QStringList& MissionEntry::Keys()
{
    // The order is not numeric: "10" stands between "7" and "8".
    static const QStringList keys = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                     QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("8"),
                                     QStringLiteral("9")};
    return keys;
}

QString MissionEntry::Value(const QString& key) const
{
    // The flag is not needed afterwards: text that is no number converts to 0 and falls to the
    // default case.
    bool ok = false;
    switch (key.toInt(&ok)) {
    case 1:
        return FileName;
    case 2:
        return Domain;
    case 3:
        return FileTime.toString(QLatin1StringView(FileTimeForm));
    case 4:
        // Empty text stands for "no run", and FromValues reads it back that way instead of
        // refusing it.
        return LastRun.isValid() ? LastRun.toString(QLatin1StringView(LastRunForm)) : QString();
    case 5:
        return MissionName;
    case 6:
        return SearchEngine;
    case 7:
        return Keywords;
    case 8:
        return TypeName;
    case 9:
        return QString::number(FilterIndex);
    case 10:
        return Schedule;
    default:
        return {};
    }
}

bool MissionEntry::FromValues(const QHash<QString, QString>& values, MissionEntry& entry)
{
    // Each key must be present, but its text may be empty where no check below forbids it.
    for (const QString& key : Keys()) {
        if (!values.contains(key))
            return false;
    }
    // Built aside and moved out at the end, so a refused set of values leaves the caller's entry
    // as it was.
    MissionEntry e;
    e.FileName = values.value(QStringLiteral("1"));
    e.Domain = values.value(QStringLiteral("2"));
    e.FileTime = ParseStamp(values.value(QStringLiteral("3")), true);
    const QString lastRun = values.value(QStringLiteral("4"));
    if (!lastRun.isEmpty()) {
        e.LastRun = ParseStamp(lastRun, false);
        if (!e.LastRun.isValid())
            return false;
    }
    e.MissionName = values.value(QStringLiteral("5"));
    e.SearchEngine = values.value(QStringLiteral("6"));
    e.Keywords = values.value(QStringLiteral("7"));
    e.TypeName = values.value(QStringLiteral("8"));
    bool ok = false;
    e.FilterIndex = values.value(QStringLiteral("9")).toInt(&ok);
    e.Schedule = values.value(QStringLiteral("10"));
    // An index outside the table gives nullptr. With index 1 and a name ending in ".gmis" the
    // lookups give Reporter and Page Builder, and the entry is refused.
    const MissionKind* kind = MissionKinds::ByFilterIndex(e.FilterIndex);
    if (!ok || !kind || !e.FileTime.isValid() || e.FileName.isEmpty() || e.FileName.contains(u'/')
        || MissionKinds::ByFileName(e.FileName) != kind)
        return false;
    entry = std::move(e);
    return true;
}

namespace MissionKinds {

const QList<MissionKind>& All()
{
    // The list is never changed after it is built, so pointers to its elements stay good. Type
    // code and filter index part ways from the fourth row on: code 5 has index 4, code 8 index 5,
    // code 9 index 6.
    static const QList<MissionKind> kinds = {
        {1, 1, "mis", "Reporter", true},       {2, 2, "gmis", "Page Builder", false},
        {3, 3, "cmis", "Rode Zarazi", false},  {5, 4, "smis", "Submitter", true},
        {8, 5, "tgf", "Tag Alchemist", false}, {9, 6, "snm", "Anchor Sentry", true},
    };
    return kinds;
}

const MissionKind* ByTypeCode(qint32 typeCode)
{
    for (const MissionKind& kind : All()) {
        if (kind.TypeCode == typeCode)
            return &kind;
    }
    return nullptr;
}

const MissionKind* ByFilterIndex(qint32 filterIndex)
{
    for (const MissionKind& kind : All()) {
        if (kind.FilterIndex == filterIndex)
            return &kind;
    }
    return nullptr;
}

const MissionKind* ByFileName(const QString& fileName)
{
    for (const MissionKind& kind : All()) {
        if (CommonProcs::HasExtension(fileName, QLatin1StringView(kind.Extension)))
            return &kind;
    }
    return nullptr;
}

} // namespace MissionKinds
