#pragma once

#include <QString>

// The small procedures that the steps of a Submitter run, its window and its
// URL list share.
namespace SubmitterShared {

// Item data bit of a submission-list row whose page is an absolute URL.
constexpr qint32 AbsoluteFlag = 1;
// Item data of a row marked not applicable ("<N/A>").
constexpr qint32 NotApplicableMark = static_cast<qint32>(0xFFFF8000u);

// A page's full URL: the row's page when it is absolute, else the mission
// domain, "/" and the page; with addScheme, "http://" in front unless it
// begins with "https://" (letter case ignored). The one helper of the
// submission list's URLs.
QString MakeSubmissionURL(const QString& page, qint32 itemData, const QString& domain, bool addScheme);

// The results-page names in the folder (mission id and row numbers in base 36):
// 0 SR0<id>.htm, 1 SR1<id>_<n>.htm, 2 SR2<id>_<stamp>.htm, 3 SR3<id>_<stamp>_<n>.htm,
// 4 SR0*.htm, 5 SR1<id>_*.htm, 6 SR2<id>_*.htm, 7 SR3<id>_<stamp>_*.htm.
QString GetSubmitResultFilename(const QString& outputPath, qint32 missionId, qint32 nType, double dateTime,
                                qint32 searchId);
// The results page of the folder ("Submit Results.htm" with olderName).
QString GetSubmitReportFilename(const QString& outputPath, bool olderName);

// The text with the URL and each of its tails removed: the whole URL, from the
// second slash of its scheme on, then from each later "/" on.
QString RemoveUrlEchoes(const QString& text, const QString& url);

// A category entry "value{@Alias}shown": the part before the marker, or with
// afterMarker the part after it; an entry without the marker whole.
QString SplitAlias(const QString& entry, bool afterMarker);

// Whether the address may be offered as a link to a person: http or https.
bool IsWebAddress(const QString& address);

// A log-in failure text for the report: every "%1" the engine's name and every
// "%2" its sign-up address, both made inert for HTML; an address that is not
// http or https is left out.
QString LogInErrorText(const QString& templateText, const QString& engineName, const QString& signUpURL);

} // namespace SubmitterShared
