/*
 * Keeps site roots in a plain list that is searched from the front, ignoring case. Both ways of
 * adding go through AddEntry, which asks LookupDomain first and so adds nothing that an entry
 * already covers.
 */
#include "reporter/domain_list.h"

#include "core/common_module.h"
#include "platform/app_error.h"
#include "reporter/mission_file.h"

namespace {

bool SameIgnoringCase(const QString& a, const QString& b)
{
    return CommonModule::ToUpperCase(a) == CommonModule::ToUpperCase(b);
}

} // namespace

void CDomainList::AddDomain(const QString& domain)
{
    AddEntry(domain, false);
}

void CDomainList::AddDomainFromURL(const QString& url)
{
    AddEntry(MissionModule::StripHttpFromDomain(url), true);
}

void CDomainList::AddEntry(const QString& domain, bool replaceLonger)
{
    if (LookupDomain(domain) != -1)
        return;
    if (replaceLonger) {
        for (Entry& entry : m_entries) {
            // left() returns the whole text when an entry is shorter than the domain, so such an
            // entry compares unequal.
            if (SameIgnoringCase(entry.domain.left(domain.size()), domain)) {
                entry.domain = domain;
                return;
            }
        }
    }
    m_entries.append(Entry{domain, QVariant::fromValue<qint16>(0)});
}

qint32 CDomainList::LookupDomain(const QString& text) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const QString& domain = m_entries.at(i).domain;
        if (text.size() < domain.size() || !SameIgnoringCase(text.left(domain.size()), domain))
            continue;
        // The length test comes first because at() needs a character past the domain. For
        // example.com.au against example.com, the character at index 11 is a period, so there is
        // no match.
        if (text.size() == domain.size() || text.at(domain.size()) == QLatin1Char('/'))
            return static_cast<qint32>(i + 1);
    }
    return -1;
}

const CDomainList::Entry& CDomainList::At(qint32 index) const
{
    if (index < 1 || index > Count())
        throw AppError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"), QStringLiteral("CDomainList"));
    return m_entries.at(index - 1);
}

QVariant CDomainList::Domain(qint32 index) const
{
    return At(index).domain;
}

QVariant CDomainList::Tag(qint32 index) const
{
    return At(index).tag;
}

void CDomainList::SetTag(qint32 index, const QVariant& tag)
{
    // Called for its range check alone, before the list is indexed.
    At(index);
    m_entries[index - 1].tag = tag;
}
