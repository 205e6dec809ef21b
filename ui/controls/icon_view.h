#pragma once

#include "ui/controls/icon_view_layout.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/text_measurer.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

#include <array>
#include <memory>

class ImageList;
class QScrollBar;
class IconViewSurface;

// A scrollable grid of icon buttons with captions, in a fixed number of
// columns (the new-mission window's choice of mission type). The mouse over a
// button raises it and tells the host which button it is; pressing sinks it;
// releasing on the same button reports the click with the button's key and
// number. All buttons are drawn into a canvas as tall as their rows; the
// drawing surface shows it and slides up under the control as it scrolls.
class IconView : public QFrame {
    Q_OBJECT

public:
    explicit IconView(QWidget* parent = nullptr, std::shared_ptr<const TextMeasurer> measurer = {});
    ~IconView() override;

    // The control's own background (OLE colour); the canvas is this colour
    // with BackColorOffset added. Takes effect at the next refresh.
    qint32 BackColor() const { return m_backColor; }
    void SetBackColor(qint32 color);
    // The captions' colour (OLE colour).
    qint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(qint32 color);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    QFont Font() const { return font(); }
    void SetFont(const QFont& captionFont);
    // 0 none, 1 a single line round the control.
    qint16 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint16 style);

    // Lays the buttons out and draws them again.
    void refresh();
    qint16 Columns() const { return m_nColumns; }
    void SetColumns(qint16 columns) { m_nColumns = columns; }
    bool ScrollBarVisible() const { return m_bScrollBarVisible; }
    void SetScrollBarVisible(bool visible);
    // 0 left, 1 centre, any other value right.
    qint32 ButtonAlignment() const { return m_nButtonAlignment; }
    void SetButtonAlignment(qint32 alignment) { m_nButtonAlignment = alignment; }
    // Which image list (0 or 1) is drawn; another value throws AppError 9.
    qint32 IconSize() const { return m_nIconSize; }
    void SetIconSize(qint32 size);
    // Puts the image list in slot 0 or 1; another slot throws AppError 9.
    void SetImageList(qint32 eSize, std::shared_ptr<const ::ImageList> imageList);
    void SetImageList(std::shared_ptr<const ::ImageList> imageList) { SetImageList(0, std::move(imageList)); }
    // Adds a button; nothing shows until refresh. A CR LF in the caption
    // starts a new line.
    QVariant AddIcon(const QVariant& imageIndex, const QString& caption, const QVariant& key, qint32 itemData);
    qint16 BackColorOffset() const { return m_nBackColorOffset; }
    void SetBackColorOffset(qint16 offset);

    // The designed values ("BackColor", "BackColorOffset", "ForeColor",
    // "Enabled", "Font", "BorderStyle", "ScrollBarVisible"): "BackColor" is
    // the control's BackColor. A bag given here is told of later changes.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;
    void InitProperties(PropertyBag* bag = nullptr);

    // What tests look at.
    int IconCount() const { return static_cast<int>(m_aIcons.size()); }
    const IconViewLayout::Grid& Grid() const { return m_grid; }
    QColor CanvasColor() const;
    int HoverIcon() const { return m_nHoverIcon; }
    int PressedIcon() const { return m_nPressedIcon; }
    // The keyboard's current button (from 1; 0 none): the arrows, Home and
    // End move it, Enter and Space click it; it shows a focus frame.
    int CurrentIcon() const { return m_nCurrentIcon; }
    QWidget* Surface() const;
    QScrollBar* ScrollBar() const { return m_vScroll; }

signals:
    void Click();
    void ButtonHover(const QVariant& buttonKey, qint32 buttonItemData);
    void ButtonClick(const QVariant& buttonKey, qint32 buttonItemData);
    void DblClick();
    void KeyDown(qint16 keyCode, qint16 shift);
    void KeyPress(qint16 keyAscii);
    void KeyUp(qint16 keyCode, qint16 shift);
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void PropertyChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class IconViewSurface;

    struct Icon {
        QVariant ImageIndex;
        QString Caption;
        QVariant Key;
        qint32 ItemData = 0;
    };

    void DrawIcons();
    void UpdateScrollBar();
    void Relayout();
    void MarkChanged(const QString& key);
    int ButtonAt(const QPoint& point) const;
    bool TrackCapture(const QPoint& point) const;
    void LeaveSurface();
    void PaintSurface(QPainter& painter, const QRect& area);
    void SurfacePress(QMouseEvent* event);
    void SurfaceMove(QMouseEvent* event);
    void SurfaceRelease(QMouseEvent* event);
    void SurfaceDoubleClick(QMouseEvent* event);
    void OnScroll(int position);
    // Makes the button current, scrolls it into sight and tells the host as
    // the mouse over it would.
    void SetCurrentIcon(int button);

    std::shared_ptr<const TextMeasurer> m_measurer;
    IconViewSurface* m_picDraw = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QPixmap m_canvas;
    IconViewLayout::Grid m_grid;
    std::array<std::shared_ptr<const ::ImageList>, 2> m_aImageLists;
    QList<Icon> m_aIcons;
    qint16 m_nColumns = 0;
    qint32 m_nButtonAlignment = 0;
    qint32 m_nIconSize = 0;
    bool m_bScrollBarVisible = false;
    int m_nPressedIcon = 0;
    int m_nHoverIcon = 0;
    int m_nCurrentIcon = 0;
    bool m_bDrawn = false;
    bool m_bMouseDown = false;
    bool m_bEdgeHidden = false;
    qint16 m_nBackColorOffset = 0;
    qint32 m_backColor = static_cast<qint32>(0x8000000Fu);
    qint32 m_foreColor = static_cast<qint32>(0x80000012u);
    qint16 m_borderStyle = 1;
    QPointer<PropertyBag> m_bag;
};
