#pragma once

#include <QString>

// The maker's own contact data and web addresses: Rankwright's. The values are
// settings of the build (compile definitions RANKWRIGHT_COMPANY_NAME,
// RANKWRIGHT_COMPANY_ADDRESS, RANKWRIGHT_WEB_SITE, RANKWRIGHT_HELP_EMAIL,
// RANKWRIGHT_PHONE), never read from a file. Without them the web site and
// support address are the reserved placeholder domain "rankwright.example",
// and the postal address and telephone are empty: the program claims no
// contact data it does not have.
class CCompanyInfo {
public:
    static const CCompanyInfo& Instance();

    QString Company() const;
    // One line; empty when the build names none.
    QString Address() const;
    // Scheme and host, without a closing "/".
    QString WebSite() const;
    // The product's web site: the same address as WebSite.
    QString SCOpalWebSite() const;
    QString HelpEmail() const;
    // One display text; empty when the build names none.
    QString Phone() const;
    // The web site followed by "/sc400/faq/".
    QString FaqURL() const;
    // The web site followed by "/contact.htm".
    QString ContactUrl() const;

private:
    CCompanyInfo() = default;
};
