#pragma once

#include <QList>
#include <QString>
#include <utility>

class CReportsResult;
class CReportsResults;
struct MissionDataType;

namespace KeywordStandings {

// Gives every row of the user's domain in results its keyword's standing on
// its engine (CReportsResult::KeywordNow, KeywordBefore): the best position
// now, whichever page ranked, and the same figure of the previous rows
// (previousResults, none when no previous data could be read; an engine's
// rows also under its former name). A search that failed, or whose page
// could not be read, without a listing of the user's read before the failure
// is not measured: its rows of the user's domain get the position NotMeasured
// and the change NA. A keyword whose previous rows are of such a search has
// no previous figure. Answers the searches (engine, keyword) not measured.
QList<std::pair<QString, QString>> Assign(CReportsResults& results, const CReportsResults* previousResults,
                                          const MissionDataType& mission);

} // namespace KeywordStandings

// The texts of a keyword's standing on an engine (CReportsResult's Keyword
// values) as the keyword-level reports show them: the previous position, the
// change since the last run that measured the keyword, and the line of a
// ranking that was lost. The localised texts are fetched once.
class KeywordStandingTexts {
public:
    KeywordStandingTexts();

    // The best position before; "Not in first M." when the last measurement
    // found none (its blanks as "&nbsp;" for a script array cell, nbsp);
    // NA when no run measured the keyword.
    QString Previous(const CReportsResult& row, int index, bool nbsp = true) const;
    // What follows the previous position when it comes from a run before the
    // previous one (the previous run could not measure the keyword): " (last
    // measured <long date>)"; empty otherwise.
    static QString ComparedRun(const CReportsResult& row);
    static QString ComparedRunOf(double runDate);
    // "+3", "-4", "0"; "21+" for a ranking found now and not before (of
    // matches listings); "-11+" for one no longer found; NA when either side
    // was not measured or neither found a page.
    QString Change(const CReportsResult& row, int index, qint32 matches) const;
    // "was N, now not in the first M".
    QString Lost(const CReportsResult& row, int index, qint32 matches) const;
    // A change that reads as fewer places than before (a number below zero).
    static bool IsDropped(const CReportsResult& row, int index);
    // Found now, and measured and not found before.
    static bool IsNew(const CReportsResult& row, int index);
    // Found before, measured and not found now.
    static bool IsLost(const CReportsResult& row, int index);

    const QString& NotMeasured() const { return m_notMeasured; }
    const QString& NotAvailable() const { return m_na; }

    // The one text of a ranking that could not be measured (text 9352).
    static QString NotMeasuredText();
    // The position of a search whose engine found no listings ("No listings.").
    static QString NoListingsText();
    // The change of a ranking whose engine now found no listings.
    static QString DroppedText();
    // notInFirst ("Not in first %1.") of scanned listings, NoListingsText
    // for a search of CReportsResult::NoListings.
    static QString NotInFirst(const QString& notInFirst, qint32 scanned);

private:
    QString m_na;
    QString m_notInFirst;
    QString m_notMeasured;
    QString m_lost;
    QString m_lostToNoListings;
    QString m_dropped;
};
