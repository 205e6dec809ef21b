#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class MissionFormModel;

// The unique texts of the URL verification list, kept apart from the list:
// (URL, unique text) records in the order they were made. Records are only
// appended or updated, never removed, so a URL removed from the list and added
// again gets its earlier text back. Look-ups compare URLs exactly (letter case
// included) and the first record of a URL wins; a hash of each URL's first
// record answers them without walking the records, with the same answers.
class UrlTextPairs {
public:
    void Append(const QString& url, const QString& uniqueText);
    // The text of the first record of the URL; "" when there is none.
    QString Get(const QString& url) const;
    // The first record of the URL gets the text; without one a record is appended.
    void Set(const QString& url, const QString& uniqueText);
    void Clear();
    qsizetype Count() const { return m_records.size(); }
    const QList<QPair<QString, QString>>& Records() const { return m_records; }

private:
    QList<QPair<QString, QString>> m_records;
    QHash<QString, qsizetype> m_first; // URL -> its first record
};

// The tab "3. URL Verification" of the Reporter mission window: the list
// lstURLs with its buttons, over the window's elements. The URL box (txtURL)
// is not an element: its text comes in and goes out through the results.
namespace UrlList {

// What Add did.
struct AddOutcome {
    bool added = false;        // a new entry was appended
    bool accepted = false;     // the URL is listed now (appended, or found listed and selected)
    qint32 messageId = 0;      // the message of a refusal (9653, 9654, 9656, 9658, 9660, 9661); 0 when none
    QString url;               // the URL as Add normalised it
    QString urlBox;            // the URL box's text afterwards
};

// The URL box's text with every "http://", then "http:/", then "http:" removed
// (exact lower-case matches).
QString StripHttpPrefixes(const QString& urlBoxText);
// The URL Add would store for the URL box's text: prefixes removed, trimmed,
// the first domain put in front unless a non-empty domain entry occurs in it
// (case-sensitive), and one trailing "/" dropped when longer than one character.
QString NormalizeUrl(const QString& urlBoxText, const QString& domainText);
// Why a normalised URL is refused: 9656 (the domain itself, the domain text
// names a page), 9658 (the domain itself), 9660 (no "."), 9661 (over 200
// characters); 0 when it is accepted.
qint32 RefusalOf(const QString& url, const QString& domainText);

// cmdAdd_Click: checks, normalises and lists the URL of the URL box, with the
// messages and tab moves of a refusal, marks the mission changed, ticks and
// enables SearchURLCheck and selects the entry.
AddOutcome cmdAdd_Click(MissionFormModel& form, const QString& urlBoxText);
// lstURLs_Click: shows the selected entry's unique text and enables the
// controls of a selection; returns the URL box's text (the entry, or "").
QString lstURLs_Click(MissionFormModel& form);
// txtUniqueText_Change: the unique-text box's text becomes the selected URL's
// unique text (a record made for it when it has none); marks the mission.
void txtUniqueText_Change(MissionFormModel& form);
// cmdRemove_Click: removes the selected entry and selects its follower (or
// the last); an emptied list disables the tab's controls. Returns the URL box's text.
QString cmdRemove_Click(MissionFormModel& form);
// cmdRemoveAll_Click: marks the mission, asks 9680 and on Yes empties the list.
// Returns True when the list was emptied (the URL box is emptied then).
bool cmdRemoveAll_Click(MissionFormModel& form);

// txtURL_Change: the explanation under the URL box (lblURL2). An empty box
// gives text 9869; otherwise text 9870 with the box's text, cut from its
// front to fit 4,500 twips with a leading "..." when it is wider
// (widthInTwips measures a text in the window's font).
QString ExplanationText(const QString& urlBoxText, const std::function<int(const QString&)>& widthInTwips);

// ---- Select Text

// The most bytes of a page that Select Text fetches (larger pages are cut there).
inline constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;
// The most characters of a page the text-selection dialog shows, a line break counting two.
inline constexpr qsizetype MaxShownChars = 32752;
// The most characters of a selection, a line break counting two.
inline constexpr qsizetype MaxSelectionChars = 60;

// The address Select Text requests for a list entry: "http://" in front unless
// it holds "http://" or "https://" (any letter case).
QString SelectTextUrl(const QString& entry);
// The local copy of the page: the folder, "/", the entry made a valid file
// name ("." and the like turned into "_"), ".htm".
QString SelectTextFile(const QString& resultsFolder, const QString& entry);

// Fetches an http or https address (anything else is refused) into the local
// file: at most MaxPageBytes (a longer page is cut there), gzip bodies
// unpacked, 15 seconds, browser-like headers. False for another scheme, no
// answer, an HTTP status of 400 or more or an empty body; *error tells why.
bool FetchPage(const QString& url, const QString& localFile, QString* error = nullptr);
// The text of a saved page: by its byte-order mark, else by the charset of its
// META tags, else Windows-1252.
QString DecodePage(const QByteArray& bytes);
// The text the selection dialog shows of a page's text: bare line feeds made
// CR LF when it holds no CR, then at most MaxShownChars characters (never
// splitting a line break or a surrogate pair) followed by "\r\n\r\n" and
// moreMarker when it was longer. *cut tells whether it was.
QString ShownText(const QString& text, const QString& moreMarker, bool* cut = nullptr);
// The length of a selection with every line break (CR LF, CR, LF, U+2029) counting two.
qsizetype SelectionLength(const QString& selection);
// What the dialog says of a selection: 0 accepted, 5402 too long, 5404 holds a tag character.
qint32 SelectionRefusal(const QString& selection);

// cmdSelectText_Click without the dialog: fetches the selected entry into the
// results folder (made when missing) and answers the page's decoded text and
// the local file; False after the command's warning (9681, 9683, 9685).
bool FetchSelectedPage(MissionFormModel& form, QString& pageText, QString& localFile);
// Puts a selection (trimmed; nothing when empty) into the unique-text box as
// the selected URL's unique text.
void TakeSelection(MissionFormModel& form, const QString& selection);

} // namespace UrlList
