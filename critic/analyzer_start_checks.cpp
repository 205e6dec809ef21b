/*
 * Validates the entries for an analysis run and corrects some of them in place. CheckPage and
 * CheckKeyword rewrite the fields they are given, while the engine, word-size and top-count checks
 * only read them. A failure passes through Stop or Warn, which fill the StartStop and return
 * false, so a check can end with a single return. CheckKeyword first hands its phrase to
 * CheckKeywordsForNoiseWords and tests what is left. The engine's name appears in the keyword
 * questions, so running CheckEngine first rules out a gap there.
 */
#include "critic/analyzer_start_checks.h"

#include "core/common_module.h"
#include "critic/mod_analyzer.h"
#include "critic/page_download.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "services/text_helpers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace AnalyzerStartChecks {

namespace {

// The stored texts write line breaks as the escapes "\r\n".
QString Text(qint32 id, const QString& defaultText)
{
    QString text = CommonModule::GetLocalizedString(id, defaultText);
    text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    return text;
}

// The false result is what tells the caller of a failure. TextId cannot serve for that, since
// several stops, such as a declined question, carry 0.
bool Stop(StartStop& stop, qint32 textId, const QString& title, int tab, const QString& focus)
{
    stop.TextId = textId;
    stop.Title = title;
    stop.Tab = tab;
    stop.Focus = focus;
    return false;
}

// An id of 0 means the text or title is used as passed, with no lookup and no conversion of the
// line-break escapes. The title recorded in stop is the one the user saw.
bool Warn(StartStop& stop, qint32 textId, const QString& text, qint32 titleId, const QString& title, int tab,
          const QString& focus)
{
    const QString shownTitle = titleId ? Text(titleId, title) : title;
    Prompt::Message(textId ? Text(textId, text) : text, PromptButtons::Ok, PromptIcon::Exclamation, shownTitle);
    return Stop(stop, textId, shownTitle, tab, focus);
}

// Finds a scheme at any position, so an address with other text before it counts too; CheckPage
// cuts that text off later.
bool HoldsScheme(const QString& text)
{
    return text.contains(QStringLiteral("http://"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("https://"), Qt::CaseInsensitive);
}

bool IsFileUrl(const QString& text)
{
    return text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

QString LocalPath(const QString& page)
{
    return IsFileUrl(page) ? QUrl(page).toLocalFile() : page;
}

// A folder does not count as a file, and an empty path is refused before the disk is asked.
bool IsExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The escapes stay in the text here because Warn sends it through Text, which turns them into real
// line breaks.
const QString InvalidPageText = QStringLiteral(
    "You must enter either:\\r\\nA valid URL in the form 'http://www.example.com/pagename.htm'\\r\\n- OR -\\r\\n"
    "A valid file name on your hard disk.");

} // namespace

bool IsLocalPage(const QString& page)
{
    return page.startsWith(u'/') || IsFileUrl(page) || page.contains(u'\\') || (page.size() >= 2 && page[1] == u':');
}

QString CollapseSpaces(const QString& text)
{
    // Only the space character counts; tabs and line breaks stay. "a   b" becomes "a b".
    QString out = text;
    static const QRegularExpression runs(QStringLiteral(" {2,}"));
    out.replace(runs, QStringLiteral(" "));
    return out;
}

// Reads an optional sign and the digits after it and ignores the rest: "12abc" gives 12, "-5 x"
// gives -5, "abc" or a lone "+" gives 0.
qint32 LeadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].unicode() >= '0' && trimmed[end].unicode() <= '9')
        ++end;
    bool ok = false;
    const qint64 value = trimmed.left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    // Values beyond the 32-bit range stop at its ends, so "3000000000" gives 2147483647 instead of
    // wrapping to a negative number. Text too long even for 64 bits has already returned 0 above.
    return static_cast<qint32>(std::clamp<qint64>(value, -2147483647 - 1, 2147483647));
}

// Works in steps that build on each other: required fields, completing the address, proving a
// local file, and last the final form. The completed address is stored at once and stays in the
// fields even if a later step fails.
bool CheckPage(StartFields& f, StartStop& stop)
{
    if (f.Domain.trimmed().isEmpty())
        return Warn(stop, 8708, "Please enter a domain name.", 8709, "Domain Required", 1, "ComboDomainName");
    if (f.Page.trimmed().isEmpty())
        return Warn(stop, 8710, "Please Enter a URL or File Name.", 8711, "File/URL Required", 1, "TextPage");

    const bool local = IsLocalPage(f.Page.trimmed());
    if (!local && !HoldsScheme(f.Page)) {
        QString page = f.Page.trimmed();
        const qsizetype http = page.indexOf(QStringLiteral("http"), 0, Qt::CaseInsensitive);
        if (http >= 0)
            page = page.mid(http + 4);
        while (page.startsWith(u'/'))
            page.remove(0, 1);
        f.Page = QStringLiteral("http://") + page;
    }
    const QString domain = f.Domain.trimmed();
    const bool holdsDomain = f.Page.contains(domain, Qt::CaseInsensitive) || HoldsScheme(f.Page);
    if (!local && f.Page.contains(u'/') && !holdsDomain) {
        QString text =
            Text(8712, "Your page name should be either a local file or should include your domain name of http://%1");
        const QString title = Text(8713, "Domain Missing");
        Prompt::Message(text.replace(QStringLiteral("%1"), domain), PromptButtons::Ok, PromptIcon::Exclamation, title);
        return Stop(stop, 8712, title, 1, "TextPage");
    }
    if (local || !holdsDomain) {
        const QString path = LocalPath(f.Page.trimmed());
        if (!IsExistingFile(path))
            return Warn(stop, 8714, "Error\\r\\nThe file you selected can not be found!", 8715, "File Not Found", 1,
                        "TextPage");
        // The order of the conditions matters: the size question comes up only for a file above
        // LargePageBytes in a run that is not resuming. An answer other than Yes stops without a
        // further message, as the user has just decided it.
        if (!f.ReporterReturnAfterMission && QFileInfo(path).size() > ModAnalyzer::LargePageBytes
            && ModAnalyzer::ShowFileSizeError(path) != static_cast<qint32>(PromptAnswer::Yes))
            return Stop(stop, 0, {}, 1, "TextPage");
    }

    QString p = f.Page.trimmed();
    qsizetype scheme = p.indexOf(QStringLiteral("http://"), 0, Qt::CaseInsensitive);
    if (scheme < 0)
        scheme = p.indexOf(QStringLiteral("https://"), 0, Qt::CaseInsensitive);
    if (scheme >= 0 && !local) {
        p = ModAnalyzer::RemoveQuotes(p.mid(scheme));
    } else {
        p = LocalPath(p);
        if (!IsExistingFile(p))
            p.clear();
    }
    if (p.isEmpty())
        return Warn(stop, 8716, InvalidPageText, 8717, "Invalid Page Name", 1, "TextPage");
    f.Page = p;
    return true;
}

bool CheckEngine(const StartFields& f, StartStop& stop)
{
    if (f.EngineName.isEmpty())
        return Warn(stop, 8718, "You must select a search engine for comparison.", 8719,
                    "Search Engine Selection Error", 3, "EngineList1");
    return true;
}

// Tags at the start are removed one by one; the first tag after some text ends the notice.
// "<b>Closed</b> today" loses "<b>" and is then cut to "Closed". A "<" with no ">" after it stays,
// and the loop ends there; otherwise a pass always shortens the text, so it cannot run forever.
QString PlainNotice(const QString& notice)
{
    QString text = notice;
    for (;;) {
        const qsizetype open = text.indexOf(u'<');
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        if (open == 0)
            text.remove(0, close + 1);
        else
            text.truncate(open);
    }
    return text;
}

bool CheckKeywordsForNoiseWords(QString& phrase, const QString& noiseWords, const QString& engineName,
                                StartStop& stop)
{
    // CR LF is reduced to CR so that one separator character splits the list. With no entries the
    // phrase is left exactly as it was, spaces included.
    QString list = noiseWords;
    list.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QStringList words;
    const qint32 count = GlobalModule::Split(list, words, QStringLiteral("\r"));
    if (count == 0)
        return true;
    auto isNoise = [&](const QString& word) {
        // The entries are read from index 1 up to count, not from 0. Case and outer blanks are
        // ignored in the comparison.
        for (qint32 i = 1; i <= count; ++i) {
            if (words.at(i).trimmed().compare(word.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString kept;
    bool asked = false;
    // With "the" and "of" in the list, "the best of shoes" is rebuilt as "best shoes".
    for (const QString& word : phrase.split(u' ', Qt::SkipEmptyParts)) {
        if (!isNoise(word)) {
            if (!kept.isEmpty())
                kept += u' ';
            kept += word;
            continue;
        }
        // The question names just the first noise word found; agreeing to it covers the later
        // ones. Declining returns before phrase is assigned, so the caller's text is untouched.
        if (!asked) {
            QString text = QStringLiteral(
                "'{KEYWORD}' found in your keyword/phrase is a 'noise' that {ENGINE} will ignore when indexing "
                "pages.  Therefore, noise words will be removed from your keyword/phrase prior to conducting the "
                "analysis.  Continue? Y/N");
            text.replace(QStringLiteral("{KEYWORD}"), word).replace(QStringLiteral("{ENGINE}"), engineName);
            const int answer = Prompt::ShowCustom(text, QStringLiteral("Remove Noise Words from KeyWord/Phrase?"),
                                                  {Text(8736, "&Yes"), Text(8737, "&No")});
            if (answer == 2)
                return Stop(stop, 0, {}, 2, "KeywordBasket1");
            asked = true;
        }
    }
    // A phrase made only of noise words ends up empty here and still returns true; CheckKeyword
    // then reports the missing keyword.
    phrase = CollapseSpaces(kept).trimmed();
    return true;
}

QString KeywordRequiredText(qint32 keywordCount)
{
    QString text = Text(8705, "Please enter or select a keyword or phrase.");
    if (keywordCount == 0)
        text += QStringLiteral(
            "  This selection list shows no keywords or phrases.  You may type in a keyword or phrase, open or "
            "create a keyword list by clicking on 'Open Keyword List', or select Web Tracker Keywords, MetaTags "
            "or Tallyhawk and click on 'Import Keywords' to fill the selection list then select a keyword phrase "
            "from the list.");
    return text;
}

bool CheckKeyword(StartFields& f, StartStop& stop)
{
    QString k = f.Keyword;
    if (!k.trimmed().isEmpty()) {
        // Noise words go first so that the tests for an empty and for an overlong phrase judge
        // what remains. The shortened phrase is stored at once and is kept if a later test stops
        // the start.
        if (!CheckKeywordsForNoiseWords(k, f.NoiseWords, f.EngineName, stop))
            return false;
        f.Keyword = k;
    }
    if (k.trimmed().isEmpty())
        return Warn(stop, 8705, KeywordRequiredText(f.KeywordCount), 8706, "Keyword Required", 2, "KeywordBasket1");
    // Above 100 characters there is no way on; from 61 to 100 the user may choose. A phrase of
    // exactly 60 passes silently.
    if (k.size() > 100)
        return Warn(stop, 8723,
                    "You have entered an extremely long keyword phrase. Be aware that you should not list ALL of "
                    "your possible keywords here. You should enter only one keyword or a short phrase that you wish "
                    "this page to rank well for. You must shorten your keyword or seach phrase to not exceed 100 "
                    "characters.",
                    8724, "Keyword Too Long", 2, "KeywordBasket1");
    if (k.size() > 60) {
        const PromptAnswer answer = Prompt::Message(
            Text(8725, "You have entered an extremely long keyword phrase. Be aware that you should not list ALL of "
                       "your possible keywords here. You should enter only one keyword or a short phrase that you "
                       "wish this page to rank well for. Would you like to shorten your keyword phrase before "
                       "continuing?"),
            PromptButtons::YesNo, PromptIcon::Question, Text(8726, "Long Keyword"));
        // Yes means "let me shorten it" and stops. In the punctuation question below, Yes means
        // "go on", so the two tests are opposite on purpose of their wording.
        if (answer == PromptAnswer::Yes)
            return Stop(stop, 8725, Text(8726, "Long Keyword"), 2, "KeywordBasket1");
    }
    k = CollapseSpaces(k);
    f.Keyword = k;
    // A resumed run skips both remaining questions, so ExactMatch and punctuation stay as they
    // were.
    if (!f.ReporterReturnAfterMission) {
        static const QRegularExpression punctuation(QStringLiteral("[,+.;:]"));
        if (k.contains(punctuation)) {
            const QString title = Text(8728, "Bad search string");
            const PromptAnswer answer = Prompt::Message(
                Text(8727, "Your search string contains punctuation characters which will probably cause Rirodi to "
                           "miss matches.\\r\\nIn addition, most searches performed by users will probably not "
                           "contain this punctuation.\\r\\nFinally, be aware that the Rirodi keyword phrase should "
                           "contain only one search phrase, not multiple search phrases.\\r\\nDo you wish to "
                           "continue with this search string?"),
                PromptButtons::YesNo, PromptIcon::Question, title, 2);
            if (answer != PromptAnswer::Yes)
                return Stop(stop, 8727, title, 2, "KeywordBasket1");
        }
        // Any value other than YES, an empty one included, leads to the question when exact
        // matching is on. Neither answer stops the start: Yes turns ExactMatch off and removes the
        // quotes, No keeps both.
        if (f.EnableQuotesMatching.toUpper() != u"YES" && f.ExactMatch) {
            QString text = Text(8729, "%1 doesn't seem to care if phrases appear together on a page. It's "
                                      "recommended that the analysis be done as an in-exact search (without the "
                                      "quotes).\\r\\nRemove the quotes and do an in-exact search?");
            text.replace(QStringLiteral("%1"), f.EngineName);
            if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question, Text(8730, "In-exact Recommended"))
                == PromptAnswer::Yes) {
                f.ExactMatch = false;
                f.Keyword = ModAnalyzer::RemoveQuotes(f.Keyword).trimmed();
            }
        }
    }
    return true;
}

bool CheckWordSize(const StartFields& f, StartStop& stop)
{
    if (!f.IgnoreSmallWords)
        return true;
    bool numeric = false;
    const double size = f.NoiseWordSize.trimmed().toDouble(&numeric);
    // 10 itself is accepted, 11 is not, and a blank or non-numeric text fails the conversion.
    if (!numeric || size > 10) {
        const QString text = CommonProcs::FillPlaceholders(
            QStringLiteral("%1 will only ingore words that are less than %2 characters long."),
            {QStringLiteral("%1"), AppIdentity::Instance().DisplayName(), QStringLiteral("%2"), QStringLiteral("10")});
        return Warn(stop, 0, text, 0, QStringLiteral("Invalid Word Size"), 5, "txtNoiseWordSize");
    }
    if (!f.CompareToEngineStats)
        return true;
    const QString file = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Rirodi");
    const QString key = QStringLiteral("DontPromptSimulTop5NoiseCaution");
    // A stored number other than 0 suppresses the caution for good; a missing setting reads as "0"
    // and shows it.
    if (LeadingInteger(CommonProcs::ReadSetting(file, section, key, QStringLiteral("0"))) != 0)
        return true;
    int dontShow = 0;
    QString text = QStringLiteral(
        "Caution: The statistics for the 'Top 5 averages based on a variety of keywords' has been pre-computed "
        "with the 'Ignore noise words of %1 characters or less' option turned OFF. Therefore, we don't recommend "
        "comparing your page to the top 5 averages when using this particular noise word option. Consider using "
        "the 'Ignore known noise words' option instead for a more accurate comparison.");
    text.replace(QStringLiteral("%1"), f.NoiseWordSize);
    const int answer = Prompt::ShowCustom(text, QStringLiteral("Caution"),
                                          {QStringLiteral("Continue Run"), QStringLiteral("Edit Settings")},
                                          QStringLiteral("Do not display again"), &dontShow);
    // Saved before the answer is looked at, so the "Do not display again" choice also holds when
    // the user goes back to edit the settings.
    CommonProcs::WriteSetting(file, section, key, QString::number(dontShow));
    if (answer == 2)
        return Stop(stop, 0, QStringLiteral("Caution"), 5, "chkIgnoreSmallWords");
    return true;
}

bool CheckTopCount(const StartFields& f, StartStop& stop)
{
    // 100 passes and 101 is refused; an empty field reads as 0 and passes.
    if (LeadingInteger(f.TopXXCount) > 100)
        return Warn(stop, 8738, "You may analyze the top 100 pages or less. Please correct your entry.", 8739,
                    "Too many Top Pages", 4, "txtTopXXCount");
    return true;
}

} // namespace AnalyzerStartChecks
