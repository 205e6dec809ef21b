#pragma once

#include <QString>
#include <QVariant>

// The branding of a reseller, read once from section DEALER of the settings
// file. An empty value means no reseller value is set; readers then fall back
// to CCompanyInfo or the plain product branding.
//
// TitleScreen is held enciphered (StringCipher, under the stored-password key
// setting); a plain value of an older file is taken as it stands.
class CDealerInfo {
public:
    // The program's one instance, read on first use.
    static const CDealerInfo& Instance();
    // Drops the instance so the next use reads the settings file again (tests,
    // after the settings file was replaced).
    static void Reset();

    QString ID() const { return m_id; }
    QVariant WebSite() const { return QVariant(m_webSite); }
    QString Company() const { return m_company; }
    QString Email() const { return m_email; }
    // The title text with every "|" made a line end (CR LF).
    QString UserTitle() const;

    // Reads the keys of section DEALER (what start-up and Instance do).
    void LoadDealerSettings();

private:
    QString m_id;
    QString m_webSite;
    QString m_company;
    QString m_email;
    QString m_title;
};
