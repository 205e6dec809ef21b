#pragma once

#include <QString>

// What the Page Builder window's fields do with their text when the person
// leaves them or types into them, and which help topic each pane and tip link
// shows. The window calls these and shows the result.
namespace GeneratorFields {

// The domain box after it is left: a leading "http://" or "https://" (any
// letter case, blanks before it ignored) is dropped; any other text stays as
// it is ("myhttpsite.com" keeps its letters).
QString DomainWithoutScheme(const QString& text);
// A domain box holding a comma is refused when it is left.
bool HoldsSeveralDomains(const QString& text);
// The domain box of a new window: the last used domain, only the part before
// its first comma.
QString FirstDomain(const QString& lastDomain);

// The keyword box after the basket loses the focus: each of the first
// keyword-count lines that begins or ends with a double quote is trimmed and
// loses every double quote. When a line changed, the box is written again
// with every line of the split followed by CR LF and changed is set; else the
// text comes back as it was.
QString WithoutPhraseQuotes(const QString& boxText, bool& changed);

// The page name after it is left: every blank becomes "-".
QString PageNameLeft(const QString& text);

// Typing into a heading box that shows "N/A" asks first whether to generate
// the heading after all.
bool HeadingKeyAsks(const QString& headingText);

// The help topic of a pane (1 to 7; any other number the contents topic) and
// of a tip link by its control name (0 for a name that is none).
int PaneHelpTopic(int pane);
int TipLinkTopic(const QString& linkName);

} // namespace GeneratorFields
