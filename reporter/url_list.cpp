/*
 * Runs the URL verification tab through the named elements of the mission window, with the unique
 * texts held apart in UrlTextPairs under each URL. Add cleans the typed text, refuses it or lists
 * it, and then runs lstURLs_Click to show the entry it selected. The list's selection is the state
 * the handlers share: the unique text, Remove and Select Text act on the entry it points at, so a
 * text has to be stored before the selection moves. Select Text fetches, saves and decodes the
 * page in FetchSelectedPage, and TakeSelection stores the chosen words the same way as typed ones.
 */
#include "reporter/url_list.h"

#include "core/common_module.h"
#include "engines/results_file_naming.h"
#include "net/connection/connection_policy.h"
#include "net/connection/dial_up_not_found.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "services/cached_engine_value.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

// ---- UrlTextPairs

void UrlTextPairs::Append(const QString& url, const QString& uniqueText)
{
    // The size is taken before the append, so it is the position the new record is about to get. A
    // second Append of the same URL adds a record but leaves the hash on the first one, which Get
    // and Set keep using.
    if (!m_first.contains(url))
        m_first.insert(url, m_records.size());
    m_records.append({url, uniqueText});
}

QString UrlTextPairs::Get(const QString& url) const
{
    const auto it = m_first.constFind(url);
    return it == m_first.constEnd() ? QString() : m_records.at(*it).second;
}

void UrlTextPairs::Set(const QString& url, const QString& uniqueText)
{
    // One look-up serves both cases. Append enters the new URL in the hash, so the next Set of it
    // updates that record instead of adding another.
    const auto it = m_first.constFind(url);
    if (it == m_first.constEnd())
        Append(url, uniqueText);
    else
        m_records[*it].second = uniqueText;
}

void UrlTextPairs::Clear()
{
    // List and hash are emptied together: a position left in the hash would point past the end of
    // the emptied list.
    m_records.clear();
    m_first.clear();
}

namespace UrlList {

namespace {

const QString FormModule = QStringLiteral("MissionForm");
const QString ListName = QStringLiteral("lstURLs");
const QString UniqueTextName = QStringLiteral("txtUniqueText");
const QString CheckName = QStringLiteral("SearchURLCheck");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

QString SelectedEntry(const MissionElements& elements)
{
    // A negative index means that nothing is selected, and an empty text stands for that;
    // FetchSelectedPage tests for it.
    const qsizetype at = elements.ListIndex(ListName);
    return at >= 0 ? elements.Entries(ListName).at(at) : QString();
}

// The entries of the domain text, split at "," (blanks around them kept, as the list tokenizer gives them).
QStringList DomainEntries(const QString& domainText)
{
    return domainText.split(QLatin1Char(','));
}

// The tab's controls for an emptied list.
void DisableForEmptyList(MissionFormModel& form)
{
    MissionElements& elements = form.Elements();
    elements.SetText(UniqueTextName, QString());
    form.SetControlEnabled(UniqueTextName, false);
    form.SetControlEnabled(QStringLiteral("cmdSelectText"), false);
    // The tick is taken away as well as the control disabled, so an empty list does not leave the
    // check switched on.
    elements.SetCheck(CheckName, 0);
    form.SetControlEnabled(CheckName, false);
    form.SetControlEnabled(QStringLiteral("cmdRemove"), false);
    form.SetControlEnabled(QStringLiteral("cmdRemoveAll"), false);
}

// The text arrives localized and with its placeholders filled. The id has no part in the display;
// it shows at the call which message is meant.
void Warn(qint32 id, const QString& text, qint32 titleId, const char* title, PromptIcon icon = PromptIcon::Exclamation)
{
    Q_UNUSED(id);
    Prompt::Message(text, PromptButtons::Ok, icon, Localized(titleId, title));
}

} // namespace

QString StripHttpPrefixes(const QString& urlBoxText)
{
    QString text = urlBoxText;
    text.remove(QStringLiteral("http://"));
    text.remove(QStringLiteral("http:/"));
    text.remove(QStringLiteral("http:"));
    return text;
}

QString NormalizeUrl(const QString& urlBoxText, const QString& domainText)
{
    QString url = StripHttpPrefixes(urlBoxText).trimmed();
    bool holdsDomain = false;
    const QStringList domains = DomainEntries(domainText);
    for (const QString& domain : domains) {
        // Empty entries, as from "example.com,", are skipped because every text contains the empty
        // text; the URL would then pass as complete without a domain.
        if (!domain.isEmpty() && url.contains(domain)) {
            holdsDomain = true;
            break;
        }
    }
    if (!holdsDomain) {
        // A typed leading slash is dropped, since the join below puts its own slash between domain
        // and page.
        if (url.startsWith(QLatin1Char('/')))
            url.remove(0, 1);
        const QString first = domains.value(0);
        url = first + (first.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + url;
    }
    // This also shapes blank input: an empty box with the domain "example.com" gives
    // "example.com/", then "example.com", which RefusalOf turns down as the domain itself.
    if (url.size() > 1 && url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

qint32 RefusalOf(const QString& url, const QString& domainText)
{
    // The search is for the URL inside the domain text, so one entry of several is found too. The
    // URL "example.com" gives 9656 when the domain text is "example.com/index.htm" and 9658 when
    // it is "example.com". It runs first, so a bare domain gets this answer before the tests for a
    // dot and for length.
    const QString upperDomains = TextCodec::UpperCase(domainText);
    if (upperDomains.contains(TextCodec::UpperCase(url)))
        return upperDomains.contains(QLatin1String(".HTM")) ? 9656 : 9658;
    if (!url.contains(QLatin1Char('.')))
        return 9660;
    // A URL of exactly 200 characters passes and one of 201 is refused. The length is that of the
    // normalised URL, with any domain put in front.
    if (url.size() > 200)
        return 9661;
    return 0;
}

AddOutcome cmdAdd_Click(MissionFormModel& form, const QString& urlBoxText)
{
    TraceScope trace(FormModule, QStringLiteral("Sub cmdAdd_Click"));
    AddOutcome outcome;
    // Set at the start so that the two early refusals hand the typed text back unchanged. Once
    // they are passed, the box gets the stripped text, and after success the listed entry.
    outcome.urlBox = urlBoxText;
    try {
        MissionElements& elements = form.Elements();
        const QString domainText = elements.Text(QStringLiteral("cmbDomainName"));
        if (domainText.isEmpty()) {
            outcome.messageId = 9653;
            Warn(9653, Localized(9653, "Please enter a domain name on the first tab."), 8709, "Domain required",
                 PromptIcon::Information);
            form.ShowTab(1, 0, QStringLiteral("cmbDomainName"));
            return outcome;
        }
        // The box holds the text of the selected entry, and adding moves the selection, so that
        // text has to be filled in first. With an empty list there is no such entry, and the first
        // URL can be added without a text.
        if (elements.Text(UniqueTextName).isEmpty() && !elements.Entries(ListName).isEmpty()) {
            outcome.messageId = 9654;
            Warn(9654, Localized(9654, "Please enter unique text for URL %1 before adding a new one.")
                           .replace(QLatin1String("%1"), SelectedEntry(elements)),
                 9655, "Unique Text Required", PromptIcon::Information);
            form.SetControlEnabled(UniqueTextName, true);
            form.ShowTab(3, 0, UniqueTextName);
            return outcome;
        }
        // From here on the mission counts as changed, even when the URL is refused below.
        elements.DataChanged = true;
        // Stores the box's text while the old entry is still selected; after SetListIndex below it
        // would go to the wrong URL.
        elements.URLTextPairs().Set(SelectedEntry(elements), elements.Text(UniqueTextName));
        outcome.urlBox = StripHttpPrefixes(urlBoxText);
        const QString url = NormalizeUrl(urlBoxText, domainText);
        outcome.url = url;
        outcome.messageId = RefusalOf(url, domainText);
        // Each refusal returns before the list is touched. An accepted URL has the id 0 and leaves
        // through the default case.
        switch (outcome.messageId) {
        case 9656:
            Warn(9656, Localized(9656, "You should not list the same URL that you listed in your domain name.  List your domain in "
                                       "the domain name box, and specific pages in that domain on the URL search tab."),
                 9657, "Duplicate Search");
            form.ShowTab(3, 0, QStringLiteral("txtURL"));
            return outcome;
        case 9658:
            Warn(9658, Localized(9658, "To check for the existence of your home page, please enter the name of the page, such as "
                                       "index.htm.  You should not list ONLY your domain name in the list of URLs to search for "
                                       "without including a specific page name. Example: %1/mypage.htm. If you wish to check for "
                                       "the presence of any page with your domain name, simply check the box 'Report whether any "
                                       "page in my site is indexed'.")
                           .replace(QLatin1String("%1"), DomainEntries(domainText).value(0)),
                 9659, "Invalid URL");
            form.ShowTab(3, 0, QStringLiteral("txtURL"));
            return outcome;
        case 9660:
            Warn(9660, url + QStringLiteral("\r\n\r\n") +
                           Localized(9660, "All URL's should include the page name and EXTENSION such as mypage.htm.  Extensions "
                                           "are normally .htm, .html, or .asp.  If you wish to search on the domain name only, "
                                           "simply check the 'Report whether any page on my site is indexed' box."),
                 9659, "Invalid URL");
            form.ShowTab(3, 0, QStringLiteral("txtURL"));
            return outcome;
        case 9661:
            form.ShowTab(3, 0, QString());
            Warn(9661, Localized(9661, "Please limit URL length to 200 characters or less."), 9662, "URL too long");
            return outcome;
        default:
            break;
        }
        const QStringList entries = elements.Entries(ListName);
        const QString upper = TextCodec::UpperCase(url);
        qsizetype found = -1;
        // The comparison ignores letter case, but the unique texts are looked up by exact
        // spelling. Selecting the entry already listed keeps its spelling as the key, so its
        // stored text is still found.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (TextCodec::UpperCase(entries.at(i)) == upper) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            elements.AddEntry(ListName, url);
            // entries is the copy taken before AddEntry, so its size is the new entry's 0-based
            // position: 3 when three were listed before.
            found = entries.size();
            outcome.added = true;
        }
        form.SetControlEnabled(QStringLiteral("cmdRemove"), true);
        form.SetControlEnabled(QStringLiteral("cmdRemoveAll"), true);
        form.SetControlEnabled(ListName, true);
        // Only an unticked box is changed; other states stay as they are.
        if (elements.Check(CheckName) == 0)
            elements.SetCheck(CheckName, 1);
        form.SetControlEnabled(UniqueTextName, true);
        form.SetControlEnabled(QStringLiteral("cmdSelectText"), true);
        form.SetControlEnabled(CheckName, true);
        // The selection comes before lstURLs_Click, which reads the list index to find the entry
        // whose text it shows.
        elements.SetListIndex(ListName, found);
        outcome.urlBox = lstURLs_Click(form);
        // Reached for a URL listed already as well as for a new one; added tells the two apart. An
        // AppError before this point leaves it False.
        outcome.accepted = true;
        form.RefreshView();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    return outcome;
}

QString lstURLs_Click(MissionFormModel& form)
{
    MissionElements& elements = form.Elements();
    // Without a selection the text box is blanked and Remove disabled, and the empty result clears
    // the URL box.
    if (elements.ListIndex(ListName) < 0) {
        elements.SetText(UniqueTextName, QString());
        form.SetControlEnabled(QStringLiteral("cmdRemove"), false);
        return {};
    }
    elements.DisplayUniqueText();
    form.SetControlEnabled(QStringLiteral("cmdRemove"), true);
    form.SetControlEnabled(QStringLiteral("cmdSelectText"), true);
    form.SetControlEnabled(UniqueTextName, true);
    return SelectedEntry(elements);
}

void txtUniqueText_Change(MissionFormModel& form)
{
    MissionElements& elements = form.Elements();
    elements.DataChanged = true;
    // The key is the entry selected at this moment, and the text is read from the box itself, so
    // both must be in place before the call.
    elements.URLTextPairs().Set(SelectedEntry(elements), elements.Text(UniqueTextName));
}

QString cmdRemove_Click(MissionFormModel& form)
{
    MissionElements& elements = form.Elements();
    elements.DataChanged = true;
    QStringList entries = elements.Entries(ListName);
    // Read before the list is cleared and refilled below, because the old position decides what is
    // selected next.
    qsizetype at = elements.ListIndex(ListName);
    if (at >= 0) {
        entries.removeAt(at);
        elements.ClearEntries(ListName);
        for (const QString& entry : std::as_const(entries))
            elements.AddEntry(ListName, entry);
    } else {
        // Nothing was selected, so nothing is removed; the first entry, if there is one, becomes
        // the selection.
        at = 0;
    }
    if (!entries.isEmpty()) {
        // entries has lost the removed one by now. Of three entries, removing position 0 selects
        // 0, the former second; removing position 2 gives min(2, 1) = 1, the new last.
        elements.SetListIndex(ListName, std::min(at, entries.size() - 1));
        const QString box = lstURLs_Click(form);
        form.RefreshView();
        return box;
    }
    DisableForEmptyList(form);
    form.RefreshView();
    return {};
}

bool cmdRemoveAll_Click(MissionFormModel& form)
{
    MissionElements& elements = form.Elements();
    elements.DataChanged = true;
    if (Prompt::Message(Localized(9680, "Remove all URLs from the list?"), PromptButtons::YesNo, PromptIcon::Question,
                        Localized(6316, "Confirm")) != PromptAnswer::Yes)
        return false;
    if (!elements.Entries(ListName).isEmpty()) {
        elements.ClearEntries(ListName);
        DisableForEmptyList(form);
        form.RefreshView();
    }
    // True reports the Yes, also when the list was empty already and nothing had to be cleared.
    return true;
}

QString ExplanationText(const QString& urlBoxText, const std::function<int(const QString&)>& widthInTwips)
{
    const QString product = AppIdentity::Instance().DisplayName();
    if (urlBoxText.isEmpty())
        return Localized(9869, "Since many engines do not support URL existence searching, you need to enter a string of text "
                               "that would likely only be found on your page across the entire Web. This will allow %1 to "
                               "search for that unique string to determine if the page has been indexed yet.")
            .replace(QLatin1String("%1"), product);
    constexpr int MaxWidth = 4500;
    const QString dots = QStringLiteral("...");
    QString shown = urlBoxText;
    // The "..." is counted only once the text is too wide by itself. If it measures 150, a text of
    // 4,400 stays whole, while one of 4,600 is cut until it measures 4,350 or less. Characters go
    // from the front, so the page name at the end stays visible.
    if (widthInTwips(shown) > MaxWidth) {
        const int dotsWidth = widthInTwips(dots);
        while (!shown.isEmpty() && widthInTwips(shown) + dotsWidth > MaxWidth)
            shown.remove(0, 1);
        shown = dots + shown;
    }
    // The URL goes in last, so a "%2" in it stays as typed.
    const QString text = Localized(9870, "Since many engines do not support URL existence searching, you need to enter a string "
                                         "of text that would likely only be found on %1 across the entire Web. This will allow %2 "
                                         "to search for that unique string to determine if the page has been indexed yet.");
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    auto withProduct = [&product](QString part) { return part.replace(QLatin1String("%2"), product); };
    // A translation without "%1" has no place for the URL, so it is shown with the product name
    // alone.
    if (at < 0)
        return withProduct(text);
    // at + 2 steps over the two characters of "%1".
    return withProduct(text.left(at)) + shown + withProduct(text.mid(at + 2));
}

// ---- Select Text

QString SelectTextUrl(const QString& entry)
{
    // The upper-case copy serves the test only; the entry is returned in its own letter case,
    // which can matter in a page's path.
    const QString upper = TextCodec::UpperCase(entry);
    if (upper.contains(QLatin1String("HTTP://")) || upper.contains(QLatin1String("HTTPS://")))
        return entry;
    return QStringLiteral("http://") + entry;
}

QString SelectTextFile(const QString& resultsFolder, const QString& entry)
{
    QString folder = resultsFolder;
    // "out" and "out/" lead to the same file, with one slash before the name.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + modSerpcompass::MakeValidFilename(entry) + QStringLiteral(".htm");
}

bool FetchPage(const QString& url, const QString& localFile, QString* error)
{
    // Writes the reason only when the caller passed a place for it, and returns False so that a
    // refusal is a single return.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty())
        return fail(QStringLiteral("Only http and https pages can be fetched."));
    // The setting is read as text and then as a number, so a value that is no number counts as 0,
    // which is off.
    const bool emulate =
        URLModule::GetCachedEngineValue(QStringLiteral("Download"), QStringLiteral("DownloadEmulateNetscape"), QStringLiteral("0"))
            .toString()
            .toInt() != 0;
    DialUpNotFound download;
    QString header;
    const bool ok = download.DownloadFile(address.toString(QUrl::FullyEncoded), localFile, 15, QString(), true, 0, false,
                                          header, emulate ? QStringLiteral("Download") : QString(), true,
                                          static_cast<qint32>(MaxPageBytes));
    const HttpResponse& response = download.LastResponse();
    if (!ok)
        return fail(QStringLiteral("No page came."));
    if (response.statusCode >= 400) {
        // An error answer may have left its own page in the local file; it is removed so that it
        // cannot be taken for the requested one.
        QFile::remove(localFile);
        return fail(response.statusLine);
    }
    QFile file(localFile);
    // The limit is passed to the download too; this caps the file itself at 2,097,152 bytes.
    if (file.size() > MaxPageBytes && file.open(QIODevice::ReadWrite))
        file.resize(MaxPageBytes);
    return true;
}

QString DecodePage(const QByteArray& bytes)
{
    // A byte-order mark names its encoding.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Qt tells UTF-16 from UTF-32 here, whose little-endian marks both begin with FF FE. When
        // it names no encoding, the charset path below decides.
        if (const auto encoding = QStringConverter::encodingForData(bytes)) {
            QStringDecoder decoder(*encoding);
            return decoder(bytes);
        }
    }
    // META tags are ASCII: read them through the default code page.
    const QString charset = TextCodec::DeclaredCharsetOfPage(TextCodec::Decode(bytes.left(16 * 1024)));
    // The charset is looked for in the first 16,384 bytes only. A code page of 0 or less means
    // that none was found, and the default one is used.
    const int codePage = TextCodec::CodePageOfCharset(charset);
    return TextCodec::Decode(bytes, codePage > 0 ? codePage : TextCodec::DefaultCodePage);
}

QString ShownText(const QString& text, const QString& moreMarker, bool* cut)
{
    QString shown = text;
    // One CR anywhere counts as a sign that the text has its line breaks already; replacing each
    // LF then would double the CR of every CR LF.
    if (!shown.contains(QLatin1Char('\r')))
        shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Measured after the conversion, so that a former bare LF counts as the two characters it now
    // takes.
    const bool longer = shown.size() > MaxShownChars;
    if (cut)
        *cut = longer;
    if (!longer)
        return shown;
    qsizetype end = MaxShownChars;
    // The last character kept would be at 32,751. If it is the first half of a surrogate pair, or
    // a CR whose LF is at 32,752, it is left out too and 32,751 characters remain. Reading at(end)
    // is valid because the text is longer than the limit.
    if (shown.at(end - 1).isHighSurrogate() || (shown.at(end - 1) == QLatin1Char('\r') && shown.at(end) == QLatin1Char('\n')))
        --end;
    // The blank line and the marker come on top of the limit, so the result can be longer than
    // MaxShownChars.
    return shown.left(end) + QStringLiteral("\r\n\r\n") + moreMarker;
}

qsizetype SelectionLength(const QString& selection)
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        const QChar c = selection.at(i);
        // "a", CR LF, "b" counts 1 + 2 + 1 = 4. Stepping over the LF keeps the pair from counting
        // as two breaks, and a lone CR or LF still counts two.
        if (c == QLatin1Char('\r') && i + 1 < selection.size() && selection.at(i + 1) == QLatin1Char('\n'))
            ++i; // CR LF is one line break
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            length += 2;
        else
            ++length;
    }
    return length;
}

qint32 SelectionRefusal(const QString& selection)
{
    // A length of 60 passes and 61 is refused. Length is tested first, so a long selection that
    // also holds "<" gives 5402.
    if (SelectionLength(selection) > MaxSelectionChars)
        return 5402;
    if (selection.contains(QLatin1Char('<')) || selection.contains(QLatin1Char('>')))
        return 5404;
    return 0;
}

bool FetchSelectedPage(MissionFormModel& form, QString& pageText, QString& localFile)
{
    TraceScope trace(FormModule, QStringLiteral("Sub cmdSelectText_Click"));
    const QString button = QStringLiteral("cmdSelectText");
    // The button stays disabled during the fetch, so the command cannot be clicked again before it
    // ends.
    form.SetControlEnabled(button, false);
    bool fetched = false;
    try {
        MissionElements& elements = form.Elements();
        const QString entry = SelectedEntry(elements);
        const QString folder = elements.Text(QStringLiteral("ResultsDirText"));
        if (entry.isEmpty()) {
            Warn(9681, Localized(9681, "You must add one or more pages to the list of pages for this domain and then select one "
                                       "in order to use this command."),
                 9682, "No Page Selected");
        } else if (folder.trimmed().isEmpty() || !CommonProcs::CreateFolders(folder)) {
            Warn(9683, Localized(9683, "Unable to create the directory '%1'. Please provide a valid Output Results directory and "
                                       "try again.")
                           .replace(QLatin1String("%1"), folder),
                 9684, "Can't Create Directory");
        } else {
            // Filled before the connection and the download are tried, so it can hold a path
            // although the result is False; callers should go by the result.
            localFile = SelectTextFile(folder, entry);
            const QString url = SelectTextUrl(entry);
            if (!ConnectionPolicy::InsureConnection(false)) {
                // The box's Help opens the help topic on connections.
                Prompt::MessageWithHelp(Localized(4837, "A connection to the Internet could not be established. Please try "
                                                        "again after a TCP/IP connection has been established."),
                                        PromptButtons::Ok, PromptIcon::Exclamation, Localized(4836, "No Connection"),
                                        PromptHelp{{}, 94});
            } else if (!FetchPage(url, localFile)) {
                Warn(9685, Localized(9685, "Unable to download %1 for text selection. Ensure that the URL given is correct and try "
                                           "again.")
                               .replace(QLatin1String("%1"), url),
                     9686, "Download Failed");
            } else {
                QFile file(localFile);
                if (file.open(QIODevice::ReadOnly)) {
                    pageText = DecodePage(file.read(MaxPageBytes));
                    fetched = true;
                }
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    form.SetControlEnabled(button, true);
    return fetched;
}

void TakeSelection(MissionFormModel& form, const QString& selection)
{
    const QString text = selection.trimmed();
    // A selection of blanks only ends here, and the text stored for the URL stays.
    if (text.isEmpty())
        return;
    // The box is written first because txtUniqueText_Change takes the text from it; that call then
    // stores the text under the selected URL and marks the mission changed.
    form.Elements().SetText(UniqueTextName, text);
    txtUniqueText_Change(form);
    form.RefreshView();
}

} // namespace UrlList
