/*
 * Saves and loads a Page Builder mission as a ConfigStore of named values and runs the dialogs
 * around it. Write and Read share one set of key names, so a key renamed in one has to be renamed
 * in the other. Save gets a path from DoFileSaveAs when the entries have none, writes the file and
 * clears MissionChanged on success. Read fills a copy and hands it over at the end, so a refused
 * file leaves the caller's entries as they were.
 */
#include "builder/generator_mission_file.h"

#include "builder/engine_defaults.h"
#include "builder/generator_entries.h"
#include "builder/igenerator_form.h"
#include "builder/keyword_texts.h"
#include "builder/page_colors.h"
#include "core/common_module.h"
#include "critic/page_cache_names.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/custom_message_box.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "reports/top_pages_list.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "shell/mru_list.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

QString DefaultTemplatePath()
{
    return CommonProcs::JoinPath(GlobalModule::DataFolder(), QStringLiteral("default-template400.htm"));
}

// Takes both forms in which Write stores a yes or no: a real bool, as for OptionDefault1, and a
// number, where any non-zero value such as -1 is true. The missing argument is the answer for a
// key the file does not hold.
bool Flag(const ConfigStore& store, const QString& key, bool missing)
{
    const QVariant value = store.Get(key, missing ? QStringLiteral("-1") : QStringLiteral("0"));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString().trimmed().toInt() != 0;
}

// Going through text lets one helper read the values Write stored as numbers as well as those it
// stored as strings.
qint16 Number(const ConfigStore& store, const QString& key, const QString& missing)
{
    return KeywordTexts::RoundedValue(store.Get(key, missing).toString());
}

} // namespace

// Leaves the entries untouched and reports only whether the store was saved. Clearing
// MissionChanged is up to Save, which does so when this returns true.
bool GeneratorMissionFile::Write(const GeneratorEntries& e, const QString& path)
{
    ConfigStore store;
    store.Set(QStringLiteral("MissionPath"), path);
    store.Set(QStringLiteral("Keywords0"), e.Keywords0);
    for (int i = 0; i <= 8; ++i)
        store.Set(QStringLiteral("MissionOpt") + QString::number(i), QString::number(e.GeneratorOptions[i]));
    store.Set(QStringLiteral("DomainName"), e.DomainName);
    store.Set(QStringLiteral("OutputDirectory"), e.OutputDirectory);
    store.Set(QStringLiteral("PageName"), e.PageName);
    store.Set(QStringLiteral("SearchEngine"), e.SearchEngine);
    store.Set(QStringLiteral("EngineType"), qint32(e.EngineType));
    store.Set(QStringLiteral("EngineImportance"), qint32(e.EngineImportance));
    store.Set(QStringLiteral("EngineGeo"), qint32(e.EngineGeo));
    store.Set(QStringLiteral("EngineRegion"), e.EngineRegion);
    store.Set(QStringLiteral("OptionDefault1"), e.UseDefaultSettings);
    store.Set(QStringLiteral("OptionDefault2"), !e.UseDefaultSettings);
    // Blank lines are skipped before the counter moves, so the numbers have no gaps: the lines
    // "a", "", "b" become Keyword1 "a" and Keyword2 "b".
    int n = 0;
    for (const QString& line : e.KeywordsText.split(kCrLf)) {
        if (!line.isEmpty())
            store.Set(QStringLiteral("Keyword") + QString::number(++n), line);
    }
    store.Set(QStringLiteral("AddPageToList"), QVariant::fromValue<qint16>(e.AddPage));
    store.Set(QStringLiteral("Title"), e.Title);
    store.Set(QStringLiteral("Heading"), e.Heading);
    store.Set(QStringLiteral("HeadingCheck"), QVariant::fromValue<qint16>(e.HeadingCheck));
    store.Set(QStringLiteral("CompanyName"), e.CompanyName);
    store.Set(QStringLiteral("Body"), e.Body);
    store.Set(QStringLiteral("URL"), e.URL);
    store.Set(QStringLiteral("LinkingText"), e.LinkingText);
    store.Set(QStringLiteral("MetaKeywordTag"), e.MetaKeywordTag);
    // True is stored as -1 and false as 0; Flag reads any non-zero number back as true.
    const auto flag = [&store](const char* key, bool value) {
        store.Set(QString::fromLatin1(key), QVariant::fromValue<qint16>(value ? -1 : 0));
    };
    flag("MetaKeywordCheckChanged", e.MetaKeywordCheckChanged);
    store.Set(QStringLiteral("MetaKeyWordsCheck"), QVariant::fromValue<qint16>(e.MetaKeywordCheck));
    store.Set(QStringLiteral("MetaDescriptionCheck"), QVariant::fromValue<qint16>(e.MetaDescriptionCheck));
    store.Set(QStringLiteral("MetaDescTag"), e.MetaDescTag);
    flag("MetaDescriptionCheckChanged", e.MetaDescriptionCheckChanged);
    flag("MetaKeywordsModified", e.MetaKeywordsModified);
    flag("MetaDescriptionModified", e.MetaDescriptionModified);
    flag("HeadingModified", e.HeadingModified);
    flag("HeadingCheckChanged", e.HeadingCheckChanged);
    flag("TitleModified", e.TitleModified);
    flag("LinkTextModified", e.LinkTextModified);
    // The same value was already stored as AddPageToList; this is the key that Read takes it from.
    store.Set(QStringLiteral("AddPage"), QString::number(e.AddPage));
    // The first option group has no number in its key, the others run from Prompt2 to Prompt7.
    // Read builds its keys in the same way.
    store.Set(QStringLiteral("Prompt"), QString::number(e.Prompt[1]));
    for (int i = 2; i <= 7; ++i)
        store.Set(QStringLiteral("Prompt") + QString::number(i), QString::number(e.Prompt[i]));
    store.Set(QStringLiteral("DefaultTemplate"), e.Template);
    store.Set(QStringLiteral("DefaultImage"), e.Image);
    store.Set(QStringLiteral("DefaultColor"), e.BackgroundColor);
    store.Set(QStringLiteral("TextColor"), e.TextColor);
    // Comes after the last Set, so that the marks are put on the complete store. Read passes the
    // loaded store to the matching Check.
    MissionFileDamage::MarkEnds(store);
    return store.Save(path, QString());
}

// Follows the renaming of an engine since the mission was saved. The second key is tried only when
// the first is empty, and only the first line of the answer counts: "New\r\nmore" gives "New".
// When that line is empty, the stored name stays.
QString GeneratorMissionFile::CurrentEngineName(const QString& stored)
{
    const QString key = CommonProcs::EngineKey(stored);
    QString v = URLModule::CachedEngineText(key, key + QStringLiteral("NewEngineName"));
    if (v.isEmpty())
        v = URLModule::CachedEngineText(key, key + QStringLiteral("NewEngineName158"));
    const qsizetype end = v.indexOf(kCrLf);
    const QString t = end < 0 ? v : v.left(end);
    return t.isEmpty() ? stored : t;
}

// Refuses a file in two cases, when it cannot be loaded or when an option group holds a value out
// of range, and both are settled before anything is copied. A damaged file is not refused: what it
// holds is opened, the notice follows at the end and the result is still true.
bool GeneratorMissionFile::Read(const QString& path, GeneratorEntries& out, bool showError)
{
    ConfigStore store;
    const auto refuse = [&]() {
        if (showError)
            Prompt::Message(Text(4946, QStringLiteral("Error\r\nUnable to load the file %1!"))
                                .replace(QStringLiteral("%1"), path),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(8812, QStringLiteral("File Load Error")));
        return false;
    };
    if (!store.Load(path, QString()))
        return refuse();
    const QString damage = MissionFileDamage::Check(store, path);
    // The option groups take only their own buttons.
    std::array<qint16, 8> prompts{};
    // The first group accepts 0 to 3, the other six 0 or 1, and a missing key reads as 0. A file
    // with Prompt at 3 passes this test, one with Prompt2 at 2 is refused as a whole.
    for (int i = 1; i <= 7; ++i) {
        const QString key = i == 1 ? QStringLiteral("Prompt") : QStringLiteral("Prompt") + QString::number(i);
        prompts[i] = Number(store, key, QStringLiteral("0"));
        if (prompts[i] < 0 || prompts[i] > (i == 1 ? 3 : 1))
            return refuse();
    }
    // Starting from the caller's entries keeps the values that the file does not hold, such as
    // WarnedEngine and RemoveDuplicates.
    GeneratorEntries e = out;
    e.FileName = path;
    e.Keywords0 = store.Get(QStringLiteral("Keywords0"), QString()).toString();
    const QString domain = store.Get(QStringLiteral("DomainName"), QString()).toString();
    // The import address keeps the whole stored text, while the domain box gets only the part
    // before the first comma: "a.com,b.com" gives the domain "a.com".
    e.MetaTagImportURL = domain;
    e.DomainName = domain.contains(QLatin1Char(',')) ? domain.left(domain.indexOf(QLatin1Char(','))) : domain;
    e.OutputDirectory = store.Get(QStringLiteral("OutputDirectory"), QString()).toString();
    e.PageName = store.Get(QStringLiteral("PageName"), QString()).toString();
    e.EngineType = store.Get(QStringLiteral("EngineType"), 0).toInt();
    e.EngineImportance = store.Get(QStringLiteral("EngineImportance"), 0).toInt();
    e.EngineGeo = store.Get(QStringLiteral("EngineGeo"), 1).toInt();
    e.EngineRegion = store.Get(QStringLiteral("EngineRegion"), QString()).toString();
    const QString engine = store.Get(QStringLiteral("SearchEngine"), QString()).toString();
    // An empty name means that no engine was chosen, so there is no new name to look up.
    e.SearchEngine = engine.isEmpty() ? engine : CurrentEngineName(engine);
    for (int i = 0; i <= 8; ++i)
        e.GeneratorOptions[i] = Number(store, QStringLiteral("MissionOpt") + QString::number(i), QStringLiteral("0"));
    e.GeneratorOptions[0] = 1;
    const bool default1 = Flag(store, QStringLiteral("OptionDefault1"), false);
    const bool default2 = Flag(store, QStringLiteral("OptionDefault2"), false);
    // Custom settings need a clear statement: OptionDefault1 false and OptionDefault2 true. When
    // both keys are missing, this is false || !false, so the default settings apply.
    e.UseDefaultSettings = default1 || !default2;
    QString keywords = store.Get(QStringLiteral("Keyword1"), QString()).toString();
    // Empty keywords are passed over, so a gap in the numbering leaves no blank line between two
    // keywords.
    for (int i = 2; i <= 7; ++i) {
        const QString keyword = store.Get(QStringLiteral("Keyword") + QString::number(i), QString()).toString();
        if (!keyword.isEmpty())
            keywords += kCrLf + keyword;
    }
    e.KeywordsText = keywords;
    e.Title = store.Get(QStringLiteral("Title"), QString()).toString();
    e.Heading = store.Get(QStringLiteral("Heading"), QString()).toString();
    // A missing key counts as on, and any other non-zero number is brought to 1, so the three
    // boxes hold only 0 or 1.
    e.HeadingCheck = Number(store, QStringLiteral("HeadingCheck"), QStringLiteral("1")) != 0 ? 1 : 0;
    e.MetaDescriptionCheck = Number(store, QStringLiteral("MetaDescriptionCheck"), QStringLiteral("1")) != 0 ? 1 : 0;
    e.MetaKeywordCheck = Number(store, QStringLiteral("MetaKeyWordsCheck"), QStringLiteral("1")) != 0 ? 1 : 0;
    e.CompanyName = store.Get(QStringLiteral("CompanyName"), QString()).toString();
    e.Body = store.Get(QStringLiteral("Body"), QString()).toString();
    const QString url = store.Get(QStringLiteral("URL"), QString()).toString();
    // FillInURL works on the entries, so the domain has to be in place by now. The stored address
    // was read beforehand and wins over whatever the call put into URL, even when the stored one
    // is empty.
    KeywordTexts(e).FillInURL();
    if (e.URL != url)
        e.URL = url;
    e.LinkingText = store.Get(QStringLiteral("LinkingText"), QString()).toString();
    e.MetaKeywordTag = store.Get(QStringLiteral("MetaKeywordTag"), QString()).toString();
    e.MetaDescTag = store.Get(QStringLiteral("MetaDescTag"), QString()).toString();
    // The answer for a missing key differs on purpose between the flags. The Changed flags count
    // as set, which makes the setters in EngineDefaults leave the loaded boxes alone, and so do
    // the heading, title and link text flags. The two Modified flags of the meta tags count as not
    // set.
    e.MetaKeywordsModified = Flag(store, QStringLiteral("MetaKeywordsModified"), false);
    e.MetaKeywordCheckChanged = Flag(store, QStringLiteral("MetaKeywordCheckChanged"), true);
    e.MetaDescriptionModified = Flag(store, QStringLiteral("MetaDescriptionModified"), false);
    e.MetaDescriptionCheckChanged = Flag(store, QStringLiteral("MetaDescriptionCheckChanged"), true);
    e.HeadingModified = Flag(store, QStringLiteral("HeadingModified"), true);
    e.HeadingCheckChanged = Flag(store, QStringLiteral("HeadingCheckChanged"), true);
    e.TitleModified = Flag(store, QStringLiteral("TitleModified"), true);
    e.LinkTextModified = Flag(store, QStringLiteral("LinkTextModified"), true);
    const QString na = KeywordTexts::NotApplicable();
    // A text that the user changed gets the "not applicable" marker as its last value; an
    // unchanged text is its own last value.
    e.LastHeading = e.HeadingModified ? na : e.Heading;
    e.LastTitle = e.TitleModified ? na : e.Title;
    e.LastLinkText = e.LinkTextModified ? na : e.LinkingText;
    e.AddPage = Number(store, QStringLiteral("AddPage"), QStringLiteral("1")) != 0 ? 1 : 0;
    e.Prompt = prompts;
    e.Template = store.Get(QStringLiteral("DefaultTemplate"), DefaultTemplatePath()).toString();
    e.Image = store.Get(QStringLiteral("DefaultImage"), QString()).toString();
    e.BackgroundColor = store.Get(QStringLiteral("DefaultColor"), QStringLiteral("FFFFFF")).toString();
    // The file holds just the colour code, so the list entry is worked out from it. The separate
    // code field is filled only when the code belongs to the custom entry.
    e.BackgroundColorEntry = PageColors::EntryOfCode(e.BackgroundColor);
    if (e.BackgroundColorEntry == PageColors::CustomEntry)
        e.BackgroundColorCode = e.BackgroundColor;
    e.TextColor = store.Get(QStringLiteral("TextColor"), QStringLiteral("000000")).toString();
    e.TextColorEntry = PageColors::EntryOfCode(e.TextColor);
    if (e.TextColorEntry == PageColors::CustomEntry)
        e.TextColorCode = e.TextColor;
    // Reached only after the checks above, so a refused file does not enter the list of recent
    // files.
    MruList::Instance().Add(path);
    e.MissionChanged = false;
    e.GeneratorOptions[0] = 1;
    if (e.UseDefaultSettings) {
        // GetDefaults writes the record name back into its argument, which is the generic engine's
        // name when the engine has no record. The copy keeps SearchEngine from being replaced by
        // it. The options read from the file are overwritten here, and the empty keyword selects
        // the phrase store.
        QString name = e.SearchEngine;
        EngineDefaults::GetDefaults(e, name, QString());
    }
    // The caller's entries change at this one point, before the notice, so they are complete while
    // the message is open.
    out = e;
    // What could be read opens; the person is told what could not.
    if (!damage.isEmpty() && showError)
        Prompt::Message(MissionFileDamage::WindowNotice(path, damage), PromptButtons::Ok, PromptIcon::Exclamation,
                        MissionFileDamage::WindowCaption());
    return true;
}

// True means that the file no longer exists and that the entries hold no unsaved change, so the
// window can close without offering to save. A file that had already disappeared counts as
// deleted.
bool GeneratorMissionFile::DeleteMission(GeneratorEntries& e)
{
    if (e.FileName.isEmpty()) {
        Prompt::Message(Text(4943, QStringLiteral("Cannot delete this mission!\r\nIt has not yet been saved to disk.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(8806, QStringLiteral("No Mission File")));
        return false;
    }
    const QString question = Text(4944, QStringLiteral("Are you sure you want to permanently delete\r\n%1?\r\nThe mission "
                                                       "window will also be closed."))
                                 .replace(QStringLiteral("%1"), e.FileName);
    if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question, Text(8808, QStringLiteral("Delete Mission")),
                        2)
        != PromptAnswer::Yes)
        return false;
    // QFile::remove takes away the directory entry itself: a link goes, its target stays.
    const QFileInfo info(e.FileName);
    // exists() follows a link and is false when its target is gone; isSymLink() catches that case,
    // so a dangling link is removed too.
    if ((info.exists() || info.isSymLink()) && !QFile::remove(e.FileName)) {
        Prompt::Message(QStringLiteral("The mission file %1 could not be deleted.").arg(e.FileName), PromptButtons::Ok,
                        PromptIcon::Exclamation, Text(8808, QStringLiteral("Delete Mission")));
        return false;
    }
    MruList::Instance().Remove(e.FileName);
    e.MissionChanged = false;
    return true;
}

QString GeneratorMissionFile::Caption(const QString& fileName)
{
    return Text(4940, QStringLiteral("Page Builder")) + QStringLiteral(" - ") + CommonProcs::FileNamePart(fileName);
}

// Builds a file name from the domain and the page and cuts off the page's extension. The first
// ".h" in any letter case is looked for, then ".a", and only then any dot. A joined name
// "site_my.page.html" is cut to "site_my.page", whereas "site_v1.2.php" has neither and is cut at
// its first dot to "site_v1".
QString GeneratorMissionFile::SaveAsProposal(const QString& domain, const QString& pageName)
{
    QString name = ModAnalyzer::MakeShortDomainName(domain) + QLatin1Char('_') + ModAnalyzer::MakeShortName(pageName);
    qsizetype cut = name.indexOf(QStringLiteral(".h"), 0, Qt::CaseInsensitive);
    if (cut < 0)
        cut = name.indexOf(QStringLiteral(".a"), 0, Qt::CaseInsensitive);
    if (cut < 0)
        cut = name.indexOf(QLatin1Char('.'));
    if (cut >= 0)
        name.truncate(cut);
    return ModAnalyzer::MakeShortName(name) + QStringLiteral(".gmis");
}

// Keeps a name that already ends in ".gmis" in any letter case. Otherwise the name is cut at its
// first dot, so "my.page.txt" becomes "my.gmis". Only the file name is searched, so dots in folder
// names stay untouched.
QString GeneratorMissionFile::WithMissionExtension(const QString& chosen)
{
    const QString name = CommonProcs::FileNamePart(chosen);
    if (name.endsWith(QStringLiteral(".gmis"), Qt::CaseInsensitive))
        return chosen;
    const QString folder = chosen.left(chosen.size() - name.size());
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return folder + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".gmis");
}

// Only settles the path: nothing is written here, and FileName changes just when a path has passed
// all checks. A cancelled dialog returns false with the entries unchanged.
bool GeneratorMissionFile::DoFileSaveAs(GeneratorEntries& e)
{
    const QString title = Text(4947, QStringLiteral("Save Page Builder Mission"));
    const QString filter = Text(4948, QStringLiteral("Page Builder Mission Files (*.gmis)|*.gmis"));
    // A mission that has a file proposes its own folder again, a new one the folder used last.
    QString folder = CommonProcs::FolderPart(e.FileName);
    if (folder.isEmpty())
        folder = GlobalModule::LastDir();
    const QString proposal = CommonProcs::JoinPath(folder, SaveAsProposal(e.DomainName, e.PageName));
    while (true) {
        const QString chosen = FileDialogs::SaveFile(title, proposal, filter);
        if (chosen.isEmpty())
            return false;
        const QString path = WithMissionExtension(chosen);
        // A refused path opens the dialog again with the same proposal; cancelling the dialog is
        // the only way out without a path.
        if (!CommonProcs::CheckPath(path))
            continue;
        if (path != chosen && QFileInfo::exists(path)) {
            // The dialog asked about the name chosen, not about this one.
            const QString question = QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(path);
            if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Exclamation, title, 2)
                != PromptAnswer::Yes)
                continue;
        }
        e.FileName = path;
        GlobalModule::SetLastDir(CommonProcs::FolderPart(chosen));
        return true;
    }
}

bool GeneratorMissionFile::Save(IGeneratorForm& form)
{
    GeneratorEntries& e = form.Entries();
    // A new mission needs a path first, and a path whose folders cannot be created is asked for
    // again. Cancelling either dialog ends the save before anything is written.
    if (e.FileName.isEmpty() && !DoFileSaveAs(e))
        return false;
    if (!CommonProcs::CreateParentFolders(e.FileName) && !DoFileSaveAs(e))
        return false;
    const bool written = Write(e, e.FileName);
    if (written) {
        e.MissionChanged = false;
    } else {
        Prompt::Message(Text(4945, QStringLiteral("Error writing Page Builder mission file!\r\nMission may not be "
                                                  "properly saved.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(8810, QStringLiteral("Write Error")));
    }
    // These steps run whether or not the write succeeded. Only the result and MissionChanged,
    // which stays as it was after a failure, tell the two cases apart.
    MruList::Instance().Add(e.FileName);
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                              e.DomainName);
    form.EntriesChanged();
    return written;
}

// Offers no Cancel button, so both "No" and a box closed without a choice give false.
bool GeneratorMissionFile::PromptToSaveMissionChanges(IGeneratorForm& form)
{
    return AskToSaveMissionChanges(form, false) == SaveAnswer::Yes;
}

GeneratorMissionFile::SaveAnswer GeneratorMissionFile::AskToSaveMissionChanges(IGeneratorForm& form, bool withCancel)
{
    GeneratorEntries& e = form.Entries();
    // The "always save" setting and its check box apply only to a mission whose file exists,
    // because a new one still needs a path from the user.
    const bool saved = !e.FileName.isEmpty() && QFileInfo::exists(e.FileName);
    CustomMessageBox& box = CommonProcs::CustomDialog();
    int answer = 0;
    if (saved && CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                          QStringLiteral("DontPromptToSaveMissionChanges"), QStringLiteral("0"))
                         .trimmed()
                         .toInt()
            == 1) {
        answer = 1;
    } else {
        // The dialog object is shared, with ShowEngineWarning among others. It is reset before use
        // to drop what an earlier caller set, and again afterwards so that the check box does not
        // turn up in the next message.
        box.Reset();
        if (saved)
            box.SetCheckBoxText(QStringLiteral("Always save Page Builder missions without prompting"));
        // The answers follow the order of the list: 1 is Yes, 2 is No and 3, when offered, is
        // Cancel.
        answer = box.ShowCustom(
            Text(4941, QStringLiteral("You have not saved this Page Builder Mission.\r\nWould you like to save it now?")),
            Text(4942, QStringLiteral("Page Builder Mission Has Changed")), withCancel ? 3 : 2,
            withCancel ? QStringList{Text(8736, QStringLiteral("&Yes")), Text(8737, QStringLiteral("&No")),
                                     Text(3220, QStringLiteral("&Cancel"))}
                       : QStringList{Text(8736, QStringLiteral("&Yes")), Text(8737, QStringLiteral("&No"))});
        // The check box is read before the reset below and is stored whichever button was pressed,
        // so ticking it together with "No" still takes effect next time.
        if (saved)
            CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                      QStringLiteral("DontPromptToSaveMissionChanges"),
                                      QString::number(box.CheckBoxValue()));
        box.Reset();
    }
    if (answer == 2)
        return SaveAnswer::No;
    // Closed without a choice, the exit is called off where it can be.
    if (answer != 1)
        return withCancel ? SaveAnswer::Cancel : SaveAnswer::No;
    // The result of Save is not passed on: Yes tells what was answered, not that the file was
    // written. After a failed or cancelled save, MissionChanged keeps its value.
    Save(form);
    return SaveAnswer::Yes;
}
