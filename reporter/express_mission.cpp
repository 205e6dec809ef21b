/*
 * Builds a new mission from a template and saves it under an unused file name, with no window code
 * of its own. LoadExpressTemplate finds the template, takes a slot in the shared mission list and
 * reads the template into it; SaveMission later puts the person's entries over that same record
 * and writes it to disk under the mission lock. m_missionIndex links the two steps, so a save
 * without a held slot is refused, and FreeSlot ends the sequence. The static functions hold no
 * mission state: they work out file names, titles and keyword text from their arguments. Loading,
 * saving, importing and locking catch AppError and pass it to the trace scope, which may throw it
 * again.
 */
#include "reporter/express_mission.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "engines/results_file_naming.h"
#include "reporter/mission_defaults.h"
#include "net/download/page_title_meta.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "reporter/new_mission.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "shell/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Module = QStringLiteral("frmExpressMission");
const QString TemplateName = QStringLiteral("express_template.cfg");

// Shared by all instances and not owned: SetHost just stores the pointer and nothing here deletes
// it. It is null until a host is registered, so whoever calls Host must allow for that.
IExpressMissionHost* g_host = nullptr;

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// The folder with one "/" after it, or nothing for an empty folder.
QString FolderPrefix(const QString& folder)
{
    // An empty folder has to stay empty, because a lone "/" before the file name would turn a
    // relative name into one at the root of the file system.
    if (folder.isEmpty())
        return {};
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

void ExpressMission::SetHost(IExpressMissionHost* host)
{
    g_host = host;
}

IExpressMissionHost* ExpressMission::Host()
{
    return g_host;
}

ExpressMission::ExpressMission(const QString& templateFile)
    : m_templateName(templateFile.isEmpty() ? TemplateName : templateFile)
{
}

// Just the lock is given up here. The slot stays in the mission list until FreeSlot is called, so
// a finished mission can outlive this object.
ExpressMission::~ExpressMission()
{
    ReleaseMissionLock();
}

qint32 ExpressMission::ExpressMissionType()
{
    bool number = false;
    // A setting that is not a number counts as 0. The cast cuts a fraction toward zero, so 1.9
    // would be read as 1.
    const double value = Setting::ToNumber(SettingsFile::Application::ExpressMissionType.Text(), &number);
    return number ? static_cast<qint32>(value) : 0;
}

void ExpressMission::SetExpressMissionType(qint32 type)
{
    SettingsFile::Application::ExpressMissionType.Write(QString::number(type));
}

bool ExpressMission::CheckIfTemplateFileExists()
{
    // A bare name is the user's own template in the user data folder (the
    // engines it offers changed there), else the one shipped in the program data.
    QString path = m_templateName;
    // A name with a "/" in it is taken as a path exactly as given, without a second try in the
    // data folders.
    if (!m_templateName.contains(QLatin1Char('/'))) {
        path = AppIdentity::Instance().UserDataFile(m_templateName);
        if (!Exists(path))
            path = AppIdentity::Instance().ProgramDataFile(m_templateName);
    }
    if (Exists(path)) {
        m_templateFile = path;
        return true;
    }
    // For a bare name, path now holds the program data location, the last one tried, so that is
    // the one the box names.
    Prompt::Message(QStringLiteral("Can not find template file: ") + path, PromptButtons::Ok, PromptIcon::Critical,
                    AppIdentity::Instance().DisplayName());
    SetExpressMissionType(2);
    return false;
}

bool ExpressMission::LoadExpressTemplate()
{
    TraceScope trace(Module, QStringLiteral("Sub LoadExpressTemplate"));
    try {
        if (!CheckIfTemplateFileExists())
            return false;
        // A second load reuses the slot already held, so trying again after a failed read does not
        // take another one.
        if (m_missionIndex < 0)
            m_missionIndex = MissionModule::TakeMissionSlot();
        m_locks.SetMissionIndex(m_missionIndex);
        MissionDataType& record = GlobalModule::MissionData()[m_missionIndex];
        const bool read = MissionModule::ReadMissionFromFile(record, m_templateFile);
        // In an unattended run no box may wait for an answer. A failed read then carries on and
        // fills the slot entry as usual, and the caller learns of the failure from the returned
        // value alone.
        if (!read && !GlobalModule::UnattendedRun()) {
            Prompt::Message(Localized(9848, "Error reading the mission from disk.\r\rTip: Make sure you are trying to "
                                            "open a Mission (.MIS) file and NOT an HTM or HTML document. To view the "
                                            "reports for a prior Mission, open the Mission file and then click the "
                                            "Results button."),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(9849, "Read Error"));
            return false;
        }
        // MissionSlots is indexed with the position of the record in MissionData, so the two lists
        // have to be brought into step before the access below. SaveMission does the same.
        MissionModule::SyncMissionSlots();
        MissionSlotType& slot = GlobalModule::MissionSlots()[m_missionIndex];
        // The slot carries the template's path until SaveMission replaces it with the path of the
        // new mission.
        slot.FileName = m_templateFile;
        slot.Form = nullptr;
        return read;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

// The answer refers straight into the shared list, so do not keep it across FreeSlot. Without a
// valid index it refers to a static blank record, which spares callers a null check. The upper
// bound covers a list that has become shorter than the index.
const MissionDataType& ExpressMission::Record() const
{
    static const MissionDataType blank;
    if (m_missionIndex < 0 || m_missionIndex >= GlobalModule::MissionData().size())
        return blank;
    return GlobalModule::MissionData()[m_missionIndex];
}

void ExpressMission::FreeSlot()
{
    if (m_missionIndex < 0)
        return;
    MissionModule::DeleteMission(m_missionIndex);
    // With -1 a second FreeSlot does nothing, Record answers blank and SaveMission returns false,
    // so an index that may belong to another mission by then is not used again.
    m_missionIndex = -1;
}

// Without padding, 5 March 2024 gives "expressMission_352024.mis". Two dates can share a name: 11
// January and 1 November both give "1112024". ChooseFileName settles that by adding a number.
QString ExpressMission::FallbackFileName(const QDate& today)
{
    return QStringLiteral("expressMission_%1%2%3.mis").arg(today.month()).arg(today.day()).arg(today.year());
}

QString ExpressMission::ChooseFileName(const QString& missionsFolder, const QString& domain, const QDate& today)
{
    const QString namePart = modSerpcompass::DomainToFilename(domain, QString(), QStringLiteral(".mis"));
    // A domain that gives no name of its own takes the dated name.
    const QString name =
        (namePart.isEmpty() || namePart == QLatin1String(".mis")) ? FallbackFileName(today) : namePart;
    QString fileName = FolderPrefix(missionsFolder) + name;
    if (Exists(fileName)) {
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
        // The dot has to come after the last slash, or a dot in a folder name would be taken for
        // the start of the extension. In "/a.b/site" the dot is at 2 and the slash at 4, so the
        // whole path is the base and the number goes at its end.
        const bool hasExtension = dot > slash;
        const QString base = hasExtension ? fileName.left(dot) : fileName;
        const QString extension = hasExtension ? fileName.mid(dot) : QString();
        // An existing mission is never written over.
        for (qint64 n = 1;; ++n) {
            // The number is put after the original base each time, not after the previous
            // candidate: with "site.mis" and "site1.mis" present the result is "site2.mis".
            const QString candidate = base + QString::number(n) + extension;
            if (!Exists(candidate)) {
                fileName = candidate;
                break;
            }
        }
    }
    return fileName;
}

std::optional<QString> ExpressMission::AutomaticTitle(const QString& title, const QString& previousDomain,
                                                      const QString& domain)
{
    if (domain.isEmpty())
        return std::nullopt;
    const QString pattern = Localized(8782, "Search Positions for %1");
    // The old automatic title is rebuilt rather than remembered, from the same localized pattern
    // as the new one. With previous domain "alpha" and new domain "beta", the title "search
    // positions for ALPHA" becomes "Search Positions for beta", while "My run" does not match and
    // is kept.
    QString previous = pattern;
    previous.replace(QLatin1String("%1"), previousDomain);
    if (!title.isEmpty() && title.compare(previous, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QString next = pattern;
    return next.replace(QLatin1String("%1"), domain);
}

QString ExpressMission::SummaryKeywords(const QString& keywordBox)
{
    QString text = keywordBox.trimmed();
    // The pair has to be replaced before the single characters, otherwise each CR LF would give
    // two separators. An empty line in the middle still shows: "a", an empty line and "b" become
    // "a, , b".
    text.replace(QLatin1String("\r\n"), QLatin1String(", "));
    text.replace(QLatin1Char('\r'), QLatin1String(", "));
    text.replace(QLatin1Char('\n'), QLatin1String(", "));
    text = text.trimmed();
    // A comma typed after the last keyword is dropped, but just one: "red, blue," becomes "red,
    // blue".
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

std::optional<QString> ExpressMission::ImportKeywords(const QString& domain, const QString& keywordBox,
                                                      const QString& caption)
{
    TraceScope trace(Module, QStringLiteral("SUB cmdMetaTag_Click"), {{QStringLiteral("sDomain"), domain}});
    try {
        if (domain.isEmpty()) {
            Prompt::Message(QStringLiteral("We are unable to download meta keywords for your domain."),
                            PromptButtons::Ok, PromptIcon::Exclamation, AppIdentity::Instance().DisplayName());
            return std::nullopt;
        }
        QString title;
        QString description;
        QString keywords;
        if (!GlobalModule::GetMetaAndTitleFromPage(domain, title, description, keywords, false, false, true))
            return std::nullopt;
        if (keywords.trimmed().isEmpty()) {
            Prompt::Message(QStringLiteral("No meta keywords found for your domain."), PromptButtons::Ok,
                            PromptIcon::None, caption);
            return std::nullopt;
        }
        // A box holding nothing but white space is replaced, not extended, so the imported
        // keywords do not start below blank lines.
        if (keywordBox.trimmed().isEmpty())
            return keywords;
        return keywordBox + QStringLiteral("\r\n") + keywords;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return std::nullopt;
    }
}

bool ExpressMission::SaveMission(const Entries& entries)
{
    TraceScope trace(Module, QStringLiteral("function SaveMission"),
                     {{QStringLiteral("MissionIndex"), QString::number(m_missionIndex)}});
    try {
        // The entries cover just part of a mission; the other settings come from the template
        // record, so there is nothing to save until a slot has been loaded.
        if (m_missionIndex < 0)
            return false;
        const QString folder = GlobalModule::DefaultMissionFolder();
        // The name is chosen anew on each call. If a failed attempt left a file behind, the next
        // try moves on to the next free number.
        m_missionFile = ChooseFileName(folder, entries.domain, Clock::Instance().Now().date());
        MissionModule::SyncMissionSlots();
        GlobalModule::MissionSlots()[m_missionIndex].FileName = m_missionFile;

        // The identifier is spent whatever follows.
        const qint32 id = MissionModule::SpendMissionID();

        MissionDataType& record = GlobalModule::MissionData()[m_missionIndex];
        record.MissionID = static_cast<qint16>(id);
        record.DomainName = entries.domain;
        record.MissionName = entries.title;
        // The Reporter's one default results folder (the one Settings shows
        // and the mission window proposes), a folder of the domain's name in it.
        record.OutputPath = MissionDefaults::ProposedResultsFolder(entries.domain, id);
        record.SMTPtemplate = FolderPrefix(folder) + QStringLiteral("ReporterEmailTemplate4.txt");
        record.SearchKeywords = entries.keywords;
        record.PickedEngines = entries.engines;
        // These two lists run parallel to PickedEngines and need the same length. Three picked
        // engines give three empty strings in each, replacing whatever the template held.
        record.OldEngineName = QStringList(entries.engines.size(), QString());
        record.PickedEnginesDetailError = QStringList(entries.engines.size(), QString());

        // The record is filled in already, so a refused lock leaves the entries in the slot but
        // writes no file.
        if (!GetMissionLock(m_missionFile)) {
            Prompt::Message(Localized(11948, "Unable to overwrite selected mission file because it is currently "
                                             "being used by %1.")
                                .replace(QLatin1String("%1"), AppIdentity::Instance().DisplayName()),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            Localized(9846, "Mission Already In Use"));
            return false;
        }
        const bool written = MissionModule::WriteMissionToFile(record, m_missionFile);
        // The lock is held just for the write and given back before the result is looked at, so it
        // is not kept while an error box waits for the person.
        ReleaseMissionLock();
        if (!written) {
            // The box says what failed ("No space left on device", ...).
            const QString why = MissionModule::LastSaveFailure();
            Prompt::Message(Localized(12822, "Error encountered while saving this mission.")
                                + (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(10972, "Save Error"));
            return false;
        }
        // The results folder is made with the mission, so that its first
        // Start asks nothing.
        QDir().mkpath(record.OutputPath);
        // The mission file is on disk by now, so the outcome of making the folder does not change
        // the answer.
        return true;
    } catch (const AppError& error) {
        // The error may have come while the lock was held. The release has to come first, because
        // the next call may throw again and leave the function.
        ReleaseMissionLock();
        trace.ReportOrRethrow(error);
        return false;
    }
}

QString ExpressMission::MissionFileName() const
{
    return m_missionFile;
}

// An AppError that is not thrown again counts as a lock not obtained, so SaveMission then shows
// its "Mission Already In Use" box.
bool ExpressMission::GetMissionLock(const QString& sMissionFile)
{
    TraceScope trace(Module, QStringLiteral("function GetMissionLock"),
                     {{QStringLiteral("sMissionFile"), sMissionFile}});
    try {
        return m_locks.GetMissionLock(sMissionFile);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void ExpressMission::ReleaseMissionLock()
{
    m_locks.ReleaseMissionLock();
}
