#pragma once

// Hints to the processor for the passes of the Summary and Detail reports over
// a run's searches and listings, which lie apart in memory: what a pass reads
// a few steps on is fetched while the step before is done. Hints only: they
// change nothing that is read or written.

#include "engines/engine_class.h"
#include "reports/reports_keyword_match.h"

#include <QString>
#include <algorithm>

namespace SummaryDetailPrefetch {

// A hint to the processor that the memory at that address is read soon.
inline void Prefetch(quintptr address)
{
#if defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const void*>(address));
#else
    (void)address;
#endif
}

// A hint that the listing (with its count, made beside it) is read soon.
inline void PrefetchListing(const CReportsKeywordMatch* listing)
{
    const quintptr from = reinterpret_cast<quintptr>(listing) - 16;
    for (quintptr at = 0; at < sizeof(CReportsKeywordMatch) + 16; at += 64)
        Prefetch(from + at);
}

// A hint that a text is read soon, whole: its count before its units and its
// units up to the last, a line at a time (a text of a few dozen units often
// ends on the line after its count's), at most its first four lines.
inline void PrefetchText(const QString& text)
{
    const quintptr units = reinterpret_cast<quintptr>(text.constData());
    const quintptr from = (units - 16) & ~quintptr(63);
    const quintptr end = std::min(units + static_cast<quintptr>(text.size()) * sizeof(char16_t), from + 4 * 64);
    for (quintptr at = from; at < end; at += 64)
        Prefetch(at);
}

// The searches of a run lie apart in memory: a pass over them has the
// processor fetch the search this far on (its engine name, keyword and
// refusal) and the keyword's text of the search half as far on.
constexpr qint32 SearchesAhead = 16;

inline void PrefetchSearch(const EngineCollection::const_iterator all, qint32 i, qint32 count)
{
    if (i + SearchesAhead < count) {
        const EngineClass* const search = all[i + SearchesAhead].get();
        Prefetch(reinterpret_cast<quintptr>(&search->EngineName()));
        Prefetch(reinterpret_cast<quintptr>(&search->Keyword()));
        Prefetch(reinterpret_cast<quintptr>(&search->Refusal()));
    }
    if (i + SearchesAhead / 2 < count)
        PrefetchText(all[i + SearchesAhead / 2]->Keyword());
}

// A pass that makes a row of each search (its keyword, engine key, packed
// keyword, search address and number) has the processor fetch the search this
// far on, from its engine name to its packed keyword, and the texts of the
// search that the row writes half as far on (the search address is written
// only in design mode, where it is read as it comes).
inline void PrefetchSearchRow(const EngineCollection::const_iterator all, qint32 i, qint32 count)
{
    if (i + SearchesAhead < count) {
        const quintptr from = reinterpret_cast<quintptr>(&all[i + SearchesAhead]->EngineName());
        const quintptr to = reinterpret_cast<quintptr>(&all[i + SearchesAhead]->PackKeyword()) + sizeof(QString);
        for (quintptr at = from & ~quintptr(63); at < to; at += 64)
            Prefetch(at);
    }
    if (i + SearchesAhead / 2 < count) {
        const EngineClass& search = *all[i + SearchesAhead / 2];
        for (const QString* text : {&search.Keyword(), &search.PackKeyword(), &search.HeldPackName()})
            PrefetchText(*text);
    }
}

// A pass that also names each search's saved page (from its kind: the link:
// and site: flags, which lie at the end of the search, each just before the
// text of its count's pattern) has the processor fetch those flags this far on.
inline void PrefetchSearchKind(const EngineCollection::const_iterator all, qint32 i, qint32 count)
{
    if (i + SearchesAhead < count) {
        const EngineClass& search = *all[i + SearchesAhead];
        Prefetch(reinterpret_cast<quintptr>(&search.LinkSearchCountRegEx()) - 1);
        Prefetch(reinterpret_cast<quintptr>(&search.SiteSearchCountRegEx()) - 1);
    }
}

// A hint that the texts a listing's row takes are read soon: their units
// and the count before them.
inline void PrefetchListingTexts(const CReportsKeywordMatch& listing)
{
    for (const QString* text : {&listing.StatusCode(), &listing.DetailLink()})
        PrefetchText(*text);
}

} // namespace SummaryDetailPrefetch
