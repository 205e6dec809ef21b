#include "ui/form_icon.h"

#include "core/common_module.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include <optional>

namespace {

// The icon of a picture file, read from the file only when it is first drawn
// or measured: the program's icon is large, and nothing draws it before the
// main window's first picture where the window system does not take it then.
// What it draws is what the file's own icon draws.
class IconReadWhenUsed : public QIconEngine {
public:
    explicit IconReadWhenUsed(QString path) : m_path(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new IconReadWhenUsed(*this); }
    QString key() const override { return QStringLiteral("IconReadWhenUsed"); }

private:
    const QIcon& Icon()
    {
        if (!m_icon)
            m_icon = QIcon(m_path);
        return *m_icon;
    }

    QString m_path;
    std::optional<QIcon> m_icon;
};

} // namespace

namespace CommonModule {

void SetFormIcon(QWidget* window)
{
    if (!window || InIDE())
        return;
    const QString resource = ProgramIconResource();
    if (!QFile::exists(resource))
        return;
    // A file that holds no picture gives no icon (its header tells).
    if (!QImageReader(resource).canRead())
        return;
    const QIcon icon(new IconReadWhenUsed(resource));
    window->setWindowIcon(icon);
    // Every other window, child window and dialog takes it too.
    if (qApp)
        QApplication::setWindowIcon(icon);
}

} // namespace CommonModule
