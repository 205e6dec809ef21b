#pragma once

#include <QString>

// The first steps that turn a piece of HTML into plain text, shared by the
// page analysis's text runs and its cache names. Both walk the text once.
namespace CriticMarkup {

// Every "&" followed within 7 characters by a ";" becomes one blank with
// that entity; the next "&" is sought after the entity, or after the "&"
// when it had no near ";".
QString EntitiesToBlanks(const QString& text);

// Every "<" up to the next ">" becomes one blank (a "<" inside is swallowed);
// the first "<" without a ">" after it ends the tags.
QString TagsToBlanks(const QString& text);

// The text with each run of blanks made one blank, without blanks at either end.
QString CollapseBlanks(const QString& text);

} // namespace CriticMarkup
