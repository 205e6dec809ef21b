/*
 * Keeps the user's tools in step in three places: the side bar, the ten Tools-menu entries and the
 * stored list of paths. The host shows the first two, while two hashes, each the inverse of the
 * other, tie a menu entry to its path. Restoring feeds the stored paths back through the same
 * method that adds a picked tool, and a start that fails can lead into removal.
 */
#include "app/user_tools.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "shell/mission_file_dialogs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {

const QString Module = QStringLiteral("MainMDIForm");
const QString KeyPrefix = QStringLiteral("{@MyTool}");
const QString StoreKey = QStringLiteral("UserTools");
const QString LineBreak = QStringLiteral("\r\n");

// Both tests are needed: on Unix a folder usually carries the execute permission too, so
// isExecutable() alone would let folders in.
bool IsExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

void Store(const QString& value)
{
    GlobalModule::UserConfig().Set(StoreKey, value);
}

} // namespace

bool IUserToolsHost::StartProgram(const QString& path)
{
    // The started program runs detached and outlives this one; true tells that it started, not how
    // it ended.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

// RemoveUserTool gets the path back from a right-clicked key by cutting this prefix, so the path
// must follow it unchanged.
QString UserTools::ItemKey(const QString& path)
{
    return KeyPrefix + path;
}

QString UserTools::Caption(const QString& path)
{
    QString caption = CommonProcs::FileNamePart(path);
    // "Calc.EXE" becomes "Calc", while "run.sh" keeps its ending.
    if (caption.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        caption.chop(4);
    return caption;
}

QString UserTools::StoredList()
{
    return GlobalModule::UserConfig().Get(StoreKey, QString()).toString();
}

void UserTools::AddUserTool(const QString& path)
{
    TraceScope trace(Module, QStringLiteral("AddUserTool"), {{QStringLiteral("sProgramPath"), path}});
    try {
        QString program = path;
        // Noted before the dialog fills program, because the store step at the end must still know
        // where the path came from.
        const bool picked = program.isEmpty();
        if (picked) {
            program = MissionFileDialogs::GetOpenFilename(std::nullopt, QString(), QStringLiteral("All Files|*"), true,
                                                          QStringLiteral("Select the tool to add"));
            if (program.isEmpty())
                return;
        }
        if (!IsExecutableFile(program))
            return;
        const QString key = ItemKey(program);
        // Leaving here also keeps a tool that is picked twice from getting a second line in the
        // stored list.
        if (m_host.HasToolItem(key))
            return;
        const QString caption = Caption(program);
        m_host.AddToolItem(key, caption, program);

        // Takes the first free entry: with 0 and 1 shown and 2 hidden, the tool gets 2. While the
        // whole menu is hidden every entry counts as free, so the first tool gets 0. With all ten
        // in use the loop ends without an entry, and the tool is still in the side bar and, if
        // picked, stored.
        for (qint32 index = 0; index <= 9; ++index) {
            if (m_host.ToolsMenuVisible() && m_host.ToolsEntryVisible(index))
                continue;
            m_host.SetToolsEntry(index, caption, true);
            m_host.SetToolsMenuVisible(true);
            m_pathByIndex.insert(index, program);
            m_indexByPath.insert(program, index);
            break;
        }
        // The line break goes in front, so the first tool stored makes the list start with an
        // empty line, which RestoreStoredTools skips.
        if (picked)
            Store(StoredList() + LineBreak + program);
        m_host.SynchronizeToolMenus();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void UserTools::RemoveUserTool(const QString& path)
{
    TraceScope trace(Module, QStringLiteral("RemoveUserTool"), {{QStringLiteral("sProgramPath"), path}});
    try {
        // A copy is needed: called through RunUserToolByIndex, path refers to the very value in
        // m_pathByIndex that is removed below.
        QString program = path;
        if (program.isEmpty()) {
            // Any other side-bar item lacks the prefix and is left alone. After a removal the key
            // is cleared, so a second call with an empty path does nothing.
            if (!m_rightClicked.startsWith(KeyPrefix))
                return;
            program = m_rightClicked.mid(KeyPrefix.size());
            m_rightClicked.clear();
        }
        m_host.RemoveToolItem(ItemKey(program));
        const auto entry = m_indexByPath.constFind(program);
        if (entry != m_indexByPath.constEnd()) {
            const qint32 index = *entry;
            m_host.SetToolsEntry(index, QString(), false);
            // Both hashes must lose the pair together; a path left here would let
            // RunUserToolByIndex start a removed tool.
            m_pathByIndex.remove(index);
            m_indexByPath.remove(program);
        }
        // The line of the path (as readers take it: surrounding blanks do not
        // count) leaves the stored list with its line break.
        QStringList lines = StoredList().split(LineBreak);
        for (qsizetype at = 0; at < lines.size(); ++at) {
            if (lines.at(at).trimmed() == program) {
                lines.removeAt(at);
                // Written only when a line matched, and only the first match goes: the lines "",
                // A, B without A join to a line break and B.
                Store(lines.join(LineBreak));
                break;
            }
        }
        m_host.SynchronizeToolMenus();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void UserTools::RunUserTool(const QString& path)
{
    TraceScope trace(Module, QStringLiteral("RunUserTool"), {{QStringLiteral("sProgramPath"), path}});
    try {
        bool started = false;
        // An exception while starting counts as a failed start, so the user still gets the
        // question below.
        try {
            started = m_host.StartProgram(path);
        } catch (const std::exception& error) {
            TraceLog::Instance().Note(QStringLiteral("RunUserTool: %1").arg(QString::fromUtf8(error.what())));
        }
        if (started)
            return;
        const QString question = QStringLiteral("There appears to be a problem loading the ") +
                                 QStringLiteral("selected application. Would you like to remove the ") +
                                 QStringLiteral("following application from your tool list?") +
                                 QStringLiteral("\r\n\r\n") + path;
        if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Tool Problem"),
                            2) == PromptAnswer::Yes)
            RemoveUserTool(path);
    } catch (const std::exception& error) {
        // The caller sees no error.
        TraceLog::Instance().Note(QStringLiteral("RunUserTool: %1").arg(QString::fromUtf8(error.what())));
    }
}

void UserTools::RunUserToolByIndex(qint32 index)
{
    const auto entry = m_pathByIndex.constFind(index);
    // An entry without a tool is ignored.
    if (entry != m_pathByIndex.constEnd())
        RunUserTool(*entry);
}

void UserTools::RestoreStoredTools()
{
    const QStringList lines = StoredList().split(LineBreak);
    // A stored path whose file is missing now is not shown, but its line stays in the list, so the
    // tool returns once the file does.
    for (const QString& line : lines) {
        const QString program = line.trimmed();
        if (!program.isEmpty())
            AddUserTool(program);
    }
}
