#pragma once

#include <QString>

// The rules by which the page check judges the answers of a site.
namespace PageCheckVerdict {

enum class Verdict { Present, Missing, Ask };

// Why a domain's reference answers allow no check (empty when they do):
// referenceText is the not-found answer less its URL (or "404"), rootText the
// root page's answer (empty when it says "not found").
QString ReferenceProblem(const QString& referenceText, const QString& rootText, const QString& domain);

// A page's verdict: with a saved answer, missing on a 404 or when its text
// (less its URL) equals the domain's reference text; without one, missing when
// redirected or 404, else the user decides (present in a run nobody watches).
// hasReference false: the page lies under none of the run's domains and has no
// reference to equal.
Verdict Judge(bool hasFile, const QString& responseCode, qint16 urlRedirect, const QString& pageText,
              bool hasReference, const QString& referenceText);

// A saved answer as text: read in the default code page, then again in the
// code page of the character set it declares, when it declares a known one.
QString ReadAnswer(const QString& path);

} // namespace PageCheckVerdict
