/*
 * Normalizes one typed comparison page and reports an unusable one. TidyPage does the text and
 * file work without any message and returns an empty text for failure. ValidatePage calls it, adds
 * the warning and passes the same result on, so its caller must still test for empty.
 */
#include "critic/comparison_page_check.h"

#include "core/common_module.h"
#include "critic/analyzer_start_checks.h"
#include "critic/mod_analyzer.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <QUrl>

namespace ComparisonPageCheck {

namespace {

// Only a scheme at the very start counts; other text goes on to be completed in TidyPage.
bool HasScheme(const QString& page)
{
    return page.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
           || page.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

} // namespace

QString TidyPage(const QString& text)
{
    QString page = ModAnalyzer::TrimSpaces(text);
    if (page.isEmpty())
        return {};
    // Local pages leave here, before an address is built, and come back as a path only if the file
    // exists.
    if (AnalyzerStartChecks::IsLocalPage(page)) {
        const QString path =
            page.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) ? QUrl(page).toLocalFile() : page;
        return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    }
    if (!HasScheme(page)) {
        const qsizetype http = page.indexOf(QStringLiteral("http"), 0, Qt::CaseInsensitive);
        if (http >= 0)
            page = page.mid(http + 4);
        while (page.startsWith(u'/'))
            page.remove(0, 1);
        page.prepend(QStringLiteral("http://"));
    }
    // The scheme's own slashes do not count: the search starts at the 8th character.
    const qsizetype slash = page.lastIndexOf(u'/');
    if (slash >= 7 && page.indexOf(u'.', slash) < 0 && !page.endsWith(u'/'))
        page += u'/';
    return page;
}

QString ValidatePage(const QString& text)
{
    const QString page = TidyPage(text);
    if (page.isEmpty()) {
        QString message = CommonModule::GetLocalizedString(
            8716, QStringLiteral("You must enter either:\\r\\nA valid URL in the form "
                                 "'http://www.example.com/pagename.htm'\\r\\n- OR -\\r\\nA valid file name on your "
                                 "hard disk."));
        // The message carries its line breaks as written-out escapes, which the box would
        // otherwise show as characters.
        message.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        Prompt::Message(message, PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(8717, QStringLiteral("Invalid Page Name")));
    }
    return page;
}

} // namespace ComparisonPageCheck
