#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// What the user tools need of the main window: the side bar's group "My
// Tools", the ten entries of its Tools menu (the master copy the other windows
// follow) and a way to start a program.
class IUserToolsHost {
public:
    virtual ~IUserToolsHost() = default;
    virtual bool HasToolItem(const QString& key) const = 0;
    // Adds the item with the program's own icon (none when it has none).
    virtual void AddToolItem(const QString& key, const QString& caption, const QString& programPath) = 0;
    virtual void RemoveToolItem(const QString& key) = 0;
    // Tools-menu entry index (0 to 9) of the main window.
    virtual bool ToolsEntryVisible(qint32 index) const = 0;
    virtual void SetToolsEntry(qint32 index, const QString& caption, bool visible) = 0;
    virtual bool ToolsMenuVisible() const = 0;
    virtual void SetToolsMenuVisible(bool visible) = 0;
    // Copies the main window's Tools menu to every open window.
    virtual void SynchronizeToolMenus() = 0;
    // Starts the program (no arguments, in its own folder); false when it could not start.
    virtual bool StartProgram(const QString& path);
};

// The user's own tools: any executable file, shown under "My Tools" in the side
// bar and, for the first ten, in the Tools menu of every window; kept under
// "UserTools" of the per-user configuration store as the paths as picked,
// each after a CR LF. A tool is the path as picked, compared exactly.
class UserTools {
public:
    explicit UserTools(IUserToolsHost& host) : m_host(host) {}

    // The side-bar key of a tool: "{@MyTool}" and the path.
    static QString ItemKey(const QString& path);
    // The file name without its folder, a final ".exe" (any letter case) cut.
    static QString Caption(const QString& path);

    // Adds a tool; an empty path asks for it with the Open dialog, and only a
    // picked path is stored. A path that names no executable file or is listed
    // already is refused without a word.
    void AddUserTool(const QString& path);
    // Removes the tool (empty: the side-bar item right-clicked last) from the
    // side bar, the Tools menu and the stored list.
    void RemoveUserTool(const QString& path);
    // Starts the tool; one that cannot start offers to remove it ("Tool Problem").
    void RunUserTool(const QString& path);
    void RunUserToolByIndex(qint32 index);
    // Every stored tool, as the main window's load restores them (nothing is stored).
    void RestoreStoredTools();

    // The side-bar item right-clicked last (a user tool's key).
    void SetRightClickedItem(const QString& key) { m_rightClicked = key; }
    // The path of a Tools-menu entry; empty when the entry holds no tool.
    QString PathOfEntry(qint32 index) const { return m_pathByIndex.value(index); }

    // The stored list of the per-user configuration store.
    static QString StoredList();

private:
    IUserToolsHost& m_host;
    QHash<qint32, QString> m_pathByIndex;
    QHash<QString, qint32> m_indexByPath;
    QString m_rightClicked;
};
