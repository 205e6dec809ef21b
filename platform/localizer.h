#pragma once

#include <QHash>
#include <QString>

// The localisation service: every text the program shows is fetched by a
// numeric id together with its English default.
//
// English (language id 1033, also 0) needs no file: the defaults are the
// texts. LoadLanguage(id) selects the text file lang/<id>.txt in the program
// data folder: UTF-8, one "id=text" a line, lines starting with "#" and blank
// lines ignored, the text kept whole after the first "=" (an empty text counts
// as not translated). An id the file lacks, or a missing file, yields the
// caller's default exactly.
//
// The four characters \r\n in a default or a translated text reach the caller
// as CR LF.
class Localizer {
public:
    static constexpr qint32 English = 1033;

    static Localizer& Instance();

    // The text of the id in the current language, or the default.
    QString Text(qint32 id, const QString& defaultText) const;

    // The current language id (1033 while no other language is loaded).
    qint32 LanguageId() const { return m_languageId; }

    // Selects a language. Returns True when its text file was read; a missing
    // file still selects the language id, with every text at its default.
    bool LoadLanguage(qint32 languageId);
    // Selects a language with the texts of the given file (same format).
    bool LoadLanguageFile(qint32 languageId, const QString& path);
    // Back to the built-in English texts.
    void Reset();

    // Number of translated texts loaded.
    int TextCount() const { return int(m_texts.size()); }

    // The path of a language's text file.
    static QString LanguageFile(qint32 languageId);
    // Turns the escape pairs \r\n (four characters) into CR LF.
    static QString ExpandEscapes(const QString& text);

private:
    Localizer() = default;

    qint32 m_languageId = English;
    QHash<qint32, QString> m_texts;
};
