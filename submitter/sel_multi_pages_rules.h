#pragma once

#include <QList>
#include <QString>

// What the Select Multiple command does with the automated submission list: which
// rows match the choice of the Select Multiple Pages dialog, and the choice as the
// settings file keeps it between openings.
class SelMultiPagesRules {
public:
    // Which pages count: never submitted, not since a date, not within some days.
    enum Filter : qint32 { NeverSubmitted = 0, NotSince = 1, NotWithinDays = 2 };

    struct Choice {
        qint32 FilterType = NeverSubmitted;
        double SinceDate = 0; // system date
        qint32 WithinDays = 30;
        bool UnselectNoMatch = false;
        QString SelEngines; // names joined by ","; empty: any engine
    };

    // One row of the list as the command sees it.
    struct Row {
        double lastSubmitted = 0; // 0: never submitted
        QString engine;
        bool selected = false;
    };

    // The choice kept in the settings file; today minus 30 days for a missing
    // SinceDate, filter 0 for one outside 0..2. SelEngines is not read (the caller
    // preselects the list's own engines).
    static Choice ReadChoice(double now);
    // Writes the five values of the choice.
    static void WriteChoice(const Choice& choice);

    // The latest last-submitted date a matching row may have: the zero date for
    // filter 0, SinceDate for filter 1, today's midnight minus WithinDays for filter 2.
    static double Cutoff(const Choice& choice, double now);
    // True when the row was last submitted no later than the cutoff and its engine
    // is one of the chosen engines (letter case ignored; any engine when none is chosen).
    static bool RowMatches(const Row& row, double cutoff, const QString& chosen);
    // Selects every matching row and, with UnselectNoMatch, deselects the others.
    static void SelectRows(QList<Row>& rows, const Choice& choice, double now);
};
