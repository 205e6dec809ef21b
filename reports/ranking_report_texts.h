#pragma once

#include "reports/keyword_standings.h"
#include "reports/report_output.h"
#include "reports/reports_result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

class CReportsCommonInfo;
class ReportOutput;

// Small texts that several ranking reports build alike (Engine Summary,
// Keyword Summary, Page and Keyword, Alert). Every text is safe for its place
// in the page: names and addresses are escaped, links keep only http, https
// and file addresses, and engine notices from the engine definitions pass the
// listing sanitiser.
namespace RankingReportTexts {

// "<A HREF=\"" link "\">" name "</A>": the link is the engine's
// "HomePageAffiliateLink", else its "MainPage" (engine definitions).
QString EngineLink(const QString& engineName);

// EngineLink of each engine name, made once while a report is written: its
// rows ask for the links of a few engines again and again. Its two settings
// are read from the engine definitions as they stand; the links so made are
// also kept for the next reports while the definitions stay the same.
class EngineLinks {
public:
    const QString& Of(const QString& engineName);
    void Clear()
    {
        m_links.clear();
        m_last = nullptr;
    }

private:
    QHash<QString, QString> m_links;
    // The entry asked for last: rows of one engine come together.
    const QString* m_lastName = nullptr;
    const QString* m_last = nullptr;
};

// QString::number of the small whole numbers a report writes again and again
// (positions, pages), each made once while the report is written; another
// number is made each time.
class NumberTexts {
public:
    QString Of(qint32 value)
    {
        if (value < 0 || value >= Kept)
            return QString::number(value);
        QString& text = m_texts[static_cast<size_t>(value)];
        if (text.isEmpty())
            text = QString::number(value);
        return text;
    }

private:
    static constexpr qint32 Kept = 256;
    std::array<QString, Kept> m_texts;
};

// KeywordStandingTexts::Previous and Change of a report's rows, each text of
// the usual numbers made once while the report is written: a row's standing
// is a few small numbers that recur row after row. A text comes back by
// reference; one outside the kept numbers is made each time and holds until
// the next such Previous (or Change) is asked.
class StandingTexts {
public:
    const QString& Previous(const CReportsResult& row, int index, bool nbsp = true);
    const QString& Change(const CReportsResult& row, int index, qint32 matches);
    const KeywordStandingTexts& Texts() const { return m_texts; }

private:
    static constexpr qint32 Kept = 256;
    // The text kept for a number from 0 up to Kept - 1 in one of the tables,
    // made by make the first time; another number's is made each time.
    template <class Make>
    const QString& KeptText(std::array<QString, Kept>& table, qint32 at, QString& other, Make make)
    {
        if (at < 0 || at >= Kept) {
            other = make();
            return other;
        }
        QString& text = table[static_cast<size_t>(at)];
        if (text.isNull())
            text = make();
        return text;
    }

    KeywordStandingTexts m_texts;
    // Previous: a position found before; "Not in first N." (with and without
    // its blanks as "&nbsp;") by the listings scanned then.
    std::array<QString, Kept> m_before;
    std::array<QString, Kept> m_notInFirst[2];
    // Change: places gained (before - now from 0 up) and lost (now - before),
    // found now and not before ("N+"), found before and not now ("-N+").
    std::array<QString, Kept> m_gained;
    std::array<QString, Kept> m_lost;
    std::array<QString, Kept> m_foundNow;
    std::array<QString, Kept> m_foundBefore;
    QString m_otherPrevious;
    QString m_otherChange;
};

// The engine's bulletin between "<!--BeginBulletin-->" CR LF and CR LF
// "<!--EndBulletin-->", or "" when it has none that this version shows.
QString EngineBulletin(const QString& engineName, bool mentionSuppressed);

// The engine's disabled notice (sanitised), "" when the engine is not disabled.
QString DisabledNotice(const QString& engineName);
// Whether the engine definitions disable the engine for this version.
bool IsDisabled(const QString& engineName);
// The same, read from the engine definitions as they stand, not through the
// one-engine cache: for a report that asks once for each engine in turn. The
// answer is kept for the next asks while the definitions and the program
// version stay the same.
bool IsDisabledInDefinitions(const QString& engineName);

// An address as a link target: "http://" in front only when it has no scheme.
QString WithHttpPrefix(const QString& address);
// "<A HREF=\"" address with its prefix "\">" address "</A>".
QString UrlLink(const QString& address);
// UrlLink written to the report, without the texts made on the way.
void WriteUrlLink(const QString& address, ReportOutput& out);

// The engine's listings per result page ("RecordsReturned"; 10 when missing
// or not above 0).
qint32 ListingsPerPage(const QString& engineName);

// The engine key of an engine name.
QString EngineKey(const QString& engineName);

// Hints to the processor for a pass over a run's rows, which lie apart in
// memory, in three steps RowStep places apart: the row RowsAhead places on is
// fetched whole while the rows before it are worked on; a step later, where
// the texts the pass reads of it lie (texts(row)... give them: a text's
// header may lie in a part the row points to, as the texts of its search
// do), which the row fetched before tells; a step later again, the texts'
// units, which those headers tell. Each step reads only what the step before
// it fetched, so the hints themselves never wait for memory. Hints only: they
// change nothing that is read or written.
constexpr qsizetype RowStep = 12;
constexpr qsizetype RowsAhead = 3 * RowStep;

inline void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The row, whole.
inline void PrefetchRow(const CReportsResult& row)
{
    const char* const at = reinterpret_cast<const char*>(&row);
    for (size_t offset = 0; offset < sizeof(CReportsResult); offset += 64)
        Prefetch(at + offset);
    Prefetch(at + sizeof(CReportsResult) - 1);
}

// A text's units, from their first to their last (a text of a few dozen
// units lies on two lines).
inline void PrefetchText(const QString& text)
{
    Prefetch(text.constData());
    if (text.size() > 8)
        Prefetch(text.constData() + text.size() - 1);
}

template <class... Texts>
inline void PrefetchRowAhead(const QList<std::shared_ptr<CReportsResult>>& rows, qsizetype i, qsizetype count,
                             Texts... texts)
{
    if (i + RowsAhead < count)
        PrefetchRow(*rows.at(i + RowsAhead));
    if (i + 2 * RowStep < count) {
        [[maybe_unused]] const CReportsResult& row = *rows.at(i + 2 * RowStep);
        (Prefetch(&texts(row)), ...);
    }
    if (i + RowStep < count) {
        [[maybe_unused]] const CReportsResult& row = *rows.at(i + RowStep);
        (PrefetchText(texts(row)), ...);
    }
}

// PrefetchRowAhead for a pass that reads only a few fields of each row: the
// row RowsAhead places on, whole; a step later, where the fields lie
// (fields(row)... prefetch them); a step later again, the units of those that
// are texts (texts(row)...).
template <class Fields, class... Texts>
inline void PrefetchFieldsAhead(const QList<std::shared_ptr<CReportsResult>>& rows, qsizetype i, qsizetype count,
                                Fields fields, Texts... texts)
{
    if (i + RowsAhead < count)
        PrefetchRow(*rows.at(i + RowsAhead));
    if (i + 2 * RowStep < count)
        fields(*rows.at(i + 2 * RowStep));
    if (i + RowStep < count) {
        [[maybe_unused]] const CReportsResult& row = *rows.at(i + RowStep);
        (PrefetchText(texts(row)), ...);
    }
}

// The texts of a row that passes read, for PrefetchRowAhead.
inline const QString& KeywordText(const CReportsResult& row)
{
    return row.Keyword();
}
inline const QString& UrlText(const CReportsResult& row)
{
    return row.Url();
}
inline const QString& LastPositionText(const CReportsResult& row)
{
    return row.LastPosition(0);
}
inline const QString& ChangeText(const CReportsResult& row)
{
    return row.Change(0);
}

// Items (searches, rows) grouped by engine name, compared exactly, in the
// order names are first met. Each engine keeps the runs of consecutive places
// it has: items of one engine come together, so there are few, and the
// grouping takes no memory that grows with the items.
class EngineRuns {
public:
    // engineOf(i): the engine name of the item at place i, or an empty text
    // for an item left out.
    template <class EngineOf>
    EngineRuns(qint32 count, EngineOf engineOf)
    {
        for (qint32 i = 0; i < count; ++i)
            Add(i, engineOf(i));
    }
    // Empty, for a pass that adds the items itself, place after place.
    EngineRuns() = default;
    // The item at the next place (an empty engine name: an item left out).
    void Add(qint32 place, const QString& engine);
    // The places added so far (the last one added plus one).
    qint32 Count() const { return m_count; }
    const QStringList& Engines() const { return m_engines; }
    // visit(i) for each place of the engine's items, in order.
    template <class Visit>
    void ForEachPlace(const QString& engine, Visit visit) const
    {
        const auto found = m_runsOf.constFind(engine);
        if (found == m_runsOf.constEnd())
            return;
        for (const Run& run : *found) {
            for (qint32 i = run.first; i < run.first + run.count; ++i)
                visit(i);
        }
    }
    // The engine's keywords as the items of a script array: "'" k "'" set
    // apart by ",", each escaped as a JavaScript string, handed to put piece
    // by piece.
    template <class Put, class KeywordOf>
    void PutKeywords(const QString& engine, Put put, KeywordOf keywordOf) const
    {
        bool first = true;
        ForEachPlace(engine, [&](qint32 i) {
            // The apostrophe that ends an item goes with the start of the next.
            put(first ? QLatin1String("'") : QLatin1String("','"));
            const QString& keyword = keywordOf(i);
            // Most keywords hold nothing to escape: handed over as they are.
            if (IsPlainKeyword(keyword))
                put(QStringView(keyword));
            else
                put(EscapedKeyword(keyword));
            first = false;
        });
        if (!first)
            put(QLatin1String("'"));
    }

private:
    struct Run {
        qint32 first;
        qint32 count;
    };
    static QString EscapedKeyword(const QString& keyword);
    // Whether EscapedKeyword gives the keyword back unchanged.
    static bool IsPlainKeyword(QStringView keyword);

    QStringList m_engines;
    QHash<QString, QList<Run>> m_runsOf;
    QList<Run>* m_runs = nullptr;
    QString m_last;
    qint32 m_count = 0;
};

// The "ENGINEKEYLIST" lines: one "EngineKeywordList['" engine "']= new Array("
// ... ");" CR LF a engine (in order of first appearance, compared exactly) with
// the keywords of its rows that have both a keyword and an engine. With out
// the lines are written one by one and "" comes back; else they come back.
QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, ReportOutput* out);
// The same from the rows grouped already: an item a row, its engine, or an
// empty name for a row without a keyword (as EngineKeywordList groups them).
QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, const EngineRuns& runs,
                          ReportOutput* out);

// Script array text gathered in a buffer of its own and handed to the
// report's output in large pieces: the lines' cells are mostly short ASCII
// texts, copied here without a call into the output for each. What does not
// fit, or is not ASCII, goes to the output as it would have (after what was
// gathered before it). Flush hands over what is gathered; nothing else may
// write to the output before it.
class ScriptLine {
public:
    explicit ScriptLine(ReportOutput& out) : m_out(out) {}
    ScriptLine(const ScriptLine&) = delete;
    ScriptLine& operator=(const ScriptLine&) = delete;

    // The line's own ASCII markup.
    template <size_t N>
    void Ascii(const char (&text)[N])
    {
        constexpr qsizetype size = N - 1;
        if (m_used + size > Room)
            Flush();
        std::memcpy(m_bytes + m_used, text, static_cast<size_t>(size));
        m_used += size;
    }
    // Bytes as they stand (UTF-8 made already).
    void Bytes(const char* data, qsizetype size)
    {
        if (m_used + size > Room) {
            Flush();
            if (size > Room) {
                WriteThrough(data, size);
                return;
            }
        }
        if (size > 0)
            std::memcpy(m_bytes + m_used, data, static_cast<size_t>(size));
        m_used += size;
    }
    void Bytes(const QByteArray& bytes) { Bytes(bytes.constData(), bytes.size()); }
    // A whole number in decimal, as QString::number writes it.
    void Number(qint64 value)
    {
        char digits[ReportOutput::DecimalRoom];
        char* const end = digits + sizeof digits;
        const char* const at = ReportOutput::DecimalDigits(value, end);
        Bytes(at, end - at);
    }
    // A text as UTF-8, as it stands.
    void Text(QStringView text);
    void Text(QLatin1StringView text);
    // The text escaped as a JavaScript string (as
    // CReportsCommonInfo::EscapeReportData escapes it).
    void JsText(QStringView text);
    // An address cell: the address as WithHttpPrefix gives it, escaped (the
    // prefix and the address apart, as escaping goes unit by unit).
    void JsAddress(const QString& address);
    // The UTF-8 bytes JsText writes for the text, into bytes (its room reused).
    static void JsTextBytes(QStringView text, QByteArray& bytes);
    void Flush();

private:
    void WriteThrough(const char* data, qsizetype size);

    static constexpr qsizetype Room = 4096;
    ReportOutput& m_out;
    qsizetype m_used = 0;
    char m_bytes[Room];
};

// Whether two texts are equal; the same copy is answered without reading it.
// (Equal sizes are compared unit by unit with memcmp: QString's own equality
// goes through its ordering comparison, at several times the cost for the
// short texts of a row.)
inline bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size()) * sizeof(QChar)) == 0);
}

// One cell of a report's script array line. A text (from the web or the user)
// is escaped as a JavaScript string; the other kinds are written without a
// text made for them. A cell only points at the text it was given: it lives
// within the statement that writes the line.
class DataSetCell {
public:
    DataSetCell(const QString& text) : m_kind(Kind::Text), m_text(&text) {} // NOLINT: a text is a cell
    // A whole number in decimal, as QString::number writes it.
    static DataSetCell Number(qint64 value);
    // The address as WithHttpPrefix gives it, escaped.
    static DataSetCell Address(const QString& address);
    // A text made for this cell alone, escaped.
    static DataSetCell Owned(QString text);
    // A text escaped already (ReportEscaping::JsString), written as it stands.
    static DataSetCell Escaped(const QString& escaped);
    // A row's last position as CleanPosition gives it (HtmlText of it when
    // there is no info).
    static DataSetCell LastPosition(const CReportsCommonInfo* info, const QString& last, qint32 scanned,
                                    bool suppressed, const QString& notInFirst, const QString& notMeasured);

private:
    friend void WriteDataSetLine(ReportOutput& out, qint32 n, std::initializer_list<DataSetCell> cells);
    friend class PositionCells;
    // Escaped: a text escaped already, written as it stands.
    enum class Kind : quint8 { Text, Owned, Number, Address, Escaped };
    DataSetCell(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    const QString* m_text = nullptr;
    QString m_owned;
    qint64 m_number = 0;
};

// The position cells of the rows of one pass: a row's position as
// CReportsCommonInfo::CleanPosition gives it (a found position, or any with
// no info, as its number), escaped. A position not found gives the same text
// for each row with the same matches scanned, so the text of the row before,
// escaped once, is taken again when the next row asks the same.
class PositionCells {
public:
    PositionCells(const CReportsCommonInfo* info, bool suppressed, const QString& notInFirst,
                  const QString& notMeasured);
    DataSetCell Of(qint32 position, qint32 scanned);
    // The cell written to a line.
    void Put(ScriptLine& line, qint32 position, qint32 scanned);

private:
    // The escaped text of a position not found, made anew when the row
    // differs from the one before.
    const QString& Escaped(qint32 position, qint32 scanned);

    const CReportsCommonInfo* m_info;
    bool m_suppressed;
    QString m_notInFirst;
    QString m_notMeasured;
    bool m_known = false;
    qint32 m_position = 0;
    qint32 m_scanned = 0;
    QString m_escaped;
    QByteArray m_escapedUtf8;
};

// Cells made from texts that come back row after row (a site's pages), kept
// by text: a few hundred of them, each under its text, found by a cheap
// spread of the text; a text met again takes its cell's bytes.
class KeptTextCells {
public:
    KeptTextCells() : m_kept(Slots) {}
    // The cell of the text: make(text), UTF-8 bytes, the first time.
    template <class Make>
    const QByteArray& Of(const QString& text, Make make)
    {
        Kept& kept = m_kept[SlotOf(text)];
        if (!kept.Used || !SameText(kept.Text, text)) {
            kept.Cell = make(text);
            kept.Text = text;
            kept.Used = true;
        }
        return kept.Cell;
    }

private:
    struct Kept {
        QString Text;
        QByteArray Cell;
        bool Used = false;
    };
    static constexpr size_t Slots = 512;
    static size_t SlotOf(QStringView text);
    std::vector<Kept> m_kept;
};

// The address cells of the rows of one pass, as ScriptLine::JsAddress writes
// them: the pages of a site come back row after row, so the cells of the
// last addresses met are kept (each under its address's text), a few hundred
// of them, and an address met again takes its cell's bytes.
class AddressCells {
public:
    AddressCells();
    void Put(ScriptLine& line, const QString& address);

private:
    struct Kept {
        QString Address;
        QByteArray Cell;
        bool Used = false;
    };
    static constexpr size_t Slots = 512;
    std::vector<Kept> m_kept;
    QByteArray m_escaped;
};

// The previous-position cells of the rows of one pass: digits as they stand,
// any other text as CleanPosition gives it (HtmlText of it without the info),
// escaped. Such a text gives the same cell whatever the row, so the cell of
// the text asked before, escaped once, is taken again while the rows ask the
// same text.
class LastPositionCells {
public:
    LastPositionCells(const CReportsCommonInfo* info, bool suppressed, const QString& notInFirst,
                      const QString& notMeasured);
    void Put(ScriptLine& line, const QString& last, qint32 scanned);

private:
    const CReportsCommonInfo* m_info;
    bool m_suppressed;
    QString m_notInFirst;
    QString m_notMeasured;
    bool m_known = false;
    QString m_last;
    QByteArray m_escaped;
};

// One line of a report's script array: "DataSet[" n "] = new Array('" the
// cells, each escaped as a JavaScript string and set apart by "','", then
// "');" CR LF, written through a ScriptLine.
void WriteDataSetLine(ReportOutput& out, qint32 n, std::initializer_list<DataSetCell> cells);

} // namespace RankingReportTexts
