#pragma once

#include <QString>

// Area types of an analysed document: one bit per kind of area. The bit
// PromTotals beside a kind marks the prominence-totals area of that kind,
// which holds the whole accumulated text of the kind as one run.
namespace CriticArea {
enum : qint32 {
    BodyText = 1,
    MetaKeywords = 2,
    MetaDescription = 4,
    Title = 8,
    Heading = 16,
    LinkText = 32,
    Url = 64,
    Alt = 128,
    Comment = 256,
    InputHidden = 1024,
    Head = 2048,
    Body = 4096,
    Keyword = 8192,
    Keywords = 16384,
    PromTotals = 1 << 30,
};

// The area's name ("Body Text", "Title" ...; "<name> PROM TOTALS" with the
// totals bit; an empty name for any other value).
QString AreaTypeName(qint32 areaType);

// Where an area of that type stands in its document: areas are kept in
// ascending order value, equal values in the order they were made.
qint32 OrderValue(qint32 areaType);

inline bool IsTotals(qint32 areaType)
{
    return (areaType & PromTotals) != 0;
}
} // namespace CriticArea

// What a document is.
namespace CriticDocumentType {
enum : qint32 {
    Main = 0,
    Comparison = 1,
    TopXX = 2,
    Average = 32, // added to the type of the group an average document stands for
};
} // namespace CriticDocumentType
