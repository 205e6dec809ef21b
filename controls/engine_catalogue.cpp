#include "controls/engine_catalogue.h"

#include "builder/generator_engines.h"
#include "core/common_module.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/custom_config.h"
#include "services/global_stores.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

QString GlobalRegion() { return Text(443, "Global"); }
QString AllRegions() { return Text(439, "All"); }

// A rating as a whole number when the text is numeric, else 0.
double Rating(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::nearbyint(value) : 0.0;
}

QString CollapsedKey(int tree)
{
    return tree == 0 ? QStringLiteral("GlobalTreeListCollapsed") : QStringLiteral("RegionalTreeListCollapsed");
}

} // namespace

EngineCatalogue::EngineCatalogue()
{
    // The Importance filter, then the regions the engine definitions name.
    m_importanceEntries = {
        {Text(433, "All Engines"), 0},
        {QStringLiteral("Which should I promote to first?"), 1},
        {QStringLiteral("2nd Tier"), 2},
        {Text(437, "My Preferred Engines"), -1},
    };
    m_importanceIndex = 0;
    const QString regions = GlobalModule::EngineConfig().Get(QStringLiteral("RegionList"), QString()).toString();
    for (const QString& item : regions.split(QLatin1Char(','))) {
        const QString region = item.trimmed();
        if (!region.isEmpty())
            m_regionEntries.append(region);
    }
    if (!m_regionEntries.isEmpty())
        m_regionIndex = 0;
}

EngineCatalogue::~EngineCatalogue() = default;

QString EngineCatalogue::GenericEngineText() const { return Text(4922, "Generic Search Engine"); }

bool EngineCatalogue::InitEngines(QString& engineList, const QString& preferredList, const QString& engineTypes)
{
    // Type filter: "All Types", one entry per type code, then the Page Builder entry.
    m_typeEntries = {{Text(442, "All Types"), 0}};
    const QStringList types = [&] {
        QStringList out;
        for (const QString& item : engineTypes.split(QLatin1Char(',')))
            if (!item.trimmed().isEmpty())
                out.append(item.trimmed());
        return out;
    }();
    m_typeNames = QStringList(types.size(), QString());
    m_typeTexts = QStringList(types.size(), QString());
    for (qsizetype i = 0; i < types.size(); ++i) {
        const qsizetype bar = types[i].indexOf(QLatin1Char('|'));
        const QString name = bar < 0 ? types[i] : types[i].left(bar);
        if (name.isEmpty())
            continue;
        m_typeNames[i] = name;
        m_typeTexts[i] = bar < 0 ? name : types[i].mid(bar + 1);
        m_typeEntries.append({name, static_cast<qint32>(i + 1)});
    }
    ChooseType(0);
    if (ShowGeneratorTypeOption) {
        m_typeEntries.append({Text(400, "Only Engines Needing Created Pages"), kGeneratorType});
        ChooseType(m_typeEntries.size() - 1);
    }

    // The user's own engine joins the list while its file is there.
    if (GlobalModule::CustomConfigExists()) {
        const QString path = AppIdentity::Instance().UserDataFile(GlobalModule::CustomConfigFileName());
        if (!QFileInfo::exists(path)) {
            const QString message = Text(401, "Your file %1 is missing. Your missions may not run correctly until you select "
                                              "'check for update' on the help menu and successfully download a new copy. "
                                              "Close any open missions first, then re-open them after the file is downloaded.");
            Prompt::Message(CommonProcs::FillPlaceholders(message, {QStringLiteral("%1"), path}), PromptButtons::Ok);
            return false;
        }
        const QString custom = GlobalModule::CustomConfig().Get(QStringLiteral("CustomEngineName"), QString()).toString();
        if (!custom.isEmpty()) {
            engineList += m_listDelimiter + QLatin1Char(' ') + custom;
        }
    }

    m_engines.clear();
    m_byName.clear();
    for (const QString& item : engineList.split(m_listDelimiter)) {
        QString name = item.trimmed();
        if (name.isEmpty() || IsInList(name))
            continue;
        bool cancel = false;
        if (BeforeAddEngine)
            BeforeAddEngine(name, cancel);
        // A handler that renamed the engine to one already listed adds nothing.
        if (cancel || name.isEmpty() || IsInList(name))
            continue;
        auto info = std::make_unique<CEngineInfo>();
        info->SetEngineName(name);
        for (const QString& preferred : preferredList.split(QLatin1Char(','))) {
            const QString p = preferred.trimmed();
            if (p.isEmpty())
                break;
            if (p == name) {
                info->flags |= kPreferredFlag;
                break;
            }
        }
        m_byName.insert(info->EngineName().toCaseFolded(), info.get());
        m_engines.push_back(std::move(info));
    }
    std::stable_sort(m_engines.begin(), m_engines.end(), [](const auto& a, const auto& b) {
        return a->EngineName().compare(b->EngineName(), Qt::CaseInsensitive) < 0;
    });
    IndexEngines();

    m_enginesLoaded = true;
    RefreshEngineLists();
    m_engineIds.clear();
    m_engineIdsBuilt = false;
    NotifySelectInfo();
    return true;
}

qint32 EngineCatalogue::Count() const { return static_cast<qint32>(m_engines.size()); }

qint32 EngineCatalogue::ItemCount(CEngineInfo& engine) const
{
    if (ShowSubmittingIncludes) {
        const qint32 reach = engine.SubmissionEngineListCount();
        if (reach > 0)
            return reach + (engine.CountThisSubmitterEngine() ? 1 : 0);
    }
    return 1;
}

qint32 EngineCatalogue::TotalItemCount() const
{
    qint32 total = 0;
    for (const auto& engine : m_engines)
        total += ItemCount(*engine);
    return total;
}

CEngineInfo* EngineCatalogue::EngineInfo(const QString& engine) const
{
    return m_byName.value(engine.toCaseFolded(), nullptr);
}

void EngineCatalogue::IndexEngines()
{
    m_byName.clear();
    for (const auto& info : m_engines)
        m_byName.insert(info->EngineName().toCaseFolded(), info.get());
}

bool EngineCatalogue::IsInList(const QString& engine) const { return EngineInfo(engine) != nullptr; }

QStringList EngineCatalogue::EngineNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_engines.size()));
    for (const auto& info : m_engines)
        names.append(info->EngineName());
    return names;
}

void EngineCatalogue::RemoveEngine(const QString& engine)
{
    const auto it = std::find_if(m_engines.begin(), m_engines.end(), [&](const auto& info) {
        return info->EngineName().compare(engine, Qt::CaseInsensitive) == 0;
    });
    if (it == m_engines.end())
        return;
    m_engines.erase(it);
    IndexEngines();
    RefreshEngineLists();
    NotifySelectInfo();
}

// ---- sort tables ----

void EngineCatalogue::BuildEngineSorts()
{
    TraceScope trace("EngineList", "Sub BuildEngineSorts");
    try {
        const size_t n = m_engines.size();
        m_importanceSort.assign(n, {});
        m_alexaSort.assign(n, {});
        m_linkPopularitySort.assign(n, {});
        std::vector<double> alexa(n), popularity(n);
        double aMin = 0, aMax = 0, pMin = 0, pMax = 0;
        for (size_t i = 0; i < n; ++i) {
            CEngineInfo& engine = *m_engines[i];
            alexa[i] = Rating(engine.AlexaRating());
            popularity[i] = Rating(engine.Popularity());
            if (i == 0) {
                aMin = aMax = alexa[i];
                pMin = pMax = popularity[i];
            }
            aMin = std::min(aMin, alexa[i]);
            aMax = std::max(aMax, alexa[i]);
            pMin = std::min(pMin, popularity[i]);
            pMax = std::max(pMax, popularity[i]);
            m_importanceSort[i] = {engine.EngineName(), static_cast<float>(engine.ImportanceSortAdjuster())};
            m_alexaSort[i] = {engine.EngineName(), static_cast<float>(alexa[i])};
            m_linkPopularitySort[i] = {engine.EngineName(), static_cast<float>(popularity[i])};
        }
        for (size_t i = 0; i < n; ++i) {
            const double alexaScore = aMax == aMin ? 0.0 : 100.0 - (alexa[i] - aMin) / (aMax - aMin) * 100.0;
            const double popularityScore = pMax == pMin ? 100.0 : (popularity[i] - pMin) / (pMax - pMin) * 100.0;
            const double value = static_cast<double>(m_importanceSort[i].SortValue) + (alexaScore + popularityScore) / 2.0;
            m_importanceSort[i].SortValue = static_cast<float>(value);
        }
        const auto last = static_cast<qsizetype>(n) - 1;
        QuickSortArrays(m_importanceSort, 0, last);
        QuickSortArrays(m_alexaSort, 0, last);
        QuickSortArrays(m_linkPopularitySort, 0, last);
        m_sortsBuilt = true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void EngineCatalogue::QuickSortArrays(std::vector<EngineSortEntry>& table, qsizetype low, qsizetype high)
{
    if (low >= high || table.empty())
        return;
    qsizetype i = low;
    qsizetype j = high;
    const EngineSortEntry pivot = table[static_cast<size_t>((low + high) / 2)];
    while (i <= j) {
        while (i < high && table[static_cast<size_t>(i)].SortValue < pivot.SortValue)
            ++i;
        while (j > low && pivot.SortValue < table[static_cast<size_t>(j)].SortValue)
            --j;
        if (i <= j) {
            std::swap(table[static_cast<size_t>(i)], table[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
    }
    if (low < j)
        QuickSortArrays(table, low, j);
    if (i < high)
        QuickSortArrays(table, i, high);
}

// ---- filters ----

void EngineCatalogue::ChooseImportance(qsizetype index)
{
    if (index < 0 || index >= m_importanceEntries.size())
        return;
    m_importanceIndex = index;
    RefreshEngineLists();
    if (m_enginesLoaded && m_importanceEntries[index].itemData == -1 && EngineType() == 0 && m_rows[0].isEmpty()
        && m_rows[1].isEmpty()) {
        Prompt::Message(Text(429, "There have been no engines marked for inclusion in your 'preferred' list.\\r\\nCheck the "
                                  "'Add to my preferred list' checkbox to build a customized list of engines from which to choose."),
                        PromptButtons::Ok, PromptIcon::Information, Text(430, "Preferred List"));
    }
    if (StateChanged)
        StateChanged();
}

void EngineCatalogue::ChooseType(qsizetype index)
{
    if (index < 0 || index >= m_typeEntries.size())
        return;
    m_typeIndex = index;
    RefreshEngineLists();
    if (StateChanged)
        StateChanged();
}

void EngineCatalogue::ChooseRegion(qsizetype index)
{
    if (index < 0 || index >= m_regionEntries.size())
        return;
    m_regionIndex = index;
    if (m_enginesLoaded) {
        FillEngineList(1);
        NotifyRows();
    }
    if (StateChanged)
        StateChanged();
    if (m_enginesLoaded)
        PromptDeselectFilteredEngines();
}

void EngineCatalogue::SetSortOrder(EngineSortOrder order)
{
    m_sortOrder = order;
    RefreshEngineLists();
    if (StateChanged)
        StateChanged();
}

qint32 EngineCatalogue::EngineImportance() const
{
    return m_importanceIndex < 0 ? 0 : m_importanceEntries[m_importanceIndex].itemData;
}

void EngineCatalogue::SetEngineImportance(qint32 value)
{
    for (qsizetype i = 0; i < m_importanceEntries.size(); ++i)
        if (m_importanceEntries[i].itemData == value)
            return ChooseImportance(i);
}

qint32 EngineCatalogue::EngineType() const
{
    return m_typeIndex < 0 ? 0 : m_typeEntries[m_typeIndex].itemData;
}

void EngineCatalogue::SetEngineType(qint32 value)
{
    for (qsizetype i = 0; i < m_typeEntries.size(); ++i)
        if (m_typeEntries[i].itemData == value)
            return ChooseType(i);
}

QString EngineCatalogue::EngineRegion() const
{
    return m_regionIndex < 0 ? QString() : m_regionEntries[m_regionIndex];
}

void EngineCatalogue::SetEngineRegion(const QString& value)
{
    if (value.isEmpty())
        return ChooseRegion(0);
    const qsizetype index = m_regionEntries.indexOf(value);
    if (index >= 0)
        ChooseRegion(index);
}

QString EngineCatalogue::EngineTypeText(qint32 type) const
{
    return type >= 1 && type <= m_typeTexts.size() ? m_typeTexts[type - 1] : QString();
}

bool EngineCatalogue::IsEngineFilteredOut(CEngineInfo& engine) const
{
    const qint32 importance = EngineImportance();
    if ((importance == 1 || importance == 2) && engine.ImportanceTier() != importance)
        return true;
    if (importance == -1 && (engine.flags & kPreferredFlag) == 0)
        return true;
    const qint32 type = EngineType();
    if (type == kGeneratorType)
        return frmGenerator::CheckEngineforCatalog(engine.EngineName());
    return type != 0 && engine.EngineType() != type;
}

bool EngineCatalogue::IsHiddenFromTrees(CEngineInfo& engine) const
{
    if (IsEngineFilteredOut(engine))
        return true;
    const QString region = engine.Region();
    const QString chosen = EngineRegion();
    return region != GlobalRegion() && chosen != AllRegions() && chosen != region;
}

// ---- rows ----

const QList<EngineRow>& EngineCatalogue::Rows(int tree) const { return m_rows[tree == 0 ? 0 : 1]; }

void EngineCatalogue::RefreshEngineLists()
{
    if (!m_enginesLoaded)
        return;
    if (!m_sortsBuilt)
        BuildEngineSorts();
    FillEngineList(0);
    FillEngineList(1);
    NotifyRows();
    PromptDeselectFilteredEngines();
}

void EngineCatalogue::FillEngineList(int tree)
{
    QList<EngineRow>& rows = m_rows[tree];
    rows.clear();
    if (!m_enginesLoaded)
        return;
    const bool collapsed = GlobalModule::UserConfig().Get(CollapsedKey(tree), false).toBool();
    const QString global = GlobalRegion();
    const QString chosen = EngineRegion();
    const QString all = AllRegions();

    auto add = [&](CEngineInfo& engine) {
        const QString region = engine.Region();
        const bool regionHolds = tree == 0 ? region == global : ((region != global && chosen == all) || chosen == region);
        if (!regionHolds || IsEngineFilteredOut(engine))
            return;
        EngineRow row;
        row.text = engine.EngineName();
        row.checked = (engine.flags & kSelectedFlag) != 0;
        row.expanded = !collapsed;
        rows.append(row);
        if (ShowSubmittingIncludes) {
            const qint32 reach = engine.SubmissionEngineListCount();
            for (qint32 j = 1; j <= reach; ++j) {
                EngineRow sub;
                sub.kind = EngineRow::Kind::SubRow;
                sub.text = engine.SubmissionEngineList(j);
                sub.parentKey = engine.EngineName();
                sub.checkBox = false;
                sub.expanded = false;
                rows.append(sub);
            }
        }
    };
    auto walk = [&](const std::vector<EngineSortEntry>& table, bool descending, bool positiveOnly) {
        const auto n = static_cast<qsizetype>(table.size());
        for (qsizetype k = 0; k < n; ++k) {
            const EngineSortEntry& entry = table[static_cast<size_t>(descending ? n - 1 - k : k)];
            if (positiveOnly && !(entry.SortValue > 0))
                continue;
            if (CEngineInfo* engine = EngineInfo(entry.EngineName))
                add(*engine);
        }
    };
    switch (m_sortOrder) {
    case EngineSortOrder::Alphabetical:
        for (const auto& engine : m_engines)
            add(*engine);
        break;
    case EngineSortOrder::Importance:
        walk(m_importanceSort, true, false);
        break;
    case EngineSortOrder::Alexa:
        walk(m_alexaSort, false, true);
        break;
    case EngineSortOrder::LinkPopularity:
        walk(m_linkPopularitySort, true, true);
        break;
    }
    if (tree == 0 && !m_engines.empty() && ShowGenericEngine) {
        EngineRow generic;
        generic.kind = EngineRow::Kind::Generic;
        generic.text = GenericEngineText();
        rows.prepend(generic);
    }
}

void EngineCatalogue::PromptDeselectFilteredEngines()
{
    if (DontPromptForFilteredEngines)
        return;
    const auto hiddenChecked = [&](CEngineInfo& engine) {
        return (engine.flags & kSelectedFlag) != 0 && IsHiddenFromTrees(engine);
    };
    if (std::none_of(m_engines.begin(), m_engines.end(), [&](const auto& e) { return hiddenChecked(*e); }))
        return;
    const PromptAnswer answer = Prompt::Message(
        Text(438, "Do you wish to de-select the engines not appearing in the newly selected filtered list?"),
        PromptButtons::YesNo, PromptIcon::Question, AppIdentity::Instance().DisplayName());
    if (answer != PromptAnswer::Yes)
        return;
    for (const auto& engine : m_engines)
        if (hiddenChecked(*engine))
            engine->flags &= ~kSelectedFlag;
    RefreshEngineLists();
    NotifySelectInfo();
}

void EngineCatalogue::NotifyRows()
{
    if (RowsChanged)
        RowsChanged();
}

void EngineCatalogue::NotifySelectInfo()
{
    // Bring the check marks of engine rows in line with the flags.
    for (QList<EngineRow>& rows : m_rows)
        for (EngineRow& row : rows)
            if (row.kind == EngineRow::Kind::Engine)
                if (CEngineInfo* engine = EngineInfo(row.text))
                    row.checked = (engine->flags & kSelectedFlag) != 0;
    if (SelectInfoChanged)
        SelectInfoChanged();
}

// ---- selection ----

void EngineCatalogue::SetListDelimiter(const QString& delimiter)
{
    if (delimiter.isEmpty())
        throw AppError(380, QStringLiteral("Invalid property value"), QStringLiteral("EngineList"));
    m_listDelimiter = delimiter;
}

qint32 EngineCatalogue::EngineId(const QString& engine)
{
    if (!m_engineIdsBuilt) {
        m_engineIds.clear();
        for (const auto& info : m_engines)
            m_engineIds.append(info->EngineName().toLower());
        m_engineIdsBuilt = true;
    }
    return static_cast<qint32>(m_engineIds.indexOf(engine.toLower()) + 1);
}

qint32 EngineCatalogue::SelectedCount()
{
    qint32 count = 0;
    for (const auto& engine : m_engines)
        if (engine->flags & kSelectedFlag)
            count += ItemCount(*engine);
    return count;
}

QString EngineCatalogue::SelEngineList()
{
    QStringList names;
    for (const auto& engine : m_engines)
        if (engine->flags & kSelectedFlag)
            names.append(engine->EngineName());
    return names.join(m_listDelimiter);
}

void EngineCatalogue::SetSelEngineList(const QString& list)
{
    if (list.trimmed().isEmpty()) {
        for (const auto& engine : m_engines)
            engine->flags |= kSelectedFlag;
    } else {
        for (const auto& engine : m_engines)
            engine->flags &= ~kSelectedFlag;
        // Blanks around a name and empty items between delimiters are passed over.
        for (const QString& item : list.split(m_listDelimiter))
            if (CEngineInfo* engine = EngineInfo(item.trimmed()); engine && !item.trimmed().isEmpty())
                engine->flags |= kSelectedFlag;
    }
    NotifySelectInfo();
}

bool EngineCatalogue::Selected(const QString& engine) const
{
    const CEngineInfo* info = EngineInfo(engine);
    return info && (info->flags & kSelectedFlag) != 0;
}

void EngineCatalogue::SetSelected(const QString& engine, bool selected)
{
    if (CEngineInfo* info = EngineInfo(engine)) {
        if (selected)
            info->flags |= kSelectedFlag;
        else
            info->flags &= ~kSelectedFlag;
    }
    NotifySelectInfo();
}

QString EngineCatalogue::PreferredEngines() const
{
    QStringList names;
    for (const auto& engine : m_engines)
        if (engine->flags & kPreferredFlag)
            names.append(engine->EngineName());
    return names.join(QLatin1Char(','));
}

void EngineCatalogue::SetPreferred(const QString& engine, bool preferred)
{
    if (CEngineInfo* info = EngineInfo(engine)) {
        if (preferred)
            info->flags |= kPreferredFlag;
        else
            info->flags &= ~kPreferredFlag;
    }
}

bool EngineCatalogue::UnselectAll()
{
    if (!MultiSelect)
        return false;
    bool changed = false;
    for (const QList<EngineRow>& rows : m_rows)
        for (const EngineRow& row : rows)
            if (row.kind == EngineRow::Kind::Engine && row.checked)
                if (CEngineInfo* engine = EngineInfo(row.text)) {
                    engine->flags &= ~kSelectedFlag;
                    changed = true;
                }
    for (EngineRow& row : m_rows[0])
        if (row.kind == EngineRow::Kind::Generic && row.checked) {
            row.checked = false;
            changed = true;
        }
    NotifySelectInfo();
    if (changed && EngineSelected)
        EngineSelected();
    return changed;
}

bool EngineCatalogue::SelectAll(int tree)
{
    bool changed = false;
    for (const EngineRow& row : m_rows[tree == 0 ? 0 : 1])
        if (row.kind == EngineRow::Kind::Engine)
            if (CEngineInfo* engine = EngineInfo(row.text); engine && (engine->flags & kSelectedFlag) == 0) {
                engine->flags |= kSelectedFlag;
                changed = true;
            }
    NotifySelectInfo();

    const QString ini = CommonProcs::SettingsFile();
    const QString application = QStringLiteral("Application");
    const QString key = QStringLiteral("SelectAllEnginePrompt");
    if (CommonProcs::ReadSetting(ini, application, key, QStringLiteral("0")).trimmed().toDouble() == 0
        && TotalItemCount() > 0 && SelectedCount() >= TotalItemCount() && !SubmitterLimitVisible) {
        const QString prompt = QStringLiteral("You have selected all ") + QString::number(TotalItemCount())
            + QStringLiteral(" engines.  While Serpcompass is very efficient, it could still take awhile to query all of "
                             "these engines.  Consider selecting only the engines that best fit your target market to "
                             "reduce reporting time.  For example, selecting engines in your home country along with "
                             "the US/Global engines is a good strategy.");
        int dontRemind = 0;
        Prompt::ShowCustom(prompt, QStringLiteral("Caution:"), {QStringLiteral("&OK")},
                           Text(7620, "Do not remind me again."), &dontRemind, 1);
        if (dontRemind != 0)
            CommonProcs::WriteSetting(ini, application, key, QStringLiteral("1"));
    }
    if (changed) {
        if (EngineSelected)
            EngineSelected();
        if (StateChanged)
            StateChanged();
    }
    return changed;
}

bool EngineCatalogue::DeselectAll(int tree)
{
    bool changed = false;
    for (EngineRow& row : m_rows[tree == 0 ? 0 : 1]) {
        if (!row.checked)
            continue;
        row.checked = false;
        changed = true;
        if (CEngineInfo* engine = EngineInfo(row.text))
            engine->flags &= ~kSelectedFlag;
    }
    NotifySelectInfo();
    if (changed) {
        if (EngineSelected)
            EngineSelected();
        if (StateChanged)
            StateChanged();
    }
    return changed;
}

void EngineCatalogue::RowChecked(int tree, const QString& rowText, bool checked)
{
    for (EngineRow& row : m_rows[tree == 0 ? 0 : 1])
        if (row.text == rowText && row.kind == EngineRow::Kind::Generic)
            row.checked = checked;
    if (checked != Selected(rowText) && IsInList(rowText)) {
        SetSelected(rowText, checked);
        if (EngineSelected)
            EngineSelected();
    }
    NotifySelectInfo();
}

QString EngineCatalogue::SelectInfoText()
{
    return CommonProcs::FillPlaceholders(Text(417, "Total engines: %1, Engines selected: %2"),
                                         {QStringLiteral("%1"), QString::number(TotalItemCount()), QStringLiteral("%2"),
                                          QString::number(SelectedCount())});
}

void EngineCatalogue::StoreCollapsed(int tree, bool allCollapsed)
{
    GlobalModule::UserConfig().Set(CollapsedKey(tree), allCollapsed);
}
