#pragma once

#include <QString>

class CReportsVisibilityStatistics;

// The visibility statistics tags that the Engine Summary and the Keyword
// Summary reports answer alike: first-place and top rankings, moves since the
// previous run, gain, keywords, engines, score and percentage, each also with
// "_EXCLUDINGSPONSORED" appended. A tag that shows a pair writes the figure
// restricted to ranked keywords inside an HTML comment between
// "<!--BeginVisibilityRank-->" and "<!--EndVisibilityRank-->", and the figure
// over all keywords between "<!--BeginVisibilityAll-->" and
// "<!--EndVisibilityAll-->". Every text is made of numbers and fixed markup
// only.
namespace VisibilityStatisticsTags {

// True when the (upper-case) name is one of the tags.
bool IsTag(const QString& name);

// The text of the tag. stats may be nullptr: the text is then nodeText. The
// statistics index is 1 for the "_EXCLUDINGSPONSORED" form or when
// includeSponsoredOption is 2, else 0. False (text untouched) when the name is
// no visibility statistics tag.
bool Answer(const QString& name, const QString& nodeText, const CReportsVisibilityStatistics* stats,
            qint32 includeSponsoredOption, QString& text);

// A percentage as the report shows it: exactly 0 gives "0.00"; otherwise
// rounded to two decimals, trailing zeros and a trailing decimal point cut,
// no digit before the point when the whole part is 0 (".25"); a value that
// rounds to 0 gives "0" (never an empty cell). The user's locale gives the
// decimal separator.
QString FormatPercentage(float value);

// A count: decimal digits, and the empty text for 0.
QString FormatCount(qint32 value);

// A gain in its colour span: "BlueText" above 0, "RedText" below, "BlackText"
// for 0.
QString FormatGain(qint32 value);

} // namespace VisibilityStatisticsTags
