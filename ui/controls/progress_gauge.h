#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QPainter;

// A percentage gauge that paints into a widget it is attached to (the status
// bar's picture box): a bar filled from the left in the box's fill colour
// (button text), with the percentage written in the middle, in the fill colour
// over the empty part and in the button face over the filled part.
class ProgressGauge : public QObject {
    Q_OBJECT

public:
    ProgressGauge();

    // Paints into the widget from now on (and shows and hides it).
    void Attach(QWidget* box);
    QWidget* Box() const { return m_box; }

    // The two start-up settings: whether the percentage is written in the bar,
    // and the width in pixels of a frame drawn inside the box (0: none).
    void SetShowText(bool show) { m_showText = show; }
    bool ShowText() const { return m_showText; }
    void SetFrameWidth(int width) { m_frameWidth = width; }
    int FrameWidth() const { return m_frameWidth; }

    void SetVisible(bool visible);
    bool Visible() const;
    // 0 to 100; values outside are held at the nearer end.
    void SetPercent(qint16 percent);
    qint16 Percent() const { return m_percent; }
    void Refresh();

    // Paints the gauge into the rectangle (the box's whole client area).
    void Paint(QPainter& painter, const QRect& rect) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_box;
    bool m_showText = true;
    int m_frameWidth = 0;
    bool m_visible = true;
    qint16 m_percent = 0;
};
