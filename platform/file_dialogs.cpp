#include "platform/file_dialogs.h"

#include "platform/trace_log.h"
#include "platform/prompt.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

std::shared_ptr<FileDialogBackend>& BackendSlot()
{
    static std::shared_ptr<FileDialogBackend> backend;
    return backend;
}

// Unattended runs never wait: every dialog is logged and cancelled.
bool CancelledUnattended(const QString& kind, const QString& title, const QString& startFolder)
{
    if (!Prompt::Unattended())
        return false;
    TraceLog::Instance().Note(QStringLiteral("Unattended %1 dialog [%2] in \"%3\" answered: Cancel")
                                  .arg(kind, title, startFolder));
    return true;
}

} // namespace

QString FileDialogs::QtFilter(const QString& filter)
{
    if (filter.isEmpty() || filter.contains(QStringLiteral(";;")) || !filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        const QString patternText = patterns.join(QLatin1Char(' '));
        // "Web pages (*.htm;*.html)" already names its patterns: Qt reads the last
        // parentheses, so they are given in Qt's form in place of the old ones.
        static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)$"));
        QString shown = description;
        shown.remove(trailing);
        if (shown.isEmpty())
            shown = patternText;
        filters.append(QStringLiteral("%1 (%2)").arg(shown, patternText));
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        filters.append(parts.last().trimmed());
    return filters.join(QStringLiteral(";;"));
}

QString FileDialogs::OpenFile(const QString& title, const QString& startFolder, const QString& filter)
{
    if (CancelledUnattended(QStringLiteral("open"), title, startFolder))
        return {};
    return Backend()->OpenFile(title, startFolder, QtFilter(filter));
}

QStringList FileDialogs::OpenFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    if (CancelledUnattended(QStringLiteral("open"), title, startFolder))
        return {};
    return Backend()->OpenFiles(title, startFolder, QtFilter(filter));
}

QString FileDialogs::SaveFile(const QString& title, const QString& startFolder, const QString& filter)
{
    if (CancelledUnattended(QStringLiteral("save"), title, startFolder))
        return {};
    return Backend()->SaveFile(title, startFolder, QtFilter(filter));
}

QString FileDialogs::BrowseForFolder(const QString& startFolder, const QString& title)
{
    if (CancelledUnattended(QStringLiteral("folder"), title, startFolder))
        return {};
    return Backend()->BrowseForFolder(startFolder, title);
}

void FileDialogs::SetBackend(std::shared_ptr<FileDialogBackend> backend)
{
    BackendSlot() = std::move(backend);
}

namespace {

// Without a window layer no person can choose: every dialog is cancelled.
class NoWindowFileDialogs : public FileDialogBackend {
public:
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString BrowseForFolder(const QString&, const QString&) override { return {}; }
};

std::function<std::shared_ptr<FileDialogBackend>()>& DefaultBackendFactory()
{
    static std::function<std::shared_ptr<FileDialogBackend>()> factory;
    return factory;
}

} // namespace

void FileDialogs::SetDefaultBackend(std::function<std::shared_ptr<FileDialogBackend>()> factory)
{
    DefaultBackendFactory() = std::move(factory);
}

std::shared_ptr<FileDialogBackend> FileDialogs::Backend()
{
    std::shared_ptr<FileDialogBackend>& slot = BackendSlot();
    if (!slot)
        slot = DefaultBackendFactory() ? DefaultBackendFactory()() : std::make_shared<NoWindowFileDialogs>();
    return slot;
}
