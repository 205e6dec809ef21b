#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class CDataStore;

// The pages optimized for a keyword, and the engines each was built for, of
// one domain: a record store "Keyword-<domain>.dat" in the user data folder,
// one record per keyword, one field per page, the engines joined by "{@}".
// Changes are kept in memory until Save or until another domain is opened.
//
// A build adds its page without reading the list (AddPage): the page's
// entries are appended to the list's additions file beside it
// ("Keyword-<domain>.dat.added", a line of text for each keyword), which
// names the version of the list file they go with (its size and its last
// bytes, the stamp of the save that wrote it among them). Opening the list
// reads the additions of its version into it; a save of the list takes them
// in under the store's write lock, after which the additions file names an
// older version and counts for nothing. The additions are taken into the
// list file once they are as long as it is, so a build costs the same however
// many pages were built before it. Lines a kill cut short, or damaged, are
// passed over.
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

    // Adds the page with the engine under each of the keywords (empty ones
    // left out) to the list of the domain, as AddKeyword and Save would,
    // and answers once the entries are on the disk: appended to the additions
    // file under the list's write lock, or, where that cannot be done, the
    // list loaded and saved whole, which reports what failed. True when the
    // entries were written.
    static bool AddPage(const QString& sDomain, const QStringList& keywords, const QString& sPageName,
                        const QString& sEngine);
    static QString AdditionsFileName(const QString& listFile);
    // The additions are taken into the list file once they are this long, or
    // as long as the list file when it is longer.
    static constexpr qint64 SmallestFold = 16 * 1024;

private:
    bool AddEngine(const QString& sEngine);
    // The entry in the store; true when it changed the store.
    bool AddToStore(const QString& sKeyword, const QString& sPageName, const QString& sEngine);
    // Reads the additions that go with the list file as it is on the disk into the store.
    void ReadAdditions();
    // Saves the store with the additions on the disk taken in; the additions
    // file, then of an older version, goes.
    bool SaveWithAdditions();

    std::unique_ptr<CDataStore> m_store;
    QString m_domain;
    bool m_changed = false;
    // The version of the list file whose additions were read, and where the
    // lines read end.
    QByteArray m_additionsVersion;
    qsizetype m_additionsRead = 0;
};
