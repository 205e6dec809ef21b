#include "updates/upgrade_mgr.h"

#include "core/common_module.h"
#include "core/file_helpers.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "platform/registry_access.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "platform/wine_paths.h"
#include "scheduler/scheduler_events.h"
#include "services/text_files.h"
#include "updates/upgrade_mgr_private.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace UpgradeMgrPrivate;

namespace {

const QString Module = QStringLiteral("CUpgradeMgr");

// The leading number of a text, 0 when it starts with none.
int LeadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && end < 9 && trimmed.at(end).isDigit())
        ++end;
    return end == 0 ? 0 : trimmed.left(end).toInt();
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("The list file %1 cannot be read.").arg(path), Module);
    return file.read(16 * 1024 * 1024);
}

} // namespace

QString CUpgradeMgr::CurrentSchedulerLink()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/rankwright-scheduler.desktop");
}

QString CUpgradeMgr::MapThroughMissions(const QString& text)
{
    QString mapped = text;
    for (const CFileList::ItemPtr& item : m_MissionList.NewEnum()) {
        if (item->NewPath().isEmpty())
            continue;
        const QString newReference = CommonProcs::SameText(CommonProcs::StripTrailingSeparator(item->NewPath()),
                                                           CommonProcs::StripTrailingSeparator(ApplicationFolder()))
            ? item->newname()
            : CommonProcs::JoinPath(item->NewPath(), item->newname());
        // The earlier scheduler wrote the path as the earlier installation knew it.
        QStringList written{item->FullPathName()};
        if (!m_previousAppPathWritten.isEmpty() && CommonProcs::SameText(item->Path(), m_previousAppPath))
            written << m_previousAppPathWritten + QLatin1Char('\\') + item->Name();
        for (const QString& old : written)
            mapped = ReplaceNoCase(mapped, old, newReference);
        // A bare name of a mission of the earlier folder, only where it stands
        // as a name of its own (not inside a longer name or a path).
        if (CommonProcs::SameText(item->Path(), m_previousAppPath)) {
            QString result;
            qsizetype from = 0;
            for (;;) {
                const qsizetype at = mapped.indexOf(item->Name(), from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                const qsizetype end = at + item->Name().size();
                auto boundary = [](QChar c) {
                    return c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
                           c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
                           c == QLatin1Char('\n') || c == QLatin1Char(';');
                };
                const bool alone = (at == 0 || boundary(mapped.at(at - 1))) && (end == mapped.size() || boundary(mapped.at(end)));
                result += mapped.mid(from, at - from) + (alone ? newReference : mapped.mid(at, end - at));
                from = end;
            }
            result += mapped.mid(from);
            mapped = result;
        }
    }
    return mapped;
}

void CUpgradeMgr::UpgradeScheduler()
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeScheduler"));
    try {
        const QString previous = FirstExisting(PreviousAppPath(), {QStringLiteral("scsched30.ini"), QStringLiteral("scsched20.ini"),
                                                                   QStringLiteral("scsched2.ini"), QStringLiteral("scsched.ini")});
        if (previous.isEmpty())
            return;
        const QString current = AppIdentity::Instance().SchedulerIniFile();
        if (!modSerpcompass::FileCopy(previous, current, true))
            return;
        if (m_MissionList.Count() == 0)
            return;
        IniFile old(previous);
        old.Load();
        const int last = LeadingNumber(old.Value(QStringLiteral("Globals"), QStringLiteral("MaxEventID")));
        const QString program = Scheduler::ThisProgram();
        const QString previousExe = PreviousExePath();
        for (int n = 1; n <= last; ++n) {
            const QString key = QStringLiteral("Event") + QString::number(n);
            QString line = old.Value(QStringLiteral("EventList"), key);
            if (line.trimmed().isEmpty())
                continue;
            QString missions = MapThroughMissions(old.Value(key, QStringLiteral("MissionList")));
            QString commandLine = MapThroughMissions(old.Value(key, QStringLiteral("CommandLine")));
            line = MapThroughMissions(line);
            const qsizetype start = commandLine.indexOf(QLatin1String("START("), 0, Qt::CaseInsensitive);
            if (commandLine.contains(QLatin1String(".txt"), Qt::CaseInsensitive) && start >= 0) {
                const qsizetype close = commandLine.indexOf(QLatin1Char(')'), start);
                if (close < 0)
                    throw AppError(5, QStringLiteral("START( without its closing \")\" in event %1.").arg(n), Module);
                const QStringList listItems = commandLine.mid(start + 6, close - start - 6).split(QLatin1Char(','));
                for (const QString& listItem : listItems) {
                    if (listItem.isEmpty())
                        break;
                    if (!listItem.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive))
                        continue;
                    const bool bare = !listItem.contains(QLatin1Char('\\')) && !listItem.contains(QLatin1Char('/'));
                    const QString listFile = bare ? CommonProcs::LookUpFile(CommonProcs::JoinPath(PreviousAppPath(), listItem))
                                                  : WinePaths::MapPath(listItem);
                    const QString text = MapThroughMissions(TextCodec::Decode(ReadWhole(listFile), TextCodec::Windows1252));
                    QString newPath = listFile;
                    // A list of the earlier folder gets its mapped copy in ours;
                    // a list kept elsewhere is rewritten where it is.
                    if (CommonProcs::SameText(CommonProcs::FolderPart(listFile), PreviousAppPath()))
                        newPath = CommonProcs::JoinPath(ApplicationFolder(), CommonProcs::FileNamePart(listFile));
                    GlobalModule::WriteTextFile(newPath, text + QStringLiteral("\r\n"));
                    commandLine.replace(listItem, newPath);
                    line.replace(listItem, newPath);
                }
            }
            if (!previousExe.isEmpty()) {
                line = ReplaceNoCase(line, previousExe, program);
                const QString written = m_previousAppPathWritten + QLatin1Char('\\') + CommonProcs::FileNamePart(previousExe);
                if (!m_previousAppPathWritten.isEmpty())
                    line = ReplaceNoCase(line, written, program);
            }
            IniFile ini(current);
            ini.Load();
            ini.SetValue(QStringLiteral("EventList"), key, line);
            ini.SetValue(key, QStringLiteral("MissionList"), missions);
            ini.SetValue(key, QStringLiteral("CommandLine"), commandLine);
            ini.SetValue(key, QStringLiteral("Program"), program);
            if (!ini.Save())
                throw AppError(75, QStringLiteral("The scheduler's file cannot be written: %1").arg(ini.SaveError()), Module);
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CUpgradeMgr::RemoveOldSchedulerLinks()
{
    TraceScope trace(Module, QStringLiteral("Sub RemoveOldSchedulerLinks"));
    try {
        const QString written = RegistryAccess::ReadValue(
            QString::fromLatin1(RegistryAccess::CurrentUser),
            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"), QStringLiteral("Startup"));
        if (written.isEmpty())
            return;
        const QString startup = WinePaths::MapPath(written);
        // The old links go only once our scheduler starts with the session.
        if (!CommonProcs::FileExists(CurrentSchedulerLink()))
            return;
        for (const char* name : {"scsched20.lnk", "scsched2.lnk"}) {
            const QString link = CommonProcs::LookUpFile(CommonProcs::JoinPath(startup, QString::fromLatin1(name)));
            if (CommonProcs::FileExists(link))
                CommonModule::DeleteFile(link, false);
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}
