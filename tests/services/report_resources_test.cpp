#include "platform/app_identity.h"
#include "platform/localizer.h"
#include "reports/reports_template_mgr.h"
#include "reports/report_resources.h"
#include "services/component_registry.h"
#include "services/supported_file_extensions.h"
#include "services/template_resources.h"
#include "shell/settings_file.h"
#include "tests/support/temp_home.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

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

TEST_F(ReportResourcesTest, AFolderListedOnceServesLaterLookUpsUntilAFileIsGone)
{
    WriteFile(QStringLiteral("lib/HTML/101.htm"), "one");
    WriteFile(QStringLiteral("lib/HTML/102.htm"), "two");
    WriteFile(QStringLiteral("lib/HTML/102.old"), "older two");
    TemplateResources resources;
    ASSERT_TRUE(resources.Open(PathIn(QStringLiteral("lib"))));
    struct Step {
        const char* what;
        std::function<void()> change;
        qint32 id;
        QString text;
        int listings;
    };
    const Step steps[] = {
        {"first look-up lists the folder", [] {}, 101, QStringLiteral("one"), 1},
        {"another id of the same folder", [] {}, 102, QStringLiteral("two"), 1},
        {"a missing id looks again", [] {}, 103, QString(), 2},
        {"a file added since is found", [this] { WriteFile(QStringLiteral("lib/HTML/103"), "three"); }, 103,
         QStringLiteral("three"), 3},
        {"another type folder, missing", [] {}, 101, QString(), 3},
        {"the file found is taken away: the next of its name",
         [this] { QFile::remove(PathIn(QStringLiteral("lib/HTML/102.htm"))); }, 102, QStringLiteral("older two"), 4},
        {"opened again", [&resources, this] { resources.Open(PathIn(QStringLiteral("lib"))); }, 101,
         QStringLiteral("one"), 5},
        {"and remembered again", [] {}, 102, QStringLiteral("older two"), 5},
    };
    for (const Step& step : steps) {
        step.change();
        const QString type = QString::fromLatin1(step.what).startsWith(QLatin1String("another type"))
                                 ? QStringLiteral("CSS")
                                 : QStringLiteral("HTML");
        EXPECT_EQ(resources.LoadResString(static_cast<quint16>(step.id), type), step.text) << step.what;
        EXPECT_EQ(resources.ListingCount(), step.listings) << step.what;
    }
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

namespace report_resources_tools {

// A component's application object that counts the hand-overs.
class CountingApplication : public IComponentApplication {
public:
    QString version = QStringLiteral("4.0.12");
    bool throwsVersion = false;
    bool hosted = false;
    int hostCalls = 0;
    QObject* host = nullptr;
    QString browserPath;
    QString extensions;

    QString Version() const override
    {
        if (throwsVersion)
            throw std::runtime_error("no version");
        return version;
    }
    bool HasHost() const override { return hosted; }
    void SetHost(QObject* eventsHost) override
    {
        ++hostCalls;
        host = eventsHost;
        hosted = true;
    }
    void SetBrowserPath(const QString& path) override { browserPath = path; }
    void SetWebPageExtensions(const QString& patterns) override { extensions = patterns; }
};

} // namespace report_resources_tools

TEST_F(ReportResourcesTest, AToolIsAvailableWhenItsControlIsMadeAndItAnswersItsVersionAndIsConnectedOnce)
{
    using report_resources_tools::CountingApplication;
    const QString tag = QString::fromLatin1(ComponentRegistry::TagControlClass);
    const QString link = QString::fromLatin1(ComponentRegistry::LinkControlClass);
    struct Row {
        const char* what;
        bool makesControl;
        bool throwsOnCreate;
        QString version;
        bool throwsVersion;
        bool expected;
    };
    const Row rows[] = {
        {"no control", false, false, QStringLiteral("4.0"), false, false},
        {"the maker raises", true, true, QStringLiteral("4.0"), false, false},
        {"no version", true, false, QString(), false, false},
        {"the version raises", true, false, QStringLiteral("4.0"), true, false},
        {"installed", true, false, QStringLiteral("4.0"), false, true},
    };
    for (const Row& row : rows) {
        ComponentRegistry::Clear();
        auto application = std::make_shared<CountingApplication>();
        application->version = row.version;
        application->throwsVersion = row.throwsVersion;
        const bool makes = row.makesControl;
        const bool raises = row.throwsOnCreate;
        ComponentRegistry::Register(link, {[makes, raises]() -> QObject* {
                                               if (raises)
                                                   throw std::runtime_error("not registered");
                                               return makes ? new QObject() : nullptr;
                                           },
                                           application});
        EXPECT_EQ(IsLinkComponentAvailable(), row.expected) << row.what;
        EXPECT_EQ(application->hostCalls, row.expected ? 1 : 0) << row.what;
        EXPECT_FALSE(IsTagComponentAvailable()) << row.what;
    }

    // Connected with the events host, the browser path trimmed and the
    // program's web-page patterns; a second check hands nothing over again.
    ComponentRegistry::Clear();
    QObject host;
    ComponentRegistry::SetEventsHost(&host);
    SettingsFile::Application::BrowserPath.Write(QStringLiteral("  /usr/bin/browser  "));
    GlobalModule::SetSupportedFileExtensions(QStringLiteral("*.htm;*.html"));
    auto application = std::make_shared<CountingApplication>();
    ComponentRegistry::Register(tag, {[] { return new QObject(); }, application});
    EXPECT_TRUE(IsTagComponentAvailable());
    EXPECT_TRUE(IsTagComponentAvailable());
    EXPECT_EQ(application->hostCalls, 1);
    EXPECT_EQ(application->host, &host);
    EXPECT_EQ(application->browserPath, QStringLiteral("/usr/bin/browser"));
    EXPECT_EQ(application->extensions, QStringLiteral("*.htm;*.html"));

    // Already hosted by an earlier program start of the component: nothing is handed over.
    auto hosted = std::make_shared<CountingApplication>();
    hosted->hosted = true;
    ComponentRegistry::Register(tag, {[] { return new QObject(); }, hosted});
    EXPECT_TRUE(IsTagComponentAvailable());
    EXPECT_EQ(hosted->hostCalls, 0);
    ComponentRegistry::Clear();
    GlobalModule::SetSupportedFileExtensions(QString());
}
