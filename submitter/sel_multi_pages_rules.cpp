#include "submitter/sel_multi_pages_rules.h"

#include "platform/common_procs.h"
#include "shell/settings_file.h"

#include <QStringList>
#include <cmath>

namespace {

namespace S = SettingsFile::Submitter;

qint32 RoundedNumber(double value)
{
    return qint32(std::nearbyint(value));
}

} // namespace

SelMultiPagesRules::Choice SelMultiPagesRules::ReadChoice(double now)
{
    Choice choice;
    const qint32 filter = RoundedNumber(S::FilterType.Number());
    choice.FilterType = filter >= NeverSubmitted && filter <= NotWithinDays ? filter : NeverSubmitted;
    bool ok = false;
    const double since = CommonProcs::TextToDate(S::SinceDate.Text(), &ok);
    choice.SinceDate = ok ? since : std::floor(now) - 30;
    choice.WithinDays = RoundedNumber(S::WithinDays.Number());
    choice.UnselectNoMatch = S::UnselectNoMatch.Number() != 0;
    return choice;
}

void SelMultiPagesRules::WriteChoice(const Choice& choice)
{
    S::SelEngines.Write(choice.SelEngines);
    S::FilterType.WriteNumber(choice.FilterType);
    S::SinceDate.Write(CommonProcs::DateToText(choice.SinceDate));
    S::WithinDays.WriteNumber(choice.WithinDays);
    S::UnselectNoMatch.WriteFlag(choice.UnselectNoMatch);
}

double SelMultiPagesRules::Cutoff(const Choice& choice, double now)
{
    switch (choice.FilterType) {
    case NotSince:
        return choice.SinceDate;
    case NotWithinDays:
        return std::floor(now) - choice.WithinDays;
    default:
        return 0;
    }
}

bool SelMultiPagesRules::RowMatches(const Row& row, double cutoff, const QString& chosen)
{
    if (row.lastSubmitted > cutoff)
        return false;
    if (chosen.isEmpty())
        return true;
    const QStringList engines = chosen.split(QLatin1Char(','));
    for (const QString& engine : engines) {
        if (engine.trimmed().compare(row.engine.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SelMultiPagesRules::SelectRows(QList<Row>& rows, const Choice& choice, double now)
{
    const double cutoff = Cutoff(choice, now);
    for (Row& row : rows) {
        if (RowMatches(row, cutoff, choice.SelEngines))
            row.selected = true;
        else if (choice.UnselectNoMatch)
            row.selected = false;
    }
}
