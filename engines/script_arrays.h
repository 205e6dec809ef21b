#pragma once

#include <QString>

class CEngineConfig;
class EngineClass;

// Result pages that carry their listings in script arrays rather than HTML.
namespace MissionModule {

// The listings of a results file whose pages hold a result-count variable and
// parallel arrays of titles, addresses, (unused) and descriptions, as the
// engine's JavaArray value names them, rebuilt as one plain HTML table. Pages
// are read until one has no results, the wanted count (the search's
// NumMatches, at least 10) would be exceeded, or no next-page marker follows.
// Empty when the engine has no JavaArray value or the arrays cannot be read.
QString ParseJavaArrays(const QString& text, EngineClass& search, CEngineConfig& config);

// The array text with its item separators made uniform (double quote, " , ",
// double quote); the argument receives the result too.
QString SetJavaArrayDelimiters(QString& arrayText);

} // namespace MissionModule
