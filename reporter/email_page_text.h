#pragma once

#include <QString>

// Text operations of the Reporter mission window that ready a report page (or
// a report template) to travel alone in a mail: the customer logo row, the
// style sheet taken into the page, optional sections cut out, local pictures
// removed, a line count, and the check of the Engine Summary template for
// pictures named by a path.
namespace EmailPageText {

// What AddCustomerLogoRow found.
enum LogoKind : qint16 { NoLogo = 0, WebLogo = 1, FileLogo = 2 };

// Puts "<TR><TD><img src='...'></TD></TR>" in place of every
// "<!-- customer Logo -->" of the page file and writes the page back followed
// by CR LF. A logo starting "http://", "https://", "http:\\" or "https:\\"
// (exact case) is used as it is; a logo file that exists is named by its file
// name alone (companyLogo when the path has no folder part); otherwise the page
// is left alone and the answer is NoLogo. Raises AppError naming the page when
// it cannot be read or written.
LogoKind AddCustomerLogoRow(const QString& logo, const QString& pageFile, const QString& companyLogo);
// 0 for an empty text, else the number of CR LF pairs plus one.
qint32 CountLines(const QString& text);
// Replaces the page's first style-sheet link (a "<link " tag holding ".css")
// by a <style> block before "</head>" holding the style sheet of that name in
// resultsFolder. A link into another folder stays; a link without a name goes
// and leaves an empty block.
void InlineStyleSheet(QString& page, const QString& resultsFolder);
// Cuts out each "<!--BeginOptionalSection-->" (any case) through the next
// "<!--EndOptionalSection-->" (exact case); a begin without an end stays.
void RemoveOptionalSections(QString& page);
// Removes <img> tags whose src is a bare file name, and background
// attributes whose value is a bare file name with an extension.
void RemoveLocalImages(QString& page);
// True when a picture's src holds a "/", or a background's value holds a "."
// and a "/".
bool HasImagePaths(const QString& templateText);

} // namespace EmailPageText
