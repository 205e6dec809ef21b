/*
 * Moves the general settings between the settings file and a Values record, and applies them on
 * OK. A static table ties control names to section, key, default and reading rule; Load walks it
 * to decode the stored texts, while Write fetches its rows by control name. Check is meant to pass
 * before Write, because Write stores the delays and the browser path without testing them again.
 * Write also hands several values to the main window and the global stores, so the order of its
 * steps matters. The editor path and the save-prompt restore have no row in the table and are
 * handled separately.
 */
#include "settings/app_settings_keys.h"

#include "core/common_module.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "services/supported_file_extensions.h"
#include "services/web_page_files.h"
#include "settings/save_prompts.h"
#include "shell/imain_window_host.h"
#include "shell/setting.h"
#include "shell/settings_file.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString Module = QStringLiteral("frmSettings");
// Defaults that name a place: the user data folder (what the program writes
// "into the program folder") or the executable's folder, then the text.
constexpr const char* DataFolderDefault = "@data";
constexpr const char* InstallFolderDefault = "@install";

using R = AppSettingsKeys::Rule;

// The default is handed to ReadSetting, so callers get a usable text without having to tell a
// missing key from a stored one.
QString Read(const char* section, const char* key, const QString& defaultText)
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key),
                                    defaultText);
}

void WriteKey(const char* section, const char* key, const QString& value)
{
    // A failed write is noted in the trace log and not returned, so Write carries on with the
    // remaining keys and the user is not told.
    if (!CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QLatin1String(section), QLatin1String(key), value))
        TraceLog::Instance().Note(QStringLiteral("frmSettings: %1/%2 could not be written")
                                      .arg(QLatin1String(section), QLatin1String(key)));
}

// Writes a check box's word for its state, as its key says.
void WriteCheck(const AppSettingsKeys::Values& values, const char* control)
{
    // The row is used without a null check: the control name has to be one that Table() holds,
    // spelled in the same letter case.
    const AppSettingsKeys::Key* key = AppSettingsKeys::Find(QLatin1String(control));
    const char* word = values.Checked(control) ? key->writtenChecked : key->writtenUnchecked;
    // A null word leaves the stored value as it is. With chkExpressMission, ticked writes "0",
    // while unticked writes nothing and keeps the mission type already stored.
    if (word != nullptr)
        WriteKey(key->section, key->key, QLatin1String(word));
}

// Text is trimmed unless the caller passes false, as Write does for the custom start page, which
// is stored just as typed.
void WriteText(const AppSettingsKeys::Values& values, const char* control, bool trimmed = true)
{
    const AppSettingsKeys::Key* key = AppSettingsKeys::Find(QLatin1String(control));
    const QString text = values.Text(control);
    WriteKey(key->section, key->key, trimmed ? text.trimmed() : text);
}

} // namespace

// Built once, on the first call, and then shared. Keys hold plain pointers to string literals, so
// pointers returned by Find stay valid for the whole run. Columns are positional: a new row must
// keep their order, and a check box row needs a word to compare.
const QList<AppSettingsKeys::Key>& AppSettingsKeys::Table()
{
    // control, section, key, default, rule, word, checked on a match, written checked / unchecked.
    static const QList<Key> table = {
        {"chkShowAbout", "Settings", "ShowAbout", "TRUE", R::AnyCase, "TRUE", true, "TRUE", "FALSE"},
        {"chkToolbar", "Application", "Toolbar", "ON", R::UpperCased, "ON", true, "ON", "OFF"},
        {"chkShowOutlookBar", "Application", "OutlookBar", "ON", R::Exact, "ON", true, "ON", "OFF"},
        {"CheckAutoConnectToInternet", "Check Update", "AutoConnectInternet", "OFF", R::Exact, "ON", true, "ON", "OFF"},
        // Unchecked: the update question decides between "ON" and "OFF".
        {"chkProductUpdates", "Check Update", "UpdateCheck", "ON", R::Exact, "ON", true, "ON", "OFF"},
        {"ChkGetProductBulletins", "Check Update", "DisableBulletins", "OFF", R::Exact, "OFF", true, "OFF", "ON"},
        {"chkUseExternalBrowser", "Application", "UseExternalBrowser", "0", R::Exact, "0", false, "1", "0"},
        {"chkViewResults", "Settings", "ViewResults", "0", R::Number, "0", false, "1", "0"},
        {"chkUseSlowSearch", "Reporter", "SlowSearch", "0", R::Number, "1", true, "1", "0"},
        {"txtMinSearchDelay", "Reporter", "MinSearchDelay", "2", R::Text, nullptr, false, nullptr, nullptr},
        {"txtMaxSearchDelay", "Reporter", "MaxSearchDelay", "6", R::Text, nullptr, false, nullptr, nullptr},
        // Unchecked writes nothing: the key keeps the wizard the selection dialog stored.
        {"chkExpressMission", "Application", "ExpressMissionType", "0", R::Number, "0", true, "0", nullptr},
        {"chkEnableGoogleWebAPIPrompt", "Reporter", "DontPromptGoogleAPIWarning", "0", R::Number, "0", true, "0", "1"},
        {"chkUseSmallToolbar", "Application", "UseSmallToolbar", "TRUE", R::Exact, "FALSE", false, "TRUE", "FALSE"},
        {"chkDownloadBetas", "Check Update", "DownloadBetas", "1", R::Number, "0", false, "1", "0"},
        {"chkShowStartPage", "Settings", "ShowStartPage", "TRUE", R::AnyCase, "TRUE", true, "TRUE", "FALSE"},
        {"txtCustomStartPage", "Settings", "StartPage", "", R::Text, nullptr, false, nullptr, nullptr},
        {"TextBrowserPath", "Application", "BrowserPath", "", R::Text, nullptr, false, nullptr, nullptr},
        {"TextAppPath", "Application", "ApplicationPath", InstallFolderDefault, R::Text, nullptr, false, nullptr, nullptr},
        // Above 0: option 0 (the last folder used); written "1" for option 0, "0" for option 1.
        {"optDefaultPath", "Default Path", "Application", "0", R::Number, "0", false, "1", "0"},
        {"TextDefaultMissionPath", "Application", "DefaultMissionPath", DataFolderDefault, R::Text, nullptr, false,
         nullptr, nullptr},
        {"TextReporterPath", "Application", "ReporterPath", "@data/Results", R::Text, nullptr, false, nullptr, nullptr},
        {"TextSubmitterPath", "Application", "SubmitterPath", "@data/Submitter Results", R::Text, nullptr, false,
         nullptr, nullptr},
        {"txtSupportedFileExtensions", "Application", "SupportedFileExtensions", "", R::Text, nullptr, false, nullptr,
         nullptr},
        {"chkDisplayOpenMissionForm", "Application", "SuppressMissionTypeSelection", "False", R::Boolean, "", false,
         "0", "1"},
    };
    return table;
}

// A linear search with exact letter case; "ChkGetProductBulletins" begins with a capital, unlike
// most of its neighbours. Returns null for a name without a row, such as "TextEditorPath".
const AppSettingsKeys::Key* AppSettingsKeys::Find(const QString& control)
{
    for (const Key& key : Table()) {
        if (control == QLatin1String(key.control))
            return &key;
    }
    return nullptr;
}

QString AppSettingsKeys::DefaultOf(const Key& key)
{
    const QString text = QString::fromUtf8(key.defaultText);
    // The marker may carry a tail: for "@data/Results", mid(5) drops the five characters of
    // "@data" and "/Results" is appended to the data folder. The result is put in the platform's
    // path form.
    if (text.startsWith(QLatin1String(DataFolderDefault)))
        return CommonProcs::PlatformPath(GlobalModule::DataFolder() + text.mid(5));
    // This marker counts only as the whole text; unlike the data folder marker it takes no tail.
    if (text == QLatin1String(InstallFolderDefault))
        return SettingsFile::InstallFolder();
    return text;
}

QString AppSettingsKeys::BuiltInExtensions()
{
    // Load shows this list when nothing is stored, and ValidExtensions returns it for a blank box,
    // so both sides agree on what an empty setting stands for.
    return QStringLiteral("*.htm;*.html;*.shtml;*.asp;*.aspx;*.cfm;*.php;*.php3");
}

bool AppSettingsKeys::IsProgramFile(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
#ifdef Q_OS_WIN
    if (!trimmed.contains(QLatin1String(".EXE"), Qt::CaseInsensitive))
        return false;
#endif
    // The trimmed path is tested, so blanks around a pasted path do no harm. isFile() refuses a
    // folder, which could otherwise pass as executable on systems where folders carry the execute
    // bit.
    const QFileInfo program(CommonProcs::PlatformPath(trimmed));
    return program.isFile() && program.isExecutable();
}

QString AppSettingsKeys::ProgramFilter()
{
#ifdef Q_OS_WIN
    return CommonModule::GetLocalizedString(5003, QStringLiteral("Program Files (*.exe)|*.exe"));
#else
    return QStringLiteral("Program Files|*");
#endif
}

// Scans by hand and stops at the first character that does not fit, instead of rejecting the whole
// text: " 12abc" gives 12, "-.5x" gives -0.5, "1e3" gives 1 and "ON" gives 0. Number keys
// therefore read a garbled text as some number, often 0.
double AppSettingsKeys::LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit() also accepts digits of other scripts, hence the limit to codes below 128.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point gets this far without a digit and counts as 0.
    if (!digits)
        return 0;
    QString number = text.mid(start, i - start);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number.toDouble();
}

bool AppSettingsKeys::IsNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The settings' own number reader is asked first; the pattern below covers forms it may
    // refuse. Callers use this to choose between a stored number and a default, since
    // LeadingNumber alone cannot tell "0" from a text with no number.
    Setting::ToNumber(t, &ok);
    if (ok)
        return true;
    // "1." and "-.5": a sign, digits and one point.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return plain.match(t).hasMatch();
}

// First finds whether the text matches the word, then compares that with checkedOnMatch, so one
// rule serves both senses. ViewResults has the word "0" and checkedOnMatch false: a stored "1"
// does not match, false equals false, and the box is ticked; a stored "0" matches and leaves it
// unticked.
bool AppSettingsKeys::ReadCheck(const Key& key, const QString& stored)
{
    const QString word = QString::fromUtf8(key.word);
    bool match = false;
    switch (key.rule) {
    case Rule::Exact:
        match = stored == word;
        break;
    case Rule::AnyCase:
        match = CommonProcs::SameText(stored, word);
        break;
    case Rule::UpperCased:
        match = CommonModule::ToUpperCase(stored) == word;
        break;
    case Rule::Number:
        // Compared as numbers, so "0", "00" and a text without a number all match the word "0".
        // For SlowSearch, whose word is "1", a stored "2" leaves the box unticked.
        match = LeadingNumber(stored) == word.toDouble();
        break;
    case Rule::Boolean: {
        // This rule ignores the key's word. SuppressMissionTypeSelection set to "1" or "true" is a
        // match, and with checkedOnMatch false it unticks the box, because the key suppresses what
        // the box displays.
        const QString t = stored.trimmed();
        if (CommonProcs::SameText(t, QStringLiteral("True")))
            match = true;
        else if (IsNumeric(t))
            match = LeadingNumber(t) != 0;
        break;
    }
    case Rule::Text:
        // Load sorts out text keys before it calls here, so for them the result has no meaning.
        break;
    }
    return match == key.checkedOnMatch;
}

AppSettingsKeys::Values AppSettingsKeys::Load()
{
    TraceScope trace(Module, QStringLiteral("Form_Load"));
    Values values;
    for (const Key& key : Table()) {
        const QString control = QLatin1String(key.control);
        const QString stored = Read(key.section, key.key, DefaultOf(key));
        if (control == QLatin1String("optDefaultPath")) {
            // Two option buttons share this one key, so it goes to folderOption instead of the
            // check map. A stored "1" selects option 0; "0", the default, selects option 1. Write
            // makes the same swap in reverse.
            values.folderOption = LeadingNumber(stored) > 0 ? 0 : 1;
            continue;
        }
        if (key.rule != Rule::Text) {
            values.checks.insert(control, ReadCheck(key, stored));
            continue;
        }
        QString shown = stored;
        if (control == QLatin1String("txtMinSearchDelay")) {
            // A numeric minimum is shown exactly as stored; the maximum is rebuilt from its
            // leading number. Either falls back to its default when the stored text is not a
            // number.
            if (!IsNumeric(stored))
                shown = QStringLiteral("2");
        } else if (control == QLatin1String("txtMaxSearchDelay")) {
            shown = IsNumeric(stored) ? Setting::NumberText(LeadingNumber(stored)) : QStringLiteral("6");
        } else if (control == QLatin1String("txtSupportedFileExtensions") && stored.isEmpty()) {
            shown = BuiltInExtensions();
        }
        values.texts.insert(control, shown);
    }
    // The editor has its own lookup with a fall-back list, so it is not read through the table.
    // False accepts the answer already kept.
    values.texts.insert(QStringLiteral("TextEditorPath"), GlobalModule::GetWebPageEditorPath(false));
    values.restoreSavePromptsVisible = SavePrompts::AnySuppressed();
    return values;
}

// Stops at the first failure, so the user is sent to one box at a time. It has effects of its own:
// the folder text in values may be shortened, and the folder is created on disk. A null failure
// pointer is allowed when just the verdict is wanted.
bool AppSettingsKeys::Check(Values& values, CheckFailure* failure)
{
    const QString verify = QStringLiteral("Verify Settings");
    // Returns false so that each check can report and leave in one statement.
    auto fail = [&](const QString& text, const QString& title, int tab, const char* control, bool empty = false) {
        if (failure != nullptr)
            *failure = {text, title, tab, QLatin1String(control), empty};
        return false;
    };
    // The delays are looked at just when slow search is ticked, because Write replaces both with 2
    // and 6 otherwise. A bad maximum also sends the focus to the minimum box.
    if (values.Checked("chkUseSlowSearch")
        && (!IsNumeric(values.Text("txtMinSearchDelay")) || !IsNumeric(values.Text("txtMaxSearchDelay"))))
        return fail(QStringLiteral("Please enter valid values for the \"Wait at least [##] to [##] seconds between "
                                   "queries\" settings."),
                    verify, 3, "txtMinSearchDelay");
    const QString folderMessage = QStringLiteral("Please enter a valid default mission file directory.");
    QString folder = values.Text("TextDefaultMissionPath");
    if (folder.isEmpty())
        return fail(folderMessage, verify, 1, "TextDefaultMissionPath");
    // One separator is taken off: "/data/Missions/" becomes "/data/Missions", while "/" alone
    // becomes empty and is refused below. The shortened text goes back into values, so Write
    // stores the same folder that was checked.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
        values.texts.insert(QStringLiteral("TextDefaultMissionPath"), folder);
    }
    // The folder check makes a missing folder.
    if (folder.trimmed().isEmpty() || !CommonProcs::CreateFolders(folder.trimmed()))
        return fail(folderMessage, verify, 1, "TextDefaultMissionPath");
    const QString browser = values.Text("TextBrowserPath");
    // An empty browser path is accepted. A path of blanks is not empty here, and IsProgramFile
    // refuses it.
    if (!browser.isEmpty()) {
        if (!IsProgramFile(browser))
            return fail(CommonModule::GetLocalizedString(5004, QStringLiteral("%1 is not an existing program file!"))
                            .replace(QLatin1String("%1"), browser),
                        CommonModule::GetLocalizedString(5005, QStringLiteral("Invalid Program File Name")), 1,
                        "TextBrowserPath", true);
    }
    return true;
}

// Stores and applies values one after another with no way back: a key that cannot be written does
// not undo the earlier ones. Without a main window the settings are still stored, and just the
// tool bar and side bar calls are left out.
void AppSettingsKeys::Write(const Values& values, IMainWindowHost* mainWindow)
{
    TraceScope trace(Module, QStringLiteral("cmdOK_Click"));
    WriteCheck(values, "chkShowAbout");
    WriteCheck(values, "chkShowStartPage");
    WriteText(values, "txtCustomStartPage", false);
    WriteCheck(values, "chkUseSmallToolbar");
    // The tool bar: shown through the main window, which records "ON" itself.
    if (values.Checked("chkToolbar")) {
        if (mainWindow != nullptr)
            mainWindow->InitToolbar(true);
        // Written here as well, so that "ON" is stored even when there is no main window to record
        // it.
        WriteCheck(values, "chkToolbar");
    } else {
        WriteCheck(values, "chkToolbar");
        if (mainWindow != nullptr)
            mainWindow->InitToolbar(false);
    }
    if (mainWindow != nullptr)
        mainWindow->SetSideBarVisible(values.Checked("chkShowOutlookBar"));
    WriteCheck(values, "chkShowOutlookBar");
    WriteCheck(values, "chkDisplayOpenMissionForm");
    if (values.Checked("chkProductUpdates")) {
        // A ticked box is stored without asking; the question below is put just to a user who
        // switches the update checks off.
        WriteCheck(values, "chkProductUpdates");
    } else {
        QString question = CommonModule::GetLocalizedString(
            5023, QStringLiteral("Since the seach engines change their format and algorithms often, it is highly "
                                 "recommended that you enable Automatic Update Checks to ensure that you stay "
                                 "current.\r\rDo you want to enable future checks for new updates?"));
        question.replace(QLatin1String("\r\r"), QLatin1String("\r\n\r\n"));
        const PromptAnswer answer = Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                                                    CommonModule::GetLocalizedString(5024, QStringLiteral("Updates")));
        // The answer overrides the box: Yes stores "ON" even though the box was unticked, and the
        // next Load shows it ticked again.
        WriteKey("Check Update", "UpdateCheck", answer == PromptAnswer::Yes ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
    WriteCheck(values, "ChkGetProductBulletins");
    WriteCheck(values, "chkUseExternalBrowser");
    WriteCheck(values, "chkViewResults");
    WriteCheck(values, "chkUseSlowSearch");
    // With slow search off, delays the user typed earlier are replaced by the defaults instead of
    // being kept for later.
    const bool slow = values.Checked("chkUseSlowSearch");
    WriteKey("Reporter", "MinSearchDelay", slow ? values.Text("txtMinSearchDelay") : QStringLiteral("2"));
    WriteKey("Reporter", "MaxSearchDelay", slow ? values.Text("txtMaxSearchDelay") : QStringLiteral("6"));
    WriteCheck(values, "chkExpressMission");
    WriteCheck(values, "chkEnableGoogleWebAPIPrompt");
    WriteCheck(values, "CheckAutoConnectToInternet");
    WriteCheck(values, "chkDownloadBetas");

    const QString editor = values.Text("TextEditorPath").trimmed();
    // The path has to be stored before the refresh: passing true discards the kept answer and
    // looks the editor up again, which for an empty path means the fall-back list. On refusal
    // nothing has changed, so the message can name the editor that stays in use.
    if (GlobalModule::SetWebPageEditorPath(editor)) {
        GlobalModule::GetWebPageEditorPath(true);
    } else {
        Prompt::Message(QStringLiteral("The selected Web Page Editor: ") + editor
                            + QStringLiteral("\r\n\r\nIs invalid or cannot be found.  The Web Page Editor will remain: ")
                            + QStringLiteral("\r\n") + GlobalModule::GetWebPageEditorPath(false),
                        PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("WARNING! Invalid Path"));
    }

    WriteText(values, "TextBrowserPath");
    WriteText(values, "TextAppPath");
    // The inverse of the reading in Load: option 0 is stored as "1", option 1 as "0".
    WriteKey("Default Path", "Application", values.folderOption == 0 ? QStringLiteral("1") : QStringLiteral("0"));

    WriteText(values, "TextDefaultMissionPath");
    // The running program gets the same trimmed text that went to the file, as do the reporter and
    // submitter paths below.
    GlobalModule::SetDefaultMissionFolder(values.Text("TextDefaultMissionPath").trimmed());
    WriteText(values, "TextReporterPath");
    GlobalModule::SetReporterPath(values.Text("TextReporterPath").trimmed());
    WriteText(values, "TextSubmitterPath");
    GlobalModule::SetSubmitterPath(values.Text("TextSubmitterPath").trimmed());

    // Must run before the key is written, because ValidExtensions compares the new text with the
    // one still stored.
    const QString extensions = ValidExtensions(values.Text("txtSupportedFileExtensions"));
    GlobalModule::SetSupportedFileExtensions(extensions);
    WriteKey("Application", "SupportedFileExtensions", extensions);
    // The meta-tag tool is not available on this platform: nothing to hand it.

    if (values.Checked("chkRestoreAutoSave"))
        SavePrompts::Restore();
}

QString AppSettingsKeys::ValidExtensions(const QString& newExtensions)
{
    // A text equal to the stored one is returned without any clean-up, so leaving the box alone
    // does not rewrite the user's list.
    if (newExtensions == Read("Application", "SupportedFileExtensions", QString()))
        return newExtensions;
    if (newExtensions.trimmed().isEmpty())
        return BuiltInExtensions();
    QString text = newExtensions;
    // Commas become semicolons first, so a single separator is left to split at: "htm,*.php" turns
    // into "htm;*.php" and comes out as "*.htm;*.php".
    text.replace(QLatin1Char(','), QLatin1Char(';'));
    QStringList entries;
    int position = -1;
    for (;;) {
        QString entry = CommonProcs::NextToken(text, position, QStringLiteral(";"));
        // An empty entry ends the list, so "htm;;asp" keeps just "*.htm".
        if (entry.isEmpty() || entry == QLatin1String(";"))
            break;
        if (!entry.startsWith(QLatin1String("*.")))
            entry.prepend(QLatin1String("*."));
        entries.append(entry);
    }
    return entries.join(QLatin1Char(';'));
}

qint32 AppSettingsKeys::StoredWidth()
{
    const QString text = Read("Main Window", "AppSettingsWidth", QStringLiteral("13000"));
    // A stored text that is no number gives the default width; a fraction is cut off by the
    // conversion, so "13000.7" gives 13000. No lower or upper limit is applied here.
    return IsNumeric(text) ? static_cast<qint32>(LeadingNumber(text)) : 13000;
}

qint32 AppSettingsKeys::StoredHeight()
{
    const QString text = Read("Main Window", "AppSettingsHeight", QStringLiteral("7605"));
    return IsNumeric(text) ? static_cast<qint32>(LeadingNumber(text)) : 7605;
}
