#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class EngineClass;
struct MissionDataType;

// What decides which searches a Reporter run makes, and which of them a run
// completed. The first seven fields copy the mission record's fields of the
// same names.
struct MissionStateType {
    QString DomainName;
    QString SearchKeywords;
    qint16 SearchKeywordsCheck = 0;
    QString SearchURLs;
    qint16 SearchURLsCheck = 0;
    qint16 SearchURLsCheck2 = 0;
    qint16 NumPickedEngines = 0;
    QStringList PickedEngines;
    qint32 NumCompleted = 0;
    // Descriptions of the completed searches in completion order.
    QStringList CompletedSearches;
    // The day the run started (system date, no time of day).
    double RunDate = 0;

    bool operator==(const MissionStateType&) const = default;
};

// The resume state of a Reporter run: a small binary file beside the mission
// file ("<mission>._mi") that lists the searches an interrupted run completed,
// with the mission settings that decide which searches a run makes. The next
// run of the same mission within two days and with the same settings may skip
// the listed searches.
//
// File layout (little-endian, no padding): the 15 characters
// "MissionState003"; then the fields of MissionStateType in order. A text is a
// 16-bit unsigned byte count and the Windows-1252 bytes; a 16-bit field two
// bytes, NumCompleted four; a list is a 16-bit dimension count, 0 for an empty
// list (nothing follows) or 1, then a 32-bit element count, a 32-bit lower
// bound (0) and the elements as texts; RunDate an IEEE 754 double.
//
// The object writes its file when it is destroyed, unless the run was marked
// completed or the mission has no file. A run holds one object through a
// shared pointer, so "released" means the last holder let it go.
class CMissionState {
public:
    static constexpr const char* Header = "MissionState003";
    // A file is read while it is at most this old (by its modification time
    // against the program's clock); older files are deleted unread.
    static constexpr qint64 MaxAgeSeconds = 48 * 3600;

    CMissionState() = default;
    ~CMissionState();
    CMissionState(const CMissionState&) = delete;
    CMissionState& operator=(const CMissionState&) = delete;

    // Reads, checks and deletes the resume file of the mission in slot nIndex
    // of the mission table; with bSave, captures the mission's settings and
    // today's date for the run that starts.
    void Init(qint16 nIndex, bool bSave);
    // The same for a mission given directly: its file path ("" for a mission
    // never saved) and its record.
    void Init(qint16 nIndex, const QString& missionFileName, const MissionDataType& mission, bool bSave);

    // The pause state (Ctrl+Alt+Shift+P in the mission window): every search
    // that the mission's window would run, given by their descriptions in the
    // order the run's search builder makes them, is listed as completed, so
    // that the next run makes its reports from the pages already saved. The
    // existing file is neither read nor deleted; the file is written when the
    // object is released (none for a mission never saved). Ends with a box.
    void CreatePauseState(qint16 nIndex, const QStringList& searchDescriptions);
    void CreatePauseState(qint16 nIndex, const QString& missionFileName, const MissionDataType& mission,
                          const QStringList& searchDescriptions);

    // Whether the interrupted run can be continued by a run of nNumSearches
    // searches: the file matched and 0 < completed <= nNumSearches.
    bool CanContinueLastRun(qint32 nNumSearches) const;
    // The interrupted run's date when it can be continued, else 0.
    double LastRunDate() const;
    // Appends one completed search of the run now going on.
    void SearchCompleted(const QString& EngineDescription);
    // The same for a search of the run, by its description when the state
    // is read or written: the run holds its searches anyway, and a text for
    // each would be a second copy of what they say.
    void SearchCompleted(std::shared_ptr<const EngineClass> search);
    // The run was carried through: nothing is written on release.
    void MissionCompleted() { m_bCompleted = true; }
    // The completed searches of the interrupted run joined with NUL
    // characters; "" when it cannot be continued or listed none.
    QString ListCompletedSearches() const;

    // Our own accessors, for the run and for tests.
    QString FileName() const { return m_sFilename; }
    const MissionStateType& CurrentState() const;
    const MissionStateType& LastState() const { return m_LastState; }

    // The resume file's path for a mission file: its extension replaced by
    // "_mi" (a name without one gets "._mi"); "" for "".
    static QString StateFileName(const QString& missionFileName);
    // The settings of a mission as the resume state keeps them (fields 1 to 8).
    static MissionStateType StateOfMission(const MissionDataType& mission);
    // The bytes of a resume file holding the state; empty when a text does
    // not fit its 16-bit length (over 65,535 bytes).
    static QByteArray Serialize(const MissionStateType& state);
    // Reads a state from the bytes after the header. Raises AppError for a
    // cut-short or damaged file: every count and length is checked against
    // the bytes that are left.
    static MissionStateType Deserialize(const QByteArray& bytes);

private:
    void ReadFile(const MissionStateType& mission);
    void CaptureMission(const MissionStateType& mission);
    void WriteFile() const;

    // The state of the run going on with its completed searches described.
    MissionStateType Described() const;

    QString m_sFilename;
    qint16 m_nIndex = 0;
    bool m_bCanContinue = false;
    bool m_bCompleted = false;
    // The completed searches of the run going on, in completion order: a
    // search of the run, or a description given as text.
    struct Completed {
        std::shared_ptr<const EngineClass> search;
        QString description;
    };
    QList<Completed> m_completed;
    // (CompletedSearches filled when CurrentState is asked for.)
    mutable MissionStateType m_CurrentState;
    MissionStateType m_LastState;
};
