// A probe for tests of the real program, loaded into it with LD_PRELOAD: once
// the program has shown a main window (QMainWindow) and its event loop runs
// again, it chooses File > Exit there, as a person would, by triggering the
// window's action named mnuFileExit. The program carries nothing for it.
//
// RANKWRIGHT_PROBE_LOG, when set, names a file to which the probe appends one
// line per step ("shown"; "turn <microseconds of CPU>" at the first turn of the
// event loop after the show, the CPU of every thread of the process so far;
// "exit"), so that a test sees how far it got and a benchmark what it cost.
// RANKWRIGHT_PROBE_CHILD makes it wait first for a child window whose title
// begins with its value.

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>

namespace {

void Note(const char* line)
{
    const QString path = qEnvironmentVariable("RANKWRIGHT_PROBE_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(QByteArray(line) + '\n');
}

void Exit(QMainWindow* window)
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
            Note(QByteArray("child " + child->widget()->windowTitle().toUtf8()).constData());
            Exit(window);
            return;
        }
    }
    if (tries >= 600) {
        Exit(window);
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
        if (!m_armed && event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QMainWindow*>(watched)) {
                m_armed = true;
                Note("shown");
                QPointer<QMainWindow> target(window);
                // From the event loop, once the show and whatever started it are over.
                QTimer::singleShot(0, this, [target] {
                    rusage usage{};
                    ::getrusage(RUSAGE_SELF, &usage);
                    const qint64 cpuUs = qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
                                         + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
                    Note(QByteArray("turn " + QByteArray::number(cpuUs)).constData());
                    if (!target)
                        return;
                    if (qEnvironmentVariableIsSet("RANKWRIGHT_PROBE_CHILD"))
                        WaitForChild(target, 0);
                    else
                        Exit(target);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_armed = false;
};

void InstallProbe()
{
    auto* application = QCoreApplication::instance();
    application->installEventFilter(new ExitProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
