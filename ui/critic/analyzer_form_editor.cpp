// The analysis window's page editor around its text: which page it shows
// (the main page or a comparison page), Save As, View Page and the offer to
// save edits; and the engine checks that go with a choice of engine: partial
// matching, the disabled engine's notice and the all-engines check.
#include "ui/critic/analyzer_form.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"
#include "critic/analyzer_start_checks.h"
#include "critic/mod_analyzer.h"
#include "critic/page_editor_file.h"
#include "critic/web_page_file_choice.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

namespace {

// Stored strings, and the English defaults here, spell a line break as the four characters \r\n.
// Replacing them with real control characters lets the message boxes break the line; text that
// skips this helper shows the backslashes.
QString EditorText(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
}

// Tests the very start and does not trim, so an address with a space before it counts as local
// here. HoldsScheme is the wider test, used where an address further along the text must also be
// ruled out as a file.
bool BeginsWithScheme(const QString& text)
{
    return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
           || text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// "http://" or "https://" anywhere in the text.
bool HoldsScheme(const QString& text)
{
    return text.contains(QStringLiteral("http://"), Qt::CaseInsensitive)
           || text.contains(QStringLiteral("https://"), Qt::CaseInsensitive);
}

} // namespace

// The main page wins when both arguments are true: (true, true) checks optViewPage0 alone, (false,
// true) checks optViewPage1, and (false, false) leaves both clear.
void frmAnalyzer::SetViewOptions(bool mainPage, bool comparePage)
{
    // The flag's former value is put back at the end rather than plain false, so a call made while
    // the flag is already up does not lower it for the outer caller.
    const bool setting = m_settingView;
    m_settingView = true;
    // Both may be off (files of earlier versions); the editor tab then picks the main page.
    for (QRadioButton* option : {optViewPage0, optViewPage1})
        option->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, so these two calls
    // could not clear both buttons if exclusivity were still on.
    optViewPage0->setChecked(mainPage);
    optViewPage1->setChecked(comparePage && !mainPage);
    for (QRadioButton* option : {optViewPage0, optViewPage1})
        option->setAutoExclusive(true);
    m_settingView = setting;
}

// Takes a local path, empties the editor, then loads the file and jumps to the first match of the
// selected keyword. The way out through a missing file, a failed load or a success goes through
// ShowEditorState, so the editor's controls match what was really loaded.
void frmAnalyzer::LoadPageIntoEditor(const QString& path)
{
    // The old text goes before the path is checked, so a bad path leaves an empty editor and not
    // the former page under a new name. Callers that care about unsaved edits must deal with them
    // before calling, as optViewPage_Click does.
    SetText(QString());
    m_editor.TextBufferChanged();
    const QString name = path.trimmed();
    if (name.isEmpty() || !QFileInfo::exists(name)) {
        Prompt::Message(EditorText(8750, QStringLiteral("Please select a local file for editing or run the Rode Zarazi so "
                                                        "it \\r\\ncan be downloaded for local editing.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, EditorText(501, QStringLiteral("File Error")));
        // setCurrentIndex counts from zero, so 3 is tab 4 in the one-based numbers that TabChanged
        // and RuleState use.
        tabAnalyzer->setCurrentIndex(3);
        ShowEditorState();
        return;
    }
    QString error;
    if (!m_editor.LoadEditor(name, &error)) {
        // The error is split at its first " - " to fill two placeholders: "53 - Not found" gives
        // "53" and "Not found". Without a dash the index is -1, left(-1) returns the whole string
        // for %1, and %2 is empty.
        const qsizetype dash = error.indexOf(QStringLiteral(" - "));
        Prompt::Message(CommonProcs::FillPlaceholders(EditorText(8754, QStringLiteral("File Error %1 - %2\\r\\nLoad Aborted!")),
                                                      {QStringLiteral("%1"), error.left(dash), QStringLiteral("%2"),
                                                       dash < 0 ? QString() : error.mid(dash + 3)}),
                        PromptButtons::Ok, PromptIcon::Critical, EditorText(8755, QStringLiteral("File Open Error")));
        ShowEditorState();
        return;
    }
    // The first match of the keyword, searched quietly.
    if (!keywordBasket->Keywords().isEmpty())
        SearchEditor(false);
    ShowEditorState();
}

// Finds the next match with the basket's current settings and puts the focus on it. With
// showMessages false a miss is silent, which is how loading a page uses it; cmdFindNext_Click
// passes true.
void frmAnalyzer::SearchEditor(bool showMessages)
{
    const QString keyword = keywordBasket->SelectedKeyword();
    PageEditorSearch::Options options;
    // Quotes are looked for in a trimmed and space-collapsed copy, while FindNext is given the
    // keyword as selected, quotes included.
    options.exactPhrase = ModAnalyzer::IsQuoted(AnalyzerStartChecks::CollapseSpaces(keyword.trimmed()));
    // A quoted phrase overrides partial matching, so the two options are not both set for one
    // search.
    options.partialMatching = keywordBasket->PartialMatch() && !options.exactPhrase;
    options.caseSensitive = keywordBasket->CaseSensitive();
    const PageEditorSearch::Outcome outcome = m_editor.FindNext(keyword, options);
    if (outcome == PageEditorSearch::Outcome::Found) {
        // The focus moves just when the editor is on screen; a page loaded while another tab is in
        // front leaves the focus there. Enabling comes first because Qt gives no focus to a
        // disabled widget.
        if (txtEditor->isVisible()) {
            txtEditor->setEnabled(true);
            txtEditor->setFocus();
        }
        return;
    }
    // The search that loading starts tells nothing, also when a large page's
    // windows hold no match.
    const QString shown = ModAnalyzer::RemoveQuotes(keyword).trimmed();
    // A keyword that is blank once its quotes are gone ends here too, even with messages wanted,
    // since there would be nothing to name in the text.
    if (!showMessages || shown.isEmpty())
        return;
    // NotFound means the page has no match and names the keyword; the outcomes left over fall
    // through to "No more matches found." A space inside the unquoted keyword decides between the
    // phrase and the keyword wording.
    if (outcome == PageEditorSearch::Outcome::NotFound) {
        const QString text = shown.contains(u' ')
                                 ? EditorText(8758, QStringLiteral("The phrase '%1' was not found."))
                                 : EditorText(8759, QStringLiteral("The keyword '%1' was not found."));
        Prompt::Message(QString(text).replace(QStringLiteral("%1"), shown), PromptButtons::Ok, PromptIcon::Information,
                        EditorText(8760, QStringLiteral("Keywords Not Found")));
        return;
    }
    Prompt::Message(EditorText(8761, QStringLiteral("No more matches found.")), PromptButtons::Ok, PromptIcon::None,
                    QString());
}

void frmAnalyzer::cmdFindNext_Click()
{
    const QString keyword = AnalyzerStartChecks::CollapseSpaces(keywordBasket->SelectedKeyword().trimmed());
    if (keyword.isEmpty()) {
        // The wording depends on how many keywords the basket holds, so an empty basket and a list
        // with nothing selected can be told apart. The person is then taken to the keywords tab,
        // index 1.
        Prompt::Message(AnalyzerStartChecks::KeywordRequiredText(keywordBasket->KeywordCount()), PromptButtons::Ok,
                        PromptIcon::Exclamation, EditorText(8706, QStringLiteral("Keyword Required")));
        tabAnalyzer->setCurrentIndex(1);
        keywordBasket->FocusKeywordsControl();
        return;
    }
    // A phrase in quotes is found as written: partial matching goes off in the basket too.
    if (ModAnalyzer::IsQuoted(keyword) && keywordBasket->PartialMatch())
        keywordBasket->SetPartialMatch(false);
    SearchEditor(true);
}

// Switches the editor between the main page and a comparison page in three steps: settle unsaved
// edits, work out the file name into txtPageName, then load that file. The edits must come first
// because loading clears the text. Answering No, or cancelling the save dialog, does not stop the
// switch.
void frmAnalyzer::optViewPage_Click()
{
    if (m_editor.PageModified()) {
        // A page saved from the editor since it was chosen is saved again at once.
        if (m_editor.PageSaved()
            || Prompt::Message(EditorText(8817, QStringLiteral("The Page Editor data has changed.\\r\\nWould you like to "
                                                                "save it?")),
                               PromptButtons::YesNo, PromptIcon::Question,
                               EditorText(8818, QStringLiteral("Data Has Changed")))
                   == PromptAnswer::Yes)
            cmdSavePageAs_Click();
    }
    // An empty page box does not begin with a scheme, so it empties txtPageName and nothing is
    // loaded. When the page box and the request both hold web addresses, neither assignment runs
    // and txtPageName keeps its former value.
    if (optViewPage0->isChecked()) {
        // The main page: the local file of the page box, else the request's local copy.
        if (!BeginsWithScheme(txtPage->text()))
            txtPageName->setText(txtPage->text());
        else if (!BeginsWithScheme(m_request.Page_FilePath_Name))
            txtPageName->setText(m_request.Page_FilePath_Name);
    } else {
        // The selected comparison page's copy, else the first one that has a copy.
        QString path;
        // In a Qt list the current item can remain current after it is deselected, so the
        // selection is checked separately; -1 stands for no selected page.
        const int row = lstComparisonPages->currentItem() && lstComparisonPages->currentItem()->isSelected()
                            ? lstComparisonPages->currentRow()
                            : -1;
        // The list row doubles as the index into the request's pages. The upper bound matters
        // because cmdAddComparisonPage_Click adds to the list without touching the request, so the
        // list can be the longer of the two.
        if (row >= 0 && row < m_request.ComparisonPages.Count())
            path = m_request.ComparisonPages.Item(row)->FilePath;
        // The test on path comes first, so a selected page with a copy skips the search. If page 0
        // has no copy and page 1 has one, the loop ends with page 1's path; if none has a copy,
        // the name box is emptied.
        for (qint32 i = 0; path.isEmpty() && i < m_request.ComparisonPages.Count(); ++i)
            path = m_request.ComparisonPages.Item(i)->FilePath;
        txtPageName->setText(path);
    }
    // A web address is kept out of LoadPageIntoEditor, which would otherwise clear the editor and
    // complain about a missing local file.
    const QString name = txtPageName->text().trimmed();
    if (!name.isEmpty() && !name.contains(QStringLiteral("HTTP:"), Qt::CaseInsensitive)
        && !name.contains(QStringLiteral("HTTPS:"), Qt::CaseInsensitive))
        LoadPageIntoEditor(name);
    // LoadPageIntoEditor has refreshed the controls when it ran; this call covers the case where
    // no load took place.
    ShowEditorState();
}

// Asks for a path, makes it the page of the request and of both boxes, and writes the editor's
// text there. Cancelling the dialog returns before anything is changed. The save offers in
// optViewPage_Click and CheckForEditorChange end here too.
void frmAnalyzer::cmdSavePageAs_Click()
{
    // The editor's file, or the folder of the page box's local file.
    QString suggested = txtPageName->text().trimmed();
    // The page box contributes its folder and not its file name: D:/site/index.htm suggests
    // D:/site.
    if (suggested.isEmpty() && !BeginsWithScheme(txtPage->text()) && !txtPage->text().trimmed().isEmpty())
        suggested = QFileInfo(txtPage->text().trimmed()).path();
    QString filterName = QStringLiteral("Web Pages");
    const QString filter = modSerpcompass::GetWebPageFileFilter(filterName);
    QString path;
    do {
        // The dialog comes back until CheckPath accepts the choice or the person cancels, so below
        // the loop the path is neither empty nor refused.
        path = FileDialogs::SaveFile(EditorText(8747, QStringLiteral("Save HTML Page")), suggested, filter);
        if (path.isEmpty())
            return;
    } while (!CommonProcs::CheckPath(path));
    // The request and both boxes take the path before the write, so they name it also when
    // SavePageAs fails and PageNotSaved reports the error.
    m_request.Page_FilePath_Name = path;
    txtPage->setText(path);
    txtPageName->setText(path);
    if (!m_editor.SavePageAs(path))
        PageNotSaved(path);
    ShowEditorState();
}

void frmAnalyzer::PageNotSaved(const QString& path)
{
    // TabChanged recognises this message by its text, string 5121, and clears it when the person
    // leaves the editor tab. A different string here would stay in the status line on the other
    // tabs.
    lblStatus->setText(EditorText(5121, QStringLiteral("The page could not be saved.")));
    Prompt::Message(EditorText(5901, QStringLiteral("Error opening %1.")).replace(QStringLiteral("%1"), path)
                        + QStringLiteral("\r\n\r\n") + m_editor.LastSaveError(),
                    PromptButtons::Ok, PromptIcon::Exclamation, EditorText(8755, QStringLiteral("File Open Error")));
}

// Chooses the page to analyze and opens it in the editor. DoChoose takes the file and folder as
// starting points and hands the choice back in the same variables; when it returns false, the
// boxes and the settings stay as they were.
void frmAnalyzer::CmdSelectfile_Click()
{
    // The page box's local file, else the folder of the last choice here.
    const QString settings = CommonProcs::SettingsFile();
    const QString page = txtPage->text();
    QString file;
    QString folder;
    // An address anywhere in the box rules it out as a starting file, and the remembered folder is
    // used instead, or the program's own folder on first use.
    if (!page.isEmpty() && !HoldsScheme(page)) {
        file = page;
        folder = CommonProcs::FolderPart(page);
    } else {
        folder = CommonProcs::ReadSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("LastPagePath"),
                                          QCoreApplication::applicationDirPath());
    }
    if (!WebPageFileChoice::DoChoose(file, folder)) {
        txtPage->setFocus();
        return;
    }
    txtPage->setText(file);
    txtPageName->setText(file);
    // The folder chosen here is remembered apart from the one of cmdSelectforEditor_Click, which
    // uses LastEditPagePath, so the two dialogs do not move each other's starting place.
    CommonProcs::WriteSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("LastPagePath"), folder);
    m_bModified = true;
    LoadPageIntoEditor(file);
}

// Chooses a file for the editor and makes it the analyzed page as well: the request, the name box
// and the page box all take the path. The start comes from the request, not from the page box as
// in CmdSelectfile_Click.
void frmAnalyzer::cmdSelectforEditor_Click()
{
    // The request's local page, else the folder of the last choice here.
    const QString settings = CommonProcs::SettingsFile();
    const QString current = m_request.Page_FilePath_Name;
    const bool local = !current.isEmpty() && !HoldsScheme(current);
    // The start can be a full file path, from the request, or just a folder, from the settings.
    const QString start = local ? current
                                : CommonProcs::ReadSetting(settings, QStringLiteral("Rirodi"),
                                                           QStringLiteral("LastEditPagePath"),
                                                           QCoreApplication::applicationDirPath());
    QString filterName = QStringLiteral("Web Pages");
    const QString path =
        FileDialogs::OpenFile(EditorText(8762, QStringLiteral("Select Results to be Viewed/Edited")), start,
                              modSerpcompass::GetWebPageFileFilter(filterName));
    if (path.isEmpty())
        return;
    m_bModified = true;
    m_request.Page_FilePath_Name = path;
    txtPageName->setText(path);
    txtPage->setText(path);
    // absolutePath drops the file name and the closing slash, so one is added: D:/site/a.htm is
    // remembered as D:/site/.
    CommonProcs::WriteSetting(settings, QStringLiteral("Rirodi"), QStringLiteral("LastEditPagePath"),
                              QFileInfo(path).absolutePath() + u'/');
    LoadPageIntoEditor(path);
}

// Reached from eventFilter when the name box gets the focus in an active window with no run going.
// TabChanged applies the same default when the editor tab is opened.
void frmAnalyzer::txtPageName_GotFocus()
{
    // A file of an earlier version may have neither view chosen.
    if (!optViewPage0->isChecked() && !optViewPage1->isChecked()) {
        SetViewOptions(true, false);
        ShowEditorState();
    }
}

void frmAnalyzer::cmdViewEditPage_Click()
{
    const QString page = txtPageName->text().trimmed();
    // isFile is false for an empty name, a missing file and a folder alike. The page must
    // therefore exist on disk even when it is the unsaved text that will be shown.
    if (!QFileInfo(page).isFile()) {
        Prompt::Message(EditorText(8763, QStringLiteral("Error\\r\\nCannot locate file\\r\\n%1 on disk!"))
                            .replace(QStringLiteral("%1"), page),
                        PromptButtons::Ok, PromptIcon::Exclamation, EditorText(8715, QStringLiteral("File Not Found")));
        return;
    }
    // The browser gets the page itself unless there are unsaved edits, in which case the name is
    // switched to a view copy in the user data folder. That copy has one fixed name, so the former
    // one is deleted before the new one is written.
    QString shown = page;
    if (m_editor.PageModified()) {
        // The unsaved edits are shown from a file of their own; the page stays as it is.
        shown = CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("pcpgview.htm"));
        CommonModule::DeleteFile(shown, false);
        if (!PageEditorFile::Save(shown, m_editor.CurrentPage(), m_editor.PageFormat()))
            lblStatus->setText(EditorText(5121, QStringLiteral("The page could not be saved.")));
    }
    NetscapeDDEModule::OpenURL(shown, false, true);
}

// Offers to save the editor's text before an analysis reads the page. It does not ask PageModified
// itself: non-blank text is enough to bring up the question or the save, so the caller must know
// that something has changed.
void frmAnalyzer::CheckForEditorChange()
{
    if (txtEditor->toPlainText().trimmed().isEmpty())
        return;
    const QString settings = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Rirodi");
    const QString key = QStringLiteral("DontPromptToSaveEditorChanges");
    // 0 asks and 1 saves without asking. Another number, say 2, skips the question, then matches
    // neither branch at the end, so nothing is saved.
    const qint32 dontAsk = AnalyzerStartChecks::LeadingInteger(CommonProcs::ReadSetting(settings, section, key, QStringLiteral("0")));
    // 1 stands for the first button, Yes. Starting with it lets the case without a question go on
    // as if Yes had been pressed.
    int answer = 1;
    int always = dontAsk;
    if (dontAsk == 0) {
        answer = Prompt::ShowCustom(
            EditorText(8779, QStringLiteral("The Page Editor data has changed.\\r\\nWould you like to save it?\\r\\nChanges "
                                            "must be saved in order for Rirodi to Analyze them.")),
            EditorText(8818, QStringLiteral("Data Has Changed")),
            {EditorText(8736, QStringLiteral("&Yes")), EditorText(8737, QStringLiteral("&No"))},
            EditorText(8778, QStringLiteral("Always save without prompting")), &always);
        // The tick is stored whichever button was pressed. Ticked together with Yes, it takes
        // effect at once: always is now 1, and the save below runs without a dialog.
        CommonProcs::WriteSetting(settings, section, key, QString::number(always == 1 ? 1 : 0));
    }
    if (answer != 1)
        return;
    if (always == 1) {
        // Saved where the editor's page came from, without a dialog.
        const QString page = txtPageName->text().trimmed().isEmpty() ? m_editor.PagePath() : txtPageName->text().trimmed();
        // The request alone takes the path here; the page box and the name box are left alone,
        // unlike in cmdSavePageAs_Click.
        m_request.Page_FilePath_Name = page;
        if (!m_editor.SavePageAs(page))
            PageNotSaved(page);
        ShowEditorState();
    } else if (always == 0) {
        cmdSavePageAs_Click();
    }
}

// Copies the basket's partial matching into a plain structure, lets the rule change that copy, and
// carries the differences back. The ask argument goes through to the rule; EngineList1_Click
// passes false when the engine was reached by keys.
void frmAnalyzer::CheckForPartial(bool ask)
{
    AnalyzerOptionRules::PartialMatching basket;
    basket.partialMatch = keywordBasket->PartialMatch();
    basket.partialMatchEnabled = keywordBasket->PartialMatchEnabled();
    // Kept untrimmed, because it ends up in m_partialCheckedEngine, which EngineList1_Click
    // compares with SelectedItem() as it stands.
    const QString engine = engineList->SelectedItem();
    const bool exact = keywordBasket->ExactMatch() || ModAnalyzer::IsQuoted(keywordBasket->SelectedKeyword());
    // The catalog lookup is last in the chain, so it is made just for a selected engine and a
    // keyword that is not matched exactly.
    const bool catalog = !engine.isEmpty() && !exact && CheckForEngineCatalog();
    const bool settled = AnalyzerOptionRules::CheckForPartial(
        engine, exact, catalog, GlobalModule::EngineKB().GetValue(engine.trimmed(), QStringLiteral("EnablePartialMatching")),
        basket, ask);
    // Start asks only about an engine whose question is still open.
    m_partialCheckedEngine = settled ? engine : QString();
    // A setter is called just for a value that differs, so a rule that changes nothing leaves the
    // basket untouched.
    if (basket.partialMatchEnabled != keywordBasket->PartialMatchEnabled())
        keywordBasket->SetPartialMatchEnabled(basket.partialMatchEnabled);
    if (basket.partialMatch != keywordBasket->PartialMatch())
        keywordBasket->SetPartialMatch(basket.partialMatch);
}

// Returns true when the selected engine is disabled, after taking the person to the engine tab and
// clearing the selection. The show argument governs the message box alone. After a true result
// SelectedItem() no longer gives the engine, so a caller that needs the name must have read it
// before.
bool frmAnalyzer::DisabledEngineNotice(bool show)
{
    QString notice;
    const QString engine = engineList->SelectedItem();
    if (!modSerpcompass::IsEngineDisabled(notice, CommonProcs::EngineKey(engine), false))
        return false;
    if (show)
        Prompt::Message(AnalyzerStartChecks::PlainNotice(notice), PromptButtons::Ok, PromptIcon::Exclamation,
                        EditorText(8720, QStringLiteral("Engine is Disabled")));
    tabAnalyzer->setCurrentIndex(2);
    engineList->setFocus();
    // Clearing one tree at a time reports clicks on the engine still shown in the other.
    const bool unselecting = m_unselectingEngine;
    // EngineList1_Click returns at once while this flag is up, so the clicks raised by UnselectAll
    // do not set captions or ask questions for an engine that is being dropped.
    m_unselectingEngine = true;
    engineList->UnselectAll();
    m_unselectingEngine = unselecting;
    return true;
}

// The zero timer starts the engine walk once control is back in the event loop, not inside the
// show event, since the walk can open boxes and start runs. With this as its context, the call is
// dropped if the window is destroyed first.
void frmAnalyzer::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Once, not at every return to the window: each report shown brings it back.
    if (GlobalModule::Switches().gbCheckCritic)
        QTimer::singleShot(0, this, [this] { RunAllEnginesCheck(); });
}

// Walks the comma-separated engine list and starts an analysis for each engine the picker knows,
// until a run stays open after cmdStart_Click returns.
void frmAnalyzer::RunAllEnginesCheck()
{
    tabAnalyzer->setCurrentIndex(2);
    // Entries shorter than two characters are passed over, which covers the blanks left by doubled
    // commas: "ab,, c" yields just "ab".
    for (const QString& listed : GlobalModule::GetEngineList().split(u',')) {
        const QString name = listed.trimmed();
        if (name.size() < 2)
            continue;
        // Reading the selection back is the test for whether the picker has the engine; without it
        // the run would start for whichever engine was selected before.
        engineList->SetSelectedItem(name);
        if (engineList->SelectedItem() != name)
            continue; // not in the picker
        // What the engine brings along (captions, noise words, areas), without questions.
        const bool activated = m_bActivated;
        // With m_bActivated down, EngineList1_Click skips its block of notices, questions and
        // comparison settings. The flag is restored before cmdStart_Click, so the start itself
        // sees the window in its normal state.
        m_bActivated = false;
        EngineList1_Click();
        m_bActivated = activated;
        cmdStart_Click();
        // A run that waits for its top pages ends the walk.
        if (m_running || m_waitingForTopPages)
            break;
    }
}
