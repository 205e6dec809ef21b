#include "platform/app_identity.h"
#include "platform/localizer.h"
#include "reports/reports_template_mgr.h"
#include "reports/report_resources.h"
#include "services/template_resources.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using namespace GlobalModule;

namespace {

class ReportResourcesTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ResetReportResources();
    }
    void TearDown() override
    {
        ResetReportResources();
        Localizer::Instance().Reset();
        TempHomeTest::TearDown();
    }
};

} // namespace

TEST_F(ReportResourcesTest, SharedObjectsAreMadeOnce)
{
    EXPECT_EQ(&GetTemplateManager(), &GetTemplateManager());

    Localizer::Instance().LoadLanguage(1031);
    TemplateResources& resources = GetTemplateResources();
    EXPECT_EQ(&GetTemplateResources(), &resources);
    EXPECT_EQ(resources.OpenCount(), 1) << "the second request does not open again";
    EXPECT_EQ(resources.Folder(), AppIdentity::Instance().ProgramDataFile(QStringLiteral("templates/1031")));
    // A language without resources still gives the object; it finds nothing.
    EXPECT_FALSE(resources.IsOpen());
    EXPECT_EQ(resources.LoadResString(101, QStringLiteral("HTML")), QString());
}

TEST_F(ReportResourcesTest, ResourcesByTypeAndId)
{
    WriteFile(QStringLiteral("tmpl/HTML/101.htm"), "\xef\xbb\xbf<p>caf\xc3\xa9 %REPORT%</p>");
    WriteFile(QStringLiteral("tmpl/xml/7"), "<theme/>");
    WriteFile(QStringLiteral("tmpl/GIF/70000.gif"), QByteArray("GIF89a\x00\x01", 8));
    WriteFile(QStringLiteral("tmpl/secret.txt"), "outside every type");

    TemplateResources resources;
    ASSERT_TRUE(resources.Open(PathIn(QStringLiteral("tmpl"))));
    EXPECT_EQ(resources.LoadResString(101, QStringLiteral("HTML")), QStringLiteral("<p>caf\u00e9 %REPORT%</p>"));
    EXPECT_EQ(resources.LoadResString(101, QStringLiteral("html")), QStringLiteral("<p>caf\u00e9 %REPORT%</p>"));
    EXPECT_EQ(resources.LoadResString(7, QStringLiteral("XML")), QStringLiteral("<theme/>"));
    EXPECT_EQ(resources.LoadResData(70000, QStringLiteral("GIF")), QByteArray("GIF89a\x00\x01", 8));
    EXPECT_EQ(resources.LoadResString(102, QStringLiteral("HTML")), QString());
    EXPECT_EQ(resources.LoadResString(101, QStringLiteral("CSS")), QString());
    // A type never leads outside the resource folder.
    EXPECT_EQ(resources.LoadResData(1, QStringLiteral("..")), QByteArray());
    EXPECT_EQ(resources.LoadResData(1, QStringLiteral("../tmpl")), QByteArray());
}

TEST_F(ReportResourcesTest, LastReportFileAndToolComponents)
{
    EXPECT_EQ(GetLastReportFile(), QString());
    SetLastReportFile(QStringLiteral("  /results/Site A/menu.htm  "));
    EXPECT_EQ(GetLastReportFile(), QStringLiteral("/results/Site A/menu.htm"));
    SetLastReportFile(QStringLiteral("/results/run.htm"));
    EXPECT_EQ(GetLastReportFile(), QStringLiteral("/results/run.htm"));

    EXPECT_FALSE(IsTagComponentAvailable());
    EXPECT_FALSE(IsLinkComponentAvailable());
}
