#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QString>
#include <deque>

// A FileDialogBackend for tests: queued answers (a path, or an empty text for
// "cancelled") and a record of every dialog shown. A dialog for which the queue
// holds no answer of its kind is recorded as unexpected and answered cancelled.
class ScriptedFileDialogs : public FileDialogBackend {
public:
    enum class Kind { Open, Save, Folder, OpenMany };

    struct Request {
        Kind kind = Kind::Open;
        QString title;
        QString startFolder;
        QString filter;
        bool unexpected = false;
    };

    void QueueOpen(const QString& path);
    void QueueSave(const QString& path);
    void QueueFolder(const QString& path);
    // The files chosen at once in the next multiple-file dialog.
    void QueueOpenFiles(const QStringList& paths);
    // Cancels the next dialog of that kind.
    void QueueCancel(Kind kind);

    const QList<Request>& Requests() const { return m_requests; }
    int UnexpectedCount() const;
    int PendingCount() const { return int(m_answers.size()); }
    void Clear();

    QString OpenFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& startFolder, const QString& filter) override;
    QString BrowseForFolder(const QString& startFolder, const QString& title) override;
    QStringList OpenFiles(const QString& title, const QString& startFolder, const QString& filter) override;

private:
    QString Take(Kind kind, const QString& title, const QString& startFolder, const QString& filter);

    std::deque<std::pair<Kind, QString>> m_answers;
    QList<Request> m_requests;
};
