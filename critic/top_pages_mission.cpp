#include "critic/top_pages_mission.h"

#include "core/file_helpers.h"
#include "platform/app_identity.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

namespace {

const QString Module = QStringLiteral("TopPagesMission");

QString MissionsRoot()
{
    return QDir(AppIdentity::Instance().UserDataFolder()).filePath(QStringLiteral("TopPagesMissions"));
}

TopPagesMission::Launcher& LauncherSlot()
{
    static TopPagesMission::Launcher launcher;
    return launcher;
}

} // namespace

void TopPagesMission::SetLauncher(Launcher launcher)
{
    LauncherSlot() = std::move(launcher);
}

bool TopPagesMission::Start(const Request& request)
{
    TraceScope trace(Module, QStringLiteral("Function Start"),
                     {{QStringLiteral("Domain"), request.Domain}, {QStringLiteral("EngineName"), request.EngineName}});
    if (!LauncherSlot() || !MakeFolder())
        return false;
    if (LauncherSlot()(*this, request))
        return true;
    RemoveFolder();
    m_delivered = true; // nothing will hand back
    return false;
}

TopPagesMission::TopPagesMission(IPageAnalysisForm& form, QObject* parent) : QObject(parent), m_form(form) {}

TopPagesMission::~TopPagesMission()
{
    // A window that closes while its mission runs takes the folder with it.
    RemoveFolder();
}

bool TopPagesMission::MakeFolder()
{
    TraceScope trace(Module, QStringLiteral("Function MakeFolder"));
    if (!m_folder.isEmpty())
        return false;
    const QString root = MissionsRoot();
    if (!QDir().mkpath(root) || QFileInfo(root).isSymLink())
        return false;
    QDir parent(root);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("m%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        // mkdir fails on a name that exists: the folder is this mission's alone.
        if (parent.mkdir(name)) {
            m_folder = parent.filePath(name);
            QDir(m_folder).mkdir(QStringLiteral("Results"));
            return true;
        }
    }
    return false;
}

QString TopPagesMission::MissionFile() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QStringLiteral("TopPages.mis"));
}

QString TopPagesMission::ResultsFolder() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QStringLiteral("Results"));
}

void TopPagesMission::Stop()
{
    if (!Waiting() || m_ended || !m_stop)
        return;
    m_stop();
}

void TopPagesMission::MissionEnded(bool stopped)
{
    TraceScope trace(Module, QStringLiteral("Sub MissionEnded"), {{QStringLiteral("stopped"), stopped}});
    if (m_ended || m_folder.isEmpty())
        return;
    m_ended = true;
    // The Reporter is still inside its own handler (and may close its window
    // there): the window carries on from the event loop.
    QMetaObject::invokeMethod(this, [this, stopped] { Deliver(stopped); }, Qt::QueuedConnection);
}

void TopPagesMission::Deliver(bool stopped)
{
    TraceScope trace(Module, QStringLiteral("Sub Deliver"), {{QStringLiteral("stopped"), stopped}});
    RemoveFolder();
    m_delivered = true;
    // Start may close the window, and this mission with it.
    const QPointer<TopPagesMission> self(this);
    m_form.SetRunInProgress(stopped);
    m_form.SetReporterReturnAfterMission(true);
    m_form.cmdOK_Click();
    if (self)
        emit HandedBack(stopped);
}

void TopPagesMission::RemoveFolder()
{
    if (m_folder.isEmpty() || !QFileInfo::exists(m_folder))
        return;
    // Only a folder of our own, directly under the missions' root.
    if (QFileInfo(m_folder).isSymLink() || QFileInfo(m_folder).absolutePath() != QFileInfo(MissionsRoot()).absoluteFilePath())
        return;
    GlobalModule::RemoveDirectory(m_folder, true);
}

#include "moc_top_pages_mission.cpp"
