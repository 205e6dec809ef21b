/*
 * Supplies the "|" that ListDelimiter returns for a picker without an override.
 */
#include "missions/iengine_list.h"

QString IEngineList::DefaultListDelimiter()
{
    return QStringLiteral("|");
}
