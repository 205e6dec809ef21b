#pragma once

#include <QVariant>

// How the keyed lists of file entries (CFileList, CFileLinks) read an index
// that may be a position or a key.
namespace CollectionIndex {

// A position given as a number: any integer kind, or a double holding one.
// Anything else (a text above all) is a key.
bool IsPosition(const QVariant& index);

} // namespace CollectionIndex
