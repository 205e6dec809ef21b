#include "platform/scripted_file_dialogs.h"

#include <QtGlobal>

void ScriptedFileDialogs::QueueOpen(const QString& path)
{
    m_answers.emplace_back(Kind::Open, path);
}

void ScriptedFileDialogs::QueueSave(const QString& path)
{
    m_answers.emplace_back(Kind::Save, path);
}

void ScriptedFileDialogs::QueueFolder(const QString& path)
{
    m_answers.emplace_back(Kind::Folder, path);
}

void ScriptedFileDialogs::QueueOpenFiles(const QStringList& paths)
{
    m_answers.emplace_back(Kind::OpenMany, paths.join(QLatin1Char('\n')));
}

void ScriptedFileDialogs::QueueCancel(Kind kind)
{
    m_answers.emplace_back(kind, QString());
}

int ScriptedFileDialogs::UnexpectedCount() const
{
    int count = 0;
    for (const Request& r : m_requests)
        if (r.unexpected)
            ++count;
    return count;
}

void ScriptedFileDialogs::Clear()
{
    m_answers.clear();
    m_requests.clear();
}

QString ScriptedFileDialogs::Take(Kind kind, const QString& title, const QString& startFolder,
                                  const QString& filter)
{
    Request request;
    request.kind = kind;
    request.title = title;
    request.startFolder = startFolder;
    request.filter = filter;
    QString answer;
    if (!m_answers.empty() && m_answers.front().first == kind) {
        answer = m_answers.front().second;
        m_answers.pop_front();
    } else {
        request.unexpected = true;
        qWarning("ScriptedFileDialogs: unexpected dialog \"%s\"", qPrintable(title));
    }
    m_requests.append(request);
    return answer;
}

QString ScriptedFileDialogs::OpenFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return Take(Kind::Open, title, startFolder, filter);
}

QString ScriptedFileDialogs::SaveFile(const QString& title, const QString& startFolder, const QString& filter)
{
    return Take(Kind::Save, title, startFolder, filter);
}

QString ScriptedFileDialogs::BrowseForFolder(const QString& startFolder, const QString& title)
{
    return Take(Kind::Folder, title, startFolder, QString());
}

QStringList ScriptedFileDialogs::OpenFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    const QString answer = Take(Kind::OpenMany, title, startFolder, filter);
    return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
}
