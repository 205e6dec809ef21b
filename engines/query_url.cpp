/*
 * Builds the address of a result page by filling an engine's stored pattern with the term, match
 * count and position of one search. BuildURLForSearchEngine runs in fixed steps: choose a working
 * address, fill the position placeholders, put in the searched address, then the term, and last
 * apply the engine's own replacements. Settings are read by engine key plus setting name. The page
 * counter lives in the engine object and is moved before a numbered pattern is looked up, so each
 * call for a result page changes state. AnyPageSearchNotSupported and UnfilledPlaceholder only
 * read, and can be called apart from a build.
 */
#include "engines/query_url.h"

#include <algorithm>

#include "services/cached_engine_value.h"
#include "services/custom_config.h"
#include "engines/definition_messages.h"
#include "engines/engine_class.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/reporter_run_state.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/web_page_files.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"

namespace URLModule {

namespace {

const QString Module = QStringLiteral("URLModule");
const QString Quote = QStringLiteral("\"");
const QString CrLf = QStringLiteral("\r\n");

// The engine value of the search's engine key followed by the name.
QString Value(const QString& pack, const char* name, const QString& defaultValue = {})
{
    return CachedEngineText(pack, pack + QLatin1String(name), defaultValue);
}

QString CustomValue(const char* name, const QString& defaultValue = {})
{
    return GlobalModule::CustomConfig().Get(QLatin1String(name), defaultValue).toString();
}

// A stored yes/no value: "True", or a number other than 0.
bool Truth(const QString& text)
{
    // The words are tested before the number. A number other than 0 counts, so "1" and "-1" both
    // mean yes here, while EqualsTrue below accepts -1 but not 1.
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return Compat::Val(trimmed) != 0;
}

// A stored value that equals True: "True" or -1.
bool EqualsTrue(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || Compat::Val(trimmed) == -1;
}

QString Replace(const QString& text, const QString& find, const QString& replacement)
{
    return CommonProcs::ReplaceText(text, find, replacement, Qt::CaseInsensitive);
}

QString WithoutQuotes(const QString& text)
{
    return CommonProcs::ReplaceText(text, Quote, QString());
}

bool BeginsWithScheme(const QString& text)
{
    return text.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("HTTPS://"), Qt::CaseInsensitive);
}

QString ApplyPatternReplace(const QString& replaceList, QString address)
{
    // Rules run from top to bottom, each on the result of the one before, so their order matters:
    // with a{@Replace}b followed by b{@Replace}c, an "a" ends up as "c".
    int linePosition = -1;
    for (;;) {
        // NextItem hands back the separator itself when the list is used up, which tells the end
        // apart from an empty line; empty lines are skipped.
        const QString line = CommonProcs::NextItem(replaceList, linePosition, CrLf);
        if (line == CrLf)
            break;
        if (line.isEmpty())
            continue;
        static const QString separator = QStringLiteral("{@Replace}");
        int position = -1;
        const QString find = CommonProcs::NextItem(line, position, separator);
        // A rule without a second part gets the separator back here and is given an empty
        // replacement, so a line holding just "x" deletes "x" from the address.
        QString replacement = CommonProcs::NextItem(line, position, separator);
        if (replacement == separator)
            replacement.clear();
        if (find.isEmpty() || find == separator)
            continue;
        address = CommonProcs::ReplaceText(address, find, replacement);
    }
    return address;
}

} // namespace

bool IsWebPageName(const QString& text)
{
    return modSerpcompass::IsWebPageFile(text) > 0;
}

QString EncodeSearchTerm(const QString& text, bool forTerm, const QString& separator, qint32 codePage)
{
    if (!forTerm)
        return CommonProcs::UrlEncode(text, false, QString(), codePage);
    // Words at blanks, a double-quoted phrase being one word; each word is then
    // encoded whole (its blanks and quotes included).
    QStringList words;
    int position = -1;
    const QString blank = QStringLiteral(" ");
    for (;;) {
        // With "+" as separator, red "blue car" gives two words, red and the quoted phrase, and so
        // a single "+" from the join.
        const QString word = CommonProcs::NextItem(text, position, blank, QStringLiteral("\"\""));
        if (word == blank)
            break;
        // Neighbouring blanks yield empty items; dropping them keeps doubled separators out of the
        // term.
        if (!word.isEmpty())
            words.append(CommonProcs::UrlEncode(word, false, QString(), codePage));
    }
    return words.join(separator);
}

namespace {

// The search's page counter: 1 for a first result page, one more for each
// following one. Only the query-URL builder moves it; the request of a search
// form is not a result page and leaves it as it is.
void CountResultPage(EngineClass& ThisEngine, qint16 bNextPage)
{
    // Only -1 continues the count, for example from 2 to 3; any other value starts again at 1.
    ThisEngine.SetNCurrPage(bNextPage == -1 ? static_cast<qint16>(ThisEngine.nCurrPage() + 1) : 1);
}

// The code page the search's term is sent in: the search's own (set by its
// definition, or learned from a page it has read), else UTF-8, which every
// engine of today takes.
qint32 QueryCodePage(const EngineClass& ThisEngine)
{
    // A code page of 0 or below counts as not set.
    return ThisEngine.CodePage() > 0 ? ThisEngine.CodePage() : TextCodec::Utf8;
}

} // namespace

QString GetURLPattern(EngineClass& ThisEngine, qint16 PatternKind, qint16 bNextPage)
{
    TraceScope trace(Module, QStringLiteral("Function GetURLPattern"),
                     {{QStringLiteral("PatternKind"), PatternKind}, {QStringLiteral("bNextPage"), bNextPage}});
    try {
        // The counter must move first because the numbered key below is made from it: asking for
        // the page after page 1 reads Pattern2. A second call for the same page would count it
        // twice.
        CountResultPage(ThisEngine, bNextPage);
        const QString pack = ThisEngine.PackName();
        QString pattern;
        // Kind 0 matches neither test, leaves the pattern empty and so goes straight to the
        // numbered key.
        if (PatternKind == 1 || PatternKind == -1)
            pattern = Value(pack, "PatternForURL");
        else if (PatternKind == 2)
            pattern = Value(pack, "PatternForDomain");
        if (pattern.isEmpty())
            pattern = CachedEngineText(pack, pack + QStringLiteral("Pattern") + QString::number(ThisEngine.nCurrPage()));
        if (pattern.isEmpty())
            pattern = Value(pack, "PatternEtc");
        if (pattern.isEmpty())
            pattern = Value(pack, "Pattern");
        // A deep search overrides whatever was found above, but an engine without PatternCritic
        // keeps its ordinary pattern.
        if (GlobalModule::DeepSearch()) {
            const QString critic = Value(pack, "PatternCritic");
            if (!critic.isEmpty())
                pattern = critic;
        }
        if (pattern.isEmpty()) {
            const QString text = EngineDefinitions::MissingKeyMessage(
                pack, QStringLiteral("Pattern"),
                CommonModule::GetLocalizedString(
                    12982, QStringLiteral("No search of this engine can be made until the key is there.")));
            TraceLog::Instance().Note(text);
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Critical,
                            CommonModule::GetLocalizedString(1328, QStringLiteral("Engine URL Not Found")));
        }
        return pattern;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

QString BuildURLForSearchEngine(EngineClass& ThisEngine, const SearchURLArgs& args)
{
    TraceScope trace(Module, QStringLiteral("Function BuildURLForSearchEngine"),
                     {{QStringLiteral("ThisEngine"), ThisEngine.Description()},
                      {QStringLiteral("SearchKeywords"), args.SearchKeywords},
                      {QStringLiteral("SearchURLs"), args.SearchURLs},
                      {QStringLiteral("bNextPage"), args.bNextPage}});
    // Stays empty except on the ParsePattern path, and is what the caller gets when an exception
    // is reported instead of rethrown.
    QString result;
    try {
        const QString pack = ThisEngine.PackName();
        const bool customExists = GlobalModule::CustomConfigExists();
        const bool customEngine = pack == QLatin1String("Custom") && customExists;
        const bool urlSearch = (args.SearchURLCheck == 1 || args.SearchAnyPageCheck == 1) && !args.SearchURLs.isEmpty();
        // -1 makes GetURLPattern try PatternForURL first; 0 makes it skip the patterns made for a
        // special kind of search.
        const qint16 urlKind = urlSearch ? -1 : 0;
        QString searchURLs = args.SearchURLs;
        QString address;

        // 1. The working address.
        if (ThisEngine.IsDomainLinkSearch() || ThisEngine.IsDomainSiteSearch()) {
            // Both "link:" and "site:" are five characters long, so "site:abc" becomes "abc". The
            // later steps work with the shortened text too.
            searchURLs = searchURLs.mid(5);
            address = Value(pack, ThisEngine.IsDomainLinkSearch() ? "LinkURL" : "SiteURL");
            address = CommonProcs::ReplaceText(address, QStringLiteral("{DOMAINNAME}"), searchURLs);
            // GetURLPattern does the counting for the paths that call it. Paths that take their
            // address elsewhere count here instead, so that a result page is counted once.
            CountResultPage(ThisEngine, args.bNextPage);
        } else if (ThisEngine.ParsePattern()) {
            // The main page holds the search form and is not a result page, so the counter is left
            // alone on this path.
            address = Value(pack, "MainPage");
            if (address.isEmpty() && CommonModule::ToUpperCase(pack) == QLatin1String("CUSTOM") && customExists)
                address = CustomValue("CustomMainPage");
            // Remembered so that a failure in a later step still gives the caller the main page,
            // without the later replacements.
            result = address;
        } else if (customExists) {
            if (customEngine && CustomValue("CustomParsePatternOnce", QStringLiteral("0")) != QLatin1String("0")) {
                address = ThisEngine.Pattern();
                CountResultPage(ThisEngine, args.bNextPage);
            } else {
                // The first-page pattern is used while less than one step of records has come
                // back: with a step of 10, at 0 to 9 records. From 10 on the address stays empty
                // here, and the extract code or GetURLPattern supplies it.
                if (ThisEngine.RecordsReturnedSoFar() < ThisEngine.RecordsReturnedAtATime())
                    address = customEngine ? CustomValue("CustomPattern") : Value(pack, "Pattern");
                // An engine without a first-page pattern of this kind goes on
                // as it does without the custom engine.
                if (address.isEmpty() && ThisEngine.ReturnedExtractCode().isEmpty()) {
                    address = GetURLPattern(ThisEngine, urlKind, args.bNextPage);
                } else {
                    if (address.isEmpty())
                        address = ThisEngine.ReturnedExtractCode();
                    CountResultPage(ThisEngine, args.bNextPage);
                }
            }
        } else if (searchURLs.startsWith(QLatin1String("Domain: "))) {
            QString domain = CommonProcs::ReplaceText(searchURLs, QStringLiteral("Domain: "), QString());
            const qsizetype slash = domain.indexOf(QLatin1Char('/'));
            // Keeps the part before the first slash, so "Domain: abc/news" gives "abc".
            if (slash > 0)
                domain = domain.left(slash);
            // The engine object keeps the bare domain from here on, so later readers of its Url
            // see it without prefix or path.
            ThisEngine.SetUrl(domain);
            address = GetURLPattern(ThisEngine, 2, args.bNextPage);
            // The placeholders are filled only for an engine that has its own PatternForDomain.
            // This path then returns at once, so the numbered steps below, PatternReplace
            // included, do not run for it.
            if (!Value(pack, "PatternForDomain").isEmpty()) {
                address = CommonProcs::ReplaceText(address, QStringLiteral("^Domain^"), domain);
                const QString unique = CommonProcs::UrlEncode(WithoutQuotes(args.URLUniqueText), false, QString(),
                                                              QueryCodePage(ThisEngine));
                address = CommonProcs::ReplaceText(address, QStringLiteral("^SearchTerm^"), unique);
            }
            return address;
        } else {
            address = GetURLPattern(ThisEngine, urlKind, args.bNextPage);
        }

        // 2. A unique-text engine finds the user's pages by their text.
        const bool uniqueText = customEngine ? Truth(CustomValue("CustomUseURLUniqueText", QStringLiteral("0")))
                                             : Truth(Value(pack, "UseURLUniqueText", QStringLiteral("0")));

        // 3.-5.
        if (address.isEmpty())
            return {};
        // An extract code from the engine object replaces whatever step 1 chose. Step 1 is still
        // needed, because it counts the page and an empty address has already ended the call.
        if (!ThisEngine.ReturnedExtractCode().isEmpty())
            address = ThisEngine.ReturnedExtractCode();
        address = Replace(address, QStringLiteral("^NumMatches^"), QString::number(args.NumMatches));
        address = Replace(address, QStringLiteral("^StartAt^"), QString::number(args.StartAt));

        // 6. The searched address.
        if (urlSearch
            && (!uniqueText || (!args.DomainName.isEmpty() && !IsWebPageName(args.DomainName)))) {
            const bool noQuotes = EqualsTrue(Value(pack, "NoURLQuotes", QStringLiteral("False")));
            const QString domainPrefix = Value(pack, "DomainSearchPrefix");
            // A bare domain has no slash or just one at its very end: "abc/" passes, "abc/news"
            // does not and is left to URLPrefix.
            const qsizetype slash = searchURLs.indexOf(QLatin1Char('/'));
            if (!domainPrefix.isEmpty() && (slash < 0 || slash == searchURLs.size() - 1)
                && !IsWebPageName(searchURLs)) {
                if (noQuotes)
                    searchURLs = WithoutQuotes(searchURLs);
                // Once this has filled ^SearchTerm^, the URLPrefix replacement and step 7 no
                // longer find the placeholder, so for a bare domain DomainSearchPrefix wins over
                // URLPrefix.
                address = CommonProcs::ReplaceText(address, QStringLiteral("^SearchTerm^"), domainPrefix + searchURLs);
            }
            const QString urlPrefix = Value(pack, "URLPrefix");
            // With unique text the placeholder is left for step 7, which fills it with the page's
            // text.
            if (!urlPrefix.isEmpty() && !uniqueText) {
                if (noQuotes)
                    searchURLs = WithoutQuotes(searchURLs);
                address = CommonProcs::ReplaceText(address, QStringLiteral("^SearchTerm^"), urlPrefix + searchURLs);
            }
            if (pack == QLatin1String("HotBot")
                && CommonModule::ToUpperCase(searchURLs)
                       == Quote + CommonModule::ToUpperCase(args.DomainName) + Quote)
                address = CommonProcs::ReplaceText(address, QStringLiteral("DE=2"), QStringLiteral("DE=0"));
            // The setting is rounded to a whole number, halves going to the even one: 0.5 becomes
            // 0 and means no, 1.5 becomes 2 and means yes.
            if (!uniqueText && Compat::RoundHalfEven(Compat::Val(Value(pack, "RequireHTTPforURL"))) != 0) {
                QString withScheme = WithoutQuotes(searchURLs);
                if (!BeginsWithScheme(withScheme) && !searchURLs.isEmpty()) {
                    qsizetype first = 0;
                    while (first < withScheme.size() && withScheme.at(first) == QLatin1Char(' '))
                        ++first;
                    withScheme = QStringLiteral("http://") + withScheme.mid(first);
                    address = CommonProcs::ReplaceText(address, searchURLs, withScheme);
                }
            }
        }

        // 7. The search term.
        if ((!args.SearchKeywords.isEmpty() && args.SearchKeywordCheck != 0) || (urlSearch && uniqueText)) {
            // The separator may be stored between double quotes, which lets it be a blank; one
            // quote is taken off each end.
            QString separator = Value(pack, "TermSeparator", QStringLiteral(" "));
            if (separator.startsWith(Quote))
                separator.remove(0, 1);
            if (separator.endsWith(Quote))
                separator.chop(1);
            QString term;
            // The unique text comes first, then the keywords, and the address itself when neither
            // is given.
            if (!args.URLUniqueText.isEmpty() && !searchURLs.isEmpty() && uniqueText) {
                QString unique = args.URLUniqueText;
                // The added quotes make EncodeSearchTerm treat the text as one phrase, so the
                // separator does not get between its words. Text that already starts with a quote
                // is left alone.
                if (Compat::Val(Value(pack, "UseURLUniqueTextQuotes", QStringLiteral("1"))) != 0
                    && !unique.startsWith(Quote))
                    unique = Quote + unique + Quote;
                term = EncodeSearchTerm(unique, true, separator, QueryCodePage(ThisEngine));
            } else if (!args.SearchKeywords.isEmpty()) {
                term = EncodeSearchTerm(args.SearchKeywords, true, separator, QueryCodePage(ThisEngine));
            } else {
                // An address is encoded in one piece, so the separator has no effect here.
                term = EncodeSearchTerm(searchURLs, false, separator, QueryCodePage(ThisEngine));
            }
            address = CommonProcs::ReplaceText(address, QStringLiteral("^SearchTerm^"), term);
        }

        // 8. The engine's own replacements.
        const QString replaceList = Value(pack, "PatternReplace");
        if (!replaceList.isEmpty())
            address = ApplyPatternReplace(replaceList, address);
        return address;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return result;
    }
}

QString AnyPageSearchNotSupported(const QString& pack)
{
    const QString own = Value(pack, "URLAnyPageSearchNotSupported20");
    // The custom engine gets its own text even when that is empty, and so never the general
    // message.
    if (!own.isEmpty() || pack == QLatin1String("Custom"))
        return own;
    // These are the settings by which steps 6 and 7 of BuildURLForSearchEngine can put an address
    // or its text into the pattern. A new way added there has to be added here as well.
    if (!Value(pack, "DomainSearchPrefix").isEmpty() || !Value(pack, "URLPrefix").isEmpty() ||
        Truth(Value(pack, "UseURLUniqueText", QStringLiteral("0"))))
        return {};
    return CommonModule::GetLocalizedString(
               12983, QStringLiteral("%1 is not supported for this search: its engine definition gives neither "
                                     "DomainSearchPrefix nor URLPrefix."))
        .replace(QStringLiteral("%1"), EngineDefinitions::EngineName(pack));
}

QString UnfilledPlaceholder(const QString& address)
{
    qsizetype at = address.indexOf(QLatin1Char('^'));
    while (at >= 0) {
        const qsizetype end = address.indexOf(QLatin1Char('^'), at + 1);
        if (end < 0)
            return {};
        const QStringView name = QStringView(address).mid(at + 1, end - at - 1);
        // A name starts with a letter and goes on with letters or digits, so "^5^" or "^^" is not
        // taken for a placeholder.
        const bool word = !name.isEmpty() && name.at(0).isLetter() &&
                          std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (word)
            return address.mid(at, end - at + 1);
        // The closing mark may open the next name: in "^1^Domain^" the pair around "1" is refused,
        // and the search from the second mark finds "^Domain^".
        at = end;
    }
    return {};
}

} // namespace URLModule
