/*
 * Sorts the places of a collection's rows into one list per kind of standing and keeps those lists
 * up to date lazily. Each row carries a link with its index, its place and the kinds last noted;
 * Adopt sets it and Note compares it with the row's present standing. Changes only append entries
 * or mark a list untidy, and Places does the sorting and weeding when a list is asked for.
 */
#include "reports/keyword_standing_index.h"

#include "reports/keyword_standings.h"
#include "reports/reports_result.h"

#include <algorithm>

namespace {

// The position of each bit is also the number of its list in m_places, so the values must stay
// consecutive powers of two and KindBits must equal their count.
enum Bit : quint8 {
    Dropped0 = 1,
    Dropped1 = 2,
    Lost0 = 4,
    Lost1 = 8,
    New0 = 16,
    New1 = 32,
    UnmeasuredBit = 64,
};

} // namespace

quint8 KeywordStandingIndex::KindsOf(const CReportsResult& row)
{
    // Only the head row of a keyword counts, so a keyword with several listings enters a list
    // once.
    if (!row.IsFromUserDomain() || !row.KeywordHead())
        return 0;
    quint8 kinds = 0;
    for (int index = 0; index < 2; ++index) {
        if (KeywordStandingTexts::IsDropped(row, index))
            kinds |= KindBit(Dropped, index);
        if (KeywordStandingTexts::IsLost(row, index))
            kinds |= KindBit(Lost, index);
        if (KeywordStandingTexts::IsNew(row, index))
            kinds |= KindBit(New, index);
    }
    // Tested on count 0 alone: KeywordStandings::Assign marks a search as not measured on both
    // counts together.
    if (row.KeywordNow(0) == CReportsResult::NotMeasured)
        kinds |= UnmeasuredBit;
    return kinds;
}

quint8 KeywordStandingIndex::KindBit(Kind kind, int index)
{
    const bool excluding = index == 1;
    switch (kind) {
    case Dropped:
        return excluding ? Dropped1 : Dropped0;
    case Lost:
        return excluding ? Lost1 : Lost0;
    case New:
        return excluding ? New1 : New0;
    case Unmeasured:
        break;
    }
    return UnmeasuredBit;
}

// Turns a single bit into its list number, as 8 (Lost1) into 3. The bit must not be 0, for which
// the builtin has no defined result.
int KeywordStandingIndex::BitPlace(quint8 bit)
{
    return __builtin_ctz(bit);
}

void KeywordStandingIndex::Adopt(CReportsResult& row, qint32 place)
{
    CReportsResult::StandingLink& link = row.m_standingLink;
    link.index = this;
    link.place = place;
    // Cleared first so that Note sees all present kinds as newly gained and enters the row in
    // their lists.
    link.kinds = 0;
    ++m_adopted;
    Note(row);
}

// Works on the difference between the kinds noted last and those of now. A row going from Dropped0
// to Lost0 is appended to list 2, while list 0 is only marked untidy.
void KeywordStandingIndex::Note(CReportsResult& row)
{
    CReportsResult::StandingLink& link = row.m_standingLink;
    const quint8 now = KindsOf(row);
    const quint8 was = link.kinds;
    if (now == was)
        return;
    for (int k = 0; k < KindBits; ++k) {
        const quint8 bit = static_cast<quint8>(1u << k);
        std::vector<qint32>& places = m_places[static_cast<size_t>(k)];
        if ((now & bit) && !(was & bit)) {
            // An append keeps the order only when the place is above the last one: 5 after 3 and 9
            // calls for a sort later.
            if (!places.empty() && places.back() >= link.place)
                m_tidy[static_cast<size_t>(k)] = false;
            places.push_back(link.place);
        } else if ((was & bit) && !(now & bit)) {
            // Its entry goes when the list is next asked for.
            m_tidy[static_cast<size_t>(k)] = false;
        }
    }
    link.kinds = now;
}

// Only remembers the place; the row's kinds are worked out again at the next call of Places.
void KeywordStandingIndex::NoteReplaced(qint32 place)
{
    m_replaced.push_back(place);
}

void KeywordStandingIndex::TakeInAll(const ReportsResultList& rows)
{
    for (std::vector<qint32>& places : m_places)
        places.clear();
    m_tidy.fill(true);
    m_replaced.clear();
    m_adopted = 0;
    for (qsizetype place = 0; place < rows.size(); ++place) {
        CReportsResult& row = *rows.at(place);
        // A row reports to one index: one taken from another collection's
        // reports here from now on, and that index puts its lists in order
        // again without it.
        if (KeywordStandingIndex* other = row.m_standingLink.index; other && other != this)
            other->m_tidy.fill(false);
        Adopt(row, static_cast<qint32>(place));
    }
}

const std::vector<qint32>& KeywordStandingIndex::Places(Kind kind, int index, const ReportsResultList& rows)
{
    // Adopt counts the rows it takes in, so 10 adopted against 12 present means that rows came in
    // another way, and the lists are rebuilt.
    if (m_adopted != rows.size())
        TakeInAll(rows);
    if (!m_replaced.empty()) {
        const std::vector<qint32> replaced = std::move(m_replaced);
        m_replaced.clear();
        for (const qint32 place : replaced) {
            if (place < 0 || place >= rows.size())
                continue;
            CReportsResult& row = *rows.at(place);
            // A row whose link names another index or place is passed over, since Note would enter
            // it under the place in its link.
            if (row.m_standingLink.index == this && row.m_standingLink.place == place)
                Note(row);
        }
    }
    const quint8 bit = KindBit(kind, index);
    const size_t k = static_cast<size_t>(BitPlace(bit));
    std::vector<qint32>& places = m_places[k];
    if (!m_tidy[k]) {
        std::sort(places.begin(), places.end());
        // A row that left a kind and came back before the list was put in order is in it twice.
        places.erase(std::unique(places.begin(), places.end()), places.end());
        // A row taken out of the kind, or one not in its place, leaves its entry behind.
        std::erase_if(places, [&](qint32 place) {
            if (place < 0 || place >= rows.size())
                return true;
            const CReportsResult::StandingLink& link = rows.at(place)->m_standingLink;
            return link.index != this || link.place != place || !(link.kinds & bit);
        });
        m_tidy[k] = true;
    }
    return places;
}

void KeywordStandingIndex::Release(const ReportsResultList& rows)
{
    for (const std::shared_ptr<CReportsResult>& row : rows) {
        // Rows that have since been adopted by another index keep their link to it.
        if (row && row->m_standingLink.index == this) {
            row->m_standingLink.index = nullptr;
            row->m_standingLink.place = -1;
            row->m_standingLink.kinds = 0;
        }
    }
}
