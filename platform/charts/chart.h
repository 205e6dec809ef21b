#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// A chart rendered into a PNG file for the report pages: created per chart,
// given its series and settings, built, saved, released. Drawn with QPainter
// on a QImage at 96 dpi in DejaVu Sans; needs a QGuiApplication (the
// offscreen platform serves), never a display or Qt Widgets.
//
// Errors (a value that is not a number, a size out of range, a bad colour,
// no GUI application, a file that cannot be written) raise AppError.
class Chart {
public:
    virtual ~Chart() = default;

    // One call per series, in the order drawn: numbers separated by ",".
    // `name` is the series' legend text (shown by the charts with a legend).
    void AddDataSeries(const QString& values, const QString& name = {});

    // One label per value, separated by ",".
    void SetAxisSeries(const QString& labels);
    void SetTitle(const QString& title);
    void SetWidth(qint32 width);
    void SetHeight(qint32 height);
    // "#" and six hexadecimal digits.
    void SetBackColor(const QString& color);
    void SetLegendFontSize(qint32 points);
    void SetTitleFontSize(qint32 points);

    // Renders the chart from the settings; the image is Width x Height.
    void BuildImage();
    // Writes the built image as PNG to `path` (through FileSaver: an older
    // file stays whole when writing fails).
    void SaveImage(const QString& path) const;

    const QImage& Image() const { return m_image; }

    struct Series {
        QList<double> values;
        QString name;
    };

protected:
    Chart() = default;

    // Draws the plot, axes and series onto the image, already filled with
    // the background colour and with the title drawn above `plotTop`.
    virtual void Draw(QPainter& painter, double plotTop) = 0;

    // A grid line with its label on the Y axis.
    struct Tick {
        double y = 0;
        QString label;
    };

    // The label font (the legend font size) and the plot rectangle left for
    // the given Y labels, the X labels when there are any, and the legend
    // when `legend` is set.
    QFont LabelFont() const;
    QRectF PlotRect(QPainter& painter, double plotTop, const QList<QString>& yLabels, bool legend) const;
    // White plot, grey grid lines with their labels at the left, a frame.
    void DrawPlot(QPainter& painter, const QRectF& plot, const QList<Tick>& ticks) const;
    // The X labels of `count` points, thinned so that none overlap.
    void DrawXLabels(QPainter& painter, const QRectF& plot, int count) const;
    // The names of the named series with their colours, below the X labels.
    void DrawLegend(QPainter& painter, const QRectF& plot) const;
    static QColor SeriesColor(int index);

    const QList<Series>& SeriesList() const { return m_series; }
    const QList<QString>& Labels() const { return m_labels; }
    qint32 LegendFontSize() const { return m_legendFontSize; }
    QSize ImageSize() const { return {m_width, m_height}; }

private:
    QList<Series> m_series;
    QList<QString> m_labels;
    QString m_title;
    QString m_backColor = QStringLiteral("#EDEDED");
    qint32 m_width = 400;
    qint32 m_height = 200;
    qint32 m_legendFontSize = 9;
    qint32 m_titleFontSize = 10;
    QImage m_image;
};
