#pragma once

#include "core/map_string.h"

#include <QString>

// The mission's data that fills an engine's request template, as the
// Submitter window copies it from its controls before a run.
struct SubmissionValues {
    QString Email;
    QString Name;
    QString WebSiteTitle;
    QString Telephone;
    QString Language;
    QString Country;
    QString Company;
    QString Address;
    QString City;
    QString State;
    QString Zip;
    QString Fax;
    bool AdultContent = false;
    QString WebSiteType;
    // The site's own account on the Contact tab, not an engine account.
    QString UserName;
    QString Password;
    // One per line (CR LF), trimmed as a whole.
    QString Keywords;
    QString Description;
    // Per engine name: "value{@Alias}shown".
    CMapString Categories;
    // Some selected row's engine needs the extended fields.
    bool NeedExtendedData = false;
    // The account the mission holds for the engine of the request being
    // built ({@LogInUserName}, {@LogInPassword}); empty when it holds none.
    QString LogInUserName;
    QString LogInPassword;
    // The computer's public address; empty until fetched.
    QString IPAddress;
};
