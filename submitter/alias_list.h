#pragma once

#include "core/map_string.h"

#include <QString>
#include <QStringList>

// The category entries of a list as a list control shows them: an entry
// "value{@Alias}shown" (marker in any case, the first one counts) shows its
// shown text, which the alias map turns back into the whole entry; a plain
// entry shows itself.
class AliasList {
public:
    // Fills items from the list text (entries joined by the delimiter; an
    // entry that is the delimiter itself ends it) and rebuilds the map; the
    // number of items.
    qint32 PopulateAliasList(QStringList& items, const QString& sList, const QString& sDelimiter);
    // The category entry of a chosen item.
    QString EntryOf(const QString& item) const;
    const CMapString& AliasMap() const { return m_oAliasMap; }

private:
    CMapString m_oAliasMap;
};
