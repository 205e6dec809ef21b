// A probe for tests of the real program, loaded into it with LD_PRELOAD: once
// the program's main window (QMainWindow) has shown and painted itself for the
// first time, it chooses File > Exit there from the event loop, as a person
// would, by triggering the window's action named mnuFileExit. The program
// carries nothing for it.
//
// RANKWRIGHT_PROBE_LOG, when set, names a file to which the probe appends one
// line per step ("shown"; "paint <microseconds of CPU>" at the main window's
// first paint event, the CPU of every thread of the process so far; "exit"),
// so that a test sees how far it got and a benchmark what it cost.
//
// RANKWRIGHT_PROBE_AWAIT, when set, names a widget class: after the main
// window's first paint the probe waits for the first paint of a widget of that
// class (a window the program opens after its own first picture), notes
// "awaited <microseconds of CPU>" and only then exits; after a minute without
// one it exits all the same. RANKWRIGHT_PROBE_CHILD makes it wait, after the
// first paint, for a child window whose title begins with its value.
//
// RANKWRIGHT_PROBE_PICTURE, when set, names a PNG file: right after the main
// window's first paint (from the event loop, before anything the paint set
// going) the probe saves there what the display shows of the window.
// RANKWRIGHT_PROBE_AWAITED_PICTURE names a second one, saved the same way
// after the first paint of the awaited window.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

namespace {

void Note(const QByteArray& line)
{
    const QString path = qEnvironmentVariable("RANKWRIGHT_PROBE_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(line + '\n');
}

QByteArray CpuMicroseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const qint64 cpuUs = qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
                         + usage.ru_stime.tv_usec;
    return QByteArray::number(cpuUs);
}

// What the display shows of the window, as the screen holds it (with any
// window over it), saved at path; beside it, at path with "-drawn" before its
// suffix, the window as its own paint draws it. The note names the other
// top-level windows shown at the time (any of them may lie over it).
void SavePicture(QWidget* window, const QString& path)
{
    QPixmap screenPicture;
    if (QScreen* screen = window->screen())
        screenPicture = screen->grabWindow(window->winId());
    const QPixmap drawn = window->grab();
    const QPixmap& picture = screenPicture.isNull() ? drawn : screenPicture;
    QByteArray line = "picture " + QByteArray::number(picture.width()) + 'x' + QByteArray::number(picture.height())
                      + (picture.save(path, "PNG") ? " saved" : " not saved");
    QString drawnPath = path;
    drawnPath.insert(path.endsWith(QLatin1String(".png")) ? path.size() - 4 : path.size(), QLatin1String("-drawn"));
    drawn.save(drawnPath, "PNG");
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible())
            line += ", also shown: " + QByteArray(other->metaObject()->className()) + ' '
                    + QByteArray::number(other->width()) + 'x' + QByteArray::number(other->height()) + " at "
                    + QByteArray::number(other->x()) + ',' + QByteArray::number(other->y());
    }
    Note(line);
}

// Saves the picture that the environment variable asks for, from the event loop.
void PictureLater(QWidget* window, const char* variable)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        return;
    QPointer<QWidget> target = window;
    QMetaObject::invokeMethod(
        window, [target, path] { if (target) SavePicture(target, path); }, Qt::QueuedConnection);
}

void ChooseExit(QMainWindow* window)
{
    if (QAction* exit = window->findChild<QAction*>(QStringLiteral("mnuFileExit"))) {
        Note("exit");
        exit->trigger();
    }
}

// With RANKWRIGHT_PROBE_CHILD set: File > Exit once a child window whose
// title begins with its value is open (the title noted as "child <title>"),
// or after 30 seconds without one.
void WaitForChild(QPointer<QMainWindow> window, int tries)
{
    if (!window)
        return;
    const QString wanted = qEnvironmentVariable("RANKWRIGHT_PROBE_CHILD");
    for (QMdiSubWindow* child : window->findChildren<QMdiSubWindow*>()) {
        if (child->widget() && child->widget()->windowTitle().startsWith(wanted)) {
            Note("child " + child->widget()->windowTitle().toUtf8());
            ChooseExit(window);
            return;
        }
    }
    if (tries >= 600) {
        ChooseExit(window);
        return;
    }
    QTimer::singleShot(50, window, [window, tries] { WaitForChild(window, tries + 1); });
}

class ExitProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_target == nullptr && !m_done && event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QMainWindow*>(watched)) {
                m_target = window;
                Note("shown");
            }
        } else if (event->type() == QEvent::Paint && m_target != nullptr && !m_done) {
            if (!m_painted && watched == m_target) {
                m_painted = true;
                Note("paint " + CpuMicroseconds());
                PictureLater(m_target, "RANKWRIGHT_PROBE_PICTURE");
                if (m_await.isEmpty())
                    Exit();
                else
                    QTimer::singleShot(60000, this, &ExitProbe::Exit);
            } else if (m_painted && !m_await.isEmpty() && watched->inherits(m_await.constData())) {
                Note("awaited " + CpuMicroseconds());
                PictureLater(m_target, "RANKWRIGHT_PROBE_AWAITED_PICTURE");
                Exit();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // From the event loop, once the paint and whatever started it are over.
    void Exit()
    {
        if (m_done)
            return;
        m_done = true;
        QPointer<QMainWindow> target = m_target;
        QTimer::singleShot(0, this, [target] {
            if (!target)
                return;
            if (qEnvironmentVariableIsSet("RANKWRIGHT_PROBE_CHILD"))
                WaitForChild(target, 0);
            else
                ChooseExit(target);
        });
    }

    QPointer<QMainWindow> m_target;
    const QByteArray m_await = qgetenv("RANKWRIGHT_PROBE_AWAIT");
    bool m_painted = false;
    bool m_done = false;
};

void InstallProbe()
{
    auto* application = QCoreApplication::instance();
    application->installEventFilter(new ExitProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
