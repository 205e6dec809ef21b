#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class ImageList;
class QAbstractButton;
class QToolButton;
class QPushButton;
class QFontMetrics;
class QScrollArea;
class QVBoxLayout;

// The side bar of the main window: groups of large picture buttons, one group
// open at a time (a click on a group's title opens it). Groups and items are
// found by key, compared exactly. Pictures come from an image list, by 0-based
// index or by key.
class ListMenuBar : public QWidget {
    Q_OBJECT

public:
    explicit ListMenuBar(QWidget* parent = nullptr);

    void SetImageList(const ImageList* images);
    // The bar's designed width: it is never narrower, and wider where a word
    // of a caption needs it, so that captions break between words only.
    void SetLeastWidth(int pixels);

    // Adds a group at the end; false when the key is taken. The first group is open.
    bool AddGroup(const QString& key, const QString& name, const QString& caption);
    bool HasGroup(const QString& key) const;
    QStringList GroupKeys() const;
    QString GroupCaption(const QString& key) const;
    // Opens the group (shows its items).
    void OpenGroup(const QString& key);
    QString OpenGroupKey() const;
    // The focus to the open group's first item (its title when it has none).
    // On the bar, Up and Down move the focus through the group titles and the
    // open group's items, and Enter or Space clicks the one that has it.
    void FocusOpenGroup();

    // Adds an item at the end of the group; false when the group is missing or
    // the key is taken in it. picture: a 0-based index or a key of the image list.
    bool AddItem(const QString& groupKey, const QString& key, const QString& caption, const QVariant& picture);
    bool HasItem(const QString& groupKey, const QString& key) const;
    bool RemoveItem(const QString& groupKey, const QString& key);
    QStringList ItemKeys(const QString& groupKey) const;
    QString ItemCaption(const QString& key) const;

    // Gives the item the icon that make returns, made when the item's group is
    // next opened, before its page shows (at once when the group is open):
    // icons of pages nobody has opened are not worth making.
    void SetItemIconWhenOpen(const QString& key, std::function<QIcon()> make);

    // The button of an item (what a person clicks); nullptr when there is none.
    QToolButton* ItemButton(const QString& key) const;
    QPushButton* GroupButton(const QString& key) const;

    // The lines a caption is drawn in across a room of the given pixels:
    // broken between words, and a word wider than the room between letters.
    static QStringList CaptionLines(const QString& caption, const QFontMetrics& metrics, int room);
    // The pixels that the widest line of an item's (or a group title's)
    // caption lacks in the room the bar gives it, with what of its button runs
    // past the bar; 0 when all of it shows.
    int ItemCaptionShortfall(const QString& key) const;
    int GroupCaptionShortfall(const QString& key) const;

signals:
    void ItemClick(const QString& key);
    void ItemRightClick(const QString& key);
    // A mouse button pressed on the bar itself, not on an item.
    void BarMouseDown(Qt::MouseButton button);
    void ItemHover(const QString& key);
    void ItemLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Group {
        QString key;
        QString name;
        QString caption;
        QPushButton* title = nullptr;
        QScrollArea* scroller = nullptr;
        QWidget* page = nullptr;
        QVBoxLayout* items = nullptr;
        QList<QToolButton*> buttons;
    };
    // Breaks the captions of the group's title and items into the lines
    // that its page's width holds.
    void WrapCaptions(Group& group);
    void FitWidth();
    // Gives the group's items the icons waiting for it to open.
    void MakeIcons(Group& group);
    void SetButtonIconWhenOpen(Group& group, const QToolButton* button, std::function<QIcon()> make);
    // The text's width in the widget's font (asLetter: its first letter alone),
    // measured once for each font and text.
    int TextWidth(const QWidget* widget, const QString& text, bool asLetter = false) const;
    int TextInset(const QAbstractButton* button) const;
    // The titles and the open group's items, in the order they stand.
    QList<QAbstractButton*> KeyboardStops() const;
    Group* FindGroup(const QString& key);
    const Group* FindGroup(const QString& key) const;

    const ImageList* m_images = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QList<Group> m_groups;
    QString m_open;
    int m_leastWidth = 0;
    // Widths measured in each font the bar's widgets had.
    struct KeptWidths {
        QFont font;
        int dpi = 0;
        QHash<QString, int> texts;
        QHash<QString, int> letters;
    };
    mutable QList<KeptWidths> m_widths;
    // Icons to make when their item's group opens, by the item's button.
    QHash<const QToolButton*, std::function<QIcon()>> m_iconsWhenOpen;
};
