#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A hover tip for one window: while the mouse rests over the window, the
// current text shows as a tool tip. The text can change at any time; the next
// tip shows the new one. Releasing the object lets go of the window (and hides
// a tip it is showing). The window's own toolTip property is left alone.
class ToolTips : public QObject {
    Q_OBJECT

public:
    ToolTips();
    ~ToolTips() override;

    // Starts showing tips over the window with the text. flags is kept for the
    // callers' sake and means nothing here (they always pass 0).
    void Attach(QWidget* window, const QString& text, qint32 flags = 0);
    void SetText(const QString& text);
    QString Text() const { return m_text; }
    QWidget* Window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QString m_text;
};
