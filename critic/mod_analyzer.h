#pragma once

#include <QString>

// The quote and word tests of the page analysis that the keyword basket uses
// for its match options. "Trim" here removes spaces (character 32) only.
namespace ModAnalyzer {

// True when the trimmed text is not empty and begins or ends with a double quote.
bool IsQuoted(const QString& text);

// The trimmed text with every double quote removed.
QString RemoveQuotes(const QString& text);

// Trims the argument itself, then answers whether it is a phrase of more than
// one word (not empty and holding a space).
bool HasMultipleWords(QString& text);

// The text without leading and trailing spaces (character 32 only; tabs stay).
QString TrimSpaces(const QString& text);

} // namespace ModAnalyzer
