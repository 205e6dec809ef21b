#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// An INI file with the semantics of Windows profile files.
//
// Sections and keys are compared without regard to letter case. A section
// whose header stands more than once is one section, its parts read in file
// order: listing, reading and writing all see the keys of every part, and
// of duplicate keys the first wins. A value is everything after the first "="
// of its line ("=", "," and ";" included), trimmed of surrounding blanks only.
// Lines starting with ";" are comments. A UTF-8 or UTF-16 byte-order mark and
// CR LF or LF line ends are read; a file without a byte-order mark that is not
// valid UTF-8 is read as Windows-1252. Writing keeps every other line (comments,
// blank lines, unknown lines) as it was, keeps the byte-order mark, the line ends
// and the encoding of the file (a Windows-1252 file stays Windows-1252 unless a
// value needs a character it lacks: then the file becomes UTF-8 with a
// byte-order mark, so that every character reads back as it was; a new file is
// UTF-8), makes the file, its folder and the section when missing, and replaces
// the file atomically. A file larger than MaxFileBytes is not read, and never
// written over.
//
// While a WriteHold is held, saves are held in memory instead: each file saved
// meanwhile is written once, whole and atomically, when the last hold is
// released (start-up writes a dozen defaults; one save of each file does).
// Readers in this process (Load, ReadValue, the one-call writers) see the held
// content; SaveHeldWrites writes everything held at once (before the process ends).
class IniFile {
public:
    class WriteHold {
    public:
        WriteHold();
        // Releases the hold when still held.
        ~WriteHold();
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;
        // Ends this hold; the last one to end writes every file held. False when a
        // held file could not be written (its failure is counted and logged as a
        // failed save). Later calls do nothing and answer true.
        bool Release();
        bool Held() const { return m_held; }

    private:
        bool m_held = true;
    };
    // Writes every file held now, whatever holds are open. False when one failed.
    static bool SaveHeldWrites();
    // Whether the file has content held, not yet written (for tests).
    static bool HasHeldWrite(const QString& path);
    // Before a file is replaced other than through this class (a copy over it):
    // when path names a held file, writes everything held now, so that the
    // replacement is what later readers see and what stays. False when a held
    // file could not be written.
    static bool SaveHeldWritesBeforeReplacing(const QString& path);

    // The most bytes an INI file of the program may hold (settings files are small).
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    explicit IniFile(QString path);

    // Reads the file; a missing or unreadable file reads as empty. False when unreadable
    // (a missing file is not a failure).
    bool Load();
    // Writes the file atomically (its folder is made when missing). False on failure.
    bool Save() const;
    // Why the last Save wrote nothing ("" after one that wrote the file).
    QString SaveError() const { return m_saveError; }

    const QString& Path() const { return m_path; }

    // The value of the key, or defaultValue when the section or key is missing.
    QString Value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool Contains(const QString& section, const QString& key) const;
    // Sets the value (line breaks in it become blanks), adding the key and section when
    // missing. False when the section or key name cannot be stored (empty, a line break,
    // a key with "=" or starting with ";" or "[").
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Removes the key (every duplicate too). True when something was removed.
    bool RemoveKey(const QString& section, const QString& key);
    // Removes the section with its keys and comments inside it. True when it existed.
    bool RemoveSection(const QString& section);
    // Replaces the whole section (every part of it) by the keys given, in their order, where
    // its first part stood (at the end when it is new). False, with nothing changed, when a
    // name cannot be stored (the rules of SetValue).
    bool ReplaceSection(const QString& section, const QList<std::pair<QString, QString>>& keys);

    // Section names in file order, each once (first spelling).
    QStringList Sections() const;
    // Key names of a section in file order, each once (first spelling).
    QStringList Keys(const QString& section) const;

    // The file's lines as they will be written (for tests).
    const QStringList& Lines() const { return m_lines; }

    // Why the file as loaded is no well-formed INI file: "" when it is. Signs of
    // damage are control characters (NUL among them) in a line, a section header
    // without "]", line ends of a carriage return alone, and a file too large to read.
    const QString& Damage() const { return m_damage; }
    // True when the last Load refused the file for its size.
    bool TooLarge() const { return m_tooLarge; }
    // Repairs what Damage() found as the reader already understood it: control
    // characters go, an unclosed header is closed, and the line ends become those
    // of a well-formed file at the next save.
    void RepairDamage();

    // One-call forms: read a value; write a value (load, set, save). WriteValue answers
    // False when the value could not be stored.
    static QString ReadValue(const QString& path, const QString& section, const QString& key,
                             const QString& defaultValue = {});
    static bool WriteValue(const QString& path, const QString& section, const QString& key,
                           const QString& value);
    // Loads, replaces the section and saves in one atomic write.
    static bool WriteSection(const QString& path, const QString& section,
                             const QList<std::pair<QString, QString>>& keys);
    // Grows whenever this process saves a file or holds a save (from any
    // thread): a value read before may read differently now.
    static quint64 SaveCount();

private:
    // Writes the file now, whatever holds are open.
    bool SaveNow() const;
    // Index of the header line of the first section of that name, -1 when none.
    int SectionLine(const QString& section) const;
    // Index of the end of a section (the line after its last line), given its header line.
    int SectionEnd(int headerLine) const;
    // Index of the header line of the last section of that name, -1 when none.
    int LastSectionLine(const QString& section) const;
    // Index of the first line holding the key in any part of the section, -1 when none.
    int KeyLine(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_bom = false;
    int m_codePage = 65001; // the encoding the file was read in, and is written in
    bool m_crlf = false;
    bool m_tooLarge = false;
    QString m_damage;
    bool m_endsWithNewline = true;
    mutable QString m_saveError;
};
