#pragma once

#include <QString>
#include <QStringList>

// The pages the user's page is compared with.
class CCriticComparisonPages {
public:
    void Clear() { m_urls.clear(); }
    qint32 Count() const { return static_cast<qint32>(m_urls.size()); }
    void Add(const QString& url) { m_urls.append(url); }

private:
    QStringList m_urls;
};
