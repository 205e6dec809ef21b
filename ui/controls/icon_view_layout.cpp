/*
 * Works out where the images and captions of a grid of buttons go, using plain integers and no
 * widget. Arrange wraps and measures the captions once and stores the result in a Grid; the
 * rectangles, the hit test and the key moves then read that Grid without measuring again. Buttons
 * count from 1 and 0 stands for none. CellRect and IconFromPoint each spell out the margin of 10,
 * so a change to one needs the same change in the other.
 */
#include "ui/controls/icon_view_layout.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace IconViewLayout {

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4. The result has to fit an int.
int Nint(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int CellWidth(int canvasWidth, int columns)
{
    if (columns <= 0)
        return 0;
    // The 20 pixels are the margin of 10 on either side. A canvas of 331 with 4 columns gives 311
    // / 4 = 77.75, so 78.
    const int width = Nint(static_cast<double>(Nint(canvasWidth - 20)) / columns);
    return std::clamp(width, -32768, 32767);
}

int ImageOffset(int alignment, int cellWidth, int imageWidth)
{
    if (alignment == 0)
        return 0;
    // An image wider than the cell gets a negative offset and sticks out on both sides. Cell 100
    // and image 33 give 50 - 16.5 = 33.5, rounded to 34.
    if (alignment == 1)
        return Nint(cellWidth / 2.0 - imageWidth / 2.0);
    return cellWidth - imageWidth;
}

namespace {

// The longest start of the word that fits with "..." after it.
QString CutWord(const QString& word, int width, const TextMeasurer& measurer, const QFont& font)
{
    const QString ellipsis = QStringLiteral("...");
    // Starts one character short because the caller has already found the whole word too wide.
    for (qsizetype keep = word.size() - 1; keep > 0; --keep) {
        const QString cut = word.left(keep) + ellipsis;
        if (measurer.TextWidth(cut, font) <= width)
            return cut;
    }
    // Returned even when the dots alone are too wide, so the word still leaves a mark.
    return ellipsis;
}

} // namespace

QStringList CaptionLines(const QString& caption, int width, const TextMeasurer& measurer, const QFont& font)
{
    QStringList lines;
    for (const QString& paragraph : TextLines(caption)) {
        // Runs of spaces count as one, since empty parts are skipped and the words are joined
        // again with a single space.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A blank paragraph still takes up a line and so keeps its height in the caption.
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString line;
        for (const QString& word : words) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (measurer.TextWidth(joined, font) <= width) {
                line = joined;
                continue;
            }
            // The line is empty when the first word of a paragraph is too wide; without the test a
            // blank line would come before the cut word.
            if (!line.isEmpty())
                lines << line;
            // The cut part of a word is dropped, not carried over. Later words may still join the
            // line after the dots if they fit.
            line = measurer.TextWidth(word, font) <= width ? word : CutWord(word, width, measurer, font);
        }
        lines << line;
    }
    return lines;
}

PixelRect Grid::CellRect(int button) const
{
    if (Columns <= 0 || button < 1)
        return {};
    // With 3 columns, cells 100 wide and CellHeight 60, button 5 is in column 1 and row 1 counted
    // from 0, so its cell is 110, 90, 210, 170.
    const int left = (button - 1) % Columns * CellWidth + 10;
    const int top = (button - 1) / Columns * RowPitch() + 10;
    return {left, top, left + CellWidth, top + CellHeight + 20};
}

QPoint Grid::ImagePosition(int button) const
{
    const PixelRect cell = CellRect(button);
    return {cell.Left + ImageOffset, cell.Top + 10};
}

PixelRect Grid::CaptionRect(int button) const
{
    const PixelRect cell = CellRect(button);
    // The caption starts 5 below the image. CellRect adds 20 to CellHeight, which leaves 10 below
    // the tallest caption.
    const int top = cell.Top + 10 + ImageHeight + 5;
    const int left = cell.Left + 3;
    // A button without a caption entry gives an empty list and so a height of 0.
    const int height = static_cast<int>(Captions.value(button - 1).size()) * LineHeight;
    return {left, top, left + CellWidth - 6, top + height};
}

Grid Arrange(const QStringList& captions, int columns, int alignment, int canvasWidth, int imageWidth,
             int imageHeight, const TextMeasurer& measurer, const QFont& font)
{
    Grid grid;
    grid.Columns = columns;
    grid.Count = static_cast<int>(captions.size());
    grid.CellWidth = CellWidth(canvasWidth, columns);
    grid.ImageWidth = imageWidth;
    grid.ImageHeight = imageHeight;
    grid.ImageOffset = ImageOffset(alignment, grid.CellWidth, imageWidth);
    grid.LineHeight = measurer.TextHeight(QStringLiteral("0"), font);
    int tallest = 0;
    for (const QString& caption : captions) {
        // The 6 pixels match the 3 that CaptionRect leaves on each side; text wrapped to another
        // width would not fit its rectangle.
        QStringList lines = CaptionLines(caption, grid.CellWidth - 6, measurer, font);
        tallest = std::max(tallest, static_cast<int>(lines.size()) * grid.LineHeight);
        grid.Captions << lines;
    }
    grid.CellHeight = imageHeight + tallest + 5;
    return grid;
}

int KeyTarget(const Grid& grid, int current, int key)
{
    if (grid.Count <= 0 || grid.Columns <= 0)
        return 0;
    const bool move = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                      key == Qt::Key_Home || key == Qt::Key_End;
    if (!move)
        return current;
    // A number left over from a longer list counts as no current button.
    if (current < 1 || current > grid.Count)
        return 1;
    switch (key) {
    case Qt::Key_Left:
        return current > 1 ? current - 1 : current;
    case Qt::Key_Right:
        return current < grid.Count ? current + 1 : current;
    case Qt::Key_Up:
        return current > grid.Columns ? current - grid.Columns : current;
    case Qt::Key_Down: {
        const int row = (current - 1) / grid.Columns;
        // With 7 buttons in 3 columns, Down from 5 gives min(8, 7) = 7, while 7 itself is in the
        // last row and stays.
        if (row + 1 >= grid.RowCount())
            return current;
        return std::min(current + grid.Columns, grid.Count);
    }
    case Qt::Key_Home:
        return 1;
    default:
        return grid.Count;
    }
}

int IconFromPoint(const Grid& grid, double x, double y)
{
    const int w = grid.CellWidth;
    const int h = grid.CellHeight;
    if (w == 0 || grid.Columns <= 0)
        return 0;
    // Adding half a cell before rounding turns the distance into a column counted from 1. With w =
    // 100, x = 11 gives 0.51 and column 1; at x = 10 the half goes to the even 0, which is no
    // button.
    const int column = Nint((x - 10 + w / 2.0) / w);
    const int row = Nint((y - 10 + (h + 20) / 2.0) / (h + 20));
    // A column past the last has to be refused here, or the sum below would name a button of the
    // next row.
    if (column > grid.Columns || column <= 0 || row <= 0)
        return 0;
    const int button = (row - 1) * grid.Columns + column;
    return button > grid.Count ? 0 : button;
}

qint32 OffsetColor(qint32 rgb, int offset)
{
    // Unsigned, so that the shifts never meet a sign bit. 0x00F0A010 with offset 32 gives red 48,
    // green 192 and blue 272 held at 255, so 0x00FFC030; the top byte is dropped.
    const auto value = static_cast<quint32>(rgb);
    const int red = std::clamp(static_cast<int>(value & 0xFF) + offset, 0, 255);
    const int green = std::clamp(static_cast<int>((value >> 8) & 0xFF) + offset, 0, 255);
    const int blue = std::clamp(static_cast<int>((value >> 16) & 0xFF) + offset, 0, 255);
    return static_cast<qint32>(static_cast<quint32>(red) | (static_cast<quint32>(green) << 8)
                               | (static_cast<quint32>(blue) << 16));
}

} // namespace IconViewLayout
