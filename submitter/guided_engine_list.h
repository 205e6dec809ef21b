#pragma once

#include <QList>
#include <QString>

// The lists of guided engines: "GuidedSubmissionList" of the submitter
// configuration and "CustomEngineList" of CustomEngine.cfg. Both hold items
// separated by ","; an item is an engine name, "=" and a URL, split at its
// first "=" (no "=": the URL is empty), with blanks around names and URLs
// dropped. Every reader and every edit of these lists goes through here, so a
// name is always one whole item's name, never a part of some other text.
class GuidedEngineList {
public:
    struct Item {
        QString name;
        QString url;
    };

    // The items in order; empty items are skipped.
    static QList<Item> Parse(const QString& list);
    // The built-in items followed by the user's own.
    static QList<Item> Parse(const QString& builtIn, const QString& own);

    // True when an item's name equals the name exactly (letter case counts).
    static bool Contains(const QString& list, const QString& name);
    // The URL of the first item of that exact name; empty when none.
    static QString UrlOf(const QString& list, const QString& name);

    // The list with name=url appended, ", " between items.
    static QString Append(const QString& list, const QString& name, const QString& url);
    // The list without the first item of that exact name; the other items keep
    // their text and order, joined by ", ".
    static QString Remove(const QString& list, const QString& name);

    // A name the lists can hold: not empty and without "," or "=".
    static bool IsStorableName(const QString& name);
    // A URL as a list item holds it: "," written as "%2C".
    static QString StorableUrl(const QString& url);
};
