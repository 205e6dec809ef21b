/*
 * Builds a six-tab settings window in code, fills it from stored settings, and on OK checks the
 * values, writes them and closes. Widgets are tied to settings by object name, so a name given in
 * a Build...Tab method is also the key that FillValues and GatherValues search for. The
 * constructor adds the tabs before it runs Form_Load, because those searches reach a pane only
 * once it is inside the window. The Google key, the Wordtracker login and the Tallyhawk logon
 * bypass AppSettingsKeys and have their own load and save calls. Several click handlers also run
 * during loading, to bring dependent controls into line.
 */
#include "ui/settings/settings_form.h"
#include "platform/nested_wait.h"

#include "core/common_module.h"
#include "integrations/tallyhawk_logon_settings.h"
#include "keywords/word_tracker_mgr.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "settings/settings_commands.h"
#include "shell/imain_window_host.h"
#include "ui/shell/browser_launch.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("frmSettings");
// Indexed by tab number minus one, so the order must follow the tabs added in the constructor. Tab
// 4, for example, reads entry 3, which is 1100, the same topic that the link on the Google tab
// opens.
const int HelpTopics[] = {337, 338, 1101, 1100, 411, 511};

// The literal is decoded as UTF-8, so wording outside ASCII can be typed directly into the source.
QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// A name is needed just for labels that are looked up again later, such as those that are greyed
// with their fields.
QLabel* Label(const QString& caption, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(caption, parent);
    if (name != nullptr)
        label->setObjectName(QLatin1String(name));
    // Wrapping keeps a long explanation from forcing the whole tab wide. Rows with short captions
    // switch it off again after creation.
    label->setWordWrap(true);
    return label;
}

// The name is what Control and findChild search for, so it must stay in step with the strings used
// in the handlers.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// The order matters here: panes are created without a parent, addTab brings them into the window,
// and only then can Form_Load find their controls by name.
frmSettings::frmSettings(IMainWindowHost* mainWindow, QWidget* parent) : ChildWindow(parent), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmSettings"));
    // Qt deletes the window once a close is accepted, so whoever opened it must not use a plain
    // pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Application Settings"));
    BuildStandardMenus();
    SetFormMinSize(MinWidth, MinHeight);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("picTab"));
    // The position in this list fixes the tab number used by SelectTab, CurrentTab, the help
    // topics and the tab reported by a failed check. Moving a tab means changing those as well.
    const std::pair<QWidget*, QString> tabs[] = {
        {BuildPathsTab(), Text(5021, "1. Directory Paths")},     {BuildOtherTab(), Text(5022, "2. Other Settings")},
        {BuildMissionTab(), Text(5023, "3. Mission Settings")},  {BuildGoogleTab(), Text(5024, "4. Google Settings")},
        {BuildWordTrackerTab(), Text(5025, "5. Wordtracker Settings")},
        {BuildTallyhawkTab(), Text(5026, "6. Tallyhawk Logon Settings")},
    };
    // Pane names count from 1, like the tab numbers: picTabPane1 is the pane at tab index 0.
    int index = 1;
    for (const auto& [pane, caption] : tabs) {
        pane->setObjectName(QStringLiteral("picTabPane%1").arg(index++));
        m_tabs->addTab(pane, caption);
    }

    auto* buttons = new QVBoxLayout;
    QPushButton* ok = Button("cmdOK", QStringLiteral("OK"), this);
    QPushButton* cancel = Button("cmdCancel", QStringLiteral("Cancel"), this);
    QPushButton* help = Button("cmdHelp", QStringLiteral("&Help"), this);
    for (QPushButton* button : {ok, cancel, help})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmSettings::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmSettings::cmdCancel_Click);
    connect(help, &QPushButton::clicked, this, &frmSettings::ShowHelp);

    Form_Load();
}

// Defined here, where CWordTrackerMgr is a complete type; the header just declares it, and the
// unique_ptr needs the full type to delete it.
frmSettings::~frmSettings()
{
    // The child widgets are destroyed later, by the base class destructors. Removing the filter
    // first keeps events raised during that time from reaching a half-destroyed form.
    qApp->removeEventFilter(this);
}

// For a value handled through AppSettingsKeys the name doubles as the settings key. A misspelt one
// is passed over silently by FillValues, while a Control call on it gives a null pointer.
QCheckBox* frmSettings::Check(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Follows the same naming rule as Check. The box starts empty and enabled; loading and the click
// handlers set the rest.
QLineEdit* frmSettings::Edit(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QWidget* frmSettings::BuildPathsTab()
{
    auto* pane = new QWidget;
    auto* grid = new QGridLayout(pane);
    struct Row {
        const char* label;
        const char* box;
        // Used twice: as the suffix of the button's name and as the index given to
        // cmdSelect_Click.
        int select;
    };
    const Row rows[] = {
        {"Default Reporter mission output directory:", "TextReporterPath", 3},
        {"Default Submitter mission output directory:", "TextSubmitterPath", 4},
        {"Path to your preferred Browser (optional):", "TextBrowserPath", 0},
        {"Path to your preferred Web page Editor:", "TextEditorPath", 5},
    };
    int line = 0;
    for (const Row& row : rows) {
        grid->addWidget(Label(QString::fromUtf8(row.label), pane), line++, 0, 1, 2);
        // The line number is not advanced here, because the Select button goes beside the box on
        // the same line.
        grid->addWidget(Edit(row.box, pane), line, 0);
        // The temporary byte array lives until the end of this statement, which is long enough
        // because Button copies the name.
        QPushButton* select = Button(QStringLiteral("CmdSelect%1").arg(row.select).toLatin1().constData(),
                                     QStringLiteral("Select..."), pane);
        // Copied into a local so that the lambda holds the number itself; the table of rows is
        // gone by the time the button is clicked.
        const int selectIndex = row.select;
        connect(select, &QPushButton::clicked, this, [this, selectIndex] { cmdSelect_Click(selectIndex); });
        grid->addWidget(select, line++, 1);
        if (row.select == 0)
            grid->addWidget(Label(QStringLiteral("(Simply leave browser path/file blank to use the default browser "
                                                 "currently associated to .htm files)"),
                                  pane),
                            line++, 0, 1, 2);
    }
    // Both radio buttons share the pane as parent, so Qt makes them exclusive: checking one
    // unchecks the other.
    auto* last = new QRadioButton(QStringLiteral("Default mission opens/saves to last directory used."), pane);
    last->setObjectName(QStringLiteral("optDefaultPath0"));
    auto* fixed = new QRadioButton(QStringLiteral("Always default mission file opens/saves to:"), pane);
    fixed->setObjectName(QStringLiteral("optDefaultPath1"));
    grid->addWidget(last, line++, 0, 1, 2);
    grid->addWidget(fixed, line++, 0, 1, 2);
    grid->addWidget(Edit("TextDefaultMissionPath", pane), line, 0);
    // This button is built outside the table because its row belongs to the second radio button
    // and is enabled and disabled with it.
    QPushButton* select = Button("CmdSelect2", QStringLiteral("Select..."), pane);
    connect(select, &QPushButton::clicked, this, [this] { cmdSelect_Click(2); });
    grid->addWidget(select, line++, 1);
    // The application data folder's row is never shown.
    QLineEdit* appPath = Edit("TextAppPath", pane);
    // Though hidden, the box is a child of the pane, so it is still found by name when values are
    // filled in or gathered.
    appPath->hide();
    grid->setRowStretch(line, 1);
    // One connection is enough, since a switch between the two exclusive buttons in either
    // direction toggles this one.
    connect(last, &QRadioButton::toggled, this, &frmSettings::optDefaultPath_Click);
    return pane;
}

// Arranges four groups two by two. Apart from the toolbar pair, the controls need no handler: they
// are filled and read back by name.
QWidget* frmSettings::BuildOtherTab()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), pane);
    auto* a = new QVBoxLayout(appearance);
    QCheckBox* toolbar = Check("chkToolbar", QStringLiteral("&Activate Toolbar"), appearance);
    QCheckBox* small = Check("chkUseSmallToolbar", QStringLiteral("&Use Small Toolbar"), appearance);
    small->setContentsMargins(20, 0, 0, 0);
    a->addWidget(toolbar);
    a->addWidget(small);
    a->addWidget(Check("chkShowOutlookBar", QStringLiteral("Show &Outlook-style sidebar"), appearance));
    a->addWidget(Check("chkShowAbout", QStringLiteral("&Show Title Box on startup"), appearance));
    auto* updates = new QGroupBox(QStringLiteral("Product Updates"), pane);
    auto* u = new QVBoxLayout(updates);
    u->addWidget(Check("CheckAutoConnectToInternet", QStringLiteral("Automatically connect to Internet without prompting"),
                       updates));
    u->addWidget(Check("chkProductUpdates", QStringLiteral("Automatically check for product updates"), updates));
    u->addWidget(Check("ChkGetProductBulletins", QStringLiteral("Get product bulletins"), updates));
    u->addWidget(Check("chkDownloadBetas", QStringLiteral("Offer pre-release version downloads"), updates));
    auto* pages = new QGroupBox(QStringLiteral("Web Page Settings"), pane);
    auto* p = new QVBoxLayout(pages);
    p->addWidget(Label(QStringLiteral("Supported Web page File Extensions:"), pages));
    p->addWidget(Edit("txtSupportedFileExtensions", pages));
    p->addWidget(Label(QStringLiteral("(This will override the built-in default web page file extensions.)"), pages));
    p->addWidget(Check("chkUseExternalBrowser", QStringLiteral("Open Web pages in a full-screen browser by default."), pages));
    auto* start = new QGroupBox(QStringLiteral("Quick Start Guide Settings"), pane);
    auto* s = new QVBoxLayout(start);
    s->addWidget(Check("chkShowStartPage", QStringLiteral("Show &Quick Start Guide on startup"), start));
    s->addWidget(Label(QStringLiteral("Custom Quick Start Guide:"), start));
    s->addWidget(Edit("txtCustomStartPage", start));
    s->addWidget(Label(QStringLiteral("(leave blank for default page, or enter full path to a HTML file, or enter a full URL)"),
                       start));
    auto* grid = new QGridLayout;
    grid->addWidget(appearance, 0, 0);
    grid->addWidget(updates, 0, 1);
    grid->addWidget(pages, 1, 0);
    grid->addWidget(start, 1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    // Uses clicked rather than toggled, because clicked is not emitted by setChecked. With
    // toggled, loading the toolbar setting would run the handler and could overwrite the stored
    // small-toolbar choice.
    connect(toolbar, &QCheckBox::clicked, this, &frmSettings::chkToolbar_Click);
    return pane;
}

QWidget* frmSettings::BuildMissionTab()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(Label(QStringLiteral("The Reporter Wizard Selection dialog lets you choose, for every new Reporter "
                                           "mission, between the Quick Start wizard and the Advanced Reporter Wizard."),
                            pane));
    auto* frame = new QGroupBox(QStringLiteral("Mission Behavior Settings"), pane);
    auto* f = new QVBoxLayout(frame);
    f->addWidget(Check("chkExpressMission", QStringLiteral("Enable Reporter Wizard Selection dialog."), frame));
    f->addWidget(Check("chkViewResults", QStringLiteral("View Results after mission completes by default."), frame));
    f->addWidget(Check("chkDisplayOpenMissionForm", QStringLiteral("Display Open Mission file type selection window."), frame));
    f->addWidget(Check("chkEnableGoogleWebAPIPrompt", QStringLiteral("Display Google Web API availability message. "), frame));
    QCheckBox* slow = Check("chkUseSlowSearch",
                            QStringLiteral("Utilize responsible best practices as the default for new missions."), frame);
    f->addWidget(slow);
    auto* delays = new QHBoxLayout;
    // The words of the row stay on one line each: a row squeezed by its
    // stretch never breaks "seconds between queries." in two.
    const auto rowLabel = [frame](const QString& caption) {
        QLabel* label = Label(caption, frame);
        label->setWordWrap(false);
        return label;
    };
    delays->addWidget(rowLabel(QStringLiteral("Wait at least")));
    // The two delay boxes differ just in their names and in the words that follow them.
    for (const char* name : {"txtMinSearchDelay", "txtMaxSearchDelay"}) {
        QLineEdit* box = Edit(name, frame);
        // Limits the length to two characters but not their kind, so the text still has to be
        // checked as a number elsewhere.
        box->setMaxLength(2);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        delays->addWidget(box);
        // The fourth and fifth letters tell the boxes apart: txtMin... is followed by "to" and
        // txtMax... by "seconds between queries.", so the row reads as one sentence.
        delays->addWidget(rowLabel(name[3] == 'M' && name[4] == 'i' ? QStringLiteral("to")
                                                                     : QStringLiteral("seconds between queries.")));
    }
    delays->addStretch();
    f->addLayout(delays);
    f->addWidget(Label(QStringLiteral("This setting will only affect Reporter missions created using the Advanced Reporter "
                                      "Wizard."),
                       frame));
    f->addWidget(Check("chkRestoreAutoSave", QStringLiteral("Restore Save Prompting."), frame));
    layout->addWidget(frame);
    layout->addStretch();
    // Uses toggled, so the handler also runs when loading changes the box. FillValues allows for
    // this by calling it again once the texts are in.
    connect(slow, &QCheckBox::toggled, this, &frmSettings::chkUseSlowSearch_Click);
    return pane;
}

QWidget* frmSettings::BuildGoogleTab()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(Label(QStringLiteral("Google offers a web API through which programs may query its results, with a "
                                           "daily query limit for each license key. Currently, this limit is set at "
                                           "1,000 queries."),
                            pane));
    // Read once, when the tab is built; a change to the setting shows the next time the window is
    // opened.
    const QString address = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("GOOGLE"),
                                                     QStringLiteral("WebAPIInfoURL"),
                                                     QStringLiteral("https://developers.google.com/custom-search"));
    // Escaping keeps characters such as & or < in the address from being read as markup. The href
    // is just a placeholder, since the click handler opens the address it captured and not the
    // link target.
    QLabel* link = Label(QStringLiteral("<a href=\"#\">%1</a>").arg(address.toHtmlEscaped()), pane, "lblGoogleWebAPILink");
    connect(link, &QLabel::linkActivated, this, [address] { NetscapeDDEModule::OpenURL(address, true, true); });
    layout->addWidget(link);
    auto* frame = new QGroupBox(pane);
    frame->setObjectName(QStringLiteral("frameGoogleWebAPI"));
    auto* f = new QGridLayout(frame);
    f->addWidget(Label(QStringLiteral("Enter your Google Web API license key below.  This license key is required to "
                                      "access Google search results using the interface for the Google Web API."),
                       frame),
                 0, 0, 1, 2);
    f->addWidget(Label(QStringLiteral("License Key"), frame), 1, 0);
    f->addWidget(Edit("txtGoogleWebAPILicKey", frame), 1, 1);
    f->addWidget(Check("chkAlwaysUseGoogleAPI", QStringLiteral("Always use the Google Web API"), frame), 2, 0, 1, 2);
    f->addWidget(Label(QStringLiteral("For more information about using the Google Web API with %1, see ")
                           .arg(AppIdentity::Instance().DisplayName()),
                       frame),
                 3, 0, 1, 2);
    QLabel* help = Label(QStringLiteral("<a href=\"#\">Using the Google Web API.</a>"), frame, "lblHelp");
    connect(help, &QLabel::linkActivated, this, [this] {
        // The context id is swapped for the duration of the call and then put back, so the link
        // leaves the window's own help topic unchanged. The base class method is called by name
        // because the override in this class would set the id from the current tab.
        const qint32 keep = HelpContextID();
        SetHelpContextID(1100);
        ChildWindow::ShowHelp();
        SetHelpContextID(keep);
    });
    f->addWidget(help, 4, 0, 1, 2);
    layout->addWidget(frame);
    layout->addStretch();
    return pane;
}

// The check box sits inside the frame it governs, so chkUseCredentials_Click disables the labels
// and boxes one by one; disabling the frame would lock the check box too.
QWidget* frmSettings::BuildWordTrackerTab()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    QCheckBox* use = Check("chkUseCredentials", QStringLiteral("I use the enhanced/full version of Wordtracker"), pane);
    auto* frame = new QGroupBox(pane);
    frame->setObjectName(QStringLiteral("fraCredentials"));
    auto* f = new QGridLayout(frame);
    f->addWidget(use, 0, 0, 1, 2);
    QLabel* user = Label(QStringLiteral("&User Name:"), frame, "lblUserName");
    QLineEdit* userBox = Edit("txtUserName", frame);
    QLabel* password = Label(QStringLiteral("&Password:"), frame, "lblPassword");
    QLineEdit* passwordBox = Edit("txtPassword", frame);
    passwordBox->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : {userBox, passwordBox})
        box->setMaxLength(50);
    user->setWordWrap(false);
    password->setWordWrap(false);
    // The buddy makes the ampersand in the caption work: Alt+U moves to the user name and Alt+P to
    // the password. Without it the label would show the ampersand as a character.
    user->setBuddy(userBox);
    password->setBuddy(passwordBox);
    f->addWidget(user, 1, 0);
    f->addWidget(userBox, 1, 1);
    f->addWidget(password, 2, 0);
    f->addWidget(passwordBox, 2, 1);
    layout->addWidget(frame);
    layout->addStretch();
    connect(use, &QCheckBox::toggled, this, &frmSettings::chkUseCredentials_Click);
    return pane;
}

QWidget* frmSettings::BuildTallyhawkTab()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(Label(QStringLiteral("If you have already signed up with Tallyhawk On Demand Service or have "
                                           "installed the Tallyhawk Reporting Software then choose from the following "
                                           "options."),
                            pane));
    auto* frame = new QGroupBox(pane);
    frame->setObjectName(QStringLiteral("frameLogonSettings"));
    auto* f = new QGridLayout(frame);
    const char* const options[] = {"No existing Tallyhawk account", "Log in to a Tallyhawk On Demand account",
                                   "Log in to a local Tallyhawk installation"};
    // The loop number is the logon choice itself: it ends the button's name, goes to the handler
    // and is what gets saved. Reordering the options would change the meaning of stored choices.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(options[i]), frame);
        option->setObjectName(QStringLiteral("optThwkOnDemandORSoftware%1").arg(i));
        // Switching options emits toggled twice, once for the button going off and once for the
        // one coming on. Acting just on the latter keeps the old choice from being set again.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optThwkOnDemandORSoftware_Click(i);
        });
        f->addWidget(option, i, 0, 1, 3);
    }
    QLabel* serverName = Label(QStringLiteral("Hostname:"), frame, "lblServerName");
    f->addWidget(serverName, 3, 0);
    f->addWidget(Edit("txtSWServerName", frame), 3, 1);
    f->addWidget(Label(QStringLiteral("(example: SERVER or 192.168.0.1)"), frame, "lblServerExample"), 3, 2);
    f->addWidget(Label(QStringLiteral("Port:"), frame, "lblPort"), 4, 0);
    QLineEdit* port = Edit("txtSWPort", frame);
    // A starting text; Form_Load replaces it with the port that was read from the settings.
    port->setText(QStringLiteral("7099"));
    f->addWidget(port, 4, 1);
    f->addWidget(Label(QStringLiteral("(example: 7099)"), frame, "lblPortExample"), 4, 2);
    // The short captions of the rows stay on one line each.
    for (QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->setWordWrap(false);
    layout->addWidget(frame);
    layout->addStretch();
    EnableServerFields(false);
    return pane;
}

// Runs once, at the end of the constructor. Handlers are called directly after their controls are
// set, because Qt emits no toggled signal when a value does not change, and dependent fields would
// then keep the state they were built with.
void frmSettings::Form_Load()
{
    TraceScope trace(Module, QStringLiteral("Form_Load"));
    Twips::Resize(this, AppSettingsKeys::StoredWidth(), AppSettingsKeys::StoredHeight());
    SelectTab(1);
    FillValues(AppSettingsKeys::Load());
    // Key preview: the hidden commands work whichever control has the focus.
    qApp->installEventFilter(this);

    const SettingsCommands::GoogleWebAPI google = SettingsCommands::LoadGoogleWebAPI();
    Control<QLineEdit>("txtGoogleWebAPILicKey")->setText(google.licenseKey);
    Control<QCheckBox>("chkAlwaysUseGoogleAPI")->setChecked(google.alwaysUseAPI);

    const TallyhawkLogonSettings logon = TallyhawkLogonSettings::ReadFromIni();
    m_logonChoice = logon.choice;
    // A choice of 2 gives optThwkOnDemandORSoftware2. The result is used without a null check, so
    // the choice read must be 0, 1 or 2.
    Control<QRadioButton>(QStringLiteral("optThwkOnDemandORSoftware%1").arg(logon.choice).toLatin1().constData())
        ->setChecked(true);
    // Sets the server fields and the remembered choice whether or not the line above caused a
    // toggled signal.
    optThwkOnDemandORSoftware_Click(logon.choice);
    Control<QLineEdit>("txtSWServerName")->setText(logon.serverName);
    Control<QLineEdit>("txtSWPort")->setText(logon.port);

    // The client is kept for the life of the window, since saving hands the edited values back to
    // the same object.
    m_wordTracker = std::make_unique<CWordTrackerMgr>();
    Control<QLineEdit>("txtUserName")->setText(m_wordTracker->UserName());
    Control<QLineEdit>("txtPassword")->setText(m_wordTracker->Password());
    QCheckBox* use = Control<QCheckBox>("chkUseCredentials");
    use->setChecked(m_wordTracker->UseFullVersion());
    // Needed when the stored value is off: the box is created unchecked, so setChecked(false)
    // emits nothing and the name and password fields would stay enabled.
    chkUseCredentials_Click();
    // Set last, so that the handler calls made while loading do not move the focus to the user
    // name.
    m_loaded = true;
}

// Names in the value set that match no control are skipped. Check boxes are set before texts, and
// the handlers run after both, when they can see the final state.
void frmSettings::FillValues(const AppSettingsKeys::Values& values)
{
    for (auto it = values.checks.constBegin(); it != values.checks.constEnd(); ++it) {
        if (auto* box = findChild<QCheckBox*>(it.key()))
            box->setChecked(it.value());
    }
    for (auto it = values.texts.constBegin(); it != values.texts.constEnd(); ++it) {
        if (auto* box = findChild<QLineEdit*>(it.key()))
            box->setText(it.value());
    }
    // Zero selects the last directory used; other values select the fixed folder.
    Control<QRadioButton>(values.folderOption == 0 ? "optDefaultPath0" : "optDefaultPath1")->setChecked(true);
    optDefaultPath_Click();
    // Ticking the box above may already have refilled empty delays, but the stored texts then
    // replaced them. This second call refills a delay whose stored text is blank.
    chkUseSlowSearch_Click();
    Control<QCheckBox>("chkRestoreAutoSave")->setVisible(values.restoreSavePromptsVisible);
    // Sets just whether the box can be used and leaves its stored tick alone, unlike
    // chkToolbar_Click, which changes both.
    Control<QCheckBox>("chkUseSmallToolbar")->setEnabled(values.Checked("chkToolbar"));
}

// Walks the settings table and reads the control named by each key, trying a check box first and
// then a text box. A key without such a control is left out of the result.
AppSettingsKeys::Values frmSettings::GatherValues() const
{
    AppSettingsKeys::Values values;
    for (const AppSettingsKeys::Key& key : AppSettingsKeys::Table()) {
        const QString name = QLatin1String(key.control);
        if (auto* box = findChild<QCheckBox*>(name))
            values.checks.insert(name, box->isChecked());
        else if (auto* edit = findChild<QLineEdit*>(name))
            values.texts.insert(name, edit->text());
    }
    // These two are read by name whether or not the table lists them; inserting a key that is
    // already there just replaces its value.
    values.texts.insert(QStringLiteral("TextEditorPath"), Control<QLineEdit>("TextEditorPath")->text());
    values.checks.insert(QStringLiteral("chkRestoreAutoSave"), Control<QCheckBox>("chkRestoreAutoSave")->isChecked());
    values.folderOption = Control<QRadioButton>("optDefaultPath0")->isChecked() ? 0 : 1;
    return values;
}

// Gives 0 if no tab is current, because Qt then reports index -1.
int frmSettings::CurrentTab() const
{
    return m_tabs->currentIndex() + 1;
}

// Takes numbers from 1. Qt ignores an index outside the range, so SelectTab(0) leaves the current
// tab as it is.
void frmSettings::SelectTab(int tab)
{
    m_tabs->setCurrentIndex(tab - 1);
}

// Chooses the topic at the moment help is asked for, so changing tabs needs no handler of its own.
void frmSettings::ShowHelp()
{
    const int tab = CurrentTab();
    SetHelpContextID(tab >= 1 && tab <= 6 ? HelpTopics[tab - 1] : 0);
    ChildWindow::ShowHelp();
}

void frmSettings::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
}

// Installed on the application object, so it is called for events of every widget in the main
// thread. Returning true swallows the key; whatever is not one of the hidden commands goes on to
// the base class.
bool frmSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The cheapest test comes first because this runs for each event. A hidden window, as during
    // saving, does not react to the keys.
    if (event->type() != QEvent::KeyPress || !isVisible())
        return ChildWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Leaves alone objects that are not widgets, such as the native window object that receives
    // the key first, so a command runs once. Widgets of other windows are left alone too.
    if (widget == nullptr || (widget != this && !isAncestorOf(widget)))
        return ChildWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Drops other flags, such as the keypad one, which would otherwise upset the exact comparison
    // with Ctrl+Shift below.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shift is not looked at, so Ctrl+Alt+Shift+E works like Ctrl+Alt+E.
    const bool ctrlAlt = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (ctrlAlt && key->key() == Qt::Key_E) {
        SettingsCommands::CreateCustomEngine();
        return true;
    }
    if (ctrlAlt && key->key() == Qt::Key_D) {
        SettingsCommands::DeleteCustomEngine();
        return true;
    }
    if ((mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier)
        && (key->key() == Qt::Key_U || key->key() == Qt::Key_F6)) {
        // Only exactly Ctrl+Shift asks; with Alt as well the keys do nothing at all.
        if (mods == (Qt::ShiftModifier | Qt::ControlModifier))
            SettingsCommands::AskVersionFileAddress();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// The index is the number in the button's name: 0 and 5 pick a program file, while 2, 3 and 4 pick
// a folder. Another number leaves the box null and ends the method without a dialog.
void frmSettings::cmdSelect_Click(int index)
{
    TraceScope trace(Module, QStringLiteral("cmdSelect_Click"), {{QStringLiteral("Index"), index}});
    if (index == 0) {
        BrowseForProgramPath(Control<QLineEdit>("TextBrowserPath"), Text(5002, "Select Browser Program File"));
        return;
    }
    if (index == 5) {
        BrowseForProgramPath(Control<QLineEdit>("TextEditorPath"), QStringLiteral("Select Text Editor Program File"));
        return;
    }
    QLineEdit* box = nullptr;
    QString prompt = QStringLiteral("Select the directory where ");
    if (index == 2) {
        box = Control<QLineEdit>("TextDefaultMissionPath");
        prompt = Text(5007, "Select the directory where default Mission opens/saves to:");
    } else if (index == 3) {
        box = Control<QLineEdit>("TextReporterPath");
        prompt = Text(5008, "Select the directory where Reporter results will be stored:");
    } else if (index == 4) {
        box = Control<QLineEdit>("TextSubmitterPath");
        prompt = Text(5009, "Select the directory where Submitter results will be stored:");
    }
    if (box == nullptr)
        return;
    const QString folder = CommonProcs::BrowseForFolder(box->text(), this, prompt);
    // An empty result keeps the folder already in the box.
    if (!folder.isEmpty())
        box->setText(folder);
}

// Starts the dialog in the folder of the path already entered and accepts the choice just if it
// passes IsProgramFile.
void frmSettings::BrowseForProgramPath(QLineEdit* box, const QString& title)
{
    const QString text = box->text().trimmed();
    QString start = text;
    // Cuts after the last slash of either kind: C:\Tools\edit.exe starts at C:\Tools\. With no
    // slash but a colon, C:edit.exe starts at C:, and a bare edit.exe is passed on whole.
    const qsizetype slash = qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        start = text.left(slash + 1);
    else if (text.contains(QLatin1Char(':')))
        start = text.left(text.indexOf(QLatin1Char(':')) + 1);
    const QString chosen = FileDialogs::OpenFile(title, start, AppSettingsKeys::ProgramFilter());
    if (chosen.isEmpty())
        return;
    if (AppSettingsKeys::IsProgramFile(chosen)) {
        box->setText(chosen);
        return;
    }
    Prompt::Message(Text(5004, "%1 is not an existing program file!").replace(QLatin1String("%1"), chosen),
                    PromptButtons::Ok, PromptIcon::Exclamation, Text(5005, "Invalid Program File Name"));
    // A rejected choice also empties what was in the box before, unlike a cancelled dialog, which
    // leaves it untouched.
    box->clear();
    box->setFocus();
}

void frmSettings::optDefaultPath_Click()
{
    const bool fixed = !Control<QRadioButton>("optDefaultPath0")->isChecked();
    Control<QLineEdit>("TextDefaultMissionPath")->setEnabled(fixed);
    Control<QPushButton>("CmdSelect2")->setEnabled(fixed);
}

// Switching the toolbar on also ticks the small toolbar, and switching it off unticks it, so the
// user's earlier choice there is not kept.
void frmSettings::chkToolbar_Click()
{
    const bool on = Control<QCheckBox>("chkToolbar")->isChecked();
    QCheckBox* small = Control<QCheckBox>("chkUseSmallToolbar");
    small->setEnabled(on);
    small->setChecked(on);
}

// Unticking disables the delay boxes but keeps their texts, so ticking again brings the same
// numbers back.
void frmSettings::chkUseSlowSearch_Click()
{
    if (m_inSlowSearchClick)
        return;
    // Turns away a nested call while the boxes are being changed. It is cleared just at the end,
    // so a return added in between would block the handler for good.
    m_inSlowSearchClick = true;
    const bool on = Control<QCheckBox>("chkUseSlowSearch")->isChecked();
    const std::pair<const char*, const char*> boxes[] = {{"txtMinSearchDelay", "2"}, {"txtMaxSearchDelay", "6"}};
    for (const auto& [name, refill] : boxes) {
        QLineEdit* box = Control<QLineEdit>(name);
        box->setEnabled(on);
        // A delay that is empty or holds just spaces becomes 2 or 6; anything else typed there is
        // kept.
        if (on && box->text().trimmed().isEmpty())
            box->setText(QLatin1String(refill));
    }
    m_inSlowSearchClick = false;
}

void frmSettings::chkUseCredentials_Click()
{
    const bool on = Control<QCheckBox>("chkUseCredentials")->isChecked();
    // The results are used without a null check, so the four names must match those given in
    // BuildWordTrackerTab.
    for (const char* name : {"lblUserName", "txtUserName", "lblPassword", "txtPassword"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(on);
    // Moves the focus when the user ticks the box on the visible tab, not while the form is
    // loading or another tab is in front.
    if (on && m_loaded && isVisible() && Control<QWidget>("fraCredentials")->isVisible())
        Control<QLineEdit>("txtUserName")->setFocus();
}

// Keeps the choice in m_logonChoice, which is what gets saved; the radio buttons are not read
// again. An index outside 0 to 2 changes nothing.
void frmSettings::optThwkOnDemandORSoftware_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    // Host name and port apply just to option 2, the local installation.
    EnableServerFields(index == 2);
    m_logonChoice = static_cast<qint16>(index);
}

void frmSettings::EnableServerFields(bool enabled)
{
    for (const char* name : {"txtSWServerName", "lblServerName", "lblServerExample", "txtSWPort", "lblPort", "lblPortExample"}) {
        // The window finds these names once the pane has been added to the tabs. The null check
        // lets BuildTallyhawkTab call this before then.
        if (auto* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setEnabled(enabled);
    }
}

// When SaveRefusal returns a text, the user sees it, nothing is written and the result is false.
// An empty text means the values are accepted.
bool frmSettings::Tab_TallyhawkLogonSettings_Save()
{
    const QString server = Control<QLineEdit>("txtSWServerName")->text();
    const QString port = Control<QLineEdit>("txtSWPort")->text();
    const QString refusal = TallyhawkLogonSettings::SaveRefusal(m_logonChoice, server, port);
    if (!refusal.isEmpty()) {
        Prompt::Message(refusal, PromptButtons::Ok, PromptIcon::Information, windowTitle());
        return false;
    }
    TallyhawkLogonSettings::WriteToIni(m_logonChoice, server, port);
    return true;
}

void frmSettings::Tab_WordTrackerLogonSettings_Save()
{
    // Creates the client again if it has already been released.
    if (!m_wordTracker)
        m_wordTracker = std::make_unique<CWordTrackerMgr>();
    m_wordTracker->SetUserName(Control<QLineEdit>("txtUserName")->text());
    m_wordTracker->SetPassword(Control<QLineEdit>("txtPassword")->text());
    m_wordTracker->SetUseFullVersion(Control<QCheckBox>("chkUseCredentials")->checkState() != Qt::Unchecked);
    // The login is tried just when the full version is selected, and after the values were handed
    // over. A failure shows a message but does not take them back.
    if (m_wordTracker->UseFullVersion()
        && !m_wordTracker->ValidateCredentials(m_wordTracker->UserName(), m_wordTracker->Password()))
        Prompt::Message(QStringLiteral("Wordtracker Log in failed. Please check your user name and password."),
                        PromptButtons::Ok);
}

// Works in two stages: up to the check nothing is written and the window stays open for
// correction; after it the window is hidden, the values are stored and the form closes.
void frmSettings::cmdOK_Click()
{
    TraceScope trace(Module, QStringLiteral("cmdOK_Click"));
    AppSettingsKeys::Values values = GatherValues();
    AppSettingsKeys::CheckFailure failure;
    // Qt keeps override cursors on a stack, so each way out of this method must restore exactly
    // once, as both paths below do.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool passed = AppSettingsKeys::Check(values, &failure);
    // Check receives the values by a name it can change, so the folder is copied back to the box
    // to show what will be stored, also when the check has failed.
    Control<QLineEdit>("TextDefaultMissionPath")->setText(values.Text("TextDefaultMissionPath"));
    if (!passed) {
        // Restored before the message, so the user does not answer it with a wait cursor.
        QApplication::restoreOverrideCursor();
        Prompt::Message(failure.text, PromptButtons::Ok, PromptIcon::Exclamation, failure.title);
        // The tab is brought forward first, because a box on a hidden page cannot take the focus
        // visibly.
        SelectTab(failure.tab);
        auto* box = findChild<QLineEdit*>(failure.control);
        if (box != nullptr && failure.emptyControl)
            box->clear();
        if (box != nullptr && box->isEnabled())
            box->setFocus();
        return;
    }
    // Inside the main window's MDI area the frame around the form must be hidden; hiding just the
    // form would leave an empty frame.
    if (QMdiSubWindow* sub = SubWindow())
        sub->hide();
    else
        hide();
    // Lets the hiding take effect on screen before the writing and the login attempt, which may
    // take a while.
    NestedWait::ProcessEvents("frmSettings::cmdOK_Click");
    AppSettingsKeys::Write(values, m_mainWindow);
    // These values are not part of the gathered set, so they are read straight from the controls,
    // which still exist while the window is hidden.
    SettingsCommands::SaveGoogleWebAPI({Control<QLineEdit>("txtGoogleWebAPILicKey")->text(),
                                        Control<QCheckBox>("chkAlwaysUseGoogleAPI")->isChecked()});
    Tab_WordTrackerLogonSettings_Save();
    Tab_TallyhawkLogonSettings_Save();
    QApplication::restoreOverrideCursor();
    // Releasing the keyword-research client writes its store.
    m_wordTracker.reset();
    CloseAgreed();
}

// Closes without gathering or checking the controls, so edits made in the tabs are not handed to
// any of the save calls used by OK.
void frmSettings::cmdCancel_Click()
{
    m_wordTracker.reset();
    CloseAgreed();
}

#include "moc_settings_form.cpp"
