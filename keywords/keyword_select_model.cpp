#include "keywords/keyword_select_model.h"

#include "critic/mod_analyzer.h"
#include "keywords/keyword_basket_model.h"
#include "platform/trace_log.h"

KeywordSelectModel::KeywordSelectModel(const QString& keywordList, int missionOption)
    : m_missionOption(missionOption)
{
    TraceScope trace("frmKeywordSelect", "Function ShowKeywordSelect");
    bool quotedOffered = false;
    const QStringList lines = KeywordBasketModel::NormaliseText(keywordList).split(QStringLiteral("\r\n"));
    for (QString item : lines) {
        if (item.isEmpty())
            continue;
        if (!item.contains(u' '))
            item = ModAnalyzer::RemoveQuotes(item);
        if (item.isEmpty())
            continue;
        if (item.startsWith(u'"'))
            quotedOffered = true;
        m_items.append(item);
        m_selected.append(true);
    }
    if (!quotedOffered)
        SetIncludeQuotes(false);
}

QString KeywordSelectModel::Heading(int missionOption)
{
    switch (missionOption) {
    case 0:
        return QStringLiteral("Please select the keywords that you would like to load into the Reporter:");
    case 1:
        return QStringLiteral("Please select seven keywords that you would like to load into the Page Builder:");
    case 2:
        return QStringLiteral("Please select the keywords that you would like to load into the Rode Zarazi:");
    default:
        return {};
    }
}

void KeywordSelectModel::SetSelected(int index, bool selected)
{
    if (index >= 0 && index < m_selected.size())
        m_selected[index] = selected;
}

int KeywordSelectModel::SelectedCount() const
{
    return int(m_selected.count(true));
}

void KeywordSelectModel::SetIncludeQuotes(bool include)
{
    m_includeQuotes = include;
    for (QString& item : m_items) {
        if (!include)
            item = ModAnalyzer::RemoveQuotes(item);
        else if (item.contains(u' '))
            item = QStringLiteral("\"") + item + QStringLiteral("\"");
    }
}

void KeywordSelectModel::ToggleSelection()
{
    const bool any = SelectedCount() > 0;
    for (bool& selected : m_selected)
        selected = !any;
}

QString KeywordSelectModel::ToggleCaption() const
{
    return SelectedCount() > 0 ? QStringLiteral("De-select All") : QStringLiteral("Select All");
}

bool KeywordSelectModel::Accept(QString* result, QString* message) const
{
    const int count = SelectedCount();
    if (m_missionOption == 1 && count > 7) {
        if (message)
            *message = QStringLiteral("You may only select 7 keywords for loading into Page Builder. You have selected "
                                      "%1 keywords. Please de-select %2 and then proceed.")
                           .arg(count)
                           .arg(count - 7);
        return false;
    }
    QStringList chosen;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_selected.at(i))
            chosen.append(m_items.at(i));
    }
    if (result)
        *result = chosen.join(QStringLiteral("\r\n"));
    return true;
}
