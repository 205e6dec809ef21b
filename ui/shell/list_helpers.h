#pragma once

#include <QString>
#include <QtGlobal>

class QComboBox;
class QListWidget;

// Filling, searching, selecting and sizing list boxes and combo boxes. Items
// are numbered from 0; -1 is no selection.
namespace GlobalModule {

// Widens the combo box's drop-down list to its widest item (plus a space), a
// vertical scroll bar and its borders. Nothing for an empty combo box.
void SetComboDropWidth(QComboBox* combo);
// Makes the item the list's first visible one, when the list has it.
void MakeIndexVisible(QListWidget* ThisListBox, qint16 ThisIndex);
// Selects the first item whose text equals the text exactly (letter case counts).
void SelectComboItem(QComboBox* combo, const QString& text);

} // namespace GlobalModule

namespace modSerpcompass {

// True when an element of the delimited list equals the item, letter case ignored.
bool IsInList(const QString& sList, const QString& sItem, const QString& sDelimiter);
// The combo box's edit field takes at most nMaxLength characters.
void LimitComboText(QComboBox* combo, qint16 nMaxLength);
// Empties the control and adds each element of the delimited list; answers the number added.
qint32 PopulateList(QComboBox* control, const QString& sList, const QString& sDelimiter);
qint32 PopulateList(QListWidget* control, const QString& sList, const QString& sDelimiter);
// Selects the first item whose text equals sItem exactly and answers its
// index; -1 (selection unchanged) when none does.
qint32 SetListIndexByName(QComboBox* control, const QString& sItem);
qint32 SetListIndexByName(QListWidget* control, const QString& sItem);

} // namespace modSerpcompass
