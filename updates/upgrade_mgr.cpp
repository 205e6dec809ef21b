/*
 * Carries the settings of an earlier installation, found through the registry or the INI files of
 * the Windows folder, into the current user data folder. Upgrade drives the run: it marks the
 * migration as done, asks the person, and on a yes replaces the files, then moves the connection
 * entries and then the mail entries. Replacing the files has to come first, because the later
 * steps edit their contents in memory through UserConfig and ProductConfig until ReleaseStores
 * drops both. Windows paths in the copied settings are mapped or removed, and the removed ones
 * wait in m_notCarriedOver until TellNotCarriedOver shows them. Steps that catch an AppError hand
 * it to their TraceScope; when that returns, the next step still runs.
 */
#include "updates/upgrade_mgr.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/file_helpers.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/old_config_store_file.h"
#include "platform/prompt.h"
#include "platform/registry_access.h"
#include "platform/screen_helper.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "platform/wine_paths.h"
#include "services/custom_config.h"
#include "services/version_specific_info.h"
#include "shell/settings_file.h"
#include "updates/upgrade_mgr_private.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace UpgradeMgrPrivate {

QString ApplicationFolder()
{
    return AppIdentity::Instance().UserDataFolder();
}

QString SettingsIni()
{
    return AppIdentity::Instance().SettingsFile();
}

void SetPointer(int pointer)
{
    CommonModule::GetScreen().SetMousePointer(pointer);
}

// Reads the file afresh on each call, so the keys are those on disk now and not those of an
// IniFile someone else is still editing.
QStringList IniKeys(const QString& file, const QString& section)
{
    IniFile ini(file);
    ini.Load();
    return ini.Keys(section);
}

QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement)
{
    // An empty search text would match at every position and scatter the replacement through the
    // whole string, so the text goes back unchanged.
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replacement, Qt::CaseInsensitive);
}

} // namespace UpgradeMgrPrivate

using namespace UpgradeMgrPrivate;

namespace {

const QString Module = QStringLiteral("CUpgradeMgr");

// Holds the name given to SetUpgradeEventName for the whole process. As a static inside a function
// it is built on first use, whatever order other static objects are built in.
QString& UpgradeEventNameOverride()
{
    static QString name;
    return name;
}

// A value of the user configuration that may be enciphered with the key of
// stored passwords: enciphered when it is plain, left as it is when it is not.
QString EncipheredCredential(const QString& value)
{
    // The IsEnciphered test makes a repeated call harmless: a logon value that
    // EncryptLogonCredentials has enciphered comes through here again in CopyConnectionSetting and
    // must not be enciphered twice.
    if (value.isEmpty() || StringCipher::IsEnciphered(value))
        return value;
    bool ok = true;
    const QString enciphered = StringCipher::Encipher(value, StringCipher::StoredPasswordKey(), &ok);
    return ok ? enciphered : value;
}

} // namespace

CUpgradeMgr::CUpgradeMgr() = default;
CUpgradeMgr::~CUpgradeMgr() = default;

// ---------------------------------------------------------------- the flag

bool CUpgradeMgr::Upgraded() const
{
    return SettingsFile::Application::Upgraded.Text() == QLatin1String("4.0");
}

// False writes an empty text, which Upgraded does not accept as "4.0", so the next start would run
// the migration again.
void CUpgradeMgr::SetUpgraded(bool upgraded)
{
    SettingsFile::Application::Upgraded.Write(upgraded ? QStringLiteral("4.0") : QString());
}

void CUpgradeMgr::SetDefaultTemplateTheme()
{
    CommonProcs::WriteSetting(SettingsIni(), QStringLiteral("Application"), QStringLiteral("TemplateTheme"),
                              QStringLiteral("4"));
}

// ---------------------------------------------------------------- the earlier installation

QString CUpgradeMgr::WindowsDirectory()
{
    // Only a folder that was found is remembered; while the result is empty, each call asks
    // WinePaths again.
    if (m_windowsDirectory.isEmpty())
        m_windowsDirectory = WinePaths::WindowsDirectory();
    return m_windowsDirectory;
}

QString CUpgradeMgr::MapOldPath(const QString& path)
{
    return WinePaths::MapPath(path);
}

QString CUpgradeMgr::FirstExisting(const QString& folder, const QStringList& names)
{
    if (folder.isEmpty())
        return {};
    // The order of the names is their priority: the first hit wins, even when later names exist
    // too. The path returned is the one LookUpFile gave, which may differ in letter case from the
    // name asked for.
    for (const QString& name : names) {
        const QString path = CommonProcs::LookUpFile(CommonProcs::JoinPath(folder, name));
        if (CommonProcs::FileExists(path))
            return path;
    }
    return {};
}

// Tries the sources from newest to oldest and stops at the first that gives a path: the registry
// key of 3.0, that of 2.0, then three INI files of the Windows folder. The answer is cached once
// it is not empty; a failed search is repeated on the next call.
QString CUpgradeMgr::PreviousAppPath()
{
    if (!m_previousAppPath.isEmpty())
        return m_previousAppPath;
    TraceScope trace(Module, QStringLiteral("Property Get PreviousAppPath"));
    try {
        const QString hive = QString::fromLatin1(RegistryAccess::CurrentUser);
        QString path = RegistryAccess::ReadValue(hive, QStringLiteral("Software\\Brightmoor Software\\Serpcompass\\Opal 3.0"),
                                                 QStringLiteral("Path"));
        if (path.isEmpty())
            path = RegistryAccess::ReadValue(hive, QStringLiteral("Software\\Brightmoor Software\\Serpcompass\\Opal 2.0"),
                                             QStringLiteral("Path"));
        if (path.isEmpty() && !WindowsDirectory().isEmpty()) {
            for (const char* name : {"serpco2.ini", "Serpco.ini", "Serpco30.ini"}) {
                const QString ini = CommonProcs::LookUpFile(CommonProcs::JoinPath(WindowsDirectory(), QString::fromLatin1(name)));
                path = CommonProcs::ReadSetting(ini, QStringLiteral("Application"), QStringLiteral("Path"));
                if (!path.isEmpty())
                    break;
            }
        }
        // Both kinds of trailing separator go before the path is mapped: "C:\SC\\" becomes
        // "C:\SC". The size test leaves at least one character, so a lone "\" stays as it is.
        while (path.size() > 1 && (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))))
            path.chop(1);
        if (path.isEmpty())
            return {};
        // The path is kept in both forms, as it was written and as it is reached on this machine.
        // The handler below clears both, so that an error in the mapping cannot leave one set
        // without the other.
        m_previousAppPathWritten = path;
        m_previousAppPath = CommonProcs::StripTrailingSeparator(MapOldPath(path));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        m_previousAppPath.clear();
        m_previousAppPathWritten.clear();
    }
    return m_previousAppPath;
}

QString CUpgradeMgr::PreviousExePath()
{
    if (!m_previousExePath.isEmpty())
        return m_previousExePath;
    // An empty PreviousAppPath makes FirstExisting return "" at once, so no program is looked for
    // when no earlier folder is known.
    m_previousExePath = FirstExisting(PreviousAppPath(), {QStringLiteral("SCOpal20.exe"), QStringLiteral("SCOpal.exe"),
                                                          QStringLiteral("SC.exe"), QStringLiteral("Serpcompass3.exe")});
    return m_previousExePath;
}

// ---------------------------------------------------------------- copying stores

bool CUpgradeMgr::CopyConfigStoreFile(const QString& source, const QString& target)
{
    // Tries the earlier layout first and our own second. Either way the values end up in one
    // ConfigStore and reach the target through its Save, so the target is not written before the
    // source has been read.
    TraceScope trace(Module, QStringLiteral("Function CopyConfigStoreFile"));
    ConfigStore store;
    QString why;
    if (!OldConfigStoreFile::ReadInto(source, store, &why)) {
        // A store of ours: read from a copy, so that nothing beside the old
        // file is touched, and taken only when it reads whole.
        const QString copy = CommonProcs::CreateParentFolders(target)
            ? CommonProcs::NewFileName(CommonProcs::FolderPart(target), QStringLiteral("carried"))
            : QString();
        // The tests run left to right and stop at the first failure: no name when the target's
        // folder cannot be made, then the copy, then the load. QFile::copy refuses to overwrite,
        // so the name has to be an unused one. A load that succeeds is still not enough, since a
        // store that reports a damaged file is turned down as well.
        const bool whole = !copy.isEmpty() && QFile::copy(source, copy) && store.Load(copy) &&
                           store.DamagedFile().isEmpty();
        // The working copy goes whether or not it could be read, so a refused store leaves nothing
        // behind in the target's folder.
        if (!copy.isEmpty())
            QFile::remove(copy);
        if (!whole) {
            TraceLog::Instance().Note(
                QStringLiteral("%1 is not carried over: it is no store that can be read (%2).").arg(source, why));
            return false;
        }
    }
    if (!CommonProcs::CreateParentFolders(target) || !store.Save(target)) {
        TraceLog::Instance().Note(QStringLiteral("%1 cannot be written: %2").arg(target, store.SaveError()));
        return false;
    }
    return true;
}

bool CUpgradeMgr::CopyDataStoreFile(const QString& source, const QString& target)
{
    // The probe only answers whether the file can be read as a record store; its contents are not
    // used. What reaches the target is a copy of the file itself, unlike in CopyConfigStoreFile,
    // which writes the values out anew.
    CDataStore probe;
    probe.SetFileName(source);
    if (!CommonProcs::FileExists(source) || !probe.Load(false)) {
        TraceLog::Instance().Note(QStringLiteral("%1 is not carried over: it is no record store that can be read.").arg(source));
        return false;
    }
    return modSerpcompass::FileCopy(source, target, true);
}

// ---------------------------------------------------------------- settings files

namespace {

const QString ListSerialName = QStringLiteral("UpdateListSerial");

// The serial of the last list of updates accepted, as the user configuration holds it (0: none).
qint64 ListSerialIn(const QString& userFile)
{
    if (!CommonProcs::FileExists(userFile))
        return 0;
    ConfigStore store;
    store.Load(userFile);
    // A missing entry gives the default 0, and a text that is no number converts to 0 too, so both
    // count as no list accepted.
    return store.Get(ListSerialName, 0).toLongLong();
}

void KeepListSerial(const QString& userFile, qint64 serial)
{
    if (serial <= 0)
        return;
    ConfigStore store;
    store.Load(userFile);
    // The serial can only rise. With 12 kept and 7 in the carried file, 12 is written; with 15 in
    // the carried file nothing is written and 15 stands.
    if (store.Get(ListSerialName, 0).toLongLong() >= serial)
        return;
    store.Set(ListSerialName, serial);
    if (!store.Save())
        TraceLog::Instance().Note(QStringLiteral("%1 cannot be written: %2").arg(userFile, store.SaveError()));
}

} // namespace

// Handles three groups in turn: the settings INI, the user configuration, then the custom
// definitions with the record store. A group whose old file is not found is passed over and leaves
// our own file as it is.
void CUpgradeMgr::UpgradeSettingsFiles()
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeSettingsFiles"));
    try {
        const QString settings = SettingsIni();
        // 1. The settings INI file.
        QString oldIni = FirstExisting(PreviousAppPath(), {QStringLiteral("serpco20.ini")});
        if (oldIni.isEmpty())
            oldIni = FirstExisting(WindowsDirectory(), {QStringLiteral("serpco20.ini"), QStringLiteral("serpco2.ini"),
                                                        QStringLiteral("serpco.ini")});
        if (!oldIni.isEmpty()) {
            // What this installation keeps in its settings that the earlier one
            // never had: the keys of its enciphered values and the Windows folder.
            const QString secretsSection = QString::fromLatin1(StringCipher::SecretsSection);
            QList<std::pair<QString, QString>> secrets;
            // These values have to be read before the FileCopy below, which replaces the settings
            // file as a whole. Afterwards they could no longer be recovered, and what was
            // enciphered with those keys could not be read.
            for (const QString& key : IniKeys(settings, secretsSection))
                secrets.append({key, CommonProcs::ReadSetting(settings, secretsSection, key)});
            const QString windows = CommonProcs::ReadSetting(settings, QStringLiteral("Application"),
                                                             QStringLiteral("WindowsDirectory"));
            if (modSerpcompass::FileCopy(oldIni, settings, true)) {
                if (!secrets.isEmpty())
                    CommonProcs::WriteSection(settings, secretsSection, secrets);
                if (!windows.isEmpty())
                    CommonProcs::WriteSetting(settings, QStringLiteral("Application"), QStringLiteral("WindowsDirectory"),
                                              windows);
                // These came in with the copied file and belong to the earlier installation;
                // "Path", for one, is the entry PreviousAppPath reads to find the earlier folder.
                // Writing an empty text blanks them.
                for (const char* key : {"Version", "OVer", "Path"})
                    CommonProcs::WriteSetting(settings, QStringLiteral("Application"), QString::fromLatin1(key), QString());
                // The editor moves to its new section and key before MapSettingsPaths runs, so the
                // moved value is mapped or dropped like the others. A value such as
                // "C:\Tools\edit.exe" is removed there under the name WebPageEditorPath, and is
                // listed to the user under that name.
                const QString editor = CommonProcs::ReadSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("EditorName"));
                CommonProcs::WriteSetting(settings, QStringLiteral("Application"), QStringLiteral("WebPageEditorPath"), editor);
                CommonProcs::WriteSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("EditorName"), QString());
                CommonProcs::WriteSetting(settings, QStringLiteral("Generator"), QStringLiteral("DefaultTemplate"),
                                          CommonProcs::JoinPath(ApplicationFolder(), QStringLiteral("default-template400.htm")));
                MapSettingsPaths(settings);
            }
        }
        // 2. The user configuration.
        bool clear = false;
        QString oldUser = FirstExisting(PreviousAppPath(), {QStringLiteral("scuser20.cfg")});
        if (oldUser.isEmpty())
            oldUser = FirstExisting(WindowsDirectory(), {QStringLiteral("scuser20.cfg")});
        if (oldUser.isEmpty()) {
            // These two names are looked for only when no scuser20.cfg was found in either folder.
            // A file found under them sets clear, which has its logon name and password enciphered
            // once it is in place.
            oldUser = FirstExisting(WindowsDirectory(), {QStringLiteral("scuser2.cfg"), QStringLiteral("scuser.cfg")});
            clear = !oldUser.isEmpty();
        }
        // The number of the last list of updates this installation accepted stays
        // (never the carried file's lower one): the way back to an older list stays shut.
        const QString userFile = modVersionSpecificInfo::GetUserConfigFile();
        // Has to be read before CopyConfigStoreFile overwrites the file that holds it. When that
        // copy fails, the file still has its own serial and KeepListSerial is not needed.
        const qint64 keptSerial = ListSerialIn(userFile);
        if (!oldUser.isEmpty() && CopyConfigStoreFile(oldUser, userFile)) {
            KeepListSerial(userFile, keptSerial);
            if (clear)
                EncryptLogonCredentials();
        }
        // 3. The user's own engine definitions and the Submitter's data store.
        if (!PreviousAppPath().isEmpty() && PreviousAppPath() != ApplicationFolder()) {
            // The folder test above matters because these copies go from the earlier folder into
            // the user data folder; with one folder serving as both, a file could be its own
            // source and target.
            const QString custom = FirstExisting(PreviousAppPath(), {QStringLiteral("custom.cfg")});
            if (!custom.isEmpty())
                CopyConfigStoreFile(custom, AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName()));
            const QString submitter = FirstExisting(PreviousAppPath(), {QStringLiteral("submitter.dat")});
            if (!submitter.isEmpty())
                CopyDataStoreFile(submitter, AppIdentity::Instance().UserDataFile(QStringLiteral("scdata40.dat")));
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

namespace {

// A Windows program: it has no counterpart that runs here.
bool IsWindowsProgram(const QString& path)
{
    // Judges by the ending of the name alone, so the file need not exist; "C:\Tools\EDIT.EXE"
    // counts, since letter case is ignored.
    for (const char* extension : {".exe", ".com", ".bat", ".cmd", ".pif", ".lnk"}) {
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A value written as a Windows path: a drive ("C:\...", "d:/...") or a network share.
bool IsWindowsPath(const QString& value)
{
    // The size test keeps a bare "C:" from counting as a path; at least one more character has to
    // follow the colon.
    return (value.size() > 2 && WinePaths::HasDriveLetter(value)) || value.startsWith(QLatin1String("\\\\"));
}

} // namespace

// Each Windows path ends in one of two ways: rewritten to its place here, or removed and listed.
// Values in other forms, such as the default template that UpgradeSettingsFiles has just set, are
// left alone.
void CUpgradeMgr::MapSettingsPaths(const QString& settings)
{
    TraceScope trace(Module, QStringLiteral("Sub MapSettingsPaths"));
    IniFile ini(settings);
    if (!ini.Load())
        return;
    bool changed = false;
    for (const QString& section : ini.Sections()) {
        for (const QString& key : ini.Keys(section)) {
            if (CommonProcs::SameText(section, QStringLiteral("Application"))
                && CommonProcs::SameText(key, QStringLiteral("WindowsDirectory")))
                continue; // ours: the folder the earlier installation was found through
            const QString value = ini.Value(section, key);
            if (!IsWindowsPath(value))
                continue;
            // A network share has no place in the prefix, so it gets an empty mapping and falls
            // through to the removal below.
            const QString mapped = value.startsWith(QLatin1String("\\\\")) ? QString() : MapOldPath(value);
            changed = true;
            // The program test looks at the old value and holds even when the mapped file exists.
            // "D:\Reports\a.htm" is kept if its mapped file is there; "D:\Tools\a.exe" is removed
            // in any case.
            if (!mapped.isEmpty() && !IsWindowsProgram(value) && QFileInfo::exists(mapped)) {
                ini.SetValue(section, key, mapped);
                continue;
            }
            ini.RemoveKey(section, key);
            m_notCarriedOver.append(QStringLiteral("[%1] %2 = %3").arg(section, key, value));
        }
    }
    if (changed && !ini.Save())
        TraceLog::Instance().Note(QStringLiteral("The mapped paths of the settings could not be written: %1").arg(ini.SaveError()));
    for (const QString& left : m_notCarriedOver)
        TraceLog::Instance().Note(QStringLiteral("Not carried over (no such place on this machine): %1").arg(left));
}

void CUpgradeMgr::TellNotCarriedOver()
{
    if (m_notCarriedOver.isEmpty())
        return;
    Prompt::Message(QStringLiteral("These settings of the earlier version name programs or places that do not exist on "
                                   "this machine, so their defaults are used instead. You can set them again in the "
                                   "program's settings.\r\n\r\n")
                        + m_notCarriedOver.join(QStringLiteral("\r\n")),
                    PromptButtons::Ok, PromptIcon::Information,
                    CommonModule::GetLocalizedString(10522, QStringLiteral("Copy Settings?")));
    // Emptied once shown, so that a second call does not repeat the message.
    m_notCarriedOver.clear();
}

void CUpgradeMgr::EncryptLogonCredentials()
{
    TraceScope trace(Module, QStringLiteral("Sub EncryptLogonCredentials"));
    try {
        ConfigStore store;
        store.Load(modVersionSpecificInfo::GetUserConfigFile());
        bool changed = false;
        for (const char* name : {"RASUserName", "RASUserPassword"}) {
            const QString key = QString::fromLatin1(name);
            const QString value = store.Get(key, QString()).toString();
            const QString enciphered = EncipheredCredential(value);
            // An empty or already enciphered value comes back unchanged, so the file is saved only
            // when at least one of the two entries was really altered.
            if (enciphered != value) {
                store.Set(key, enciphered);
                changed = true;
            }
        }
        if (changed)
            store.Save();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// ---------------------------------------------------------------- connection and e-mail settings

ConfigStore& CUpgradeMgr::UserConfig()
{
    // Loaded on first use and then shared by the connection and mail steps: what one step sets or
    // deletes, the other sees, and nothing reaches the disk before a Save. A first use before
    // UpgradeSettingsFiles has put the carried file in place would keep the old contents, and a
    // later Save would write them over it.
    if (!m_userConfig) {
        m_userConfig = std::make_unique<ConfigStore>();
        m_userConfig->Load(modVersionSpecificInfo::GetUserConfigFile());
    }
    return *m_userConfig;
}

ConfigStore& CUpgradeMgr::ProductConfig()
{
    if (!m_productConfig) {
        m_productConfig = std::make_unique<ConfigStore>();
        // The first start migrates before the shipped files are in the data
        // folder: put them there first, or the few values written here would
        // become the whole product configuration.
        AppIdentity::Instance().CopyMissingDataFiles();
        // The product configuration is a plain store here, as start-up loads it.
        const bool loaded = m_productConfig->Load(CommonProcs::LookUpFile(
            AppIdentity::Instance().UserDataFile(AppIdentity::Instance().EngineConfigFileName())));
        // A store that did not load is handed out without the filler entries and without a save,
        // so no file is made from it here. It also stays cached, so the load is not tried again
        // until ReleaseStores.
        if (!loaded)
            return *m_productConfig;
        bool filled = false;
        for (const char* name : {"DummyValue", "DummyValue2"}) {
            if (m_productConfig->Get(QString::fromLatin1(name), QString()).toString().isEmpty()) {
                m_productConfig->Set(QString::fromLatin1(name), QStringLiteral("Filler"));
                filled = true;
            }
        }
        if (filled)
            m_productConfig->Save();
    }
    return *m_productConfig;
}

void CUpgradeMgr::ReleaseStores()
{
    // Nothing is saved here. The steps that change the stores save them themselves, and a later
    // use of UserConfig or ProductConfig reads the file again.
    m_userConfig.reset();
    m_productConfig.reset();
}

// Moves an entry more than it copies it: the old one is taken out of its place, then the value
// goes to WriteConnectionSetting. bInSCUserCfg chooses the place, the user configuration or
// section "Connecting" of the settings file.
void CUpgradeMgr::CopyConnectionSetting(const QString& sEntry, bool bInSCUserCfg)
{
    TraceScope trace(Module, QStringLiteral("Sub CopyConnectionSetting"),
                     {{QStringLiteral("sEntry"), sEntry}, {QStringLiteral("bInSCUserCfg"), bInSCUserCfg}});
    try {
        // A marker in place of an empty default, so that an entry that is absent can be told from
        // one that is present but empty. An absent entry returns early and does not touch the new
        // setting.
        const QString absent = QStringLiteral("*DEF*");
        QString value;
        if (bInSCUserCfg) {
            value = UserConfig().Get(sEntry, absent).toString();
            UserConfig().Delete(sEntry);
        } else {
            value = CommonProcs::ReadSetting(SettingsIni(), QStringLiteral("Connecting"), sEntry, absent);
            CommonProcs::WriteSetting(SettingsIni(), QStringLiteral("Connecting"), sEntry, QString());
        }
        if (value == absent)
            return;
        // Needed even after EncryptLogonCredentials, which runs only for files found under the
        // older names; a plain value from scuser20.cfg is enciphered here.
        if (sEntry == QLatin1String("RASUserName") || sEntry == QLatin1String("RASUserPassword"))
            value = EncipheredCredential(value);
        CommonProcs::WriteConnectionSetting(sEntry, value);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CUpgradeMgr::UpgradeConnectionSettings()
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeConnectionSettings"));
    try {
        // The two lists say where the earlier version kept each entry, which decides the second
        // argument of CopyConnectionSetting. A name put in the wrong list would be looked for in
        // the wrong file and passed over as absent.
        static const char* const inUserConfig[] = {"RASEntryName", "RASUserName", "RASUserPassword", "AutoConnect",
                                                   "HangUpPrompt", "ConnectionPreference", "ConnectionPreference2"};
        static const char* const inSettings[] = {"ProxyServer", "HTTPPort", "ProxyType", "ProxyInitialized",
                                                 "DedicatedTimeout", "AllowBlankPassword"};
        for (const char* entry : inUserConfig)
            CopyConnectionSetting(QString::fromLatin1(entry), true);
        for (const char* entry : inSettings)
            CopyConnectionSetting(QString::fromLatin1(entry), false);
        // The deletions from the user configuration were made in memory only; this one save writes
        // them together. The entries of the settings file need none, as each was written straight
        // away.
        UserConfig().Save();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CUpgradeMgr::UpgradeSMTPSettings()
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeSMTPSettings"));
    try {
        // Each row pairs the name in the product configuration with the name in the user
        // configuration. Two of them differ, so an SMTPsubject arrives as SMTPreporterSubject.
        static const std::pair<const char*, const char*> rows[] = {{"SMTPfrom", "SMTPfrom"},
                                                                   {"SMTPsubject", "SMTPreporterSubject"},
                                                                   {"SMTPtemplate", "SMTPreporterTemplate"},
                                                                   {"SMTPserver", "SMTPserver"}};
        bool changed = false;
        for (const auto& [productName, userName] : rows) {
            const QString product = QString::fromLatin1(productName);
            const QString user = QString::fromLatin1(userName);
            QString value = ProductConfig().Get(product, QString()).toString();
            if (product == QLatin1String("SMTPtemplate")) {
                // The template is the one row that never ends up empty: when the old value is
                // missing or its mapped file does not exist, the template in our own folder stands
                // in.
                if (value.isEmpty() || !CommonProcs::FileExists(MapOldPath(value)))
                    value = CommonProcs::JoinPath(ApplicationFolder(), QStringLiteral("ReporterEmailTemplate4.txt"));
                else
                    value = MapOldPath(value);
            }
            // No mail server is known here when the earlier one had none.
            if (value.isEmpty())
                continue;
            // A value the user configuration already holds wins. The row is then skipped as a
            // whole, so the product entry is not deleted either.
            if (!UserConfig().Get(user, QString()).toString().isEmpty())
                continue;
            UserConfig().Set(user, value);
            ProductConfig().Delete(product);
            changed = true;
        }
        if (changed) {
            // The product store is written only over a file that exists. If it could not be loaded
            // for want of a file, saving would create one holding next to nothing.
            if (CommonProcs::FileExists(ProductConfig().FileName()))
                ProductConfig().Save();
            UserConfig().Save();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// ---------------------------------------------------------------- the driver

void CUpgradeMgr::Upgrade(bool& bUserDidUpgrade)
{
    // bUserDidUpgrade is only ever set to true here, so the caller has to pass it in as false. If
    // it comes in true, SignalUpgradeEvent is not called even though nothing was migrated.
    TraceScope trace(Module, QStringLiteral("Sub Upgrade"));
    try {
        if (!Upgraded()) {
            SetPointer(11);
            // Has to be read before the flag is set. The comparison below is one of text: an empty
            // value or "3.0" sorts before "4.0" and gets the default theme, while "4.1" does not.
            const QString oldValue = SettingsFile::Application::Upgraded.Text();
            // Set before the question is asked, so the offer is made once: a no, or an earlier
            // installation that is not found, does not bring it back at the next start.
            SetUpgraded(true);
            if (oldValue < QLatin1String("4.0"))
                SetDefaultTemplateTheme();
            // Stands outside the question on purpose of order: it runs even when no earlier
            // installation is found or the person declines.
            RemoveOldSchedulerLinks();
            // Both have to hold: a folder recorded by the earlier version, and one of its programs
            // still in it. A leftover registry path whose program is gone raises no question.
            if (!PreviousAppPath().isEmpty() && CommonProcs::FileExists(PreviousExePath())) {
                const QString product = AppIdentity::Instance().DisplayName();
                const QString text = CommonProcs::FillPlaceholders(
                    CommonModule::GetLocalizedString(
                        10521, QStringLiteral("A previous version of %1 was found in %2. Would you like to copy your "
                                              "existing %1 settings for use in %3?")),
                    {QStringLiteral("%1"), product, QStringLiteral("%2"), PreviousAppPath(), QStringLiteral("%3"),
                     product + QStringLiteral(" 4.0")});
                if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question,
                                    CommonModule::GetLocalizedString(10522, QStringLiteral("Copy Settings?"))) ==
                    PromptAnswer::Yes) {
                    // The order matters. The first call may replace the settings file and the user
                    // configuration, which the next two read and change; the stores are dropped
                    // only after both have saved.
                    UpgradeSettingsFiles();
                    UpgradeConnectionSettings();
                    UpgradeSMTPSettings();
                    ReleaseStores();
                    UpgradeReportTemplates();
                    // Repeated because UpgradeSettingsFiles may have put the earlier settings file
                    // over ours, and the flag set above would have gone with it.
                    SetUpgraded(true);
                    bUserDidUpgrade = true;
                    TellNotCarriedOver();
                }
            }
        }
        if (!bUserDidUpgrade)
            SignalUpgradeEvent();
        SetPointer(0);
    } catch (const AppError& error) {
        // The pointer has to be put back before the error is passed on, since ReportOrRethrow may
        // leave this method.
        SetPointer(0);
        trace.ReportOrRethrow(error);
    }
}

// ---------------------------------------------------------------- the upgrade event

QString CUpgradeMgr::UpgradeEventName()
{
    // An empty override counts as none, so SetUpgradeEventName with an empty text brings back the
    // default. For user id 1000 that is "/SC3UpgradeEvent.1000", which keeps the users of one
    // machine apart.
    if (!UpgradeEventNameOverride().isEmpty())
        return UpgradeEventNameOverride();
    return QStringLiteral("/SC3UpgradeEvent.") + QString::number(::getuid());
}

void CUpgradeMgr::SetUpgradeEventName(const QString& name)
{
    UpgradeEventNameOverride() = name;
}
