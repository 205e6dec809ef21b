/*
 * Deletes a mission in two confirmed steps: first the results in its output folder, then the
 * mission file together with its window. The overload that takes an index looks up the record,
 * file name and window of an open mission and passes them to the other, which does the work.
 * Refusing the first question ends the whole deletion, while refusing the second keeps the mission
 * file and window after the results have already gone.
 */
#include "reporter/mission_deletion.h"

#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/trace_log.h"
#include "reporter/results_folder_files.h"
#include "services/mission_data.h"

namespace MissionModule {

namespace {

// Sets the mouse pointer back to the default on every way out.
struct DefaultPointerOnExit {
    ~DefaultPointerOnExit() { CommonModule::GetScreen().SetMousePointer(ScreenHelper::DefaultPointer); }
};

// The text is localized before %1 is filled in, so a translation may place the value anywhere. Any
// answer other than Yes counts as a refusal.
bool AskYes(bool temporary, qint32 textId, const QString& text, const QString& value, qint32 titleId,
            const QString& title)
{
    if (temporary)
        return true;
    QString question = CommonModule::GetLocalizedString(textId, text);
    question.replace(QLatin1String("%1"), value);
    const PromptAnswer answer = Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                                                CommonModule::GetLocalizedString(titleId, title), 2);
    return answer == PromptAnswer::Yes;
}

} // namespace

void DeleteMissionDirectory(const MissionDataType& mission, const QString& fileName, IMissionDeletionWindow* window)
{
    TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("Sub DeleteMissionDirectory"),
                     {{QStringLiteral("OutputPath"), mission.OutputPath}, {QStringLiteral("FileName"), fileName}});
    // Declared outside the try block, so the pointer is also reset when the handler below
    // rethrows.
    DefaultPointerOnExit pointer;
    try {
        const bool temporary = mission.CriticInvokedMission;
        // Checked before anything is deleted, so a mission without a file name keeps its results
        // too.
        if (fileName.isEmpty()) {
            if (!temporary)
                Prompt::Message(CommonModule::GetLocalizedString(
                                    12827, QStringLiteral("Unable to delete this mission : It has no filename.")),
                                PromptButtons::Ok, PromptIcon::Exclamation);
            return;
        }
        if (!AskYes(temporary, 12828,
                    QStringLiteral("Do you want to permanently delete this mission's results directory '%1'?"),
                    mission.OutputPath, 12829, QStringLiteral("Delete Results Directory")))
            return;
        // A mission without a results folder of its own has nothing to delete.
        if (!mission.OutputPath.trimmed().isEmpty())
            ResultsFolderFiles::DeleteResults(mission.OutputPath);
        if (!AskYes(temporary, 12830,
                    QStringLiteral("Do you want to permanently delete this mission '%1' (the mission window will be closed)?"),
                    fileName, 8808, QStringLiteral("Delete Mission")))
            return;
        if (window)
            window->RemoveFromRecentFiles(fileName);
        CommonModule::DeleteFile(fileName, false);
        if (window) {
            // The changed flag has to be cleared before Unload, or closing could offer to save the
            // mission whose file was just deleted.
            window->SetDataChanged(false);
            window->Unload();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace MissionModule

namespace MissionModule {

void DeleteMissionDirectory(qint16 MissionIndex)
{
    // The index is checked against the mission list but is also used on the slot list, so the two
    // must be in step first.
    SyncMissionSlots();
    if (MissionIndex < 0 || MissionIndex >= GlobalModule::MissionData().size())
        return;
    const MissionSlotType& slot = GlobalModule::MissionSlots().at(MissionIndex);
    // The cast gives null when the slot has no window or its window lacks the interface; the files
    // are then deleted without closing anything.
    auto* window = dynamic_cast<IMissionDeletionWindow*>(slot.Form.data());
    // A copy: unloading the window frees the slot and empties the record's lists.
    const MissionDataType mission = GlobalModule::MissionData()[MissionIndex];
    DeleteMissionDirectory(mission, slot.FileName, window);
}

} // namespace MissionModule
