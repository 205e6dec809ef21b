#pragma once

#include <QString>

// One search of one engine for one term. Only the fields that the naming of
// results files reads stand here so far; the search-engine subsystem adds the
// rest.
class EngineClass {
public:
    const QString& EngineName() const { return m_EngineName; }
    void SetEngineName(const QString& value) { m_EngineName = value; }

    // The engine's place in the mission's engine list.
    qint16 ListIndex() const { return m_ListIndex; }
    void SetListIndex(qint16 value) { m_ListIndex = value; }

    // The place of the keyword or URL in the mission's list.
    qint16 SearchTermIndex() const { return m_SearchTermIndex; }
    void SetSearchTermIndex(qint16 value) { m_SearchTermIndex = value; }

    // Not empty for a URL search.
    const QString& Url() const { return m_Url; }
    void SetUrl(const QString& value) { m_Url = value; }

    // A "link:" or "site:" search for the domain.
    bool IsDomainLinkSearch() const { return m_IsDomainLinkSearch; }
    void SetIsDomainLinkSearch(bool value) { m_IsDomainLinkSearch = value; }
    bool IsDomainSiteSearch() const { return m_IsDomainSiteSearch; }
    void SetIsDomainSiteSearch(bool value) { m_IsDomainSiteSearch = value; }

    qint32 ID() const { return m_ID; }
    void SetID(qint32 value) { m_ID = value; }
    // The identifier text of ID ("ID" and eight hexadecimal digits).
    QString IDString() const;

private:
    QString m_EngineName;
    qint16 m_ListIndex = 0;
    qint16 m_SearchTermIndex = 0;
    QString m_Url;
    bool m_IsDomainLinkSearch = false;
    bool m_IsDomainSiteSearch = false;
    qint32 m_ID = 0;
};
