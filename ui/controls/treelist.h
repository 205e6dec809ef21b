#pragma once

#include "ui/controls/text_measurer.h"
#include "ui/controls/treelist_layout.h"
#include "ui/controls/treelist_model.h"
#include "ui/controls/wheel_rows.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class PropertyBag;
class ThemeHelper;
class QScrollBar;

// What a TreeList asks its host while it runs: the events whose arguments it
// reads back. The defaults leave everything as it is.
class TreeListHost {
public:
    virtual ~TreeListHost() = default;
    // The text shown for the item; the host may replace it. Asked once per
    // item until the display texts are built again.
    virtual void FormatData(qint32 nIndex, QString& sData)
    {
        Q_UNUSED(nIndex);
        Q_UNUSED(sData);
    }
};

// An owner-drawn list of root items and their children, with branch lines,
// plus and minus boxes, check boxes and icons. Item indexes count items in
// the order they were added (-1: none). Rows are painted into a back buffer;
// the geometry comes from TreeListLayout, the items from TreeListModel.
class TreeList : public QWidget {
    Q_OBJECT

public:
    // The four pictures the rows show.
    enum class Picture { Plus, Minus, Unchecked, Checked };
    static QImage PictureImage(Picture picture);

    explicit TreeList(QWidget* parent = nullptr);
    ~TreeList() override;

    void SetHost(TreeListHost* host) { m_host = host; }
    // Measures texts for the row height and the fitting of texts (the font's
    // own metrics unless a test gives another).
    void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);

    // Items.
    void AddItem(const QString& Description, qint32 Position = -1, const QString& ItemKey = {},
                 const QString& ParentKey = {}, bool CheckboxItem = false, bool Checked = false,
                 bool Expanded = false, const OlePicture& ItemIcon = {});
    void Clear();
    qint32 Count() const { return m_model.Count(); }
    qint32 NewIndex() const { return m_model.NewIndex(); }
    qint32 FindItem(const QString& Description) const { return m_model.FindItem(Description); }
    // The first root item with exactly that text; -1 when none.
    qint32 FindRootItem(const QString& Description) const { return m_model.FindItem(Description, true); }
    QString List(qint32 Index) const { return m_model.List(Index); }
    bool ItemIsOnRoot(qint32 Index) const;
    bool Selected(qint32 Index) const { return m_model.Selected(Index); }
    void SetSelected(qint32 Index, bool bSelected);
    QString Text();
    QString ChildEngineName() const { return m_childEngineName; }
    qint32 ListExpansionState() const { return m_model.ListExpansionState(); }
    void ExpandAll();
    void CollapseAll();

    // Drawing, current row and scrolling.
    bool EnableRedraw() const { return m_redraw; }
    void SetEnableRedraw(bool bEnableRedraw);
    qint32 CurrentIndex() const;
    void SetCurrentIndex(qint32 nIndex);
    void SetTopIndex(qint32 nIndex);

    // Designed properties.
    bool RootBranchLinesVisible() const { return m_rootBranchLinesVisible; }
    void SetRootBranchLinesVisible(bool value);
    bool AlignIconRight() const { return m_alignIconRight; }
    void SetAlignIconRight(bool value);
    bool ParentChildrenUnifiedSelection() const { return m_parentChildrenUnifiedSelection; }
    void SetParentChildrenUnifiedSelection(bool value);
    bool CheckBoxesVisible() const { return m_checkBoxesVisible; }
    void SetCheckBoxesVisible(bool value);
    bool SupportMouseWheel() const { return m_supportMouseWheel; }
    void SetSupportMouseWheel(bool value) { m_supportMouseWheel = value; }
    // The help topic the host gives the control.
    qint32 HelpContextID() const { return m_helpContextID; }
    void SetHelpContextID(qint32 value) { m_helpContextID = value; }

    // Standard members: the control's own tag, scale mode (pixels), parts and
    // font.
    QString Tag() const { return QStringLiteral("24600"); }
    qint32 ScaleMode() const { return 3; }
    QList<QWidget*> Controls() const { return findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
    QFont Font() const { return font(); }
    bool IsUserControl() const { return true; }
    bool RefuseDialogResizing() const { return false; }

    // The host form's store: a new control takes the defaults, a restored one
    // reads its keys (all defaults when one fails), saving writes them. The
    // bag given is told of later property changes.
    void InitProperties(PropertyBag* bag = nullptr);
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // What the widget shows, for hosts and tests.
    const TreeListModel& Model() const { return m_model; }
    qint32 RowHeight() const { return m_rowHeight; }
    qint32 TopRow() const { return m_model.TopRow(); }
    qint32 VisibleRows() const { return m_visibleRows; }
    qint32 PageRows() const { return m_pageRows; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    // Repaints the list: hint 0 the whole area, 1 the row, 2 the row and all
    // below it, other values only what is pending; bit 15 or above set draws
    // the current row without its highlight.
    void DrawItems(qint32 nIndex, qint32 nHint);

signals:
    void Click();
    void Checked(qint32 nIndex);
    void ItemExpansionChanged(qint32 nIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Render(bool hideHighlight);
    // The back buffer shows the rows as they are now; anything that changes
    // what they show marks it stale, and the next paint draws it again.
    void MarkBufferStale() { m_bufferCurrent = false; }
    bool BufferIsCurrent();
    QString FormatData(qint32 nIndex, const PixelRect& rect);
    void ToggleExpansionOfRow(qint32 row);
    void ProcessItemClick(const QPoint& position, bool doubleClick);
    void ToggleSelection(qint32 row);
    void SelectItem(qint32 row);
    void SetCurrentRow(qint32 row);
    void CalculateVisibleRows();
    void UpdateScrollBar(bool suppressRangeReset);
    void SetScroll(qint32 topRow);
    void ReportChanged(const QString& key);
    TreeListLayout::ListOptions Options() const;

    TreeListModel m_model;
    TreeListHost* m_host = nullptr;
    std::shared_ptr<const TextMeasurer> m_measurer;
    QPointer<PropertyBag> m_bag;
    QScrollBar* m_scroll = nullptr;
    QImage m_buffer;
    bool m_bufferCurrent = false;
    const ThemeHelper* m_bufferTheme = nullptr;
    bool m_bufferBarHidden = true;
    QString m_childEngineName;
    bool m_redraw = true;
    bool m_rootBranchLinesVisible = true;
    bool m_alignIconRight = false;
    bool m_parentChildrenUnifiedSelection = true;
    bool m_checkBoxesVisible = true;
    bool m_supportMouseWheel = false;
    bool m_lastScrollVisible = false;
    bool m_pressed = false;
    bool m_releaseEndsDoubleClick = false;
    WheelRows m_wheel;
    qint32 m_helpContextID = 0;
    qint32 m_rowHeight = 0;
    qint32 m_visibleRows = 0;
    qint32 m_pageRows = 0;
};
