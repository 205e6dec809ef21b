#include "controls/submission_limits.h"

#include "controls/engine_catalogue.h"
#include "core/common_module.h"
#include "core/validate.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"

#include <cmath>

namespace {

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

const QString kCrLf = QStringLiteral("\r\n");

QString LimitKey(const QString& engine) { return CommonProcs::EngineKey(engine) + QStringLiteral("SubmitLimit"); }

bool IsNumber(const QString& text)
{
    return Compat::IsNumeric(text, Compat::DecimalSeparatorOf(), Compat::GroupSeparatorOf());
}

// A numeric text as a whole number (halves to even, as the platform rounds).
qint32 WholeNumber(const QString& text)
{
    return static_cast<qint32>(
        std::nearbyint(Compat::TextToDouble(text, Compat::DecimalSeparatorOf(), Compat::GroupSeparatorOf())));
}

// The number of a limit text written as the program writes numbers ("0" for the empty text).
QString NumberText(const QString& text) { return Compat::NumberToText(Compat::Val(text)); }

// The user's own limit of the engine; 0 when none is stored or it is not a number.
qint32 StoredLimit(const QString& engine)
{
    const QString stored = GlobalModule::UserConfig().Get(LimitKey(engine), QString()).toString();
    return !stored.isEmpty() && IsNumber(stored) ? WholeNumber(stored) : 0;
}

} // namespace

SubmissionLimits::SubmissionLimits(EngineCatalogue& catalogue)
    : m_catalogue(catalogue)
    , m_recommendedMark(Text(447, "(Recommended!)"))
    , m_customMark(Text(448, "(Custom)"))
    , m_customEntry(Text(449, "Custom..."))
{
}

QString SubmissionLimits::SelectedText() const
{
    return m_selected >= 0 && m_selected < m_entries.size() ? m_entries[m_selected] : QString();
}

void SubmissionLimits::LoadSubmitOne()
{
    m_submitOne = GlobalModule::UserConfig().Get(QStringLiteral("SubmitOne"), 0).toInt() == 1;
    Notify();
}

bool SubmissionLimits::IsSubmitterEngine(const QString& engine)
{
    const QStringList list = GlobalModule::GetSubmitterEngineList().split(QLatin1Char(','));
    const QString key = CommonProcs::EngineKey(engine);
    for (const QString& item : list) {
        if (item.isEmpty())
            break;
        if (CommonProcs::EngineKey(item) == key)
            return true;
    }
    const QString names =
        GlobalModule::EngineConfig().Get(key + QStringLiteral("SubmitterName"), QString()).toString();
    for (const QString& line : names.split(kCrLf)) {
        if (line.isEmpty())
            break;
        for (const QString& item : list) {
            if (item.isEmpty())
                break;
            if (item == line)
                return true;
        }
    }
    return false;
}

qint32 SubmissionLimits::RecommendedLimit(const QString& engine)
{
    const QString value = GlobalModule::GetMaxPages(CommonProcs::EngineKey(engine));
    return IsNumber(value) ? WholeNumber(value) : 40;
}

qint32 SubmissionLimits::EntryNumber(const QString& text) { return static_cast<qint32>(Compat::Val(text)); }

bool SubmissionLimits::ValidateNewLimit(qint32 limit, bool silently) const
{
    if (RecommendedLimit(m_infoEngine) >= limit)
        return true;
    if (silently)
        return false;
    const QString prompt = Text(
        440, "Warning:  Many engines consider submitting too many URLs per day a method of spamming.  If you change the "
             "recommended limit, you risk having your pages rejected by the engine.  They could reject your submission "
             "via an error message, or silently without saying anything.  You could also red-flag yourself as being a "
             "candidate for having your Web site reviewed and possibly banned.  Tip: Use the scheduler to submit small "
             "numbers of pages, within the recommended limits, each day automatically. \\r\\n\\r\\nAre you sure you "
             "wish to increase the daily submission limit?");
    return Prompt::Message(prompt, PromptButtons::YesNo, PromptIcon::Exclamation,
                           Text(441, "Increased Submission Limit"), 2)
           != PromptAnswer::No;
}

void SubmissionLimits::FillSubmissionLimits(const QString& engine, bool filling)
{
    const bool wasFilling = m_filling;
    m_filling = m_filling || filling;
    m_entries.clear();
    m_selected = -1;
    if (engine.isEmpty()) {
        Notify();
        m_filling = wasFilling;
        return;
    }
    const qint32 recommended = RecommendedLimit(engine);
    const QString stored = GlobalModule::UserConfig().Get(LimitKey(engine), QString()).toString();
    const bool hasOwn = !stored.isEmpty() && IsNumber(stored);

    static const std::pair<qint32, const char*> numbers[] = {{402, "1"},  {403, "2"},  {404, "3"},  {405, "4"},
                                                              {406, "5"},  {407, "10"}, {408, "15"}, {409, "20"},
                                                              {410, "25"}, {411, "50"}, {412, "100"}};
    for (const auto& [id, text] : numbers)
        m_entries.append(Text(id, text));
    m_entries.append(m_customEntry);

    const QString marked = QString::number(recommended) + QLatin1Char(' ') + m_recommendedMark;
    qsizetype recommendedIndex = LastNumberIndex() + 1;
    for (qsizetype i = 0; i <= LastNumberIndex(); ++i) {
        const qint32 value = EntryNumber(m_entries[i]);
        if (recommended <= value) {
            recommendedIndex = i;
            break;
        }
    }
    if (recommendedIndex <= LastNumberIndex() && EntryNumber(m_entries[recommendedIndex]) == recommended)
        m_entries[recommendedIndex] = marked;
    else
        m_entries.insert(recommendedIndex, marked);

    if (hasOwn)
        SelectCustomLimit(WholeNumber(stored));
    else
        Select(recommendedIndex);
    m_filling = wasFilling;
}

void SubmissionLimits::RemoveCustomEntry()
{
    for (qsizetype i = 0; i <= LastNumberIndex(); ++i) {
        if (m_entries[i].endsWith(m_customMark)) {
            m_entries.removeAt(i);
            if (m_selected == i)
                m_selected = -1;
            else if (m_selected > i)
                --m_selected;
            Notify();
            return;
        }
    }
}

void SubmissionLimits::SelectCustomLimit(qint32 limit)
{
    RemoveCustomEntry();
    const QString custom = QString::number(limit) + QLatin1Char(' ') + m_customMark;
    for (qsizetype i = 0; i <= LastNumberIndex(); ++i) {
        const qint32 value = EntryNumber(m_entries[i]);
        if (limit == value) {
            Select(i);
            return;
        }
        if (limit < value) {
            m_entries.insert(i, custom);
            Select(i);
            return;
        }
    }
    m_entries.insert(LastNumberIndex() + 1, custom);
    Select(LastNumberIndex());
}

void SubmissionLimits::Select(qsizetype index)
{
    m_selected = index;
    Notify();
    OnChoice();
}

void SubmissionLimits::ChooseEntry(qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    Select(index);
}

void SubmissionLimits::OnChoice()
{
    const QString chosen = SelectedText();
    const qint32 previous = StoredLimit(m_infoEngine);
    if (chosen != m_customEntry) {
        if (m_filling)
            return;
        if (ValidateNewLimit(EntryNumber(chosen), false)) {
            StoreSubmissionLimit(chosen);
            return;
        }
    } else {
        QString prompt = Text(420, "Please enter the number of URLs you wish to limit submissions to per day for %1:");
        qint32 limit = 0;
        for (;;) {
            bool ok = false;
            const QString answer =
                Prompt::Input(CommonProcs::FillPlaceholders(prompt, {QStringLiteral("%1"), m_infoEngine}),
                              Text(421, "Enter Limit"), QString(), &ok);
            if (!ok || answer.isEmpty()) {
                StoreSubmissionLimit(QString());
                return;
            }
            if (answer.size() <= 4 && IsNumber(answer)) {
                limit = WholeNumber(answer);
                if (limit > 0)
                    break;
            }
            Validate::Beep();
            prompt = Text(422, "Last entry was invalid. Please enter the number of URLs (valid range: 1 to 9999) you "
                               "wish to limit submissions to per day for %1:");
        }
        if (m_filling)
            return;
        if (ValidateNewLimit(limit, false)) {
            m_filling = true;
            SelectCustomLimit(limit);
            m_filling = false;
            StoreSubmissionLimit(QString::number(limit));
            return;
        }
    }
    // Refused: a stored limit above the recommended one goes, and the list shows
    // the stored or the recommended limit again.
    if (!ValidateNewLimit(previous, true))
        StoreSubmissionLimit(QString());
    FillSubmissionLimits(m_infoEngine, true);
}

void SubmissionLimits::StoreSubmissionLimit(const QString& limitText)
{
    const QString key = LimitKey(m_infoEngine);
    // The limit the list marks as recommended, however the engine came by it.
    const QString recommendedText =
        QString::number(RecommendedLimit(m_infoEngine)) + QLatin1Char(' ') + m_recommendedMark;
    if (m_infoEngine == m_catalogue.GenericEngineText())
        return;
    CEngineInfo* engine = m_catalogue.EngineInfo(m_infoEngine);
    if (!engine)
        return;
    const QString previous = NumberText(engine->SubmitLimit());
    const QString limit = NumberText(limitText);
    engine->SetSubmitLimit(limit);
    if (limit != previous && SubmitOneVisible && m_submitOne && !m_suppressPrompts) {
        const int choice = Prompt::ShowCustom(
            Text(413, "You've currently chosen to submit only one page per engine per day to all engines. If you "
                      "continue with your change this check box will be cleared. Continue?"),
            Text(414, "De-Select Submit One per Day"), {Text(4893, "&OK"), Text(3220, "&Cancel")});
        if (choice == 1) {
            m_suppressPrompts = true;
            ClickSubmitOne(false);
            m_suppressPrompts = false;
            const int restore =
                Prompt::ShowCustom(Text(415, "Do you wish to restore all other submission limits to default values"),
                                   Text(416, "Restore Default Limits"), {Text(8736, "&Yes"), Text(8737, "&No")});
            if (restore == 1) {
                RestoreDefaultLimits();
                GlobalModule::UserConfig().Set(QStringLiteral("SubmitOne"), 0);
                engine->SetSubmitLimit(limit);
            }
        } else if (choice == 2) {
            engine->SetSubmitLimit(previous);
            // Shown again without being taken as a new choice: nothing is stored.
            for (qsizetype i = 0; i <= LastNumberIndex(); ++i) {
                if (Compat::NumberToText(EntryNumber(m_entries[i])) == previous) {
                    const bool wasFilling = m_filling;
                    m_filling = true;
                    Select(i);
                    m_filling = wasFilling;
                    break;
                }
            }
            return;
        }
    }
    if (!limitText.isEmpty() && limitText != recommendedText) {
        GlobalModule::UserConfig().Set(key, limit);
        return;
    }
    GlobalModule::UserConfig().Delete(key);
    RemoveCustomEntry();
}

void SubmissionLimits::RestoreDefaultLimits()
{
    const QString remembered = m_infoEngine;
    for (const QString& name : m_catalogue.EngineNames()) {
        CEngineInfo* engine = m_catalogue.EngineInfo(name);
        if (!engine || m_catalogue.IsEngineFilteredOut(*engine))
            continue;
        m_infoEngine = name;
        StoreSubmissionLimit(QString());
    }
    m_infoEngine = remembered;
}

void SubmissionLimits::SetSubmitOne(bool checked)
{
    m_submitOne = checked;
    Notify();
}

void SubmissionLimits::ClickSubmitOne(bool checked)
{
    SetSubmitOne(checked);
    if (checked) {
        const QString remembered = m_infoEngine;
        const bool wasSuppressing = m_suppressPrompts;
        m_suppressPrompts = true;
        const QString one = Text(402, "1");
        for (const QString& name : m_catalogue.EngineNames()) {
            CEngineInfo* engine = m_catalogue.EngineInfo(name);
            if (!engine || m_catalogue.IsEngineFilteredOut(*engine))
                continue;
            m_infoEngine = name;
            StoreSubmissionLimit(one);
        }
        m_infoEngine = remembered;
        FillSubmissionLimits(m_infoEngine);
        m_suppressPrompts = wasSuppressing;
        GlobalModule::UserConfig().Set(QStringLiteral("SubmitOne"), 1);
        return;
    }
    if (m_suppressPrompts)
        return;
    const int choice =
        Prompt::ShowCustom(Text(423, "Do you wish to restore all submission limits to default values?"),
                           Text(416, "Restore Default Limits"), {Text(8736, "&Yes"), Text(8737, "&No")});
    if (choice == 1) {
        RestoreDefaultLimits();
        GlobalModule::UserConfig().Set(QStringLiteral("SubmitOne"), 0);
        FillSubmissionLimits(m_infoEngine);
    }
}

void SubmissionLimits::Notify()
{
    if (Changed)
        Changed();
}
