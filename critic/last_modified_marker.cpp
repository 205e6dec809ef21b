#include "critic/last_modified_marker.h"

#include "platform/ole_date.h"
#include "services/date_helpers.h"

#include <QDate>
#include <QStringList>

namespace ModAnalyzer {

namespace {

const QString MarkerStart = QStringLiteral("<!-- Last-Modified: ");
const QString MarkerEnd = QStringLiteral(" -->");

// Where the marker begins and where its date ends; false without a complete marker.
bool FindMarker(const QString& text, qsizetype& start, qsizetype& dateEnd)
{
    start = text.indexOf(MarkerStart);
    if (start < 0)
        return false;
    dateEnd = text.indexOf(MarkerEnd, start + MarkerStart.size());
    return dateEnd >= 0;
}

QStringList Items(const QString& text, QChar delimiter)
{
    QStringList items;
    for (const QString& segment : text.split(delimiter, Qt::SkipEmptyParts)) {
        const QString item = segment.trimmed();
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

} // namespace

void AddLastModifiedMarker(QString& text, const QString& date)
{
    text += MarkerStart + date + MarkerEnd;
}

double LookupLastModifiedDate(const QString& Buffer)
{
    qsizetype start = 0;
    qsizetype dateEnd = 0;
    if (!FindMarker(Buffer, start, dateEnd))
        return 0;
    const qsizetype dateStart = start + MarkerStart.size();
    const QStringList items = Items(Buffer.mid(dateStart, dateEnd - dateStart), u' ');
    if (items.size() != 6)
        return 0;
    bool yearOk = false;
    bool dayOk = false;
    const int year = items.at(3).toInt(&yearOk);
    const int day = items.at(1).toInt(&dayOk);
    const QDate date(year, GlobalModule::MonthFromAbbreviation(items.at(2)), day);
    if (!yearOk || !dayOk || !date.isValid())
        return 0;
    double answer = OleDate::FromDateAndTime(date);
    const QStringList time = items.at(4).split(u':');
    if (time.size() == 3) {
        bool ok[3] = {false, false, false};
        const int hours = time.at(0).toInt(&ok[0]);
        const int minutes = time.at(1).toInt(&ok[1]);
        const int seconds = time.at(2).toInt(&ok[2]);
        if (ok[0] && ok[1] && ok[2])
            answer += (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    }
    return answer;
}

void RemoveLastModifiedMarker(QString& text)
{
    qsizetype start = 0;
    qsizetype dateEnd = 0;
    if (FindMarker(text, start, dateEnd))
        text.remove(start, dateEnd + MarkerEnd.size() - start);
}

} // namespace ModAnalyzer
