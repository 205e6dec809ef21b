#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class CDataStore;

// The pages optimized for a keyword, and the engines each was built for, of
// one domain: a record store "Keyword-<domain>.dat" in the user data folder,
// one record per keyword, one field per page, the engines joined by "{@}".
// Changes are kept in memory until Save or until another domain is opened.
class CKeywords {
public:
    CKeywords();
    ~CKeywords();
    CKeywords(const CKeywords&) = delete;
    CKeywords& operator=(const CKeywords&) = delete;

    QString Domain() const { return m_domain; }
    // Opens the list of the domain (saving pending changes of another one).
    void SetDomain(const QString& domain);
    // Writes pending changes; true when there were none or they were written.
    bool Save();
    bool Changed() const { return m_changed; }

    void AddKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine);
    void DeleteKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine);
    QStringList GetPageList(const QString& sKeyword, const QString& sEngine);
    QStringList GetKeywordList(const QString& sPageName, const QString& sEngine);

    static QString GetFileName(const QString& sDomain);
    static bool HasEngine(const QString& sList, const QString& sEngine);

private:
    bool AddEngine(const QString& sEngine);

    std::unique_ptr<CDataStore> m_store;
    QString m_domain;
    bool m_changed = false;
};
