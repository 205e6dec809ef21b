/*
 * Shows a text label and an optional percentage gauge in one strip and draws the sunken edges
 * around them. The setters for stored texts and looks ignore an unchanged value, otherwise store
 * it and report it through MarkChanged. Relayout is where a new width, font height or gauge
 * visibility takes effect: it gets the places from StatusBarLayout, moves both children and fits
 * the text again. The geometry it stores is also what paintEvent draws from, so label, gauge and
 * edges stay aligned.
 */
#include "ui/controls/status_bar.h"

#include "ui/controls/drawing_helper.h"
#include "ui/controls/progress_gauge.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr qint32 ButtonFace = static_cast<qint32>(0x8000000Fu);

PixelRect ToRect(const StatusBarLayout::Edge& edge)
{
    return {edge.Left, edge.Top, edge.Right, edge.Bottom};
}

} // namespace

StatusBar::StatusBar(QWidget* parent, std::shared_ptr<const TextMeasurer> measurer)
    : QWidget(parent),
      m_measurer(measurer ? std::move(measurer) : std::make_shared<FontMetricsMeasurer>())
{
    setObjectName(QStringLiteral("StatusBar"));
    m_lblText = new QLabel(this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setTextFormat(Qt::PlainText);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Indent and margin are zero because FitText measures against the full label width; any inset
    // would clip a text that was judged to fit.
    m_lblText->setIndent(0);
    m_lblText->setMargin(0);
    m_picGauge = new QWidget(this);
    m_picGauge->setObjectName(QStringLiteral("picGauge"));

    m_oGauge = std::make_unique<ProgressGauge>();
    m_oGauge->Attach(m_picGauge);
    m_oGauge->SetShowText(true);
    m_oGauge->SetFrameWidth(0);
    m_oGauge->SetVisible(false);

    m_geometry.LabelHeight = StatusBarLayout::LabelHeight(*m_measurer, font());
    m_geometry.ControlHeight = m_geometry.LabelHeight + 4;
    // Provisional places with the width of 100 that Geometry starts with; the first resizeEvent
    // lays out for the real width.
    m_lblText->setGeometry(1, 3, 100, m_geometry.LabelHeight);
    m_picGauge->setGeometry(100, 3, 100, m_geometry.LabelHeight);
    setFixedHeight(m_geometry.ControlHeight);
    InitDisplay();
}

// Defined here, where ProgressGauge is a complete type, as the unique_ptr needs that to delete it.
// Members go before QWidget deletes its children, so the gauge is destroyed while its box still
// exists.
StatusBar::~StatusBar() = default;

void StatusBar::SetDefaultText(const QString& sDefaultText)
{
    if (sDefaultText == m_sDefaultText)
        return;
    m_sDefaultText = sDefaultText;
    MarkChanged(QStringLiteral("DefaultText"));
}

// Leaves m_dblGaugeMax alone, so a later SetGaugeValue still scales by the maximum from
// SetGaugeMax, not by the one given here.
void StatusBar::SetGauge(double dblGaugeMax, double& dblGaugeValue)
{
    if (dblGaugeMax > 0) {
        if (!m_oGauge->Visible())
            ShowGauge(true);
        dblGaugeValue = StatusBarLayout::ClampGaugeValue(dblGaugeValue, dblGaugeMax);
        m_oGauge->SetPercent(StatusBarLayout::GaugePercent(dblGaugeValue, dblGaugeMax));
    } else if (m_oGauge->Visible()) {
        ShowGauge(false);
    }
}

void StatusBar::SetGaugeMax(double dblMax)
{
    if (dblMax > 0) {
        // The maximum must be stored before SetGaugeValue(0), which moves the gauge only when the
        // stored maximum is above 0.
        m_dblGaugeMax = dblMax;
        ShowGauge(true);
        SetGaugeValue(0);
    } else {
        m_dblGaugeMax = 0;
        ShowGauge(false);
    }
}

// With a maximum of 200, a value of 250 is held at 200 and shows 100 percent. With no maximum the
// value is stored as given and the gauge is not touched.
void StatusBar::SetGaugeValue(double dblGaugeValue)
{
    m_dblGaugeValue = dblGaugeValue;
    if (m_dblGaugeMax > 0) {
        m_dblGaugeValue = StatusBarLayout::ClampGaugeValue(m_dblGaugeValue, m_dblGaugeMax);
        m_oGauge->SetPercent(StatusBarLayout::GaugePercent(m_dblGaugeValue, m_dblGaugeMax));
    }
}

void StatusBar::SetSinkText(bool bSinkText)
{
    if (bSinkText == m_bSinkText)
        return;
    m_bSinkText = bSinkText;
    update();
    MarkChanged(QStringLiteral("SinkText"));
}

void StatusBar::SetText(const QString& sText)
{
    if (sText == m_sText)
        return;
    m_sText = sText;
    FitText();
    MarkChanged(QStringLiteral("Text"));
}

void StatusBar::Clear()
{
    // The cleared text stays cleared: later layouts show the default text
    // until the next Text, and that Text shows even when it repeats the last.
    m_sText.clear();
    m_lblText->setText(m_sDefaultText);
    // The stored text is already empty here, so if hiding the gauge causes a layout, that layout
    // fits the default text and not the old one.
    SetGaugeMax(0);
}

void StatusBar::InitProperties(PropertyBag* bag)
{
    // A null bag is allowed; changes are then reported by the signal alone. The QPointer also
    // becomes null when the bag is destroyed.
    m_bag = bag;
    m_sDefaultText.clear();
    m_sText.clear();
    m_bSinkText = true;
    InitDisplay();
    update();
}

void StatusBar::ReadProperties(PropertyBag& bag)
{
    const bool read = PropertyBag::ReadOrDefaults(
        [&] {
            // All three values are read into locals before a member is assigned, so a read that
            // throws halfway leaves no mix of old and new settings.
            const QString defaultText = bag.ReadString(QStringLiteral("DefaultText"), QString());
            const bool sinkText = bag.ReadBoolean(QStringLiteral("SinkText"), true);
            const QString text = bag.ReadString(QStringLiteral("Text"), QString());
            m_sDefaultText = defaultText;
            m_bSinkText = sinkText;
            m_sText = text;
        },
        [&] { InitProperties(&bag); });
    m_bag = &bag;
    // InitProperties refreshes the display itself, so this is needed just for values that were
    // read.
    if (read) {
        InitDisplay();
        update();
    }
}

void StatusBar::WriteProperties(PropertyBag& bag) const
{
    // The last arguments are the same defaults that ReadProperties and InitProperties use; change
    // them together.
    bag.WriteProperty(QStringLiteral("DefaultText"), m_sDefaultText, QString());
    bag.WriteBoolean(QStringLiteral("SinkText"), m_bSinkText, true);
    bag.WriteProperty(QStringLiteral("Text"), m_sText, QString());
}

QString StatusBar::ShownText() const
{
    return m_lblText->text();
}

bool StatusBar::GaugeVisible() const
{
    return m_oGauge->Visible();
}

qint16 StatusBar::GaugePercent() const
{
    return m_oGauge->Percent();
}

void StatusBar::ShowGauge(bool bShow)
{
    if (m_oGauge->Visible() == bShow)
        return;
    // Visibility changes before the layout because Relayout asks the gauge for it to decide how
    // much width the label gets.
    m_oGauge->SetVisible(bShow);
    Relayout();
}

void StatusBar::FitText()
{
    const QString& text = m_sText.isEmpty() ? m_sDefaultText : m_sText;
    m_lblText->setText(StatusBarLayout::FitText(text, m_geometry.LabelWidth, *m_measurer, font()));
}

void StatusBar::InitDisplay()
{
    // Clear without forgetting the text just set or read: it shows when there is one.
    m_lblText->setText(m_sDefaultText);
    SetGaugeMax(0);
    // Needed even after SetGaugeMax(0): when the gauge was already hidden, no layout ran and the
    // label still holds the default text.
    FitText();
}

void StatusBar::Relayout()
{
    // The old geometry goes in because Arrange carries over the label height and whatever it does
    // not recompute.
    m_geometry = StatusBarLayout::Arrange(m_geometry, width(), m_oGauge->Visible());
    m_lblText->setGeometry(m_geometry.LabelLeft, m_geometry.LabelTop, m_geometry.LabelWidth, m_geometry.LabelHeight);
    m_picGauge->setGeometry(m_geometry.GaugeLeft, m_geometry.LabelTop, m_geometry.GaugeWidth, m_geometry.LabelHeight);
    FitText();
    update();
}

void StatusBar::MarkChanged(const QString& key)
{
    if (m_bag)
        m_bag->NotifyChanged(key);
    emit PropertyChanged(key);
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void StatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new height must be in m_geometry before setFixedHeight, since a resize it causes
        // runs Relayout. The call below covers a font change that leaves the height the same but
        // alters the text's width.
        m_geometry.LabelHeight = StatusBarLayout::LabelHeight(*m_measurer, font());
        m_geometry.ControlHeight = m_geometry.LabelHeight + 4;
        setFixedHeight(m_geometry.ControlHeight);
        Relayout();
    }
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const DrawingHelper drawing;
    // The background goes first, as it would cover the edges.
    drawing.FillRectangle(painter, PixelRect::FromQRect(rect()), ButtonFace);
    if (m_bSinkText)
        drawing.DrawEdge(painter, ToRect(StatusBarLayout::TextEdge(m_geometry)), DrawingHelper::BdrSunkenOuter,
                         DrawingHelper::BfRect);
    if (m_oGauge->Visible()) {
        // The gauge's box is a child: it is painted with this region, and
        // asking for its paint from here would paint again and again.
        drawing.DrawEdge(painter, ToRect(StatusBarLayout::GaugeEdge(m_geometry)), DrawingHelper::BdrSunkenOuter,
                         DrawingHelper::BfRect);
    }
}

#include "moc_status_bar.cpp"
