#include "updates/update_run.h"

#include <QScopeGuard>

#include "updates/kb_updates.h"
#include "updates/update_download.h"
#include "updates/update_signature.h"
#include "updates/update_trust_root.h"
#include "updates/updates.h"

#include "services/config_error_report.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/status_line.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <cmath>

namespace {

const QString Module = QStringLiteral("UpdateRun");
constexpr qint64 Scale = 10000;

UpdateRun::Host& HostRef()
{
    static UpdateRun::Host host;
    return host;
}

QString L(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

qint64 StoreVersion(ConfigStore& store, const QString& defaultValue)
{
    return CUpdates::VersionFromText(store.GetConfig(QStringLiteral("Version"), defaultValue).toString());
}

qint16 WholeVersion(qint64 version)
{
    return qint16(std::llround(double(version) / double(Scale)));
}

QString DataFile(const QString& name)
{
    const QDir dir(AppIdentity::Instance().UserDataFolder());
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

// The store reads its file again; a store that read none yet loads the installed file.
void ReloadStore(ConfigStore& store, const QString& fileName)
{
    if (store.FileName().isEmpty())
        store.Load(DataFile(fileName));
}

// A signed page from the update server takes the bulletin's place, with the menu link in it.
void StoreFailurePage(const QString& url)
{
    QByteArray bytes;
    QString reason;
    if (!UpdateDownload::Fetch(url, 45, CUpdates::VersionFileLimit, {}, bytes, reason)
        || !UpdateDownload::VerifySignature(url + QString::fromLatin1(UpdateSignature::SignatureSuffix), bytes, 45,
                                            reason)) {
        GlobalModule::SetStatus(reason, 0, 0, false, true);
        return;
    }
    QString text = TextCodec::Decode(bytes, TextCodec::Windows1252);
    if (text.isEmpty())
        return;
    QString link = L(10448, "To proceed to the {@OpenTag1}Report menu{@CloseTag1} {@OpenTag2}click here{@CloseTag2}.");
    link.replace(QStringLiteral("{@OpenTag1}"), QStringLiteral("<strong>"))
        .replace(QStringLiteral("{@CloseTag1}"), QStringLiteral("</strong>"))
        .replace(QStringLiteral("{@OpenTag2}"), QStringLiteral("<a href=\"menu.htm\">"))
        .replace(QStringLiteral("{@CloseTag2}"), QStringLiteral("</a>"));
    text.replace(QStringLiteral("<!-- PLACE MENU LINK HERE -->"),
                 QStringLiteral("<CENTER><p align=\"center\"><big><big>") + link
                     + QStringLiteral("</big></big></P></CENTER>"));
    FileSaver::Save(DataFile(QStringLiteral("bulletin2.htm")),
                    TextCodec::Encode(text + QStringLiteral("\r\n"), TextCodec::Windows1252));
}

} // namespace

void UpdateRun::SetHost(Host host)
{
    HostRef() = std::move(host);
}

QString UpdateRun::FailurePage(const QString& kind)
{
    return CUpdates::ServerBase() + QStringLiteral("/scerror/failedupdate-configs.asp?err=") + kind;
}

bool UpdateRun::GetUpdates(bool bConnect, bool bVerbose, bool bGetBulletin)
{
    TraceScope trace(Module, QStringLiteral("Function GetUpdates"),
                     {{QStringLiteral("bConnect"), bConnect}, {QStringLiteral("bVerbose"), bVerbose},
                      {QStringLiteral("bGetBulletin"), bGetBulletin}});
    Host& host = HostRef();
    // A build without a key checks nothing: it says so and asks no server.
    if (!UpdateTrustRoot::HasKey()) {
        if (bVerbose)
            Prompt::Message(UpdateTrustRoot::NoKeyText(), PromptButtons::Ok, PromptIcon::Information,
                            QStringLiteral("Updates Not Checked"));
        else
            GlobalModule::SetStatus(UpdateTrustRoot::NoKeyText(), 0, 0, false, true);
        return false;
    }
    // Without a server nothing is asked and no failure is recorded.
    if (CUpdates::VersionFileUrl(QStringLiteral("sc_4.ver")).isEmpty()) {
        if (bVerbose)
            Prompt::Message(QStringLiteral("No update server is set."), PromptButtons::Ok, PromptIcon::Information,
                            L(10442, "Error Downloading Updates"));
        return false;
    }

    bool error = false;
    bool verFailure = false;
    bool compFailure = false;
    bool updated = false;
    // A knowledge-base file that failed: the checker's flags tell only of the last file it asked for.
    bool kbFailed = false;
    CUpdates updates;
    bool menusDisabled = false;

    // What this run replaced, by the names the user knows.
    QStringList applied;
    // The component steps answer false when the run stops there.
    auto component = [&](const QString& fileName, qint64 version, qint32 mode, const QString& name, bool backup,
                         bool recordFailure, bool& replaced) {
        replaced = updates.CheckUpdate(fileName, version, mode, name, backup);
        if (replaced)
            applied << (name.isEmpty() ? fileName : name);
        if (!replaced && (updates.UpdateError() || updates.UserCanceled())) {
            if (recordFailure && updates.UpdateError())
                compFailure = true;
            return false;
        }
        return true;
    };

    [&] {
        try {
            if (bConnect && host.insureConnection && !host.insureConnection()) {
                Prompt::MessageWithHelp(L(4837, "A connection to the Internet could not be established. Please "
                                                "try again after a TCP/IP connection has been established. "),
                                        PromptButtons::Ok, PromptIcon::Exclamation, L(4836, "No Connection"),
                                        PromptHelp{{}, 94});
                error = true;
                return;
            }
            GlobalModule::SetStatus(L(10439, "Checking for updated version of %1.")
                                        .replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName()),
                                    0, 0, false, true);
            if (host.disableAllFunctions) {
                host.disableAllFunctions(true);
                menusDisabled = true;
            }
            if (!updates.GetVerFile(QStringLiteral("sc_4.ver"))) {
                error = true;
                verFailure = true;
                return;
            }
            const qint32 mode = GlobalModule::UnattendedRun() ? 1 : 0;
            bool replaced = false;

            ConfigStore& product = GlobalModule::EngineConfig();
            const QString productFile = AppIdentity::Instance().EngineConfigFileName();
            if (!component(productFile, StoreVersion(product, QStringLiteral("0")), mode, QStringLiteral("Reporter"),
                           false, true, replaced))
                return;
            if (replaced) {
                ReloadStore(product, productFile);
                updated = true;
            }
            GlobalModule::LatestUpdateVersions().latestReporterConfig = WholeVersion(updates.LatestVersionValue());

            if (bGetBulletin && SettingsFile::CheckUpdate::DisableBulletins.Text() != QLatin1String("ON")) {
                using namespace SettingsFile::CheckUpdate;
                if (!component(QStringLiteral("bulletin2.htm"), CUpdates::VersionFromText(Bulletin.Text()), mode,
                               QStringLiteral("Bulletin"), false, false, replaced))
                    return;
                if (replaced) {
                    BulletinTemp.Write(CUpdates::VersionText(updates.UpdateVersion()).replace(QLatin1Char(','), QLatin1Char('.')));
                    OfferExpireDays.Write(QString::number(updates.ExpireDays()));
                    DaysBetweenBulletins.Write(QString::number(updates.DaysBetweenBulletins()));
                }
                if (!component(QStringLiteral("KBBulletin.htm"), CUpdates::VersionFromText(KBBulletin.Text()), mode,
                               QStringLiteral("Bulletin"), false, false, replaced))
                    return;
                if (replaced) {
                    KBBulletinTemp.Write(CUpdates::VersionText(updates.UpdateVersion()).replace(QLatin1Char(','), QLatin1Char('.')));
                    KBOfferExpireDays.Write(QString::number(updates.ExpireDays()));
                    KBDaysBetweenBulletins.Write(QString::number(updates.DaysBetweenBulletins()));
                }
            }

            ConfigStore& submitter = GlobalModule::SubmitterConfig();
            if (!component(QStringLiteral("submitter40.cfg"), StoreVersion(submitter, QStringLiteral("0")), mode,
                           QStringLiteral("Submitter"), false, true, replaced))
                return;
            if (replaced) {
                ReloadStore(submitter, QStringLiteral("submitter40.cfg"));
                updated = true;
            }
            GlobalModule::LatestUpdateVersions().latestSubmitterConfig = WholeVersion(updates.LatestVersionValue());

            ConfigStore& critic = GlobalModule::CriticKBConfig();
            if (!component(QStringLiteral("pckb_40.cfg"), StoreVersion(critic, QStringLiteral("0")), mode,
                           QStringLiteral("Rode Zarazi"), false, true, replaced))
                return;
            if (replaced) {
                ReloadStore(critic, QStringLiteral("pckb_40.cfg"));
                updated = true;
            }

            const qint64 tableVersion = CUpdates::VersionFromText(IniFile::ReadValue(
                DataFile(QStringLiteral("EngineTranslation.ini")), QStringLiteral("Settings"), QStringLiteral("Version"),
                QStringLiteral("1")));
            if (!component(QStringLiteral("enginetranslation.ini"), tableVersion, mode,
                           QStringLiteral("Engine Translation"), true, true, replaced))
                return;
            updated = updated || replaced;

            if (!GlobalModule::UnattendedRun()) {
                const int kb = host.getKBSubscriptions ? host.getKBSubscriptions(updates, bVerbose, updated)
                                                       : KBUpdates::GetKBSubscriptions(updates, bVerbose, updated);
                if (kb == 0) {
                    compFailure = true;
                    kbFailed = true;
                    return;
                }
                if (kb == 2)
                    updated = true;
            }

            GlobalModule::LatestUpdateVersions().runningProgram = CUpdates::RunningProgramVersion();
            const qint64 running = GlobalModule::LatestUpdateVersions().runningProgram;
            bool programStep = true;
            if (SettingsFile::CheckUpdate::DownloadBetas.Number() != 0.0
                && updates.CheckUpdate(QStringLiteral("scopalbeta"), running, mode, QStringLiteral("Beta"), false)) {
                updated = true;
                programStep = false;
            }
            if (!programStep)
                return;
            auto program = [&](const QString& prefix) {
                bool found = false;
                const QString installer = prefix + QStringLiteral("scobsidianupd.exe");
                if (updates.CheckUpdate(installer, running, 2, QStringLiteral("EXE"), false)) {
                    // While the installer downloads, Stop stops the download.
                    if (host.installerDownload)
                        host.installerDownload(true);
                    const auto over = qScopeGuard([&host] {
                        if (host.installerDownload)
                            host.installerDownload(false);
                    });
                    found = updates.CheckUpdate(installer, running, mode, {}, false);
                }
                GlobalModule::LatestUpdateVersions().latestProgram = updates.LatestVersionValue();
                return found;
            };
            const QString prefix = SettingsFile::Settings::RecieveInternalBuilds.Text().trimmed();
            if (!prefix.isEmpty() && program(prefix))
                return;
            program({});
        } catch (const AppError& e) {
            trace.Error(e);
        }
    }();

    // Failure bookkeeping: the second failure 240 minutes or more after the first leads to the page.
    ConfigStore& user = GlobalModule::UserConfig();
    QString page;
    if (!compFailure && !verFailure) {
        user.Set(QStringLiteral("ConfigErrDate"), 0);
        user.Set(QStringLiteral("VerErrDate"), 0);
        user.Save();
    } else {
        const QString key = compFailure ? QStringLiteral("ConfigErrDate") : QStringLiteral("VerErrDate");
        const double stored = user.GetConfig(key, 0).toDouble();
        const double now = Clock::Instance().NowOleDate();
        const auto minutes = [](double date) { return qint64(std::floor(date * 24.0 * 60.0 + 1e-7)); };
        if (stored == 0.0) {
            user.Set(key, now);
            compFailure = verFailure = false;
            user.Save();
        } else if (minutes(now) - minutes(stored) < 240) {
            user.Set(key, now);
            compFailure = verFailure = false;
        }
        if (compFailure) {
            page = FailurePage(QStringLiteral("cfg"));
        } else if (verFailure) {
            page = FailurePage(QStringLiteral("ver"));
            SettingsFile::Settings::UpdateVerURL.Write({});
        }
    }

    const bool failed = updates.UpdateError() || error || kbFailed;
    if (bVerbose) {
        if (failed && !updates.Refusal().isEmpty()) {
            // What was refused and why, rather than the words about an unavailable server,
            // and what was installed before it.
            QString text = updates.Refusal();
            if (!applied.isEmpty())
                text += QStringLiteral("\r\n\r\nUpdated: %1.").arg(applied.join(QStringLiteral(", ")));
            Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Update Refused"));
        } else if (failed) {
            if (!page.isEmpty()) {
                Prompt::Message(L(10441, "There have been two failed attempts to retrieve updates from the server. "
                                         "Your browser will now be loaded to allow you to view further information on "
                                         "the problem."),
                                PromptButtons::Ok, PromptIcon::Exclamation, L(10442, "Error Downloading Updates"));
                if (host.openURL)
                    host.openURL(page);
            } else {
                // What happened (a cut transfer, a time-out, a file over its size), when it is known.
                QString text = L(10443, "There was an error attempting to retrieve updates. The server may be "
                                        "temporarily unavailable. Please try again later.");
                if (!updates.FailureReason().isEmpty())
                    text = QStringLiteral("There was an error attempting to retrieve updates: %1\r\n\r\nPlease try "
                                          "again later.")
                               .arg(updates.FailureReason());
                if (!applied.isEmpty())
                    text += QStringLiteral("\r\n\r\nUpdated: %1.").arg(applied.join(QStringLiteral(", ")));
                Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, L(10442, "Error Downloading Updates"));
            }
        } else if (updated) {
            Prompt::Message(L(10444, "One or more updates were retrieved. You are now current."), PromptButtons::Ok,
                            PromptIcon::Information, L(10445, "Updates Found"));
        } else if (!updates.UserCanceled()) {
            Prompt::Message(L(10446, "No new updates were found. You have the current version."), PromptButtons::Ok,
                            PromptIcon::Information, L(10447, "No Updates Found"));
        }
    } else if (!page.isEmpty()) {
        StoreFailurePage(page);
    }
    if (menusDisabled && host.disableAllFunctions)
        host.disableAllFunctions(false);
    GlobalModule::ClearStatus();
    return !failed;
}
