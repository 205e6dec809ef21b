#pragma once

#include <QString>

class CDataStore;

// One rule of the advice knowledge base, as the advice reads it: who it
// applies to, one or two comparisons of a page figure with a threshold, the
// section it belongs to and its description.
struct AdviceRule {
    QString Name;
    QString Area1;
    QString Statistic1;
    QString Compare1;
    QString Value1;
    QString Area2;
    QString Statistic2;
    QString Compare2;
    QString Value2;
    QString Conjunction;
    QString Primary;
    QString EngineList;
    QString SpecialExpressionID;
    QString WhenAreaDoesNotExist;
    QString WhenAreaExists;
    QString Description;
    QString HelpUrl;
    QString HelpLinkText;

    // The rule of the store's current record (fields it lacks are empty).
    static AdviceRule FromStore(CDataStore& store);
    // The rule's key: Area1, a blank and Statistic1, as stored.
    QString Key() const { return Area1 + QLatin1Char(' ') + Statistic1; }
    // The statistic field of a half: "Statistic1", "Statistic2" or none.
    const QString& StatisticField(const QString& name) const;
    // Whether EngineList names the engine: whole comma-separated names,
    // blanks around them ignored, letter case ignored.
    bool NamesEngine(const QString& engine) const;
};
