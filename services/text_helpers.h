#pragma once

#include "services/decimal.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class CCollectionEx;

// Program-wide helpers for texts, numbers and collections.
namespace GlobalModule {

// The text of a ratio or percentage as reports and exports show it, with the
// locale's decimal separator:
// - FrequencyCalc: the value with exactly one decimal (7 gives 7.0, 5.36 gives
//   5.4), without percent sign; NoPct and RoundResult do not apply;
// - otherwise a percentage with one decimal: values from 0 to 1 are fractions
//   (0.5 gives 50.0, 1 gives 100.0), values above 1 are percentages already,
//   0 and below give 0.0; the rounding carries from the third decimal;
//   RoundResult rounds that text half up to a whole number; unless NoPct the
//   localised percent sign is appended.
// A value that does not convert to a number gives an empty text (reported).
QString FixPercent(const QVariant& pctin, bool NoPct = false, bool RoundResult = false,
                   bool FrequencyCalc = false);

// The number of a text written with the locale's decimal separator or with
// "." (1,234.5 and 1.234,5 both give 1234.5); at most six fraction digits
// are kept (no rounding). 0 for a text that is no number; a text that cannot
// be read (an integer part beyond 32 bits) is reported and gives 0.
Compat::Decimal StringToDecimal(const QString& stringin);

// Cuts strIn at every strDelim (exact comparison) into array elements 1..n,
// each trimmed of spaces; element 0 stays empty. Empty items are left out
// unless keepEmpty. Returns n.
qint32 Split(const QString& strIn, QStringList& array, const QString& strDelim, bool keepEmpty = false);

// Sorts the collection ascending in place (texts without regard to case, equal
// items keeping their order). Every move is repeated on the parallel
// collection; with reKey a moved parallel item takes the moved item's text as
// its key. Returns the parallel collection when there is one, else the
// collection. Items keep their keys when they move.
CCollectionEx& SortCollection(CCollectionEx& collection, CCollectionEx* parallel = nullptr,
                              bool reKey = false);

// A sorted copy of the values (texts without regard to case); the argument is unchanged.
QVariantList SortArray(const QVariantList& values);

// The dictionary's value for the key, or the default when the key is absent.
template <typename Dictionary, typename Key>
QVariant GetDictionaryValue(const Dictionary& dictionary, const Key& key, const QVariant& defaultValue)
{
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd())
        return defaultValue;
    return QVariant::fromValue(found.value());
}

// A number drawn uniformly from [lower, upper): lower + (upper - lower) x r.
// One generator, seeded once per run.
double RandomInRange(double upper, double lower);

// Adds 1 to the counter under the key (1 when new); an updated counter moves to
// the end of the collection. Creates the collection when it is absent. Errors
// are ignored.
void IncrementCollectionCount(std::shared_ptr<CCollectionEx>& collection, const QString& key);
// Removes the key's item when the collection and the key are there; errors are ignored.
void RemoveCollectionKey(CCollectionEx* collection, const QString& key);

// True when the 1-based position lies between the last opening delimiter that
// ends within the first pos characters and the closing delimiter behind it
// (letter case ignored).
bool IsInsideDelimiters(const QString& text, qint32 pos, const QString& openDelimiter,
                        const QString& closeDelimiter);
// True when an element of the delimited list equals the item without regard to
// case; the walk ends at the end of the list or at its first empty element.
bool IsInDelimitedList(const QString& item, const QString& list, const QString& delimiter);
// The lines of the text trimmed of spaces, empty ones dropped, joined with CR LF.
QString RemoveBlankLines(const QString& text);
// <A HREF="href">text</A>; an empty href takes the text. The text is
// HTML-escaped; the href passes the link filter of HtmlEscaping (http, https,
// file, mailto and relative references; anything else, "javascript:" written
// with character references or tabs included, becomes "#") and is
// attribute-escaped.
QString MakeHTMLLink(const QString& text, const QString& href);
// True when the array has elements and the last one is not empty.
bool ArrayHasData(const QStringList& ThisArray);

} // namespace GlobalModule
