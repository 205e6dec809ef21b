/*
 * Turns an area type, a kind bit with an optional totals bit, into its display name and its sort
 * position, matching whole values, so that a mask with two kinds such as 3 gets an empty name and
 * position 0.
 */
#include "critic/critic_area_types.h"

namespace CriticArea {

QString AreaTypeName(qint32 areaType)
{
    if (areaType & PromTotals) {
        // The recursion ends after one step, since the totals bit is cleared here. A totals type
        // of an unknown kind gives an empty name, not a bare suffix.
        const QString name = AreaTypeName(areaType & ~PromTotals);
        return name.isEmpty() ? QString() : name + QStringLiteral(" PROM TOTALS");
    }
    switch (areaType) {
    case BodyText: return QStringLiteral("Body Text");
    case MetaKeywords: return QStringLiteral("Meta Keywords");
    case MetaDescription: return QStringLiteral("Meta Description");
    case Title: return QStringLiteral("Title");
    case Heading: return QStringLiteral("Heading");
    case LinkText: return QStringLiteral("Link Text");
    case Url: return QStringLiteral("Url");
    case Alt: return QStringLiteral("Alt");
    case Comment: return QStringLiteral("Comment");
    case InputHidden: return QStringLiteral("Input Hidden");
    case Head: return QStringLiteral("Head");
    case Body: return QStringLiteral("Body");
    case Keyword: return QStringLiteral("Keyword");
    case Keywords: return QStringLiteral("Keywords");
    default: return {};
    }
}

qint32 OrderValue(qint32 areaType)
{
    // In ascending order the plain kinds listed here (1 to 9) come before the totals areas (10 to
    // 18). Types without a case, such as plain InputHidden or Body Text with the totals bit, give
    // 0 and sort ahead of Title.
    switch (areaType) {
    case BodyText: return 9;
    case MetaKeywords: return 2;
    case MetaDescription: return 3;
    case Title: return 1;
    case Heading: return 4;
    case LinkText: return 5;
    case Url: return 6;
    case Alt: return 7;
    case Comment: return 8;
    case MetaKeywords | PromTotals: return 10;
    case MetaDescription | PromTotals: return 11;
    case Title | PromTotals: return 12;
    case LinkText | PromTotals: return 13;
    case Url | PromTotals: return 14;
    case Alt | PromTotals: return 15;
    case Comment | PromTotals: return 16;
    case InputHidden | PromTotals: return 17;
    case Heading | PromTotals: return 18;
    default: return 0;
    }
}

} // namespace CriticArea
