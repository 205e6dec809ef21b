// The result records of a saved page: cutting, exclusion, cleaning, and the
// user-domain and competitor tests of listed URLs.
#include "reports/reports.h"

#include "services/global_stores.h"
#include "core/run_state.h"
#include "missions/ireport_settings.h"
#include "core/html_char_encoding.h"
#include "services/cached_engine_value.h"
#include "engines/custom_engine.h"
#include "engines/definition_messages.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "missions/imission_run_form.h"
#include "reports/report_escaping.h"
#include "reports/tag_stripping.h"
#include "core/common_module.h"
#include "engines/macro_language.h"
#include "services/config_error_report.h"

#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString TrimSpaces(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// The CR LF lines of a marker text, upper-cased, trimmed of the blanks they
// are written with, then their character codes written out (a "{A:32}" at a
// line's end stays a blank), empty ones dropped.
QStringList MarkerLines(const QString& text)
{
    QStringList lines;
    for (const QString& piece : text.split(CrLf)) {
        // Upper-casing comes after the codes are expanded, so a letter written as a code is
        // upper-cased too. The lines are searched for in the upper-cased page, where a lower-case
        // letter would find nothing.
        const QString line = CommonModule::ToUpperCase(MissionModule::ExpandCharCodes(TrimSpaces(piece)));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Settings reach this as text. An empty or non-numeric value counts as false and a negative number
// as true, so a switch may be stored as "-1" or as "1".
bool NonZero(const QVariant& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && number != 0;
}

QString RemovePrefix(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
}

// The text without a leading "http://", "https://" and "www." (any letter
// case) and one trailing "/".
QString WithoutSchemeAndWww(const QString& text)
{
    QString s = RemovePrefix(text, QStringLiteral("http://"));
    s = RemovePrefix(s, QStringLiteral("https://"));
    s = RemovePrefix(s, QStringLiteral("www."));
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// True when the host is the domain or lies under it (whole labels).
bool HostUnder(const QString& host, const QString& domain)
{
    // Without this test an empty domain would pass the suffix check below, because every text ends
    // with the empty text.
    if (domain.isEmpty())
        return false;
    if (host.size() == domain.size())
        return host == domain;
    // The character just before the suffix must be a dot. For "SHOP.A.COM" and "A.COM" it is at 10
    // - 5 - 1 = 4, a dot, so the host matches; for "BA.COM" it is at 0, the "B", so it does not.
    // The comparison is case-sensitive, so both texts must arrive in the same letter case.
    return host.size() > domain.size() && host.endsWith(domain) && host.at(host.size() - domain.size() - 1) == u'.';
}

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Cutting records

void CReports::RebuildMarkerCache(CEngineConfig& engineConfig)
{
    // The marker lists belong to the engine named here. GetNextRecord compares this name with its
    // configuration's and rebuilds the lists only when the two differ, so a marker edited for the
    // same engine does not by itself cause a rebuild.
    m_sMarkerEngineKey = engineConfig.SearchEngine();
    // An engine with any text in SponsoredListing is cut by the sponsored pair of markers. The
    // choice covers begin and end together, so the two kinds are never mixed.
    const bool sponsored = !engineConfig.GetText(QStringLiteral("SponsoredListing")).isEmpty();
    const QString begin = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordBegin")
                                                         : QStringLiteral("RecordBegin"));
    const QString end = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordEnd")
                                                       : QStringLiteral("RecordEnd"));
    m_bReturnFirstMatchInSequence = NonZero(engineConfig.GetValue(QStringLiteral("ReturnFirstMatchInSequence"),
                                                                  QStringLiteral("0")));
    m_asRecordBegins = MarkerLines(begin);
    m_asRecordEnds = MarkerLines(end);
    // The kept places are indexed by marker line, so they mean nothing for new lists. Clearing the
    // content pointer makes GetNextRecord drop them before its next search.
    m_markerContent = nullptr;
}

qint32 CReports::FindFirstOf(const QString& contentUpper, const QStringList& lines, qint32 start,
                             bool firstInSequence, QList<qint32>& cacheFrom, QList<qint32>& cacheFound,
                             qsizetype& lineFound)
{
    // Each line's first place from a start is kept: a later search from a
    // start between the kept start and the kept place finds the same place,
    // so a walk over one page searches every part of it once per line.
    if (cacheFrom.size() != lines.size()) {
        // The -1 marks a line as not searched yet, as a real start is at least 1. Only the number
        // of lines is compared here, so the caller must clear both lists whenever the page or the
        // markers change.
        cacheFrom = QList<qint32>(lines.size(), -1);
        cacheFound = QList<qint32>(lines.size(), 0);
    }
    qint32 best = 0;
    lineFound = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qint32 found = 0;
        // If a search from 10 found 40, a start of 25 can reuse 40, but 41 lies past it and 5
        // might find an earlier place, so both search again. A kept 0 holds for every later start,
        // since what is absent from 10 onwards is absent from 25 onwards.
        const bool cached = cacheFrom.at(i) >= 1 && start >= cacheFrom.at(i) &&
                            (cacheFound.at(i) == 0 || start <= cacheFound.at(i));
        if (cached) {
            found = cacheFound.at(i);
        } else {
            // Places are 1-based here and 0-based in Qt, hence the -1 going in and the +1 coming
            // out. The start must be at least 1: a negative index would make indexOf count from
            // the end of the text.
            const qsizetype at = contentUpper.indexOf(lines.at(i), start - 1);
            found = at < 0 ? 0 : qint32(at + 1);
            cacheFrom[i] = start;
            cacheFound[i] = found;
        }
        // The strict comparison lets the earlier line of the list win when two lines are found at
        // the same place. This matters for end markers, because the length of the winning line
        // decides where the record stops.
        if (found > 0 && (best == 0 || found < best)) {
            best = found;
            lineFound = i;
            if (firstInSequence)
                break;
        }
    }
    return best;
}

void CReports::ReportEngineFailure(const EngineClass& search, const QString& code) const
{
    // The user's own engine is not in the definitions the maker corrects.
    if (CustomEngine::Is(search.EngineName()))
        return;
    // A search with a URL is reported by that URL, any other by its keyword. The same test picks
    // the suffix of the code, so "RE_NF_" is sent as "RE_NF_URL" or "RE_NF_KW".
    const bool url = !search.Url().isEmpty();
    QString details = url ? QStringLiteral("URL=") + search.Url() + QStringLiteral(", UTxt=") + search.URLUniqueString()
                          : QStringLiteral("KW=") + search.Keyword();
    details += QStringLiteral(", NumMatches=") + QString::number(search.NumMatches());
    GlobalModule::SendConfigError(CommonProcs::EngineKey(search.EngineName()),
                                  code + (url ? QStringLiteral("URL") : QStringLiteral("KW")), details, 0);
}

// Cuts one record out of the page per call. On success recordStart is the record's first character
// and nextStart the place just after its end, both 1-based, so passing nextStart back as
// recordStart continues the walk. On failure both are 0, and record is either empty or holds an
// error message in HTML. Markers are found in contentUpper but the record is cut from content, so
// the two texts must agree position by position.
bool CReports::GetNextRecord(const QString& content, const QString& contentUpper, qint32& recordStart,
                             qint32& nextStart, QString& record, EngineClass& search, const QString& detailFileUrl,
                             const QString& searchType, const QString& localFileName, CEngineConfig& engineConfig)
{
    qint32 mark = ClockMark();
    if (engineConfig.SearchEngine() != m_sMarkerEngineKey)
        RebuildMarkerCache(engineConfig);
    // A 0 left by a failed call counts as a new walk from the top of the page, so a caller must
    // stop on the return value rather than simply call again.
    if (recordStart <= 0)
        recordStart = 1;
    // A new content (or a walk that starts again) forgets the places found.
    if (recordStart == 1 || m_markerContent != contentUpper.constData() ||
        m_markerContentSize != contentUpper.size()) {
        // A page is recognised by the address and length of its text, which avoids comparing whole
        // pages for each record. The test for recordStart 1 covers a different page of equal
        // length that happens to occupy the same memory.
        m_markerContent = contentUpper.constData();
        m_markerContentSize = contentUpper.size();
        m_beginFrom.clear();
        m_beginFound.clear();
        m_endFrom.clear();
        m_endFound.clear();
    }

    // With this setting a page that lacks its markers is taken as a search without results: the
    // walk ends with an empty record, and no failure is recorded or reported.
    const bool blankResults = NonZero(engineConfig.GetValue(QStringLiteral("URLReturnsBlankResults"),
                                                            QStringLiteral("0")));
    qint32 begin = 0;
    QString beginLine;
    if (!m_asRecordBegins.isEmpty()) {
        qsizetype line = -1;
        begin = FindFirstOf(contentUpper, m_asRecordBegins, recordStart, m_bReturnFirstMatchInSequence, m_beginFrom,
                            m_beginFound, line);
        if (line >= 0)
            beginLine = m_asRecordBegins.at(line);
    } else {
        begin = recordStart;
    }
    YieldIfDue(mark);

    // The record of a failed search: the error message, the engine's failure
    // (by code) and the localised notice with its closing tags.
    auto failed = [&](const QString& code, qint32 textId, const QString& notice, const QString& closing) {
        RecordFailedSearch(search, detailFileUrl, searchType);
        record = FormatErrorMessage(search, localFileName, searchType) + CrLf;
        ReportEngineFailure(search, code);
        record += CommonModule::GetLocalizedString(textId, notice) + closing;
    };

    if (begin > 0) {
        qint32 end = 0;
        if (!m_asRecordEnds.isEmpty()) {
            qsizetype line = -1;
            // The search for the end starts at the record's own first character, so an earlier end
            // marker cannot close it. With begin at 10 and a 5-character end marker at 50, end is
            // 55 and the record covers 10 to 54, end marker included.
            const qint32 at = FindFirstOf(contentUpper, m_asRecordEnds, begin, m_bReturnFirstMatchInSequence,
                                          m_endFrom, m_endFound, line);
            if (at > 0)
                end = at + qint32(m_asRecordEnds.at(line).size());
        } else {
            // Without end markers a record runs up to the next occurrence of the same line that
            // opened it; the other begin lines do not close it. With a begin line at 10 and its
            // next occurrence at 30, end is 30 and the record covers 10 to 29.
            const qsizetype from = qsizetype(begin) + beginLine.size(); // 0-based index of 1-based begin+len+1
            const qsizetype at = from <= contentUpper.size() ? contentUpper.indexOf(beginLine, from) : -1;
            end = at < 0 ? qint32(content.size()) : qint32(at + 1);
        }
        YieldIfDue(mark);
        if (end > 0) {
            recordStart = begin;
            nextStart = end;
            record = content.mid(begin - 1, end - begin);
            return true;
        }
        // Once a begin marker was found, a missing end marker is a failure anywhere in the page,
        // unlike a missing begin marker, which counts as one only at the start of the walk.
        if (!blankResults) {
            failed(QStringLiteral("RE_NF_"), 1306,
                   QStringLiteral("[<B>ERROR MESSAGE:</B> 'Record end string was not found in search results.']"),
                   QStringLiteral("<BR>"));
        } else {
            // The record is passed by reference and may still hold the previous listing, so it is
            // emptied when there is no message to put in it.
            record.clear();
        }
    } else if (!blankResults && recordStart == 1) {
        // Only a walk that finds no begin marker from the very start of the page has failed. Later
        // in the page the same result just means that the last record has been read.
        failed(QStringLiteral("RB_NF_"), 1304,
               QStringLiteral("[<B>ERROR MESSAGE:</B> 'Record begin string was not found in search results.]'"),
               QStringLiteral("<BR><BR></B>"));
    } else {
        record.clear();
    }
    recordStart = 0;
    nextStart = 0;
    return false;
}

QString CReports::FormatErrorMessage(const EngineClass& search, const QString& localFileName,
                                     const QString& searchType) const
{
    using namespace ReportEscaping;
    // This escaped name is for the sentences that go into the report as HTML. The texts that pass
    // through HtmlText as a whole take the raw name instead, as otherwise it would be escaped
    // twice.
    const QString engine = HtmlText(search.EngineName());
    QString text;
    // Messages of searches other than URL searches get a named anchor built from the engine's pack
    // name and the keyword, so a link can jump to the message of one particular search. The
    // closing tag below depends on the same flag.
    const bool anchor = searchType != QLatin1String("URL");
    if (anchor)
        text += QStringLiteral("<A NAME=\"") + HtmlAttribute(QStringLiteral("URLERROR") + search.PackName() +
                                                              search.Keyword()) +
                QStringLiteral("\">");
    text += QStringLiteral("<B>") + CommonModule::GetLocalizedString(1318, QStringLiteral("ERROR OCCURRED:")) +
            QStringLiteral("</B>");
    if (anchor)
        text += QStringLiteral("</A>");
    text += QLatin1Char(' ') +
            CommonModule::GetLocalizedString(1319, QStringLiteral("The content results for %1 was not in the "
                                                                  "expected format."))
                .replace(QStringLiteral("%1"), engine) +
            QStringLiteral("  ") +
            CommonModule::GetLocalizedString(1320, QStringLiteral("There's two possible causes for this:")) +
            QStringLiteral("<BR>") + CrLf +
            CommonModule::GetLocalizedString(
                1321, QStringLiteral("1) An error occurred while querying the engine such as 'Server is temporarily "
                                     "unavailable'.  In other cases, results may come back incomplete or truncated. "
                                     "Engines are not yet 100% reliable. If this is the case, you may simply need to "
                                     "re-run the reports.")) +
            QStringLiteral("<BR>");
    // Without a mission form there are no settings, and the message then takes the longer variant
    // with the link and the definition keys.
    IReportSettings* settings = m_frmMission ? m_frmMission->ReportSettings() : nullptr;
    // The second cause names the engine, the keys and the file to correct,
    // and claims nothing that did not happen: no report leaves the machine.
    const bool custom = CustomEngine::Is(search.EngineName());
    const QString pack = CustomEngine::DefinitionKey(search.EngineName());
    // The values are filled in unescaped because the finished sentence goes through HtmlText when
    // it is appended. Escaping them here would show entities in the report.
    const QString definitionCause =
        CommonProcs::FillPlaceholders(
            CommonModule::GetLocalizedString(
                1324, QStringLiteral("2) %1 may have changed the format of its result pages, so that the record "
                                     "markers of its engine definition (the keys %2RecordBegin and %2RecordEnd in "
                                     "%3) no longer fit them. Correct them there and run the mission again.")),
            {QStringLiteral("%1"), search.EngineName(), QStringLiteral("%2"), pack, QStringLiteral("%3"),
             custom ? CustomEngine::DefinitionsFile() : EngineDefinitions::DefinitionsFile()});
    if (settings && settings->SuppressMentionOfSerpcompass()) {
        // Reports for a client name no file of this machine.
        text += HtmlText(CommonModule::GetLocalizedString(
                             1322, QStringLiteral("2) %1 may have changed the format of its result pages in a way "
                                                  "its engine definition does not read yet."))
                             .replace(QStringLiteral("%1"), search.EngineName())) +
                QStringLiteral("<BR><BR>");
    } else {
        text += QStringLiteral("<!--ACTUAL PAGE (ERROR) -->");
        // Only the file name part of the saved page goes into the link, so the folder it was saved
        // in does not appear in the report.
        const QString pageLink = QStringLiteral("<A HREF=\"") +
                                 LinkHref(CommonProcs::FileNamePart(localFileName), true) + QStringLiteral("\">");
        // This sentence is not escaped: its text carries markup of its own, and the two
        // placeholders are replaced by the opening and closing tags of the link.
        text += CommonProcs::ReplacePairs(
                    CommonModule::GetLocalizedString(1323, QStringLiteral("{BEGINTAG}View the <i>actual</i> search "
                                                                          "results page{ENDTAG} to see if there were "
                                                                          "problems in the search.  If so, try the "
                                                                          "search again.")),
                    {QStringLiteral("{BEGINTAG}"), pageLink, QStringLiteral("{ENDTAG}"), QStringLiteral("</A>")}) +
                QStringLiteral("<BR>") + HtmlText(definitionCause) + QStringLiteral("<BR><BR>");
    }
    if (GlobalModule::Switches().gbDesignMode)
        text += QStringLiteral("<BR>") + HtmlText(search.SearchURL()) + QStringLiteral("<BR>");
    return text;
}

// ---------------------------------------------------------------------------
// Exclusion and cleaning

bool CReports::IsExcludedRecord(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig)
{
    // An empty record is reported as not excluded, so false does not mean that there is a listing
    // to show.
    if (record.isEmpty())
        return false;
    // Here the caller says whether the record is sponsored, whereas the markers that cut it were
    // chosen from the engine's SponsoredListing setting.
    const QString lines = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredExcludeRecordString")
                                                         : QStringLiteral("ExcludeRecordString"));
    if (lines.isEmpty())
        return false;
    return MissionModule::TestIfMissing(search.PackName(), lines, record, true);
}

QString CReports::CleanRecord(EngineClass& search, const QString& record, bool sponsored, CEngineConfig& engineConfig)
{
    // Decoding comes last, so the strip rules are matched against the percent escapes as the page
    // wrote them, and a rule has to spell them the same way.
    return DecodeListingEscapes(CleanRecordKeepingEscapes(search, record, sponsored, engineConfig), engineConfig);
}

// Turns a raw record into listing text in fixed steps: rebuild a SOAP answer as HTML, apply the
// two global strip rules, apply the engine's two rules, then remove tags. Each step works on what
// the one before it left, so moving one changes what the later rules can match.
QString CReports::CleanRecordKeepingEscapes(EngineClass& search, const QString& record, bool sponsored,
                                            CEngineConfig& engineConfig)
{
    QString bare = record;
    // The breaks are removed only from a copy used for this test, so a record of nothing but
    // blanks and line breaks comes back empty. In other records the inner line breaks stay,
    // because the strip rules may match them.
    bare.remove(QLatin1Char('\r'));
    bare.remove(QLatin1Char('\n'));
    if (TrimSpaces(bare).isEmpty())
        return {};
    QString text = TrimSpaces(record);

    // A SOAP answer has fields instead of markup. Title, snippet and URL are put together as an
    // HTML link with text, so that the steps below can treat it like a record cut from a page.
    if (!search.SoapRequestEnvelope().isEmpty()) {
        const QString title = MissionModule::TextBetween(text, engineConfig.GetText(QStringLiteral("SoapTitleBegin")),
                                                         engineConfig.GetText(QStringLiteral("SoapTitleEnd")));
        const QString snippet = MissionModule::TextBetween(
            text, engineConfig.GetText(QStringLiteral("SoapSnippetBegin")),
            engineConfig.GetText(QStringLiteral("SoapSnippetEnd")));
        const QString url = MissionModule::TextBetween(text, engineConfig.GetText(QStringLiteral("SoapUrlBegin")),
                                                       engineConfig.GetText(QStringLiteral("SoapUrlEnd")));
        // The rebuilt listing puts a marker comment right before its URL. If the engine has no
        // StripURLBegin value, that marker is stored as one. It happens once per engine, as the
        // value is no longer empty afterwards, and a configured value is left alone.
        const QString stripKey = search.PackName() + QStringLiteral("StripURLBegin");
        if (GlobalModule::EngineConfig().Get(stripKey, QString()).toString().isEmpty()) {
            GlobalModule::EngineConfig().Set(stripKey, QStringLiteral("<!--UrlStart-->"));
            // The readers of this engine's values see the new value from now on.
            URLModule::ClearCachedEngineValues();
            // The name is copied before the configuration is initialised with an empty one, so
            // that the same engine can be loaded again with the new value.
            const QString key = engineConfig.SearchEngine();
            engineConfig.Initialize(QString());
            engineConfig.Initialize(key);
        }
        const QString linkStart = QStringLiteral("<a href=\"") + url + QStringLiteral("\">");
        // With neither title nor snippet the URL itself becomes the text of the link. Both forms
        // place the marker directly in front of the URL.
        if (!title.isEmpty() || !snippet.isEmpty())
            text = linkStart + title + QStringLiteral("</a><br>") + snippet + QStringLiteral("<br><!--UrlStart-->") + url;
        else
            text = linkStart + QStringLiteral("<!--UrlStart-->") + url + QStringLiteral("</a>");
        // Titles and snippets can carry their markup as entities. Decoding them here turns it into
        // real tags, which the rules and the tag removal below can then see.
        text = modHTMLCharEncoding::DecodeEntities(text);
    }

    const QString context = QStringLiteral("KW: ") + (search.Url().isEmpty() ? search.Keyword() : search.URLUniqueString()) +
                            QStringLiteral(", NumMatches: ") + QString::number(search.NumMatches());
    // The text is captured by reference, so every rule is expanded against the record as the
    // earlier rules left it, not as it was cut.
    auto expand = [&](const QString& rules) {
        return GlobalModule::ExpandMacros(rules, text, search.PackName(), 3, nullptr, context);
    };

    // An engine can switch off the global block rule and the global string rule separately. Both
    // default to on, and they run before the engine's own rules.
    if (!NonZero(engineConfig.GetValue(QStringLiteral("DisableGlobalActiveRSB"), QStringLiteral("0")))) {
        const QString rules = engineConfig.GetText(QStringLiteral("GlobalActiveRecordStripBlock"));
        if (!rules.isEmpty())
            text = MissionModule::ApplyReplaceMacros(expand(rules), text);
    }
    if (!NonZero(engineConfig.GetValue(QStringLiteral("DisableGlobalActiveRSS"), QStringLiteral("0")))) {
        const QString rules = engineConfig.GetText(QStringLiteral("GlobalActiveRecordStripString"));
        if (!rules.isEmpty())
            text = MissionModule::ApplyReplaceList(expand(rules), text);
    }
    const QString blocks = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordStripBlock")
                                                          : QStringLiteral("RecordStripBlock"));
    if (!blocks.isEmpty())
        text = MissionModule::ApplyReplaceMacros(expand(blocks), text);
    const QString strings = engineConfig.GetText(sponsored ? QStringLiteral("SponsoredRecordStripString")
                                                           : QStringLiteral("RecordStripString"));
    if (!strings.isEmpty())
        text = MissionModule::ApplyReplaceList(expand(strings), text);

    // Tags go last because the rules above may use them to find what they remove. Either the
    // engine's setting or the report's own flag keeps all of them; otherwise the tags on the
    // exclusion list stay.
    if (!NonZero(engineConfig.GetValue(QStringLiteral("DontStripHTMLTags"), QStringLiteral("0"))) &&
        !m_bDontStripHTMLTags)
        text = Reports1::StripTagsExcept(text, m_asEngineStripExcludedTags);
    return text;
}

// Decodes percent escapes in the visible text only and copies tags unchanged, so the addresses
// inside attributes keep their escapes. The default of "-1" means that decoding is on unless the
// engine turns it off.
QString CReports::DecodeListingEscapes(const QString& text, CEngineConfig& engineConfig)
{
    if (!text.contains(QLatin1Char('%')) ||
        !NonZero(engineConfig.GetValue(QStringLiteral("LinkCGIDecode"), QStringLiteral("-1"))))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        // A tag: "<" and a letter, "/" or "!", up to its ">" outside quotes.
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        qsizetype tagEnd = -1;
        if (open >= 0 && open + 1 < text.size()) {
            const QChar next = text.at(open + 1);
            if (next.isLetter() || next == u'/' || next == u'!') {
                // Holds the quote character that opened the current attribute value. A ">" inside
                // quotes does not end the tag, and only the same kind of quote closes the value.
                QChar quote;
                for (qsizetype i = open + 1; i < text.size(); ++i) {
                    const QChar c = text.at(i);
                    if (!quote.isNull()) {
                        if (c == quote)
                            quote = QChar();
                    } else if (c == u'"' || c == u'\'') {
                        quote = c;
                    } else if (c == u'>') {
                        tagEnd = i + 1;
                        break;
                    }
                }
            }
        }
        if (open < 0) {
            result += DecodePercentEscapes(text.mid(at));
            break;
        }
        if (tagEnd < 0) {
            // This "<" opens no tag, as in "5 < 6", or its tag is never closed. It is copied as
            // text and the scan resumes just after it, so each pass moves forward and the loop
            // ends.
            result += DecodePercentEscapes(text.mid(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        result += DecodePercentEscapes(text.mid(at, open - at));
        result += QStringView(text).mid(open, tagEnd - open);
        at = tagEnd;
    }
    return result;
}

// Decodes each escape once. A run of escapes is first tried as UTF-8: "%C3%A9" gives the bytes C3
// and A9, which are one letter, U+00E9. A run that is pure ASCII or not valid UTF-8 is decoded one
// escape at a time, so a lone "%E9" gives U+00E9 directly from its value.
QString CReports::DecodePercentEscapes(const QString& text)
{
    QString s = text;
    qsizetype at = s.indexOf(QLatin1Char('%'));
    while (at >= 0) {
        // A run of whole escapes that spells UTF-8 (beyond ASCII) is read as UTF-8.
        QByteArray run;
        qsizetype end = at;
        while (end + 2 < s.size() && s.at(end) == u'%' && HexDigit(s.at(end + 1)) >= 0 &&
               HexDigit(s.at(end + 2)) >= 0) {
            run += static_cast<char>(HexDigit(s.at(end + 1)) * 16 + HexDigit(s.at(end + 2)));
            end += 3;
        }
        const bool beyondAscii =
            std::any_of(run.cbegin(), run.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (beyondAscii && TextCodec::IsValidUtf8(run)) {
            const QString decoded = TextCodec::Decode(run, TextCodec::Utf8);
            s.replace(at, end - at, decoded);
            // The search continues behind the decoded text, so a "%" that came out of the run is
            // not read as the start of another escape.
            at = s.indexOf(QLatin1Char('%'), at + decoded.size());
            continue;
        }
        // At the very end of the text a single hex digit is enough, so a final "%4" becomes the
        // character with value 4. A "%" with nothing after it, or followed by a character that is
        // not a hex digit, stays as it is.
        const qsizetype available = qMin<qsizetype>(2, s.size() - at - 1);
        int value = -1;
        if (available > 0) {
            value = 0;
            for (qsizetype i = 1; i <= available; ++i) {
                const int digit = HexDigit(s.at(at + i));
                if (digit < 0) {
                    value = -1;
                    break;
                }
                value = value * 16 + digit;
            }
        }
        if (value >= 0)
            s.replace(at, available + 1, QChar(value));
        // Moving on by one keeps a decoded "%" from being decoded again: "%2541" becomes "%41" and
        // stays so.
        at = s.indexOf(QLatin1Char('%'), at + 1);
    }
    return s;
}

// ---------------------------------------------------------------------------
// The user's and the competitors' domains

void CReports::BuildUserDomains()
{
    m_asUserDomains.clear();
    const QString box = m_frmMission ? m_frmMission->DomainNameText() : QString();
    for (const QString& piece : CommonModule::ToUpperCase(box).split(QLatin1Char(','))) {
        QString entry = TrimSpaces(piece);
        entry = RemovePrefix(entry, QStringLiteral("HTTP://"));
        entry = RemovePrefix(entry, QStringLiteral("HTTPS://"));
        entry = RemovePrefix(entry, QStringLiteral("WWW."));
        if (entry.endsWith(QLatin1Char('/')))
            entry.chop(1);
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        DomainEntry domain;
        domain.host = slash < 0 ? entry : entry.left(slash);
        domain.path = slash < 0 ? QString() : entry.mid(slash);
        // Empty pieces are kept as entries without a host. An empty box therefore still gives a
        // count of 1, and IsUserDomainUrl, which builds the list when the count is 0, does not
        // rebuild it for every URL.
        m_asUserDomains.append(domain);
    }
    m_nUserDomainCount = qint32(m_asUserDomains.size());
}

bool CReports::IsUserDomainUrl(const QString& url)
{
    QString u = CommonModule::ToUpperCase(TrimSpaces(url));
    u = RemovePrefix(u, QStringLiteral("HTTP://"));
    u = RemovePrefix(u, QStringLiteral("HTTPS://"));
    u = RemovePrefix(u, QStringLiteral("WWW."));
    if (u.endsWith(QLatin1Char('/')))
        u.chop(1);
    if (u.isEmpty())
        return false;
    // The query is cut before host and path are separated, so a "/" inside it is not taken for the
    // start of the path. A text that was only a query is empty afterwards, which is why emptiness
    // is tested again.
    const qsizetype query = u.indexOf(QLatin1Char('?'));
    if (query >= 0)
        u.truncate(query);
    if (u.isEmpty())
        return false;
    // The list is built on first use and then kept. A change of the domain box takes effect here
    // only after the count is back at 0 or BuildUserDomains has run again.
    if (m_nUserDomainCount == 0)
        BuildUserDomains();

    const qsizetype slash = u.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? u : u.left(slash);
    const QString path = slash < 0 ? QString() : u.mid(slash);
    for (const DomainEntry& entry : m_asUserDomains) {
        if (entry.host.isEmpty())
            continue;
        // Subdomains count as the user's own, and an entry with a path also needs the URL's path
        // to begin with it. The entry "A.COM/SHOP" accepts "SHOP.A.COM/SHOP/X" but not
        // "A.COM/NEWS".
        if (HostUnder(host, entry.host) && (entry.path.isEmpty() || path.startsWith(entry.path)))
            return true;
    }
    return false;
}

// Compares hosts only; the URL's path and query are cut off. Unlike the user's domains, the
// competitor box is read again on every call, so a change to it takes effect at once.
bool CReports::IsCompetitorUrl(const QString& url) const
{
    QString host = WithoutSchemeAndWww(TrimSpaces(url));
    const qsizetype query = host.indexOf(QLatin1Char('?'));
    if (query >= 0)
        host.truncate(query);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    // HostUnder is case-sensitive, so the host is upper-cased here and each competitor entry in
    // the loop.
    host = CommonModule::ToUpperCase(host);

    const QString box = m_frmMission ? m_frmMission->CompetitorDomainsText() : QString();
    int position = -1;
    while (true) {
        const QString token = TrimSpaces(CommonProcs::NextToken(box, position, QStringLiteral(",")));
        // An empty token or a lone comma ends the walk, which is also how the loop stops when no
        // entry matched.
        if (token.isEmpty() || token == QLatin1String(","))
            return false;
        if (HostUnder(host, CommonModule::ToUpperCase(WithoutSchemeAndWww(token))))
            return true;
    }
}
