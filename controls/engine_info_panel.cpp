/*
 * Works out the texts and flags the information panel shows for one engine, from its catalogue
 * object and the engine settings store. ShowEngineInfo names the engine to the limits object, then
 * fills m_lines along one of three paths: an engine found in the catalogue, the generic engine, or
 * any other name. m_lines and the reach list live on between calls, so a member that a path leaves
 * alone keeps its earlier value. The link and dialog methods read that kept state and the limits
 * object's engine, so they depend on a preceding ShowEngineInfo.
 */
#include "controls/engine_info_panel.h"

#include "controls/engine_catalogue.h"
#include "controls/submission_limits.h"
#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/compat.h"
#include "services/global_stores.h"

#include <cmath>

namespace {

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

// The setting is looked up under the engine's key with the setting name joined directly behind it;
// defaultValue goes along as the store's fallback.
QString Definition(const QString& engine, const char* setting, const QString& defaultValue)
{
    return GlobalModule::EngineConfig()
        .Get(CommonProcs::EngineKey(engine) + QString::fromLatin1(setting), defaultValue)
        .toString();
}

const QString kThreeSpaces = QStringLiteral("   ");
const QString kNotAvailable = QStringLiteral("N/A");

// *value is written only on success. Blank text is turned away before the numeric test, and the
// separators come from the given locale, so the same text may count as a number in one locale and
// not in another.
bool ReadNumber(const QString& text, const QLocale& locale, double* value)
{
    const QChar decimal = Compat::DecimalSeparatorOf(locale);
    const QChar group = Compat::GroupSeparatorOf(locale);
    if (text.trimmed().isEmpty() || !Compat::IsNumeric(text, decimal, group))
        return false;
    *value = Compat::TextToDouble(text, decimal, group);
    return true;
}

// std::round takes halves away from zero: 1234.5 becomes 1235, shown as "1,235" with US English
// grouping.
QString WholeWithGrouping(double value, const QLocale& locale)
{
    return locale.toString(static_cast<qlonglong>(std::round(value)));
}

} // namespace

EngineInfoPanel::EngineInfoPanel(EngineCatalogue& catalogue, SubmissionLimits& limits)
    : m_catalogue(catalogue)
    , m_limits(limits)
{
    m_lines.reachVisible = false;
}

QString EngineInfoPanel::UnknownText() { return Text(446, "<Unknown>"); }

QString EngineInfoPanel::NumberLine(const QString& value, const QString& suffix, const QLocale& locale)
{
    double number = 0;
    // Text such as "<Unknown>" leaves here without the suffix, so "(Lower is better)" stands only
    // behind real numbers.
    if (!ReadNumber(value, locale, &number))
        return value;
    return WholeWithGrouping(number, locale) + kThreeSpaces + suffix;
}

QString EngineInfoPanel::PopularityLine(const QString& value, const QLocale& locale)
{
    const QString suffix = Text(450, "(Higher is better)");
    // Only the part before the first blank has to be a number. mid(space) starts with that blank,
    // so the remark keeps its distance: "1234 est." becomes "1,234 est.   (Higher is better)" in
    // US English. A value that begins with a blank has an empty number part and comes back
    // unchanged.
    const qsizetype space = value.indexOf(QLatin1Char(' '));
    if (space < 0)
        return NumberLine(value, suffix, locale);
    double number = 0;
    if (ReadNumber(value.left(space), locale, &number))
        return WholeWithGrouping(number, locale) + value.mid(space) + kThreeSpaces + suffix;
    return value;
}

QString EngineInfoPanel::RankingLine(const QString& value, const QLocale& locale)
{
    return NumberLine(value, Text(451, "(Lower is better)"), locale);
}

void EngineInfoPanel::HideReach()
{
    // A new layout is requested only when the lines really disappear; moving between two engines
    // without reach lines leaves layoutDue alone.
    if (m_lines.reachVisible) {
        m_lines.reachVisible = false;
        m_lines.layoutDue = true;
    }
}

EngineInfoLines EngineInfoPanel::ShowEngineInfo(const QString& engine, const QString& childEngine)
{
    const QString unknown = UnknownText();
    // Cleared on each call, so the returned flag reports only a change made by this call.
    m_lines.layoutDue = false;
    m_lines.caption = CommonProcs::FillPlaceholders(Text(418, "Properties for %1"), {QStringLiteral("%1"), engine});
    // Set on every path, before any limits are filled, because DomainLinkAddress and the reach
    // dialog methods later ask the limits object which engine is shown.
    m_limits.SetInfoEngine(engine);

    // The generic text is matched exactly and kept out of the catalogue lookup; a null info sends
    // both the generic engine and unlisted names to the part below the if.
    CEngineInfo* info = engine == m_catalogue.GenericEngineText() ? nullptr : m_catalogue.EngineInfo(engine);
    if (info) {
        const QString type = m_catalogue.EngineTypeText(info->EngineType());
        m_lines.type = type.isEmpty() ? unknown : type;
        m_lines.domain = Definition(engine, "MainPage", QString());
        m_lines.domainIsLink = true;

        m_lines.submitLimit = info->SubmitLimit();
        // The limit text from the catalogue stays in the label only when both conditions hold;
        // otherwise the else branch replaces it.
        if (m_catalogue.SubmitterLimitVisible && SubmissionLimits::IsSubmitterEngine(engine)) {
            m_lines.limitListVisible = true;
            m_limits.FillSubmissionLimits(engine, true);
        } else {
            m_lines.limitListVisible = false;
            m_lines.submitLimit = Text(444, "<Not Applicable>");
        }

        m_lines.popularity = PopularityLine(info->Popularity());
        m_lines.ranking = RankingLine(info->AlexaRating());

        if (m_catalogue.ShowSubmittingIncludes) {
            m_infoSubmissionEngines = info->SubmissionEngineListString();
            if (!m_infoSubmissionEngines.isEmpty()) {
                // On a sub-row, popularity and ranking are replaced by those of the reached
                // engine, while the type, domain and limit lines still describe its parent.
                if (!childEngine.isEmpty()) {
                    // The unknown text doubles as the fallback and as the mark for a missing
                    // value, which then skips the number formatting.
                    const QString popularity = Definition(childEngine, "LinkPopularity", unknown);
                    m_lines.popularity = popularity == unknown ? unknown : PopularityLine(popularity);
                    const QString ranking = Definition(childEngine, "AlexaRating", unknown);
                    m_lines.ranking = ranking == unknown ? unknown : RankingLine(ranking);
                }
                if (!m_lines.reachVisible) {
                    m_lines.reachVisible = true;
                    m_lines.layoutDue = true;
                }
                m_lines.commentsIsLink = true;
                m_lines.commentsWordWrap = false;
                m_lines.comments = m_infoSubmissionEngines;
            } else {
                HideReach();
                m_lines.commentsIsLink = false;
                m_lines.commentsWordWrap = false;
                m_lines.comments = info->Comments();
            }
        } else {
            m_lines.comments = info->Comments();
        }
        m_lines.preferredVisible = true;
        // Tests one bit and ignores the selection: flags 5 (selected 1 plus preferred 4) gives
        // true, flags 1 gives false.
        m_lines.preferredChecked = (info->flags & EngineCatalogue::kPreferredFlag) != 0;
        return m_lines;
    }

    // From here on no catalogue object exists; this replaces the caption with the engine name that
    // was set at the top.
    m_lines.caption = Text(419, "Engine Properties");
    m_lines.domainIsLink = false;
    m_lines.commentsIsLink = false;
    m_lines.preferredChecked = false;
    // The empty name of a tree without a current row would equal an empty generic text; the second
    // test sends it to the unknown lines instead.
    if (engine == m_catalogue.GenericEngineText() && !engine.isEmpty()) {
        m_lines.type = QStringLiteral("Search Engine");
        m_lines.domain = kNotAvailable;
        m_lines.submitLimit = unknown;
        m_limits.FillSubmissionLimits(engine, true);
        m_lines.popularity = kNotAvailable;
        m_lines.ranking = kNotAvailable;
        HideReach();
        m_lines.commentsWordWrap = true;
        m_lines.comments = QStringLiteral("The generic engine consists of general advice applicable to ")
                           + QStringLiteral("most engines with recommendations based on the statistical averages for top ")
                           + QStringLiteral("ranking pages on both Google and Yahoo Web Search.");
        m_lines.preferredVisible = false;
        return m_lines;
    }
    m_lines.type = unknown;
    m_lines.domain = unknown;
    m_lines.submitLimit = unknown;
    m_lines.popularity = unknown;
    m_lines.ranking = unknown;
    m_limits.FillSubmissionLimits(engine, true);
    HideReach();
    m_lines.comments.clear();
    // Needed because the generic path hides the preferred box and m_lines keeps that between
    // calls.
    m_lines.preferredVisible = true;
    return m_lines;
}

QString EngineInfoPanel::DomainLinkAddress() const
{
    if (m_lines.domain == UnknownText())
        return QString();
    return Definition(m_limits.InfoEngine(), "MainPage", QString());
}

QString EngineInfoPanel::ReachDialogCaption() const { return Text(426, "Submission Also Includes..."); }

QString EngineInfoPanel::ReachDialogHeading() const
{
    return CommonProcs::FillPlaceholders(Text(427, "Submitting to %1 will also get you listed in these engines."),
                                         {QStringLiteral("%1"), m_limits.InfoEngine()});
}

QString EngineInfoPanel::ReachDialogText() const
{
    // The reach list is not cleared when the lines are hidden, so without this test the list of an
    // earlier engine could appear.
    if (!m_lines.reachVisible)
        return QString();
    // Works on a copy, so InfoSubmissionEngines still returns the comma form. "A, B" becomes A and
    // B on separate lines, then a blank line and the comments.
    QString text = m_infoSubmissionEngines;
    text.replace(QStringLiteral(", "), QStringLiteral("\n"));
    return text + QStringLiteral("\n\n") + Definition(m_limits.InfoEngine(), "Comments", QString());
}
