/*
 * Computes where the basket's controls stand for a given size, without touching a widget. Arrange
 * clamps the size, copies the current geometry into a Pass and hands it to the arrangement of the
 * layout. Each arrangement runs in numbered steps, and later steps read back rectangles that
 * earlier ones stored, so their order matters. A step with a negative size ends the pass, and the
 * geometry reached so far is returned with that step's number.
 */
#include "keywords/keyword_basket_layout.h"

#include "platform/trace_log.h"

#include <algorithm>

namespace KeywordBasketLayout {

namespace {

// Wider controls are arranged as if they had this width, and lower ones as if they had kMinHeight.
constexpr int kMaxWidth = 7950;
constexpr int kMinHeight = 2500;
constexpr int kGap = 120;

// Edges are x + width and y + height because QRect::right() and bottom() give one less, which
// would shorten each gap by a twip.
int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

// One arrangement pass: each step places one control; a negative size stops
// the pass (the box would refuse it) and is reported with the step number.
class Pass {
public:
    Pass(Geometry geometry) : m_geometry(std::move(geometry)) {}

    QRect& operator[](const QString& name) { return m_geometry[name]; }
    // An unknown name yields an empty rectangle at 0,0, so it adds nothing to the sums below.
    QRect At(const QString& name) const { return m_geometry.value(name); }

    // Moves a control; a negative width or height fails the step.
    bool Place(int step, const QString& name, int left, int top, int width, int height)
    {
        // Zero is accepted. On failure nothing is stored, so the control keeps its earlier
        // rectangle.
        if (width < 0 || height < 0) {
            m_failedStep = step;
            return false;
        }
        m_geometry[name] = QRect(left, top, width, height);
        return true;
    }
    bool Move(int step, const QString& name, int left, int top)
    {
        const QRect r = At(name);
        return Place(step, name, left, top, r.width(), r.height());
    }

    Result Finish() const { return {m_geometry, m_failedStep}; }
    int FailedStep() const { return m_failedStep; }

private:
    Geometry m_geometry;
    int m_failedStep = 0;
};

// The keyword box takes the height left over by the label and the two frames. At 7950 x 5715 with
// the design sizes and a 195 high label it becomes 5475 wide and 4050 high.
bool ArrangeReporter(Pass& p, int w, int h, const WrappedHeight& wrapped)
{
    const QString comment = QStringLiteral("lblComment");
    if (!p.Place(1, comment, kGap, kGap, w - 240, wrapped(comment, w - 240)))
        return false;
    const QRect c = p.At(comment);
    const int importWidth = p.At(QStringLiteral("fraImportKeywords")).width();
    // The frame heights are those of the geometry passed in, since steps 4 and 5 run later. With
    // an import frame of 2115, a control narrower than 2475 gives a negative width and stops here.
    if (!p.Place(2, QStringLiteral("txtKeywords"), kGap, Bottom(c) + kGap, w - 240 - importWidth - kGap,
                 h - kGap - c.height() - kGap - p.At(QStringLiteral("fraReporter")).height() - kGap
                     - p.At(QStringLiteral("fraKeywordListButtons")).height() - kGap))
        return false;
    const QRect box = p.At(QStringLiteral("txtKeywords"));
    if (!p.Move(3, QStringLiteral("fraImportKeywords"), Right(box) + kGap, Bottom(c) + kGap))
        return false;
    if (!p.Move(4, QStringLiteral("fraReporter"), box.x(), Bottom(box) + kGap))
        return false;
    const QRect load = p.At(QStringLiteral("cmdLoadList"));
    if (!p.Place(5, QStringLiteral("fraKeywordListButtons"), box.x(), Bottom(p.At(QStringLiteral("fraReporter"))) + kGap,
                 3 * load.width() + 180, load.height() + kGap))
        return false;
    const QRect save = p.At(QStringLiteral("cmdSaveList"));
    // Relative to the button frame, as cmdSaveList is: 1920 + 1785 + 60 puts it at 3765.
    return p.Move(6, QStringLiteral("cmdClearList"), Right(save) + 60, save.y());
}

bool ArrangePageBuilder(Pass& p, int w, int h, const WrappedHeight& wrapped, int lineHeight)
{
    const QString comment = QStringLiteral("lblComment");
    const QString info = QStringLiteral("lblInfoGen1");
    const QString caution = QStringLiteral("fraTwelveCommandments");
    // The three full-width controls share step 1, which changes only their width. Heights and
    // places of the two labels follow in steps 2 and 3; the caution frame keeps its height and is
    // moved in step 9.
    for (const QString& name : {comment, info, caution}) {
        const QRect r = p.At(name);
        if (!p.Place(1, name, r.x(), r.y(), w - 240, r.height()))
            return false;
    }
    if (!p.Place(2, comment, kGap, kGap, w - 240, wrapped(comment, w - 240)))
        return false;
    if (!p.Place(3, info, kGap, Bottom(p.At(comment)) + kGap, w - 240, wrapped(info, w - 240)))
        return false;
    const QRect secondary = p.At(QStringLiteral("lblSecondary"));
    const int top = Bottom(p.At(info)) + 240;
    // What is left for the box once both frames and a gap at the bottom are taken off. With design
    // sizes, 195 high labels and a height of 5715, top is 870 and room 2850; at the minimum height
    // of 2500 room is -365 and step 4 fails.
    const int room = h - top - kGap - p.At(QStringLiteral("fraKeywordListButtons")).height() - kGap
                     - p.At(caution).height() - kGap;
    // The box stops growing at eight text lines: with a line height of 195 it is 1560 high,
    // although 2850 is free.
    if (!p.Place(4, QStringLiteral("txtKeywords"), secondary.width() + 240, top,
                 w - secondary.width() - 240 - p.At(QStringLiteral("fraImportKeywords")).width() - 240,
                 std::min(room, 8 * lineHeight)))
        return false;
    const QRect box = p.At(QStringLiteral("txtKeywords"));
    if (!p.Move(5, QStringLiteral("fraImportKeywords"), Right(box) + kGap, box.y()))
        return false;
    const QRect primary = p.At(QStringLiteral("lblPrimary"));
    // Both captions end one gap left of the box. With the box at 1770, the 1290 wide lblPrimary
    // starts at 360 and the 1530 wide lblSecondary at 120.
    if (!p.Move(6, QStringLiteral("lblPrimary"), box.x() - kGap - primary.width(), box.y()))
        return false;
    if (!p.Move(7, QStringLiteral("lblSecondary"), box.x() - kGap - secondary.width(),
                Bottom(p.At(QStringLiteral("lblPrimary"))) + 20))
        return false;
    const QRect load = p.At(QStringLiteral("cmdLoadList"));
    // Below the keyword box and the import choices beside it, whichever ends lower.
    const int below = std::max(Bottom(box), Bottom(p.At(QStringLiteral("fraImportKeywords"))));
    // The frame is sized for two rows of buttons here: 2 * 325 + 180 gives 830.
    if (!p.Place(8, QStringLiteral("fraKeywordListButtons"), box.x(), below + kGap, 2 * load.width() + kGap,
                 2 * load.height() + 180))
        return false;
    if (!p.Move(9, caution, kGap, Bottom(p.At(QStringLiteral("fraKeywordListButtons"))) + kGap))
        return false;
    const QRect save = p.At(QStringLiteral("cmdSaveList"));
    // Second row, indented by half a button: at 892, 445 with the design sizes.
    return p.Move(10, QStringLiteral("cmdClearList"), save.width() / 2, Bottom(save) + 60);
}

bool ArrangeAnalysis(Pass& p, int w, int h, const WrappedHeight& wrapped)
{
    const QString comment = QStringLiteral("lblComment");
    if (!p.Place(1, comment, kGap, kGap, w - 240, wrapped(comment, w - 240)))
        return false;
    const QRect c = p.At(comment);
    const QRect entry = p.At(QStringLiteral("txtEnterKeyword"));
    if (!p.Place(2, QStringLiteral("txtEnterKeyword"), kGap, Bottom(c) + kGap,
                 w - 240 - p.At(QStringLiteral("fraImportKeywords")).width() - kGap, entry.height()))
        return false;
    const QRect e = p.At(QStringLiteral("txtEnterKeyword"));
    // The list gets the remaining height, less one gap kept free at the bottom: 3090 at a height
    // of 5715 with design sizes and a 195 high label.
    if (!p.Place(3, QStringLiteral("lstKeywords"), kGap, Bottom(e) + kGap, e.width(),
                 h - (Bottom(e) + kGap) - kGap - p.At(QStringLiteral("fraCritic")).height() - kGap
                     - p.At(QStringLiteral("fraKeywordListButtons")).height() - kGap))
        return false;
    const QRect list = p.At(QStringLiteral("lstKeywords"));
    // Level with the entry box, not with the list, so it is placed from the label's bottom edge.
    if (!p.Move(4, QStringLiteral("fraImportKeywords"), Right(list) + kGap, Bottom(c) + kGap))
        return false;
    if (!p.Move(5, QStringLiteral("fraCritic"), list.x(), Bottom(list) + kGap))
        return false;
    const QRect load = p.At(QStringLiteral("cmdLoadList"));
    if (!p.Place(6, QStringLiteral("fraKeywordListButtons"), list.x(), Bottom(p.At(QStringLiteral("fraCritic"))) + kGap,
                 3 * load.width() + 180, load.height() + kGap))
        return false;
    const QRect save = p.At(QStringLiteral("cmdSaveList"));
    return p.Move(7, QStringLiteral("cmdClearList"), Right(save) + 60, save.y());
}

} // namespace

Geometry DesignGeometry()
{
    // Serves as the first geometry for Arrange. Sizes that no step sets, such as those of the
    // import frame and the buttons, come from here and are carried from one arrangement to the
    // next.
    return {
        {QStringLiteral("lblComment"), QRect(120, 120, 7800, 195)},
        {QStringLiteral("lblInfoGen1"), QRect(120, 435, 7800, 195)},
        {QStringLiteral("lblPrimary"), QRect(120, 1000, 1290, 195)},
        {QStringLiteral("lblSecondary"), QRect(120, 1215, 1530, 195)},
        {QStringLiteral("txtKeywords"), QRect(120, 600, 3375, 1455)},
        {QStringLiteral("txtEnterKeyword"), QRect(120, 600, 3375, 285)},
        {QStringLiteral("lstKeywords"), QRect(120, 1005, 3375, 1455)},
        {QStringLiteral("fraImportKeywords"), QRect(5640, 600, 2115, 2100)},
        {QStringLiteral("fraReporter"), QRect(120, 2175, 3135, 555)},
        {QStringLiteral("fraCritic"), QRect(120, 2175, 5775, 990)},
        {QStringLiteral("fraKeywordListButtons"), QRect(120, 4000, 5595, 435)},
        {QStringLiteral("cmdLoadList"), QRect(0, 60, 1785, 325)},
        {QStringLiteral("cmdSaveList"), QRect(1920, 60, 1785, 325)},
        {QStringLiteral("cmdClearList"), QRect(3720, 60, 1785, 325)},
        {QStringLiteral("fraTwelveCommandments"), QRect(120, 4440, 7800, 1200)},
    };
}

QString SampleText()
{
    return QStringLiteral("jW|,`'");
}

Result Arrange(int layoutType, int width, int height, const Geometry& current, const WrappedHeight& wrappedHeight,
               int sampleTextHeight)
{
    TraceScope trace("KeywordBasket", "Sub UserControl_Resize", {{"", QStringLiteral("()")}});
    const int w = std::min(width, kMaxWidth);
    const int h = std::max(height, kMinHeight);
    Pass pass(current);
    bool done = false;
    if (layoutType == 0)
        done = ArrangeReporter(pass, w, h, wrappedHeight);
    else if (layoutType == 1)
        done = ArrangePageBuilder(pass, w, h, wrappedHeight, sampleTextHeight);
    else
        done = ArrangeAnalysis(pass, w, h, wrappedHeight);
    // A failed step is only logged; the caller learns of it from failedStep in the result.
    if (!done)
        trace.Error(380, QStringLiteral("Invalid property value (step %1)").arg(pass.FailedStep()));
    return pass.Finish();
}

} // namespace KeywordBasketLayout
