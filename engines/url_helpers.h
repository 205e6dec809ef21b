#pragma once

#include <QString>

class CEngineConfig;

// Where a user's domain is linked in a result record and what address a
// listing links to, by the engine's address markers; small URL text helpers.
namespace URLModule {

// The 1-based position in the record where the address of one of the domains
// (comma separated, double quotes removed) begins: the start of the engine's
// address marker (URLStartChar + URLStartString, or the sponsored ones; the
// built-in "http://", in any letter case, stands for "http://" and "https://")
// before the domain, its "www." form, or its root domain, when the address ends right
// after the domain (bExactURL: only slashes may follow). Without bExactURL a
// sub-domain of the domain counts too. For a marker of the engine's own (a
// redirect wrapper such as "/url?q="), the target after each marker is also
// read as an address: cut by the strip lists, decoded once as LinkCGIDecode
// says, on its own, and its host compared with each entry (the entry, "www."
// and the entry, its root domain, a sub-domain; an entry's path must begin the
// target's path); the marker's position is given. 0 when none.
qint32 GetUrlStartPosition(const QString& sRecord, const QString& fulldomains, CEngineConfig& Config,
                           bool bSponsored, bool bExactURL);

// The same for a record that is already upper-cased (CommonModule::ToUpperCase),
// so that a page upper-cased once is not upper-cased again.
qint32 GetUrlStartPositionInUpper(const QString& upperRecord, const QString& fulldomains, CEngineConfig& Config,
                                  bool bSponsored, bool bExactURL);

// True when the match at the 1-based position is followed by the end of an
// address: a quote, a blank or ">", a "/" (without bExactURL; with it, any run
// of slashes and then such an end), or one of the end list's texts (CR LF lines
// up to the first empty one, letter case ignored). A "." continues the host.
bool IsURLEndAfterMatch(const QString& endList, const QString& sRecord, const QString& match,
                        qint32 position, bool bExactURL);

// The address a listing links to: between the critic markers when both lists
// are given and found, else after the engine's link marker ("HREF=" for an
// engine whose URLStartString is exactly "HTTP://", unless IgnoreHREF) up to
// the next ">", the first passing ValidLinkText. The built-in marker "http://"
// finds an "http://" or "https://" address; an https address keeps its scheme,
// an http one is given without "http://" (the stored form of http listings);
// any other marker is cut off. Then cleaned with the strip lists, cut at a blank, its
// character references decoded once, URL-decoded when LinkCGIDecode is set (a
// run of escapes that is well-formed UTF-8 read as UTF-8, else in the default
// code page), and "|" made "%7C". "" when none.
QString ExtractLinkURL(const QString& sRecord, CEngineConfig& Config, bool bSponsored,
                       const QString& CriticLinkStart, const QString& CriticLinkEnd, bool IgnoreHREF,
                       bool bMarkersOnly);

// The listing text with the links of a wrapper definition (an URLStartString
// of the engine's own, such as "/url?q=") pointing at their targets: every
// href that holds the marker gets the target after it, cut and decoded as
// ExtractLinkURL does, when that is a web address; other links and the rest
// of the text stay as written. Text of the built-in marker comes back as it is.
QString UnwrapListingLinks(const QString& sRecord, CEngineConfig& Config, bool bSponsored);

// An address taken from a page made fit to request, once: every character
// outside those an address may hold (letters, digits, "-._~" and
// ":/?#[]@!$&'()*+,;=") percent-encoded as its bytes in the page's code page,
// or in UTF-8 when the code page lacks it; a "%" stays when two hexadecimal
// digits follow it, so an address already encoded is left as it is.
QString NormalizeRequestURL(const QString& address, qint32 codePage);

// True when the address names an index page ("index", "home" or "default"
// followed by one of the web-page file patterns, letter case ignored).
bool IsHomePage(const QString& sURL);

// An address a browser opens: web addresses as they are, a path as "file:///"
// with forward slashes.
QString MakeBrowserPath(const QString& pathin);

// "mc" when the text holds capitals and small letters among A-Z and a-z, "uc"
// capitals only, "lc" small letters only; empty without such letters.
QLatin1String CaseMarkOf(QStringView text);

// The text followed by its CaseMarkOf.
QString AddCaseSuffix(const QString& text);

// The text after its first "http://" (letter case ignored), trimmed; the text
// trimmed when it has none.
QString StripHttpPrefix(const QString& text);

// True when the text begins with "http://" or "https://" (letter case ignored).
bool StartsWithHttp(const QString& text);

// The host of an address: the text after a leading scheme ("http://",
// "https://", any letter case) or "//", up to the first "/", "?", "#" or "\",
// without a user part ("user@") or port (":8080"); a bare host (with or
// without a path) gives its host. Letter case is kept; "" when there is none.
QString HostOf(const QString& address);

// The text without a leading "www." when it is longer than four characters and
// holds at least two ".".
QString StripWWW(const QString& text);

} // namespace URLModule
