/*
 * Stacks groups in one column, each a title button over a scrolling page of item buttons, with one
 * page shown at a time. m_open holds the key of the shown group, and OpenGroup changes it. Adding
 * a group or an item first fits the bar's width and then breaks the captions, since the room for a
 * line depends on that width; later resizes break them again. Icons wait as functions in
 * m_iconsWhenOpen until their group opens. Titles, items and page viewports all report to
 * eventFilter, which handles keys, hovering, right clicks and rewrapping.
 */
#include "ui/shell/list_menu_bar.h"

#include "ui/controls/image_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Set on each item button. The caption is kept apart from the button's text because the text holds
// the line breaks WrapCaptions put in, and each new wrap must start from the unbroken caption.
const char* const ItemKeyProperty = "rwItemKey";
const char* const CaptionProperty = "rwCaption";
// The margins of an item's page on either side.
constexpr int PageMargin = 2;

// Breaks the caption into lines of at most room pixels as width measures them.
template <typename Width>
QStringList BreakCaption(const QString& caption, const Width& width, int room)
{
    // With 10 pixels a letter and a room of 50, "Daily Rank Report" becomes "Daily", "Rank",
    // "Repor" and "t": a word starts a new line when it does not fit behind the last one, and is
    // cut between letters only when it is too wide by itself.
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& text) { return width(text) <= room; };
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        line.clear();
        // A word wider than the room goes on over as many lines as it needs.
        for (const QChar letter : word) {
            // A line takes at least one letter even when that letter is too wide, so no empty
            // lines arise when the room is tiny or negative.
            if (!line.isEmpty() && !fits(line + letter)) {
                lines.append(line);
                line.clear();
            }
            line += letter;
        }
    }
    // An empty caption still gives one empty line, so the result is never an empty list.
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

// Measured widths kept by a bar, at most this many (then measured afresh).
constexpr qsizetype MostKeptWidths = 4096;

int WidestLine(const QString& text, const QFontMetrics& metrics)
{
    // Takes text that is already broken into lines, as the shortfall checks do.
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}
} // namespace

ListMenuBar::ListMenuBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ListMenuBar"));
    QFont barFont(QStringLiteral("Arial"));
    barFont.setPointSizeF(8.25);
    setFont(barFont);
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Below the last group: the open group's page takes the room, the titles after it go to the bottom.
    m_layout->addStretch(0);
}

void ListMenuBar::SetImageList(const ImageList* images)
{
    m_images = images;
}

void ListMenuBar::SetLeastWidth(int pixels)
{
    m_leastWidth = pixels;
    FitWidth();
}

void ListMenuBar::FitWidth()
{
    // A least width of zero or less switches the fitting off; a width fixed earlier stays.
    if (m_leastWidth <= 0)
        return;
    // Captions can break at spaces, so the widest single word is what decides whether a word must
    // be cut.
    const auto widestWord = [this](const QString& caption, const QWidget* widget) {
        int widest = 0;
        for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, TextWidth(widget, word));
        return widest;
    };
    // An item's word with the button's insets, the page's margins and a
    // scroll bar beside it, for a page that holds more than the bar shows.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a least width of 100, an item word of 80, an inset of 14, margins of 2 * 2 and a scroll
    // bar of 17, the bar becomes 80 + 14 + 4 + 17 = 115 wide.
    int wanted = m_leastWidth;
    for (const Group& group : m_groups) {
        wanted = std::max(wanted, widestWord(group.caption, group.title) + TextInset(group.title));
        for (const QToolButton* button : group.buttons) {
            wanted = std::max(wanted, widestWord(button->property(CaptionProperty).toString(), button)
                                          + TextInset(button) + 2 * PageMargin + scrollBar);
        }
    }
    // Skipped when nothing changes, to spare the layout another pass.
    if (width() != wanted || minimumWidth() != wanted || maximumWidth() != wanted)
        setFixedWidth(wanted);
}

ListMenuBar::Group* ListMenuBar::FindGroup(const QString& key)
{
    // The pointer leads into m_groups, so it holds only until a group is appended, when the list
    // may move its elements.
    for (Group& group : m_groups) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

const ListMenuBar::Group* ListMenuBar::FindGroup(const QString& key) const
{
    // The search itself alters no group, and the result becomes const again on return.
    return const_cast<ListMenuBar*>(this)->FindGroup(key);
}

bool ListMenuBar::AddGroup(const QString& key, const QString& name, const QString& caption)
{
    // Keys are unique among groups; a second group with the same key is refused before any widget
    // is made.
    if (FindGroup(key) != nullptr)
        return false;
    Group group;
    group.key = key;
    group.name = name;
    group.caption = caption;
    group.title = new QPushButton(this);
    // A caption wider than the bar takes more lines (WrapCaptions).
    group.title->setText(caption);
    group.title->setToolTip(caption);
    group.title->setObjectName(QStringLiteral("group:") + key);
    group.title->setFlat(false);
    // A page with more items than the bar has room for scrolls, so the bar
    // never holds the main window at a height of its own.
    group.scroller = new QScrollArea(this);
    group.scroller->setObjectName(QStringLiteral("page:") + key);
    group.scroller->setFrameShape(QFrame::NoFrame);
    group.scroller->setWidgetResizable(true);
    group.scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    group.page = new QWidget(group.scroller);
    group.items = new QVBoxLayout(group.page);
    group.items->setContentsMargins(PageMargin, 4, PageMargin, 4);
    group.items->setSpacing(6);
    group.items->addStretch(1);
    // Titles and pages stay in adding order, above the final stretch.
    const int at = m_layout->count() - 1;
    // The first group finds just the stretch, so at is 0 and the stretch moves to 2; the second
    // group goes in at 2 and 3.
    m_layout->insertWidget(at, group.title);
    // The page already has its layout here, as QScrollArea requires. From now on the page is a
    // child of the scroller's viewport, which ItemCaptionShortfall relies on.
    group.scroller->setWidget(group.page);
    m_layout->insertWidget(at + 1, group.scroller, 1);
    connect(group.title, &QPushButton::clicked, this, [this, key] { OpenGroup(key); });
    group.title->installEventFilter(this);
    // The page's width (narrower while it scrolls) decides the captions' lines.
    group.scroller->viewport()->installEventFilter(this);
    // The list holds a copy with the same widget pointers. It must be in the list before FitWidth,
    // which walks m_groups, and before OpenGroup, which looks the key up.
    m_groups.append(group);
    FitWidth();
    WrapCaptions(m_groups.last());
    // The first group opens by itself and later ones start hidden, so one page is open as soon as
    // there is a group.
    if (m_groups.size() == 1)
        OpenGroup(key);
    else
        group.scroller->hide();
    return true;
}

bool ListMenuBar::HasGroup(const QString& key) const
{
    return FindGroup(key) != nullptr;
}

QStringList ListMenuBar::GroupKeys() const
{
    QStringList keys;
    for (const Group& group : m_groups)
        keys.append(group.key);
    return keys;
}

QString ListMenuBar::GroupCaption(const QString& key) const
{
    const Group* group = FindGroup(key);
    return group != nullptr ? group->caption : QString();
}

void ListMenuBar::OpenGroup(const QString& key)
{
    // An unknown key leaves the present group open.
    if (FindGroup(key) == nullptr)
        return;
    m_open = key;
    for (Group& group : m_groups) {
        // Before the page shows, so that its buttons take their sizes with their icons.
        if (group.key == key)
            MakeIcons(group);
        group.scroller->setVisible(group.key == key);
    }
}

QString ListMenuBar::OpenGroupKey() const
{
    return m_open;
}

QList<QAbstractButton*> ListMenuBar::KeyboardStops() const
{
    // Order from top to bottom: with A open holding two items and B closed, the stops are title A,
    // its two items, title B. Items of closed groups are left out because they cannot be seen.
    QList<QAbstractButton*> stops;
    for (const Group& group : m_groups) {
        stops.append(group.title);
        if (group.key == m_open)
            for (QToolButton* button : group.buttons)
                stops.append(button);
    }
    return stops;
}

void ListMenuBar::FocusOpenGroup()
{
    const Group* group = FindGroup(m_open);
    if (group == nullptr)
        return;
    if (!group->buttons.isEmpty()) {
        // Scrolled into view first, since the page may have been left scrolled down.
        group->scroller->ensureWidgetVisible(group->buttons.first());
        group->buttons.first()->setFocus(Qt::ShortcutFocusReason);
    } else {
        group->title->setFocus(Qt::ShortcutFocusReason);
    }
}

bool ListMenuBar::AddItem(const QString& groupKey, const QString& key, const QString& caption,
                          const QVariant& picture)
{
    Group* group = FindGroup(groupKey);
    // Item keys are unique only within their group. Calls that take an item key alone, such as
    // ItemButton, find the first match in group order.
    if (group == nullptr || HasItem(groupKey, key))
        return false;
    auto* button = new QToolButton(group->page);
    button->setObjectName(QStringLiteral("item:") + key);
    button->setProperty(ItemKeyProperty, key);
    button->setProperty(CaptionProperty, caption);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, key] { emit ItemClick(key); });
    // Goes in before the page's closing stretch, so items stay in adding order at the top.
    group->items->insertWidget(group->items->count() - 1, button, 0, Qt::AlignHCenter);
    group->buttons.append(button);
    // The pointer is taken now but used when the group opens, so the image list has to live until
    // then. A list set later serves only items added after it.
    if (const ImageList* images = m_images) {
        // A number is the image list's 0-based index; anything else a key.
        SetButtonIconWhenOpen(*group, button, [images, picture] {
            bool isNumber = false;
            // A string counts as a key even when it holds digits. The list's Picture counts from
            // 1, so number 0 asks for Picture(1).
            const int index = picture.typeId() == QMetaType::QString ? -1 : picture.toInt(&isNumber);
            const QPixmap image = isNumber ? images->Picture(index + 1) : images->Picture(picture.toString());
            return image.isNull() ? QIcon() : QIcon(image);
        });
    }
    FitWidth();
    WrapCaptions(*group);
    return true;
}

bool ListMenuBar::HasItem(const QString& groupKey, const QString& key) const
{
    return ItemKeys(groupKey).contains(key);
}

bool ListMenuBar::RemoveItem(const QString& groupKey, const QString& key)
{
    Group* group = FindGroup(groupKey);
    if (group == nullptr)
        return false;
    for (qsizetype i = 0; i < group->buttons.size(); ++i) {
        QToolButton* button = group->buttons.at(i);
        if (button->property(ItemKeyProperty).toString() == key) {
            // The button may be the sender of the click being handled, so it is taken off the
            // lists and hidden now and deleted later. Its waiting icon goes too: the hash is keyed
            // by address, and a new button could get the same one.
            group->buttons.removeAt(i);
            m_iconsWhenOpen.remove(button);
            button->removeEventFilter(this);
            button->hide();
            button->deleteLater();
            return true;
        }
    }
    return false;
}

QStringList ListMenuBar::ItemKeys(const QString& groupKey) const
{
    QStringList keys;
    if (const Group* group = FindGroup(groupKey)) {
        for (const QToolButton* button : group->buttons)
            keys.append(button->property(ItemKeyProperty).toString());
    }
    return keys;
}

void ListMenuBar::SetItemIconWhenOpen(const QString& key, std::function<QIcon()> make)
{
    for (Group& group : m_groups) {
        for (const QToolButton* button : group.buttons) {
            if (button->property(ItemKeyProperty).toString() == key) {
                // The function is moved away here, so the search has to end with the first match.
                SetButtonIconWhenOpen(group, button, std::move(make));
                return;
            }
        }
    }
}

void ListMenuBar::SetButtonIconWhenOpen(Group& group, const QToolButton* button, std::function<QIcon()> make)
{
    if (!make)
        return;
    // Replaces a function still waiting for this button, such as the one AddItem made from the
    // image list.
    m_iconsWhenOpen.insert(button, std::move(make));
    if (group.key == m_open)
        MakeIcons(group);
}

void ListMenuBar::MakeIcons(Group& group)
{
    if (m_iconsWhenOpen.isEmpty())
        return;
    for (QToolButton* button : group.buttons) {
        const auto it = m_iconsWhenOpen.find(button);
        if (it == m_iconsWhenOpen.end())
            continue;
        // Taken out of the hash before the call, so each function runs once even when it gives no
        // icon, and a call that changes the hash cannot upset the iterator. A null icon leaves the
        // button as it was.
        const std::function<QIcon()> make = std::move(*it);
        m_iconsWhenOpen.erase(it);
        if (const QIcon icon = make(); !icon.isNull())
            button->setIcon(icon);
    }
}

QString ListMenuBar::ItemCaption(const QString& key) const
{
    const QToolButton* button = ItemButton(key);
    return button != nullptr ? button->property(CaptionProperty).toString() : QString();
}

QToolButton* ListMenuBar::ItemButton(const QString& key) const
{
    for (const Group& group : m_groups) {
        for (QToolButton* button : group.buttons) {
            if (button->property(ItemKeyProperty).toString() == key)
                return button;
        }
    }
    return nullptr;
}

QPushButton* ListMenuBar::GroupButton(const QString& key) const
{
    const Group* group = FindGroup(key);
    return group != nullptr ? group->title : nullptr;
}

QStringList ListMenuBar::CaptionLines(const QString& caption, const QFontMetrics& metrics, int room)
{
    return BreakCaption(caption, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, room);
}

int ListMenuBar::TextWidth(const QWidget* widget, const QString& text, bool asLetter) const
{
    const QFont& font = widget->font();
    const QFontMetrics metrics(font);
    // The same text in the same font at the same resolution is as wide every time.
    const int dpi = metrics.fontDpi();
    // One entry per font and resolution. At eight entries the whole store is dropped and filled
    // again as needed, which costs time but never changes a result.
    KeptWidths* kept = nullptr;
    for (KeptWidths& candidate : m_widths) {
        if (candidate.dpi == dpi && candidate.font == font) {
            kept = &candidate;
            break;
        }
    }
    if (kept == nullptr) {
        if (m_widths.size() >= 8)
            m_widths.clear();
        m_widths.append(KeptWidths{font, dpi, {}, {}});
        kept = &m_widths.last();
    }
    // A letter measured as a QChar can differ from the same text measured as a string, so the two
    // are kept apart. With asLetter the text must not be empty, as its first letter is read.
    QHash<QString, int>& widths = asLetter ? kept->letters : kept->texts;
    if (const auto it = widths.constFind(text); it != widths.constEnd())
        return *it;
    const int width = asLetter ? metrics.horizontalAdvance(text.at(0)) : metrics.horizontalAdvance(text);
    if (widths.size() >= MostKeptWidths)
        widths.clear();
    widths.insert(text, width);
    return width;
}

// With a space 3 pixels wide the inset is 2 * 3 + 8 = 14.
int ListMenuBar::TextInset(const QAbstractButton* button) const
{
    // What a button's frame and the style keep of its width beside the text.
    return 2 * TextWidth(button, QStringLiteral(" "), true) + 8;
}

void ListMenuBar::WrapCaptions(Group& group)
{
    // The viewport, not the bar, gives the room for items, because a visible scroll bar takes part
    // of the width. At 100 pixels with an inset of 14, a caption line has 100 - 4 - 14 = 82.
    const int page = group.scroller->viewport()->width();
    const auto widthIn = [this](const QWidget* widget) {
        return [this, widget](const QString& text) { return TextWidth(widget, text); };
    };
    group.title->setText(BreakCaption(group.caption, widthIn(group.title), width() - TextInset(group.title)).join(u'\n'));
    // A page that is not shown has no width of its own yet: its captions are
    // broken when it is shown and takes its width.
    if (group.scroller->isHidden())
        return;
    bool changed = false;
    for (QToolButton* button : group.buttons) {
        const int room = page - 2 * PageMargin - TextInset(button);
        const QString text = BreakCaption(button->property(CaptionProperty).toString(), widthIn(button), room).join(u'\n');
        // Setting only a changed text keeps a resize that alters no line from starting another
        // round of layout.
        if (button->text() != text) {
            button->setText(text);
            changed = true;
        }
    }
    // The buttons take their new sizes at once, not at the next pass of the
    // event loop.
    if (changed)
        group.items->activate();
}

int ListMenuBar::ItemCaptionShortfall(const QString& key) const
{
    const QToolButton* button = ItemButton(key);
    if (button == nullptr)
        return 0;
    // The button's parent is the page, and the page's parent is the viewport that cuts it off.
    const QWidget* viewport = button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    // Text of 90 with an inset of 14 in a button of 100 lacks 4. If that button starts at -3 in a
    // viewport of 90, it is cut by 3 on the left and 97 - 90 = 7 on the right, so the answer is
    // 14.
    const int lack = WidestLine(button->text(), button->fontMetrics()) + TextInset(button) - button->width();
    int past = 0;
    if (viewport != nullptr) {
        const QRect shown = QRect(button->mapTo(viewport, QPoint(0, 0)), button->size());
        past = std::max(0, -shown.left()) + std::max(0, shown.right() + 1 - viewport->width());
    }
    return std::max(0, lack) + past;
}

int ListMenuBar::GroupCaptionShortfall(const QString& key) const
{
    const Group* group = FindGroup(key);
    if (group == nullptr)
        return 0;
    const QPushButton* title = group->title;
    const int lack = WidestLine(title->text(), title->fontMetrics()) + TextInset(title) - title->width();
    // Titles sit directly in the bar, so the bar's own edges are what can cut them.
    const int past = std::max(0, title->geometry().right() + 1 - width()) + std::max(0, -title->x());
    return std::max(0, lack) + past;
}

void ListMenuBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (Group& group : m_groups)
        WrapCaptions(group);
}

bool ListMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // A scroll bar that comes or goes changes the viewport's width without resizing the bar,
        // so resizeEvent alone would miss it.
        for (Group& group : m_groups) {
            if (watched == group.scroller->viewport())
                WrapCaptions(group);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const QList<QAbstractButton*> stops = KeyboardStops();
        // A watched viewport is no button, so the cast gives null and the index is -1.
        const qsizetype at = stops.indexOf(qobject_cast<QAbstractButton*>(watched));
        if (at >= 0 && press->modifiers() == Qt::NoModifier) {
            if (press->key() == Qt::Key_Up || press->key() == Qt::Key_Down) {
                const qsizetype next = at + (press->key() == Qt::Key_Down ? 1 : -1);
                if (next >= 0 && next < stops.size()) {
                    // Does nothing for a title, which is not inside the scroller.
                    if (const Group* group = FindGroup(m_open))
                        group->scroller->ensureWidgetVisible(stops.at(next));
                    stops.at(next)->setFocus(Qt::TabFocusReason);
                }
                // Also taken at either end of the list, so the focus stops there and does not wrap
                // round.
                return true;
            }
            if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
                // Goes the same way as a mouse click: a title opens its group, an item emits
                // ItemClick.
                stops.at(at)->click();
                return true;
            }
        }
    }
    const QString key = watched->property(ItemKeyProperty).toString();
    // Titles and viewports lack the property and are passed over; the isValid test lets an item
    // with an empty key still count as an item.
    if (!key.isEmpty() || watched->property(ItemKeyProperty).isValid()) {
        switch (event->type()) {
        case QEvent::Enter:
            emit ItemHover(key);
            break;
        case QEvent::Leave:
            emit ItemLeave();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                emit ItemRightClick(key);
                // The right press ends here and does not reach the button; other presses go on to
                // it.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListMenuBar::mousePressEvent(QMouseEvent* event)
{
    // Gets presses that no child took. A right press on an item is not among them, since
    // eventFilter keeps it.
    emit BarMouseDown(event->button());
    QWidget::mousePressEvent(event);
}

#include "moc_list_menu_bar.cpp"
