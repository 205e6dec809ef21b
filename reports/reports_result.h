#pragma once

#include "core/shared_texts.h"
#include "reports/search_texts.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

class KeywordStandingIndex;

// One result row of a Reporter run: an engine, a keyword and a listed URL with
// the current position, the previous position and the change. Index 0 of the
// paired values counts sponsored listings, index 1 leaves them out; any other
// index raises AppError 9 (subscript out of range).
//
// LastPosition, LastUrl, Change, Tag and NextOfPage are work values of the
// run and are never stored in the results data file.
class CReportsResult {
public:
    double RunDate() const { return m_RunDate; }
    void SetRunDate(double value) { m_RunDate = value; }
    const QString& StatusCode() const { return SharedTexts::Numbered(m_StatusCode); }
    void SetStatusCode(const QString& value) { m_StatusCode = SharedTexts::NumberOf(value); }
    const QString& Engine() const { return m_search.Engine(); }
    void SetEngine(const QString& value) { m_search.SetEngine(value); }
    const QString& Keyword() const { return m_search.Keyword(); }
    void SetKeyword(const QString& value) { m_search.SetKeyword(value); }
    // The engine, keyword and detail link together, shared with the other
    // records of the search.
    const SearchTexts& SearchTextsOf() const { return m_search; }
    void SetSearchTexts(const SearchTexts& value) { m_search = value; }
    const QString& Url() const { return m_Url; }
    void SetUrl(const QString& value) { m_Url = value; }
    qint16 Position(int index) const { return m_Position[CheckedIndex(index)]; }
    void SetPosition(int index, qint16 value) { m_Position[CheckedIndex(index)] = value; }
    const QString& LastPosition(int index) const { return SharedTexts::Numbered(m_LastPosition[CheckedIndex(index)]); }
    void SetLastPosition(int index, const QString& value)
    {
        m_LastPosition[CheckedIndex(index)] = SharedTexts::NumberOf(value);
    }
    const QString& LastUrl() const { return m_rare.constData() ? m_rare->lastUrl : SharedTexts::NoText; }
    void SetLastUrl(const QString& value)
    {
        if (m_rare.constData() || !value.isEmpty())
            Rare().lastUrl = value;
    }
    const QString& Change(int index) const { return SharedTexts::Numbered(m_Change[CheckedIndex(index)]); }
    void SetChange(int index, const QString& value) { m_Change[CheckedIndex(index)] = SharedTexts::NumberOf(value); }
    qint16 Page() const { return m_Page; }
    void SetPage(qint16 value) { m_Page = value; }
    // Work mark of the row's users (1, 2, 3: a ranked row of this run took
    // the previous row over).
    qint16 Tag() const { return m_Tag; }
    void SetTag(qint16 value) { m_Tag = value; }
    // Work link of a report that walks the rows page by page: the place of
    // the next row of the same page in the run's rows, -1 for none.
    qint32 NextOfPage() const { return m_NextOfPage; }
    void SetNextOfPage(qint32 value) { m_NextOfPage = value; }
    qint16 MatchesScanned() const { return m_MatchesScanned; }
    void SetMatchesScanned(qint16 value) { m_MatchesScanned = value; }
    const QString& DetailLink() const { return m_search.DetailLink(); }
    void SetDetailLink(const QString& value) { m_search.SetDetailLink(value); }
    bool IsFromUserDomain() const { return m_IsFromUserDomain; }
    void SetIsFromUserDomain(bool value)
    {
        m_IsFromUserDomain = value;
        if (m_standingLink.index)
            NoteStanding();
    }
    bool IsSponsoredListing() const { return m_IsSponsoredListing; }
    void SetIsSponsoredListing(bool value) { m_IsSponsoredListing = value; }
    bool PagesFound() const { return m_PagesFound; }
    void SetPagesFound(bool value) { m_PagesFound = value; }

    // Work values of the keyword's standing on the row's engine, the same on
    // every row of the user's domain for that engine and keyword (index 0
    // counts sponsored listings, 1 leaves them out):
    //  KeywordNow     the best position of the user's domain in this run: a
    //                 position, NotFound, or NotMeasured (the search failed or
    //                 its listings could not be read);
    //  KeywordBefore  the same figure of the last run that measured the
    //                 keyword on the engine, NoPrevious when none did;
    //  KeywordBeforeScanned  the listings that run scanned.
    // KeywordHead marks the first such row, the one that stands for the
    // keyword; its LastUrl is the page that ranked best before.
    static constexpr qint16 NotFound = 0;
    static constexpr qint16 NotMeasured = -1;
    static constexpr qint16 NoPrevious = -2;
    // MatchesScanned of a search whose engine found no listings at all. The
    // history keeps it; a history written before holds the mission's number
    // there (or 0, read as that number), which readers before took alike.
    static constexpr qint16 NoListings = -1;
    qint16 KeywordNow(int index) const
    {
        CheckedIndex(index);
        return m_rare.constData() ? m_rare->keywordNow[index] : qint16(0);
    }
    qint16 KeywordBefore(int index) const
    {
        CheckedIndex(index);
        return m_rare.constData() ? m_rare->keywordBefore[index] : NoPrevious;
    }
    qint16 KeywordBeforeScanned() const { return m_rare.constData() ? m_rare->keywordBeforeScanned : qint16(0); }
    bool KeywordHead() const { return m_rare.constData() && m_rare->keywordHead; }
    // The run KeywordBefore comes from when that is not the previous run (a
    // run the previous one could not measure the keyword in); 0 otherwise.
    double KeywordBeforeRunDate() const { return m_rare.constData() ? m_rare->keywordBeforeRunDate : 0; }
    void SetKeywordBeforeRunDate(double value)
    {
        if (m_rare.constData() || value != 0)
            Rare().keywordBeforeRunDate = value;
    }
    void SetKeywordStanding(const qint16 now[2], const qint16 before[2], qint16 beforeScanned, bool head)
    {
        RareValues& rare = Rare();
        rare.keywordNow[0] = now[0];
        rare.keywordNow[1] = now[1];
        rare.keywordBefore[0] = before[0];
        rare.keywordBefore[1] = before[1];
        rare.keywordBeforeScanned = beforeScanned;
        rare.keywordHead = head;
        if (m_standingLink.index)
            NoteStanding();
    }

private:
    friend class KeywordStandingIndex;

    // The row's place in the index of keyword standings of the collection
    // that holds it (KeywordStandingIndex), kept by that index. A copy of a
    // row is in no index; a row assigned over keeps its own place, which the
    // index then reads again.
    struct StandingLink {
        KeywordStandingIndex* index = nullptr;
        qint32 place = -1;
        // The kinds of standing the index lists the row under.
        quint8 kinds = 0;

        StandingLink() = default;
        StandingLink(const StandingLink&) {}
        StandingLink& operator=(const StandingLink&);
    };

    // The index when it is 0 or 1; AppError 9 otherwise (read on every
    // access of a paired value, so only the failure is out of line).
    static int CheckedIndex(int index)
    {
        if (index != 0 && index != 1) [[unlikely]]
            ThrowIndexOutOfRange();
        return index;
    }
    [[noreturn]] static void ThrowIndexOutOfRange();

    // The work values only the rows of the user's domain take (LastUrl, the
    // keyword's standing): made on the first that gets a value, copied when a
    // copy of the row changes them.
    struct RareValues : QSharedData {
        QString lastUrl;
        double keywordBeforeRunDate = 0;
        qint16 keywordNow[2] = {0, 0};
        qint16 keywordBefore[2] = {NoPrevious, NoPrevious};
        qint16 keywordBeforeScanned = 0;
        bool keywordHead = false;
    };
    RareValues& Rare()
    {
        if (!m_rare.constData())
            m_rare = new RareValues;
        return *m_rare;
    }
    // Tells the index that the row's standing may have changed.
    void NoteStanding();

    // The fields in order of size, so that a row has no padding between
    // them: a run holds every row of its searches until its reports are
    // written. The status, position and change texts come from a small set
    // and are shared (SharedTexts); the engine, keyword and detail link are
    // the search's (SearchTexts).
    double m_RunDate = 0;
    QString m_Url;
    QSharedDataPointer<RareValues> m_rare;
    SearchTexts m_search;
    // Numbers of shared texts (SharedTexts::NumberOf; 0 is the empty text).
    quint32 m_StatusCode = 0;
    quint32 m_LastPosition[2] = {0, 0};
    quint32 m_Change[2] = {0, 0};
    qint32 m_NextOfPage = -1;
    qint16 m_Position[2] = {0, 0};
    qint16 m_Page = 0;
    qint16 m_MatchesScanned = 0;
    qint16 m_Tag = 0;
    bool m_IsFromUserDomain = false;
    bool m_IsSponsoredListing = false;
    bool m_PagesFound = false;
    // Last, so that an assignment reaches it once every other field is copied.
    StandingLink m_standingLink;
};

// Asks the cache for every line of a row (a row spans several, and a pass
// reads fields of most of them), ahead of its use; write for a pass that sets
// fields of the row.
inline void PrefetchResultRow(const CReportsResult* row, bool write = false)
{
    const char* bytes = reinterpret_cast<const char*>(row);
    for (size_t offset = 0; offset < sizeof(CReportsResult); offset += 64) {
        if (write)
            __builtin_prefetch(bytes + offset, 1);
        else
            __builtin_prefetch(bytes + offset);
    }
    // The last line, when the row does not start on a line of its own.
    if (write)
        __builtin_prefetch(bytes + sizeof(CReportsResult) - 1, 1);
    else
        __builtin_prefetch(bytes + sizeof(CReportsResult) - 1);
}
