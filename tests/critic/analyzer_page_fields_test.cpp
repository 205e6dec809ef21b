// The analysis window's page and domain fields without the window.
#include "critic/analyzer_page_fields.h"

#include <gtest/gtest.h>

TEST(AnalyzerPageFieldsTest, ATypedSchemeLeavesTheDomainOnlyOnce)
{
    const QList<std::pair<QString, QString>> cases = {
        {"HTTP://host.test", "host.test"},
        {"https://host.test", "host.test"},
        {"host.test", "host.test"},
        {"http://http://host.test", "http://host.test"}, // only the first of each scheme
        {"http:host.test", "host.test"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(AnalyzerPageFields::DomainWithoutScheme(typed), kept) << typed.toStdString();
}

TEST(AnalyzerPageFieldsTest, APageEntryIsCompletedOnTheDomainAndAFolderGainsItsSlash)
{
    struct Case {
        const char* page;
        const char* formatted;
    };
    const Case cases[] = {
        {"widgets.htm", "http://my.test/widgets.htm"},       // a page name at the domain
        {"C:\\pages\\a.htm", "C:\\pages\\a.htm"},            // a local path
        {"/home/me/a.htm", "/home/me/a.htm"},
        {"   ", "   "},                                       // blank
        {"http://my.test/folder", "http://my.test/folder/"},  // a folder
        {"http://my.test/folder/a.htm", "http://my.test/folder/a.htm"},
        {"http://my.test/folder?x=1", "http://my.test/folder?x=1"},
        {"http://my.test", "http://my.test"},                 // a bare host
        {"http://host", "http://host"},
        {"https://host", "https://host/"},                    // the second slash of https is the eighth character
        {"HTTPS://my.test/Folder", "HTTPS://my.test/Folder/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyzerPageFields::FormatPagename(QString::fromLatin1(c.page), QStringLiteral("my.test")),
                  QString::fromLatin1(c.formatted))
            << c.page;
}
