/*
 * Tests the icon view at two levels: the plain geometry and colour arithmetic of IconViewLayout,
 * then a live IconView in a window driven by synthetic mouse and key events. The layout tests
 * build a Grid with Arrange and read cells, images and captions from it, with a fixed-size
 * measurer in place of a real font. The control tests share a fixture with ten buttons that
 * reproduces the same geometry, cells 100 wide and rows of pitch 70, so pixel positions can be
 * carried over. Signals are watched through spies, painting through pixels of a grabbed image.
 * Buttons are numbered from 1, and 0 means no button.
 */
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/icon_view.h"
#include "ui/controls/icon_view_layout.h"
#include "ui/controls/image_list.h"

#include "platform/app_error.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// --- Without a window ---

QStringList Captions(int count, const QString& caption = "Mission")
{
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << caption;
    return captions;
}

TEST(IconViewLayoutTest, TenButtonsInSixColumnsMakeTwoRows)
{
    const FixedWidthMeasurer measurer(7, 13);
    // A canvas of 620: cells of nint(600 / 6) = 100.
    const auto grid = IconViewLayout::Arrange(Captions(10), 6, 0, 620, 32, 32, measurer, {});
    EXPECT_EQ(grid.CellWidth, 100);
    // Image height, one caption line and the 5 pixels between image and caption. The row pitch is
    // 20 more than this, 70.
    EXPECT_EQ(grid.CellHeight, 32 + 13 + 5);
    EXPECT_EQ(grid.RowCount(), 2);
    // A cell spans a whole pitch, so the second row starts at 80, exactly where the first ends.
    // Button 10 is the fourth of its row, so its left is 10 + 3 * 100 = 310. The image starts 10
    // below the top of its cell.
    struct Case {
        int button;
        PixelRect cell;
        QPoint image;
    } cases[] = {
        {1, {10, 10, 110, 80}, {10, 20}},   {6, {510, 10, 610, 80}, {510, 20}},
        {7, {10, 80, 110, 150}, {10, 90}},  {10, {310, 80, 410, 150}, {310, 90}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.CellRect(c.button), c.cell) << c.button;
        EXPECT_EQ(grid.ImagePosition(c.button), c.image) << c.button;
    }
    // The caption is inset 3 from each side of the cell, which leaves 94 pixels for text. Its top
    // is the image's 90 plus 32 plus the gap of 5.
    EXPECT_EQ(grid.CaptionRect(7), (PixelRect{13, 127, 107, 140}));
    EXPECT_EQ(grid.ContentHeight(), 2 * 70 + 10);
}

TEST(IconViewLayoutTest, ImagesSitLeftCentredOrRightInTheirCells)
{
    // The free width is 100 - 32 = 68: none of it, half of it or all of it goes to the left of the
    // image. The last case shows that -1 is treated like 2, flush right.
    struct Case {
        int alignment;
        int offset;
    } cases[] = {{0, 0}, {1, 34}, {2, 68}, {-1, 68}};
    for (const Case& c : cases)
        EXPECT_EQ(IconViewLayout::ImageOffset(c.alignment, 100, 32), c.offset) << c.alignment;
    EXPECT_EQ(IconViewLayout::ImageOffset(1, 101, 32), 34); // nint(34.5) goes to the even 34
    // Zero columns must give a width of zero instead of a division by zero.
    EXPECT_EQ(IconViewLayout::CellWidth(620, 0), 0);
    EXPECT_EQ(IconViewLayout::CellWidth(95, 6), 12); // nint(75 / 6 = 12.5)
}

TEST(IconViewLayoutTest, TheTallestCaptionOfAllSetsEveryRowsPitch)
{
    const FixedWidthMeasurer measurer(7, 13);
    QStringList captions = Captions(8, "One");
    captions[6] = "Two\r\nlines"; // in the second row
    captions[7] = "three words wrapping";
    const auto grid = IconViewLayout::Arrange(captions, 3, 0, 320, 32, 32, measurer, {});
    // Cells 100 wide, captions 94: "three words wrapping" takes two lines.
    EXPECT_EQ(grid.Captions.at(6), QStringList({"Two", "lines"}));
    // The 94 pixels hold 13 characters. "three words" has 11 and fits, while adding "wrapping"
    // would make 20.
    EXPECT_EQ(grid.Captions.at(7), QStringList({"three words", "wrapping"}));
    // Two caption lines of 13 raise the height for the one-line buttons as well, so the pitch
    // becomes 63 + 20 = 83 in all rows.
    EXPECT_EQ(grid.CellHeight, 32 + 26 + 5);
    EXPECT_EQ(grid.CellRect(2).Bottom, 10 + 63 + 20);
    EXPECT_EQ(grid.CellRect(4).Top, 10 + 83);
    // With three columns button 7 opens the third row: its cell starts at 10 + 2 * 83 = 176 and
    // the image 10 lower, at 186.
    EXPECT_EQ(grid.ImagePosition(7).y(), 20 + 2 * 83);
    // A word too wide for its cell is cut with dots.
    const QStringList cut = IconViewLayout::CaptionLines("Submissionmanager", 70, measurer, {});
    // The limit of 70 holds ten characters, and the three dots count towards it, which leaves
    // seven letters.
    EXPECT_EQ(cut, QStringList({"Submiss..."}));
}

TEST(IconViewLayoutTest, HitTestFindsTheCellRoundingBoundariesToEven)
{
    const FixedWidthMeasurer measurer(7, 13);
    const auto grid = IconViewLayout::Arrange(Captions(10), 6, 0, 620, 32, 32, measurer, {});
    // w = 100, pitch 70.
    struct Case {
        double x;
        double y;
        int button;
    } cases[] = {
        {60, 45, 1},   {109, 79, 1},  {111, 45, 2},  {560, 45, 6},
        {60, 100, 7},  {360, 100, 10}, {460, 100, 0}, // beyond the last button
        {5, 45, 0},    {60, 5, 0},    {650, 45, 0},  // left, above, right of the grid
        {10, 45, 0},   {110, 45, 2},  // on a boundary: nint(0.5) = 0, nint(1.5) = 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconViewLayout::IconFromPoint(grid, c.x, c.y), c.button) << c.x << "," << c.y;
    // A default Grid has no cells, so a mouse event that comes before the first layout must find
    // nothing.
    EXPECT_EQ(IconViewLayout::IconFromPoint(IconViewLayout::Grid{}, 60, 45), 0); // no layout yet
}

TEST(IconViewLayoutTest, OffsetColourIsHeldWithinEachChannel)
{
    // Colours are packed with red in the lowest byte and blue in the third, the reverse of Qt's
    // QRgb order.
    const auto rgb = [](int r, int g, int b) { return r | (g << 8) | (b << 16); };
    // The offset is added to each channel separately and clamped to 0..255, so nothing carries
    // into a neighbour: 10 - 20 gives 0, and 200 + 100 gives 255.
    struct Case {
        qint32 color;
        int offset;
        qint32 result;
    } cases[] = {
        {rgb(200, 100, 10), -20, rgb(180, 80, 0)},
        {rgb(200, 100, 10), 100, rgb(255, 200, 110)},
        {12965592, -20, rgb(196, 194, 177)}, // the new-mission window's colour
        {rgb(1, 2, 3), 0, rgb(1, 2, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconViewLayout::OffsetColor(c.color, c.offset), c.result) << c.color << " " << c.offset;
}

// --- The control ---

class IconViewTest : public ::testing::Test {
protected:
    // Builds the state the pixel checks rely on. The border is switched off and the control is 620
    // wide, so the canvas has the same width as in the layout tests. The closing refresh is needed
    // because a new back colour is not painted before it.
    IconViewTest()
    {
        auto list = std::make_shared<ImageList>(32, 32);
        QPixmap image(32, 32);
        image.fill(Qt::blue);
        list->Add(image, "blue");
        images = list;
        // The window is the parent and deletes the view, so the fixture keeps a plain pointer and
        // must not delete it.
        view = new IconView(&window, measurer);
        view->SetBorderStyle(0);
        view->setGeometry(0, 0, 620, 120);
        window.resize(620, 120);
        view->SetImageList(0, images);
        view->SetColumns(6);
        for (int i = 1; i <= 10; ++i)
            view->AddIcon("blue", QStringLiteral("Kind %1").arg(i), QStringLiteral("key%1").arg(i), i);
        view->SetBackColor(12965592);
        view->SetBackColorOffset(-20);
        window.show();
        view->refresh();
    }

    // The centre of a button on the drawing surface.
    QPoint Centre(int button) const
    {
        // The point is in the surface's coordinates, not the control's, so events must be sent to
        // Surface() and the result holds at any scroll position.
        const PixelRect cell = view->Grid().CellRect(button);
        return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    }

    // Members are destroyed in reverse order, so the window and the view inside it go before the
    // images, the measurer and the style declared above them.
    ControlTestStyle style;
    std::shared_ptr<FixedWidthMeasurer> measurer = std::make_shared<FixedWidthMeasurer>(7, 13);
    std::shared_ptr<const ImageList> images;
    QWidget window;
    IconView* view = nullptr;
};

TEST_F(IconViewTest, DrawsTheButtonsOnTheOffsetCanvasColour)
{
    const QImage image = GrabControl(*view->Surface(), "icon_view");
    // The fixture's colour 12965592 is 216, 214, 197 in red, green and blue; the offset of -20
    // turns it into this.
    const QColor canvas(196, 194, 177);
    EXPECT_EQ(view->CanvasColor(), canvas);
    EXPECT_EQ(QColor(image.pixel(5, 5)), canvas);
    EXPECT_EQ(QColor(image.pixel(10, 20)), QColor(Qt::blue)); // button 1's image
    // The last pixel of the 32 by 32 image that starts at (10, 20). The next check, at x = 42, is
    // the first column beyond it.
    EXPECT_EQ(QColor(image.pixel(41, 51)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(42, 20)), canvas);
    EXPECT_EQ(QColor(image.pixel(510, 20)), QColor(Qt::blue)); // button 6
    EXPECT_EQ(QColor(image.pixel(10, 90)), QColor(Qt::blue));  // button 7, second row
}

TEST_F(IconViewTest, BackColorWaitsForRefresh)
{
    view->SetBackColor(0x00FFFFFF);
    // The grab repaints the surface, yet the old canvas colour must still show: the setter alone
    // does not change what is painted.
    EXPECT_EQ(QColor(GrabControl(*view->Surface(), "icon_view_before_refresh").pixel(5, 5)), QColor(196, 194, 177));
    view->refresh();
    // The offset of -20 from the fixture still applies to the new white: 255 - 20 = 235.
    EXPECT_EQ(QColor(GrabControl(*view->Surface(), "icon_view_after_refresh").pixel(5, 5)), QColor(235, 235, 235));
}

TEST_F(IconViewTest, TheSurfaceIsAsTallAsItsRowsSoTheControlScrolls)
{
    view->SetScrollBarVisible(true);
    // Two rows of pitch 70 need 150 pixels; the control shows 120.
    EXPECT_EQ(view->Surface()->height(), 150);
    // The bar takes 17 pixels from the surface, so the cells become narrower here: nint(583 / 6) =
    // 97.
    EXPECT_EQ(view->Surface()->width(), 620 - 17);
    QScrollBar* bar = view->ScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    // The range is the hidden part, 150 - 120, so the largest value brings the last row's lower
    // edge to the bottom of the control.
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_EQ(bar->pageStep(), 60);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(8, bar->height() - 4)); // the down arrow
    EXPECT_GT(bar->value(), 0);
    bar->setValue(30);
    EXPECT_EQ(view->Surface()->y(), -30);
    // The second row's lower part now shows: a press there finds button 7.
    QSignalSpy clicks(view, &IconView::ButtonClick);
    // At y = 140 the point lies below the 120 visible pixels until the surface has moved up by 30.
    // Button 7 covers 80 to 150.
    const QPoint lowInButton7(60, 140);
    QTest::mouseClick(view->Surface(), Qt::LeftButton, {}, lowInButton7);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 7);

    // A taller control needs no scrolling.
    view->setGeometry(0, 0, 620, 200);
    // The 150 pixels of content fit into 200, so the bar has no range left and is disabled.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(IconViewTest, PressingFourAndReleasingOnFiveClicksNothing)
{
    QSignalSpy clicks(view, &IconView::ButtonClick);
    QSignalSpy ups(view, &IconView::MouseUp);
    QSignalSpy downs(view, &IconView::MouseDown);
    QWidget* surface = view->Surface();

    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(4));
    QTest::mouseMove(surface, Centre(5));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(5));
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    // MouseUp is withheld together with ButtonClick when the release lands on another button, but
    // the pressed state must still be cleared, or the next press would start from button 4.
    EXPECT_EQ(ups.count(), 0);
    EXPECT_EQ(view->PressedIcon(), 0);

    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(4));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(4));
    ASSERT_EQ(clicks.count(), 1);
    // ButtonClick carries the key first and the button's number second; ButtonHover uses the same
    // order.
    EXPECT_EQ(clicks.at(0).at(0).toString(), "key4");
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 4);
    EXPECT_EQ(ups.count(), 1);

    // Between the buttons: MouseDown only.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    // One press for each of the three gestures: the one dragged to button 5, the full click and
    // the one on empty space.
    EXPECT_EQ(downs.count(), 3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(ups.count(), 1);
}

TEST_F(IconViewTest, HoverTellsTheHostOncePerButton)
{
    QSignalSpy hovers(view, &IconView::ButtonHover);
    QSignalSpy moves(view, &IconView::MouseMove);
    QWidget* surface = view->Surface();
    QTest::mouseMove(surface, Centre(2));
    QTest::mouseMove(surface, Centre(3));
    QTest::mouseMove(surface, Centre(3) + QPoint(5, 5));
    QTest::mouseMove(surface, QPoint(5, 5)); // empty space
    // Four moves give two hover signals: moving within button 3 does not repeat it, and reaching
    // empty space resets HoverIcon to 0 without a signal. MouseMove is sent for all four.
    ASSERT_EQ(hovers.count(), 2);
    EXPECT_EQ(hovers.at(0).at(0).toString(), "key2");
    EXPECT_EQ(hovers.at(1).at(0).toString(), "key3");
    EXPECT_EQ(hovers.at(1).at(1).toInt(), 3);
    EXPECT_EQ(moves.count(), 4);
    EXPECT_EQ(view->HoverIcon(), 0);
}

TEST_F(IconViewTest, EdgesRiseOnHoverSinkOnPressAndGoWhenTheMouseLeaves)
{
    QWidget* surface = view->Surface();
    const PixelRect cell = view->Grid().CellRect(3);
    const QColor canvas(196, 194, 177);

    QTest::mouseMove(surface, Centre(3));
    QImage image = GrabControl(*surface, "icon_view_hover");
    // The edge is one pixel wide and drawn on the cell's outermost columns. Right is exclusive,
    // hence Right - 1. Row Top + 5 lies above the image, which starts at Top + 10, so the image
    // cannot hide the canvas there.
    EXPECT_EQ(QColor(image.pixel(cell.Left, cell.Top + 5)), ControlTestStyle::Midlight());
    EXPECT_EQ(QColor(image.pixel(cell.Right - 1, cell.Top + 5)), ControlTestStyle::Shadow());
    EXPECT_EQ(QColor(image.pixel(cell.Left + 1, cell.Top + 5)), canvas);
    EXPECT_EQ(QColor(image.pixel(view->Grid().CellRect(2).Left, cell.Top + 5)), canvas);

    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(3));
    image = GrabControl(*surface, "icon_view_pressed");
    // The two edge colours change places while the button is held, which makes it look sunken.
    EXPECT_EQ(QColor(image.pixel(cell.Left, cell.Top + 5)), ControlTestStyle::Shadow());
    EXPECT_EQ(QColor(image.pixel(cell.Right - 1, cell.Top + 5)), ControlTestStyle::Midlight());
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(3));
    image = GrabControl(*surface, "icon_view_released");
    // Releasing removes the edges although the mouse is still over the button; they do not return
    // to the raised look at once.
    EXPECT_EQ(QColor(image.pixel(cell.Left, cell.Top + 5)), canvas);

    QTest::mouseMove(surface, Centre(3) + QPoint(1, 0));
    // The spy is created after the last move inside the button, so it counts just the move that
    // ends outside the surface, which must not be reported.
    QSignalSpy moves(view, &IconView::MouseMove);
    QTest::mouseMove(surface, QPoint(surface->width() + 20, 10)); // off the control
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns, so the checks below already see its effect,
    // and the event may live on the stack.
    QApplication::sendEvent(surface, &leave);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(view->HoverIcon(), 0);
    image = GrabControl(*surface, "icon_view_left");
    EXPECT_EQ(QColor(image.pixel(cell.Left, cell.Top + 5)), canvas);
}

TEST_F(IconViewTest, KeysAreHandedToTheHost)
{
    QSignalSpy downs(view, &IconView::KeyDown);
    QSignalSpy presses(view, &IconView::KeyPress);
    window.activateWindow();
    // A widget has focus only in an active window, so the test stops here if activation fails; the
    // focus check below could not succeed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(view->Surface(), Qt::LeftButton, {}, QPoint(5, 5)); // a click gives the control the focus
    ASSERT_TRUE(view->hasFocus());
    QTest::keyClick(view, 'A', Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down);
    // Shift goes down first, as a key of its own.
    QList<int> codes;
    for (const auto& down : downs)
        codes << down.at(0).toInt();
    // The host gets Windows virtual key codes, not Qt's: 16 for Shift, 65 for A, 40 for Down.
    EXPECT_EQ(codes, QList<int>({16, 65, 40}));
    // The second argument is the modifier state: 1 while Shift is held with A, back to 0 for Down.
    EXPECT_EQ(downs.at(1).at(1).toInt(), 1);
    EXPECT_EQ(downs.at(2).at(1).toInt(), 0);
    // KeyPress reports characters, so Shift and Down raise KeyDown without it.
    ASSERT_EQ(presses.count(), 1);
    EXPECT_EQ(presses.at(0).at(0).toInt(), 'A');
}

TEST_F(IconViewTest, ClicksAndDoubleClicksAnywhereOnTheSurfaceReachTheHost)
{
    QSignalSpy clicks(view, &IconView::Click);
    QSignalSpy doubles(view, &IconView::DblClick);
    QSignalSpy buttonClicks(view, &IconView::ButtonClick);
    QWidget* surface = view->Surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(surface, Qt::RightButton, {}, Centre(2)); // a button click, but no Click
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(buttonClicks.count(), 1);
    QTest::mouseDClick(surface, Qt::LeftButton, {}, Centre(2));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(buttonClicks.count(), 1); // the second press of a double click presses no button
}

TEST_F(IconViewTest, StoredValuesAndSlotsOutOfRange)
{
    PropertyBag bag;
    view->WriteProperties(bag);
    EXPECT_EQ(bag.Values().value("BackColor").toInt(), 12965592);
    EXPECT_EQ(bag.Values().value("BackColorOffset").toInt(), -20);
    // The fixture never sets ForeColor, and the bag gets no entry for it.
    EXPECT_FALSE(bag.Contains("ForeColor"));
    EXPECT_EQ(bag.Values().value("BorderStyle").toInt(), 0);

    // This view lives on the stack with the window as parent. It is destroyed at the end of the
    // test, before the window, and so leaves the child list in time.
    IconView restored(&window, measurer);
    restored.ReadProperties(bag);
    EXPECT_EQ(restored.BackColor(), 12965592);
    EXPECT_EQ(restored.BackColorOffset(), -20);
    EXPECT_EQ(restored.CanvasColor(), QColor(196, 194, 177));

    // One unusable value spoils the whole read: BackColor falls back to its default although 255
    // was stored, and the offset of -20 from the earlier read is reset to 0.
    PropertyBag broken(QVariantMap{{"BackColor", 255}, {"ScrollBarVisible", "maybe"}});
    restored.ReadProperties(broken);
    EXPECT_EQ(restored.BackColor(), static_cast<qint32>(0x8000000Fu));
    EXPECT_EQ(restored.BackColorOffset(), 0);

    // Slot 0 is the one the fixture uses; slot 2 is out of range and must be refused with an
    // exception.
    EXPECT_THROW(view->SetImageList(2, images), AppError);
    EXPECT_THROW(view->SetIconSize(-1), AppError);
}

} // namespace
