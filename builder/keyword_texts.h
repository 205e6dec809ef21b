#pragma once

#include <QString>
#include <QStringList>
#include <array>

struct GeneratorEntries;

// The texts of a page that come from the keywords: the three written forms
// of each keyword, the limiter that fits a text to the engine, the removal of
// repeated words of the primary keyword, the meta tags, and the default
// title, heading, linking text and link URL. Works on one window's entries.
class KeywordTexts {
public:
    explicit KeywordTexts(GeneratorEntries& entries) : m_e(entries) {}

    // The basket's keywords as one text: the lines joined by ", " (an empty
    // line leaves two commas), and its keyword count.
    static QString BasketKeywords(const QString& boxText);
    static qint32 BasketKeywordCount(const QString& boxText);
    // The keywords split at ", ", at least eight entries.
    static QStringList SplitKeywords(const QString& keywords);

    static QString ParseForCase(const QString& strin);
    static QString RemoveExcessCharacters(QString sString, QChar sChar);
    static QString StripString(QString sString, const QString& sWord, qint32 nMaxOccurances);
    // The number at the start of the text, rounded to a whole 16-bit number,
    // halves to the even neighbour.
    static qint16 RoundedValue(const QString& text);

    QString GetPrimaryKeyword() const;
    void SetupKeywordsForOutput();
    const std::array<QString, 8>& KeywordText() const { return m_text; }
    const std::array<QString, 8>& KeywordUpper() const { return m_upper; }
    const std::array<QString, 8>& KeywordProper() const { return m_proper; }

    // maxRepeats 999 switches the repetition step off; 0 is raised to 1.
    // With prompt the user is asked when a limit is exceeded; "Edit Title"
    // gives the empty result.
    QString ApplyEngineLimits(const QString& text, qint16 maxChars, qint16 maxWords, qint16& maxRepeats,
                              bool prompt);
    QString CheckForDuplicates(const QString& sString, qint16 nMaxOccurances);
    bool RemoveDuplicates(const QString& sKeyword);

    void GenerateMetaKeywords();
    void GenerateMetaDescription();
    void SetUpTitle();
    void SetUpLinkText();
    void SetUpHeading();
    void FillInURL();

    // A value of the engine's record (m_oKBStore on m_sKBLookUpName).
    QString EngineValue(const QString& field, const QString& defaultValue) const;

    static QString KeywordsTagStart() { return QStringLiteral("<META NAME=\"keywords\" content=\""); }
    static QString DescriptionTagStart() { return QStringLiteral("<META NAME=\"description\" content=\""); }
    static QString TagEnd() { return QStringLiteral("\">"); }
    static QString TagIgnoredText();
    static QString TagDisabledText();
    static QString NotApplicable();

private:
    GeneratorEntries& m_e;
    std::array<QString, 8> m_text, m_upper, m_proper;
};
