/*
 * Exercises ReportSettingsModel on a template library from the fixtures and custom theme folders
 * written to the test's home. A model takes its kind first, then its change callback, then
 * LoadThemes fills the list; after that a theme is chosen by value or by index, and the template
 * lookups and theme commands follow that choice. Built-in themes read back as numbers and custom
 * ones as their folder name, a difference that many of the checks rest on. Models in a test share
 * one manager, one scripted prompt and one change counter.
 */
#include "controls/report_settings_model.h"

#include "platform/scripted_prompt.h"
#include "reports/reports_template_mgr.h"
#include "services/template_resources.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ReportSettingsModelTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The library is opened before the manager receives it, and both are ready before a model
        // is made from the manager.
        ASSERT_TRUE(m_library.Open(FixturePath(QStringLiteral("report_settings/1033"))));
        m_manager.SetResources(&m_library);
        // Custom themes: Zeta with every kind of template, 2005 with a menu only, alpha empty.
        for (const char* file : {"menu.htm", "trend.htm", "submitter.htm", "critic.htm", "style.css"})
            WriteFile(QStringLiteral("Templates/Zeta/") + QString::fromLatin1(file), "<p>zeta</p>");
        // A custom theme whose name is a number, to be kept apart from a built-in theme of that
        // number. It has no trend.htm, so it also serves the fallback.
        WriteFile(QStringLiteral("Templates/2005/menu.htm"), "<p>2005</p>");
        // In plain character order "alpha" would come after "Zeta"; the list must show it before,
        // so case is ignored in sorting.
        QDir().mkpath(PathIn(QStringLiteral("Templates/alpha")));
        // A file directly under Templates, which must not be listed as a theme.
        WriteFile(QStringLiteral("Templates/loose.htm"), "not a theme");
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
    }
    void TearDown() override
    {
        // Questions without a queued answer and answers never asked for both fail the test, so a
        // prompt that should not appear is caught without a check of its own.
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    // Builds a model with its list already filled. It holds the address of m_manager, so it must
    // be gone before the fixture is.
    std::unique_ptr<ReportSettingsModel> Model(qint32 kind = ReportSettingsModel::Reporter)
    {
        auto model = std::make_unique<ReportSettingsModel>(&m_manager);
        model->SetSettingsType(kind);
        // Set before LoadThemes, so that an event raised while the list is being filled would be
        // counted.
        model->SettingsChanged = [this] { ++m_changes; };
        model->LoadThemes();
        return model;
    }
    static QStringList Captions(const ReportSettingsModel& model)
    {
        QStringList out;
        for (const auto& item : model.Themes())
            out.append(item.caption);
        return out;
    }
    QString Custom(const QString& path) const { return PathIn(QStringLiteral("Templates/") + path); }

    // Declared before m_manager: members are destroyed in reverse order, so the library outlives
    // the manager that was given its address.
    TemplateResources m_library;
    CReportsTemplateMgr m_manager;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    // Shared by the models of a test and not reset by Model(), so a test compares a total, a
    // difference or a count it has set to zero itself.
    int m_changes = 0;
};

TEST_F(ReportSettingsModelTest, ThemesListBuiltInThenCustomFoldersInNameOrder)
{
    auto model = Model();
    EXPECT_EQ(Captions(*model), (QStringList{"Classic", "Modern", "2005", "alpha", "Zeta"}));
    // With nothing chosen the first entry, Classic, is selected, and it reads as the number 3.
    // Modern reads as 4.
    EXPECT_EQ(model->TemplateTheme(), QVariant(3));
    EXPECT_EQ(m_changes, 0); // filling the list changes no setting
    // The custom folders are still on disk; this kind of model leaves them out.
    EXPECT_EQ(Captions(*Model(ReportSettingsModel::PageAnalysis)), (QStringList{"Classic", "Modern"}));
}

TEST_F(ReportSettingsModelTest, TemplateThemeWritesAndReads)
{
    auto model = Model();
    struct Case {
        QVariant written;
        QVariant read;
    };
    // The rows run on one model, so each starts from the theme the row before has left. The last
    // two therefore read Zeta, chosen by the third. The text "4" comes back as a number, and
    // "zeta" in the folder's own spelling.
    const Case cases[] = {
        {QVariant(QStringLiteral("4")), QVariant(4)},
        {QVariant(3), QVariant(3)},
        {QVariant(QStringLiteral("zeta")), QVariant(QStringLiteral("Zeta"))},
        // A custom theme named like a number is chosen by the user only: the
        // text looks for built-in theme 2005 and changes nothing.
        {QVariant(QStringLiteral("2005")), QVariant(QStringLiteral("Zeta"))},
        {QVariant(QStringLiteral("Deleted Since")), QVariant(QStringLiteral("Zeta"))},
    };
    for (const Case& k : cases) {
        model->SetTemplateTheme(k.written);
        EXPECT_EQ(model->TemplateTheme(), k.read) << k.written.toString().toStdString();
    }
    EXPECT_EQ(m_changes, 3); // 4, 3 and zeta; no event for a value that matches nothing
    // Index 2 is the first custom theme, after Classic at 0 and Modern at 1. Choosing by index
    // avoids reading the name as a number.
    model->SelectTheme(2);
    EXPECT_EQ(model->TemplateTheme(), QVariant(QStringLiteral("2005")));
    // The type is what marks this as the custom theme; a built-in one would read as an integer.
    EXPECT_EQ(model->TemplateTheme().typeId(), QMetaType::QString);
}

// A mission's theme given before the list is filled (the window's Customize
// tab not yet shown) is the one the list chooses, read back unchanged
// meanwhile; a theme that no longer exists leaves the first.
TEST_F(ReportSettingsModelTest, AThemeSetBeforeTheListIsFilledIsTheOneChosen)
{
    struct Case {
        QVariant stored;
        QVariant chosen;
    };
    const Case cases[] = {
        {QVariant(4), QVariant(4)},
        {QVariant(QStringLiteral("zeta")), QVariant(QStringLiteral("Zeta"))},
        {QVariant(QStringLiteral("Deleted Since")), QVariant(3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored.toString().toStdString());
        // Built by hand, since Model() would fill the list before the theme could be set.
        ReportSettingsModel model(&m_manager);
        model.SetSettingsType(ReportSettingsModel::Reporter);
        // The counter belongs to the fixture and is set back, so that each row is judged alone.
        m_changes = 0;
        model.SettingsChanged = [this] { ++m_changes; };
        model.SetTemplateTheme(k.stored);
        // With no list to match against, the value is returned as it was given, even "zeta" in
        // lower case and a name that has no folder.
        EXPECT_EQ(model.TemplateTheme(), k.stored);
        model.LoadThemes();
        EXPECT_EQ(model.TemplateTheme(), k.chosen);
        // Neither the early SetTemplateTheme nor the choice made by LoadThemes counts as a change,
        // not even when the first theme replaces a missing one.
        EXPECT_EQ(m_changes, 0);
    }
}

TEST_F(ReportSettingsModelTest, ReportTemplateFallsBackToThemeThree)
{
    auto model = Model();
    struct Case {
        const char* theme;
        qint32 report;
        QVariant expected;
    };
    // In these rows a built-in template is theme times 100 plus report plus 1, so theme 3 with
    // report 8 gives 309. Theme 4 has no template for report 8 and takes that same 309. A custom
    // theme gives a file path, or theme 3's number if the file is absent. A report that theme 3
    // lacks too gives an empty text.
    const Case cases[] = {
        {"3", 0, QVariant(301)},
        {"3", 8, QVariant(309)},
        {"3", 1, QVariant(QString())},
        {"4", 0, QVariant(401)},
        {"4", 8, QVariant(309)},
        {"Zeta", 0, QVariant(Custom(QStringLiteral("Zeta/menu.htm")))},
        {"Zeta", 8, QVariant(Custom(QStringLiteral("Zeta/trend.htm")))},
        {"2005", 8, QVariant(309)}, // the custom theme lacks trend.htm
        {"alpha", 99, QVariant(QString())},
    };
    for (const Case& k : cases) {
        const QString theme = QString::fromLatin1(k.theme);
        // The text "2005" would look for a built-in theme and leave the previous one selected, so
        // this row has to go by index.
        if (theme == QStringLiteral("2005"))
            model->SelectTheme(2);
        else
            model->SetTemplateTheme(theme);
        const QVariant got = model->ReportTemplate(k.report);
        EXPECT_EQ(got.toString(), k.expected.toString()) << k.theme << " " << k.report;
        // Compared apart from the text, because the number 309 and the text "309" look alike after
        // toString.
        EXPECT_EQ(got.typeId(), k.expected.typeId()) << k.theme << " " << k.report;
    }
}

TEST_F(ReportSettingsModelTest, TemplateFilesAndCommandsFollowTheKindAndTheTheme)
{
    auto reporter = Model();
    // A new model has the built-in Classic selected, whose templates are neither deletable nor
    // offered as files.
    EXPECT_FALSE(reporter->CanDeleteTheme());
    EXPECT_FALSE(reporter->TemplateFilesEnabled());
    reporter->SetTemplateTheme(QStringLiteral("Zeta"));
    // Zeta holds five files; this kind shows the two that are its own and leaves out
    // submitter.htm, critic.htm and style.css.
    EXPECT_EQ(reporter->TemplateFiles(), (QStringList{"menu.htm", "trend.htm"}));
    EXPECT_TRUE(reporter->CanEditTemplate());
    // The first file counts as selected without a choice having been made.
    EXPECT_EQ(reporter->SelectedTemplatePath(), Custom(QStringLiteral("Zeta/menu.htm")));
    // An empty theme folder can still be deleted, but has no template to edit.
    reporter->SetTemplateTheme(QStringLiteral("alpha"));
    EXPECT_TRUE(reporter->CanDeleteTheme());
    EXPECT_FALSE(reporter->CanEditTemplate());

    auto submitter = Model(ReportSettingsModel::Submitter);
    submitter->SetTemplateTheme(QStringLiteral("Zeta"));
    EXPECT_EQ(submitter->TemplateFiles(), QStringList{QStringLiteral("submitter.htm")});
}

TEST_F(ReportSettingsModelTest, NewThemeRefusesUnsafeAndTakenNames)
{
    auto model = Model();
    model->SetTemplateTheme(QStringLiteral("Zeta"));
    // An empty answer and the untouched placeholder both end NewTheme quietly. No answer is queued
    // for a message, so showing one would fail the test.
    m_prompt->QueueInput(QString());
    EXPECT_FALSE(model->NewTheme());
    m_prompt->QueueInput(QStringLiteral("<THEME NAME>"));
    EXPECT_FALSE(model->NewTheme());

    // A folder made on disk after the list was built is in use too.
    QDir().mkpath(Custom(QStringLiteral("Existing")));
    // Drops the questions recorded so far, so that the indexes below start at 0.
    m_prompt->Clear();
    // An invalid name brings a message that needs its own Ok before the name is asked again. A
    // name in use brings no separate message: the notice is the text of the next input question,
    // so no Ok is queued after "existing" or "classic".
    m_prompt->QueueInput(QStringLiteral("a/b"));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    m_prompt->QueueInput(QStringLiteral(".."));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    // The folder is "Existing" and the built-in theme "Classic"; a name that differs in case alone
    // is still taken.
    m_prompt->QueueInput(QStringLiteral("existing"));
    m_prompt->QueueInput(QStringLiteral("classic"));
    m_prompt->QueueInput(QStringLiteral("Mine"));
    ASSERT_TRUE(model->NewTheme());
    const auto& asked = m_prompt->Questions();
    // Five name inputs and two messages. The inputs are at 0, 2, 4, 5 and 6, the messages at 1 and
    // 3.
    ASSERT_EQ(asked.size(), 7);
    EXPECT_TRUE(asked[0].text.contains(QStringLiteral("The currently selected 'Zeta' template theme")));
    EXPECT_TRUE(asked[1].text.startsWith(QStringLiteral("A template name cannot contain")));
    EXPECT_TRUE(asked[3].text.startsWith(QStringLiteral("A template name cannot contain")));
    EXPECT_EQ(asked[5].text, QStringLiteral("The theme name you entered (existing) is already in use. Please select a new name."));
    EXPECT_TRUE(asked[6].text.contains(QStringLiteral("(classic) is already in use")));

    // The new theme is put in its sorted place between alpha and Zeta and becomes the selected
    // one.
    EXPECT_EQ(Captions(*model), (QStringList{"Classic", "Modern", "2005", "alpha", "Mine", "Zeta"}));
    EXPECT_EQ(model->TemplateTheme(), QVariant(QStringLiteral("Mine")));
    // The new theme starts as a copy of the one selected before, Zeta. The style sheet is copied
    // as well, though the file list does not show it.
    EXPECT_EQ(model->TemplateFiles(), (QStringList{"menu.htm", "trend.htm"}));
    EXPECT_TRUE(QFileInfo::exists(Custom(QStringLiteral("Mine/style.css"))));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("a"))));
}

TEST_F(ReportSettingsModelTest, DeleteThemeRemovesTheFolderOnYesOnly)
{
    auto model = Model();
    model->SetTemplateTheme(QStringLiteral("Zeta"));
    m_prompt->QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(model->DeleteTheme());
    EXPECT_TRUE(QFileInfo::exists(Custom(QStringLiteral("Zeta/menu.htm"))));
    m_prompt->QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(model->DeleteTheme());
    EXPECT_EQ(m_prompt->Questions().back().defaultButton, 2);
    EXPECT_FALSE(QFileInfo::exists(Custom(QStringLiteral("Zeta"))));
    // After the deletion the list no longer has Zeta, and the selection returns to the first
    // theme.
    EXPECT_EQ(Captions(*model), (QStringList{"Classic", "Modern", "2005", "alpha"}));
    EXPECT_EQ(model->TemplateTheme(), QVariant(3));
    // A built-in theme cannot be deleted: nothing is asked.
    EXPECT_FALSE(model->DeleteTheme());
}

TEST_F(ReportSettingsModelTest, BasicValuesKeepLongTextsAndTrimTheLogo)
{
    auto model = Model();
    // Kept so that the check below measures the difference and does not depend on events raised
    // while the model was set up.
    const int before = m_changes;
    const QString longName(300, QLatin1Char('n'));
    model->SetCompanyName(longName);
    EXPECT_EQ(model->CompanyName(), longName);
    model->SetCompanyLogo(QStringLiteral("  http://example.test/logo.gif "));
    EXPECT_EQ(model->CompanyLogo(), QStringLiteral("http://example.test/logo.gif"));
    model->SetSuppressTips(true);
    // Sets the value it already has and raises no event. The name, the logo and the first call
    // make the three changes counted below.
    model->SetSuppressTips(true);
    EXPECT_EQ(m_changes, before + 3);

    struct Case {
        QString logo;
        bool valid;
    };
    const QString file = WriteFile(QStringLiteral("logo.gif"), "GIF89a");
    // Blanks are trimmed to an empty logo, which is allowed. A web address is accepted whatever
    // the case of its scheme and needs no file, while any other text in these rows has to name an
    // existing file.
    const Case cases[] = {
        {QStringLiteral("   "), true},
        {QStringLiteral("HTTPS://Example.test/x.png"), true},
        {file, true},
        {PathIn(QStringLiteral("missing.gif")), false},
    };
    for (const Case& k : cases) {
        // IsCompanyLogoValid shows the message itself, so its answer must be waiting before the
        // call.
        if (!k.valid)
            m_prompt->QueueAnswer(PromptAnswer::Ok);
        model->SetCompanyLogo(k.logo);
        EXPECT_EQ(model->IsCompanyLogoValid(), k.valid) << k.logo.toStdString();
    }
    EXPECT_EQ(m_prompt->Questions().back().title, QStringLiteral("Invalid Path"));
}

} // namespace
