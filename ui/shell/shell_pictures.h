#pragma once

#include <QPixmap>
#include <QString>

class ImageList;

// The pictures of the main window's side bar and tool bar: the desktop's
// icon theme by the freedesktop name of the key's command, else the copy of
// that icon the program ships under data/icons/; a key without such a name
// is drawn at run time, a rounded tile in a colour of its own with the first
// letters of the key.
namespace ShellPictures {

// The freedesktop icon name of a key; empty when it has none.
QString IconName(const QString& key);
// The picture of a key at the given size in pixels.
QPixmap Picture(const QString& key, int size);

// The keys of the main window's image list, in its order (picture 0 first).
const QStringList& ImageKeys();

// Fills the image list with the pictures of ImageKeys() at 32 x 32 pixels.
void FillImageList(ImageList& images);

} // namespace ShellPictures
