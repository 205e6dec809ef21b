#include "shell/web_browser_navigation.h"

#include "core/case_fold.h"

#include <QUrl>

#include <algorithm>

namespace {

bool StartsWithNoCase(const QString& text, const QString& prefix)
{
    return CaseFold::Compare(QStringView(text).left(prefix.size()), prefix) == 0;
}

bool SameNoCase(const QString& a, const QString& b)
{
    return CaseFold::Compare(a, b) == 0;
}

// The address up to and including its last "/" (or "\"), the text itself
// when it has none.
QString FolderOf(const QString& address)
{
    const qsizetype slash = std::max(address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : address.left(slash + 1);
}

} // namespace

WebBrowserNavigation::Action WebBrowserNavigation::Navigate(const QString& url, bool resultPage, bool reload)
{
    if (HasUserInfoBeforeWww(url))
        return Action::ResolveHidden;
    if (IsVisited(url)) {
        if (!(resultPage && reload))
            return Action::Nothing;
        m_homeURL = url;
        return Action::Refresh;
    }
    m_resultPage = resultPage;
    m_homeURL = url;
    return Action::Load;
}

WebBrowserNavigation::Completion WebBrowserNavigation::NavigationCompleted(const QString& address,
                                                                           const QList<MetaElement>& metas)
{
    if (m_redirectPending) {
        if (!IsVisited(address))
            m_visited.append(address);
        m_redirectPending = false;
    } else {
        m_visited = QStringList{address};
    }
    Completion completion;
    completion.homeEnabled = !SameNoCase(address, m_homeURL);
    if (!completion.homeEnabled) {
        const QString target = LookupRedirectUrl(metas, address);
        if (!target.isEmpty()) {
            m_homeURL = target;
            m_redirectPending = true;
            completion.redirectFound = true;
        }
    }
    return completion;
}

bool WebBrowserNavigation::IsVisited(const QString& url) const
{
    for (const QString& visited : m_visited) {
        if (SameNoCase(visited, url))
            return true;
    }
    return false;
}

QString WebBrowserNavigation::LookupRedirectUrl(const QList<MetaElement>& metas, const QString& address)
{
    for (const MetaElement& meta : metas) {
        if (!SameNoCase(meta.first, QStringLiteral("REFRESH")))
            continue;
        const QString& content = meta.second;
        const qsizetype at = CaseFold::ToUpper(content).indexOf(QLatin1String("URL="));
        const QString target = at < 0 ? content : content.mid(at + 4);
        if (StartsWithNoCase(target, QStringLiteral("http://")) || StartsWithNoCase(target, QStringLiteral("https://")))
            return target;
        return FolderOf(address) + target;
    }
    return {};
}

bool WebBrowserNavigation::HasUserInfoBeforeWww(const QString& url)
{
    if (!StartsWithNoCase(url, QStringLiteral("http://")))
        return false;
    const qsizetype at = url.indexOf(QLatin1Char('@'));
    return at >= 0 && StartsWithNoCase(url.mid(at + 1), QStringLiteral("www."));
}

QString WebBrowserNavigation::WithoutUserInfo(const QString& url)
{
    if (!HasUserInfoBeforeWww(url))
        return {};
    return QStringLiteral("http://") + url.mid(url.indexOf(QLatin1Char('@')) + 1);
}

WebBrowserNavigation::SourceFile WebBrowserNavigation::ViewSourceFile(const QString& locationURL)
{
    SourceFile file;
    QString text = locationURL;
    if (StartsWithNoCase(text, QStringLiteral("file:"))) {
        // A file address names a local path; QUrl undoes every escape, not only
        // "%20", and leaves the fragment out.
        const QUrl url(text);
        file.path = url.isValid() ? url.toLocalFile() : QString();
        return file;
    }
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    if (StartsWithNoCase(text, QStringLiteral("http://")) || StartsWithNoCase(text, QStringLiteral("https://"))) {
        file.fromWeb = true;
        return file;
    }
    // Anything else (a bare path) is taken as the path it is.
    file.path = text;
    return file;
}
