/*
 * Runs the open-file pick for a local page and hands the path back only after two checks: the path
 * names an existing file, and its size is within the limit or accepted. The folder is written as
 * soon as a path is picked, the file name only on success, so a refused pick still moves the
 * caller's folder.
 */
#include "critic/web_page_file_choice.h"

#include "core/common_module.h"
#include "critic/page_download.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "services/web_page_files.h"

#include <QFileInfo>

namespace WebPageFileChoice {

bool DoChoose(QString& fileName, QString& folder)
{
    QString filterName = QStringLiteral("Web Pages");
    const QString path = FileDialogs::OpenFile(
        CommonModule::GetLocalizedString(8800, QStringLiteral("Select Web Page File for Analysis")),
        fileName.isEmpty() ? folder : fileName, modSerpcompass::GetWebPageFileFilter(filterName));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The chosen file's own folder, whatever its name holds.
    folder = info.absolutePath() + u'/';
    if (!info.isFile()) {
        QString text = CommonModule::GetLocalizedString(8714,
                                                        QStringLiteral("Error\\r\\nThe file you selected can not be found!"));
        // The text holds the line break as typed backslash sequences, which become a real break
        // before the message is shown.
        text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(8715, QStringLiteral("File Not Found")));
        return false;
    }
    if (info.size() > ModAnalyzer::LargePageBytes
        && ModAnalyzer::ShowFileSizeError(path) != static_cast<qint32>(PromptAnswer::Yes))
        return false;
    fileName = path;
    return true;
}

} // namespace WebPageFileChoice
