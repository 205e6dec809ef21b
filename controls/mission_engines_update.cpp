/*
 * Makes the engines picked in the catalogue the exact engine list of several mission files. Update
 * leads the user through it: picked engines, instructions, file choice and confirmation, and only
 * then UpdateMissionFiles rewrites the files one by one. A file that cannot be handled is recorded
 * with its reason and the rest go on; FinalMessage turns those records into the closing report.
 * The picker has to be filled before Update, which is what InitPicker does.
 */
#include "controls/mission_engines_update.h"

#include "controls/engine_catalogue.h"
#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reporter/mission_locks.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/mission_data.h"

#include <QFileInfo>

namespace {

const QString Module = QStringLiteral("frmSelectEngines");

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

QString Setting(const char* key, const QString& fallback = {})
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                    QString::fromLatin1(key), fallback);
}

// Letter case is ignored, but the lengths must agree first. Upper-casing can lengthen a text, so
// "straße" and "STRASSE" remain different names although their upper-case forms match.
bool SameEngine(const QString& a, const QString& b) { return a.size() == b.size() && a.toUpper() == b.toUpper(); }

// The picked engines in the picker's order.
QStringList PickedEngines(EngineCatalogue& picker)
{
    QStringList engines;
    if (picker.SelectedCount() == 0)
        return engines;
    // Splits with the picker's own delimiter, since the host can change it. Blanks around names
    // and empty pieces are dropped: with a comma, "A, B,," gives A and B.
    for (const QString& item : picker.SelEngineList().split(picker.ListDelimiter())) {
        const QString name = item.trimmed();
        if (!name.isEmpty())
            engines.append(name);
    }
    return engines;
}

// The instructions before the file dialog, unless turned off. False when cancelled.
bool ShowHelpMessage()
{
    // Only the exact text TRUE, as written below, suppresses the instructions; any other stored
    // value shows them.
    if (Setting("NoSelectEnginesHelpMessage", QStringLiteral("FALSE")) == QStringLiteral("TRUE"))
        return true;
    const QString text =
        Text(7208, "On the next window you will be able to select one or more missions to update.  You may hold the "
                   "CTRL key down to highlight more than one mission file in the same directory.  Hold the SHIFT key "
                   "down and click the first mission file and then keep SHIFT pressed and click the last mission file "
                   "in the list in order to highlight ALL the missions for the selected directory.");
    int dontShow = 0;
    const int choice = Prompt::ShowCustom(text, Text(7209, "Select Missions Instructions"),
                                          {Text(4893, "&OK"), Text(3220, "&Cancel")},
                                          Text(7620, "Do not remind me again."), &dontShow, 1);
    // Stored before the button is looked at, so ticking the box counts even when the user then
    // cancels.
    if (dontShow == 1)
        CommonProcs::WriteSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                  QStringLiteral("NoSelectEnginesHelpMessage"), QStringLiteral("TRUE"));
    return choice == 1;
}

// The chosen mission files; the dialog opens again while a chosen file is not a mission.
QStringList SelectMissions(const MissionEnginesUpdate::ChooseFiles& chooseFiles)
{
    for (;;) {
        const QStringList chosen =
            chooseFiles(Text(7210, "Select missions to update.") + QStringLiteral(".."), Setting("LastDir"),
                        Text(4607, "Reporter Mission Files (*.mis)|*.mis"));
        // One wrong file rejects the whole choice: for a.mis and b.txt the message names b.txt and
        // the dialog opens again. Only the file name ending is tested here; the content is judged
        // when the mission is read. An empty choice has no bad file, so cancelling leaves the loop
        // and Update stops on the empty list.
        const auto bad = std::find_if(chosen.begin(), chosen.end(), [](const QString& path) {
            return !path.endsWith(QStringLiteral(".mis"), Qt::CaseInsensitive);
        });
        if (bad == chosen.end())
            return chosen;
        Prompt::Message(CommonProcs::FillPlaceholders(Text(7203, "Sorry, %1 does not appear to be a Reporter mission "
                                                                 "file.Please select again."),
                                                      {QStringLiteral("%1"), *bad}),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(7204, "Bad file type selected"));
    }
}

} // namespace

bool MissionEnginesUpdate::InitPicker(EngineCatalogue& picker)
{
    // A local variable is needed because InitEngines appends the custom engine to the list it is
    // given; that addition is not used further here.
    QString list = GlobalModule::GetEngineList();
    // The same key that Update writes back after a run, so preferred engines carry over to the
    // next picker.
    const QString preferred = GlobalModule::UserConfig().Get(QStringLiteral("ReporterPreferredEngines"), QString()).toString();
    const QString types = GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString();
    return picker.InitEngines(list, preferred, types);
}

QString MissionEnginesUpdate::InstructionsText()
{
    return Text(7200, "You may globally change the selected engines for one or more Reporter missions that you've "
                      "created.  Select the engines below that you wish to have selected in the missions you will "
                      "designate on the next screen.  Any engines you do not select will be de-selected in the "
                      "updated missions.");
}

bool MissionEnginesUpdate::Update(EngineCatalogue& picker, const ChooseFiles& chooseFiles)
{
    // Declared outside the try block so that the catch handler can still use it.
    TraceScope trace(Module, QStringLiteral("Sub cmdOK_Click"));
    try {
        // The selection is copied once, before any dialog, so the number in the confirmation and
        // the names written to the files come from the same list.
        const QStringList engines = PickedEngines(picker);
        if (engines.isEmpty()) {
            Prompt::Message(Text(7201, "At least one engine must be selected."), PromptButtons::Ok,
                            PromptIcon::Information, Text(7202, "Select Engines"));
            return false;
        }
        if (!ShowHelpMessage())
            return false;
        const QStringList missions = SelectMissions(chooseFiles);
        if (missions.isEmpty())
            return false;
        const QString confirm = CommonProcs::FillPlaceholders(
            Text(7205, "%1 missions will now be updated to include exactly %2 total engines.  Any engines not in your "
                       "selected list will be de-selected.  Continue?"),
            {QStringLiteral("%1"), QString::number(missions.size()), QStringLiteral("%2"),
             QString::number(engines.size())});
        // Any answer but Yes ends here. Up to this point the mission files, the stored preferred
        // engines and the picker's selection are untouched.
        if (Prompt::Message(confirm, PromptButtons::YesNo, PromptIcon::Question, Text(9748, "Continue?"), 2)
            != PromptAnswer::Yes)
            return false;
        const QList<Skipped> skipped = UpdateMissionFiles(engines, missions);
        Prompt::Message(FinalMessage(skipped), PromptButtons::Ok,
                        skipped.isEmpty() ? PromptIcon::Information : PromptIcon::Exclamation,
                        Text(7207, "Finished"));
        // Reached even when some or all files were skipped; the run still counts as finished, the
        // selection is cleared and the result is true.
        GlobalModule::UserConfig().Set(QStringLiteral("ReporterPreferredEngines"), picker.PreferredEngines());
        picker.UnselectAll();
        return true;
    } catch (const AppError& error) {
        // If the error is rethrown, the false below is not reached and the caller gets the
        // exception instead.
        trace.ReportOrRethrow(error);
        return false;
    }
}

// Each file passes the same steps in a fixed order: existence, lock, read, replace, write. The
// first step that fails adds the file's single entry to the result and moves on to the next file,
// so one failure does not undo missions already written.
QList<MissionEnginesUpdate::Skipped> MissionEnginesUpdate::UpdateMissionFiles(const QStringList& engines,
                                                                              const QStringList& missionFiles)
{
    TraceScope trace(Module, QStringLiteral("Sub updateMissionFiles"));
    QList<Skipped> skipped;
    for (const QString& file : missionFiles) {
        // Held for the whole rewrite; a window of any running copy that has the
        // mission open holds it already.
        MissionLocks locks;
        // Comes before the lock so that a missing file is reported as unreadable and not as open
        // in a window.
        if (!QFileInfo(file).isFile()) {
            skipped.append({file, SkipReason::CannotBeRead});
            continue;
        }
        // The lock is taken before reading, so the data changed below is what the file held while
        // locked, not an older state.
        if (!locks.GetMissionLock(file)) {
            skipped.append({file, SkipReason::OpenInWindow});
            continue;
        }
        MissionDataType mission;
        if (!MissionModule::ReadMissionFromFile(mission, file)) {
            skipped.append({file, SkipReason::CannotBeRead});
            continue;
        }
        // The three mission lists belong together by index, so the new ones are laid out in the
        // order of engines, with empty texts for engines the mission did not have. Example: the
        // mission has A and B with details x and y, and engines is B, C; detail becomes y and an
        // empty text, and A's entry is dropped.
        QStringList detail(engines.size(), QString());
        QStringList oldName(engines.size(), QString());
        for (qsizetype j = 0; j < mission.PickedEngines.size(); ++j) {
            for (qsizetype v = 0; v < engines.size(); ++v) {
                if (SameEngine(mission.PickedEngines[j], engines[v])) {
                    // value(j) gives an empty text when the mission's detail or old-name list is
                    // shorter than its engine list, where indexing would run past the end. If the
                    // mission names an engine twice, the later entry wins.
                    detail[v] = mission.PickedEnginesDetailError.value(j);
                    oldName[v] = mission.OldEngineName.value(j);
                    break;
                }
            }
        }
        // Replaced only now, because the loops above still need the old engines and their indexes.
        mission.PickedEngines = engines;
        mission.PickedEnginesDetailError = detail;
        mission.OldEngineName = oldName;
        if (!MissionModule::WriteMissionToFile(mission, file, false))
            skipped.append({file, SkipReason::CannotBeSaved});
    }
    return skipped;
}

QString MissionEnginesUpdate::ReasonText(SkipReason reason)
{
    // There is no default case, so a compiler can point out a newly added reason; the return after
    // the switch covers values outside the enumeration.
    switch (reason) {
    case SkipReason::OpenInWindow:
        return QStringLiteral("open in a window");
    case SkipReason::CannotBeRead:
        return QStringLiteral("cannot be read");
    case SkipReason::CannotBeSaved:
        return QStringLiteral("cannot be saved");
    }
    return QString();
}

QString MissionEnginesUpdate::FinalMessage(const QList<Skipped>& skipped)
{
    if (skipped.isEmpty())
        return Text(7206, "Selected missions have been updated.");
    // Lists only the skipped files, one to a line with the reason, as in "a.mis (open in a
    // window)"; a chosen mission not named here was updated.
    QString text = QStringLiteral("These missions were left as they were:");
    for (const Skipped& each : skipped)
        text += QStringLiteral("\r\n") + each.file + QStringLiteral(" (") + ReasonText(each.reason) + QLatin1Char(')');
    return text;
}
