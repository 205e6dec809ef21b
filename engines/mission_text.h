#pragma once

#include <QString>

// Text helpers of the mission module that the engine definitions use.
namespace MissionModule {

// The text with every "{A:" decimal code "}" replaced by the character of that
// code in the ANSI code page (Windows-1252); other text is unchanged.
QString ExpandCharCodes(const QString& text);

// The text after the replace list: its CR LF lines are read up to the first
// empty one; a line is a text to remove, or a text, "{@Replace}" (any letter
// case) and its replacement. Every occurrence of the line's text, letter case
// ignored, is replaced, the search going on behind each replacement; the lines
// apply one after another. An empty list or text gives the text unchanged.
QString ApplyReplaceList(const QString& list, const QString& text);

} // namespace MissionModule
