/*
 * Runs a page build from the window's entries: the checks come first, then the advice prompts,
 * then the generation, and the first step that returns false ends the run. The checks do more than
 * test, since they also fill in defaults, tidy what was typed and write the results back into the
 * form's entries, which this class shares by reference. After such a write, EntriesChanged tells
 * the form. Once the form is in its building state, a refusal must enable the controls again,
 * mostly through Fail or BackTo. The order matters, because later checks and the generation read
 * the values that earlier ones have put in shape.
 */
#include "builder/build_page_command.h"

#include "builder/engine_defaults.h"
#include "builder/generator_entries.h"
#include "builder/page_colors.h"
#include "builder/page_file.h"
#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "reporter/mission_options.h"
#include "reports/top_pages_list.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/url_checks.h"

#include <QDir>

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

} // namespace

// m_e refers to the form's own entries, so the form must outlive the command. m_texts is built
// from m_e, which works because the class declares m_e first.
BuildPageCommand::BuildPageCommand(IGeneratorForm& form) : m_form(form), m_e(form.Entries()), m_texts(m_e) {}

// Enables the controls before setting the focus, since a disabled Qt widget does not take it.
void BuildPageCommand::BackTo(int pane, GeneratorControl control)
{
    m_form.EnableControls();
    m_form.ShowPane(pane);
    m_form.SetFocusTo(control);
}

// The message comes first, so the window is restored and the focus set once the user has answered
// it.
void BuildPageCommand::Fail(const QString& text, const QString& caption, int pane, GeneratorControl control,
                            PromptIcon icon)
{
    Prompt::Message(text, PromptButtons::Ok, icon, caption);
    BackTo(pane, control);
}

// True means go on. The yield gives the form a chance to set StopBuild, and as m_e is the form's
// own data, the new value is seen right after it.
bool BuildPageCommand::YieldAndCheckStop()
{
    m_form.Yield();
    return !m_e.StopBuild;
}

QString BuildPageCommand::OutputFolder(const QString& typed)
{
    // With a home folder of /home/user, "~" gives "/home/user/" and "~/pages" gives
    // "/home/user/pages/". A form such as "~name" is not expanded.
    QString folder = typed.trimmed();
    if (folder == QStringLiteral("~"))
        folder = QDir::homePath();
    else if (folder.startsWith(QStringLiteral("~/")))
        folder = QDir::homePath() + folder.mid(1);
    // An empty folder stays empty; adding the separator would turn it into the root folder. A
    // folder that already ends in one is unchanged, so the method can be applied to its own
    // result.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString BuildPageCommand::BuiltPagePath(const GeneratorEntries& e)
{
    return OutputFolder(e.OutputDirectory) + e.PageName.trimmed();
}

bool BuildPageCommand::SetAndCheckURL(QString& strin)
{
    QString s = strin.trimmed();
    if (!s.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        && !s.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        s = QStringLiteral("http://") + s;
    if (!GlobalModule::ValidateURL(s))
        return false;
    // The caller's text is written only after the address has passed, so a refused one stays as it
    // was typed.
    strin = s.trimmed();
    return true;
}

BuildPageCommand::Outcome BuildPageCommand::Run()
{
    // The advice is skipped when a check fails. StopBuild decides whether a false result is
    // reported as stopped or as refused.
    if (!RunChecks() || !RunAdvice())
        return m_e.StopBuild ? Outcome::Stopped : Outcome::Refused;
    return Generate();
}

// Also prepares m_aKeywords for RunAdvice. Up to the call of EnterBuildingState the controls are
// not yet in the building state, so the domain refusal moves the pane and focus without enabling
// anything.
bool BuildPageCommand::RunChecks()
{
    // 1. The keyword array.
    m_aKeywords = KeywordTexts::SplitKeywords(KeywordTexts::BasketKeywords(m_e.KeywordsText));
    // Indexes entries 0 to 7, so SplitKeywords must return at least eight, empty ones included.
    // One trailing comma goes first and then the outer blanks: "boots ," becomes "boots".
    for (int i = 0; i < 8; ++i) {
        QString& entry = m_aKeywords[i];
        if (entry.endsWith(QLatin1Char(',')))
            entry.chop(1);
        entry = entry.trimmed();
    }
    // 2. The save offer.
    if (m_e.MissionChanged)
        m_form.PromptToSaveMissionChanges();
    // 3. The domain. Only a leading web scheme is dropped from it.
    QString domain = m_e.DomainName;
    const QString trimmed = domain.trimmed();
    if (trimmed.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        domain = trimmed.mid(8);
    bool failed = false;
    // The returned text is stored even when the check fails, so the form is told about it before
    // the refusal.
    m_e.DomainName = MissionModule::CheckDomainText(domain, failed, true, false, false);
    m_form.EntriesChanged();
    if (failed) {
        m_form.ShowPane(1);
        m_form.SetFocusTo(GeneratorControl::DomainName);
        return false;
    }
    // 4. to 6.
    m_e.StopBuild = false;
    m_form.ShowPane(7);
    if (m_e.GeneratorOptions[0] == 0 || m_e.UseDefaultSettings) {
        QString engine = m_e.SearchEngine;
        EngineDefaults::GetDefaults(m_e, engine, QString());
    }
    // Fills the link URL only when there is a domain and the URL is empty, so an address the user
    // typed is kept. The single EntriesChanged below covers this and the texts that follow.
    if (!m_e.DomainName.trimmed().isEmpty() && m_e.URL.isEmpty())
        m_texts.FillInURL();
    m_texts.SetUpLinkText();
    m_texts.SetUpTitle();
    m_texts.SetUpHeading();
    m_form.EntriesChanged();
    // 7. The Building state.
    m_form.EnterBuildingState();
    // StopBuild is set on this path, so Run reports the build as stopped.
    if (!YieldAndCheckStop())
        return false;
    // 8. The Page Builder applies to the engine.
    if (EngineDefaults::CheckEngineforCatalog(m_e.KBLookUpName, false)) {
        // The engine name and its lookup name are cleared together so that they cannot disagree,
        // and the user has to choose again from the list.
        m_form.EnableControls();
        m_form.ShowPane(2);
        m_e.SearchEngine.clear();
        m_e.KBLookUpName.clear();
        m_form.EntriesChanged();
        m_form.SetFocusTo(GeneratorControl::EngineList);
        return false;
    }
    // 9. The engine's warning.
    if (EngineDefaults::ShowEngineWarning(m_form, m_e.KBLookUpName)) {
        // A true result from the warning ends the build. The engine stays selected and the pane is
        // left as it is.
        m_form.EnableControls();
        return false;
    }
    // 10. A domain.
    if (m_e.DomainName.trimmed().isEmpty()) {
        Fail(Text(4833, QStringLiteral("Please enter a Domain Name!")),
             Text(8825, QStringLiteral("Domain Name Required")), 1, GeneratorControl::DomainName);
        return false;
    }
    // 11. The engine is not disabled.
    QString notice;
    // The call fills notice with the reason, which may hold markup and is stripped of it for the
    // message box. The engine is then cleared as in step 8.
    if (modSerpcompass::IsEngineDisabled(notice, CommonProcs::EngineKey(m_e.SearchEngine), false)) {
        Prompt::Message(EngineDefaults::RemoveMarkup(notice), PromptButtons::Ok, PromptIcon::Exclamation,
                        Text(8720, QStringLiteral("Engine is Disabled")));
        m_form.EnableControls();
        m_form.ShowPane(2);
        m_e.SearchEngine.clear();
        m_e.KBLookUpName.clear();
        m_form.EntriesChanged();
        m_form.SetFocusTo(GeneratorControl::EngineList);
        return false;
    }
    // 12., 13.
    if (!CheckOutputFolder() || !CheckPageName())
        return false;
    // 14. An engine.
    if (m_e.SearchEngine.isEmpty()) {
        Fail(Text(4843, QStringLiteral("You must select a search engine for optimization.")),
             Text(8719, QStringLiteral("Search Engine Selection Error")), 2, GeneratorControl::EngineList);
        return false;
    }
    // 15. A primary keyword.
    if (KeywordTexts::BasketKeywordCount(m_e.KeywordsText) < 1) {
        // The count includes the primary keyword, so a count of 0 means that not even that one was
        // entered.
        Fail(Text(4844, QStringLiteral("Please enter a primary keyword/phrase!")),
             Text(4845, QStringLiteral("Primary Keyword/Phrase Required")), 3, GeneratorControl::Keywords);
        return false;
    }
    // 16. The template.
    if (!CheckTemplate())
        return false;
    // 17. The image.
    if (!m_e.Image.isEmpty() && !PageFile::IsRegularFile(m_e.Image)) {
        // An image is optional: an empty entry skips this check, and a filled one must name a
        // regular file.
        Fail(Text(4852, QStringLiteral("The path/file name entered is not correct!")),
             Text(4854, QStringLiteral("Image Bad Path/File Name")), 4, GeneratorControl::Image);
        return false;
    }
    // 18. Custom colours.
    return CheckColor(false) && CheckColor(true);
}

// Leaves the entry as a full path ending in a separator, with the folder in existence, whenever it
// returns true.
bool BuildPageCommand::CheckOutputFolder()
{
    const QString caption = Text(4835, QStringLiteral("Output Directory Required"));
    m_e.OutputDirectory = m_e.OutputDirectory.trimmed();
    if (m_e.OutputDirectory.isEmpty()) {
        m_form.EntriesChanged();
        Fail(Text(4834, QStringLiteral("Please enter the Output Directory!")), caption, 1,
             GeneratorControl::OutputDirectory);
        return false;
    }
    // The folder is expanded before the full-path test, so "~/pages" passes, while "pages" becomes
    // "pages/" and is refused.
    m_e.OutputDirectory = OutputFolder(m_e.OutputDirectory);
    m_form.EntriesChanged();
    if (!QDir::isAbsolutePath(m_e.OutputDirectory)) {
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the folder
        // name is not taken for a place to fill.
        Fail(QStringLiteral("The output directory %1 is not a full path. Please enter a folder that starts at "
                            "the root of the file system, such as %2.")
                 .arg(m_e.OutputDirectory, QDir::homePath() + QStringLiteral("/pages/")),
             caption, 1, GeneratorControl::OutputDirectory);
        return false;
    }
    if (CommonProcs::FolderExists(m_e.OutputDirectory))
        return true;
    QString question = Text(4897, QStringLiteral("Output directory %1 does not exist.\r\nDo you want to create it?"));
    question.replace(QStringLiteral("%1"), m_e.OutputDirectory);
    // Any answer but Yes goes back to the folder box and creates nothing.
    if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question, caption, 1) != PromptAnswer::Yes) {
        BackTo(1, GeneratorControl::OutputDirectory);
        return false;
    }
    if (!CommonProcs::CreateFolders(m_e.OutputDirectory)) {
        Fail(Text(4838, QStringLiteral("Unable to Create Directory: %1")).replace(QStringLiteral("%1"),
                                                                                   m_e.OutputDirectory),
             Text(4839, QStringLiteral("Directory Creation Error")), 1, GeneratorControl::OutputDirectory);
        return false;
    }
    // Reached only for a folder created just now; one that already existed has returned above
    // without touching the setting.
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                              QStringLiteral("OutputDirectory"), m_e.OutputDirectory);
    return true;
}

// Rewrites the entry as it goes, so the later steps see the name with its extension. The name is
// tested for fitness twice, because it can change in between.
bool BuildPageCommand::CheckPageName()
{
    const QString caption = Text(8717, QStringLiteral("Invalid Page Name"));
    if (m_e.PageName.isEmpty()) {
        Fail(Text(4840, QStringLiteral("Please enter a Page Name!")), Text(4841, QStringLiteral("Page Name Required")),
             1, GeneratorControl::Page);
        return false;
    }
    // The length is counted in UTF-8 bytes, not characters: 200 letters "é" take 400 bytes and are
    // refused.
    const auto unfit = [](const QString& n) {
        bool control = false;
        for (const QChar c : n)
            control = control || c.unicode() < 32 || c.unicode() == 127;
        return n == QStringLiteral(".") || n == QStringLiteral("..") || control || n.toUtf8().size() > 255;
    };
    const QString unfitText = QStringLiteral("Error\r\nThe page name is not a name a file can have: it must not be "
                                             "\".\" or \"..\", hold control characters or be longer than 255 bytes.");
    if (unfit(m_e.PageName.trimmed())) {
        Fail(unfitText, caption, 1, GeneratorControl::Page);
        return false;
    }
    QString name = ModAnalyzer::MakeShortName(m_e.PageName.trimmed());
    m_e.PageName = name;
    m_form.EntriesChanged();
    // The backslash is also in the general list further down, but is caught here first to give the
    // message about path information.
    if (name.contains(QLatin1Char('\\'))) {
        Fail(Text(4842, QStringLiteral("Error\r\nPage name cannot contain path information!")), caption, 1,
             GeneratorControl::Page);
        return false;
    }
    // "index" becomes "index.htm". A dot anywhere in the name is enough to leave it alone.
    if (!name.contains(QLatin1Char('.'))) {
        name += QStringLiteral(".htm");
        m_e.PageName = name;
        m_form.EntriesChanged();
    }
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        if (name.contains(c)) {
            Fail(QStringLiteral("Error\r\nPage name cannot contain the following characters: \r\n\\ / : * ? \" < > |"),
                 caption, 1, GeneratorControl::Page);
            return false;
        }
    }
    // The added extension can push a name over the limit: 252 bytes pass the first test, and with
    // the four of ".htm" they make 256.
    if (unfit(name)) {
        Fail(unfitText, caption, 1, GeneratorControl::Page);
        return false;
    }
    return true;
}

bool BuildPageCommand::CheckTemplate()
{
    if (m_e.Template.isEmpty()) {
        Fail(Text(4846, QStringLiteral("Please enter a template for generation!")),
             Text(4847, QStringLiteral("Empty Template")), 7, GeneratorControl::Template);
        return false;
    }
    // The names include the ".htm", so "default-template400.htm" matches none of them and the
    // recommended template brings up no warning.
    for (const char* old : {"default-template.htm", "default-template140.htm", "default-template1508.htm"}) {
        if (!m_e.Template.contains(QLatin1String(old), Qt::CaseInsensitive))
            continue;
        const int button = CommonProcs::CustomDialog().ShowCustom(
            Text(4848, QStringLiteral("Version 2.0 and later uses a new template called default-template400.htm.  "
                                      "This template is recommended to avoid potential problems with AltaVista and "
                                      "other engines.")),
            Text(4849, QStringLiteral("Template Warning")), 3,
            {Text(4850, QStringLiteral("&Update to New Template")), Text(4851, QStringLiteral("&Ignore")),
             Text(3220, QStringLiteral("&Cancel"))});
        if (button == 1) {
            // The new path still goes through the file test below, so a missing template file is
            // reported there.
            m_e.Template = CommonProcs::JoinPath(GlobalModule::DataFolder(), QStringLiteral("default-template400.htm"));
            m_form.EntriesChanged();
        } else if (button == 3) {
            BackTo(7, GeneratorControl::Template);
            return false;
        }
        // One match is enough; the user is asked at most once, and Ignore arrives here with the
        // old template kept.
        break;
    }
    if (!PageFile::IsRegularFile(m_e.Template)) {
        Fail(Text(4852, QStringLiteral("The path/file name entered is not correct!")),
             Text(4853, QStringLiteral("Template Bad Path/File Name")), 7, GeneratorControl::Template);
        return false;
    }
    return true;
}

// Checks the background colour when textColor is false and the text colour when it is true. A
// colour other than the custom entry needs no code and passes at once.
bool BuildPageCommand::CheckColor(bool textColor)
{
    const int entry = textColor ? m_e.TextColorEntry : m_e.BackgroundColorEntry;
    if (entry != PageColors::CustomEntry)
        return true;
    // A reference into the entries, so the converted code is stored where the form and the later
    // steps read it.
    QString& code = textColor ? m_e.TextColorCode : m_e.BackgroundColorCode;
    const GeneratorControl box = textColor ? GeneratorControl::TextColorCode : GeneratorControl::BackgroundColorCode;
    code = CommonModule::ToUpperCase(code);
    m_form.EntriesChanged();
    if (code.isEmpty()) {
        Fail(Text(4856, QStringLiteral("You must enter a Hexidecimal custom color code!")),
             Text(4857, QStringLiteral("Empty Custom Color Code")), 7, box);
        return false;
    }
    if (!PageColors::ValidateColorCode(code, textColor ? m_e.TextColor : m_e.BackgroundColor)) {
        BackTo(7, box);
        return false;
    }
    return true;
}
