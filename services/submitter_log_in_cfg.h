#pragma once

#include <QString>

// An engine's log-in recipe for the Submitter, read from the submitter
// configuration store: the engine key followed by "LogInPage",
// "LogInParsePattern", ... (each with the empty default).
class CSubmitterLogInCfg {
public:
    // Reads the engine's log-in settings.
    void Initialize(const QString& sEnginePackName);

    const QString& Page() const { return m_Page; }
    void SetPage(const QString& value) { m_Page = value; }
    // Empty: no parsing (Pattern is used); shorter than 3 characters: the first
    // form with an ACTION; "{FILLPATTERNMACROS}" + pattern; else a text the
    // chosen form contains.
    const QString& ParsePattern() const { return m_ParsePattern; }
    void SetParsePattern(const QString& value) { m_ParsePattern = value; }
    // The log-in field map: CR LF entries of macro, field names (comma separated).
    const QString& ParsePatternMap() const { return m_ParsePatternMap; }
    void SetParsePatternMap(const QString& value) { m_ParsePatternMap = value; }
    // The log-in request used when the form is not parsed or gives nothing.
    const QString& Pattern() const { return m_Pattern; }
    void SetPattern(const QString& value) { m_Pattern = value; }
    const QString& PatternReplace() const { return m_PatternReplace; }
    void SetPatternReplace(const QString& value) { m_PatternReplace = value; }
    const QString& Success() const { return m_Success; }
    void SetSuccess(const QString& value) { m_Success = value; }
    const QString& NonSuccess() const { return m_NonSuccess; }
    void SetNonSuccess(const QString& value) { m_NonSuccess = value; }
    const QString& AccountSignUpURL() const { return m_AccountSignUpURL; }
    void SetAccountSignUpURL(const QString& value) { m_AccountSignUpURL = value; }
    const QString& StripString() const { return m_StripString; }
    void SetStripString(const QString& value) { m_StripString = value; }
    const QString& StripBlock() const { return m_StripBlock; }
    void SetStripBlock(const QString& value) { m_StripBlock = value; }
    // When not empty, overrides the METHOD found in the form.
    const QString& RequestMethod() const { return m_RequestMethod; }
    void SetRequestMethod(const QString& value) { m_RequestMethod = value; }

    // 0 while the log-in page is to be fetched and parsed, 1 once the request is built.
    qint16 Phase() const { return m_Phase; }
    void SetPhase(qint16 value) { m_Phase = value; }

private:
    QString m_Page;
    QString m_ParsePattern;
    QString m_ParsePatternMap;
    QString m_Pattern;
    QString m_PatternReplace;
    QString m_Success;
    QString m_NonSuccess;
    QString m_AccountSignUpURL;
    QString m_StripString;
    QString m_StripBlock;
    QString m_RequestMethod;
    qint16 m_Phase = 0;
};
