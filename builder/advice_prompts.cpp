/*
 * Walks the user through the recommendations that come before a page is generated; all of them can
 * be passed over except a link URL that fails its check. Run calls this after the build checks
 * have passed, so it relies on the keyword array they filled and on a window already in its
 * building state. True lets generation start, while false ends the run, and every false path first
 * enables the controls again, through BackTo or directly. Corrections the user accepts go straight
 * into the form's entries, followed by EntriesChanged so that the window hears of them.
 */
#include "builder/build_page_command.h"

#include "builder/generator_entries.h"
#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

// The button count is taken from the list, so the two cannot disagree. Callers compare the result
// with positions counted from 1: with four buttons, 1 is the first and 4 the last.
int Custom(const QString& text, const QString& caption, const QStringList& buttons)
{
    return CommonProcs::CustomDialog().ShowCustom(text, caption, int(buttons.size()), buttons);
}

} // namespace

// A nonzero entry in Prompt skips the step that tests it. The link text, image name and URL steps
// have no such switch and run on every build that gets this far.
bool BuildPageCommand::RunAdvice()
{
    // 1. Secondary keywords.
    if (m_e.Prompt[2] == 0 && KeywordTexts::BasketKeywordCount(m_e.KeywordsText) < 4) {
        // The limit of 4 stands for the primary keyword plus three secondary ones: a primary with
        // two secondary keywords counts 3 and brings up the question.
        if (Prompt::Message(Text(4899, QStringLiteral("It's recommended that you fill out three secondary keywords or "
                                                      "phrases to maximize your effectiveness.  Continue Anyway?")),
                            PromptButtons::YesNo, PromptIcon::Question, QString(), 2)
            != PromptAnswer::Yes) {
            BackTo(3, GeneratorControl::Keywords);
            return false;
        }
    }
    // 2. Description fields.
    if (m_e.Prompt[3] == 0
        && (m_e.Body.isEmpty() || m_e.CompanyName.isEmpty() || m_e.Title.isEmpty() || m_e.Heading.isEmpty())) {
        // One empty field out of the four is enough to ask. An empty body that the user accepts
        // here also skips the next step, which has no text to search.
        if (Prompt::Message(Text(4859, QStringLiteral("It's recommended that you read the Tips then FILL IN the "
                                                      "various fields to describe the page.  Continue Anyway?")),
                            PromptButtons::YesNo, PromptIcon::Question,
                            Text(4860, QStringLiteral("Empty Page Description Fields")), 2)
            != PromptAnswer::Yes) {
            BackTo(4, GeneratorControl::Body);
            return false;
        }
    }
    // 3. Keywords missing from the body.
    if (m_e.Prompt[7] == 0 && !m_e.Body.isEmpty()) {
        // Collects the keywords the body lacks. The match is a case-insensitive substring test, so
        // "car" counts as used when the body says "Carpet".
        QString list;
        for (const QString& keyword : m_aKeywords) {
            if (!keyword.isEmpty() && !m_e.Body.contains(keyword, Qt::CaseInsensitive))
                list += keyword + QStringLiteral(", ");
        }
        if (!list.isEmpty()) {
            // Each keyword was added with ", " behind it, so the last two characters are cut:
            // "red, blue, " becomes "red, blue".
            list.chop(2);
            QString text = list.contains(QLatin1Char(' ')) || list.contains(QLatin1Char(','))
                ? Text(4900, QStringLiteral("You failed to use the following keywords in the body text:\r\n%1."))
                : Text(4862, QStringLiteral("You failed to use the following keyword in the body text:\r\n%1."));
            text.replace(QStringLiteral("%1"), list);
            text += Text(4863, QStringLiteral("\r\nWe recommend you use each of these words in your body text at "
                                              "least once."));
            if (Custom(text, Text(4864, QStringLiteral("Missing Keywords in Body Text")),
                       {Text(4865, QStringLiteral("&Go Back and Edit Body Text")),
                        Text(4866, QStringLiteral("&Continue"))})
                == 1) {
                BackTo(4, GeneratorControl::Body);
                return false;
            }
        }
    }
    // 4. A graphic for an engine that likes ALT texts.
    if (m_e.GeneratorOptions[4] == 1 && m_e.Prompt[6] == 0 && m_e.Image.isEmpty()) {
        // Asked when option 4 is set to 1 and no image is entered. Continue leaves the image empty
        // and goes on.
        if (Custom(Text(4867, QStringLiteral("This engine likes to see keywords in the ALT tag for graphic images.  "
                                             "Therefore, it's recommended you select a graphic to use on the page.")),
                   Text(4868, QStringLiteral("Graphic Image Missing")),
                   {Text(4869, QStringLiteral("&Select Image/Graphic")), Text(4866, QStringLiteral("&Continue"))})
            == 1) {
            BackTo(4, GeneratorControl::Image);
            return false;
        }
    }
    const QString contentWarning = Text(4871, QStringLiteral("Content Warning"));
    // 5. "Click here" link texts.
    if (m_e.LinkingText.contains(QStringLiteral("Click here to learn more about"), Qt::CaseInsensitive)) {
        // Ignore, button 3, matches no branch below, so the phrase stays and the steps go on.
        // Cancel, button 4, ends the run without moving to another pane.
        const int button = Custom(
            Text(4870, QStringLiteral("AltaVista may discriminate against pages with the phrase 'Click here to learn "
                                      "more about'.  It's recommended this phrase be changed to 'Back to Home Page' "
                                      "or to another appropriate phrase in the link text box even if you're "
                                      "generating the page for use on engines other than AltaVista.")),
            contentWarning,
            {Text(4872, QStringLiteral("&Automatically Change Phrase")),
             Text(4873, QStringLiteral("&Manually Change Phrase")), Text(4851, QStringLiteral("&Ignore")),
             Text(3220, QStringLiteral("&Cancel"))});
        if (button == 1) {
            // The whole link text is replaced, not just the phrase found in it.
            m_e.LinkingText = Text(4874, QStringLiteral("Back To Home Page"));
            m_form.EntriesChanged();
        } else if (button == 2) {
            BackTo(4, GeneratorControl::LinkingText);
            return false;
        } else if (button == 4) {
            m_form.EnableControls();
            return false;
        }
    }
    // 6. Blue-line images.
    if (m_e.Image.contains(QStringLiteral("bluelinenew.gif"), Qt::CaseInsensitive)
        || m_e.Image.contains(QStringLiteral("blueline.gif"), Qt::CaseInsensitive)) {
        // Both names have to be tested, because "bluelinenew.gif" does not contain "blueline.gif".
        // The buttons are handled as in the link text step: 3 goes on and 4 ends the run in place.
        const int button = Custom(
            Text(4875, QStringLiteral("AltaVista may discriminate against pages with blueline.gif or bluelinenew.gif "
                                      "as the names of images on a page.  It's recommended this image be removed or "
                                      "changed even if you're generating the page for use on engines other than "
                                      "AltaVista.")),
            contentWarning,
            {Text(4876, QStringLiteral("&Remove the Image")), Text(4877, QStringLiteral("&Change the Image")),
             Text(4851, QStringLiteral("&Ignore")), Text(3220, QStringLiteral("&Cancel"))});
        if (button == 1) {
            // The graphic step has already run, so clearing the image here does not bring up its
            // question in this run.
            m_e.Image.clear();
            m_form.EntriesChanged();
        } else if (button == 2) {
            BackTo(4, GeneratorControl::Image);
            return false;
        } else if (button == 4) {
            m_form.EnableControls();
            return false;
        }
    }
    // 7. The link URL.
    QString url = m_e.URL.trimmed();
    // A blank URL is allowed and skips the check.
    if (!url.isEmpty()) {
        if (!SetAndCheckURL(url)) {
            BackTo(4, GeneratorControl::URL);
            return false;
        }
        m_e.URL = url;
        m_form.EntriesChanged();
    }
    // 8. Keyword phrases.
    const QString suppress = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                                      QStringLiteral("SurpressKeywordPrompt"));
    // Prompt[4] and the stored setting each silence this step on their own. The setting must read
    // exactly "Yes", since the comparison is case-sensitive.
    if (m_e.Prompt[4] == 0 && suppress != QStringLiteral("Yes")) {
        // Looks at the first four keywords for one without a space. With "red shoes" and then
        // "boots", the first passes and the second brings up the prompt. The array must hold at
        // least four entries, empty ones included.
        for (int i = 0; i <= 3; ++i) {
            const QString& keyword = m_aKeywords.at(i);
            if (keyword.isEmpty() || keyword.contains(QLatin1Char(' ')))
                continue;
            const int button = Custom(
                Text(4878, QStringLiteral("To Maximize your effectiveness, it's recommended you target keyword "
                                          "PHRASES consisting of two or three words.")),
                Text(4879, QStringLiteral("Keyword Change Recommended")),
                {Text(4880, QStringLiteral("&View Tips on Selecting Keywords")),
                 Text(4881, QStringLiteral("Change &Keywords")), Text(4882, QStringLiteral("&Never Prompt Again")),
                 Text(4883, QStringLiteral("&Continue Anyway"))});
            if (button == 1) {
                // The controls come back before the help opens, because the run ends here.
                m_form.EnableControls();
                m_form.ShowHelp(118);
                return false;
            }
            if (button == 2) {
                BackTo(3, GeneratorControl::Keywords);
                return false;
            }
            // The key must keep the same spelling as in the read above, or the stored answer would
            // not be found. The build itself goes on after this choice.
            if (button == 3)
                CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                          QStringLiteral("SurpressKeywordPrompt"), QStringLiteral("Yes"));
            // Leaves the loop after the first single word, so the prompt appears at most once in a
            // run.
            break;
        }
    }
    return true;
}
