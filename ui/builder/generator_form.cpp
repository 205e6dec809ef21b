#include "ui/builder/generator_form.h"

#include "ui/builder/generator_options_form.h"

#include "builder/build_page_command.h"
#include "builder/engine_defaults.h"
#include "builder/generator_control_states.h"
#include "builder/generator_mission_file.h"
#include "builder/keyword_texts.h"
#include "builder/page_colors.h"
#include "builder/template_files.h"
#include "core/common_module.h"
#include "critic/analyzer_info.h"
#include "critic/ianalyzer_form.h"
#include "core/status_line.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "platform/config_store.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "services/web_page_files.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/shell/browser_launch.h"
#include "ui/shell/main_mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

QString GeneratorSetting(const QString& key, const QString& defaultValue = {})
{
    return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"), key, defaultValue);
}

std::function<IAnalyzerForm*()>& AnalyzerFormMaker()
{
    static std::function<IAnalyzerForm*()> maker;
    return maker;
}

QString& EditorPathForTests()
{
    static QString path;
    return path;
}

// The panes' help topics.
int PaneHelpTopic(int pane)
{
    static const int topics[8] = {392, 396, 397, 398, 178, 299, 399, 268};
    return pane >= 1 && pane <= 7 ? topics[pane] : 392;
}

} // namespace

void GeneratorForm::SetEditorPathForTests(const QString& path)
{
    EditorPathForTests() = path;
}

template <typename T>
T* GeneratorForm::Named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    m_controls.insert(name, widget);
    return widget;
}

GeneratorForm::GeneratorForm(QWidget* parent) : ChildWindow(parent)
{
    setObjectName(QStringLiteral("frmGenerator"));
    SetFormMinSize(MinWidthTwips, MinHeightTwips);
    SetHelpContextID(396);
    TemplateFiles::EnsureDefaultTemplate();
    // What the window's load takes from the settings.
    m_entries.OutputDirectory = GeneratorSetting(QStringLiteral("OutputDirectory"));
    m_entries.Template = GeneratorSetting(QStringLiteral("DefaultTemplate"), TemplateFiles::DefaultTemplatePath());
    m_entries.Image = GeneratorSetting(QStringLiteral("DefaultImage"));
    m_entries.BackgroundColor = GeneratorSetting(QStringLiteral("DefaultColor"), QStringLiteral("FFFFFF"));
    m_entries.TextColor = GeneratorSetting(QStringLiteral("TextColor"), QStringLiteral("000000"));
    m_entries.BackgroundColorEntry = PageColors::EntryOfCode(m_entries.BackgroundColor);
    m_entries.TextColorEntry = PageColors::EntryOfCode(m_entries.TextColor);
    if (m_entries.BackgroundColorEntry == PageColors::CustomEntry)
        m_entries.BackgroundColorCode = m_entries.BackgroundColor;
    if (m_entries.TextColorEntry == PageColors::CustomEntry)
        m_entries.TextColorCode = m_entries.TextColor;
    for (int i = 1; i <= 7; ++i) {
        const QString key = i == 1 ? QStringLiteral("Prompt") : QStringLiteral("Prompt%1").arg(i);
        m_entries.Prompt[i] = static_cast<qint16>(qBound(0, GeneratorSetting(key, QStringLiteral("0")).toInt(), i == 1 ? 3 : 1));
    }
    m_entries.DomainName = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                                    QStringLiteral("LastDomain"));
    BuildPanes();
    BuildMenus();
    UpdateCaption();
    WriteControls();
    EnableControls();
    StateChange(false);
    ShowPane(1);
}

GeneratorForm::~GeneratorForm() = default;

QWidget* GeneratorForm::Control(const QString& name) const
{
    if (QWidget* widget = m_controls.value(name))
        return widget;
    // The hosted controls' own parts ("txtKeywords" of the basket).
    return findChild<QWidget*>(name);
}

void GeneratorForm::UpdateCaption()
{
    setWindowTitle(m_entries.FileName.isEmpty() ? Text(4940, QStringLiteral("Page Builder"))
                                                : GeneratorMissionFile::Caption(m_entries.FileName));
}

void GeneratorForm::MakeVisible()
{
    if (MainMDIForm* main = MainMDIForm::Instance(); main && !SubWindow())
        main->ShowChildForm(this);
    else
        show();
}

GeneratorForm::PaneGeometry GeneratorForm::LayoutFor(int widthTwips, int heightTwips)
{
    const int width = qMax(widthTwips, MinWidthTwips);
    const int height = qMax(heightTwips, MinHeightTwips);
    // 120 twips of margin round the strip, a 495-twip row of buttons under it.
    return {width - 240, height - 120 - 615, height - 495};
}

void GeneratorForm::BuildPanes()
{
    auto* root = new QVBoxLayout(this);
    m_tabs = Named(new QTabWidget, QStringLiteral("oGenTab"));
    m_tabs->addTab(Pane1(), Text(8789, QStringLiteral("1. Page Setup")));
    m_tabs->addTab(Pane2(), Text(8790, QStringLiteral("2. Engine")));
    m_tabs->addTab(Pane3(), Text(4917, QStringLiteral("3. Keywords")));
    m_tabs->addTab(Pane4(), Text(4918, QStringLiteral("4. Description")));
    m_tabs->addTab(Pane5(), Text(4919, QStringLiteral("5. Meta Tags")));
    m_tabs->addTab(Pane6(), Text(4920, QStringLiteral("6. Options")));
    m_tabs->addTab(Pane7(), Text(4921, QStringLiteral("7. Template")));
    for (int i = 0; i < 7; ++i)
        m_controls.insert(QStringLiteral("pane%1").arg(i + 1), m_tabs->widget(i));
    connect(m_tabs, &QTabWidget::currentChanged, this, &GeneratorForm::PaneEntered);
    root->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    m_cmdBack = Named(new QPushButton(QStringLiteral("< &Back")), QStringLiteral("cmdBack"));
    m_cmdNext = Named(new QPushButton(QStringLiteral("&Next >")), QStringLiteral("cmdNext"));
    m_cmdStart = Named(new QPushButton(Text(4802, QStringLiteral("Build &Page"))), QStringLiteral("cmdStart"));
    m_cmdStop = Named(new QPushButton(Text(24203, QStringLiteral("&Stop"))), QStringLiteral("CmdStop"));
    m_cmdCancel = Named(new QPushButton(QStringLiteral("&Close")), QStringLiteral("cmdCancel"));
    auto* help = Named(new QPushButton(QStringLiteral("&Help")), QStringLiteral("cmdHelp"));
    for (QPushButton* b : {m_cmdBack, m_cmdNext, m_cmdStart, m_cmdStop, m_cmdCancel, help})
        buttons->addWidget(b);
    m_cmdStart->setDefault(true);
    root->addLayout(buttons);
    connect(m_cmdBack, &QPushButton::clicked, this, &GeneratorForm::cmdBack_Click);
    connect(m_cmdNext, &QPushButton::clicked, this, &GeneratorForm::cmdNext_Click);
    connect(m_cmdStart, &QPushButton::clicked, this, &GeneratorForm::cmdStart_Click);
    connect(m_cmdStop, &QPushButton::clicked, this, &GeneratorForm::CmdStop_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(PaneHelpTopic(CurrentPane())); });
    // Alt with a digit brings that pane up, wherever the focus is in the window.
    for (int pane = 1; pane <= 7; ++pane) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + pane)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, pane] {
            if (m_tabs->isTabEnabled(pane - 1))
                ShowPane(pane);
        });
    }
}

QWidget* GeneratorForm::Pane1()
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    m_domain = Named(new QComboBox, QStringLiteral("cmbDomainName"));
    m_domain->setEditable(true);
    m_output = Named(new QLineEdit, QStringLiteral("txtOutputDirectory"));
    auto* select = Named(new QPushButton(QStringLiteral("...")), QStringLiteral("cmdSelectPath"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_output, 1);
    folderRow->addWidget(select);
    m_page = Named(new QLineEdit, QStringLiteral("txtPage"));
    form->addRow(QStringLiteral("&Domain:"), m_domain);
    form->addRow(QStringLiteral("Output folder:"), folderRow);
    form->addRow(QStringLiteral("Page &name:"), m_page);
    m_cmdViewLastPage = Named(new QPushButton(Text(24243, QStringLiteral("&View Last Built Page"))),
                              QStringLiteral("cmdViewLastPage"));
    m_cmdCritic = Named(new QPushButton(Text(24242, QStringLiteral("&Analyze in Rode Zarazi"))), QStringLiteral("CmdCritic"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_cmdViewLastPage);
    row->addWidget(m_cmdCritic);
    form->addRow(row);
    connect(m_domain, &QComboBox::editTextChanged, this, &GeneratorForm::Edited);
    connect(m_output, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(m_page, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(select, &QPushButton::clicked, this, [this] {
        const QString folder = FileDialogs::BrowseForFolder(m_output->text(), QStringLiteral("Output Directory"));
        if (!folder.isEmpty()) {
            m_output->setText(BuildPageCommand::OutputFolder(folder));
            Edited();
        }
    });
    connect(m_cmdViewLastPage, &QPushButton::clicked, this, &GeneratorForm::cmdViewLastPage_Click);
    connect(m_cmdCritic, &QPushButton::clicked, this, &GeneratorForm::CmdCritic_Click);
    return pane;
}

QWidget* GeneratorForm::Pane2()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    m_engines = Named(new EngineList, QStringLiteral("EngineList1"));
    m_engines->SetCaption(QString());
    m_engines->SetShowGenericEngine(true);
    m_engines->SetShowGeneratorTypeOption(true);
    m_engines->SetSubmitOneVisible(false);
    m_engines->SetMultiSelect(false);
    QString list = GlobalModule::GetEngineList();
    m_engines->InitEngines(list, GlobalModule::UserConfig().Get(QStringLiteral("GeneratorPreferredEngines"), QString()).toString(),
                           GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    box->addWidget(m_engines, 1);
    auto* row = new QHBoxLayout;
    m_optDefault[0] = Named(new QRadioButton(Text(24333, QStringLiteral("Use Default Settings"))), QStringLiteral("optDefault(0)"));
    m_optDefault[1] = Named(new QRadioButton(Text(24334, QStringLiteral("Custom Settings..."))), QStringLiteral("optDefault(1)"));
    m_cmdOptions = Named(new QPushButton(Text(24332, QStringLiteral("Options..."))), QStringLiteral("cmdOptions"));
    row->addWidget(m_optDefault[0]);
    row->addWidget(m_optDefault[1]);
    row->addWidget(m_cmdOptions);
    box->addLayout(row);
    const auto engineChosen = [this] {
        if (m_writing)
            return;
        ReadControls();
        m_entries.GeneratorOptions[0] = 0;
        m_entries.UseDefaultSettings = true;
        QString engine = m_entries.SearchEngine;
        EngineDefaults::GetDefaults(m_entries, engine, QString());
        m_entries.HeadingCheckChanged = m_entries.MetaKeywordCheckChanged = m_entries.MetaDescriptionCheckChanged = false;
        EngineDefaults::SetMetaKeywordCheck(m_entries);
        EngineDefaults::SetMetaDescriptionCheck(m_entries);
        WriteControls();
        StateChange(true);
    };
    connect(m_engines, &EngineList::Click, this, engineChosen);
    connect(m_engines, &EngineList::EngineSelected, this, engineChosen);
    connect(m_optDefault[1], &QRadioButton::clicked, this, &GeneratorForm::Edited);
    connect(m_optDefault[0], &QRadioButton::clicked, this, [this] {
        if (m_writing)
            return;
        if (Prompt::Message(Text(4949, QStringLiteral("Are you sure you want to restore the defaults?")),
                            PromptButtons::YesNo, PromptIcon::Question, Text(4950, QStringLiteral("Restore Defaults")), 2)
            == PromptAnswer::Yes) {
            ReadControls();
            QString engine = m_entries.SearchEngine;
            EngineDefaults::GetDefaults(m_entries, engine, QString());
        } else {
            m_optDefault[1]->setChecked(true);
        }
        Edited();
    });
    connect(m_cmdOptions, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_entries.SearchEngine.isEmpty()) {
            m_cmdOptions->setEnabled(false);
            m_engines->setFocus();
            return;
        }
        GeneratorOptionsForm dialog(m_entries, this);
        dialog.SearchEngine = m_entries.SearchEngine.trimmed();
        dialog.DefaultKeyword = KeywordTexts(m_entries).GetPrimaryKeyword();
        if (m_entries.GeneratorOptions[0] == 0) {
            QString engine = m_entries.SearchEngine;
            EngineDefaults::GetDefaults(m_entries, engine, QString());
        }
        dialog.exec();
        if (m_entries.GeneratorOptions[8] == 1) {
            StateChange(true);
            m_entries.GeneratorOptions[0] = 1;
            m_entries.GeneratorOptions[8] = 0;
        }
    });
    return pane;
}

QWidget* GeneratorForm::Pane3()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    m_basket = Named(new KeywordBasket, QStringLiteral("KeywordBasket1"));
    m_basket->SetLayoutType(1);
    m_basket->InitProperties();
    box->addWidget(m_basket, 1);
    connect(m_basket, &KeywordBasket::StatusChange, this, &GeneratorForm::Edited);
    return pane;
}

QWidget* GeneratorForm::Pane4()
{
    auto* pane = new QWidget;
    auto* form = new QFormLayout(pane);
    m_title = Named(new QLineEdit, QStringLiteral("txtTitle"));
    m_image = Named(new QLineEdit, QStringLiteral("TxtImage"));
    auto* selectImage = Named(new QPushButton(Text(24312, QStringLiteral("Selec&t..."))), QStringLiteral("CmdSelectimage"));
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(m_image, 1);
    imageRow->addWidget(selectImage);
    m_chkHeading = Named(new QCheckBox(QStringLiteral("Heading Text for Page:")), QStringLiteral("chkHeading"));
    m_heading = Named(new QLineEdit, QStringLiteral("txtHeading"));
    m_company = Named(new QLineEdit, QStringLiteral("txtCompanyName"));
    m_body = Named(new QPlainTextEdit, QStringLiteral("txtBody"));
    m_body->setTabChangesFocus(true);
    m_url = Named(new QLineEdit, QStringLiteral("txtURL"));
    m_linkText = Named(new QLineEdit, QStringLiteral("txtLinkingText"));
    form->addRow(QStringLiteral("T&itle:"), m_title);
    form->addRow(Text(24325, QStringLiteral("Choose a graphic (product/logo):")), imageRow);
    form->addRow(m_chkHeading, m_heading);
    form->addRow(QStringLiteral("&Company name:"), m_company);
    form->addRow(QStringLiteral("Body te&xt:"), m_body);
    form->addRow(QStringLiteral("Link &URL:"), m_url);
    form->addRow(QStringLiteral("&Linking text:"), m_linkText);
    for (QLineEdit* edit : {m_title, m_image, m_heading, m_company, m_url, m_linkText})
        connect(edit, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing)
            m_entries.MetaDescriptionModified = false;
        Edited();
    });
    connect(m_chkHeading, &QCheckBox::clicked, this, [this] {
        if (m_writing)
            return;
        ReadControls();
        const QString primary = KeywordTexts(m_entries).GetPrimaryKeyword();
        const bool phrase = !primary.isEmpty() && primary.contains(QLatin1Char(' '));
        m_entries.GeneratorOptions[phrase ? 7 : 6] = m_entries.HeadingCheck;
        if (m_entries.HeadingCheck != 0 && m_entries.Heading == KeywordTexts::NotApplicable()) {
            m_entries.Heading.clear();
            m_entries.HeadingModified = false;
            m_entries.LastHeading.clear();
        }
        m_entries.HeadingCheckChanged = true;
        KeywordTexts(m_entries).SetUpHeading();
        WriteControls();
        StateChange(true);
    });
    connect(selectImage, &QPushButton::clicked, this, [this] {
        const QString start = m_image->text().trimmed().isEmpty() ? GeneratorSetting(QStringLiteral("DefaultImage"))
                                                                  : m_image->text().trimmed();
        const QString chosen = FileDialogs::OpenFile(Text(4828, QStringLiteral("Select Image File")), start,
                                                     Text(4829, QStringLiteral("Image Files (*.jpg;*.gif)|*.jpg;*.gif|All "
                                                                               "Files (*.*)|*.*")));
        if (chosen.isEmpty() || chosen.compare(m_image->text(), Qt::CaseInsensitive) == 0)
            return;
        m_image->setText(chosen);
        Edited();
    });
    return pane;
}

QWidget* GeneratorForm::Pane5()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    m_chkMetaKeyword = Named(new QCheckBox(QStringLiteral("Meta keyword tag:")), QStringLiteral("chkMetaKeyword"));
    m_metaKeywords = Named(new QPlainTextEdit, QStringLiteral("TxtMetakeywords"));
    m_chkMetaDescription = Named(new QCheckBox(QStringLiteral("Meta description tag:")), QStringLiteral("chkMetaDescription"));
    m_metaDescription = Named(new QPlainTextEdit, QStringLiteral("TxtMetadesc"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_chkMetaKeyword, m_metaKeywords, m_chkMetaDescription, m_metaDescription})
        box->addWidget(w);
    const auto metaEdited = [this] {
        if (m_writing)
            return;
        ReadControls();
        m_entries.MetaKeywordsModified = m_entries.MetaKeywordTag.trimmed() != m_entries.LastMetaKeywords.trimmed();
        m_entries.MetaDescriptionModified = m_entries.MetaDescTag.trimmed() != m_entries.LastMetaDescription.trimmed();
        StateChange(true);
    };
    connect(m_metaKeywords, &QPlainTextEdit::textChanged, this, metaEdited);
    connect(m_metaDescription, &QPlainTextEdit::textChanged, this, metaEdited);
    const auto checked = [this](bool keywords) {
        if (m_writing)
            return;
        ReadControls();
        if (keywords) {
            m_entries.GeneratorOptions[2] = m_entries.MetaKeywordCheck;
            m_entries.MetaKeywordCheckChanged = true;
        } else {
            m_entries.GeneratorOptions[1] = m_entries.MetaDescriptionCheck;
            m_entries.MetaDescriptionCheckChanged = true;
        }
        EngineDefaults::RefreshMetaTags(*this);
        WriteControls();
        StateChange(true);
    };
    connect(m_chkMetaKeyword, &QCheckBox::clicked, this, [checked] { checked(true); });
    connect(m_chkMetaDescription, &QCheckBox::clicked, this, [checked] { checked(false); });
    return pane;
}

QWidget* GeneratorForm::Pane6()
{
    auto* pane = new QWidget;
    auto* grid = new QVBoxLayout(pane);
    struct Group {
        int index;
        QString caption;
        QStringList buttons;
    };
    const QList<Group> groups = {
        {1, Text(24275, QStringLiteral("After Page Builder is Complete:")),
         {Text(24279, QStringLiteral("Prompt for Action")), Text(24278, QStringLiteral("View Page")),
          Text(24277, QStringLiteral("Analyze in Rode Zarazi")), Text(24276, QStringLiteral("Continue"))}},
        {2, Text(24260, QStringLiteral("If any secondary keywords are left blank:")),
         {Text(24262, QStringLiteral("Prompt")), Text(24261, QStringLiteral("Continue"))}},
        {3, Text(24257, QStringLiteral("If Description fields are left blank:")),
         {Text(24259, QStringLiteral("Prompt")), Text(24258, QStringLiteral("Continue"))}},
        {4, Text(24272, QStringLiteral("If Page Builder has Keyword Suggestions:")),
         {Text(24274, QStringLiteral("Prompt")), Text(24273, QStringLiteral("Continue"))}},
        {7, Text(24269, QStringLiteral("If Keywords are missing from body:")),
         {Text(24270, QStringLiteral("Prompt")), Text(24271, QStringLiteral("Continue"))}},
        {5, Text(24266, QStringLiteral("If output file already exists:")),
         {Text(24268, QStringLiteral("Prompt")), Text(24267, QStringLiteral("Overwrite Existing File"))}},
        {6, Text(24263, QStringLiteral("If image/alt tag is missing:")),
         {Text(24264, QStringLiteral("Prompt")), Text(24265, QStringLiteral("Continue"))}},
    };
    auto* frames = Named(new QWidget, QStringLiteral("fraOptions"));
    auto* frameBox = new QVBoxLayout(frames);
    for (const Group& g : groups) {
        auto* frame = new QGroupBox(g.caption);
        auto* row = new QHBoxLayout(frame);
        auto* group = new QButtonGroup(this);
        const QString name = g.index == 1 ? QStringLiteral("OptPrompt") : QStringLiteral("OptPrompt%1").arg(g.index);
        for (int i = 0; i < g.buttons.size(); ++i) {
            auto* button = Named(new QRadioButton(g.buttons.at(i)), QStringLiteral("%1(%2)").arg(name).arg(i));
            group->addButton(button, i);
            row->addWidget(button);
        }
        m_prompts[g.index] = group;
        connect(group, &QButtonGroup::idClicked, this, &GeneratorForm::Edited);
        frameBox->addWidget(frame);
    }
    grid->addWidget(frames);
    grid->addStretch(1);
    return pane;
}

QWidget* GeneratorForm::Pane7()
{
    auto* pane = new QWidget;
    auto* box = new QVBoxLayout(pane);
    box->addWidget(new QLabel(Text(24299, QStringLiteral("Template file to use when building pages:"))));
    m_template = Named(new QLineEdit, QStringLiteral("TxtTemplate"));
    box->addWidget(m_template);
    auto* row = new QHBoxLayout;
    const QList<QPair<QString, QString>> buttons = {
        {QStringLiteral("CmdSelecttemplate"), Text(24288, QStringLiteral("&Select..."))},
        {QStringLiteral("CmdNewtemplate"), Text(24290, QStringLiteral("&New"))},
        {QStringLiteral("CmdEdittemplate"), Text(24293, QStringLiteral("Edit N&ow"))},
        {QStringLiteral("CmdDefaulttemplate"), Text(24292, QStringLiteral("&Default"))},
        {QStringLiteral("CmdViewtemplate"), Text(24284, QStringLiteral("&View in Browser"))},
        {QStringLiteral("CmdHelptemplate"), Text(24291, QStringLiteral("Help"))},
    };
    for (const auto& [name, caption] : buttons)
        row->addWidget(Named(new QPushButton(caption), name));
    box->addLayout(row);
    const auto colorRow = [this, box](const QString& label, const QString& listName, const QString& codeName,
                                      QComboBox*& list, QLineEdit*& code) {
        box->addWidget(new QLabel(label));
        auto* line = new QHBoxLayout;
        list = Named(new QComboBox, listName);
        for (int i = 0; i < PageColors::EntryCount; ++i)
            list->addItem(PageColors::EntryName(i));
        code = Named(new QLineEdit, codeName);
        code->setMaxLength(6);
        line->addWidget(list);
        line->addWidget(new QLabel(Text(24296, QStringLiteral("Color Code:"))));
        line->addWidget(code);
        box->addLayout(line);
    };
    colorRow(Text(24298, QStringLiteral("Background color for new page:")), QStringLiteral("CmbColor"),
             QStringLiteral("TxtColor"), m_color, m_colorCode);
    colorRow(Text(24294, QStringLiteral("Font (text) color for new page:")), QStringLiteral("CmbFontColor"),
             QStringLiteral("TxtFontcolor"), m_fontColor, m_fontColorCode);
    box->addStretch(1);
    connect(m_template, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    for (QComboBox* list : {m_color, m_fontColor}) {
        QLineEdit* code = list == m_color ? m_colorCode : m_fontColorCode;
        connect(list, &QComboBox::activated, this, [this, list, code](int index) {
            Edited();
            WriteControls();
            if (index != PageColors::CustomEntry)
                return;
            const int button = CommonProcs::CustomDialog().ShowCustom(
                Text(4804, QStringLiteral("You may enter a custom HTML Hex Color code if one of the default colors does "
                                          "not meet your needs.")),
                Text(4805, QStringLiteral("Custom Code Entry Required")), 3,
                {Text(4806, QStringLiteral("&Enter Code")), Text(4807, QStringLiteral("&View Chart of Color Codes")),
                 Text(3220, QStringLiteral("&Cancel"))});
            if (button == 2) {
                OpenURL(GeneratorSetting(QStringLiteral("ColorChartPage"),
                                         AppIdentity::Instance().ProgramDataFile(QStringLiteral("help/colour-chart.htm"))));
            } else if (button == 3) {
                list->setCurrentIndex(15);
                Edited();
                WriteControls();
                list->setFocus();
                return;
            }
            if (button == 1 || button == 2)
                code->setFocus();
        });
    }
    for (QLineEdit* code : {m_colorCode, m_fontColorCode})
        connect(code, &QLineEdit::textEdited, this, &GeneratorForm::Edited);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdEdittemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdEdittemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdNewtemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdNewtemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdDefaulttemplate"))), &QPushButton::clicked, this,
            &GeneratorForm::CmdDefaulttemplate_Click);
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdHelptemplate"))), &QPushButton::clicked, this,
            [this] { ShowHelp(268); });
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdViewtemplate"))), &QPushButton::clicked, this, [this] {
        if (!QFileInfo(m_template->text()).isFile()) {
            Prompt::Message(Text(4895, QStringLiteral("Error\r\nUnable to find the selected file %1."))
                                .replace(QStringLiteral("%1"), m_template->text()),
                            PromptButtons::Ok, PromptIcon::Exclamation, Text(501, QStringLiteral("File Error")));
            m_template->setFocus();
            return;
        }
        NetscapeDDEModule::OpenURL(m_template->text());
    });
    connect(static_cast<QPushButton*>(Control(QStringLiteral("CmdSelecttemplate"))), &QPushButton::clicked, this, [this] {
        const QString start = QFileInfo(m_template->text()).isFile()
            ? m_template->text()
            : GeneratorSetting(QStringLiteral("LastTemplatePath"), GlobalModule::DataFolder());
        const QString chosen = FileDialogs::OpenFile(
            Text(4831, QStringLiteral("Select Template for Generating Pages")), start,
            Text(4832, QStringLiteral("Web Page Template Files (*.htm);(*.html)|*.htm;*html")));
        if (chosen.isEmpty())
            return;
        m_template->setText(chosen);
        Edited();
    });
    return pane;
}

void GeneratorForm::BuildMenus()
{
    BuildStandardMenus();
    if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
        QAction* first = file->actions().value(0);
        auto* save = new QAction(QStringLiteral("&Save Mission"), file);
        save->setObjectName(QStringLiteral("mnuFileSave"));
        save->setShortcut(QKeySequence::Save);
        auto* saveAs = new QAction(QStringLiteral("Save Mission &As..."), file);
        saveAs->setObjectName(QStringLiteral("mnuFileSaveAs"));
        auto* remove = new QAction(QStringLiteral("&Delete Mission..."), file);
        remove->setObjectName(QStringLiteral("mnuFileDeleteMission"));
        file->insertAction(first, save);
        file->insertAction(first, saveAs);
        file->insertAction(first, remove);
        connect(remove, &QAction::triggered, this, [this] {
            ReadControls();
            if (GeneratorMissionFile::DeleteMission(m_entries))
                close();
        });
        connect(save, &QAction::triggered, this, &GeneratorForm::mnuFileSave_Click);
        connect(saveAs, &QAction::triggered, this, &GeneratorForm::mnuFileSaveAs_Click);
    }
    QMenu* mission = AddMenu(QStringLiteral("mnuMission"), QStringLiteral("&Mission"), QStringLiteral("mnuTools"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStart"), QStringLiteral("&Start")), &QAction::triggered, this,
            &GeneratorForm::cmdStart_Click);
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionStop"), QStringLiteral("S&top")), &QAction::triggered, this,
            &GeneratorForm::CmdStop_Click);
    AddMenuItem(mission, QStringLiteral("mnuMissionPause"), QStringLiteral("&Pause"));
    connect(AddMenuItem(mission, QStringLiteral("mnuMissionViewResults"), QStringLiteral("&View Results")),
            &QAction::triggered, this, &GeneratorForm::cmdViewLastPage_Click);
}

void GeneratorForm::ReadControls()
{
    GeneratorEntries& e = m_entries;
    e.DomainName = m_domain->currentText();
    e.OutputDirectory = m_output->text();
    e.PageName = m_page->text();
    e.SearchEngine = m_engines->SelectedItem();
    e.EngineType = m_engines->EngineType();
    e.EngineImportance = m_engines->EngineImportance();
    e.EngineGeo = m_engines->EngineGeo();
    e.EngineRegion = m_engines->EngineRegion();
    e.UseDefaultSettings = !m_optDefault[1]->isChecked();
    e.KeywordsText = m_basket->KeywordsControlText();
    e.Title = m_title->text();
    e.Image = m_image->text();
    e.HeadingCheck = m_chkHeading->isChecked() ? 1 : 0;
    e.Heading = m_heading->text();
    e.CompanyName = m_company->text();
    e.Body = m_body->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    e.URL = m_url->text();
    e.LinkingText = m_linkText->text();
    e.MetaKeywordCheck = m_chkMetaKeyword->isChecked() ? 1 : 0;
    e.MetaKeywordTag = m_metaKeywords->toPlainText();
    e.MetaDescriptionCheck = m_chkMetaDescription->isChecked() ? 1 : 0;
    e.MetaDescTag = m_metaDescription->toPlainText();
    for (int i = 1; i <= 7; ++i)
        e.Prompt[i] = static_cast<qint16>(qMax(0, m_prompts[i]->checkedId()));
    e.Template = m_template->text();
    e.BackgroundColorEntry = m_color->currentIndex();
    e.BackgroundColorCode = m_colorCode->text();
    if (e.BackgroundColorEntry < PageColors::CustomEntry)
        e.BackgroundColor = PageColors::EntryCode(e.BackgroundColorEntry);
    e.TextColorEntry = m_fontColor->currentIndex();
    e.TextColorCode = m_fontColorCode->text();
    if (e.TextColorEntry < PageColors::CustomEntry)
        e.TextColor = PageColors::EntryCode(e.TextColorEntry);
}

void GeneratorForm::WriteControls()
{
    const GeneratorEntries& e = m_entries;
    m_writing = true;
    const auto set = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    if (m_domain->currentText() != e.DomainName)
        m_domain->setEditText(e.DomainName);
    set(m_output, e.OutputDirectory);
    set(m_page, e.PageName);
    m_engines->SetEngineType(e.EngineType);
    m_engines->SetEngineImportance(e.EngineImportance);
    if (m_engines->SelectedItem() != e.SearchEngine) {
        if (e.SearchEngine.isEmpty())
            m_engines->UnselectAll();
        else
            m_engines->SetSelectedItem(e.SearchEngine);
    }
    m_optDefault[e.UseDefaultSettings ? 0 : 1]->setChecked(true);
    if (m_basket->KeywordsControlText() != e.KeywordsText)
        m_basket->SetKeywordsControlText(e.KeywordsText);
    set(m_title, e.Title);
    set(m_image, e.Image);
    m_chkHeading->setChecked(e.HeadingCheck != 0);
    set(m_heading, e.Heading);
    m_heading->setEnabled(e.HeadingCheck != 0 && !m_building);
    set(m_company, e.CompanyName);
    const QString body = QString(e.Body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_body->toPlainText() != body)
        m_body->setPlainText(body);
    set(m_url, e.URL);
    set(m_linkText, e.LinkingText);
    m_chkMetaKeyword->setChecked(e.MetaKeywordCheck != 0);
    if (m_metaKeywords->toPlainText() != e.MetaKeywordTag)
        m_metaKeywords->setPlainText(e.MetaKeywordTag);
    m_chkMetaDescription->setChecked(e.MetaDescriptionCheck != 0);
    if (m_metaDescription->toPlainText() != e.MetaDescTag)
        m_metaDescription->setPlainText(e.MetaDescTag);
    for (int i = 1; i <= 7; ++i) {
        if (QAbstractButton* button = m_prompts[i]->button(e.Prompt[i]))
            button->setChecked(true);
    }
    set(m_template, e.Template);
    m_color->setCurrentIndex(e.BackgroundColorEntry);
    set(m_colorCode, e.BackgroundColorCode);
    m_colorCode->setVisible(e.BackgroundColorEntry == PageColors::CustomEntry);
    m_fontColor->setCurrentIndex(e.TextColorEntry);
    set(m_fontColorCode, e.TextColorCode);
    m_fontColorCode->setVisible(e.TextColorEntry == PageColors::CustomEntry);
    m_writing = false;
}

void GeneratorForm::Edited()
{
    if (m_writing)
        return;
    ReadControls();
    GeneratorEntries& e = m_entries;
    e.TitleModified = e.Title.trimmed() != e.LastTitle;
    e.HeadingModified = e.Heading.trimmed() != e.LastHeading;
    e.LinkTextModified = e.LinkingText.trimmed() != e.LastLinkText;
    StateChange(true);
}

void GeneratorForm::PaneEntered(int index)
{
    if (m_writing)
        return;
    ReadControls();
    KeywordTexts texts(m_entries);
    if (index == 3) {
        if (!m_entries.DomainName.trimmed().isEmpty() && m_entries.URL.isEmpty())
            texts.FillInURL();
        texts.SetUpLinkText();
        texts.SetUpTitle();
        texts.SetUpHeading();
    } else if (index == 4 && !m_building) {
        EngineDefaults::RefreshMetaTags(*this);
    }
    WriteControls();
}

int GeneratorForm::CurrentPane() const
{
    return m_tabs->currentIndex() + 1;
}

void GeneratorForm::ShowPane(int pane)
{
    IGeneratorForm::ShowPane(pane);
    if (pane >= 1 && pane <= 7)
        m_tabs->setCurrentIndex(pane - 1);
}

void GeneratorForm::SetFocusTo(GeneratorControl control)
{
    IGeneratorForm::SetFocusTo(control);
    QWidget* target = nullptr;
    switch (control) {
    case GeneratorControl::DomainName: target = m_domain; break;
    case GeneratorControl::OutputDirectory: target = m_output; break;
    case GeneratorControl::Page:
        target = m_page;
        m_page->selectAll();
        break;
    case GeneratorControl::EngineList: target = m_engines; break;
    case GeneratorControl::Keywords: m_basket->FocusKeywordsControl(); return;
    case GeneratorControl::Title: target = m_title; break;
    case GeneratorControl::Image: target = m_image; break;
    case GeneratorControl::Body: target = m_body; break;
    case GeneratorControl::URL: target = m_url; break;
    case GeneratorControl::LinkingText: target = m_linkText; break;
    case GeneratorControl::Template: target = m_template; break;
    case GeneratorControl::DefaultTemplateButton: target = Control(QStringLiteral("CmdDefaulttemplate")); break;
    case GeneratorControl::BackgroundColorCode: target = m_colorCode; break;
    case GeneratorControl::TextColorCode: target = m_fontColorCode; break;
    case GeneratorControl::None: break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

namespace {

void ApplyLook(QWidget* widget, QAction* action, GeneratorControlStates::Look look, bool condition)
{
    using L = GeneratorControlStates::Look;
    bool enable = false;
    bool show = false;
    switch (look) {
    case L::Same: return;
    case L::Enabled: enable = true; break;
    case L::Disabled: enable = false; break;
    case L::EnabledIfEngine:
    case L::EnabledIfCustom: enable = condition; break;
    case L::Shown: show = true; break;
    case L::Hidden: show = false; break;
    case L::ShownIfBuilt: show = condition; break;
    }
    const bool visibility = look == L::Shown || look == L::Hidden || look == L::ShownIfBuilt;
    if (widget)
        visibility ? widget->setVisible(show) : widget->setEnabled(enable);
    if (action)
        visibility ? action->setVisible(show) : action->setEnabled(enable);
}

} // namespace

static void ApplyState(GeneratorForm& form, QTabWidget* tabs, int state, const GeneratorEntries& e)
{
    const bool engine = !e.SearchEngine.isEmpty();
    const bool built = QFileInfo(BuildPageCommand::BuiltPagePath(e)).isFile();
    for (const GeneratorControlStates::Row& row : GeneratorControlStates::Rows()) {
        const QString name = QString::fromLatin1(row.control);
        const GeneratorControlStates::Look look = row.look[state];
        bool condition = false;
        if (look == GeneratorControlStates::Look::EnabledIfEngine)
            condition = engine;
        else if (look == GeneratorControlStates::Look::EnabledIfCustom)
            condition = engine && !e.UseDefaultSettings;
        else if (look == GeneratorControlStates::Look::ShownIfBuilt)
            condition = built;
        if (name.startsWith(QLatin1String("pane"))) {
            const int index = name.mid(4).toInt() - 1;
            if (look != GeneratorControlStates::Look::Same)
                tabs->setTabEnabled(index, look == GeneratorControlStates::Look::Enabled);
            continue;
        }
        ApplyLook(form.Control(name), form.Item(name), look, condition);
    }
}

void GeneratorForm::StateChange(bool changed)
{
    m_entries.MissionChanged = changed;
    m_cmdStart->setText(Text(4802, QStringLiteral("Build &Page")));
    ApplyState(*this, m_tabs, GeneratorControlStates::Ready, m_entries);
}

void GeneratorForm::EnterBuildingState()
{
    ApplyState(*this, m_tabs, GeneratorControlStates::Building, m_entries);
    m_cmdStop->setFocus();
}

void GeneratorForm::EnableControls()
{
    ApplyState(*this, m_tabs, GeneratorControlStates::Restored, m_entries);
    m_heading->setEnabled(m_entries.HeadingCheck != 0);
    QApplication::restoreOverrideCursor();
}

void GeneratorForm::Yield()
{
    QCoreApplication::processEvents();
}

void GeneratorForm::cmdStart_Click()
{
    if (m_building)
        return;
    ReadControls();
    m_building = true;
    {
        BuildPageCommand command(*this);
        command.Run();
    }
    m_building = false;
    WriteControls();
    if (m_entries.StopBuild || m_closeAfterBuild) {
        // Whatever stopped the build restored the window already.
    }
    if (m_closeAfterBuild) {
        m_closeAfterBuild = false;
        close();
    }
}

void GeneratorForm::CmdStop_Click()
{
    if (!m_building)
        return;
    m_entries.StopBuild = true;
    EnableControls();
    GlobalModule::SetStatus(QString());
    ShowPane(1);
    if (!m_closeAfterBuild)
        Prompt::Message(QStringLiteral("You cancelled page generation. The page was not written: a page that was "
                                       "there before is as it was."),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        Text(4911, QStringLiteral("Generation Cancelled")));
}

void GeneratorForm::cmdViewLastPage_Click()
{
    ReadControls();
    const QString path = BuildPageCommand::BuiltPagePath(m_entries);
    if (!QFileInfo(path).isFile()) {
        Prompt::Message(Text(4818, QStringLiteral("Please enter a page name and other required information first, "
                                                  "then click the 'Build Page' button.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4912, QStringLiteral("File Does Not Exist")));
        m_cmdViewLastPage->hide();
        m_cmdCritic->hide();
        return;
    }
    ViewPage(path);
}

void GeneratorForm::CmdCritic_Click()
{
    ReadControls();
    const QString path = BuildPageCommand::BuiltPagePath(m_entries);
    if (!QFileInfo(path).isFile()) {
        Prompt::Message(Text(4818, QStringLiteral("Please enter a page name and other required information first, "
                                                  "then click the 'Build Page' button.")),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4912, QStringLiteral("File Does Not Exist")));
        m_cmdViewLastPage->hide();
        m_cmdCritic->hide();
        return;
    }
    AnalyzeBuiltPage(path);
}

void GeneratorForm::ViewPage(const QString& path)
{
    QPointer<QWidget> parent(this);
    NetscapeDDEModule::OpenURL(path, false, true, nullptr, &parent, 0, true);
}

void GeneratorForm::SetAnalyzerFormMaker(std::function<IAnalyzerForm*()> maker)
{
    AnalyzerFormMaker() = std::move(maker);
}

void GeneratorForm::AnalyzeBuiltPage(const QString& path)
{
    if (IAnalyzerForm* analyzer = AnalyzerFormMaker() ? AnalyzerFormMaker()() : nullptr) {
        CAnalyzerInfo request;
        BuildPageCommand::FillAnalysisRequest(m_entries, path, request);
        analyzer->SetBasketKeywords(KeywordTexts::BasketKeywords(m_entries.KeywordsText));
        analyzer->SetMissionPath(QString());
        analyzer->Analyze(request);
        return;
    }
    Prompt::Message(Text(8700, QStringLiteral("This option is currently not available in this version.")),
                    PromptButtons::Ok, PromptIcon::Exclamation);
}

void GeneratorForm::ShowHelp(int topic)
{
    if (MainMDIForm* main = MainMDIForm::Instance())
        main->DisplayHelpID(static_cast<qint16>(topic));
}

void GeneratorForm::ShowHelp()
{
    ShowHelp(PaneHelpTopic(CurrentPane()));
}

void GeneratorForm::OpenURL(const QString& url)
{
    QPointer<QWidget> parent(this);
    NetscapeDDEModule::OpenURL(url, false, true, nullptr, &parent);
}

void GeneratorForm::BringToFront()
{
    raise();
    activateWindow();
}

void GeneratorForm::cmdNext_Click()
{
    ShowPane(qMin(CurrentPane() + 1, 7));
}

void GeneratorForm::cmdBack_Click()
{
    ShowPane(qMax(CurrentPane() - 1, 1));
}

void GeneratorForm::keyPressEvent(QKeyEvent* event)
{
    ChildWindow::keyPressEvent(event);
}

bool GeneratorForm::PromptToSaveMissionChanges()
{
    return GeneratorMissionFile::PromptToSaveMissionChanges(*this);
}

void GeneratorForm::mnuFileSave_Click()
{
    ReadControls();
    GeneratorMissionFile::Save(*this);
    UpdateCaption();
    StateChange(m_entries.MissionChanged);
}

void GeneratorForm::mnuFileSaveAs_Click()
{
    ReadControls();
    if (GeneratorMissionFile::DoFileSaveAs(m_entries))
        mnuFileSave_Click();
    UpdateCaption();
}

bool GeneratorForm::LoadGeneratorMission(const QString& filenamein)
{
    if (!GeneratorMissionFile::Read(filenamein, m_entries))
        return false;
    WriteControls();
    UpdateCaption();
    MakeVisible();
    ShowPane(1);
    StateChange(false);
    return true;
}

bool GeneratorForm::QueryUnload()
{
    if (m_building) {
        // A close during a build stops it first; the window closes when the
        // build has given up.
        m_closeAfterBuild = true;
        CmdStop_Click();
        return false;
    }
    ReadControls();
    if (m_entries.MissionChanged) {
        const bool yes = PromptToSaveMissionChanges();
        if (yes && m_entries.MissionChanged)
            return false; // the save failed: the mission stays open
        m_entries.MissionChanged = false;
    }
    // What the window stores when it closes.
    const QString file = CommonProcs::SettingsFile();
    const QString section = QStringLiteral("Generator");
    CommonProcs::WriteSetting(file, section, QStringLiteral("DefaultColor"), m_entries.BackgroundColor);
    CommonProcs::WriteSetting(file, section, QStringLiteral("TextColor"), m_entries.TextColor);
    if (!m_entries.Template.isEmpty())
        CommonProcs::WriteSetting(file, section, QStringLiteral("LastTemplatePath"), m_entries.Template);
    for (int i = 1; i <= 7; ++i)
        CommonProcs::WriteSetting(file, section, i == 1 ? QStringLiteral("Prompt") : QStringLiteral("Prompt%1").arg(i),
                                  QString::number(m_entries.Prompt[i]));
    ApplyState(*this, m_tabs, GeneratorControlStates::Closing, m_entries);
    return true;
}

void GeneratorForm::CmdEdittemplate_Click()
{
    const QString editor = EditorPathForTests().isEmpty() ? GlobalModule::GetWebPageEditorPath(false)
                                                          : EditorPathForTests();
    // The editor gets the template as its one argument: no shell sees it.
    if (editor.isEmpty() || !QProcess::startDetached(editor, {m_template->text().trimmed()})) {
        Prompt::Message(QStringLiteral("Error Attempting to Load your Editor:\r\n%1\r\nCheck the path in your settings "
                                       "before editting.")
                            .arg(editor),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(8704, QStringLiteral("Program Load Error")));
        Control(QStringLiteral("CmdEdittemplate"))->setEnabled(false);
    }
}

void GeneratorForm::CmdNewtemplate_Click()
{
    if (Prompt::Message(Text(4825, QStringLiteral("Load a new copy of default-template400.htm into your Editor?")),
                        PromptButtons::YesNo, PromptIcon::Question,
                        Text(4826, QStringLiteral("Load New Default Template")), 2)
        != PromptAnswer::Yes)
        return;
    const QString path = TemplateFiles::NewTemplate();
    if (path.isEmpty()) {
        Prompt::Message(Text(4822, QStringLiteral("The default template file %1 is missing!  You need to reinstall the "
                                                  "software to restore this file."))
                            .replace(QStringLiteral("%1"), TemplateFiles::ShippedTemplatePath()),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4823, QStringLiteral("Missing Default Template")));
        return;
    }
    m_template->setText(path);
    Edited();
    CmdEdittemplate_Click();
}

void GeneratorForm::CmdDefaulttemplate_Click()
{
    const PromptAnswer answer = Prompt::Message(
        Text(4820, QStringLiteral("Should the default-template400.htm backup file be restored as well?\r\n(This will "
                                  "overwrite any customizations you may have made to the default template and restore "
                                  "all original template settings).")),
        PromptButtons::YesNo, PromptIcon::Question, Text(4821, QStringLiteral("Template Default Requested")), 2);
    if (answer == PromptAnswer::Yes && !TemplateFiles::RestoreDefaultTemplate()) {
        Prompt::Message(Text(4822, QStringLiteral("The default template file %1 is missing!  You need to reinstall the "
                                                  "software to restore this file."))
                            .replace(QStringLiteral("%1"), TemplateFiles::ShippedTemplatePath()),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4823, QStringLiteral("Missing Default Template")));
        return;
    }
    m_template->setText(TemplateFiles::DefaultTemplatePath());
    Edited();
}
