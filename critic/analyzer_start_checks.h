#pragma once

#include <QString>

// The checks that Start of the analysis window runs on what the user entered,
// without the window: each tidies the fields it is given, asks or warns
// through Prompt, and on failure says where the user is sent (tab and the
// control to focus). The window copies the fields back whatever the result,
// since the corrections made before a failure stay.
namespace AnalyzerStartChecks {

// Where a failed check sends the user; TextId 0 while nothing failed.
struct StartStop {
    qint32 TextId = 0;
    QString Title;
    int Tab = 0;
    QString Focus;
};

struct StartFields {
    QString Domain;          // ComboDomainName, already checked and tidied
    QString Page;            // TextPage
    QString Keyword;         // KeywordBasket1.SelectedKeyword
    qint32 KeywordCount = 0; // KeywordBasket1.KeywordCount
    bool ExactMatch = false;
    QString EngineName;      // EngineList1.SelectedItem
    QString EnableQuotesMatching; // the engine's statistics field "EnableQuotesMatching"
    QString NoiseWords;      // the window's noise words, CR LF separated
    bool IgnoreSmallWords = false;
    QString NoiseWordSize;   // txtNoiseWordSize
    bool CompareToEngineStats = false;
    QString TopXXCount;      // txtTopXXCount
    bool ReporterReturnAfterMission = false;
};

// A local page: begins with "/" or is a file: URL, holds "\", or has ":" as
// its second character.
bool IsLocalPage(const QString& page);

// Domain and page: the page completed to a URL (or kept as an existing
// local file, a file: URL becoming its path). Asks about a large local file
// unless the run resumes after the top-pages mission.
bool CheckPage(StartFields& fields, StartStop& stop);

// The engine: one must be chosen.
bool CheckEngine(const StartFields& fields, StartStop& stop);
// A disabled engine's notice as plain text.
QString PlainNotice(const QString& notice);

// The keyword phrase: noise words removed (asked once), its length, blanks
// collapsed, punctuation and exact matching questioned unless the run
// resumes after the top-pages mission.
bool CheckKeyword(StartFields& fields, StartStop& stop);

// Removes the noise words from the phrase after asking once; false (phrase
// unchanged, stop set) when the user declines.
bool CheckKeywordsForNoiseWords(QString& phrase, const QString& noiseWords, const QString& engineName,
                                StartStop& stop);

// "Keyword Required": the text of the box, with the help on filling the
// list when the basket holds no keywords.
QString KeywordRequiredText(qint32 keywordCount);

// Runs of spaces reduced to one.
QString CollapseSpaces(const QString& text);

// The small-word size (at most 10) and, with the engine's statistics, the
// caution that the averages were made without the option.
bool CheckWordSize(const StartFields& fields, StartStop& stop);

// At most 100 top pages.
bool CheckTopCount(const StartFields& fields, StartStop& stop);

// The leading whole number of a text (0 when it has none).
qint32 LeadingInteger(const QString& text);

} // namespace AnalyzerStartChecks
