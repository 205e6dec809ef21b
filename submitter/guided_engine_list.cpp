/*
 * Turns the comma-separated list text into items and back. The lookups parse the whole text at
 * each call and keep no state, while the edits work on the raw item texts, so items they do not
 * touch keep their wording. Names are compared after trimming, with letter case counting.
 */
#include "submitter/guided_engine_list.h"

#include <QStringList>

namespace {

// The raw items of a list, each trimmed; empty ones dropped.
QStringList GuidedRawItems(const QString& list)
{
    QStringList items;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

GuidedEngineList::Item GuidedSplitItem(const QString& raw)
{
    const qsizetype eq = raw.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {raw.trimmed(), {}};
    return {raw.left(eq).trimmed(), raw.mid(eq + 1).trimmed()};
}

} // namespace

QList<GuidedEngineList::Item> GuidedEngineList::Parse(const QString& list)
{
    QList<Item> items;
    for (const QString& raw : GuidedRawItems(list)) {
        Item item = GuidedSplitItem(raw);
        if (!item.name.isEmpty())
            items.append(std::move(item));
    }
    return items;
}

QList<GuidedEngineList::Item> GuidedEngineList::Parse(const QString& builtIn, const QString& own)
{
    return Parse(builtIn) + Parse(own);
}

bool GuidedEngineList::Contains(const QString& list, const QString& name)
{
    for (const Item& item : Parse(list))
        if (item.name == name)
            return true;
    return false;
}

QString GuidedEngineList::UrlOf(const QString& list, const QString& name)
{
    for (const Item& item : Parse(list))
        if (item.name == name)
            return item.url;
    return {};
}

QString GuidedEngineList::Append(const QString& list, const QString& name, const QString& url)
{
    const QString entry = name + QLatin1Char('=') + url;
    // Rejoining also tidies the separators: "A=1,,B=2" becomes "A=1, B=2". Duplicates are not
    // looked for, so the caller checks with Contains first.
    const QString kept = GuidedRawItems(list).join(QStringLiteral(", "));
    return kept.isEmpty() ? entry : kept + QStringLiteral(", ") + entry;
}

QString GuidedEngineList::Remove(const QString& list, const QString& name)
{
    QStringList items = GuidedRawItems(list);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (GuidedSplitItem(items[i]).name == name) {
            items.removeAt(i);
            break;
        }
    }
    return items.join(QStringLiteral(", "));
}

bool GuidedEngineList::IsStorableName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('='));
}

QString GuidedEngineList::StorableUrl(const QString& url)
{
    QString text = url;
    return text.replace(QLatin1Char(','), QStringLiteral("%2C"));
}
