/*
 * Builds the report options panel in code and ties its widgets to a ReportSettingsModel. Edits run
 * from a widget's signal into the model, whose SettingsChanged callback becomes the panel's
 * signal; theme changes come back through ThemesChanged into SyncThemes, which refills the combo
 * boxes and enables the commands. Host values are written into the widgets, so they take the same
 * route as typing. The tab bar and the theme list wait for Load, which the first show runs, so
 * SetSuppressBasicOptions decides whether there are tabs only if called before that.
 */
#include "ui/controls/report_settings.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QValidator>

namespace {

const QString Module = QStringLiteral("ReportSettings");

QString Text(qint32 id, const QString& defaultText) { return CommonModule::GetLocalizedString(id, defaultText); }

const QString kAdvancedText = QStringLiteral(
    "Select a template below to customize the style of the reports.  If you are familiar with HTML and the concept "
    "of macros, you may further customize the reports by creating your own unique templates.");

// A typing limit that leaves a longer text alone: typing may not make the text
// longer than the limit, but a longer text the host writes is kept whole and
// may still be shortened.
class TypingLimit : public QValidator {
public:
    // The flag is held by reference, so the validator sees the panel's current state at each
    // check; the panel's member must therefore outlive the box's use of the validator, which the
    // box owns as its child.
    TypingLimit(QLineEdit* box, int limit, const bool& hostWriting)
        : QValidator(box)
        , m_limit(limit)
        , m_hostWriting(hostWriting)
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text.size(); });
    }
    State validate(QString& input, int&) const override
    {
        // With a limit of 50 and a host text of 80 characters, deleting one gives 79, which passes
        // because it is not above the accepted 80. From then on 79 is the ceiling, so typing a
        // character back is refused.
        return m_hostWriting || input.size() <= m_limit || input.size() <= m_accepted ? Acceptable : Invalid;
    }

private:
    int m_limit;
    const bool& m_hostWriting;
    qsizetype m_accepted = 0;
};

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The panes' places inside the tab area, in twips.
constexpr double kPaneLeft = 60;
// The tab bar fills the height above this line; Relayout uses the same value for both.
constexpr double kPaneTop = 525;

} // namespace

ReportSettings::ReportSettings(QWidget* parent, CReportsTemplateMgr* manager)
    : QWidget(parent)
    , m_model(manager)
{
    m_picTab = new QWidget(this);
    m_picTab->setObjectName(QStringLiteral("picTab"));
    const char* paneNames[] = {"picTabPane1", "picTabPane2"};
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QWidget(m_picTab);
        m_panes[i]->setObjectName(QString::fromLatin1(paneNames[i]));
        // An explicit hide keeps the pane hidden when the panel itself is shown; Load and
        // SetSuppressBasicOptions decide which pane appears.
        m_panes[i]->hide();
    }
    BuildBasicPane();
    BuildAdvancedPane();

    m_model.SettingsChanged = [this] {
        if (!m_quiet)
            emit SettingsChanged();
    };
    m_model.ThemesChanged = [this] { SyncThemes(); };
    // Both panes must be built by now, because this call and SyncThemes reach into their widgets.
    SetSettingsType(ReportSettingsModel::Reporter);
    SyncThemes();
    Twips::Resize(this, 8820, 2835);
}

ReportSettings::~ReportSettings()
{
    // The callbacks capture this panel, so they are dropped before its members are destroyed and
    // the model can no longer call into a half-destroyed object.
    m_model.SettingsChanged = nullptr;
    m_model.ThemesChanged = nullptr;
}

void ReportSettings::BuildBasicPane()
{
    QWidget* pane = m_panes[0];
    m_lblBasic = MakeLabel(pane,
                           Text(25227, QStringLiteral("If you have or wish to start an Internet consulting business, you "
                                                      "may wish to generate reports for clients and customize the "
                                                      "reports with your company name and logo.")),
                           "lblBasic");
    m_lblBasic->setWordWrap(true);
    m_label5 = MakeLabel(pane, Text(25226, QStringLiteral("Location of company logo graphic:")), "Label5");
    m_txtCompanyLogo = new QLineEdit(pane);
    m_txtCompanyLogo->setObjectName(QStringLiteral("txtCompanyLogo"));
    m_cmdLogo = MakeButton(pane, Text(25217, QStringLiteral("Se&lect...")), "cmdLogo");
    m_label7 = MakeLabel(pane, Text(25224, QStringLiteral("Company Website:")), "Label7");
    m_txtCompanyWebSite = new QLineEdit(pane);
    m_txtCompanyWebSite->setObjectName(QStringLiteral("txtCompanyWebSite"));
    m_label6 = MakeLabel(pane, Text(25225, QStringLiteral("Your Company Name:")), "Label6");
    m_txtCompanyName = new QLineEdit(pane);
    m_txtCompanyName->setObjectName(QStringLiteral("txtCompanyName"));
    m_chkSuppressSerpcompass = new QCheckBox(
        Text(25222, QStringLiteral("Suppress mention of Serpcompass"))
            .replace(QStringLiteral("Serpcompass"), AppIdentity::Instance().DisplayName()),
        pane);
    m_chkSuppressSerpcompass->setObjectName(QStringLiteral("chkSuppressSerpcompass"));
    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    m_chkSuppressTips = new QCheckBox(Text(25218, QStringLiteral("Suppress tips && recommendations")), pane);
    m_chkSuppressTips->setObjectName(QStringLiteral("chkSuppressTips"));

    // The designed places in the pane, in twips.
    Twips::Place(m_lblBasic, 120, 60, 8400, 420);
    Twips::Place(m_label5, 120, 540, 4200, 225);
    Twips::Place(m_txtCompanyLogo, 120, 780, 3300, 315);
    Twips::Place(m_cmdLogo, 3495, 765, 1000, 345);
    Twips::Place(m_label6, 120, 1200, 4200, 225);
    Twips::Place(m_txtCompanyName, 120, 1440, 4375, 315);
    Twips::Place(m_label7, 4800, 540, 3600, 225);
    Twips::Place(m_txtCompanyWebSite, 4800, 780, 3600, 315);
    Twips::Place(m_chkSuppressSerpcompass, 4800, 1215, 3600, 255);
    Twips::Place(m_chkSuppressTips, 4800, 1500, 3600, 255);

    // The index picks both the box's slot in m_reentry and the model setter in WireTextBox's
    // switch, so the three must stay in step.
    WireTextBox(0, m_txtCompanyLogo, ReportSettingsModel::kCompanyLogoMaxTyped);
    WireTextBox(1, m_txtCompanyName, ReportSettingsModel::kCompanyNameMaxTyped);
    WireTextBox(2, m_txtCompanyWebSite, ReportSettingsModel::kCompanyWebsiteMaxTyped);
    connect(m_chkSuppressSerpcompass, &QCheckBox::toggled, this,
            [this](bool on) { m_model.SetSuppressMentionOfSerpcompass(on); });
    connect(m_chkSuppressTips, &QCheckBox::toggled, this, [this](bool on) { m_model.SetSuppressTips(on); });
    connect(m_cmdLogo, &QPushButton::clicked, this, &ReportSettings::cmdLogo_Click);
}

// Every change of a text box is a change of the settings, reported once: a
// change of the same box made while its report runs (the host answering the
// event) is taken without another report.
void ReportSettings::WireTextBox(int index, QLineEdit* box, int maxTyped)
{
    // The validator connects to textChanged in its constructor and so runs before the handler
    // below. If the host rewrites the box during the report, the nested change records its length
    // last; with the order swapped, the outer, outdated length would overwrite it.
    box->setValidator(new TypingLimit(box, maxTyped, m_hostWriting));
    connect(box, &QLineEdit::textChanged, this, [this, index](const QString& text) {
        bool& busy = m_reentry[static_cast<size_t>(index)];
        const bool wasQuiet = m_quiet;
        // For example, typing in the name box reports a change, and the host answers by writing
        // the name again. The nested call finds the slot busy, goes quiet, and the model takes the
        // new name without a second signal. A change to a different box finds its own slot free
        // and is still reported.
        if (busy)
            m_quiet = true;
        const bool wasBusy = busy;
        busy = true;
        switch (index) {
        case 0: m_model.SetCompanyLogo(text); break;
        case 1: m_model.SetCompanyName(text); break;
        default: m_model.SetCompanyWebsite(text); break;
        }
        // The earlier values are restored rather than cleared, so the end of a nested change
        // leaves the outer one still marked busy.
        busy = wasBusy;
        m_quiet = wasQuiet;
    });
}

void ReportSettings::BuildAdvancedPane()
{
    QWidget* pane = m_panes[1];
    m_lblAdvanced = MakeLabel(pane, QString(), "lblAdvanced");
    m_lblAdvanced->setWordWrap(true);
    m_lblTemplateTheme = MakeLabel(pane, QStringLiteral("Template Theme:"), "lblTemplateTheme");
    m_lblTemplateTheme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cboTemplateTheme = new QComboBox(pane);
    m_cboTemplateTheme->setObjectName(QStringLiteral("cboTemplateTheme"));
    m_cmdNewTheme = MakeButton(pane, QStringLiteral("New"), "cmdNewTheme");
    m_cmdDeleteTheme = MakeButton(pane, QStringLiteral("Delete"), "cmdDeleteTheme");
    m_lblTemplateFiles = MakeLabel(pane, QStringLiteral("Template Files:"), "lblTemplateFiles");
    m_lblTemplateFiles->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cboTemplateFiles = new QComboBox(pane);
    m_cboTemplateFiles->setObjectName(QStringLiteral("cboTemplateFiles"));
    m_cmdEditTemplate = MakeButton(pane, QStringLiteral("Edit"), "cmdEditTemplate");

    Twips::Place(m_lblAdvanced, 120, 60, 8400, 630);
    Twips::Place(m_lblTemplateTheme, 60, 795, 1620, 315);
    Twips::Place(m_cboTemplateTheme, 1740, 795, 3660, 315);
    Twips::Place(m_cmdNewTheme, 5520, 780, 1095, 345);
    Twips::Place(m_cmdDeleteTheme, 6735, 780, 1095, 345);
    Twips::Place(m_lblTemplateFiles, 60, 1275, 1620, 315);
    Twips::Place(m_cboTemplateFiles, 1740, 1275, 3660, 315);
    Twips::Place(m_cmdEditTemplate, 5520, 1260, 1095, 345);

    // The activated signal comes only from a user's choice, so the index that SyncThemes sets in
    // code does not come back here as a selection.
    connect(m_cboTemplateTheme, &QComboBox::activated, this, [this](int index) { m_model.SelectTheme(index); });
    connect(m_cboTemplateFiles, &QComboBox::activated, this, [this](int index) {
        m_model.SelectTemplateFile(index);
        m_cmdEditTemplate->setEnabled(m_model.CanEditTemplate());
    });
    connect(m_cmdNewTheme, &QPushButton::clicked, this, [this] { m_model.NewTheme(); });
    connect(m_cmdDeleteTheme, &QPushButton::clicked, this, [this] { m_model.DeleteTheme(); });
    connect(m_cmdEditTemplate, &QPushButton::clicked, this, [this] { m_model.EditTemplate(); });
}

// ---- design settings ----

void ReportSettings::SetSettingsType(qint32 value)
{
    TraceScope trace(Module, QStringLiteral("Property (Let) SettingsType"), {{QStringLiteral("NewVal"), value}});
    m_model.SetSettingsType(value);
    const bool pageAnalysis = value == ReportSettingsModel::PageAnalysis;
    m_lblAdvanced->setText(pageAnalysis ? QString() : kAdvancedText);
    // The theme label and its combo box are not in this list and stay available for every type.
    // Showing a part here only lifts its own hidden mark; it appears on screen once its pane does.
    for (QWidget* part : std::initializer_list<QWidget*>{m_cmdNewTheme, m_cmdEditTemplate, m_cmdDeleteTheme,
                                                          m_lblTemplateFiles, m_cboTemplateFiles})
        part->setVisible(!pageAnalysis);
    const bool submitter = value == ReportSettingsModel::Submitter;
    m_chkSuppressTips->setVisible(!submitter);
    m_chkSuppressSerpcompass->setVisible(!submitter);
}

void ReportSettings::SetSuppressBasicOptions(bool value)
{
    m_model.SetSuppressBasicOptions(value);
    // Before Load there is no tab bar, so the Basic pane counts as the one in front.
    m_panes[0]->setVisible(!value && (!m_tabBar || m_tabBar->currentIndex() == 0));
    if (value) {
        // The option can come on after Load has made the tab bar. The pane is raised above it, and
        // Relayout then stretches the pane over the whole area.
        m_panes[1]->raise();
        m_panes[1]->show();
    }
    Relayout();
}

void ReportSettings::Load()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a call that comes back in through the theme callbacks or a
    // show event returns at once and no second tab bar is made.
    m_loaded = true;
    TraceScope trace(Module, QStringLiteral("Sub UserControl_Load"));
    if (!m_model.SuppressBasicOptions()) {
        m_tabBar = new QTabBar(m_picTab);
        m_tabBar->setObjectName(QStringLiteral("oTab"));
        m_tabBar->setDrawBase(false);
        m_tabBar->setExpanding(false);
        m_tabBar->addTab(QStringLiteral("1. Basic"));
        m_tabBar->addTab(QStringLiteral("2. Advanced"));
        // A child added to a parent that is already on screen stays hidden until it is shown.
        m_tabBar->show();
        connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
            m_panes[0]->setVisible(index == 0);
            m_panes[1]->setVisible(index == 1);
        });
        SelectTab(0);
    }
    m_model.LoadThemes();
    Relayout();
}

void ReportSettings::showEvent(QShowEvent* event)
{
    Load();
    QWidget::showEvent(event);
}

void ReportSettings::SelectTab(int index)
{
    if (!m_tabBar)
        return;
    m_tabBar->setCurrentIndex(index);
    // The tab bar emits currentChanged only when the index changes. Its first tab became current
    // in addTab, before the connection was made, so Load's SelectTab(0) would show no pane without
    // these two lines.
    m_panes[0]->setVisible(index == 0);
    m_panes[1]->setVisible(index == 1);
}

// ---- values ----

QString ReportSettings::CompanyLogo() const
{
    // Reading the path can change it: a text with blanks around it is written back trimmed, which
    // passes through the textChanged handler into the model and may raise SettingsChanged. The
    // write happens only when trimming made a difference, so a second read is quiet.
    const QString trimmed = m_txtCompanyLogo->text().trimmed();
    if (trimmed != m_txtCompanyLogo->text())
        HostWrite(m_txtCompanyLogo, trimmed);
    return trimmed;
}

void ReportSettings::HostWrite(QLineEdit* box, const QString& value) const
{
    // The text change can lead the host to write another value before setText returns. Putting
    // back the earlier flag, not false, keeps the typing limit off until the outermost write is
    // done.
    const bool was = m_hostWriting;
    m_hostWriting = true;
    box->setText(value);
    m_hostWriting = was;
}

void ReportSettings::SetCompanyLogo(const QString& value) { HostWrite(m_txtCompanyLogo, value); }
QString ReportSettings::CompanyName() const { return m_txtCompanyName->text(); }
void ReportSettings::SetCompanyName(const QString& value) { HostWrite(m_txtCompanyName, value); }
QString ReportSettings::CompanyWebsite() const { return m_txtCompanyWebSite->text(); }
void ReportSettings::SetCompanyWebsite(const QString& value) { HostWrite(m_txtCompanyWebSite, value); }
bool ReportSettings::SuppressMentionOfSerpcompass() const { return m_chkSuppressSerpcompass->isChecked(); }
// A check box emits toggled only when its state changes, so writing the value it already has
// reports nothing.
void ReportSettings::SetSuppressMentionOfSerpcompass(bool value) { m_chkSuppressSerpcompass->setChecked(value); }
bool ReportSettings::SuppressTips() const { return m_chkSuppressTips->isChecked(); }
void ReportSettings::SetSuppressTips(bool value) { m_chkSuppressTips->setChecked(value); }

bool ReportSettings::IsCompanyLogoValid()
{
    // Called for its side effect: the box, and through it the model, hold the trimmed path before
    // the check.
    CompanyLogo();
    // The Basic tab, with the logo box, is in front when the warning comes.
    if (m_model.IsCompanyLogoValid([this] { SelectTab(0); }))
        return true;
    // An unattended run gets the answer alone, without moving the focus.
    if (GlobalModule::UnattendedRun())
        return false;
    // The box is not visible when the Basic pane is hidden, as with suppressed basic options,
    // where SelectTab has no tab bar to work on; the focus then stays where it is.
    if (window()->isVisible() && m_txtCompanyLogo->isVisible() && m_txtCompanyLogo->isEnabled())
        m_txtCompanyLogo->setFocus();
    return false;
}

void ReportSettings::cmdLogo_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdLogo_Click"));
    const QString chosen = FileDialogs::OpenFile(
        Text(9843, QStringLiteral("Company Logo Graphic")), ReportSettingsModel::LastLogoFolder(),
        Text(9842, QStringLiteral("All Files (*.*)|*.*|GIF (*.gif)|*.gif|JPG (*.JPG)|*.jpg")));
    // An empty answer leaves both the box and the remembered logo as they were.
    if (chosen.isEmpty())
        return;
    // A folder fails this test as well as a missing file.
    if (!QFileInfo(chosen).isFile()) {
        const QString text = Text(
            9844, QStringLiteral("%1\\r\\nInvalid path or file name. Please select a valid graphic/logo file."));
        Prompt::Message(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), chosen}), PromptButtons::Ok,
                        PromptIcon::Exclamation, Text(9744, QStringLiteral("Invalid Path")));
        return;
    }
    // Written as a host value, so a path longer than the typing limit is kept whole.
    HostWrite(m_txtCompanyLogo, chosen);
    // Read back from the box, not taken from chosen, because the host may have replaced the text
    // while the change was being reported.
    ReportSettingsModel::StoreLastLogo(m_txtCompanyLogo->text());
}

// ---- themes ----

// Shows the theme list, the template files and which commands are open.
void ReportSettings::SyncThemes()
{
    {
        const QSignalBlocker block(m_cboTemplateTheme);
        QStringList captions;
        for (const ReportSettingsModel::ThemeItem& item : m_model.Themes())
            captions.append(item.caption);
        QStringList shown;
        for (int i = 0; i < m_cboTemplateTheme->count(); ++i)
            shown.append(m_cboTemplateTheme->itemText(i));
        // The theme list is refilled only when its captions differ from the model's; otherwise
        // only the selected index is set again.
        if (shown != captions) {
            m_cboTemplateTheme->clear();
            for (const ReportSettingsModel::ThemeItem& item : m_model.Themes())
                m_cboTemplateTheme->addItem(item.caption, item.themeId);
        }
        m_cboTemplateTheme->setCurrentIndex(static_cast<int>(m_model.ThemeIndex()));
    }
    {
        const QSignalBlocker block(m_cboTemplateFiles);
        // Unlike the themes, the files are refilled on each call, and the selection lost by
        // clearing is set again from the model.
        m_cboTemplateFiles->clear();
        m_cboTemplateFiles->addItems(m_model.TemplateFiles());
        m_cboTemplateFiles->setCurrentIndex(static_cast<int>(m_model.TemplateFileIndex()));
    }
    const bool custom = m_model.TemplateFilesEnabled();
    m_cmdDeleteTheme->setEnabled(m_model.CanDeleteTheme());
    m_cboTemplateFiles->setEnabled(custom);
    m_lblTemplateFiles->setEnabled(custom);
    m_cmdEditTemplate->setEnabled(m_model.CanEditTemplate());
}

// ---- layout ----

void ReportSettings::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void ReportSettings::Relayout()
{
    const double width = Twips::PixelsToTwipsX(this->width());
    const double height = Twips::PixelsToTwipsY(this->height());
    Twips::Place(m_picTab, 0, 0, width, height);
    // The tab bar is made in Load, while resize events and SetSuppressBasicOptions can bring
    // control here earlier.
    if (m_tabBar)
        Twips::Place(m_tabBar, 0, 0, width, kPaneTop);
    if (m_model.SuppressBasicOptions()) {
        Twips::Place(m_panes[1], 0, 0, width, height);
        return;
    }
    // The panes keep a margin of 60 twips at the left, right and bottom: a panel of 8820 by 2835
    // twips gives panes of 8700 by 2250, starting at 60, 525.
    for (QWidget* pane : m_panes)
        Twips::Place(pane, kPaneLeft, kPaneTop, width - 2 * kPaneLeft, height - kPaneTop - kPaneLeft);
}

#include "moc_report_settings.cpp"
