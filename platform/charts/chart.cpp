/*
 * Gathers series, labels and settings, paints them onto an image in memory and writes that image
 * as PNG. The setters for size, colour and fonts store what they get; BuildImage checks it before
 * painting, draws background and title, then hands the painter to the subclass through Draw. Draw
 * in turn uses the helpers here: PlotRect measures the room left over, and DrawPlot, DrawXLabels
 * and DrawLegend fill it in. BuildImage must succeed once before SaveImage can write anything, and
 * a setting changed later shows only after another build.
 */
#include "platform/charts/chart.h"

#include "platform/app_error.h"
#include "platform/charts/chart_geometry.h"
#include "platform/file_saver.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QBuffer>

#include <cmath>

namespace {

// 96 dots per inch, so point sizes come out the same on every machine.
constexpr int kDotsPerMeter = 3780;
// At 4 bytes a pixel, the largest picture allowed, 8000 x 8000, takes 256 million bytes.
constexpr qint32 kLargestSide = 8000;

QString Source()
{
    return QStringLiteral("Chart");
}

}  // namespace

// The series joins the chart only after its whole text has been read, so a bad value throws and
// leaves the chart as it was. An empty part, as in "1,,2", is a bad value too.
void Chart::AddDataSeries(const QString& values, const QString& name)
{
    Series series;
    series.name = ChartGeometry::SingleLine(name);
    // Splitting an empty text gives one empty part, which would fail as a number. Blank text
    // therefore makes a series without values, which still takes its turn in the colours.
    if (!values.trimmed().isEmpty()) {
        for (const QString& part : values.split(QLatin1Char(','))) {
            bool ok = false;
            const double value = part.trimmed().toDouble(&ok);
            // Qt reads "inf" and "nan" as numbers, and neither has a place on a scale, so they are
            // refused here.
            if (!ok || !std::isfinite(value))
                throw AppError(13, QStringLiteral("Type mismatch: chart value '%1'").arg(part.left(40)),
                               Source());
            series.values.append(value);
        }
    }
    m_series.append(std::move(series));
}

void Chart::SetAxisSeries(const QString& labels)
{
    // Splitting an empty text would give one empty label, and a list that is not empty makes
    // PlotRect keep a strip for X labels.
    m_labels = labels.isEmpty() ? QList<QString>{} : labels.split(QLatin1Char(','));
    for (QString& label : m_labels)
        label = ChartGeometry::SingleLine(label);
}

void Chart::SetTitle(const QString& title)
{
    // A keyword may hold a line separator; the title shows it whole, on one line.
    m_title = ChartGeometry::SingleLine(title);
}

void Chart::SetWidth(qint32 width)
{
    m_width = width;
}

void Chart::SetHeight(qint32 height)
{
    m_height = height;
}

void Chart::SetBackColor(const QString& color)
{
    m_backColor = color;
}

void Chart::SetLegendFontSize(qint32 points)
{
    m_legendFontSize = points;
}

void Chart::SetTitleFontSize(qint32 points)
{
    m_titleFontSize = points;
}

// Paints into a local image and stores it at the very end, so when a check or Draw throws, the
// image of an earlier build stays in place.
void Chart::BuildImage()
{
    if (m_width < 16 || m_height < 16 || m_width > kLargestSide || m_height > kLargestSide)
        throw AppError(380, QStringLiteral("Invalid chart size %1 x %2").arg(m_width).arg(m_height), Source());
    const QColor back = QColor::fromString(m_backColor);
    // QColor also accepts names such as "red" and the short and alpha forms with "#"; the prefix
    // and the length of 7 leave just "#rrggbb".
    if (!back.isValid() || !m_backColor.startsWith(QLatin1Char('#')) || m_backColor.size() != 7)
        throw AppError(380, QStringLiteral("Invalid chart colour"), Source());
    if (m_legendFontSize < 1 || m_legendFontSize > 72 || m_titleFontSize < 1 || m_titleFontSize > 72)
        throw AppError(380, QStringLiteral("Invalid chart font size"), Source());
    // Text needs the font database of a GUI application (offscreen will do).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw AppError(429, QStringLiteral("Charts need a GUI application"), Source());

    QImage image(m_width, m_height, QImage::Format_RGB32);
    // The resolution has to be set before any text is measured or drawn, since point sizes turn
    // into pixels through it: at 96 dpi, 9 points are 12 pixels.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(back);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Stays 0 without a title, so the plot then gets the title's room.
    double plotTop = 0;
    const QString title = m_title.trimmed();
    if (!title.isEmpty()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(m_titleFontSize);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x1D, 0x25, 0x33));
        const QFontMetricsF metrics(font, &image);
        // A title too long for the width less 6 pixels on either side ends in an ellipsis, at 388
        // pixels for a width of 400.
        const QString shown = metrics.elidedText(title, Qt::ElideRight, m_width - 12);
        plotTop = metrics.height() + 4;
        painter.drawText(QRectF(6, 4, m_width - 12, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    Draw(painter, plotTop);
    // The painter must let go of the image before the image is moved into the member.
    painter.end();
    m_image = std::move(image);
}

void Chart::SaveImage(const QString& path) const
{
    if (m_image.isNull())
        throw AppError(AppError::FileError, QStringLiteral("The chart was not built"), Source());
    // The PNG is encoded in memory first, so a failure there never touches the file at `path`.
    // Both kinds of failure end in the throw below, with the reason in `why`.
    QByteArray png;
    QBuffer buffer(&png);
    QString why;
    if (!buffer.open(QIODevice::WriteOnly) || !m_image.save(&buffer, "PNG"))
        why = QStringLiteral("the picture could not be made");
    else if (FileSaver::Save(path, png, &why))
        return;
    throw AppError(AppError::FileError, QStringLiteral("Cannot write the chart file %1: %2").arg(path, why), Source());
}

QFont Chart::LabelFont() const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(m_legendFontSize);
    return font;
}

// Colours repeat after the eighth series: index 8 gets the colour of index 0. The index must not
// be negative.
QColor Chart::SeriesColor(int index)
{
    const auto& palette = ChartGeometry::Palette();
    return QColor::fromString(palette[index % palette.size()]);
}

// Measures with the font and device used for drawing, so the strips fit the text. With a widest Y
// label of 30 pixels the strip is 36 and the plot starts at 42 after the padding; DrawPlot ends
// labels 4 pixels before that, so this one spans 8 to 38.
QRectF Chart::PlotRect(QPainter& painter, double plotTop, const QList<QString>& yLabels, bool legend) const
{
    const QFontMetricsF metrics(LabelFont(), painter.device());
    ChartGeometry::Margins margins;
    margins.title = plotTop;
    for (const QString& label : yLabels)
        margins.yLabels = std::max(margins.yLabels, metrics.horizontalAdvance(label) + 6);
    // Half a line on top so the top label is not cut.
    margins.title += metrics.height() / 2;
    if (!m_labels.isEmpty())
        margins.xLabels = metrics.height() + 4;
    if (legend) {
        QList<double> widths;
        for (const Series& series : m_series)
            if (!series.name.isEmpty())
                widths.append(metrics.horizontalAdvance(series.name));
        // Laid out from top 0, so the bottom of the last box is the height of all rows. Left edge,
        // row width, text widths and swatch must match those in DrawLegend, or the rows would
        // break differently from the room kept for them.
        const QList<QRectF> boxes =
            ChartGeometry::LegendBoxes(6, 0, m_width - 12, widths, metrics.height() + 2, metrics.height() * 0.7);
        if (!boxes.isEmpty())
            margins.legend = boxes.last().bottom() + 4;
    }
    return ChartGeometry::PlotArea(ImageSize(), margins);
}

// Ticks must come in order along the axis, because the thinning of labels compares each with the
// last one shown. Painter settings are restored at the end, so the caller's own stay in force.
void Chart::DrawPlot(QPainter& painter, const QRectF& plot, const QList<Tick>& ticks) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(plot, Qt::white);
    painter.setFont(LabelFont());
    const QFontMetricsF metrics(LabelFont(), painter.device());
    QList<double> ys;
    for (const Tick& tick : ticks)
        ys.append(tick.y);
    // Every tick keeps its grid line; a label closer than half a line to the
    // one above it is left out (rank 1, or 0, always stays).
    const QList<bool> labelled = ChartGeometry::ThinTickLabels(ys, metrics.height(), metrics.height() / 2);
    for (int i = 0; i < ticks.size(); ++i) {
        const Tick& tick = ticks[i];
        painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
        painter.drawLine(QPointF(plot.left(), tick.y), QPointF(plot.right(), tick.y));
        if (!labelled[i])
            continue;
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(QRectF(0, tick.y - metrics.height() / 2, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }
    // The frame comes after the grid, as the first and last grid lines may lie on its edges and
    // would paint over it.
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.restore();
}

// `count` is the number of points, which may differ from the number of labels: labels beyond it
// are not drawn, and points without a label take part in the thinning with width 0 and are skipped
// when drawing.
void Chart::DrawXLabels(QPainter& painter, const QRectF& plot, int count) const
{
    if (m_labels.isEmpty() || count <= 0)
        return;
    painter.save();
    painter.setFont(LabelFont());
    painter.setPen(QColor(0x40, 0x40, 0x40));
    const QFontMetricsF metrics(LabelFont(), painter.device());
    QList<double> widths;
    for (int i = 0; i < count; ++i)
        widths.append(i < m_labels.size() ? metrics.horizontalAdvance(m_labels[i]) : 0.0);
    for (const ChartGeometry::LabelBox& label :
         ChartGeometry::ThinLabels(plot, widths, metrics.height(), m_width))
        if (label.index < m_labels.size())
            // Never cut at the box: a glyph may reach past its advance.
            painter.drawText(label.box, Qt::AlignCenter | Qt::TextDontClip, m_labels[label.index]);
    painter.restore();
}

// Unnamed series get no entry, so `named` leads from a box back to its series. With the names ""
// and "B" there is one box, and named[0] is 1, which keeps the second colour for it.
void Chart::DrawLegend(QPainter& painter, const QRectF& plot) const
{
    QList<double> widths;
    QList<int> named;
    painter.save();
    painter.setFont(LabelFont());
    const QFontMetricsF metrics(LabelFont(), painter.device());
    for (int i = 0; i < m_series.size(); ++i)
        if (!m_series[i].name.isEmpty()) {
            widths.append(metrics.horizontalAdvance(m_series[i].name));
            named.append(i);
        }
    // Starts 4 pixels below the X label strip, or below the plot when there are no labels.
    // PlotRect adds the same 4 to the legend's height, so the last row ends at the bottom padding.
    const double top = plot.bottom() + (m_labels.isEmpty() ? 4 : metrics.height() + 8);
    const double swatch = metrics.height() * 0.7;
    const QList<QRectF> boxes =
        ChartGeometry::LegendBoxes(6, top, m_width - 12, widths, metrics.height() + 2, swatch);
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF& box = boxes[i];
        painter.fillRect(QRectF(box.left(), box.center().y() - swatch / 2, swatch, swatch), SeriesColor(named[i]));
        painter.setPen(QColor(0x1D, 0x25, 0x33));
        painter.drawText(QRectF(box.left() + swatch + 4, box.top(), widths[i] + 1, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_series[named[i]].name);
    }
    painter.restore();
}
