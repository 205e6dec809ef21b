#include "services/mdi_layout.h"

namespace GlobalModule {

namespace {

QList<QRectF> Tile(qint32 direction, double width, double height, qsizetype count)
{
    QList<QRectF> placements;
    if (count == 0)
        return placements;
    if (direction == MdiTileVertical) {
        const double each = width / static_cast<double>(count);
        for (qsizetype i = 0; i < count; ++i)
            placements.append(QRectF(each * static_cast<double>(i), 0, each, height));
    } else {
        const double each = height / static_cast<double>(count);
        for (qsizetype i = 0; i < count; ++i)
            placements.append(QRectF(0, each * static_cast<double>(i), width, each));
    }
    return placements;
}

} // namespace

MdiLayout ArrangeMDILayout(const MdiLayoutInput& input)
{
    MdiLayout layout;
    if (input.direction == MdiCascade) {
        layout.kind = MdiLayout::Cascade;
        return layout;
    }
    if (input.direction == MdiArrangeIcons) {
        layout.kind = MdiLayout::ArrangeIcons;
        return layout;
    }

    qint64 sumWidth = 0;
    qint64 sumHeight = 0;
    for (const QSizeF& size : input.minimumSizes) {
        sumWidth += static_cast<qint64>(size.width());
        sumHeight += static_cast<qint64>(size.height());
    }
    const qsizetype count = input.minimumSizes.size();
    const bool side = input.direction == MdiTileVertical;
    if ((side && input.innerWidth >= static_cast<double>(sumWidth))
        || (!side && input.innerHeight >= static_cast<double>(sumHeight))) {
        layout.kind = MdiLayout::Tiled;
        layout.placements = Tile(side ? MdiTileVertical : MdiTileHorizontal, input.innerWidth, input.innerHeight, count);
        return layout;
    }

    layout.kind = MdiLayout::MinimumSize;
    double offset = 0;
    if (side) {
        const double height =
            input.innerHeight - (input.hasHorizontalScrollBar ? 0.0 : input.horizontalScrollBarHeight);
        for (const QSizeF& size : input.minimumSizes) {
            layout.placements.append(QRectF(offset, 0, size.width(), height));
            offset += size.width();
        }
    } else {
        const double width = input.innerWidth - (input.hasVerticalScrollBar ? 0.0 : input.verticalScrollBarWidth);
        for (const QSizeF& size : input.minimumSizes) {
            layout.placements.append(QRectF(0, offset, width, size.height()));
            offset += size.height();
        }
    }
    return layout;
}

} // namespace GlobalModule
