#include "updates/kb_updates.h"

#include "updates/updates.h"

#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"
#include "shell/update_log_mgr.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"

#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/custom_message_box.h"
#include "platform/trace_log.h"

#include <QFileInfo>
#include <QScopeGuard>


namespace {

const QString Module = QStringLiteral("KBUpdates");

struct KBWork {
    bool GotNewKB = false;
    QString NewConfigMsg;
    QString LastConfigMsg;
};

// The version of a data store: the first record, in name order, whose Version is not 0.
qint64 DataStoreVersion(CDataStore& store)
{
    store.FirstRecord();
    while (!store.BadRecord() && KBUpdates::VersionOf(store.GetRecordValue(QStringLiteral("Version"), QStringLiteral("0"))) == 0)
        store.NextRecord();
    if (store.BadRecord())
        return 0;
    return KBUpdates::VersionOf(store.GetRecordValue(QStringLiteral("Version"), QStringLiteral("0")));
}

void AddDescription(KBWork& work, const QString& shortName, const QString& description)
{
    if (description.isEmpty() || description == work.LastConfigMsg)
        return;
    work.LastConfigMsg = description;
    work.NewConfigMsg += shortName + QStringLiteral(" - ") + description + QStringLiteral("\r\n");
}

int Result(CUpdates& updates, bool replaced)
{
    if (replaced)
        return 2;
    return updates.UpdateError() || updates.UserCanceled() ? 0 : 1;
}

int GetKBFile(CDataStore& kb, const QString& fileName, const QString& displayName, const QString& shortName,
              CUpdates& updates, KBWork& work)
{
    const qint32 mode = GlobalModule::UnattendedRun() ? 1 : 0;
    const bool replaced = updates.CheckUpdate(fileName, DataStoreVersion(kb), mode, displayName, false);
    if (replaced) {
        // The checker has reloaded the store that reads this file; one that read none loads it now.
        if (kb.FileName().isEmpty()) {
            kb.SetFileName(AppIdentity::Instance().UserDataFile(fileName));
            kb.Clear();
            kb.Load();
        }
        work.GotNewKB = true;
        kb.FirstRecord();
        AddDescription(work, shortName, kb.GetRecordValue(QStringLiteral("VersionDescription"), {}));
    }
    return Result(updates, replaced);
}

int GetKBFile(ConfigStore& kb, const QString& fileName, const QString& displayName, const QString& shortName,
              CUpdates& updates, KBWork& work)
{
    const qint32 mode = GlobalModule::UnattendedRun() ? 1 : 0;
    const qint64 version = KBUpdates::VersionOf(kb.GetConfig(QStringLiteral("Version"), QStringLiteral("0")).toString());
    const bool replaced = updates.CheckUpdate(fileName, version, mode, displayName, false);
    if (replaced) {
        if (kb.FileName().isEmpty())
            kb.Load(AppIdentity::Instance().UserDataFile(fileName));
        work.GotNewKB = true;
        AddDescription(work, shortName, kb.GetConfig(QStringLiteral("VersionDescription"), QString()).toString());
    }
    return Result(updates, replaced);
}

} // namespace

qint64 KBUpdates::VersionOf(const QString& text)
{
    return CUpdates::VersionFromText(text);
}

int KBUpdates::GetKBSubscriptions(CUpdates& UpdateIn, bool bVerbose, bool bGotUpdates)
{
    TraceScope trace(Module, QStringLiteral("Function GetKBSubscriptions"),
                     {{QStringLiteral("bVerbose"), bVerbose}, {QStringLiteral("bGotUpdates"), bGotUpdates}});
    CriticUpdateFlags& flags = MainMDIFormInstance().KBNoticeFlags();
    flags.m_bCriticUpdateCancel = false;
    // The offer to cancel a mission holds for this one notice, whatever the
    // way out: a failed file, "Cancel Mission", or none of them.
    const auto offerEnds = qScopeGuard([&flags] { flags.m_bCriticUpdateAllowCancel = false; });
    KBWork work;
    work.NewConfigMsg = CommonModule::GetLocalizedString(
                            10506, QStringLiteral("A new Rode Zarazi Service update has been downloaded. This will "
                                                  "update the advice given in the Rode Zarazi and in some cases how "
                                                  "pages are generated in the Page Builder."))
                        + QStringLiteral("\r\n\r\n");
    bool failed = false;
    try {
        const QString engineKB = CommonModule::GetLocalizedString(10507, QStringLiteral("Search Engine KB"));
        const QString rodeZarazi = QStringLiteral("Rode Zarazi Service");
        // The rule store loads a language-prefixed file outside English: that is the file asked for.
        QString criticFile = QFileInfo(GlobalModule::CriticKB().FileName()).fileName();
        if (criticFile.isEmpty())
            criticFile = QStringLiteral("critic_40.dat");
        failed |= GetKBFile(GlobalModule::EngineKB(), QStringLiteral("sekb_40.dat"),
                            QStringLiteral("Search Engine Knowledge Base"), engineKB, UpdateIn, work) == 0;
        failed |= GetKBFile(GlobalModule::EngineKBPt(), QStringLiteral("sekb_40pt.dat"),
                            QStringLiteral("Search Engine Knowledge Base - Part 2"), engineKB, UpdateIn, work) == 0;
        failed |= GetKBFile(GlobalModule::EngineKBSg(), QStringLiteral("sekb_40sg.dat"),
                            QStringLiteral("Search Engine Knowledge Base - Part 3"), engineKB, UpdateIn, work) == 0;
        failed |= GetKBFile(GlobalModule::CriticKB(), criticFile, rodeZarazi, rodeZarazi, UpdateIn, work) == 0;
        failed |= GetKBFile(GlobalModule::CriticKBSubConfig(), QStringLiteral("pckbsub_40.cfg"),
                            QStringLiteral("Rode Zarazi Service - Part 2"), rodeZarazi, UpdateIn, work) == 0;
    } catch (const AppError& error) {
        trace.Error(error);
        return 0;
    }
    // A failed file is told: the run records a component failure.
    if (failed)
        return 0;

    const QString settings = CommonProcs::SettingsFile();
    if (!GlobalModule::UnattendedRun() && work.GotNewKB
        && CommonProcs::ReadSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("SurpressKBNotification"), {})
               != QLatin1String("YES")) {
        CustomMessageBox& box = CommonProcs::CustomDialog();
        const int buttons = flags.m_bCriticUpdateAllowCancel ? 2 : 1;
        CUpdateLogMgr().LogEvent(work.NewConfigMsg);
        box.SetCheckBoxValue(0);
        const int answer = box.MsgBoxEx(
            work.NewConfigMsg, QStringLiteral("Update Notification"), QStringLiteral("&Do not prompt again"), buttons,
            {QStringLiteral("OK"), CommonModule::GetLocalizedString(10515, QStringLiteral("Cancel Mission"))});
        if (box.CheckBoxValue() == 1)
            CommonProcs::WriteSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("SurpressKBNotification"),
                                      QStringLiteral("YES"));
        if (buttons == 2 && answer == 2) {
            flags.m_bCriticUpdateCancel = true;
            return 2;
        }
    }
    return work.GotNewKB ? 2 : 1;
}
