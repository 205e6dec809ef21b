/*
 * Checks the charts at two levels: the ChartGeometry functions by their numbers, and finished
 * images by their pixels. Most image tests get a picture from Build, find the plot in it with
 * FindPlot and then ask ChartGeometry where a rank or value has to lie, so the drawing tests lean
 * on the geometry tests. The last test drives the chart objects directly, because it is about the
 * order of calls and the errors raised. Images saved along the way are for looking at; no test
 * compares them with a stored picture.
 */
#include "platform/app_error.h"
#include "platform/charts/chart_geometry.h"
#include "platform/charts/listings_chart.h"
#include "platform/charts/position_chart.h"
#include "platform/charts/series_chart.h"
#include "tests/support/chart_probes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ChartProbes::ColourNear;
using ChartProbes::FindPlot;
using ChartProbes::RowsOf;

// Charts of the sizes the reports use, built in the build folder so that a
// person can look at them (not committed).
QString ArtefactPath(const QString& name)
{
    // The macro must expand to a string literal, since it is joined with the text after it at
    // compile time. The folder is made on every call because QImage::save does not create one.
    const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR "/test_artefacts/charts");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// Runs one chart through the whole sequence of calls: series, axis labels, title, size, colours
// and fonts, then BuildImage, and only then Image. Any chart type with these setters can be the
// template argument.
template <typename ChartType>
QImage Build(const QList<QString>& series, const QString& labels, int width, int height,
             const QList<QString>& names = {}, const QString& title = QStringLiteral("Title"))
{
    ChartType chart;
    // The list of names may be shorter than the list of series; a series past its end gets a null
    // name. With two series and no names, both are added unnamed.
    for (int i = 0; i < series.size(); ++i)
        chart.AddDataSeries(series[i], i < names.size() ? names[i] : QString());
    chart.SetAxisSeries(labels);
    chart.SetTitle(title);
    chart.SetWidth(width);
    chart.SetHeight(height);
    // This background has a grey level of 237, far above the 160 below which the tests count a
    // pixel as ink.
    chart.SetBackColor(QStringLiteral("#EDEDED"));
    chart.SetLegendFontSize(9);
    chart.SetTitleFontSize(12);
    chart.BuildImage();
    return chart.Image();
}

}  // namespace

TEST(ChartGeometryTest, AxisScales)
{
    struct Case {
        QList<double> values;
        qint32 positionMax;
        double niceCeiling;  // of the largest value
    };
    // The position axis ends at the next full ten and never below 10: 11 gives 20, 30 stays 30,
    // 5001 gives 5010. The value axis ends at 1, 2 or 5 times a power of ten: 30 gives 50, 101
    // gives 200, 0.3 gives 0.5. With no values, or only zeros, the axes still have a length, 10
    // and 1.
    const QList<Case> cases = {
        {{}, 10, 1},
        {{0, 0}, 10, 1},
        {{1, 10, 0, 5}, 10, 10},
        {{11}, 20, 20},
        {{3, 30}, 30, 50},
        {{101}, 110, 200},
        {{0.3}, 10, 0.5},
        {{4999}, 5000, 5000},
        {{5001}, 5010, 10000},
    };
    for (const Case& c : cases) {
        // Starting from 0 lets the empty list go through the same check: NiceCeiling(0) has to be
        // 1.
        double largest = 0;
        for (double v : c.values)
            largest = std::max(largest, v);
        EXPECT_EQ(ChartGeometry::PositionAxisMax(c.values), c.positionMax) << largest;
        EXPECT_DOUBLE_EQ(ChartGeometry::NiceCeiling(largest), c.niceCeiling) << largest;
    }
    // The steps are halves and whole tens, which a double holds exactly, so the lists can be
    // compared for equality.
    EXPECT_EQ(ChartGeometry::NiceTicks(2), (QList<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(ChartGeometry::NiceTicks(50), (QList<double>{0, 10, 20, 30, 40, 50}));
    // Ranks begin at 1, so the first tick is 1 and not 0; the even ranks follow up to the end of
    // the axis.
    EXPECT_EQ(ChartGeometry::PositionTicks(10), (QList<qint32>{1, 2, 4, 6, 8, 10}));
    EXPECT_EQ(ChartGeometry::PositionTicks(30).first(), 1);
    EXPECT_EQ(ChartGeometry::PositionTicks(30).last(), 30);
}

TEST(ChartGeometryTest, PointsSitInEvenSlotsAndValuesStayInThePlot)
{
    // Three points share the width of 300 in slots of 100, each point in the middle of its slot:
    // 40 + 50 = 90 for the first and 40 + 250 = 290 for the last. A single point has the whole
    // width as its slot and sits at 190.
    const QRectF plot(40, 20, 300, 100);
    EXPECT_DOUBLE_EQ(ChartGeometry::PointX(plot, 0, 3), 90);
    EXPECT_DOUBLE_EQ(ChartGeometry::PointX(plot, 2, 3), 290);
    EXPECT_DOUBLE_EQ(ChartGeometry::PointX(plot, 0, 1), 190);
    EXPECT_DOUBLE_EQ(ChartGeometry::PositionY(plot, 1, 10), plot.top());
    EXPECT_DOUBLE_EQ(ChartGeometry::PositionY(plot, 10, 10), plot.bottom());
    // A 0 or a value past the axis never leaves the plot, and never rises above rank 1.
    EXPECT_DOUBLE_EQ(ChartGeometry::PositionY(plot, 0, 10), plot.top());
    EXPECT_DOUBLE_EQ(ChartGeometry::PositionY(plot, 50, 10), plot.bottom());
    // Values run the other way from ranks: the smallest lies on the bottom edge and the largest on
    // the top edge.
    EXPECT_DOUBLE_EQ(ChartGeometry::ValueY(plot, 0, 0, 10), plot.bottom());
    EXPECT_DOUBLE_EQ(ChartGeometry::ValueY(plot, 10, 0, 10), plot.top());
    EXPECT_DOUBLE_EQ(ChartGeometry::ValueY(plot, -3, 0, 10), plot.bottom());
    // An axis from 0 to 0 has no span to divide by; the value goes to the bottom edge.
    EXPECT_DOUBLE_EQ(ChartGeometry::ValueY(plot, 5, 0, 0), plot.bottom());
    // Margins of 50 on every side of a 20 px image would leave a width of -80. The area is held at
    // 1 by 1 or more, so later divisions and drawing have something to work with.
    const QRectF tiny = ChartGeometry::PlotArea(QSize(20, 20), {50, 50, 50, 50});
    EXPECT_GE(tiny.width(), 1);
    EXPECT_GE(tiny.height(), 1);
}

TEST(ChartGeometryTest, TwoYearAxisLabelsDoNotOverlap)
{
    const QRectF plot(40, 20, 510, 160);
    const double width = 560;
    struct Case {
        int count;
        double labelWidth;
    };
    // With 730 or 24 points the slots are far narrower than a label. Nine points have slots of 510
    // / 9 = 56.7 px, just too narrow for labels of 61, while three points have 170 px each. One
    // label of 500 px, centred at 295, reaches from 45 to 545 and still fits.
    for (const Case& c : QList<Case>{{730, 58}, {24, 58}, {3, 58}, {1, 500}, {9, 61}}) {
        const QList<ChartGeometry::LabelBox> boxes =
            ChartGeometry::ThinLabels(plot, QList<double>(c.count, c.labelWidth), 14, width);
        ASSERT_FALSE(boxes.isEmpty()) << c.count;
        EXPECT_EQ(boxes.first().index, 0);
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].box.left(), 6) << c.count;
            EXPECT_LE(boxes[i].box.right(), width - 6) << c.count;
            // Neighbours keep 6 px between them, the same distance that a label keeps from the
            // sides of the image.
            if (i > 0) {
                EXPECT_GE(boxes[i].box.left(), boxes[i - 1].box.right() + 6) << c.count << " label " << i;
            }
        }
        if (c.count == 3) {
            EXPECT_EQ(boxes.size(), 3);  // room for all: none is dropped
        }
        // Keeping a single label would satisfy the spacing checks above, so the number of labels
        // needs a lower limit too.
        if (c.count == 730) {
            EXPECT_GE(boxes.size(), 5);  // thinned, not emptied
        }
    }
}

TEST(ChartGeometryTest, TickLabelsKeepTheFirstAndNeverCrowd)
{
    // The position axis to 10 in a plot 170 px high: ranks 1 and 2 lie 19 px
    // apart, closer than a 14 px label and half a line.
    const QRectF plot(40, 30, 510, 170);
    // The heights come from PositionTicks and PositionY themselves, so this case follows the axis
    // as it is really laid out.
    QList<double> rankYs;
    for (qint32 rank : ChartGeometry::PositionTicks(10))
        rankYs.append(ChartGeometry::PositionY(plot, rank, 10));
    struct Case {
        const char* name;
        QList<double> ys;
        QList<bool> shown;
    };
    // A label is shown when it lies at least 14 + 7 = 21 px from the last one shown, whichever way
    // the heights run. From 200 upwards, 190 is 10 px away and dropped, 170 is shown, 150 is 20 px
    // from 170 and dropped, and 140 is shown. The distance counts from the last label shown, not
    // from the one just dropped.
    const QList<Case> cases = {
        {"ranks 1 2 4 6 8 10", rankYs, {true, false, true, true, true, true}},
        {"room for all", {0, 30, 60}, {true, true, true}},
        {"counted from the bottom up", {200, 190, 170, 150, 140}, {true, false, true, false, true}},
        {"only the first fits", {0, 5, 10}, {true, false, false}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartGeometry::ThinTickLabels(c.ys, 14, 7), c.shown) << c.name;
}

TEST(ChartGeometryTest, ATextIsDrawnOnOneLine)
{
    // Line and paragraph separators, tabs and control characters each turn into exactly one blank;
    // none is dropped, which would join the words on either side.
    const QString separators[] = {QString(QChar(0x2028)), QString(QChar(0x2029)), QStringLiteral("\n"),
                                  QStringLiteral("\r"), QStringLiteral("\t"), QString(QChar(0x85)),
                                  QString(QChar(0x9C)), QString(QChar(0x01))};
    for (const QString& separator : separators)
        EXPECT_EQ(ChartGeometry::SingleLine(QStringLiteral("it's") + separator + QStringLiteral("so")),
                  QStringLiteral("it's so"))
            << int(separator.at(0).unicode());
    // The emoji is a surrogate pair in a QString, so a replacement that works unit by unit must
    // leave both halves alone.
    const QString kept = QStringLiteral("caf\u00e9 \U0001F600 \\ \" '");
    EXPECT_EQ(ChartGeometry::SingleLine(kept), kept);
}

TEST(ChartGeometryTest, LegendEntriesWrapInsideTheWidth)
{
    // The row starts at 6 and may reach 206. Two entries of 80 with a gap of 8 take 168; a third
    // would need 256, so it begins a new row 14 px lower.
    const QList<QRectF> boxes = ChartGeometry::LegendBoxes(6, 100, 200, {80, 80, 80, 30}, 14, 8);
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[0].top(), 100);
    EXPECT_EQ(boxes[1].top(), 100);
    EXPECT_EQ(boxes[2].top(), 114);  // the third does not fit the first row
    for (const QRectF& box : boxes)
        EXPECT_LE(box.right(), 206);
}

TEST(ChartTest, PositionChartDrawsRanksTopDownAndBreaksAtZero)
{
    const QImage image = Build<PositionChart>({QStringLiteral("1,10,0,5")},
                                              QStringLiteral("1/1/2026,1/2/2026,1/3/2026,1/4/2026"), 560, 230);
    ASSERT_EQ(image.size(), QSize(560, 230));
    image.save(ArtefactPath(QStringLiteral("position.png")));
    const QColor blue = QColor::fromString(ChartGeometry::Palette()[0]);
    const QRectF plot = FindPlot(image);
    ASSERT_GT(plot.width(), 400);
    // The points are worked out from the plot found in the image, then rounded to a pixel column.
    // Four values make four slots.
    auto x = [&](int i) { return int(std::lround(ChartGeometry::PointX(plot, i, 4))); };
    // The largest rank in the series is 10, so the axis ends at 10.
    auto rankY = [&](double rank) { return ChartGeometry::PositionY(plot, rank, 10); };

    EXPECT_TRUE(ColourNear(image, x(0), rankY(1), blue)) << "rank 1 at the top";
    EXPECT_TRUE(ColourNear(image, x(3), rankY(5), blue)) << "rank 5 halfway down";
    // Guards the two checks above: blue found at any height would satisfy them as well.
    EXPECT_FALSE(ColourNear(image, x(3), rankY(1), blue, 8));
    // Between rank 1 and rank 10 the line runs; on either side of the 0 it is broken.
    const int mid01 = (x(0) + x(1)) / 2;
    // A straight line from rank 1 to rank 10 passes halfway between both ranks at the middle
    // column.
    EXPECT_TRUE(ColourNear(image, mid01, (rankY(1) + rankY(10)) / 2, blue, 3));
    for (int column : {(x(1) + x(2)) / 2, (x(2) + x(3)) / 2})
        EXPECT_TRUE(RowsOf(image, column, blue, plot).isEmpty()) << "line drawn across the 0 at " << column;
    // The 0 is marked on the bottom edge and nowhere above it.
    const QList<int> markRows = RowsOf(image, x(2), blue, plot);
    // An empty list has no first element, so the test must stop here if the mark is missing.
    ASSERT_FALSE(markRows.isEmpty());
    EXPECT_GT(markRows.first(), plot.bottom() - 12);
}

// The date labels of a Trend chart, however many points: every label is
// drawn whole, its ink clear of the image's edges, the first one included.
TEST(ChartTest, DateLabelsStayWholeAtTheImagesEdges)
{
    for (const int count : {2, 5, 12, 30, 60}) {
        SCOPED_TRACE(count);
        QStringList values;
        QStringList labels;
        for (int i = 0; i < count; ++i) {
            // The ranks run from 1 to 9 and begin again. No 0 occurs, so the line has no breaks.
            values << QString::number(1 + i % 9);
            // The series starts on 12/31/2025, so the longest text of the first days stands at the
            // left edge, where there is least room; the next label is the shorter 1/1/2026.
            labels << QDate(2025, 12, 31).addDays(i).toString(QStringLiteral("M/d/yyyy"));
        }
        const QImage image = Build<PositionChart>({values.join(u',')}, labels.join(u','), 560, 230);
        image.save(ArtefactPath(QStringLiteral("dates-%1.png").arg(count)));
        const QRectF plot = FindPlot(image);
        // The band of the labels: below the plot's frame, above the image's end.
        int leftmostInk = image.width();
        // The two limits start crossed over. If no ink is found, this one stays at -1 and the
        // assertion after the loops fails instead of the edge checks passing by chance.
        int rightmostInk = -1;
        // Three rows are skipped so that the plot's frame is not taken for a label. Dark pixels,
        // grey below 160, count as ink.
        for (int y = int(plot.bottom()) + 3; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    leftmostInk = std::min(leftmostInk, x);
                    rightmostInk = std::max(rightmostInk, x);
                }
        ASSERT_GE(rightmostInk, 0);
        EXPECT_GE(leftmostInk, 3);
        EXPECT_LE(rightmostInk, image.width() - 4);
    }
}

TEST(ChartTest, PositionAxisLabelsStandApartWithRankOneLabelled)
{
    // The Trend report's size and two smaller ones: the rows holding label ink
    // left of the plot form separate bands, the first at rank 1.
    const QSize sizes[] = {{560, 230}, {375, 150}, {350, 110}};
    for (const QSize& size : sizes) {
        const QImage image = Build<PositionChart>({QStringLiteral("1,10,0,5")}, QStringLiteral("a,b,c,d"),
                                                  size.width(), size.height());
        const QRectF plot = FindPlot(image);
        // Tells whether a row has any ink left of the plot; the last columns before the plot are
        // left out because the frame may touch them.
        auto inked = [&](int y) {
            for (int x = 0; x < int(plot.left()) - 2; ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    return true;
            return false;
        };
        QList<QPair<int, int>> bands;  // first and last row of each label
        for (int y = 0; y < image.height(); ++y)
            if (inked(y)) {
                // A row that follows directly on the last band extends it, and a gap of even one
                // row starts a new band. Inked rows 20 to 29 and 40 to 49 give two bands.
                if (!bands.isEmpty() && bands.last().second >= y - 1)
                    bands.last().second = y;
                else
                    bands.append({y, y});
            }
        // With fewer than two bands the loop over the distances would check nothing.
        ASSERT_GE(bands.size(), 2) << size.height();
        const double rankOne = ChartGeometry::PositionY(plot, 1, 10);
        // Rank 1's height has to fall within the first band, which shows that the top label
        // belongs to rank 1 and not to rank 2.
        EXPECT_LE(bands.first().first, rankOne) << size.height();
        EXPECT_GE(bands.first().second, rankOne) << size.height();
        // A difference of 6 between the last row of one label and the first of the next leaves
        // five rows without ink.
        for (int i = 1; i < bands.size(); ++i)
            EXPECT_GE(bands[i].first - bands[i - 1].second, 6) << size.height() << " label " << i;
    }
}

TEST(ChartTest, TitleShowsTheWholeKeywordWithSeparatorsAsBlanks)
{
    // The same image as with blanks, and not the image of the title cut at
    // the separator.
    const QString head = QStringLiteral("Position: Alpha - it's");
    const QString tail = QStringLiteral("so long");
    const QImage blank = Build<PositionChart>({QStringLiteral("3,4")}, QStringLiteral("a,b"), 560, 230, {},
                                              head + QLatin1Char(' ') + tail);
    const QImage cut = Build<PositionChart>({QStringLiteral("3,4")}, QStringLiteral("a,b"), 560, 230, {}, head);
    // If the cut title gave the same picture as the whole one, the comparisons below could not
    // show that the tail is drawn.
    ASSERT_NE(blank, cut);
    for (const QChar separator : {QChar(0x2028), QChar(0x2029), QChar(u'\n'), QChar(0x9C)}) {
        const QImage image = Build<PositionChart>({QStringLiteral("3,4")}, QStringLiteral("a,b"), 560, 230, {},
                                                  head + separator + tail);
        EXPECT_EQ(image, blank) << int(separator.unicode());
    }
    // A series name in a legend and an axis label likewise.
    const QImage named = Build<SeriesChart>({QStringLiteral("1,2")}, QStringLiteral("x y,z"), 375, 230,
                                            {QStringLiteral("Alpha Search")});
    const QString ls(QChar(0x2028));
    EXPECT_EQ(Build<SeriesChart>({QStringLiteral("1,2")}, QStringLiteral("x") + ls + QStringLiteral("y,z"), 375,
                                 230, {QStringLiteral("Alpha") + ls + QStringLiteral("Search")}),
              named);
}

TEST(ChartTest, SeriesChartLinesAndListingsBarsReachTheirValues)
{
    // Ceiling 50 for a largest value of 40: values 10 and 40 sit at 1/5 and 4/5.
    const QImage lines = Build<SeriesChart>({QStringLiteral("10,40,40"), QStringLiteral("25,25,0")},
                                            QStringLiteral("a,b,c"), 375, 230,
                                            {QStringLiteral("Engine A"), QStringLiteral("Engine B")});
    lines.save(ArtefactPath(QStringLiteral("series.png")));
    const QRectF plot = FindPlot(lines);
    const QColor first = QColor::fromString(ChartGeometry::Palette()[0]);
    const QColor second = QColor::fromString(ChartGeometry::Palette()[1]);
    auto x = [&](int i) { return int(std::lround(ChartGeometry::PointX(plot, i, 3))); };
    EXPECT_TRUE(ColourNear(lines, x(0), ChartGeometry::ValueY(plot, 10, 0, 50), first));
    // Both neighbouring points are 40, so the line between them is level and can be probed in the
    // middle; the second series is level at 25 in the same way.
    EXPECT_TRUE(ColourNear(lines, (x(1) + x(2)) / 2, ChartGeometry::ValueY(plot, 40, 0, 50), first));
    EXPECT_TRUE(ColourNear(lines, (x(0) + x(1)) / 2, ChartGeometry::ValueY(plot, 25, 0, 50), second));
    // A 0 is an ordinary value here and lies on the axis; in a position chart it breaks the line.
    EXPECT_TRUE(ColourNear(lines, x(2), plot.bottom(), second));
    // The legend below the plot shows both colours.
    bool firstSwatch = false, secondSwatch = false;
    // The search begins below the frame, so the lines inside the plot cannot be mistaken for the
    // legend. The colour must match exactly, which needs pixels not blended with the background.
    for (int y = int(plot.bottom()) + 4; y < lines.height(); ++y)
        for (int px = 0; px < lines.width(); ++px) {
            firstSwatch = firstSwatch || lines.pixelColor(px, y) == first;
            secondSwatch = secondSwatch || lines.pixelColor(px, y) == second;
        }
    EXPECT_TRUE(firstSwatch && secondSwatch);

    const QImage bars = Build<ListingsChart>({QStringLiteral("3,7,10,0")}, QString(), 350, 150);
    bars.save(ArtefactPath(QStringLiteral("listings.png")));
    const QRectF barPlot = FindPlot(bars);
    struct Probe {
        int index;
        double value;
    };
    // The largest value is 10, which is its own ceiling, so the third bar reaches the top of the
    // plot. The top of each bar shows its value, and its foot stands on the axis; 1.5 px allow for
    // rounding.
    for (const Probe& probe : QList<Probe>{{0, 3}, {1, 7}, {2, 10}}) {
        const int column = int(std::lround(ChartGeometry::PointX(barPlot, probe.index, 4)));
        const QList<int> rows = RowsOf(bars, column, first, barPlot);
        ASSERT_FALSE(rows.isEmpty()) << probe.index;
        EXPECT_NEAR(rows.first(), ChartGeometry::ValueY(barPlot, probe.value, 0, 10), 1.5) << probe.index;
        EXPECT_NEAR(rows.last(), barPlot.bottom(), 1.5) << probe.index;
    }
    // A value of 0 leaves its slot empty, without even a thin line on the axis.
    EXPECT_TRUE(RowsOf(bars, int(ChartGeometry::PointX(barPlot, 3, 4)), first, barPlot).isEmpty());
}

TEST(ChartTest, SavesAPngOfTheGivenSizeAndRaisesOnBadInput)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Trend-A-b.png"));
    PositionChart chart;
    // One point, no axis labels and a blank title are enough for a chart that can be built and
    // saved.
    chart.AddDataSeries(QStringLiteral("3"));
    chart.SetTitle(QStringLiteral(" "));
    chart.SetWidth(350);
    chart.SetHeight(200);
    EXPECT_THROW(chart.SaveImage(path), AppError);  // not built yet
    chart.BuildImage();
    chart.SaveImage(path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(350, 200));
    // A folder that does not exist: an error, nothing written.
    EXPECT_THROW(chart.SaveImage(folder.filePath(QStringLiteral("missing/x.png"))), AppError);

    // Neither a word nor an empty item passes as a number; in particular, an empty item is not
    // read as 0.
    EXPECT_THROW(SeriesChart().AddDataSeries(QStringLiteral("1,x,3")), AppError);
    EXPECT_THROW(SeriesChart().AddDataSeries(QStringLiteral("1,,3")), AppError);
    struct Bad {
        int width;
        int height;
        QString colour;
    };
    // Each case has one wrong setting: no width, a height far too large, a colour without its
    // sign, a digit that is not hexadecimal, and a colour name.
    for (const Bad& bad : QList<Bad>{{0, 100, "#EDEDED"}, {100, 100000, "#EDEDED"}, {100, 100, "EDEDED"},
                                     {100, 100, "#EDEDEZ"}, {100, 100, "red"}}) {
        SeriesChart broken;
        broken.AddDataSeries(QStringLiteral("1"));
        broken.SetWidth(bad.width);
        broken.SetHeight(bad.height);
        // The setters take any value without an error; the check comes in BuildImage. A setter
        // that threw would end the test with an uncaught exception.
        broken.SetBackColor(bad.colour);
        EXPECT_THROW(broken.BuildImage(), AppError) << bad.width << " " << bad.colour.toStdString();
    }
    // Empty charts still give an image of the size asked for.
    ListingsChart empty;
    empty.SetWidth(350);
    empty.SetHeight(150);
    empty.BuildImage();
    EXPECT_EQ(empty.Image().size(), QSize(350, 150));
    // No back colour was set on this chart, so the pixel shows the default one.
    EXPECT_EQ(empty.Image().pixelColor(1, 1), QColor(0xED, 0xED, 0xED));
}
