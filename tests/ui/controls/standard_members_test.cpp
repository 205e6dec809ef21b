#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "ui/controls/multilist.h"
#include "ui/controls/status_bar.h"
#include "ui/controls/treelist.h"

#include <QScrollBar>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Standard {
    QString tag;
    bool refusesDialogResizing;
    QList<QWidget*> parts;
};

// Every control answers the members a host reads of any user control with its
// own values: its tag, pixels as scale mode, its own parts and the font it
// draws with, even after the host changed that font.
template <typename Control>
void ExpectStandardMembers(Control& control, const Standard& expected)
{
    EXPECT_EQ(control.Tag(), expected.tag);
    EXPECT_EQ(control.ScaleMode(), 3);
    EXPECT_TRUE(control.IsUserControl());
    EXPECT_EQ(control.RefuseDialogResizing(), expected.refusesDialogResizing);

    QList<QWidget*> parts = control.Controls();
    QList<QWidget*> wanted = expected.parts;
    std::sort(parts.begin(), parts.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(parts, wanted);

    EXPECT_EQ(control.Font(), control.font());
    QFont bigger = control.font();
    bigger.setPointSize(bigger.pointSize() + 5);
    control.setFont(bigger);
    EXPECT_EQ(control.Font(), bigger);
}

TEST(StandardMembersTest, EachControlAnswersWithItsOwnTagScaleModePartsAndFont)
{
    const ControlTestStyle style;
    {
        SCOPED_TRACE("MultiList");
        MultiList list;
        ExpectStandardMembers(list, {"25000", false, {list.VerticalScrollBar(), list.HorizontalScrollBar()}});
    }
    {
        SCOPED_TRACE("TreeList");
        TreeList tree;
        ExpectStandardMembers(tree, {"24600", false, {tree.ScrollBar()}});
    }
    {
        SCOPED_TRACE("StatusBar");
        StatusBar bar(nullptr, std::make_shared<FixedWidthMeasurer>(7, 13));
        ExpectStandardMembers(bar, {"24700", true, {bar.TextLabel(), bar.GaugeBox()}});
    }
}

} // namespace
