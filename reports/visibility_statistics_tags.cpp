#include "reports/visibility_statistics_tags.h"

#include "core/common_module.h"
#include "reports/reports_visibility_statistics.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace VisibilityStatisticsTags {

namespace {

enum class Tag {
    FirstPlace,
    Top5,
    Top10,
    Top20,
    Top30,
    MovedUp,
    MovedDown,
    Same,
    Total,
    Gain,
    Keywords,
    Engines,
    Score,
    Percentage,
};

const QHash<QString, Tag>& Tags()
{
    static const QHash<QString, Tag> tags = {
        {QStringLiteral("1STPLACERANKINGS"), Tag::FirstPlace},
        {QStringLiteral("TOP5RANKINGS"), Tag::Top5},
        {QStringLiteral("TOP10RANKINGS"), Tag::Top10},
        {QStringLiteral("TOP20RANKINGS"), Tag::Top20},
        {QStringLiteral("TOP30RANKINGS"), Tag::Top30},
        {QStringLiteral("RANKINGSMOVEDUP"), Tag::MovedUp},
        {QStringLiteral("RANKINGSMOVEDDOWN"), Tag::MovedDown},
        {QStringLiteral("RANKINGSSAME"), Tag::Same},
        {QStringLiteral("RANKINGSTOTAL"), Tag::Total},
        {QStringLiteral("RANKINGSGAIN"), Tag::Gain},
        {QStringLiteral("VISIBILITYKEYWORDS"), Tag::Keywords},
        {QStringLiteral("VISIBILITYENGINES"), Tag::Engines},
        {QStringLiteral("VISIBILITYSCORE"), Tag::Score},
        {QStringLiteral("VISIBILITYPERCENTAGE"), Tag::Percentage},
    };
    return tags;
}

const QLatin1String ExcludingSponsored("_EXCLUDINGSPONSORED");

// The plain form of the name and whether it was the excluding-sponsored form.
bool Lookup(const QString& name, Tag& tag, bool& excluding)
{
    excluding = name.endsWith(ExcludingSponsored);
    const QString plain = excluding ? name.left(name.size() - ExcludingSponsored.size()) : name;
    const auto it = Tags().constFind(plain);
    if (it == Tags().constEnd())
        return false;
    tag = it.value();
    return true;
}

QString Number(qint32 value)
{
    return QString::number(value);
}

QString Pair(const QString& rankedOnly, const QString& all)
{
    return QStringLiteral("<!--BeginVisibilityRank--><!--") + rankedOnly
           + QStringLiteral("--><!--EndVisibilityRank--><!--BeginVisibilityAll-->") + all
           + QStringLiteral("<!--EndVisibilityAll-->");
}

} // namespace

bool IsTag(const QString& name)
{
    Tag tag;
    bool excluding = false;
    return Lookup(name, tag, excluding);
}

QString FormatPercentage(float value)
{
    if (value == 0.0F)
        return QStringLiteral("0.00");
    // Two decimals of the single-precision value, as the figure is shown.
    const double rounded = std::round(static_cast<double>(value) * 100.0) / 100.0;
    if (rounded == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(std::fabs(rounded), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return rounded < 0 ? QLatin1Char('-') + text : text;
}

QString FormatCount(qint32 value)
{
    return value == 0 ? QString() : Number(value);
}

QString FormatGain(qint32 value)
{
    const QString span = value > 0   ? QStringLiteral("<SPAN CLASS=\"BlueText\"> ")
                         : value < 0 ? QStringLiteral("<SPAN CLASS=\"RedText\"> ")
                                     : QStringLiteral("<SPAN CLASS=\"BlackText\"> ");
    return span + Number(value) + QStringLiteral("</SPAN>");
}

bool Answer(const QString& name, const QString& nodeText, const CReportsVisibilityStatistics* stats,
            qint32 includeSponsoredOption, QString& text)
{
    Tag tag;
    bool excluding = false;
    if (!Lookup(name, tag, excluding))
        return false;
    if (stats == nullptr) {
        text = nodeText;
        return true;
    }
    const qint32 i = (excluding || includeSponsoredOption == 2) ? 1 : 0;
    const CReportsVisibilityStatistics& s = *stats;
    // A run with nothing measured before to compare with says so in place of
    // counting its moves.
    const bool moves = tag == Tag::MovedUp || tag == Tag::MovedDown || tag == Tag::Same || tag == Tag::Total ||
                       tag == Tag::Gain;
    if (moves && !s.HasPrevious(i)) {
        text = QStringLiteral("<SPAN CLASS=\"BlackText\">") +
               CommonModule::GetLocalizedString(9358, QStringLiteral("no previous run")).toHtmlEscaped() +
               QStringLiteral("</SPAN>");
        return true;
    }
    switch (tag) {
    case Tag::FirstPlace: text = Number(s.TopPositionRankings(i)); break;
    case Tag::Top5: text = Number(s.Top5Rankings(i)); break;
    case Tag::Top10: text = Number(s.Top10Rankings(i)); break;
    case Tag::Top20: text = Number(s.Top20Rankings(i)); break;
    case Tag::Top30: text = Number(s.Top30Rankings(i)); break;
    case Tag::MovedUp: text = Pair(Number(s.RankedOnlyMovedUp(i)), Number(s.RankingsMovedUp(i))); break;
    case Tag::MovedDown: text = Pair(Number(s.RankedOnlyMovedDown(i)), Number(s.RankingsMovedDown(i))); break;
    case Tag::Same: text = Pair(Number(s.RankedOnlySame(i)), Number(s.RankingsSame(i))); break;
    case Tag::Total: text = Pair(Number(s.RankedOnlyTotal(i)), Number(s.RankingsTotal(i))); break;
    case Tag::Gain: text = Pair(FormatGain(s.RankedOnlyGain(i)), FormatGain(s.RankingsGain(i))); break;
    case Tag::Keywords: text = Pair(FormatCount(s.RankedOnlyKeywordCount(i)), FormatCount(s.KeywordCount())); break;
    case Tag::Engines: text = Number(s.EngineCount()); break;
    case Tag::Score: text = Number(s.VisibilityScore(i)); break;
    case Tag::Percentage:
        text = Pair(FormatPercentage(s.RankedOnlyVisPercent(i)), FormatPercentage(s.VisibilityPercent(i)));
        break;
    }
    return true;
}

} // namespace VisibilityStatisticsTags
