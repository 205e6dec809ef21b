#pragma once

#include <QString>

// One key of the settings file (the INI file that AppIdentity names): its
// section, its name, the default its readers supply and, for a flag, the word
// pair the key has always used. Reading never writes the default back.
//
// Values are text; numbers are written in decimal with "." (readers accept "."
// and ","). A secret (an engine's API key) is written enciphered by
// StringCipher under the stored-password key; a plain stored value is still
// read.
class Setting {
public:
    // Where the default comes from.
    enum class DefaultKind {
        Text,          // the text given (also the empty text)
        DataFolder,    // the user data folder, followed by the text given ("/Results")
        InstallFolder, // the folder of the program's executable
        Computed,      // the reader works it out (a window's current size, a date ...)
        None,          // no reader: the key is only written or only tested for presence
    };
    // The word pair of a flag, and how its reader compares.
    enum class Words {
        NotAFlag,
        TrueFalse, // "TRUE"/"FALSE", letter case ignored
        OnOff,     // "ON"/"OFF", letter case ignored
        YesNo,     // "YES"/"NO", letter case ignored
        OneZero,   // "1"/"0": on for any number other than 0
    };
    enum class Kind { Text, Flag, Number, Secret };

    constexpr Setting(const char* section, const char* key, Kind kind, DefaultKind defaultKind,
                      const char* defaultText = "", Words words = Words::NotAFlag)
        : m_section(section), m_key(key), m_kind(kind), m_defaultKind(defaultKind),
          m_defaultText(defaultText), m_words(words)
    {
    }

    QString Section() const { return QString::fromLatin1(m_section); }
    QString Key() const { return QString::fromLatin1(m_key); }
    Kind ValueKind() const { return m_kind; }
    DefaultKind Default() const { return m_defaultKind; }
    Words FlagWords() const { return m_words; }

    // The default its readers supply; empty for Computed and None.
    QString DefaultText() const;

    // True when the key is present in the settings file (even empty).
    bool Exists() const;
    // The stored text (a secret deciphered), or the default when the key is missing.
    QString Text() const;
    // The same with the reader's own default.
    QString Text(const QString& readerDefault) const;
    // A flag: the stored word compared with the key's "on" word, letter case
    // ignored ("1"/"0" keys: any number other than 0).
    bool Flag() const;
    bool Flag(bool readerDefault) const;
    // The number of the stored text; 0 when it is not a number ("." or ",").
    double Number() const;
    double Number(double readerDefault) const;

    // Writes the text (a secret enciphered). False when the file could not be written.
    bool Write(const QString& value) const;
    // Writes the key's word for on or off.
    bool WriteFlag(bool on) const;
    // Writes the number in decimal with ".".
    bool WriteNumber(double value) const;

    // The word of the key's pair for on or off ("TRUE", "ON", "YES", "1" ...).
    QString Word(bool on) const;

    // The number of a stored text as every reader takes it: "." or "," as the
    // decimal point, surrounding blanks ignored; 0 (and *ok false) when it is none.
    static double ToNumber(const QString& text, bool* ok = nullptr);
    // A number as stored: whole numbers without a point, others with ".".
    static QString NumberText(double value);

private:
    QString ReadRaw(const QString& defaultValue) const;

    const char* m_section;
    const char* m_key;
    Kind m_kind;
    DefaultKind m_defaultKind;
    const char* m_defaultText;
    Words m_words;
};
