/*
 * Derives the optional-tag defaults of a page from the statistics record of its engine and carries
 * them on into the check boxes, the meta texts and the warning of one GeneratorEntries.
 * GetDefaults has to run first: it picks the phrase or the single-word store, fills
 * GeneratorOptions and leaves the store on the engine's record. The check box setters then turn
 * those options into box values unless a Changed flag holds the box. The choice of store lives in
 * the entries as KBStoreIsPhrase, so later lookups go to the store picked last.
 */
#include "builder/engine_defaults.h"

#include "builder/generator_entries.h"
#include "builder/igenerator_form.h"
#include "builder/keyword_texts.h"
#include "core/common_module.h"
#include "core/data_store.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/custom_message_box.h"
#include "platform/prompt.h"
#include "services/compat.h"
#include "services/global_stores.h"

namespace {

QString GeneratorSetting(const QString& key, const QString& defaultValue = {})
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"), key, defaultValue);
}

// "YES" in any letter case.
bool IsYes(const QString& value)
{
    return CommonModule::ToUpperCase(value) == QStringLiteral("YES");
}

} // namespace

// The result is a live reference to a global store, and the current record is part of that store.
// A FindRecord through it therefore moves the position for everyone else who uses the same store.
CDataStore& EngineDefaults::KBStore(const GeneratorEntries& e)
{
    return e.KBStoreIsPhrase ? GlobalModule::EngineKBPt() : GlobalModule::EngineKBSg();
}

QString EngineDefaults::GenericEngineName()
{
    return CommonModule::GetLocalizedString(4922, QStringLiteral("Generic Search Engine"));
}

// Searches the store that KBStoreIsPhrase names at this moment, so the flag must be set before the
// call. After a miss the generic name is returned, but the store has not been searched for it; the
// caller has to do that, as GetDefaults does.
QString EngineDefaults::GetKBLookUpName(GeneratorEntries& e, const QString& sEngine)
{
    CDataStore& store = KBStore(e);
    store.FindRecord(sEngine);
    return store.BadRecord() ? GenericEngineName() : sEngine;
}

void EngineDefaults::GetDefaults(GeneratorEntries& e, QString& enginein, const QString& keywordin)
{
    // An empty keyword counts as a phrase: "" and "cheap hotels" pick the phrase store, "hotels"
    // the single-word store. This has to precede GetKBLookUpName, which reads the flag through
    // KBStore.
    e.KBStoreIsPhrase = keywordin.isEmpty() || keywordin.contains(QLatin1Char(' '));
    const QString record = GetKBLookUpName(e, enginein);
    enginein = record;
    e.KBLookUpName = record;
    CDataStore& store = KBStore(e);
    // The lookup above may have ended on a failed search for the engine's own name, so the store
    // is searched again with the name that was settled on.
    store.FindRecord(record);
    if (store.BadRecord()) {
        // Not even the generic record exists, so there are no statistics to go by and all optional
        // parts are switched on.
        for (int i = 0; i <= 8; ++i)
            e.GeneratorOptions[i] = 1;
        return;
    }
    // A tag is on when its rounded frequency is above zero and its switch-off field is not "YES".
    // The switch-off field wins over any frequency, and a missing frequency reads as "0", which
    // leaves the tag off.
    const auto onWhen = [&store](const QString& frequency, const QString& switchOff) -> qint16 {
        const qint16 rounded = KeywordTexts::RoundedValue(store.GetRecordValue(frequency, QStringLiteral("0")));
        return rounded > 0 && !IsYes(store.GetRecordValue(switchOff, QString())) ? 1 : 0;
    };
    // The description has no frequency test: it is on unless the record says "YES" to leaving it
    // out, so a record without the field gives 1.
    e.GeneratorOptions[1] = IsYes(store.GetRecordValue(QStringLiteral("GenerateNoMetaDescription"), QString())) ? 0 : 1;
    e.MetaDescriptionDefault = e.GeneratorOptions[1] == 1;
    e.GeneratorOptions[2] = onWhen(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("GenerateNoMetaKeywords"));
    e.MetaKeywordsDefault = e.GeneratorOptions[2] == 1;
    e.GeneratorOptions[3] = onWhen(QStringLiteral("Comment Frequency"), QStringLiteral("GenerateNoComments"));
    e.GeneratorOptions[4] = onWhen(QStringLiteral("Alt Frequency"), QStringLiteral("GenerateNoAlts"));
    e.GeneratorOptions[5] = 1;
    // Headings are looked up in both stores, whichever one was chosen, because SetHeadingCheck
    // later picks between the two results. The limit is strict: 0.5 gives 0 and 0.6 gives 1. A
    // store that lacks the record gives 0.
    const auto heading = [&record](CDataStore& s) -> qint16 {
        s.FindRecord(record);
        if (s.BadRecord())
            return 0;
        return Compat::Val(s.GetRecordValue(QStringLiteral("Heading Frequency"), QStringLiteral("0"))) > 0.5 ? 1 : 0;
    };
    e.GeneratorOptions[6] = heading(GlobalModule::EngineKBSg());
    e.GeneratorOptions[7] = heading(GlobalModule::EngineKBPt());
    // The heading lookups searched both stores, the chosen one among them. This last search makes
    // sure that callers find it standing on the engine's record.
    store.FindRecord(record);
    e.GeneratorOptions[0] = 1;
}

// RunGenerator outranks Type. "0" makes the engine a directory whatever its Type, any other text
// means that the Page Builder applies, and only an empty value lets Type decide. Type "3" with
// RunGenerator "1" thus returns false, while Type "3" with an empty RunGenerator returns true as
// pay-per-click.
bool EngineDefaults::CheckEngineforCatalog(const QString& enginein, bool bDontPrompt)
{
    const QString key = CommonProcs::EngineKey(enginein);
    const ConfigStore& defs = GlobalModule::EngineConfig();
    // A missing Type reads as "1", which is neither of the two excluded kinds, so an engine
    // without a definition is one the Page Builder applies to.
    const QString type = defs.Get(key + QStringLiteral("Type"), QStringLiteral("1")).toString().trimmed();
    const QString run = defs.Get(key + QStringLiteral("RunGenerator"), QString()).toString().trimmed();
    const QString custom = defs.Get(key + QStringLiteral("GeneratorCustomMsg"), QString()).toString();
    bool directory = false;
    bool payPerClick = false;
    if (run == QStringLiteral("0"))
        directory = true;
    else if (!run.isEmpty())
        return false;
    else if (type == QStringLiteral("2"))
        directory = true;
    else if (type == QStringLiteral("3"))
        payPerClick = true;
    if (!directory && !payPerClick)
        return false;
    if (bDontPrompt)
        return true;
    // The engine's own message replaces both built-in texts. It is shown as it stands, without the
    // "%1" replacement and without a special title.
    if (!custom.isEmpty()) {
        Prompt::Message(custom, PromptButtons::Ok, PromptIcon::Exclamation);
        return true;
    }
    QString text;
    QString title;
    if (directory) {
        text = CommonModule::GetLocalizedString(
            4953, QStringLiteral("%1 is a directory based engine that does not index pages on your site, but instead "
                                 "indexes what you enter on their form. Therefore, the Page Builder does not apply "
                                 "for %1. See our directory submission tips on the Directory tab of the Submitter "
                                 "for help in optimizing submissions to %1."));
        title = CommonModule::GetLocalizedString(4954, QStringLiteral("Directory Based Engine"));
    } else {
        text = CommonModule::GetLocalizedString(
            4955, QStringLiteral("%1 is a pay-per-click engine that does not index pages on your site, but instead "
                                 "ranks your site based on how much you bid for each keyword.  Therefore, the Page "
                                 "Builder does not apply for %1. See the Rode Zarazi advice for further help in "
                                 "promoting to this engine."));
        title = CommonModule::GetLocalizedString(4956, QStringLiteral("Pay Per Click Engine"));
    }
    // The name goes in after the localized text was fetched, and every "%1" is replaced, so a
    // translation may name the engine as often as it needs.
    text.replace(QStringLiteral("%1"), enginein);
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, title);
    return true;
}

// Option 6 comes from the single-word store and option 7 from the phrase store, so the number of
// keywords decides which one counts. With option 6 at 1 and option 7 at 0, the box is on for a
// single keyword and off for several.
void EngineDefaults::SetHeadingCheck(GeneratorEntries& e, bool bMultiKeywords)
{
    if (e.HeadingCheckChanged)
        return;
    e.HeadingCheck = ((e.GeneratorOptions[6] == 1 && !bMultiKeywords) || (e.GeneratorOptions[7] == 1 && bMultiKeywords))
        ? 1
        : 0;
    // The flag stays false, so a later call may work the box out again when the keywords change.
    // The two meta setters below differ: they hold their box once they have moved it.
    e.HeadingCheckChanged = false;
}

// Moves the box at most once until the flag is cleared elsewhere. With option 2 at 0 and the box
// at 1, the box goes to 0 and the flag is set; a later option of 1 then changes nothing. When box
// and option already agree, the flag stays false.
void EngineDefaults::SetMetaKeywordCheck(GeneratorEntries& e)
{
    if (e.MetaKeywordCheckChanged)
        return;
    const qint16 value = e.GeneratorOptions[2] != 0 ? 1 : 0;
    if (value != e.MetaKeywordCheck) {
        // Setting the box runs its click behaviour.
        e.MetaKeywordCheck = value;
        e.MetaKeywordCheckChanged = true;
    }
}

void EngineDefaults::SetMetaDescriptionCheck(GeneratorEntries& e)
{
    if (e.MetaDescriptionCheckChanged)
        return;
    const qint16 value = e.GeneratorOptions[1] != 0 ? 1 : 0;
    if (value != e.MetaDescriptionCheck) {
        e.MetaDescriptionCheck = value;
        // A box that is switched on must not keep the "not applicable" marker as its description.
        // The modified flag and the last text are reset with it, so all three agree that there is
        // no description yet.
        if (value != 0 && e.MetaDescTag.trimmed() == KeywordTexts::NotApplicable()) {
            e.MetaDescTag.clear();
            e.MetaDescriptionModified = false;
            e.LastMetaDescription.clear();
        }
        e.MetaDescriptionCheckChanged = true;
    }
}

void EngineDefaults::RefreshMetaTags(IGeneratorForm& form)
{
    GeneratorEntries& e = form.Entries();
    KeywordTexts texts(e);
    texts.GenerateMetaKeywords();
    // EditKeywordList is a request that is used up here, so the next build does not stop for it
    // again, while StopBuild stays set for the running one. Leaving at this point makes no
    // description and keeps both Last texts as they were.
    if (e.EditKeywordList) {
        e.StopBuild = true;
        e.EditKeywordList = false;
        form.EnableControls();
        form.ShowPane(3);
        form.SetFocusTo(GeneratorControl::Keywords);
        return;
    }
    texts.GenerateMetaDescription();
    // Both copies are taken only after both texts exist, so they belong to the same run.
    e.LastMetaKeywords = e.MetaKeywordTag;
    e.LastMetaDescription = e.MetaDescTag;
}

// Each pass cuts from the first "<" to the nearest ">" after it: "a<b>c</b>" becomes "ac</b>" and
// then "ac". A ">" that stands before any "<" is kept. Every pass shortens the text, so the loop
// ends.
QString EngineDefaults::RemoveMarkup(QString text)
{
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0)
            break;
        text.remove(open, close - open + 1);
    }
    return text;
}

// The record names its warning, and that name leads to everything else. With GeneratorWarningName
// "X", the text is in field "X", the address in "XURL" and the switch-off setting is "DisableX".
// Without a name or a text there is nothing to show.
bool EngineDefaults::ShowEngineWarning(IGeneratorForm& form, const QString& recordName)
{
    GeneratorEntries& e = form.Entries();
    CDataStore& store = KBStore(e);
    const QString warningName = store.GetValue(recordName, QStringLiteral("GeneratorWarningName"), QString());
    if (warningName.isEmpty())
        return false;
    const QString text = store.GetValue(recordName, warningName, QString());
    if (text.isEmpty())
        return false;
    // The comparison is exact, which fits the upper-case "YES" that this method writes itself.
    if (GeneratorSetting(QStringLiteral("Disable") + warningName) == QStringLiteral("YES"))
        return false;
    // Just the last warned engine is remembered: going from A to B and back to A shows A's warning
    // twice, while staying on A shows it once.
    if (recordName == e.WarnedEngine)
        return false;
    e.WarnedEngine = recordName;
    const QString url = store.GetValue(recordName, warningName + QStringLiteral("URL"), QString());
    const QString title = CommonModule::GetLocalizedString(4894, QStringLiteral("Engine Warning"));
    const QString ok = CommonModule::GetLocalizedString(4893, QStringLiteral("&OK"));
    const QString never = CommonModule::GetLocalizedString(4858, QStringLiteral("&Do Not Display This Message Again"));
    CustomMessageBox& box = CommonProcs::CustomDialog();
    bool disable = false;
    // The answer is the button's position in the list, so the "do not display" button is 2 here
    // and 3 once "Tell Me More" stands between.
    if (url.isEmpty()) {
        disable = box.ShowCustom(text, title, 2, {ok, never}) == 2;
    } else {
        const int button = box.ShowCustom(
            text, title, 3, {ok, CommonModule::GetLocalizedString(4861, QStringLiteral("&Tell Me More")), never});
        if (button == 2) {
            const QString scheme = url.trimmed().section(QLatin1Char(':'), 0, 0).toLower();
            if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
                // Only web addresses are opened: anything else is just the
                // warning's own two buttons again.
                if (box.ShowCustom(text, title, 2, {ok, never}) == 2)
                    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                              QStringLiteral("Disable") + warningName, QStringLiteral("YES"));
                return false;
            }
            // The result is true with or without a connection, because it reports that more
            // information was asked for, not that a page opened.
            if (form.InsureConnection()) {
                form.OpenURL(url);
            } else {
                // The box's Help button shows the topic on connecting and leaves the box open.
                Prompt::MessageWithHelp(
                    CommonModule::GetLocalizedString(4837, QStringLiteral("A connection to the Internet could not be "
                                                                          "established. Please try again after a "
                                                                          "TCP/IP connection has been established.")),
                    PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(4836, QStringLiteral("No Connection")), PromptHelp{{}, 94});
            }
            return true;
        }
        disable = button == 3;
    }
    // The setting is stored under the warning's name and not the engine's, so engines that share a
    // warning are silenced together.
    if (disable)
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                  QStringLiteral("Disable") + warningName, QStringLiteral("YES"));
    return false;
}
