#pragma once

#include <QHash>
#include <QString>

class EngineClass;

// Tag and form scanning over whole page texts, the reading of saved pages and
// the addresses built from them. A tag is found by its opening text and cut at
// the next ">"; an attribute is found by a substring search in the tag.
namespace MissionModule {

// The kinds of definition (the download engine's search types) that choose the
// store of definitions and the macro variables.
enum DefinitionKind : qint16 {
    PageCheckKind = 0,
    LogInKind = 1,
    SubmissionKind = 2,
    SearchKind = 3,
};

// The next tag of the text that begins with tagStart (letter case ignored): its
// text after the tag start through the first ">" (trimmed, LFs made blanks, CRs
// removed). With a required text (upper case) the tag must contain it; a tag
// without it ends the search ("" and the text unchanged) unless bKeepLooking,
// which drops it and tries the next one. The text is cut just after the tag
// taken, so repeated calls walk through the tags. "" when none is left.
QString ParseTags(QString& text, const QString& tagStart, const QString& requiredText, bool bKeepLooking);

// The value of the attribute (name in upper case) in a tag text: after the
// first "=" that follows the name, in double or single quotes or bare up to a
// blank or ">". Quotes are removed; "/" and "@" alone give "". The tag text is
// trimmed in the caller's variable. "" when the name or the value's end is
// missing, or a position lies beyond 32,767.
QString ParseAttribute(QString& tagText, const QString& attributeName);

// True when the page's form is sent by POST: the engine's "RequestMethod"
// setting (submitter store for kind 2, else engine store) when set, else the
// METHOD of the first form (or of the first whose inner text contains the
// selection text, letter case ignored). action receives the form's ACTION as
// it stands in the page when a form was read.
bool ParseRequestMethod(const QString& pageFile, EngineClass& search, const QString& selection,
                        QString& action, qint16 kind);

// The file's text decoded in the code page; when the text declares another
// known character set, it is decoded again with that one and codePage receives
// it. "" when the file cannot be read or is empty.
QString ReadWholeFile(const QString& fileName, qint32& codePage);

// An engine's form page and the code page its form is sent in, page values
// and the user's alike: the character set the page declares, else codePage
// (the definition's) when it names a known one, else UTF-8, or Windows-1252
// when the bytes are no UTF-8. codePage receives the one chosen; "" when the
// file cannot be read.
QString ReadFormPage(const QString& fileName, qint32& codePage);

// The address of the next included page of the include list: the lines after
// the first linesUsed ones are expanded with the macro language against the
// page (read from pageFile when pageText is empty) until one gives an address
// with every macro variable found; linesUsed then counts it and fetching is
// set. When none is left: "", linesUsed 0 and fetching False. With neither
// page text nor page file nothing changes and "" is returned.
QString FindIncludeURL(qint16 kind, const QString& includeList, qint16& linesUsed, bool& fetching,
                       const QString& engine, const QString& pageFile, const QString& pageText);

} // namespace MissionModule

namespace MissionModule {

// A page scanned left to right for markers, its upper-case copy made once.
// Every search of one marker starts at or after where the last one started,
// and each marker's last answer is kept: a whole scan of forms and fields
// takes time linear in the page, whatever it holds (forms without an end or
// an ACTION, tags without ">").
class PageScan {
public:
    // The page as read for forms: without the content of its scripts and
    // comments (a form that a script writes is no form of the page), CRs
    // removed and LFs made blanks.
    static PageScan ForForms(const QString& page);
    explicit PageScan(QString text);

    const QString& Text() const { return m_text; }
    qsizetype Size() const { return m_text.size(); }
    // The first position at or after from where the marker stands, letter
    // case ignored (upper-case marker) or, exact, with case; -1 when none.
    qsizetype Find(const QString& upperMarker, qsizetype from);
    qsizetype FindExact(const QString& marker, qsizetype from);
    // The tag text after the tag start at `at` (of startLength characters)
    // through the first ">" before limit (the limit itself when none),
    // blanks trimmed; end receives the position after it.
    QString TagAt(qsizetype at, qsizetype startLength, qsizetype limit, qsizetype& end);
    // The text from begin to end, blanks trimmed.
    QString Block(qsizetype begin, qsizetype end) const;
    // Whether the upper-case copy holds the upper-case word between begin and end.
    bool Holds(const QString& upperWord, qsizetype begin, qsizetype end) const;

private:
    struct Kept {
        qsizetype from = -1;
        qsizetype found = -1;
    };
    qsizetype Search(Kept& kept, const QString& text, const QString& marker, qsizetype from);

    QString m_text;
    QString m_upper;
    QHash<QString, Kept> m_kept;
    QHash<QString, Kept> m_keptExact;
};

} // namespace MissionModule
