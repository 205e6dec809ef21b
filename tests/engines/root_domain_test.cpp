#include "engines/root_domain.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(RootDomain, DropsEverythingUpToTheFirstWwwWhenADotFollowsBeforeAnySlash)
{
    const struct {
        const char* text;
        const char* root;
    } cases[] = {
        {"www.example.com", "example.com"},
        {"WWW.Example.com/dir/page.htm", "Example.com/dir/page.htm"},
        {"http://www.example.com/", "example.com/"},
        {"www.com", "www.com"},
        {"www.example/dir.htm", "www.example/dir.htm"},
        {"example.com", "example.com"},
        {"sub.www.example.com", "example.com"},
        {"mywww.example.com", "example.com"},
        {" www.example.com ", "example.com "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionModule::GetRootDomain(QString::fromUtf8(c.text)), QString::fromUtf8(c.root)) << c.text;
}

} // namespace
