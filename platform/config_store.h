#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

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
// Files are written through QSaveFile, so a failed save never leaves half a file.
class ConfigStore {
public:
    ConfigStore() = default;
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = default;
    ConfigStore& operator=(const ConfigStore&) = default;

    // Replaces the content by the file's. A plain file is read whatever pass
    // phrase is given; an enciphered file needs its pass phrase. A missing,
    // unreadable or damaged file, or a wrong pass phrase, leaves the store
    // empty and returns false. The store remembers the file (and the pass
    // phrase for writing it back) when it was read or when it is missing, so
    // the first save creates it; a file that exists but could not be read is
    // not remembered, so that writing back never overwrites it.
    bool Load(const QString& path, const QString& passPhrase = {}, bool* ok = nullptr,
              QString* errorText = nullptr);
    // Empties the store and reads the file into it (a plain file, or one
    // enciphered with the given pass phrase).
    bool ReadFile(const QString& path, const QString& passPhrase = {});

    // Writes every name and value. An empty path writes back to the file the
    // store was loaded from; with an empty path and an empty pass phrase it is
    // written in the form it was loaded in (enciphered with the pass phrase of
    // the load when it was). A non-empty path with an empty pass phrase writes
    // a plain file. False when the file could not be written.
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

    // The file the store was loaded from (empty when none).
    QString FileName() const { return m_fileName; }

    static constexpr const char* FormatLine = "RankwrightConfigStore 1";

private:
    struct Entry {
        QString name;
        QVariant value;
    };

    // The key derived from a pass phrase, kept so that writing a store back
    // (a commit after every change) does not run Argon2id each time.
    struct SealKey {
        QString passPhrase;
        QByteArray salt;
        QByteArray key;
    };

    bool ParsePlain(const QByteArray& bytes, QHash<QString, Entry>& entries, QString& errorText) const;
    QByteArray PlainBytes() const;
    bool Seal(const QByteArray& plain, const QString& passPhrase, QByteArray& out);
    bool Unseal(const QByteArray& bytes, const QString& passPhrase, QByteArray& plain, QString& errorText);

    QHash<QString, Entry> m_entries; // keyed by the upper-cased name
    QString m_fileName;
    QString m_passPhrase; // of the load, for writing back
    SealKey m_sealKey;
};
