/*
 * Loads advice rules from the knowledge store and answers simple questions about them. FromStore
 * copies the fields of the record the store's cursor is on, so the caller must move to that record
 * first; the resulting rule then no longer depends on the cursor.
 */
#include "critic/report/advice_rule.h"

#include "core/data_store.h"
#include "services/compat.h"

#include <QStringList>

AdviceRule AdviceRule::FromStore(CDataStore& store)
{
    AdviceRule rule;
    rule.Name = store.RecordName();
    const auto field = [&store](const char* name) { return store.GetRecordValue(QString::fromLatin1(name), QString()); };
    rule.Area1 = field("Area1");
    rule.Statistic1 = field("Statistic1");
    rule.Compare1 = field("Compare1");
    rule.Value1 = field("Value1");
    rule.Area2 = field("Area2");
    rule.Statistic2 = field("Statistic2");
    rule.Compare2 = field("Compare2");
    rule.Value2 = field("Value2");
    rule.Conjunction = field("Conjunction");
    rule.Primary = field("Primary");
    rule.EngineList = field("EngineList");
    rule.SpecialExpressionID = field("SpecialExpressionID");
    rule.WhenAreaDoesNotExist = field("WhenAreaDoesNotExist");
    rule.WhenAreaExists = field("WhenAreaExists");
    rule.Description = field("Description");
    rule.HelpUrl = field("HelpUrl");
    rule.HelpLinkText = field("HelpLinkText");
    return rule;
}

const QString& AdviceRule::StatisticField(const QString& name) const
{
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const QString none;
    if (name == QLatin1String("Statistic1"))
        return Statistic1;
    if (name == QLatin1String("Statistic2"))
        return Statistic2;
    return none;
}

bool AdviceRule::NamesEngine(const QString& engine) const
{
    const QString wanted = engine.trimmed();
    // Without this an empty engine name would match an empty list, or a list with a trailing
    // comma, because the split yields empty names there.
    if (wanted.isEmpty())
        return false;
    const QStringList names = EngineList.split(QLatin1Char(','));
    for (const QString& name : names) {
        if (Compat::CompareText(name.trimmed(), wanted) == 0)
            return true;
    }
    return false;
}
