#pragma once

#include "submitter/submit_page_entry.h"
#include "submitter/submitter_log_in_info.h"

#include "core/collection_ex.h"
#include "core/map_string.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A password kept in a mission: the plain text, and the stored value it was
// read from. A value that did not open under the key is written back as
// stored while no new password is given; an unchanged one is written back as
// stored too, so that saving again does not change the file.
struct StoredSecret {
    QString Plain;
    QString Stored;
    // The plain text Stored opened to; Unopened: it did not open.
    QString Opened;
    bool Unopened = false;
    void Set(const QString& plain) { Plain = plain; }
};

// The values of one Submitter mission (a ".smis" file), named after the
// fields that store them. The defaults are those of a value missing from a
// file; the "current" ones (domain, contact, results folder, report branding)
// are whatever the window shows when the file is read.
struct SubmitterMission {
    // General
    qint32 MissionID = 0;
    bool UserOutputPath = false;
    QString LastRunDate; // as stored; written by the run only
    bool NoWarnMultiDomains = false;
    bool WarnedGuidedLimit = false;
    bool DefaultKeywordsSet = false;
    // Mission Tab
    QString Domain;
    QString Email;
    QString Name;
    QString Language;
    QString Country;
    // Contact Tab
    QString Company;
    QString Address;
    QString City;
    QString State;
    QString Zip;
    QString Telephone;
    QString Fax;
    QString WebSiteType;
    QString UserName;
    StoredSecret Password;
    bool AdultContent = false;
    // Keywords Tab
    QString Keywords;
    QString WebSiteTitle;
    QString Description;
    // URLs Tab
    LogInInfoCollection LogInInfo;
    // Per engine key: the account password as stored in the file.
    QHash<QString, StoredSecret> LogInPasswords;
    QList<SubmitPageEntry> SubmitPages;
    bool VerifyPageExists = true;
    bool WarnIfTooMany = true;
    qint16 ResubmitRecommended = 0;
    qint16 SkipRankingUrls = 0;
    QString SkipRankingPosition = QStringLiteral("10");
    QString SkipRankingDays = QStringLiteral("30");
    // Categories Tab
    CMapString CategoryMap;
    // Options Tab
    qint16 Timeout = 60;
    qint16 SimulSubmissions = 8;
    QString OutputPath;
    bool HideSerpcompass = false;
    bool Archive = true;
    qint32 ArchiveDays = 90;
    bool ArchiveResults = false;
    bool IncludeGuidedOnReport = true;
    bool SlowSubmit = true;
    qint16 MinSubmitDelay = 30;
    qint16 MaxSubmitDelay = 60;
    // Customize Tab
    QString TemplateTheme = QStringLiteral("4");
    QString CompanyLogo;
    QString CompanyName;
    QString CompanyWebsite;
    // Results Tab
    QStringList ProgressList;
    QStringList FailedList;
    qint16 Retry = 3;
    qint16 Wait = 15;
    // Email Options Tab
    QString SMTPto;
    QString SMTPbccto;
    QString SMTPfrom;
    QString SMTPSubject;
    QString SMTPTemplate;
    QString SMTPserver;
    qint32 SMTPport = 0;
    QString SMTPsecurity = QStringLiteral("starttls");
    bool SMTPallowPlainAuth = false;
    bool SMTPrequiresAuthentication = false;
    QString SMTPuserName;
    StoredSecret SMTPpassword;
    bool UploadReports = false;
    bool EmailReports = false;
    bool ZipAttachment = false;
    bool IncludeSubmissionResults = false;
    QString UploadMissionFile;
    QString EmailDate;
    QString EmailStatus;
    QString UploadDate;
    QString UploadStatus;
};
