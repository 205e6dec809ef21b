#include "engines/next_page.h"

#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "core/file.h"
#include "engines/custom_engine.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/search_form.h"
#include "engines/tag_primitives.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/file_helpers.h"
#include "core/kept_value.h"
#include "engines/macro_language.h"
#include "engines/folded_search.h"

#include <QStringList>
#include <QVarLengthArray>

#include <optional>

namespace MissionModule2 {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString TrueText = QStringLiteral("<TRUE>");
const QString FillPatternMacros = QStringLiteral("{FILLPATTERNMACROS}");
const QString DifferentPage = QStringLiteral("{GETDIFFERENTPAGE}");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// The lines of a list (held in place: most lists are a line or two).
using Lines = QVarLengthArray<QString, 4>;

// The lines of a list of more than one line, as ListLines gives them.
Lines SplitLines(const QString& list, bool endAtEmpty)
{
    Lines lines;
    for (const QString& line : list.split(LineBreak)) {
        if (line.isEmpty()) {
            if (endAtEmpty)
                break;
            continue;
        }
        lines.append(line);
    }
    return lines;
}

// The lines of a list; with endAtEmpty the list ends at its first empty line,
// otherwise empty lines are passed over. (Most lists a page is judged by are
// empty, and most others one line: the text itself, shared.)
inline Lines ListLines(const QString& list, bool endAtEmpty)
{
    Lines lines;
    if (list.isEmpty())
        return lines;
    if (!list.contains(LineBreak)) {
        lines.append(list);
        return lines;
    }
    return SplitLines(list, endAtEmpty);
}

// Whether a list holds a macro ("{"): read inline, as most lists are empty
// or a short line.
inline bool HasMacro(const QString& list)
{
    const QChar* units = list.constData();
    for (qsizetype i = 0, size = list.size(); i < size; ++i) {
        if (units[i] == u'{')
            return true;
    }
    return false;
}

// A marker of a list, upper-cased with its character codes written out, and
// whether it says "<TRUE>".
struct Marker {
    QString text;
    bool isTrue = false;
};
using Markers = QVarLengthArray<Marker, 4>;

// The next-page markers of a list with no macro in it (its expansion does not
// depend on the page), in the form the page is searched for them.
[[gnu::noinline]] Markers NextPageMarkersOf(const QString& list)
{
    Markers markers;
    const QString expanded = Upper(GlobalModule::ExpandMacros(list, QString(), QString(), MissionModule::SearchKind));
    for (const QString& rawLine : ListLines(expanded, true)) {
        const QString line = MissionModule::ExpandCharCodes(rawLine);
        markers.append({line, line.trimmed() == TrueText});
    }
    return markers;
}

// The end-of-page markers, upper-cased: the text itself when it is one line,
// else each of its lines (an empty one among them too).
[[gnu::noinline]] Lines EndMarkersOf(const QString& markers)
{
    Lines lines;
    if (!markers.contains(LineBreak)) {
        lines.append(Upper(markers));
        return lines;
    }
    for (const QString& line : markers.split(LineBreak))
        lines.append(Upper(line));
    return lines;
}

// What a page's judgement takes from the search's settings, kept while they are unchanged.
struct KeptSettings {
    KeptValue<QString> engineKey;      // of the engine's name
    KeptValue<QString> context;        // of the end-of-page markers
    KeptValue<Lines> endMarkers;       // of the end-of-page markers
    KeptValue<Markers> nextPageMarkers; // of the next-page markers, when they hold no macro
};

KeptSettings& Kept()
{
    thread_local KeptSettings kept;
    return kept;
}

// The last-page markers of an engine: its "no matches" texts and the
// beginnings of its records.
struct LastPageMarkers {
    Lines noMatches; // upper-cased, character codes written out
    Lines begins;    // the same, trimmed; empty lines left out
    bool countable = false; // the definition names record beginnings
};

LastPageMarkers MakeLastPageMarkers(const QString& noMatches, const QString& recordBegin)
{
    LastPageMarkers markers;
    for (const QString& line : ListLines(noMatches, false))
        markers.noMatches.append(Upper(MissionModule::ExpandCharCodes(line)));
    const Lines begins = ListLines(recordBegin, false);
    markers.countable = !begins.isEmpty();
    for (const QString& rawLine : begins) {
        // Trimmed as written: a "{A:32}" at the line's end stays a blank.
        const QString line = Upper(MissionModule::ExpandCharCodes(rawLine.trimmed()));
        if (!line.isEmpty())
            markers.begins.append(line);
    }
    return markers;
}

// An engine's markers, read through the engine cache and kept while the
// cache holds the values they were made from. The user's own engine has them
// from its own definition (Custom.cfg), as its reader gives them; a mission
// window loads that file anew, so they are read each time (into read).
const LastPageMarkers& LastPageMarkersOf(const QString& pack, LastPageMarkers& read)
{
    if (CustomEngine::IsKey(pack)) {
        CEngineConfig config;
        config.Initialize(pack);
        read = MakeLastPageMarkers(config.GetText(QStringLiteral("NoMatchesFound")),
                                   config.GetText(QStringLiteral("RecordBegin")));
        return read;
    }
    return URLModule::KeptWhileCached(pack, [&pack] {
        return MakeLastPageMarkers(URLModule::CachedEngineText(pack, pack + QStringLiteral("NoMatchesFound")),
                                   URLModule::CachedEngineText(pack, pack + QStringLiteral("RecordBegin")));
    });
}

QString EngineValue(const EngineClass& search, const QString& setting)
{
    return GlobalModule::EngineConfig().Get(search.PackName() + setting, QString()).toString();
}

// The page judged: its text, or the bytes of a page of plain ASCII, whose
// text (a character for each byte) is made the first time a step needs it.
struct PageSource {
    const QString* text = nullptr;
    QLatin1StringView ascii;

    bool IsEmpty() const { return text != nullptr ? text->isEmpty() : ascii.isEmpty(); }
};

// What one judgement shares between its steps.
struct PageJudgement {
    EngineClass& search;
    PageSource source;
    MissionModule2::NextPageArgs& args;
    const QString& engineKey; // the key of the engine's definition
    const QString& context;
    // The text of a page given as its bytes, made the first time a step needs it.
    mutable std::optional<QString> widened;
    // The page in upper case, made the first time a step needs the text itself;
    // the searches read the page in place.
    mutable std::optional<QString> upperPage;

    const QString& Page() const
    {
        if (source.text != nullptr)
            return *source.text;
        if (!widened)
            widened = QString(source.ascii);
        return *widened;
    }

    const QString& UpperPage() const
    {
        if (!upperPage)
            upperPage = Upper(Page());
        return *upperPage;
    }

    // A macro-language line matches when its expansion occurs in the page or
    // says "<TRUE>". An expansion that came out empty says nothing.
    bool MacroLineMatches(const QString& line, const QString& caller, bool upperExpansion) const
    {
        QString expansion =
            GlobalModule::ExpandMacros(line, UpperPage(), engineKey, MissionModule::SearchKind, nullptr, caller);
        if (upperExpansion)
            expansion = Upper(expansion);
        if (Upper(expansion.trimmed()) == TrueText)
            return true;
        return !expansion.isEmpty() && Contains(expansion);
    }

    // Where the upper-cased page reads upperText, at or after from; -1 when nowhere.
    qsizetype Find(const QString& upperText, qsizetype from = 0) const
    {
        if (source.text == nullptr)
            return FoldedSearch::IndexOfAscii(source.ascii, upperText, from);
        return FoldedSearch::IndexOf(*source.text, upperText, from);
    }
    bool Contains(const QString& upperText) const { return Find(upperText) >= 0; }
    // Whether the last count characters of the page read upperText.
    bool TailContains(const QString& upperText, qsizetype count) const
    {
        if (source.text == nullptr)
            return FoldedSearch::IndexOfAscii(source.ascii.last(std::min(count, source.ascii.size())), upperText) >= 0;
        return FoldedSearch::Contains(QStringView(*source.text).right(count), upperText);
    }
};

// The link of the "HREF=" at or after the anchor (0-based), cleaned and
// resolved; empty when the line gives none.
QString LinkAfter(const PageJudgement& judge, qsizetype anchor)
{
    const qsizetype href = judge.Find(QStringLiteral("HREF="), anchor);
    if (href < 0)
        return {};
    const QString& page = judge.Page();
    QString link;
    bool ended = false;
    const Lines ends = ListLines(EngineValue(judge.search, QStringLiteral("NextPageURLEnd")), true);
    for (const QString& end : ends) {
        const qsizetype at = judge.Find(Upper(end), href);
        if (at >= 0) {
            link = page.mid(href, at - href);
            ended = true;
            break;
        }
    }
    // A quoted address runs to its closing quote, blanks and all.
    const qsizetype valueAt = href + 5;
    const QChar quote = valueAt < page.size() ? page.at(valueAt) : QChar();
    if (!ended && (quote == u'"' || quote == u'\'')) {
        const qsizetype closing = page.indexOf(quote, valueAt + 1);
        if (closing >= 0) {
            link = page.mid(href, closing + 1 - href);
            ended = true;
        }
    }
    if (!ended) {
        const qsizetype blank = page.indexOf(QLatin1Char(' '), href);
        if (blank < 0)
            return {};
        link = page.mid(href, blank - href);
        const qsizetype gt = link.indexOf(QLatin1Char('>'));
        if (gt >= 0)
            link = link.left(gt + 1);
    }
    return link;
}

// The address of a link text: tag remains and quotes removed, resolved against
// the page's address; empty unless it is an http or https address.
QString CleanLink(const PageJudgement& judge, QString link)
{
    static const QStringList removals = {QStringLiteral("<a href="), QStringLiteral("href="), QStringLiteral(">"),
                                         QStringLiteral("\""),       QStringLiteral("\r"),    QStringLiteral("\n"),
                                         QStringLiteral("\t")};
    for (const QString& removal : removals)
        link = CommonProcs::ReplaceText(link, removal, QString(), Qt::CaseInsensitive);
    if (link.startsWith(QLatin1Char('\'')))
        link.remove(0, 1);
    if (link.endsWith(QLatin1Char('\'')))
        link.chop(1);
    // The address as the page means it: HTML writes "&" as "&amp;".
    link = CommonProcs::ReplaceText(link, QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseInsensitive);
    const QString resolved = MissionModule::ResolveAgainst(judge.args.baseAddress, link.trimmed());
    if (!MissionModule::IsFollowableURL(resolved))
        return {};
    return URLModule::NormalizeRequestURL(resolved, judge.search.CodePage());
}

// Looks back from the next-page marker (1-based position) for the "HREF" of
// its link, in steps of 7 characters; -1 when none lies before it.
qsizetype LookBehind(const PageJudgement& judge, qint32 position)
{
    for (qsizetype start = position - 7; start >= 1; start -= 7) {
        const qsizetype href = judge.Find(QStringLiteral("HREF"), start - 1);
        if (href >= 0 && href + 1 < position)
            return href;
    }
    return -1;
}

// ---- the steps of a judgement, in the order Judge takes them
//
// (Judge asks each step only when the settings it reads hold something: the
// steps are calls of their own, so that a page judged by a few settings reads
// little code.)

// Included files are fetched first: true when the page names one still to
// fetch (it becomes the next request).
[[gnu::noinline]] bool TakesListedIncludedFile(PageJudgement& judge, const QString& list)
{
    auto& a = judge.args;
    const QString include = MissionModule::FindIncludeURL(MissionModule::SearchKind, list, a.includeFileIndex,
                                                          a.downloadingIncludeFiles, judge.search.EngineName(),
                                                          QString(), judge.Page());
    if (a.downloadingIncludeFiles) {
        a.nextRequest = include;
        a.nextPage = true;
        return true;
    }
    a.downloadingIncludeFiles = false;
    return false;
}

inline bool TakesIncludedFile(PageJudgement& judge)
{
    const QString& list = judge.search.IncludeFiles();
    if (!list.isEmpty())
        return TakesListedIncludedFile(judge, list);
    // A list that names no file: none is fetched, and the count of lines used
    // starts again (as FindIncludeURL answers it, without the call).
    judge.args.includeFileIndex = 0;
    judge.args.downloadingIncludeFiles = false;
    return false;
}

// A page that asks for the request to be tried again later.
[[gnu::noinline]] bool AsksToBeAskedAgain(PageJudgement& judge)
{
    auto& a = judge.args;
    for (const QString& line : ListLines(a.retryList, true)) {
        if (judge.MacroLineMatches(line, judge.context, false)) {
            a.retry = true;
            a.nextPage = false;
            return true;
        }
    }
    return false;
}

// A failure page: its message is the text after "{@}" of the line that
// matched. A SOAP engine's failure is not tried again.
[[gnu::noinline]] bool IsFailurePage(PageJudgement& judge)
{
    auto& a = judge.args;
    for (const QString& line : ListLines(judge.search.FailString(), false)) {
        const qsizetype split = line.indexOf(QStringLiteral("{@}"));
        const QString condition = split < 0 ? line : line.left(split);
        const QString message = split < 0 ? QStringLiteral("Unknown error") : line.mid(split + 3);
        if (judge.MacroLineMatches(condition, QStringLiteral("CF_NP::FailString"), true)) {
            a.nextPage = false;
            a.failureMessage = message;
            if (!judge.search.SoapRequestEnvelope().isEmpty())
                judge.search.SetTimesTriedToRun(100);
            return true;
        }
    }
    return false;
}

// The page whose search form is to be read: either the form lives on another
// page (GetDifferentMainPage names it, "please do"), or the form becomes the
// query pattern ("yes"). False when no pattern could be read.
[[gnu::noinline]] bool ReadSearchForm(PageJudgement& judge)
{
    auto& a = judge.args;
    for (const QString& rawLine : ListLines(EngineValue(judge.search, QStringLiteral("GetDifferentMainPage")), true)) {
        const QString line = MissionModule::ExpandCharCodes(rawLine);
        const qsizetype split = line.indexOf(QStringLiteral("{@}"));
        if (split < 0)
            continue;
        QString condition = Upper(line.left(split));
        const QString address = line.mid(split + 3);
        bool holds = false;
        if (condition.startsWith(QStringLiteral("{@IFMISSING}"))) {
            condition = condition.mid(12);
            holds = !judge.Contains(condition);
        } else {
            holds = judge.Contains(condition);
        }
        if (holds) {
            a.referrerOnParse = true;
            a.parsePatternFlag = true;
            a.nextRequest = address;
            a.nextPage = true;
            a.resetList = QStringLiteral("please do");
            return true;
        }
    }
    QString pattern;
    if (Upper(a.parsePattern).startsWith(FillPatternMacros)) {
        bool allFound = true;
        const QString expanded = GlobalModule::ExpandMacros(a.parsePattern, judge.Page(), judge.engineKey, a.searchType,
                                                            &allFound, judge.context + QStringLiteral(", Parsing"));
        if (allFound) {
            pattern = expanded.mid(FillPatternMacros.size());
            pattern.replace(QLatin1Char(' '), QLatin1Char('+'));
        }
    } else {
        QString pageCopy = judge.Page();
        pattern = MissionModule::ParseSearchPattern(pageCopy, a.baseAddress, a.parsePattern, judge.search.CodePage());
    }
    if (pattern.isEmpty()) {
        a.nextPage = false;
        return false;
    }
    a.parsePatternFlag = false;
    a.nextRequest = pattern;
    a.nextPage = true;
    a.resetList = QStringLiteral("yes");
    return true;
}

// The position a {GETDIFFERENTPAGE} step's marker stands at (1-based; 0
// when the page has none), or -1 when the steps, expanded, are not one.
[[gnu::noinline]] qint32 DifferentPageMarkerPosition(const PageJudgement& judge, const QString& steps)
{
    const QString expandedSteps = GlobalModule::ExpandMacros(steps, judge.Page(), judge.engineKey,
                                                             judge.args.searchType, nullptr, judge.context);
    if (!Upper(expandedSteps).startsWith(DifferentPage))
        return -1;
    const QString rest = expandedSteps.mid(expandedSteps.indexOf(QLatin1Char('}')) + 1);
    const QString marker = rest.section(LineBreak, 0, 0);
    return static_cast<qint32>(judge.Find(Upper(marker)) + 1);
}

// The next-page markers of a list with a macro in it, expanded for this page.
[[gnu::noinline]] Markers ExpandedNextPageMarkers(const PageJudgement& judge, const QString& list)
{
    Markers expanded;
    const QString markers = Upper(GlobalModule::ExpandMacros(list, judge.Page(), judge.engineKey,
                                                             judge.args.searchType, nullptr, judge.context));
    for (const QString& rawLine : ListLines(markers, true)) {
        const QString line = MissionModule::ExpandCharCodes(rawLine);
        expanded.append({line, line.trimmed() == TrueText});
    }
    return expanded;
}

// Where the next-page marker stands (1-based; 0 when the page has none).
qint32 NextPageMarkerPosition(const PageJudgement& judge)
{
    const auto& a = judge.args;
    qint32 position = 0;
    // (Steps without a macro never start with one.)
    const QString& steps = judge.search.NextPageExtractCode();
    if (HasMacro(steps)) {
        if (const qint32 at = DifferentPageMarkerPosition(judge, steps); at >= 0)
            return at;
    }
    const QString& list = judge.search.NextPage();
    const bool macros = HasMacro(list);
    Markers expanded;
    if (macros)
        expanded = ExpandedNextPageMarkers(judge, list);
    const Markers& markers = macros ? expanded : Kept().nextPageMarkers.Of(list, NextPageMarkersOf);
    for (const Marker& marker : markers) {
        qint32 at = 0;
        if (marker.isTrue)
            at = 1;
        else
            at = static_cast<qint32>(judge.Find(marker.text) + 1);
        if (at > 0) {
            position = position == 0 ? at : std::min(position, at);
            if (a.firstMatchWins)
                break;
        }
    }
    return position;
}

// Records the page analysis leaves out (overlapping occurrences count).
[[gnu::noinline]] void CountExcludedRecords(PageJudgement& judge)
{
    for (const QString& rawLine : ListLines(judge.search.CriticExcludeRecord(), true)) {
        const QString line = Upper(MissionModule::ExpandCharCodes(rawLine));
        for (qsizetype at = judge.Find(line); at >= 0; at = judge.Find(line, at + 1))
            ++judge.args.excludedRecordCount;
    }
}

// Servers busy: the request is tried again later.
[[gnu::noinline]] bool ServersBusy(PageJudgement& judge)
{
    for (const QString& rawLine : ListLines(judge.search.ServersBusy(), false)) {
        if (judge.MacroLineMatches(MissionModule::ExpandCharCodes(rawLine), judge.context, true)) {
            judge.args.retry = true;
            return true;
        }
    }
    return false;
}

// The next request from the extraction steps; without one, a page whose
// engine has extraction steps has no further page.
[[gnu::noinline]] void TakeNextRequest(PageJudgement& judge, qint32 position)
{
    auto& a = judge.args;
    for (const QString& rawLine : ListLines(judge.search.NextPageExtractCode(), false)) {
        const QString line = MissionModule::ExpandCharCodes(rawLine);
        const QString upperLine = Upper(line);
        QString link;
        qsizetype anchor = -1;
        bool direct = false;
        if (upperLine.contains(QStringLiteral("{LOOKBEHINDNEXT}")) || upperLine.contains(DifferentPage)) {
            if (!a.nextPage || position <= 7)
                continue;
            anchor = LookBehind(judge, position);
            if (anchor < 0)
                continue;
        } else if (upperLine.contains(QStringLiteral("{PARSE}"))) {
            if (!a.nextPage)
                continue;
            const QString pattern = line.mid(line.indexOf(QLatin1Char('}')) + 1).trimmed();
            QString pageCopy = judge.Page();
            a.nextRequest = MissionModule::ParseSearchPattern(pageCopy, a.baseAddress, pattern, judge.search.CodePage());
            break;
        } else if (upperLine.startsWith(QStringLiteral("{USETHISURL}"))) {
            link = line.mid(12);
            direct = true;
        } else {
            anchor = judge.Find(upperLine);
            if (anchor < 0)
                continue;
        }
        if (!direct)
            link = LinkAfter(judge, anchor);
        if (link.isEmpty())
            continue;
        const QString request = CleanLink(judge, link);
        if (request.isEmpty())
            continue;
        a.nextRequest = request;
        break;
    }
    if (!judge.search.NextPageExtractCode().isEmpty() && a.nextRequest.isEmpty())
        a.nextPage = false;
}

// The earliest place at or after from where one of the lines stands in the
// upper-cased text; the line's length in length; -1 when none does.
qsizetype EarliestOf(QStringView upper, const Lines& lines, qsizetype from, qsizetype& length)
{
    qsizetype best = -1;
    for (const QString& line : lines) {
        const qsizetype at = upper.indexOf(line, from);
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            length = line.size();
        }
    }
    return best;
}

// The listings of the page that the extraction keeps, counted up to limit:
// the records between the page's output markers (its whole text without
// them), each from a record beginning to its end (or the next beginning),
// less those that the definition's exclusions leave out. Text outside the
// listings' block and the excluded records (advertisements) are no listings.
qint32 KeptListings(const PageJudgement& judge, const Lines& begins, qint32 limit)
{
    CEngineConfig config;
    config.Initialize(judge.engineKey);
    const QString& upper = judge.UpperPage();
    const bool sponsored = !config.GetText(QStringLiteral("SponsoredListing")).isEmpty();
    const QString beginList =
        Upper(config.GetText(sponsored ? QStringLiteral("SponsoredOutputBegin") : QStringLiteral("OutputBegin")));
    const QString endList =
        Upper(config.GetText(sponsored ? QStringLiteral("SponsoredOutputEnd") : QStringLiteral("OutputEnd")));
    qint32 begin = MissionModule::GetPositionalKeyPos(upper, beginList, true);
    if (begin <= 0)
        begin = 1;
    QStringView block = QStringView(upper).sliced(begin - 1);
    const qint32 end = MissionModule::GetPositionalKeyPos(block, endList, false);
    if (end > 0)
        block = block.first(end - 1);

    Lines ends;
    for (const QString& rawLine : ListLines(config.GetText(QStringLiteral("RecordEnd")), false)) {
        const QString line = Upper(MissionModule::ExpandCharCodes(rawLine.trimmed()));
        if (!line.isEmpty())
            ends.append(line);
    }
    const QString exclusions = config.GetText(QStringLiteral("ExcludeRecordString"));
    qint32 count = 0;
    qsizetype beginLength = 0;
    for (qsizetype at = EarliestOf(block, begins, 0, beginLength); at >= 0 && count < limit;) {
        qsizetype endLength = 0;
        const qsizetype nextBegin = EarliestOf(block, begins, at + beginLength, endLength);
        qsizetype recordEnd = -1;
        if (!ends.isEmpty()) {
            const qsizetype endAt = EarliestOf(block, ends, at, endLength);
            if (endAt >= 0)
                recordEnd = endAt + endLength;
        }
        if (recordEnd < 0)
            recordEnd = nextBegin < 0 ? block.size() : nextBegin;
        const QStringView record = block.sliced(at, recordEnd - at);
        if (exclusions.isEmpty() || !MissionModule::TestIfMissingUpper(judge.engineKey, exclusions, record, true))
            ++count;
        if (nextBegin < 0)
            break;
        at = EarliestOf(block, begins, std::max(recordEnd, at + 1), beginLength);
    }
    return count;
}

// True when the page is the last of the results: it holds the engine's
// no-matches text, or fewer listings than a page of listings (as the
// extraction keeps them: inside the listings' block, advertisements and other
// excluded records left out). A page whose listings the definition gives no
// way to count counts as the last.
bool IsLastResultPage(const PageJudgement& judge)
{
    LastPageMarkers read;
    const LastPageMarkers& markers = LastPageMarkersOf(judge.engineKey, read);
    for (const QString& line : markers.noMatches) {
        if (judge.Contains(line))
            return true;
    }
    const qint32 perPage = judge.search.RecordsReturnedAtATime();
    if (perPage <= 0 || !markers.countable)
        return true;
    return KeptListings(judge, markers.begins, perPage) < perPage;
}

// A page that ends the paging before the last page of the results names the
// key that ended it (a page with no further page, of an engine with markers).
[[gnu::noinline]] void NoteStoppedPaging(PageJudgement& judge, qint32 position)
{
    auto& a = judge.args;
    if (position > 0)
        a.pagingStopKey = QStringLiteral("NextPageExtractCode");
    else if (!IsLastResultPage(judge))
        a.pagingStopKey = QStringLiteral("NextPageString");
}

// The record count starts again on a page that shows one of the reset markers.
[[gnu::noinline]] void TakeResetMarker(PageJudgement& judge, const QString& resetIn)
{
    for (const QString& rawLine : ListLines(resetIn, true)) {
        const QString line = MissionModule::ExpandCharCodes(rawLine);
        if (judge.Contains(Upper(line))) {
            judge.args.resetList = line;
            break;
        }
    }
}

// The user's domain is listed, on a search that stops at its first listing:
// no further pages.
[[gnu::noinline]] void StopWhenDomainListed(PageJudgement& judge)
{
    auto& a = judge.args;
    CEngineConfig config;
    config.Initialize(judge.engineKey);
    if (URLModule::GetUrlStartPositionInUpper(judge.UpperPage(), Upper(a.domainName), config, false, false) != 0) {
        a.nextPage = false;
        a.pagingStopKey.clear(); // stopped on purpose
    }
}

// A page is complete when an end-of-page marker stands in its last 110 characters.
bool IsComplete(const PageJudgement& judge)
{
    for (const QString& marker : Kept().endMarkers.Of(judge.search.EndOfPageString(), EndMarkersOf)) {
        if (judge.TailContains(marker, 110))
            return true;
    }
    return false;
}

// The page analysis' markers: records count from a CriticIncludeFromHereOn
// text on, and a CriticExcludeEntirePage text leaves the page out.
[[gnu::noinline]] void MarkCriticRecords(PageJudgement& judge)
{
    auto& a = judge.args;
    const Lines includeFrom = ListLines(judge.search.CriticIncludeFromHereOn(), true);
    if (!includeFrom.isEmpty() && !a.includeRecords) {
        for (const QString& line : includeFrom) {
            if (judge.Contains(Upper(MissionModule::ExpandCharCodes(line)))) {
                a.includeRecords = true;
                break;
            }
        }
    }
    const Lines excludePage = ListLines(judge.search.CriticExcludeEntirePage(), true);
    if (!excludePage.isEmpty()) {
        a.pageExcluded = false;
        for (const QString& line : excludePage) {
            if (judge.Contains(Upper(MissionModule::ExpandCharCodes(line)))) {
                a.pageExcluded = true;
                break;
            }
        }
    }
}

// ---- the judgement

// The key of an engine's definition, and the context a judgement's macros
// are expanded in, as they are kept from page to page.
[[gnu::noinline]] QString EngineKeyOf(const QString& name)
{
    return CommonProcs::EngineKey(name);
}

[[gnu::noinline]] QString ContextOf(const QString& endMarkers)
{
    return QStringLiteral("CF_NP::KW: ") + endMarkers;
}

bool Judge(EngineClass& search, PageSource page, MissionModule2::NextPageArgs& args, const QString& resetIn)
{
    if (page.IsEmpty()) {
        args.nextPage = false;
        return false;
    }
    KeptSettings& kept = Kept();
    // The key the engine's definition is read under: the user's own engine is
    // defined under its own key (Custom.cfg), not under its name's.
    const QString customKey = CustomEngine::Is(search.EngineName()) ? CustomEngine::Key() : QString();
    const QString& engineKey =
        !customKey.isEmpty()
            ? customKey
            : kept.engineKey.Of(search.EngineName(), EngineKeyOf);
    const QString& context = kept.context.Of(search.EndOfPageString(), ContextOf);
    PageJudgement judge{search, page, args, engineKey, context, std::nullopt, std::nullopt};

    if (TakesIncludedFile(judge))
        return true;
    if ((!args.retryList.isEmpty() && AsksToBeAskedAgain(judge))
        || (!search.FailString().isEmpty() && IsFailurePage(judge)))
        return false;
    if (!search.SoapRequestEnvelope().isEmpty()) {
        args.nextPage = true;
        return true;
    }
    if (args.parsePatternFlag)
        return ReadSearchForm(judge);

    const qint32 position = NextPageMarkerPosition(judge);
    if (position > 0)
        args.nextPage = true;
    if (!search.CriticExcludeRecord().isEmpty())
        CountExcludedRecords(judge);
    if (!search.ServersBusy().isEmpty() && ServersBusy(judge))
        return false;
    if (!search.NextPageExtractCode().isEmpty())
        TakeNextRequest(judge, position);
    if (!args.nextPage && !search.NextPage().isEmpty())
        NoteStoppedPaging(judge, position);
    if (!resetIn.isEmpty())
        TakeResetMarker(judge, resetIn);
    if (args.stopAfterFirst)
        StopWhenDomainListed(judge);
    if (!IsComplete(judge))
        return false;
    if (!search.CriticIncludeFromHereOn().isEmpty() || !search.CriticExcludeEntirePage().isEmpty())
        MarkCriticRecords(judge);
    return true;
}

// The judgement of the page saved beside the search's results file.
[[gnu::noinline]] bool JudgeSavedPage(EngineClass& search, NextPageArgs& args, const QString& resetIn)
{
    const QString file = modSerpcompass::ChangeFileExtension(search.LocalFileName(), QStringLiteral("TMP"));
    CFile input;
    if (!input.OpenFile(file, CFile::ModeBinaryReadShared, false, true))
        return false;
    const qint64 length = input.Length();
    const QByteArray bytes = length > 0 ? input.ReadBytes(length) : QByteArray();
    input.CloseFile();
    const QString page = TextCodec::Decode(bytes, search.CodePage());
    return Judge(search, PageSource{&page, {}}, args, resetIn);
}

bool Run(EngineClass& search, const PageSource* given, NextPageArgs& args)
{
    // The judgement's entry and exit are traced, with the engine's name, only
    // by a trace that writes every entry: a page is judged with it off, most
    // often, and then no scope is made unless an error is to be reported.
    std::optional<TraceScope> trace;
    const auto enter = [&trace, &search](bool withName) {
        trace.emplace(QStringLiteral("MissionModule2"), QStringLiteral("Function CompleteFile_NextPage"),
                      withName ? std::initializer_list<TraceArg>{{QStringLiteral("sEngine"), search.EngineName()}}
                               : std::initializer_list<TraceArg>{});
    };
    if (TraceLog::Instance().CurrentSettings().writeToDisk >= 2)
        enter(true);
    const QString resetIn = args.resetList;
    args.resetList.clear();
    args.nextRequest.clear();
    args.pageExcluded = false;
    args.excludedRecordCount = 0;
    args.retry = false;
    args.referrerOnParse = false;
    args.failureMessage.clear();
    args.pagingStopKey.clear();
    try {
        if (args.cookiePage) {
            args.parsePatternFlag = false;
            args.nextPage = true;
            args.resetList = QStringLiteral("yes");
            return true;
        }
        if (given != nullptr)
            return Judge(search, *given, args, resetIn);
        return JudgeSavedPage(search, args, resetIn);
    } catch (const std::exception& error) {
        if (!trace)
            enter(false);
        trace->Error(error);
    }
    return false;
}

} // namespace

bool CompleteFile_NextPage(EngineClass& search, NextPageArgs& args)
{
    return Run(search, nullptr, args);
}

bool CompleteFile_NextPageText(EngineClass& search, const QString& pageText, NextPageArgs& args)
{
    const PageSource page{&pageText, {}};
    return Run(search, &page, args);
}

bool CompleteFile_NextPageAscii(EngineClass& search, QLatin1StringView asciiPage, NextPageArgs& args)
{
    const PageSource page{nullptr, asciiPage};
    return Run(search, &page, args);
}

} // namespace MissionModule2
