#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// A store of named values kept whole in memory, loaded from and saved to one
// file. Names are compared without regard to letter case (each UTF-16 code
// unit upper-cased on its own); a name keeps the spelling it was first set with.
// A value keeps the type it was stored with: text, 16-, 32- or 64-bit integer,
// Boolean, double, date and time, date, or bytes; any other kind is kept as
// its text.
//
// File format (UTF-8, LF line ends; CR LF and a BOM are accepted on reading):
//
//     RankwrightConfigStore 1
//     <name>=<tag>:<value>
//     ...
//
// Tags: s text, i16, i32, i64 integers, b Boolean (true/false), f double,
// t date and time (yyyy-MM-dd HH:mm:ss[.zzz], local), d date (yyyy-MM-dd),
// x bytes (Base64). Numbers are written with "."; readers also accept ",".
// In names and values "\\", "\r" and "\n" stand for backslash, CR and LF,
// "\=" for "=" (names) and "\uXXXX" for a lone surrogate. Lines are written in
// the order of the upper-cased names.
//
// With a pass phrase the whole plain form is sealed: the file is the line
//     RankwrightConfigStore 1 enciphered argon2id <opslimit> <memlimit> <Base64 salt>
// followed by the nonce and the crypto_secretbox_easy output, the key being
// derived from the pass phrase by Argon2id (crypto_pwhash) with the salt.
//
// Files are written through FileSaver, so a failed save never leaves half a
// file; a load first removes what a killed save of the file left beside it.
class ConfigStore {
public:
    ConfigStore() = default;
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = default;
    ConfigStore& operator=(const ConfigStore&) = default;

    // Replaces the content by the file's. A plain file is read whatever pass
    // phrase is given; an enciphered file needs its pass phrase.
    // - A line that cannot be read is skipped and reported (errorText and the
    //   trace log); the rest of the file loads, and the result is true.
    // - A missing file leaves the store empty and returns false; the store
    //   remembers the file (and the pass phrase for writing it back), so the
    //   first save creates it.
    // - A file that exists but yields nothing (unreadable, not a store of
    //   this program, a wrong pass phrase, damaged cipher text) leaves the
    //   store empty and returns false; the file is not remembered, so writing
    //   back (an empty path) refuses.
    // Either way a file that was not read whole is named by DamagedFile().
    bool Load(const QString& path, const QString& passPhrase = {}, bool* ok = nullptr,
              QString* errorText = nullptr);
    // Reads the file of the last load again, with its pass phrase, into this
    // same store (holders of a reference see the new values). False without one.
    bool Reload();
    // Empties the store and reads the file into it (a plain file, or one
    // enciphered with the given pass phrase).
    bool ReadFile(const QString& path, const QString& passPhrase = {});

    // Writes every name and value. An empty path writes back to the file the
    // store was loaded from; with an empty path and an empty pass phrase it is
    // written in the form it was loaded in (enciphered with the pass phrase of
    // the load when it was). A non-empty path with an empty pass phrase writes
    // a plain file. False when the file could not be written.
    // Whatever path is given, a file that the last Load (of this store or of
    // any other in the process) could not read whole is never written over: before the first save to it, it is kept beside
    // itself as "<name>.damaged-<yyyyMMdd>" (today's date; "-2", "-3" ... are
    // added when that name holds other bytes), and when that copy cannot be
    // made the save refuses and the file stays as it is.
    bool Save(const QString& path = {}, const QString& passPhrase = {}, bool* ok = nullptr);

    // The stored value of the name, or exactly the default when it is absent.
    QVariant Get(const QString& name, const QVariant& defaultValue = {}) const;
    QVariant GetConfig(const QString& name, const QVariant& defaultValue = {}) const
    {
        return Get(name, defaultValue);
    }
    // Stores the value under the name, adding the name when missing. With
    // commit the store is also written back to the file it was loaded from;
    // the result is then whether that write succeeded (true otherwise).
    bool Set(const QString& name, const QVariant& value, bool commit = false);
    void Delete(const QString& name);
    bool Exists(const QString& name) const;
    // The names in their own spelling, in the order of the upper-cased names.
    QStringList Names() const;
    qsizetype Count() const { return m_entries.size(); }
    void Clear();

    // A number that changes with every change of the names and values, and is
    // never given to other names and values while the process runs (a copy
    // shares its original's number until one of the two changes). Whoever
    // keeps something worked out from the values may use it for as long as
    // the number is the same.
    quint64 Stamp() const { return m_stamp; }

    // The file the store was loaded from (empty when none).
    QString FileName() const { return m_fileName; }

    // The file that the last Load found but could not read whole (empty when
    // it read everything or found no file), until a save has kept it aside.
    QString DamagedFile() const { return m_damagedFile; }
    // What was wrong with that file, as Load's errorText gave it.
    QString DamageText() const { return m_damageText; }
    // True when the last Load found the file damaged but still read part of it.
    bool PartlyLoaded() const { return m_partlyLoaded; }
    // Where the damaged file was kept by the last save that kept it aside.
    QString KeptAsideFile() const { return m_keptAsideFile; }
    // Why the last Save wrote nothing ("" after one that wrote its file).
    QString SaveError() const { return m_saveError; }
    // The name under which a damaged file is kept aside on the given day:
    // "<path>.damaged-<yyyyMMdd>", with "-<n>" added for n > 1.
    static QString KeepAsideName(const QString& path, const QDate& day, int n = 1);

    // Notes a file found damaged by a reader of its own (a file cut short that
    // Load could not tell): as with one that Load found damaged, no save of
    // any store writes over it before it is kept aside, while the process runs.
    static void NoteDamagedFile(const QString& path);
    // True when a load or NoteDamagedFile found the file damaged and no save has kept it aside yet.
    static bool IsNotedDamaged(const QString& path);

    // Called with the name of every value asked for (Get and Exists), found
    // or not: lets a caller learn which names the program reads. None by default.
    using ReadObserver = std::function<void(const QString& name)>;
    void SetReadObserver(ReadObserver observer) { m_readObserver = std::move(observer); }

    static constexpr const char* FormatLine = "RankwrightConfigStore 1";

    // Reads the named values of a plain store file without loading the whole
    // store: line by line, converting only the lines of wanted names (letter
    // case ignored). A name written more than once gives its last value, as
    // Load does. What is found goes into found under the wanted spelling; a
    // wanted name the file lacks is left out. False when the path is no regular
    // file (a pipe or a device is never opened), the file cannot be opened, is
    // not a plain store of this program (an enciphered one included), or a line
    // of a wanted name cannot be read.
    static bool ReadNamedValues(const QString& path, const QStringList& names, QHash<QString, QVariant>& found);

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    ReadObserver m_readObserver;

    // The key derived from a pass phrase, kept so that writing a store back
    // (a commit after every change) does not run Argon2id each time.
    struct SealKey {
        QString passPhrase;
        QByteArray salt;
        QByteArray key;
    };

    // Reads the plain form into entries. False when the file as a whole is
    // not a store of this program; lines that cannot be read are skipped and
    // their numbers added to skippedLines.
    bool ParsePlain(const QByteArray& bytes, QHash<QString, Entry>& entries, QList<qsizetype>& skippedLines,
                    QString& errorText) const;
    // Keeps the damaged file aside before the first write over it; false when
    // it could not be kept (the write must not happen).
    bool KeepDamagedFileAside(const QString& source);
    QByteArray PlainBytes() const;
    bool Seal(const QByteArray& plain, const QString& passPhrase, QByteArray& out);
    bool Unseal(const QByteArray& bytes, const QString& passPhrase, QByteArray& plain, QString& errorText);

    // A number not given before, for a change of the names and values.
    static quint64 NewStamp();

    QHash<QString, Entry> m_entries; // keyed by the upper-cased name
    quint64 m_stamp = NewStamp();
    QString m_fileName;
    QString m_passPhrase; // of the load, for writing back
    QString m_damagedFile;
    QString m_damagedCanonical; // the damaged file's canonical path, to know it under any spelling
    QString m_damageText;
    QString m_keptAsideFile;
    QString m_saveError;
    bool m_partlyLoaded = false;
    SealKey m_sealKey;
};
