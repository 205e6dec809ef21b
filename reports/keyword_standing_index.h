#pragma once

#include <QList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

class CReportsResult;

// The rows of a collection of result rows, in order (as reports_results.h has it).
using ReportsResultList = QList<std::shared_ptr<CReportsResult>>;

// The places of a collection's rows that stand for their keyword on their
// engine (of the user's domain, KeywordHead) by the kind of their standing:
// dropped, lost or new on either count of positions (index 0 counts sponsored
// listings, 1 leaves them out), and not measured. Kept as the rows are added
// and as their standings are set, so that a report of a few keywords reads
// those rows alone and never passes over the whole run.
//
// A row reports a change of its standing (SetKeywordStanding,
// SetIsFromUserDomain, an assignment over it) to the index of its
// collection; a list asked for is put in order then. Rows put into the
// collection's live list other than through CReportsResults::Add are taken
// in by a pass over all rows, at the next ask.
class KeywordStandingIndex {
public:
    enum Kind { Dropped, Lost, New, Unmeasured };

    KeywordStandingIndex() = default;
    KeywordStandingIndex(const KeywordStandingIndex&) = delete;
    KeywordStandingIndex& operator=(const KeywordStandingIndex&) = delete;

    // The kinds of the row's standing as bits (KindBit).
    static quint8 KindsOf(const CReportsResult& row);
    // The bit of a kind on a count of positions (Unmeasured has one for both).
    static quint8 KindBit(Kind kind, int index);

    // Takes in the row appended to the rows at place.
    void Adopt(CReportsResult& row, qint32 place);
    // The row's standing may have changed.
    void Note(CReportsResult& row);
    // The row at place took the values of another.
    void NoteReplaced(qint32 place);
    // The places, ascending, of the rows whose standing is of the kind on the
    // count of positions given.
    const std::vector<qint32>& Places(Kind kind, int index, const ReportsResultList& rows);
    // Lets go of the rows, which no longer report to the index.
    void Release(const ReportsResultList& rows);

private:
    static constexpr int KindBits = 7;
    static int BitPlace(quint8 bit);
    void TakeInAll(const ReportsResultList& rows);

    std::array<std::vector<qint32>, KindBits> m_places;
    // A list in order, each place once, each still of its kind.
    std::array<bool, KindBits> m_tidy = {true, true, true, true, true, true, true};
    std::vector<qint32> m_replaced;
    qint32 m_adopted = 0;
};
