#include "ui/shell/list_menu_bar.h"

#include "ui/controls/image_list.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const char* const ItemKeyProperty = "rwItemKey";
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

ListMenuBar::Group* ListMenuBar::FindGroup(const QString& key)
{
    for (Group& group : m_groups) {
        if (group.key == key)
            return &group;
    }
    return nullptr;
}

const ListMenuBar::Group* ListMenuBar::FindGroup(const QString& key) const
{
    return const_cast<ListMenuBar*>(this)->FindGroup(key);
}

bool ListMenuBar::AddGroup(const QString& key, const QString& name, const QString& caption)
{
    if (FindGroup(key) != nullptr)
        return false;
    Group group;
    group.key = key;
    group.name = name;
    group.caption = caption;
    group.title = new QPushButton(this);
    // A caption wider than the bar is shortened; the whole of it is the tool tip.
    group.title->setText(group.title->fontMetrics().elidedText(caption, Qt::ElideRight, qMax(24, width() - 10)));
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
    group.items->setContentsMargins(2, 4, 2, 4);
    group.items->setSpacing(6);
    group.items->addStretch(1);
    // Titles and pages stay in adding order, above the final stretch.
    const int at = m_layout->count() - 1;
    m_layout->insertWidget(at, group.title);
    group.scroller->setWidget(group.page);
    m_layout->insertWidget(at + 1, group.scroller, 1);
    connect(group.title, &QPushButton::clicked, this, [this, key] { OpenGroup(key); });
    m_groups.append(group);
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
    if (FindGroup(key) == nullptr)
        return;
    m_open = key;
    for (Group& group : m_groups)
        group.scroller->setVisible(group.key == key);
}

QString ListMenuBar::OpenGroupKey() const
{
    return m_open;
}

bool ListMenuBar::AddItem(const QString& groupKey, const QString& key, const QString& caption,
                          const QVariant& picture)
{
    Group* group = FindGroup(groupKey);
    if (group == nullptr || HasItem(groupKey, key))
        return false;
    auto* button = new QToolButton(group->page);
    button->setObjectName(QStringLiteral("item:") + key);
    button->setProperty(ItemKeyProperty, key);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_images != nullptr) {
        // A number is the image list's 0-based index; anything else a key.
        bool isNumber = false;
        const int index = picture.typeId() == QMetaType::QString ? -1 : picture.toInt(&isNumber);
        const QPixmap image = isNumber ? m_images->Picture(index + 1) : m_images->Picture(picture.toString());
        if (!image.isNull())
            button->setIcon(QIcon(image));
    }
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, key] { emit ItemClick(key); });
    group->items->insertWidget(group->items->count() - 1, button, 0, Qt::AlignHCenter);
    group->buttons.append(button);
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
            group->buttons.removeAt(i);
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

QString ListMenuBar::ItemCaption(const QString& key) const
{
    const QToolButton* button = ItemButton(key);
    return button != nullptr ? button->text() : QString();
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

bool ListMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    const QString key = watched->property(ItemKeyProperty).toString();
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
    emit BarMouseDown(event->button());
    QWidget::mousePressEvent(event);
}
