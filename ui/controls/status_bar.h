#pragma once

#include "ui/controls/property_bag.h"
#include "ui/controls/status_bar_layout.h"
#include "ui/controls/text_measurer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class ProgressGauge;

// The main window's status line: one line of text at the left, shortened
// with "..." when it does not fit, and while an operation reports progress a
// percentage gauge in the right third. Clear shows the default text and hides
// the gauge; the cleared text stays cleared until the next Text.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    // measurer: how texts are measured (the font's metrics when none is given).
    explicit StatusBar(QWidget* parent = nullptr, std::shared_ptr<const TextMeasurer> measurer = {});
    ~StatusBar() override;

    QString DefaultText() const { return m_sDefaultText; }
    void SetDefaultText(const QString& sDefaultText);
    // Shows the gauge at value of max (the value held within 0..max and written
    // back), or hides it when max is 0 or less; the stored maximum and value
    // stay as they were.
    void SetGauge(double dblGaugeMax, double& dblGaugeValue);
    double GaugeMax() const { return m_dblGaugeMax; }
    void SetGaugeMax(double dblMax);
    double GaugeValue() const { return m_dblGaugeValue; }
    void SetGaugeValue(double dblGaugeValue);
    bool SinkText() const { return m_bSinkText; }
    void SetSinkText(bool bSinkText);
    QString Text() const { return m_sText; }
    void SetText(const QString& sText);
    void Clear();

    // Standard members: the control's own tag, scale mode (pixels), parts and
    // font.
    QString Tag() const { return QStringLiteral("24700"); }
    qint32 ScaleMode() const { return 3; }
    QList<QWidget*> Controls() const { return findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
    QFont Font() const { return font(); }
    bool IsUserControl() const { return true; }
    bool RefuseDialogResizing() const { return true; }

    // The designed values: defaults for a new control, read from and written
    // to the host form's bag ("DefaultText", "SinkText", "Text"). A bag given
    // here is told of every later change of a stored value.
    void InitProperties(PropertyBag* bag = nullptr);
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // What tests look at.
    QString ShownText() const;
    bool GaugeVisible() const;
    qint16 GaugePercent() const;
    const StatusBarLayout::Geometry& Layout() const { return m_geometry; }
    QLabel* TextLabel() const { return m_lblText; }
    QWidget* GaugeBox() const { return m_picGauge; }

signals:
    // A stored setting changed (the key's name).
    void PropertyChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowGauge(bool bShow);
    void FitText();
    void InitDisplay();
    void Relayout();
    void MarkChanged(const QString& key);

    std::shared_ptr<const TextMeasurer> m_measurer;
    QLabel* m_lblText = nullptr;
    QWidget* m_picGauge = nullptr;
    std::unique_ptr<ProgressGauge> m_oGauge;
    QPointer<PropertyBag> m_bag;
    StatusBarLayout::Geometry m_geometry;
    QString m_sDefaultText;
    bool m_bSinkText = true;
    QString m_sText;
    double m_dblGaugeMax = 0;
    double m_dblGaugeValue = 0;
};
