/*
 * Compares the user's own daily limit for each submitter engine with the recommended one and, when
 * at least one is higher, asks in a single dialog whether to put the recommended values back. The
 * user's store holds both the limits, under the engine key plus a suffix, and the mark that
 * switches the check off. The check reads that mark first, gathers the raised engines, asks, and
 * writes the outcome into the same store without saving it.
 */
#include "app/submission_limit_warning.h"

#include "services/global_stores.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/custom_message_box.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/engine_list_lookups.h"

#include <QStringList>

namespace {

const QString DontWarnKey = QStringLiteral("DontWarnAboutSubmissionLimits");
const QString SubmitLimitSuffix = QStringLiteral("SubmitLimit");
const QString Comma = QStringLiteral(",");

// The number value of a stored value, rounded half to even.
double RoundedNumber(const QVariant& value)
{
    // Both sides of the later comparison pass through here and so are whole numbers: 12.5 becomes
    // 12 and 13.5 becomes 14.
    return Compat::RoundHalfEven(Compat::Val(value.toString()));
}

// The engine's recommended daily number of submissions.
double RecommendedLimit(const QString& engineKey)
{
    return RoundedNumber(GlobalModule::GetMaxPages(engineKey));
}

// The items of a comma-separated list, empty items skipped.
QStringList Items(const QString& list)
{
    QStringList items;
    // NextItem moves position along from -1 and answers with the delimiter itself once the list is
    // used up, so a comma ends the loop while an empty item does not.
    int position = -1;
    for (;;) {
        const QString item = CommonProcs::NextItem(list, position, Comma);
        if (item == Comma)
            break;
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

} // namespace

namespace SubmissionLimitWarning {

void CheckEngineSubmissionLimits()
{
    CheckEngineSubmissionLimits(GlobalModule::UserConfig());
}

void CheckEngineSubmissionLimits(ConfigStore& userConfig)
{
    const QString dontWarn = userConfig.Get(DontWarnKey, QString()).toString().trimmed();
    if (!dontWarn.isEmpty() && Compat::Val(dontWarn) == 1.0)
        return;

    QStringList raised;
    for (const QString& engine : Items(GlobalModule::GetSubmitterEngineList())) {
        const QString key = CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode);
        const double recommended = RecommendedLimit(key);
        const double own = RoundedNumber(userConfig.Get(key + SubmitLimitSuffix, QString()));
        // Equal limits give no warning: against a recommended 10, an own limit of 10.4 rounds to
        // 10 and passes, while 11 is listed.
        if (own > recommended)
            raised.append(engine);
    }
    if (raised.isEmpty())
        return;
    const QString warningList = raised.join(QStringLiteral(", "));

    QString message = CommonModule::GetLocalizedString(
        10530,
        QStringLiteral(
            "Warning:  At some point in the past you increased the recommended daily submission limits for the "
            "following search engine(s): %1.\\r\\n\\r\\nMany engines consider submitting too many URLs per day a "
            "method of spamming.  If you increase the recommended limit, you risk having your pages rejected by "
            "the engine.  They could reject your submission via an error message, or silently without saying "
            "anything.  You could also red-flag yourself as being a candidate for having your Web site banned.  "
            "Tip: Use the scheduler to submit small numbers of pages, within the recommended limits, each day "
            "automatically.\\r\\n\\r\\nIt is highly recommended that you adhere to the recommended daily "
            "submission limits. Do you want to have the default submission limits restored for these engines "
            "now?"));
    message.replace(QStringLiteral("%1"), warningList);

    CustomMessageBox& dialog = CommonProcs::CustomDialog();
    dialog.SetCheckBoxText(CommonModule::GetLocalizedString(10531, QStringLiteral("Do not warn me again.")));
    dialog.SetCheckBoxValue(0);
    const int answer = dialog.ShowCustom(
        message, CommonModule::GetLocalizedString(441, QStringLiteral("Increased Submission Limit")), 2,
        {CommonModule::GetLocalizedString(3300, QStringLiteral("Yes")),
         CommonModule::GetLocalizedString(3301, QStringLiteral("No"))});
    // The box is read while the dialog still holds this question's state, so Reset has to come
    // after it.
    const int checkBoxValue = dialog.CheckBoxValue();
    dialog.Reset();

    // 1 stands for the first button, Yes; any other answer leaves the raised limits as they are.
    if (answer == 1) {
        for (const QString& engine : Items(warningList)) {
            const QString key = CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode);
            userConfig.Set(key + SubmitLimitSuffix, QVariant::fromValue(Compat::CInt(RecommendedLimit(key))));
        }
    }
    // Written whatever the answer was: ticking the box together with No keeps the raised limits
    // and ends the warnings, while an unticked box stores 0 and the next check runs in full.
    userConfig.Set(DontWarnKey, QVariant::fromValue(static_cast<qint16>(checkBoxValue)));
}

} // namespace SubmissionLimitWarning
