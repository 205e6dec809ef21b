#include "platform/localizer.h"
#include "platform/ole_date.h"
#include "services/date_helpers.h"
#include "tests/support/time_zone_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <ctime>
#include <gtest/gtest.h>

using namespace GlobalModule;

namespace {

double At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return OleDate::FromDateAndTime(QDate(y, m, d), QTime(h, n, s));
}

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

TEST(DateHelpers, TimeZoneOffsetCountsHourBoundariesWithDaylightSaving)
{
    struct Case {
        const char* zone;
        double date;
        float expected;
    };
    const Case cases[] = {
        {"UTC0", At(2004, 1, 15), 0},
        {"IST-5:30", At(2004, 1, 15), 5},          // 5 h 30 east: 17:30, five boundaries
        {"NST3:30", At(2004, 1, 15), -4},          // 3 h 30 west: 08:30, four boundaries back
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(2004, 1, 15), 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(2004, 7, 15, 23, 59), 2}, // summer: one more
        {"EST5EDT,M3.2.0,M11.1.0", At(2004, 1, 15), -5},
        {"EST5EDT,M3.2.0,M11.1.0", At(2004, 7, 15), -4},
        {"<+14>-14", At(2004, 1, 15), 14},         // the next day counts in
        {"<-12>12", At(2004, 1, 15), -12},
    };
    for (const Case& c : cases) {
        TimeZoneScope zone(c.zone);
        EXPECT_EQ(GetTimeZoneOffset(c.date), c.expected) << c.zone;
    }
}

TEST(DateHelpers, NamesAndAbbreviations)
{
    const double friday = At(2004, 3, 5, 14, 7, 9);
    EXPECT_EQ(EnglishWeekdayName(friday), QStringLiteral("Fri"));
    EXPECT_EQ(EnglishWeekdayName(At(2004, 3, 7)), QStringLiteral("Sun"));
    EXPECT_EQ(EnglishMonthName(friday), QStringLiteral("Mar"));
    EXPECT_EQ(EnglishMonthName(At(1899, 12, 29, 6)), QStringLiteral("Dec"));
    EXPECT_EQ(GetMonthName(friday), QStringLiteral("March"));

    struct Case {
        const char* text;
        qint32 month;
    };
    const Case cases[] = {{"sep 2003", 9}, {"Sept", 9}, {"Ju", 0}, {"JAN", 1}, {"dec", 12}, {"", 0}, {"xyz", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MonthFromAbbreviation(QString::fromLatin1(c.text)), c.month) << c.text;

    // A translated month name comes from the language's texts.
    const QString file = QDir::temp().filePath(QStringLiteral("rw_months_test.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("12914=M\xc3\xa4rz\n");
    }
    Localizer::Instance().LoadLanguageFile(1031, file);
    EXPECT_EQ(GetMonthName(friday), QStringLiteral("März"));
    Localizer::Instance().Reset();
    QFile::remove(file);
}

TEST(DateHelpers, DateOnlyAndFixedForms)
{
    EXPECT_EQ(DateOnly(At(2004, 3, 15, 18, 45)), At(2004, 3, 15));
    EXPECT_EQ(DateOnly(-1.25), -1.0); // 29 December 1899 06:00
    EXPECT_EQ(DateOnly(At(1850, 6, 1, 12)), At(1850, 6, 1));

    const double value = At(2004, 3, 5, 14, 7, 9);
    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(FormatDateTimeText(value, 0), QStringLiteral("2004-03-05 14:07:09"));
        EXPECT_EQ(FormatDateTimeText(value, 1), QStringLiteral("2004-03-05"));
        EXPECT_EQ(FormatDateTimeText(value, 2), QStringLiteral("2004-03-05"));
        EXPECT_EQ(FormatDateTimeText(value, 3), QStringLiteral("14:07:09"));
        EXPECT_EQ(FormatDateTimeText(value, 4), QStringLiteral("14:07:09"));
        EXPECT_EQ(FormatDateTimeText(value, 7), QString());
        EXPECT_EQ(FormatTimeNoSeconds(value), QStringLiteral("14:07"));
    }
    {
        LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(FormatDateTimeText(value, 2), QStringLiteral("3/5/2004"));
        EXPECT_EQ(FormatDateTimeText(value, 3), QStringLiteral("2:07:09 PM"));
        EXPECT_EQ(FormatDateTimeText(value, 4), QStringLiteral("14:07"));
        EXPECT_EQ(FormatDateTimeText(value, 0), QStringLiteral("3/5/2004 2:07:09 PM"));
        EXPECT_EQ(FormatDateTimeText(value, -1), QString());
        EXPECT_EQ(FormatTimeNoSeconds(value), QStringLiteral("2:07 PM"));
    }
}

TEST(DateHelpers, VersionTexts)
{
    const QString old = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.753"));
    EXPECT_EQ(GetMajorVersionText(), QStringLiteral("4.0"));
    EXPECT_EQ(GetBuildText(), QStringLiteral("Build 753"));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(GetMajorVersionText(), QStringLiteral("4.0"));
    QCoreApplication::setApplicationVersion(old);
}
