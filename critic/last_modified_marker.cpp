#include "critic/last_modified_marker.h"

#include "platform/ole_date.h"
#include "services/date_helpers.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace ModAnalyzer {

namespace {

const QString kMarkerStart = QStringLiteral("<!-- Last-Modified: ");
const QString kMarkerEnd = QStringLiteral(" -->");

QStringList SplitAtSpaces(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The positions of the marker's date text: from (after the start) and the
// end's place; false when either part is missing.
// Where the marker's start first stands in the text, -1 when nowhere. A page
// is full of "<", at each of which a plain search stops; its "!" is rare.
qsizetype IndexOfMarkerStart(QStringView text)
{
    for (qsizetype at = text.indexOf(u'!', 1); at >= 0; at = text.indexOf(u'!', at + 1)) {
        if (text.sliced(at - 1).startsWith(kMarkerStart))
            return at - 1;
    }
    return -1;
}

// The marker whose start stands at start (-1: none).
bool MarkerAt(const QString& text, qsizetype start, qsizetype& dateFrom, qsizetype& end)
{
    if (start < 0)
        return false;
    dateFrom = start + kMarkerStart.size();
    end = text.indexOf(kMarkerEnd, dateFrom);
    return end >= 0;
}

bool FindMarker(const QString& text, qsizetype& start, qsizetype& dateFrom, qsizetype& end)
{
    start = IndexOfMarkerStart(text);
    return MarkerAt(text, start, dateFrom, end);
}

bool ToNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// The date of a marker's date text, as LookupLastModifiedDate reads it.
double MarkerDate(QStringView dateText)
{
    const QStringList items = SplitAtSpaces(dateText.toString());
    if (items.size() != 6)
        return 0;
    int year = 0;
    int day = 0;
    const int month = GlobalModule::MonthFromAbbreviation(items.at(2));
    if (!ToNumber(items.at(3), year) || !ToNumber(items.at(1), day))
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    double answer = OleDate::FromDateAndTime(date);
    const QStringList time = items.at(4).split(QLatin1Char(':'));
    if (time.size() == 3) {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        if (ToNumber(time.at(0), hours) && ToNumber(time.at(1), minutes) && ToNumber(time.at(2), seconds)) {
            const QTime moment(hours, minutes, seconds);
            if (moment.isValid())
                answer = OleDate::FromDateAndTime(date, moment);
        }
    }
    return answer;
}

} // namespace

QString GetLastModifiedHeader(const QString& headerBlock)
{
    static const QString name = QStringLiteral("Last-Modified: ");
    const qsizetype at = headerBlock.indexOf(name);
    if (at < 0)
        return {};
    const qsizetype from = at + name.size();
    const qsizetype lineEnd = headerBlock.indexOf(QStringLiteral("\r\n"), from);
    const QString value = headerBlock.mid(from, lineEnd < 0 ? -1 : lineEnd - from).trimmed();
    if (value.isEmpty())
        return {};

    const bool fourthIsSpace = value.size() > 3 && value.at(3) == QLatin1Char(' ');
    if (fourthIsSpace || !value.endsWith(QLatin1String("GMT"), Qt::CaseInsensitive)) {
        // asctime: "Sun Nov  6 08:49:37 1994"
        const QStringList items = SplitAtSpaces(value);
        if (items.size() != 5 && items.size() != 6)
            return {};
        QString day = items.at(2);
        if (day.size() == 1)
            day.prepend(QLatin1Char('0'));
        return items.at(0) + QStringLiteral(", ") + day + QLatin1Char(' ') + items.at(1) + QLatin1Char(' ') +
               items.at(4) + QLatin1Char(' ') + items.at(3) + QStringLiteral(" GMT");
    }
    if (value.size() > 3 && value.at(3) == QLatin1Char(','))
        return value; // RFC 1123 already

    // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"
    QString plain = value;
    plain.remove(QLatin1Char(','));
    plain.replace(QLatin1Char('-'), QLatin1Char(' '));
    const QStringList items = SplitAtSpaces(plain);
    if (items.size() != 6)
        return {};
    int year = 0;
    const QString century = ToNumber(items.at(3), year) && year >= 85 ? QStringLiteral("19") : QStringLiteral("20");
    return items.at(0).left(3) + QStringLiteral(", ") + items.at(1) + QLatin1Char(' ') + items.at(2) +
           QLatin1Char(' ') + century + items.at(3) + QLatin1Char(' ') + items.at(4) + QStringLiteral(" GMT");
}

void AddLastModifiedMarker(QString& text, const QString& date)
{
    text += kMarkerStart + date + kMarkerEnd;
}

double LookupLastModifiedDate(const QString& Buffer)
{
    qsizetype start = 0;
    qsizetype from = 0;
    qsizetype end = 0;
    if (!FindMarker(Buffer, start, from, end))
        return 0;
    return MarkerDate(QStringView(Buffer).mid(from, end - from));
}

double TakeLastModifiedMarker(QString& text)
{
    qsizetype start = 0;
    qsizetype from = 0;
    qsizetype end = 0;
    if (!FindMarker(text, start, from, end))
        return 0;
    const double date = MarkerDate(QStringView(text).mid(from, end - from));
    text.remove(start, end + kMarkerEnd.size() - start);
    return date;
}

double TakeLastModifiedMarkerAt(QString& text, qsizetype start)
{
    qsizetype from = 0;
    qsizetype end = 0;
    if (!MarkerAt(text, start, from, end))
        return 0;
    const double date = MarkerDate(QStringView(text).mid(from, end - from));
    text.remove(start, end + kMarkerEnd.size() - start);
    return date;
}

QStringView LastModifiedMarkerStart()
{
    return kMarkerStart;
}

void RemoveLastModifiedMarker(QString& text)
{
    qsizetype start = 0;
    qsizetype from = 0;
    qsizetype end = 0;
    if (FindMarker(text, start, from, end))
        text.remove(start, end + kMarkerEnd.size() - start);
}

} // namespace ModAnalyzer
