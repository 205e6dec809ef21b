/*
 * Runs the list widget the way a user and a host window meet it: mouse, key and wheel events go
 * in, and the tests look at its state, its signals, the calls to a recording host and the pixels
 * of grabbed pictures. The fixture builds a fresh list with a host, a counting beep and a property
 * bag, and destroys it before the base class cleans up. Designed values take effect when
 * ReadProperties is called after the bag was filled. Several tests clear or refill the list from
 * inside a host call, and others exchange the shared theme helper, which they put back before they
 * end.
 */
#include "ui/controls/multilist.h"

#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_theme_helper.h"
#include "tests/support/temp_home.h"
#include "ui/controls/drawing_helper.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/theme_helper.h"
#include "ui/controls/tool_tips.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Answers the read-back events as a host window does, and logs them.
class RecordingHost : public MultiListHost {
public:
    QStringList log;
    qint16 keyCodeAnswer = -1; // -1: leave the key as it came
    std::function<void(qint32)> onHeaderClick;
    std::function<void(qint32, qint32, QString&, QString&)> format;

    // Both arguments are references: what stands in keyCode on return is the key the list acts on.
    // The line is logged first, so it shows the key as it came.
    void KeyDown(qint16& keyCode, qint16& shift) override
    {
        log << QString("KeyDown %1 %2").arg(keyCode).arg(shift);
        if (keyCodeAnswer >= 0)
            keyCode = keyCodeAnswer;
    }
    // Logged before the function runs, so the line is there whatever the function does to the
    // list.
    void HeaderClick(qint32& columnIndex) override
    {
        log << QString("HeaderClick %1").arg(columnIndex);
        if (onHeaderClick)
            onHeaderClick(columnIndex);
    }
    // Leaves no line in the log, since it is asked while cells are drawn; the first and last lines
    // then belong to keys and header clicks.
    void FormatData(qint32 index, qint32 column, QString& data, QString& tip) override
    {
        if (format)
            format(index, column, data, tip);
    }
};

class MultiListWidgetTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The style is chosen before the list is built, because the tests compare single pixels
        // and positions.
        QApplication::setStyle("Fusion");
        list = std::make_unique<MultiList>();
        list->SetHost(&host);
        // Counts beeps in place of making a sound.
        list->SetBeep([this] { ++beeps; });
        list->InitProperties(&bag);
        list->resize(300, 200);
    }
    void TearDown() override
    {
        // The list goes while the host, the bag and the counter its beep function uses are all
        // still there.
        list.reset();
        TempHomeTest::TearDown();
    }

    // Waits until the window is really on the screen. A failing ASSERT leaves only this helper,
    // and the test that called it goes on.
    void Show()
    {
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // Columns come first, since adding one empties the list. The numbers are padded to two digits,
    // so up to 99 the sorted place of a row equals its number. Each row gets two values, so at
    // least two columns are needed. Redraw is off during the adds, which makes one layout of many.
    void Fill(int count, int columns = 2)
    {
        for (int c = 1; c <= columns; ++c)
            list->AddColumn(QString("Col %1").arg(c));
        list->SetEnableRedraw(false);
        for (int i = 1; i <= count; ++i)
            list->AddItem(false, 0, {QString("item %1").arg(i, 2, 10, QChar('0')), QString("second %1").arg(i)});
        list->SetEnableRedraw(true);
    }
    // The middle of an item's row, in the first column.
    QPoint RowPoint(qint32 index, int x = 60) const
    {
        return QPoint(x, list->PositionFromIndex(index) + list->RowHeightPixels() / 2);
    }
    QImage Grab() const { return list->grab().toImage(); }
    // Leaves a picture of the list with the other controls' pictures.
    void SavePng(const QString& name) const { GrabControl(*list, name); }

    PropertyBag bag;
    // The host and the bag stand before the list, so they outlive it when the fixture is
    // destroyed.
    RecordingHost host;
    std::unique_ptr<MultiList> list;
    int beeps = 0;
};

// Up on a list without a current item goes to 1. Left and Right act like Up and Down, and the page
// keys move by the number of whole rows. At both ends the index stays at 1 or 40.
TEST_F(MultiListWidgetTest, KeysMoveTheCurrentItemAsAPersonPressesThem)
{
    Fill(40);
    Show();
    // Asked from the list, as the number of rows that fit depends on the row height.
    const qint32 page = list->FullRows();
    ASSERT_GT(page, 3);
    struct Step {
        Qt::Key key;
        qint32 current;
    };
    const Step steps[] = {
        {Qt::Key_Up, 1},       {Qt::Key_Up, 1},           {Qt::Key_Down, 2},   {Qt::Key_Right, 3},
        {Qt::Key_Left, 2},     {Qt::Key_PageDown, 2 + page}, {Qt::Key_End, 40}, {Qt::Key_Down, 40},
        {Qt::Key_PageDown, 40}, {Qt::Key_PageUp, 40 - page}, {Qt::Key_Home, 1},  {Qt::Key_PageUp, 1},
    };
    for (const Step& step : steps) {
        // toString returns an array the caller has to delete, which is why the pointer is of the
        // array kind.
        const std::unique_ptr<char[]> keyName(QTest::toString(step.key));
        SCOPED_TRACE(keyName.get());
        QTest::keyClick(list.get(), step.key);
        EXPECT_EQ(list->CurrentIndex(), step.current);
        // The current item is always among the whole rows.
        EXPECT_GE(list->CurrentIndex(), list->TopRow());
        // With ten whole rows and a top row of 5, rows 5 to 14 are whole.
        EXPECT_LE(list->CurrentIndex(), list->TopRow() + page - 1);
    }
    // The host is told 38, the Windows code of the Up arrow, and not Qt's value for the key.
    EXPECT_EQ(host.log.first(), "KeyDown 38 0");

    // A host that answers KeyCode 0 keeps the list where it is.
    host.keyCodeAnswer = 0;
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->CurrentIndex(), 1);
}

TEST_F(MultiListWidgetTest, TypingJumpsToTheItemAndBeepsWhenNothingMatches)
{
    Fill(12);
    Show();
    // The keys form one text as long as no pause falls between them, and the space belongs to it.
    // "item 01" to "item 09" have a 0 where the 1 is sought, so "item 10" is the first match.
    QTest::keyClicks(list.get(), "item 1");
    EXPECT_EQ(list->Item(list->CurrentIndex(), 1), "item 10");
    EXPECT_EQ(beeps, 0);
    // "item 1q" begins no item: one beep.
    QTest::keyClick(list.get(), Qt::Key_Q);
    EXPECT_EQ(beeps, 1);
}

TEST_F(MultiListWidgetTest, ClicksChooseRowsAndTickVisibleBoxes)
{
    // Set before the rows are added, because a row takes its box from the setting at that moment.
    list->SetCheckBoxes(true);
    Fill(5);
    list->SetCheckboxVisible(4, false);
    Show();
    QSignalSpy checked(list.get(), &MultiList::Checked);
    QSignalSpy clicks(list.get(), &MultiList::Click);
    QSignalSpy downs(list.get(), &MultiList::MouseDown);
    QSignalSpy doubles(list.get(), &MultiList::DblClick);
    const int strip = 5; // inside the check-box strip

    QTest::mouseClick(list.get(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(list->CurrentIndex(), 2);
    EXPECT_FALSE(list->Selected(2));
    // The right button chooses and ticks just as the left one does; the signal tells the two
    // apart, 2 being the right button.
    QTest::mouseClick(list.get(), Qt::RightButton, {}, RowPoint(3, strip));
    EXPECT_EQ(list->CurrentIndex(), 3);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_EQ(downs.last().at(0).toInt(), 2);
    // A click on the current row tells of no new current item.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, RowPoint(3));
    // Two from the presses on rows 2 and 3; the third press, on the row already current, adds
    // none.
    EXPECT_EQ(clicks.count(), 2);

    // A row whose box is hidden keeps its mark against click, Space and double click.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, RowPoint(4, strip));
    QTest::keyClick(list.get(), Qt::Key_Space);
    QTest::mouseDClick(list.get(), Qt::LeftButton, {}, RowPoint(4));
    EXPECT_FALSE(list->Selected(4));
    list->SetSelected(4, true); // the host still may
    EXPECT_TRUE(list->Selected(4));

    // Space and a double click tick the current row's box.
    QTest::keyClick(list.get(), Qt::Key_Up);
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_FALSE(list->Selected(3));
    QTest::mouseDClick(list.get(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_TRUE(list->Selected(1));
    // A double click is reported even where it ticks nothing, as on row 4.
    EXPECT_EQ(doubles.count(), 2);
    // Row 3 ticked, row 3 unticked, row 1 ticked. The blocked tries on row 4 and the host's own
    // SetSelected send nothing.
    EXPECT_EQ(checked.count(), 3);

    // Below the last row: nothing changes.
    const qint32 current = list->CurrentIndex();
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(strip, list->PositionFromIndex(5) + 30));
    EXPECT_EQ(list->CurrentIndex(), current);
}

// The event is built by hand, since it must say that the left button is already down when the
// right one is pressed. The point lies in the strip of row 2, where a press with one button would
// choose the row and tick its box.
TEST_F(MultiListWidgetTest, APressWithTwoButtonsOnlyTellsOfThePress)
{
    list->SetCheckBoxes(true);
    Fill(3);
    Show();
    QSignalSpy downs(list.get(), &MultiList::MouseDown);
    QMouseEvent press(QEvent::MouseButtonPress, RowPoint(2, 5), list->mapToGlobal(RowPoint(2, 5)), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list.get(), &press);
    EXPECT_EQ(list->CurrentIndex(), 0);
    EXPECT_FALSE(list->Selected(2));
    ASSERT_EQ(downs.count(), 1);
    // The buttons add up: left 1 and right 2 make 3.
    EXPECT_EQ(downs.first().at(0).toInt(), 3);
}

TEST_F(MultiListWidgetTest, AHostRefillsTheListFromHeaderClick)
{
    // A Boolean property is stored as a number, and -1 reads as true.
    bag.SetValues({{"AllowColumnSort", -1}, {"ShowHeader", -1}});
    list->ReadProperties(bag);
    Fill(5);
    Show();
    // Runs inside the list's own mouse handling and removes the five rows the click found. The
    // list must therefore hold on to no row across the call.
    host.onHeaderClick = [this](qint32 column) {
        list->SetSortDescending(column == 2);
        list->Clear();
        for (int i = 1; i <= 3; ++i)
            list->AddItem(false, 0, {QString("again %1").arg(i)});
    };
    const PixelRect second = list->GetColumnLayout(2);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint((second.Left + second.Right) / 2, 8));
    EXPECT_EQ(host.log.last(), "HeaderClick 2");
    // The click itself set the sort column; the handler only chose the direction.
    EXPECT_EQ(list->SortColumn(), 2);
    EXPECT_EQ(list->Count(), 3);
    // The rows were added in descending order, so "again 3" comes first. The sort column does not
    // change the key by itself: these rows have no second cell, and three rows with one key would
    // have been refused as duplicates.
    EXPECT_EQ(list->Item(1, 1), "again 3");
}

TEST_F(MultiListWidgetTest, DraggingADividerNeverLeavesAColumnNarrowerThan20Pixels)
{
    bag.SetValues({{"AllowColumnResize", -1}, {"ShowHeader", -1}});
    list->ReadProperties(bag);
    Fill(3);
    Show();
    QSignalSpy resized(list.get(), &MultiList::ColumnResized);
    // Column 1's divider lies at 4 + 100 from the frame's left (the strip is 4 wide).
    QTest::mousePress(list.get(), Qt::LeftButton, {}, QPoint(104, 8));
    QTest::mouseMove(list.get(), QPoint(60, 8));
    // From 104 to 1 the mouse moves 103 px to the left, which would make the 100 px column -3
    // wide; the width stops at 20.
    QTest::mouseMove(list.get(), QPoint(1, 8));
    QTest::mouseRelease(list.get(), Qt::LeftButton, {}, QPoint(1, 8));
    // ColumnWidth counts 15 units to a pixel, so 20 px read as 300.
    EXPECT_FLOAT_EQ(list->ColumnWidth(1), 20.0f * 15);
    // Two moves, but one signal for the whole drag.
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.first().at(0).toInt(), 1);

    // A press and release on a divider without moving tells once too.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, QPoint(24, 8));
    EXPECT_EQ(resized.count(), 2);
    EXPECT_FLOAT_EQ(list->ColumnWidth(1), 20.0f * 15);
}

TEST_F(MultiListWidgetTest, TheWheelMovesTwoRowsANotch)
{
    Fill(40);
    Show();
    QSignalSpy before(list.get(), &MultiList::BeforeVScroll);
    // One notch is 120, and a negative delta moves down the list. The event is sent straight to
    // the list with no pixel delta.
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.get(), &event);
    };
    // Moving the bar moves the rows, so the top row becomes 5 as well.
    list->VerticalScrollBar()->setValue(5);
    ASSERT_EQ(list->TopRow(), 5);
    wheel(-120);
    EXPECT_EQ(list->TopRow(), 7);
    wheel(120);
    wheel(120);
    EXPECT_EQ(list->TopRow(), 3);
    // A touchpad's small steps add up: four of -15 move one row down, and
    // two half notches one row up.
    list->VerticalScrollBar()->setValue(5);
    // Two rows to 120 make 60 a row. Three steps of -15 give -45, which moves nothing yet but is
    // kept; the fourth reaches -60.
    for (const int delta : {-15, -15, -15})
        wheel(delta);
    EXPECT_EQ(list->TopRow(), 5);
    wheel(-15);
    EXPECT_EQ(list->TopRow(), 6);
    wheel(30);
    EXPECT_EQ(list->TopRow(), 6);
    wheel(30);
    EXPECT_EQ(list->TopRow(), 5);
    before.clear();
    // Ten notches would be 20 rows up, but from row 5 the list stops at 1. The signal comes once
    // for the turn, not once a row.
    wheel(120 * 10);
    EXPECT_EQ(list->TopRow(), 1);
    EXPECT_EQ(before.count(), 1);
}

TEST_F(MultiListWidgetTest, ATopRowPastAShrunkenScrollRangeFollowsTheBar)
{
    // Scrolled to the end of 25 items, the list then shows more rows or holds
    // fewer items: the top row comes back to the new end of the range and the
    // first line shows it.
    struct Case {
        const char* name;
        std::function<void(MultiList&)> shrink;
    };
    const QList<Case> cases = {
        {"taller", [](MultiList& l) { l.resize(l.width(), l.height() + 5 * l.RowHeightPixels()); }},
        {"fewer items",
         [](MultiList& l) {
             // Removes the last row each time. Ten go and 15 stay, still more than fit, so the
             // list stays scrolled, only less far.
             for (int i = 0; i < 10; ++i)
                 l.RemoveItem(l.Count());
         }},
        {"fewer items, redraw off",
         [](MultiList& l) {
             l.SetEnableRedraw(false);
             for (int i = 0; i < 12; ++i)
                 l.RemoveItem(l.Count());
             l.SetEnableRedraw(true);
         }},
        {"all fit", [](MultiList& l) { l.resize(l.width(), l.height() + 30 * l.RowHeightPixels()); }},
        // The host moves to the last item with redraw off (the rows scroll,
        // the bar waits for the next layout), then removes items until all
        // fit: the bar's position never moves, the top row must.
        {"scrolled unseen, then all fit",
         [](MultiList& l) {
             // Puts the bar at 1 first. All fit at the end, so 1 is also its final value and it
             // reports no change; the top row has to be corrected without its help.
             l.VerticalScrollBar()->setValue(1);
             l.SetEnableRedraw(false);
             l.SetCurrentIndex(l.Count());
             for (int i = 0; i < 15; ++i)
                 l.RemoveItem(l.Count());
             l.SetEnableRedraw(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, since the cases change its size and its rows. The old one is
        // destroyed by the assignment.
        list = std::make_unique<MultiList>();
        list->SetHost(&host);
        list->InitProperties(&bag);
        list->resize(300, 200);
        Fill(25);
        Show();
        QScrollBar* bar = list->VerticalScrollBar();
        bar->setValue(bar->maximum());
        // The last possible top row: with 10 whole rows, 25 - 10 + 1 = 16, so that rows 16 to 25
        // fill the list.
        ASSERT_EQ(list->TopRow(), 25 - list->FullRows() + 1);

        c.shrink(*list);
        // Lets waiting events, such as those after a change of size, arrive before the state is
        // read.
        QApplication::processEvents();
        // Never below 1: when all rows fit, the difference is zero or negative.
        const qint32 end = std::max(1, list->Count() - list->FullRows() + 1);
        EXPECT_EQ(list->TopRow(), end);
        EXPECT_EQ(bar->maximum(), end);
        EXPECT_EQ(bar->value(), end);
        // Turns the row into a position and back, which shows that the rows are really drawn from
        // the new top row and not only counted from it.
        EXPECT_EQ(list->IndexFromPosition(list->PositionFromIndex(end)), end);
        // No empty line below the last item while rows are scrolled away.
        if (end > 1) {
            EXPECT_EQ(list->PositionFromIndex(list->Count()) - list->PositionFromIndex(end),
                      (list->FullRows() - 1) * list->RowHeightPixels());
        }
    }
}

TEST_F(MultiListWidgetTest, ContentTipsShowCutCellsOrTheDefaultText)
{
    bag.SetValues({{"ContentToolTips", -1}, {"ToolTipDefaultText", "Right click for options"}});
    list->ReadProperties(bag);
    list->AddColumn("Name");
    // Flag 4 cuts a long text at its start, and the 59 characters do not fit the column.
    list->AddColumn("URL", 4);
    list->AddItem(false, 0, {"short", QString("http://example.com/") + QString(40, 'x')});
    Show();
    const qint32 y = RowPoint(1).y();
    // The text "short" fits its cell, so the tip falls back to the default text.
    QTest::mouseMove(list.get(), QPoint(40, y));
    EXPECT_EQ(list->ContentToolTip(), "Right click for options");
    ASSERT_NE(list->ContentToolTipObject(), nullptr);
    EXPECT_EQ(list->ContentToolTipObject()->Text(), "Right click for options");
    // The second column runs from 104 to 204. Its cell is cut, so the tip shows the stored text in
    // full.
    QTest::mouseMove(list.get(), QPoint(150, y));
    EXPECT_EQ(list->ContentToolTip(), list->Item(1, 2));
    host.format = [](qint32, qint32 column, QString&, QString& tip) {
        if (column == 2)
            tip = "the host's tip";
    };
    // One pixel further, still in the same cell: a move asks the host again, and its tip wins over
    // the cut text.
    QTest::mouseMove(list.get(), QPoint(151, y));
    EXPECT_EQ(list->ContentToolTip(), "the host's tip");
    QTest::mouseMove(list.get(), QPoint(250, y)); // right of the last column
    EXPECT_EQ(list->ContentToolTip(), "Right click for options");
    QTest::mouseMove(list.get(), QPoint(40, y + 60)); // below the last row
    EXPECT_EQ(list->ContentToolTip(), "");
    // Below the rows the tip object stays, only its text is emptied. Turning the wheel, further
    // down, removes the object itself.
    EXPECT_EQ(list->ContentToolTipObject()->Text(), "");

    // Turning the wheel lets the tip go; the next move makes a new one.
    QWheelEvent wheel(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.get(), &wheel);
    EXPECT_EQ(list->ContentToolTipObject(), nullptr);
    QTest::mouseMove(list.get(), QPoint(40, y));
    ASSERT_NE(list->ContentToolTipObject(), nullptr);
    EXPECT_EQ(list->ContentToolTipObject()->Text(), "Right click for options");
}

TEST_F(MultiListWidgetTest, TheHeaderColumnUnderTheMouseIsHot)
{
    ScopedRecordingTheme theme;
    bag.SetValues({{"AllowColumnSort", -1}, {"ShowHeader", -1}});
    list->ReadProperties(bag);
    Fill(3);
    Show();
    QTest::mouseMove(list.get(), QPoint(50, 8));
    EXPECT_EQ(list->HotColumn(), 1);
    // Forgets the drawing and the tracking request of the first move, so the counts below belong
    // to what follows.
    theme->Calls.clear();
    QTest::mouseMove(list.get(), QPoint(150, 8));
    EXPECT_EQ(list->HotColumn(), 2);
    SavePng("multilist_header_hot");
    // Only the column that cooled and the one that turned hot are drawn again.
    const QStringList items = theme->CallsStartingWith("DrawThemeBackground 1 part 1 ");
    // State 1 is the normal look and state 2 the hot one. The column that cooled is drawn before
    // the new one.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0].contains("state 1")) << items[0].toStdString();
    EXPECT_TRUE(items[1].contains("state 2")) << items[1].toStdString();
    EXPECT_EQ(theme->CallsStartingWith("TrackMouseEvent").size(), 0); // asked once, on entering
    // The list learns that the mouse left it only from this event, so the test sends it by hand.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.get(), &leave);
    EXPECT_EQ(list->HotColumn(), -1);
    QTest::mouseMove(list.get(), QPoint(50, 8));
    // After leaving, tracking has ended, so coming back asks for it once more.
    EXPECT_EQ(theme->CallsStartingWith("TrackMouseEvent").size(), 1);
    // Inside the list but below the header: the column cools without a leave event.
    QTest::mouseMove(list.get(), QPoint(150, 100));
    EXPECT_EQ(list->HotColumn(), -1);
}

// Both are needed: with either one off, no column turns hot and the list does not even ask to be
// told when the mouse leaves.
TEST_F(MultiListWidgetTest, NoHotColumnWithoutVisualStylesOrSorting)
{
    struct Case {
        bool styles;
        bool sort;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "styles " << c.styles << ", sort " << c.sort);
        ScopedRecordingTheme theme;
        theme->Active = c.styles;
        bag.SetValues({{"AllowColumnSort", c.sort ? -1 : 0}, {"ShowHeader", -1}});
        list->ReadProperties(bag); // styles are looked at when the properties are known
        Fill(2);
        Show();
        QTest::mouseMove(list.get(), QPoint(50, 8));
        EXPECT_EQ(list->HotColumn(), -1);
        EXPECT_TRUE(theme->CallsStartingWith("TrackMouseEvent").isEmpty());
        // The same list serves both cases, and Fill adds columns, so the old ones must go first.
        list->ClearColumns();
    }
}

TEST_F(MultiListWidgetTest, TheSortArrowShowsOnlyWithVisualStyles)
{
    bag.SetValues({{"AllowColumnSort", -1}, {"AllowColumnResize", -1}, {"ShowHeader", -1}});
    list->ReadProperties(bag);
    Fill(3);
    Show();
    const PixelRect cell = list->GetColumnLayout(1);
    // Inside the 16 x 16 arrow 6 px from the column's right edge.
    const QPoint arrow(cell.Right - 22 + 8, cell.Top + (cell.Height() - 16) / 2 + 9);
    const QRgb grey = QColor(128, 128, 128).rgb();
    SavePng("multilist_themed");
    EXPECT_EQ(list->grab().toImage().pixel(arrow), grey);

    auto classic = std::make_shared<QStyleThemeHelper>();
    classic->SetThemeActive(false);
    // Every control uses this helper, so the old one is kept and put back as soon as the picture
    // is taken.
    const auto previous = ThemeHelper::SetShared(classic);
    // Draws the list anew; the picture would otherwise show what was drawn with styles on.
    list->refresh();
    const QImage image = list->grab().toImage();
    SavePng("multilist_classic");
    ThemeHelper::SetShared(previous);
    EXPECT_NE(image.pixel(arrow), grey);
    // Raised buttons: a light line along the top of the header.
    EXPECT_EQ(image.pixel(50, 0), image.pixel(150, 0));
    // With styles off the top line of the header differs from its bottom line, as on a raised
    // button.
    EXPECT_NE(image.pixel(50, 0), image.pixel(50, cell.Bottom - 1));
}

// Turns a colour of the controls into the form QImage::pixel returns, so the two can be compared.
QRgb Rgb(OleColor color)
{
    return DrawingHelper::ToColor(color).rgb();
}

// Here the list gets only a plain paint, no refresh: it must notice by itself that the styles
// changed and draw its contents again. With redraw off it must not, and shows the old picture with
// the arrow.
TEST_F(MultiListWidgetTest, APaintAfterAThemeChangeDrawsAgainUnlessRedrawIsOff)
{
    bag.SetValues({{"AllowColumnSort", -1}, {"ShowHeader", -1}});
    list->ReadProperties(bag);
    Fill(3);
    Show();
    const PixelRect cell = list->GetColumnLayout(1);
    const QPoint arrow(cell.Right - 22 + 8, cell.Top + (cell.Height() - 16) / 2 + 9);
    const QRgb grey = QColor(128, 128, 128).rgb();
    ASSERT_EQ(Grab().pixel(arrow), grey);
    for (const bool redraw : {false, true}) {
        SCOPED_TRACE(redraw ? "redraw on" : "redraw off");
        auto classic = std::make_shared<QStyleThemeHelper>();
        classic->SetThemeActive(false);
        const auto previous = ThemeHelper::SetShared(classic);
        list->SetEnableRedraw(redraw);
        list->repaint();
        // Taken before the helper is put back and redraw is turned on, since either could bring
        // the arrow back into the picture.
        const QImage image = Grab();
        ThemeHelper::SetShared(previous);
        // Restores the themed picture, so the second pass starts from the same state as the first.
        list->SetEnableRedraw(true);
        list->refresh();
        // Styles off: no arrow; with redraw off the window keeps what it showed.
        EXPECT_EQ(image.pixel(arrow) == grey, !redraw);
    }
}

TEST_F(MultiListWidgetTest, AHostThatEmptiesTheListWhileItIsDrawnDoesNoHarm)
{
    Fill(6);
    Show();
    bool cleared = false;
    // Called in the middle of drawing. The flag is set before Clear(), so the list is emptied once
    // even if that leads to more drawing.
    host.format = [&](qint32, qint32, QString&, QString&) {
        if (!cleared) {
            cleared = true;
            list->Clear();
        }
    };
    list->refresh();
    EXPECT_EQ(list->Count(), 0);
    // The click lands where row 1 used to be and must choose nothing.
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(list->CurrentIndex(), 0);
}

TEST_F(MultiListWidgetTest, RowsShowTheirColoursBoxesAndTheHighlight)
{
    list->SetCheckBoxes(true);
    Fill(4);
    list->SetItemBackColor(2, 0x00FFCC);
    list->SetCheckboxVisible(4, false);
    list->SetSelected(1, true);
    Show();
    list->SetCurrentIndex(3);
    // The strip is the row height plus 8, and the box is 13 px wide in its middle. With rows of 17
    // px the strip is 25 wide and the box starts at 2 + 13 / 2 = 8.
    const qint32 strip = list->RowHeightPixels() + 8;
    const int boxLeft = 2 + (strip + 1 - 13) / 2;
    auto rowY = [this](qint32 index) { return list->PositionFromIndex(index) + list->RowHeightPixels() / 2; };

    QImage image = Grab();
    SavePng("multilist");
    // In the colour given to the row red is the lowest byte, so 0x00FFCC means red CC, green FF
    // and blue 00.
    EXPECT_EQ(image.pixel(250, rowY(2)), QColor(0xCC, 0xFF, 0x00).rgb());
    EXPECT_EQ(image.pixel(250, rowY(3)), Rgb(MultiListColors::Highlight));
    EXPECT_EQ(image.pixel(250, rowY(4)), Rgb(MultiListColors::Window));
    EXPECT_EQ(image.pixel(250, rowY(4) + 40), Rgb(list->BackColor())); // below the last row
    // The box's border shows on rows 1 to 3, not on row 4; row 1's box holds a tick.
    for (qint32 index = 1; index <= 3; ++index)
        EXPECT_EQ(image.pixel(boxLeft, rowY(index)), Rgb(MultiListColors::WindowText)) << index;
    EXPECT_NE(image.pixel(boxLeft, rowY(4)), Rgb(MultiListColors::WindowText));
    // Counts the dark pixels in the inner 9 x 9 of the box. Starting 2 px in leaves out the
    // border, which would make an empty box look ticked.
    auto ticked = [&](qint32 index) {
        const int top = list->PositionFromIndex(index) + (list->RowHeightPixels() + 1 - 13) / 2;
        int dark = 0;
        for (int x = boxLeft + 2; x < boxLeft + 11; ++x)
            for (int y = top + 2; y < top + 11; ++y)
                dark += image.pixel(x, y) == Rgb(MultiListColors::WindowText) ? 1 : 0;
        return dark > 4;
    };
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));

    // The host's own colours come back when the highlight moves on.
    list->SetCurrentIndex(2);
    image = Grab();
    EXPECT_EQ(image.pixel(250, rowY(2)), Rgb(MultiListColors::Highlight));
    EXPECT_EQ(image.pixel(250, rowY(3)), Rgb(MultiListColors::Window));
}

TEST_F(MultiListWidgetTest, BoxesScrolledAwaySidewaysAreNotDrawn)
{
    list->SetCheckBoxes(true);
    list->AddColumn("Wide");
    // 900 px in a list 300 wide, which brings up the horizontal bar.
    list->SetColumnWidth(1, 900 * 15);
    list->AddItem(false, 0, {"a"});
    Show();
    ASSERT_TRUE(list->HorizontalScrollBar()->isVisible());
    QSignalSpy before(list.get(), &MultiList::BeforeHScroll);
    // Moves the contents 100 px to the left, further than the whole strip is wide.
    list->HorizontalScrollBar()->setValue(100);
    EXPECT_EQ(before.count(), 1);
    const QImage image = Grab();
    const int y = list->PositionFromIndex(1) + list->RowHeightPixels() / 2;
    // Looks across the place where the box stood; no dark border or text pixel may be left there.
    for (int x = 2; x < 30; ++x)
        EXPECT_NE(image.pixel(x, y), Rgb(MultiListColors::WindowText)) << x;
    // Narrowed to fit again, the columns move back once and the bar goes.
    list->SetColumnWidth(1, 50 * 15);
    EXPECT_EQ(list->HorizontalScrollBar()->value(), 0);
    EXPECT_FALSE(list->HorizontalScrollBar()->isVisible());
    // The first came from moving the bar, the second from the step back to 0 when the column
    // fitted again.
    EXPECT_EQ(before.count(), 2);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Watches until it is destroyed; Qt drops a destroyed filter by itself, so a counter made
    // inside a loop counts for one pass.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Counts and passes the event on, so the watched widget still paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(MultiListWidgetTest, AScrollStepDrawsEachVisibleRowOnceAndLeavesTheOtherBarAlone)
{
    // Columns wider than the list, so that both bars show.
    Fill(60);
    // Two columns of 250 px need 500, more than the list's 300.
    list->SetColumnWidth(1, 250 * 15);
    list->SetColumnWidth(2, 250 * 15);
    Show();
    QScrollBar* bar = list->VerticalScrollBar();
    QScrollBar* hBar = list->HorizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(hBar->isVisible());
    QMap<qint32, int> drawn; // item -> times its first cell was drawn
    // Counts the first column only, so a row drawn once counts once, however many columns it has.
    host.format = [&](qint32 index, qint32 column, QString&, QString&) {
        if (column == 1)
            ++drawn[index];
    };
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.get(), &event);
    };
    struct Case {
        const char* name;
        std::function<void()> scroll;
        // The top row expected after the step, which starts at 5.
        qint32 to;
        int barPaints; // a click shows the pressed bar, then the released one
    };
    // Pressing the groove below the slider moves by this many rows, a press on an arrow by one and
    // a wheel notch by two.
    const qint32 page = list->FullRows();
    const QList<Case> cases = {
        {"arrow down", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4)); },
         6, 2},
        {"arrow up", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4)); }, 4, 2},
        {"wheel notch down", [&] { wheel(-120); }, 7, 1},
        {"page down", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30)); },
         5 + page, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting position is drawn and its events are dealt with before the counters exist,
        // so only the step itself is counted.
        bar->setValue(5);
        QApplication::processEvents();
        drawn.clear();
        PaintCounter vPaints(bar);
        PaintCounter hPaints(hBar);
        c.scroll();
        QApplication::processEvents();
        ASSERT_EQ(list->TopRow(), c.to);
        // The bar that moved repaints as a lone bar would; the other keeps what it shows.
        EXPECT_LE(vPaints.paints, c.barPaints);
        // A vertical step has no reason to touch the horizontal bar, so even one paint fails.
        EXPECT_EQ(hPaints.paints, 0);
        // A full repaint, as an uncovered window gets, only shows the buffer.
        list->repaint();
        // Near the end of the list fewer rows may be left than there are lines.
        const qint32 last = std::min(list->Count(), c.to + list->VisibleRows() - 1);
        for (qint32 i = c.to; i <= last; ++i)
            EXPECT_EQ(drawn.value(i), 1) << "item " << i;
        // The rows that scrolled out of view must not have been drawn either.
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
            EXPECT_GE(it.key(), c.to);
            EXPECT_LE(it.key(), last);
        }
    }
}

TEST_F(MultiListWidgetTest, DesignedValuesAreReadSavedAndDefaultedTogether)
{
    PropertyBag saved;
    list->WriteProperties(saved);
    // Values equal to their defaults are not saved, so an untouched list writes nothing.
    EXPECT_TRUE(saved.Values().isEmpty());
    EXPECT_FALSE(list->ShowHeader() || list->CheckBoxes() || list->AllowColumnSort());
    EXPECT_EQ(list->HeaderHeightPixels(), list->RowHeightPixels() + 2);
    // The height is given in the same units as the column widths, 15 to a pixel.
    EXPECT_EQ(list->RowHeight(), list->RowHeightPixels() * 15);

    QSignalSpy changed(&bag, &PropertyBag::PropertyChanged);
    bag.SetValues({{"AllowColumnResize", -1}, {"CheckBoxes", -1}, {"ToolTipDefaultText", "tip"}});
    list->ReadProperties(bag);
    EXPECT_TRUE(list->AllowColumnResize());
    EXPECT_TRUE(list->CheckBoxes());
    list->WriteProperties(saved);
    // What was read is written back unchanged, and nothing is added for the properties still at
    // their defaults.
    EXPECT_EQ(saved.Values(), bag.Values());
    list->SetContentToolTips(true); // tells nothing
    list->SetAllowColumnSort(true);
    EXPECT_EQ(changed.last().at(0).toString(), "AllowColumnSort");

    // A value that is no Boolean puts every property back to its default.
    bag.SetValues({{"AllowColumnResize", -1}, {"CheckBoxes", "perhaps"}});
    list->ReadProperties(bag);
    // The -1 before it was a good value, but it is dropped with the bad one, so the list is never
    // left with half of the designed values.
    EXPECT_FALSE(list->AllowColumnResize());
    EXPECT_FALSE(list->CheckBoxes());
    EXPECT_EQ(list->ToolTipDefaultText(), "");
}

} // namespace
