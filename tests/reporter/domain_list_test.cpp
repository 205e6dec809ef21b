/*
 * Checks how a list of domains, numbered from 1, is searched, extended and guarded against bad
 * numbers. A lookup ignores case and gives the entry's number or -1. AddDomain adds nothing when
 * an entry already covers the text, while AddDomainFromURL can also put a shorter root in place of
 * a longer entry. Each test builds its own lists and shares no state.
 */
#include "reporter/domain_list.h"

#include "platform/app_error.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

QStringList Domains(const CDomainList& list)
{
    QStringList domains;
    for (qint32 i = 1; i <= list.Count(); ++i)
        domains << list.Domain(i).toString();
    return domains;
}

TEST(DomainList, AnEntryCoversItsDomainAndWhatGoesOnWithASlash)
{
    CDomainList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LookupDomain(QStringLiteral("example.com")), -1);

    list.AddDomain(QStringLiteral("other.test"));
    list.AddDomain(QStringLiteral("example.com"));
    // With example.com as entry 2, "example.com/" matches because a slash follows the domain, but
    // "example.com.au" and "example.community" go on with other characters and give -1.
    const struct {
        const char* text;
        qint32 entry;
    } cases[] = {
        {"Example.com", 2},    {"EXAMPLE.COM/page.htm", 2}, {"example.com/", 2}, {"example.com.au", -1},
        {"example.community", -1}, {"www.example.com", -1}, {"example.co", -1},  {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.LookupDomain(QString::fromUtf8(c.text)), c.entry) << c.text;

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LookupDomain(QStringLiteral("example.com")), -1);
}

TEST(DomainList, AddingKeepsOneRootPerSiteAndAShorterRootFromAUrlReplacesALongerEntry)
{
    CDomainList list;
    list.AddDomain(QStringLiteral("example.com"));
    list.AddDomain(QStringLiteral("Example.com/dir"));
    EXPECT_EQ(Domains(list), QStringList{QStringLiteral("example.com")}) << "covered: nothing added";

    CDomainList longer;
    longer.AddDomain(QStringLiteral("example.com/dir"));
    longer.SetTag(1, QStringLiteral("kept"));
    longer.AddDomain(QStringLiteral("example.com"));
    // AddDomain appends the shorter root and keeps the longer entry, unlike AddDomainFromURL
    // below.
    EXPECT_EQ(Domains(longer), (QStringList{QStringLiteral("example.com/dir"), QStringLiteral("example.com")}));

    CDomainList fromUrl;
    fromUrl.AddDomain(QStringLiteral("example.com/dir"));
    // The tag shows that a replacement changes only the domain: the entry keeps its place and its
    // tag.
    fromUrl.SetTag(1, QStringLiteral("kept"));
    fromUrl.AddDomainFromURL(QStringLiteral("http://example.com/"));
    EXPECT_EQ(Domains(fromUrl), QStringList{QStringLiteral("example.com")});
    EXPECT_EQ(fromUrl.Tag(1).toString(), QStringLiteral("kept"));

    // A plain prefix: the first entry that begins with the text is replaced,
    // even one of another site.
    CDomainList prefix;
    prefix.AddDomain(QStringLiteral("example.com.au"));
    prefix.AddDomain(QStringLiteral("example.com/dir"));
    prefix.AddDomainFromURL(QStringLiteral("example.com"));
    EXPECT_EQ(Domains(prefix), (QStringList{QStringLiteral("example.com"), QStringLiteral("example.com/dir")}));

    // Nothing begins with it: a new root with the tag 0.
    prefix.AddDomainFromURL(QStringLiteral("http://new.test"));
    ASSERT_EQ(prefix.Count(), 3);
    EXPECT_EQ(prefix.Domain(3).toString(), QStringLiteral("new.test"));
    // The type is checked as well, because toInt also gives 0 for an empty QVariant and couldn't
    // tell a stored 0 from no tag.
    EXPECT_EQ(prefix.Tag(3).typeId(), QMetaType::Short);
    EXPECT_EQ(prefix.Tag(3).toInt(), 0);
}

TEST(DomainList, AnEntryNumberOutsideTheListRaisesSubscriptOutOfRange)
{
    CDomainList list;
    list.AddDomain(QStringLiteral("example.com"));
    // For a list of one entry, 0 and 2 lie just outside either end, and -1 is what a failed lookup
    // returns.
    for (const qint32 index : {0, 2, -1}) {
        try {
            list.Domain(index);
            ADD_FAILURE() << index;
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number(), CDomainList::SubscriptOutOfRange);
        }
        EXPECT_THROW(list.Tag(index), AppError);
        EXPECT_THROW(list.SetTag(index, 1), AppError);
    }
}

} // namespace
