/*
 * Keeps the resume file of a mission: what the last run had completed, and under which settings.
 * Init reads the file an earlier object left, decides whether that run can be continued and
 * captures the present settings; SearchCompleted then collects the finished searches. The file is
 * written by the destructor, unless the run is marked completed, so it is absent from disk while a
 * run that has read it is under way. m_LastState holds what was read and m_CurrentState what will
 * be written. Serialize and Deserialize must handle the same fields in the same order, as the
 * format carries no field names.
 */
#include "reporter/mission_state.h"

#include "engines/engine_class.h"

#include "core/data_store_file.h"
#include "core/file.h"
#include "core/file_helpers.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/mission_data.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

const QString Module = QStringLiteral("CMissionState");
constexpr qint32 DamagedFileError = 321; // the system's "bad file format"

// ---- writing ----

class Writer {
public:
    void Int16(qint16 value) { Raw(qToLittleEndian(value)); }
    void Int32(qint32 value) { Raw(qToLittleEndian(value)); }
    // The bits go through a 64-bit integer so that they can be put in little-endian order like the
    // other numbers. The value reads back exactly, with no rounding through text.
    void Double(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Raw(qToLittleEndian(bits));
    }
    // False when the text does not fit its 16-bit length. A text that the
    // ANSI code page holds is written in it; any other is written as UTF-8
    // behind the record store's marker, so that nothing becomes "?".
    bool Text(const QString& text)
    {
        const QByteArray bytes = DataStoreFile::EncodeValue(text);
        // The limit applies to the encoded bytes, not to the characters: 65,535 bytes fit, 65,536
        // do not. The test comes before anything is appended, so a refused text leaves no stray
        // length behind.
        if (bytes.size() > 0xFFFF)
            return false;
        Raw(qToLittleEndian(static_cast<quint16>(bytes.size())));
        m_bytes.append(bytes);
        return true;
    }
    // An empty list is the single 16-bit value 0. Any other list is the dimension count 1, the
    // number of elements, a lower bound of 0 and the texts: "a" and "b" take 2 + 4 + 4 + 3 + 3 =
    // 16 bytes. After false the buffer holds part of a list and has to be thrown away, as
    // Serialize does.
    bool List(const QStringList& list)
    {
        if (list.isEmpty()) {
            Int16(0);
            return true;
        }
        Int16(1);
        Int32(static_cast<qint32>(list.size()));
        Int32(0);
        for (const QString& element : list) {
            if (!Text(element))
                return false;
        }
        return true;
    }
    QByteArray& Bytes() { return m_bytes; }

private:
    template <typename T>
    void Raw(T value)
    {
        // Copies the value's bytes as they lie in memory, so callers must have converted it to
        // little-endian first.
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    QByteArray m_bytes;
};

// ---- reading: every count and length is checked against what is left ----

class Reader {
public:
    // Keeps a reference, not a copy: the byte array must live as long as the reader.
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    qint16 Int16() { return qFromLittleEndian<qint16>(Take(2)); }
    qint32 Int32() { return qFromLittleEndian<qint32>(Take(4)); }
    double Double()
    {
        const quint64 bits = qFromLittleEndian<quint64>(Take(8));
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString Text()
    {
        const quint16 length = qFromLittleEndian<quint16>(Take(2));
        // Take moves past the text and returns a pointer into the file's bytes; the QByteArray
        // built from it makes its own copy for decoding.
        return DataStoreFile::DecodeText(QByteArray(Take(length), length));
    }
    QStringList List()
    {
        const qint16 dimensions = Int16();
        if (dimensions == 0)
            return {};
        if (dimensions != 1)
            Fail(QStringLiteral("a list of %1 dimensions").arg(dimensions));
        const qint32 count = Int32();
        // Read although its value is not used, because the elements start behind it and Left()
        // must count their bytes alone in the test below.
        Int32(); // lower bound
        // Each element takes at least its two length bytes.
        if (count < 0 || count > Left() / 2)
            Fail(QStringLiteral("a list of %1 elements in %2 bytes").arg(count).arg(Left()));
        QStringList list;
        list.reserve(count);
        for (qint32 i = 0; i < count; ++i)
            list.append(Text());
        return list;
    }
    qint64 Left() const { return m_bytes.size() - m_position; }

private:
    // All reading goes through here. The length is tested before the position moves, so no read
    // goes past the end; a short file raises the damaged-file error instead.
    const char* Take(qint64 count)
    {
        if (count > Left())
            Fail(QStringLiteral("the file ends early"));
        const char* data = m_bytes.constData() + m_position;
        m_position += count;
        return data;
    }
    [[noreturn]] static void Fail(const QString& what)
    {
        throw AppError(DamagedFileError, QStringLiteral("Damaged resume file: ") + what,
                       QStringLiteral("CMissionState"));
    }

    const QByteArray& m_bytes;
    qint64 m_position = 0;
};

// Passes on the date without the time of day, so RunDate tells the day of a run but not its hour.
double Today()
{
    return OleDate::FromDateAndTime(Clock::Instance().Now().date());
}

} // namespace

// Releasing the object is what saves the state. An empty file name means there is no mission file
// to save beside, and a completed run leaves nothing to resume.
CMissionState::~CMissionState()
{
    if (m_sFilename.isEmpty() || m_bCompleted)
        return;
    try {
        WriteFile();
    } catch (...) {
        // A destructor lets nothing out; WriteFile reports its own errors.
    }
}

// An empty mission name gives an empty state name, which Init and the destructor both take to mean
// that no file is involved.
QString CMissionState::StateFileName(const QString& missionFileName)
{
    if (missionFileName.isEmpty())
        return {};
    return modSerpcompass::ChangeFileExtension(missionFileName, QStringLiteral("_mi"));
}

// Takes over just the settings that decide whether a run can be continued. Run date and completed
// searches are not part of a mission and keep their defaults.
MissionStateType CMissionState::StateOfMission(const MissionDataType& mission)
{
    MissionStateType state;
    state.DomainName = mission.DomainName;
    state.SearchKeywords = mission.SearchKeywords;
    state.SearchKeywordsCheck = mission.SearchKeywordsCheck;
    state.SearchURLs = mission.SearchURLs;
    state.SearchURLsCheck = mission.SearchURLsCheck;
    state.SearchURLsCheck2 = mission.SearchURLsCheck2;
    state.PickedEngines = mission.PickedEngines;
    state.NumPickedEngines = mission.NumPickedEngines();
    return state;
}

void CMissionState::Init(qint16 nIndex, bool bSave)
{
    // The slots are brought up to date before the index is used, since it picks the file name from
    // one list and the settings from another.
    MissionModule::SyncMissionSlots();
    if (nIndex < 0 || nIndex >= GlobalModule::MissionData().size()) {
        // No such mission: no file to read or write.
        Init(nIndex, QString(), MissionDataType(), bSave);
        return;
    }
    Init(nIndex, GlobalModule::MissionSlots().at(nIndex).FileName, GlobalModule::MissionData()[nIndex], bSave);
}

void CMissionState::Init(qint16 nIndex, const QString& missionFileName, const MissionDataType& mission, bool bSave)
{
    TraceScope trace(Module, QStringLiteral("Sub Init"),
                     {{QStringLiteral("nIndex"), nIndex}, {QStringLiteral("bSave"), bSave}});
    try {
        m_nIndex = nIndex;
        m_sFilename = StateFileName(missionFileName);
        // The same snapshot is compared with the last run and then captured for this one, so both
        // steps see equal settings.
        const MissionStateType settings = StateOfMission(mission);
        if (!m_sFilename.isEmpty() && CommonProcs::FileExists(m_sFilename)) {
            try {
                ReadFile(settings);
            } catch (const AppError& error) {
                // A damaged file is reported and kept (this object replaces it
                // when released); the run still captures its own settings, so
                // that what it completes can be continued.
                trace.ReportOrRethrow(error);
            }
        }
        if (bSave)
            CaptureMission(settings);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Fills m_LastState and sets m_bCanContinue if the settings match. A file that is too old or has
// another header is deleted unread, one that cannot be opened is left alone, and a damaged one
// raises an error before the deletion at the end is reached.
void CMissionState::ReadFile(const MissionStateType& mission)
{
    // What a save of this file killed part-way left beside it goes first.
    FileSaver::RemoveLeftovers(CommonProcs::PlatformPath(m_sFilename));
    const QDateTime modified = QFileInfo(m_sFilename).lastModified();
    // A file exactly MaxAgeSeconds old is still used. A modification time in the future gives a
    // negative age and passes too.
    if (modified.secsTo(Clock::Instance().Now()) > MaxAgeSeconds) {
        CommonProcs::DeleteFiles(m_sFilename);
        return;
    }
    CFile file;
    if (!file.OpenFile(m_sFilename, CFile::ModeBinaryReadWrite))
        return;
    const QByteArray header = file.ReadBytes(static_cast<qint64>(std::strlen(Header)));
    if (header != QByteArray(Header)) {
        // Closed before the deletion, because Windows can refuse to delete a file that is still
        // open.
        file.CloseFile();
        CommonProcs::DeleteFiles(m_sFilename);
        return;
    }
    // A damaged file raises here: it is closed (by the CFile) but kept, and
    // replaced when this object is released.
    m_LastState = Deserialize(file.ReadBytes(file.Length()));
    file.CloseFile();

    const MissionStateType& last = m_LastState;
    // The texts must match exactly, so even a changed line break in the keywords rules out
    // continuing. The stored engine count is held against the length of the mission's present
    // engine list.
    const bool sameSettings = last.DomainName == mission.DomainName && last.SearchKeywords == mission.SearchKeywords &&
                              last.SearchKeywordsCheck == mission.SearchKeywordsCheck &&
                              last.SearchURLs == mission.SearchURLs && last.SearchURLsCheck == mission.SearchURLsCheck &&
                              last.SearchURLsCheck2 == mission.SearchURLsCheck2 &&
                              last.NumPickedEngines == mission.PickedEngines.size();
    if (sameSettings) {
        // With no engines picked there is no list to compare: CaptureMission does not store one in
        // that case.
        if (last.NumPickedEngines < 1) {
            m_bCanContinue = true;
        } else {
            bool equal = true;
            // Engines are compared by position, so the same engines picked in another order do not
            // count as the same settings.
            for (qsizetype i = 0; i < last.PickedEngines.size() && equal; ++i)
                equal = i < mission.PickedEngines.size() && last.PickedEngines.at(i) == mission.PickedEngines.at(i);
            if (equal)
                m_bCanContinue = true;
        }
    }
    // The file goes whether or not the settings matched. Its contents now live in m_LastState, and
    // this object writes a new file when it is released.
    CommonProcs::DeleteFiles(m_sFilename);
}

// Copies field by field instead of assigning the whole state, which would wipe the count of
// completed searches with the mission's default.
void CMissionState::CaptureMission(const MissionStateType& mission)
{
    m_CurrentState.DomainName = mission.DomainName;
    m_CurrentState.SearchKeywords = mission.SearchKeywords;
    m_CurrentState.SearchKeywordsCheck = mission.SearchKeywordsCheck;
    m_CurrentState.SearchURLs = mission.SearchURLs;
    m_CurrentState.SearchURLsCheck = mission.SearchURLsCheck;
    m_CurrentState.SearchURLsCheck2 = mission.SearchURLsCheck2;
    m_CurrentState.NumPickedEngines = mission.NumPickedEngines;
    m_CurrentState.RunDate = Today();
    if (mission.NumPickedEngines >= 1)
        m_CurrentState.PickedEngines = mission.PickedEngines;
}

void CMissionState::CreatePauseState(qint16 nIndex, const QStringList& searchDescriptions)
{
    MissionModule::SyncMissionSlots();
    if (nIndex < 0 || nIndex >= GlobalModule::MissionData().size()) {
        CreatePauseState(nIndex, QString(), MissionDataType(), searchDescriptions);
        return;
    }
    CreatePauseState(nIndex, GlobalModule::MissionSlots().at(nIndex).FileName, GlobalModule::MissionData()[nIndex],
                     searchDescriptions);
}

// Makes a state in which the given searches count as done, without looking at an existing resume
// file. Nothing is written here: the file appears when this object is released, so it must be gone
// before a run can pick the state up.
void CMissionState::CreatePauseState(qint16 nIndex, const QString& missionFileName, const MissionDataType& mission,
                                     const QStringList& searchDescriptions)
{
    TraceScope trace(Module, QStringLiteral("Sub CreatePauseState"), {{QStringLiteral("nIndex"), nIndex}});
    try {
        m_nIndex = nIndex;
        m_sFilename = StateFileName(missionFileName);
        CaptureMission(StateOfMission(mission));
        for (const QString& description : searchDescriptions)
            SearchCompleted(description);
        Prompt::Message(QStringLiteral("Pause file has been created. You can now run the mission and resume."));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// The last run must have completed something, and no more than the new run would make. Of 40
// searches, 12 or 40 completed can be continued, 0 or 41 cannot.
bool CMissionState::CanContinueLastRun(qint32 nNumSearches) const
{
    return m_bCanContinue && m_LastState.NumCompleted > 0 && m_LastState.NumCompleted <= nNumSearches;
}

// Answers 0 when the settings did not match or no file was read. Unlike CanContinueLastRun it does
// not look at the number of completed searches.
double CMissionState::LastRunDate() const
{
    return m_bCanContinue ? m_LastState.RunDate : 0;
}

void CMissionState::SearchCompleted(const QString& EngineDescription)
{
    TraceScope trace(Module, QStringLiteral("Sub SearchCompleted"),
                     {{QStringLiteral("EngineDescription"), EngineDescription}});
    // A null search marks an entry that is known by its text alone. Repeated descriptions are kept
    // and counted again.
    m_completed.append({nullptr, EngineDescription});
    m_CurrentState.NumCompleted = static_cast<qint32>(m_completed.size());
}

void CMissionState::SearchCompleted(std::shared_ptr<const EngineClass> search)
{
    if (!search)
        return;
    TraceScope trace(Module, QStringLiteral("Sub SearchCompleted"),
                     {{QStringLiteral("EngineDescription"), search->Description()}});
    // The search itself is kept, and its description is asked for when the state is needed. The
    // trace above reads the description first because search is null after the move.
    m_completed.append({std::move(search), QString()});
    m_CurrentState.NumCompleted = static_cast<qint32>(m_completed.size());
}

// Builds the list of descriptions from the collected entries, in the order of completion. Both
// SearchCompleted overloads set NumCompleted to the number of entries, so count and list agree as
// Deserialize demands.
MissionStateType CMissionState::Described() const
{
    MissionStateType state = m_CurrentState;
    state.CompletedSearches.clear();
    state.CompletedSearches.reserve(m_completed.size());
    for (const Completed& completed : m_completed)
        state.CompletedSearches.append(completed.search ? completed.search->Description() : completed.description);
    return state;
}

// Refreshes the stored state and returns a reference to it, so a later call also changes what an
// earlier caller still holds.
const MissionStateType& CMissionState::CurrentState() const
{
    m_CurrentState = Described();
    return m_CurrentState;
}

QString CMissionState::ListCompletedSearches() const
{
    TraceScope trace(Module, QStringLiteral("Function ListCompletedSearches"));
    if (!m_bCanContinue || m_LastState.NumCompleted <= 0)
        return {};
    // Descriptions are separated by a zero character, so "a" and "b" give a string of three
    // characters. Deserialize has made sure that the list holds at least NumCompleted entries.
    return m_LastState.CompletedSearches.mid(0, m_LastState.NumCompleted).join(QChar(0));
}

// An empty result means that a text did not fit. It cannot be mistaken for a success, which holds
// at least the eight bytes of RunDate.
QByteArray CMissionState::Serialize(const MissionStateType& state)
{
    Writer out;
    out.Bytes().append(Header);
    bool fits = out.Text(state.DomainName) && out.Text(state.SearchKeywords);
    if (!fits)
        return {};
    out.Int16(state.SearchKeywordsCheck);
    if (!out.Text(state.SearchURLs))
        return {};
    out.Int16(state.SearchURLsCheck);
    out.Int16(state.SearchURLsCheck2);
    out.Int16(state.NumPickedEngines);
    if (!out.List(state.PickedEngines))
        return {};
    out.Int32(state.NumCompleted);
    if (!out.List(state.CompletedSearches))
        return {};
    out.Double(state.RunDate);
    return out.Bytes();
}

// Expects the bytes behind the header, which ReadFile has already read and compared. Each field is
// read in a statement of its own, because the position in the bytes depends on the order of the
// calls.
MissionStateType CMissionState::Deserialize(const QByteArray& bytes)
{
    Reader in(bytes);
    MissionStateType state;
    state.DomainName = in.Text();
    state.SearchKeywords = in.Text();
    state.SearchKeywordsCheck = in.Int16();
    state.SearchURLs = in.Text();
    state.SearchURLsCheck = in.Int16();
    state.SearchURLsCheck2 = in.Int16();
    state.NumPickedEngines = in.Int16();
    state.PickedEngines = in.List();
    // May be smaller than the list that follows but not larger: 2 completed with 3 listed is
    // accepted, 3 with 2 listed is refused below.
    state.NumCompleted = in.Int32();
    state.CompletedSearches = in.List();
    state.RunDate = in.Double();
    // The count must agree with the list it counts.
    if (state.NumCompleted < 0 || state.NumCompleted > state.CompletedSearches.size())
        throw AppError(DamagedFileError,
                       QStringLiteral("Damaged resume file: %1 completed searches, %2 listed")
                           .arg(state.NumCompleted)
                           .arg(state.CompletedSearches.size()),
                       Module);
    return state;
}

void CMissionState::WriteFile() const
{
    TraceScope trace(Module, QStringLiteral("Sub Class_Terminate"), {{QStringLiteral("m_sFilename"), m_sFilename}});
    try {
        // Descriptions are fetched at this moment, so the searches held since their completion are
        // asked for their text here.
        const QByteArray bytes = Serialize(Described());
        if (bytes.isEmpty()) {
            // A text too long for its 16-bit length: no file rather than a
            // file that reads back wrong.
            CommonProcs::DeleteFiles(m_sFilename);
            TraceLog::Instance().Note(QStringLiteral("Resume file not written: a text is over 65,535 bytes"));
            return;
        }
        QString why;
        // A failed save becomes an AppError so that the handler below reports it in the same way
        // as the other errors, with the file name and the reason.
        if (!FileSaver::Save(CommonProcs::PlatformPath(m_sFilename), bytes, &why))
            throw AppError(AppError::FileError, QStringLiteral("Unable to write the resume file '%1': %2").arg(m_sFilename, why),
                           Module);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}
