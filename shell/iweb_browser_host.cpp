#include "shell/iweb_browser_host.h"

namespace {

IWebBrowserHost*& Host()
{
    static IWebBrowserHost* host = nullptr;
    return host;
}

} // namespace

IWebBrowserHost* WebBrowserHost()
{
    return Host();
}

void SetWebBrowserHost(IWebBrowserHost* host)
{
    Host() = host;
}
