// The executable rankwright.
#include "app/mission_module.h"
#include "app/shutdown.h"
#include "shell/imain_mdi_form.h"
#include "shell/imain_window_host.h"
#include "ui/qt_backends.h"
#include "ui/reporter/retry_mission_form.h"
#include "ui/shell/app_globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>

namespace {

// The main window until the full MDI frame joins the program: a frame with its
// MDI area that loads, shows and ends the program the way the full one does.
class StandInMainWindow : public QMainWindow, public IMainWindowHost, public IMainMDIForm {
public:
    StandInMainWindow()
    {
        setObjectName(QStringLiteral("MainMDIForm"));
        setCentralWidget(new QMdiArea(this));
        resize(800, 600);
    }

    // IMainWindowHost
    MainWindowPlacement Placement() const override
    {
        MainWindowPlacement placement;
        Placement(placement);
        return placement;
    }
    void SetPlacement(const MainWindowPlacement& placement) override
    {
        // Twips at 15 per pixel.
        setGeometry(placement.Left / 15, placement.Top / 15, placement.Width / 15, placement.Height / 15);
        m_maximised = placement.WindowState == 2;
    }
    qint32 FormMinWidth() const override { return 0; }
    qint32 FormMinHeight() const override { return 0; }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }
    void ShowWindow(bool minimized) override
    {
        if (minimized)
            showMinimized();
        else if (m_maximised)
            showMaximized();
        else
            show();
    }

    // IMainMDIForm
    bool StoppedFromEXEUpload() const override { return m_stopped; }
    void SetStoppedFromEXEUpload(bool stopped) override { m_stopped = stopped; }
    QString Caption() const override { return windowTitle(); }
    QWidget* Window() override { return this; }
    bool Placement(MainWindowPlacement& placement) const override
    {
        const QRect normal = normalGeometry();
        placement.Left = normal.left() * 15;
        placement.Top = normal.top() * 15;
        placement.Width = normal.width() * 15;
        placement.Height = normal.height() * 15;
        placement.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
        return true;
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A shutdown that declines keeps the program running.
        if (!GlobalModule::TerminateProgram(this, true, true))
            event->ignore();
    }

private:
    bool m_stopped = false;
    bool m_maximised = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QtBackends::Install();
    ReporterPrompts::Install();

    StandInMainWindow window;
    SetMainMDIFormInstance(&window);
    GlobalModule::GetAppGlobals().SetMainWindow(&window);
    GlobalModule::GetAppGlobals().AddForm(&window);

    MissionModule::Main(window, &window);
    const int exitCode = application.exec();
    SetMainMDIFormInstance(nullptr);
    return exitCode;
}
