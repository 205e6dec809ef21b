// What the analytics server answers: the bytes read as XML is read (byte-order
// mark or declared encoding, else UTF-8), its comments removed, and each
// reader of an answer (the profile list, a report's keywords, one day's entry
// pages) takes what it holds or says why it cannot. Every row of the day's
// data begins with the day, and no more keywords come than were asked for.
#include "fuzz/fuzz_support.h"
#include "integrations/analytics_request.h"
#include "integrations/rde_data_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    QString answer = AnalyticsRequest::DecodeXml(bytes, &why);
    if (answer.isEmpty())
        answer = FuzzText(data, size);
    (void)AnalyticsRequest::RemoveComments(answer);

    const AnalyticsRequest::Profiles profiles = AnalyticsRequest::ReadProfiles(answer);
    if (!profiles.found)
        FUZZ_CHECK(profiles.profiles.isEmpty(), answer);
    (void)AnalyticsRequest::ServerMessageText(profiles.message);

    for (const qint32 most : {-1, 0, 3}) {
        const AnalyticsRequest::Keywords keywords = AnalyticsRequest::ReadKeywords(answer, most);
        FUZZ_CHECK(most < 0 || keywords.keywords.size() <= most, QString::number(keywords.keywords.size()));
        if (keywords.unreadable)
            FUZZ_CHECK(keywords.keywords.isEmpty(), answer);
    }

    const QString dayPrefix = QStringLiteral("\"2026-12-01\",");
    const RDE_data_import::DayAnswer day = RDE_data_import::ReadDayAnswer(answer, dayPrefix);
    for (const QString& row : day.rows)
        FUZZ_CHECK(row.startsWith(dayPrefix) && !row.contains(u'\n') && !row.contains(u'\r'), row);
    FUZZ_CHECK(day.table || day.rows.isEmpty(), answer);
    return 0;
}
