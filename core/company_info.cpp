#include "core/company_info.h"

#ifndef RANKWRIGHT_COMPANY_NAME
#define RANKWRIGHT_COMPANY_NAME "Rankwright"
#endif
#ifndef RANKWRIGHT_COMPANY_ADDRESS
#define RANKWRIGHT_COMPANY_ADDRESS ""
#endif
#ifndef RANKWRIGHT_WEB_SITE
#define RANKWRIGHT_WEB_SITE "https://rankwright.example"
#endif
#ifndef RANKWRIGHT_HELP_EMAIL
#define RANKWRIGHT_HELP_EMAIL "support@rankwright.example"
#endif
#ifndef RANKWRIGHT_PHONE
#define RANKWRIGHT_PHONE ""
#endif

const CCompanyInfo& CCompanyInfo::Instance()
{
    static const CCompanyInfo info;
    return info;
}

QString CCompanyInfo::Company() const
{
    return QStringLiteral(RANKWRIGHT_COMPANY_NAME);
}

QString CCompanyInfo::Address() const
{
    return QStringLiteral(RANKWRIGHT_COMPANY_ADDRESS);
}

QString CCompanyInfo::WebSite() const
{
    QString site = QStringLiteral(RANKWRIGHT_WEB_SITE);
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString CCompanyInfo::SCOpalWebSite() const
{
    return WebSite();
}

QString CCompanyInfo::HelpEmail() const
{
    return QStringLiteral(RANKWRIGHT_HELP_EMAIL);
}

QString CCompanyInfo::Phone() const
{
    return QStringLiteral(RANKWRIGHT_PHONE);
}

QString CCompanyInfo::FaqURL() const
{
    return WebSite() + QStringLiteral("/sc400/faq/");
}

QString CCompanyInfo::ContactUrl() const
{
    return WebSite() + QStringLiteral("/contact.htm");
}
