#include "ui/controls/report_settings.h"

#include "core/run_state.h"
#include "platform/common_procs.h"
#include "platform/scripted_file_dialogs.h"
#include "platform/scripted_prompt.h"
#include "reports/reports_template_mgr.h"
#include "services/template_resources.h"
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList Items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// The control over the theme fixture (built-in Classic 3 and Modern 4) and
// three custom themes: Zeta with every kind of template, 2005 with a menu
// only, alpha empty.
class ReportSettingsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(m_library.Open(FixturePath(QStringLiteral("report_settings/1033"))));
        m_manager.SetResources(&m_library);
        for (const char* file : {"menu.htm", "trend.htm", "submitter.htm", "critic.htm", "style.css"})
            WriteFile(QStringLiteral("Templates/Zeta/") + QString::fromLatin1(file), "<p>zeta</p>");
        WriteFile(QStringLiteral("Templates/2005/menu.htm"), "<p>2005</p>");
        QDir().mkpath(PathIn(QStringLiteral("Templates/alpha")));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_files = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::SetBackend(m_files);
        m_style = std::make_unique<ControlTestStyle>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(620, 230);
    }
    void TearDown() override
    {
        m_host.reset();
        m_style.reset();
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        EXPECT_EQ(m_files->PendingCount(), 0);
        FileDialogs::SetBackend(nullptr);
        Prompt::SetBackend(nullptr);
        GlobalModule::SetUnattendedRun(false);
        TempHomeTest::TearDown();
    }
    // A control of the host's kind, shown on the host window.
    ReportSettings* Make(qint32 kind, bool suppressBasic = false)
    {
        auto* control = new ReportSettings(m_host.get(), &m_manager);
        control->SetSuppressBasicOptions(suppressBasic);
        control->SetSettingsType(kind);
        control->move(5, 5);
        m_host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        control->show();
        return control;
    }
    static void ClickTab(ReportSettings* control, int index)
    {
        QTabBar* bar = control->TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Picks a list entry with the keyboard, as a person does.
    static void Pick(QComboBox* combo, int index)
    {
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    QString Custom(const QString& path) const { return PathIn(QStringLiteral("Templates/") + path); }

    TemplateResources m_library;
    CReportsTemplateMgr m_manager;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<ScriptedFileDialogs> m_files;
    std::unique_ptr<ControlTestStyle> m_style;
    std::unique_ptr<QWidget> m_host;
};

TEST_F(ReportSettingsTest, EveryEditOfTheBasicValuesIsReportedOnceAndTypingStopsAtTheLimits)
{
    ReportSettings* control = Make(0);
    QSignalSpy changed(control, &ReportSettings::SettingsChanged);

    // Typing: each key is a change; the limits hold for the person's typing only.
    const struct {
        QLineEdit* box;
        int limit;
        void (ReportSettings::*write)(const QString&);
    } boxes[] = {{control->LogoBox(), 255, &ReportSettings::SetCompanyLogo},
                 {control->NameBox(), 100, &ReportSettings::SetCompanyName},
                 {control->WebsiteBox(), 100, &ReportSettings::SetCompanyWebsite}};
    ClickTab(control, 0);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.limit);
        b.box->clear();
        changed.clear();
        QTest::keyClicks(b.box, QString(b.limit + 5, QLatin1Char('x')));
        EXPECT_EQ(b.box->text().size(), b.limit);
        EXPECT_EQ(changed.count(), b.limit);
        // A longer text from a mission is kept whole; typing cannot lengthen
        // it, but the person can shorten it.
        const QString longText(b.limit + 40, QLatin1Char('m'));
        (control->*b.write)(longText);
        EXPECT_EQ(b.box->text(), longText);
        b.box->end(false);
        QTest::keyClicks(b.box, "zz");
        EXPECT_EQ(b.box->text(), longText);
        QTest::keyClick(b.box, Qt::Key_Backspace);
        EXPECT_EQ(b.box->text().size(), b.limit + 39);
    }
    control->SetCompanyName(QString(150, QLatin1Char('n')));
    EXPECT_EQ(control->CompanyName().size(), 150);
    EXPECT_EQ(control->Model().CompanyName().size(), 150);

    // The host's writes act as edits: a new value reports, the same value not.
    changed.clear();
    control->SetSuppressTips(true);
    control->SetSuppressTips(true);
    control->SetSuppressMentionOfSerpcompass(true);
    EXPECT_EQ(changed.count(), 2);
    QTest::mouseClick(control->SuppressTipsBox(), Qt::LeftButton, {},
                      QPoint(8, control->SuppressTipsBox()->height() / 2));
    EXPECT_FALSE(control->SuppressTips());
    EXPECT_EQ(changed.count(), 3);

    // Reading the logo trims the box, which is a change.
    control->SetCompanyLogo("  logo.gif ");
    changed.clear();
    EXPECT_EQ(control->CompanyLogo(), "logo.gif");
    EXPECT_EQ(control->LogoBox()->text(), "logo.gif");
    EXPECT_EQ(changed.count(), 1);

    // A host that changes the same box from within its handler hears of it once.
    changed.clear();
    QObject::connect(control, &ReportSettings::SettingsChanged, control, [control] {
        if (control->CompanyWebsite().startsWith("http://"))
            control->SetCompanyWebsite(control->CompanyWebsite().mid(7));
    });
    control->SetCompanyWebsite("http://site.example");
    EXPECT_EQ(control->CompanyWebsite(), "site.example");
    EXPECT_EQ(control->Model().CompanyWebsite(), "site.example");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ReportSettingsTest, TheKindOfReportsDecidesWhatIsShown)
{
    const struct {
        qint32 kind;
        bool suppressBasic;
        bool tabs;
        bool switches;
        bool customThemes;
        const char* picture;
    } cases[] = {
        {0, false, true, true, true, "report_settings_reporter"},
        {1, false, true, false, true, "report_settings_submitter"},
        {2, true, false, true, false, "report_settings_page_analysis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ReportSettings* control = Make(c.kind, c.suppressBasic);
        EXPECT_EQ(control->TabBar() != nullptr, c.tabs);
        EXPECT_EQ(control->SuppressMentionBox()->isVisibleTo(control->Pane(0)), c.switches);
        EXPECT_EQ(control->SuppressTipsBox()->isVisibleTo(control->Pane(0)), c.switches);
        // Hidden switches still answer.
        control->SetSuppressTips(true);
        EXPECT_TRUE(control->SuppressTips());
        EXPECT_EQ(Items(control->ThemeList()),
                  c.customThemes ? QStringList({"Classic", "Modern", "2005", "alpha", "Zeta"})
                                 : QStringList({"Classic", "Modern"}));
        EXPECT_EQ(control->NewThemeButton()->isVisibleTo(control->Pane(1)), c.customThemes);
        EXPECT_EQ(control->TemplateFileList()->isVisibleTo(control->Pane(1)), c.customThemes);
        if (c.tabs) {
            EXPECT_TRUE(control->Pane(0)->isVisible());
            GrabControl(*control, QString::fromLatin1(c.picture) + "_basic");
            ClickTab(control, 1);
            EXPECT_FALSE(control->Pane(0)->isVisible());
        } else {
            EXPECT_FALSE(control->Pane(0)->isVisible());
            EXPECT_EQ(control->Pane(1)->geometry(), QRect(QPoint(0, 0), control->size()));
        }
        EXPECT_TRUE(control->Pane(1)->isVisible());
        GrabControl(*control, QString::fromLatin1(c.picture));
        delete control;
    }
}

TEST_F(ReportSettingsTest, ChoosingAThemeOpensItsTemplateFilesAndCommands)
{
    ReportSettings* control = Make(0);
    ClickTab(control, 1);
    QSignalSpy changed(control, &ReportSettings::SettingsChanged);
    const struct {
        int index;
        QVariant theme;
        const char* files;
        bool del, files_enabled, edit;
    } cases[] = {
        {4, QVariant("Zeta"), "menu.htm,trend.htm", true, true, true},
        {3, QVariant("alpha"), "", true, true, false},
        {2, QVariant("2005"), "menu.htm", true, true, true},
        {1, QVariant(4), "", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        changed.clear();
        // Each step of the keys is a choice of its own.
        const int steps = std::abs(control->ThemeList()->currentIndex() - c.index);
        Pick(control->ThemeList(), c.index);
        EXPECT_EQ(changed.count(), steps);
        EXPECT_EQ(control->TemplateTheme(), c.theme);
        EXPECT_EQ(Items(control->TemplateFileList()).join(','), QString::fromUtf8(c.files));
        EXPECT_EQ(control->DeleteThemeButton()->isEnabled(), c.del);
        EXPECT_EQ(control->TemplateFileList()->isEnabled(), c.files_enabled);
        EXPECT_EQ(control->TemplateFilesLabel()->isEnabled(), c.files_enabled);
        EXPECT_EQ(control->EditTemplateButton()->isEnabled(), c.edit);
    }
    // The host's write of a name in other letter case shows in the list.
    control->SetTemplateTheme("zeta");
    EXPECT_EQ(control->ThemeList()->currentText(), "Zeta");
    EXPECT_EQ(control->ReportTemplate(8), QVariant(Custom("Zeta/trend.htm")));
}

TEST_F(ReportSettingsTest, NewAndDeleteMakeAndRemoveCustomThemesAsThePersonAnswers)
{
    ReportSettings* control = Make(0);
    ClickTab(control, 1);
    Pick(control->ThemeList(), 4); // Zeta
    m_prompt->QueueInput("a/b");
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueInput("..");
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueInput("ZETA");
    m_prompt->QueueInput("Mine");
    QTest::mouseClick(control->NewThemeButton(), Qt::LeftButton);
    EXPECT_EQ(Items(control->ThemeList()), QStringList({"Classic", "Modern", "2005", "alpha", "Mine", "Zeta"}));
    EXPECT_EQ(control->ThemeList()->currentText(), "Mine");
    EXPECT_EQ(Items(control->TemplateFileList()), QStringList({"menu.htm", "trend.htm"}));
    EXPECT_TRUE(control->EditTemplateButton()->isEnabled());
    EXPECT_TRUE(QFileInfo(Custom("Mine")).isDir());
    EXPECT_FALSE(QFileInfo::exists(PathIn("a")));

    // Delete asks; No keeps it, Yes removes the folder and selects the first theme.
    m_prompt->QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(control->DeleteThemeButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(Custom("Mine")).isDir());
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(control->DeleteThemeButton(), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(Custom("Mine")));
    EXPECT_EQ(control->ThemeList()->currentText(), "Classic");
    EXPECT_FALSE(Items(control->ThemeList()).contains("Mine"));
    EXPECT_FALSE(control->DeleteThemeButton()->isEnabled());
}

TEST_F(ReportSettingsTest, TheLogoIsChosenThroughTheFileDialogAndCheckedBeforeUse)
{
    ReportSettings* control = Make(0);
    const QString logo = WriteFile("logo.gif", "GIF89a");
    // Cancelled: nothing changes.
    m_files->QueueCancel(ScriptedFileDialogs::Kind::Open);
    QTest::mouseClick(control->LogoButton(), Qt::LeftButton);
    EXPECT_EQ(control->CompanyLogo(), "");
    // A file that is not there: the message, nothing changes.
    m_files->QueueOpen(PathIn("gone.gif"));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    QTest::mouseClick(control->LogoButton(), Qt::LeftButton);
    EXPECT_EQ(m_prompt->Questions().back().title, "Invalid Path");
    EXPECT_EQ(control->CompanyLogo(), "");
    // A file: into the box, and remembered for the next dialog.
    m_files->QueueOpen(logo);
    QTest::mouseClick(control->LogoButton(), Qt::LeftButton);
    EXPECT_EQ(control->CompanyLogo(), logo);
    EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), "Reporter", "LogoPath", {}), logo);
    EXPECT_TRUE(control->IsCompanyLogoValid());

    // A logo file that has gone: the message, with the Basic tab and the box shown.
    ClickTab(control, 1);
    control->SetCompanyLogo(PathIn("gone.gif"));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(control->IsCompanyLogoValid());
    EXPECT_EQ(control->TabBar()->currentIndex(), 0);
    EXPECT_TRUE(control->Pane(0)->isVisible());
    EXPECT_EQ(control->window()->focusWidget(), control->LogoBox());
    // Unattended: False without a word.
    const int asked = m_prompt->QuestionCount();
    GlobalModule::SetUnattendedRun(true);
    EXPECT_FALSE(control->IsCompanyLogoValid());
    EXPECT_EQ(m_prompt->QuestionCount(), asked);
}

TEST_F(ReportSettingsTest, OnATabWidgetPageThePageShowsThrough)
{
    const QColor page(200, 40, 160);
    QTabWidget tabs;
    auto* pane = new QWidget;
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, page);
    pane->setPalette(palette);
    tabs.addTab(pane, "7. Reports");
    auto* control = new ReportSettings(pane, &m_manager);
    tabs.resize(640, 260);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    const QImage image = GrabControl(*control, "report_settings_on_tab_page");
    // Right of the tabs, and under the Basic pane's parts.
    EXPECT_EQ(image.pixelColor(QPoint(control->width() - 10, 10)), page);
    EXPECT_EQ(image.pixelColor(QPoint(control->width() - 10, control->height() - 10)), page);
}

} // namespace
