#include "critic/external_editor.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"

#include <QFileInfo>

namespace ExternalEditor {

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
}

} // namespace

QStringList Arguments(const QString& page)
{
    return {QFileInfo(CommonProcs::PlatformPath(page.trimmed())).absoluteFilePath()};
}

Outcome EditPage(const QString& page, const Starter& start)
{
    TraceScope trace(QStringLiteral("frmAnalyzer"), QStringLiteral("Sub cmdEditNow_Click"), {{QStringLiteral("page"), page}});
    if (page.trimmed().isEmpty())
        return Outcome::NoPage;
    const QString editor = GlobalModule::GetWebPageEditorPath(false);
    if (editor.isEmpty() || !QFileInfo(CommonProcs::PlatformPath(editor)).isFile()) {
        Prompt::Message(Text(8701, QStringLiteral("The Editor Path you have supplied is invalid!")), PromptButtons::Ok,
                        PromptIcon::Exclamation, Text(8702, QStringLiteral("Bad Editor Path")));
        return Outcome::BadEditorPath;
    }
    if (start && start(CommonProcs::PlatformPath(editor), Arguments(page)))
        return Outcome::Started;
    Prompt::Message(Text(8703, QStringLiteral("Error Attempting to Load your Editor: \\r\\n%1")).replace(QStringLiteral("%1"), editor),
                    PromptButtons::Ok, PromptIcon::Exclamation, Text(8704, QStringLiteral("Program Load Error")));
    return Outcome::StartFailed;
}

} // namespace ExternalEditor
