#include "controls/report_settings_model.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "services/web_page_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace {

const QString kForbiddenCharacters = QStringLiteral("\\/:*?\"<>|");

QString ForbiddenMessage()
{
    QStringList shown;
    for (QChar c : kForbiddenCharacters)
        shown.append(QString(c));
    return QStringLiteral("A template name cannot contain any of the following characters: \r\n\t") + shown.join(QLatin1Char(' '));
}

bool IsCustomFileOfKind(const QString& fileName, qint32 kind)
{
    const QString name = fileName.toLower();
    const bool submitter = name == QStringLiteral("submitter.htm") || name == QStringLiteral("submittermenu.htm");
    const bool critic = name == QStringLiteral("critic.htm");
    switch (kind) {
    case ReportSettingsModel::Submitter:
        return submitter;
    case ReportSettingsModel::PageAnalysis:
        return critic;
    default:
        return !submitter && !critic;
    }
}

} // namespace

ReportSettingsModel::ReportSettingsModel(CReportsTemplateMgr* manager)
    : m_manager(manager ? manager : &GlobalModule::GetTemplateManager())
{
}

ReportSettingsModel::~ReportSettingsModel() = default;

void ReportSettingsModel::RaiseChanged()
{
    if (SettingsChanged)
        SettingsChanged();
}

void ReportSettingsModel::SetSettingsType(qint32 value) { m_settingsType = value; }

QString ReportSettingsModel::CompanyLogo() const
{
    m_companyLogo = m_companyLogo.trimmed();
    return m_companyLogo;
}

void ReportSettingsModel::SetCompanyLogo(const QString& value)
{
    if (value == m_companyLogo)
        return;
    m_companyLogo = value;
    RaiseChanged();
}

void ReportSettingsModel::SetCompanyName(const QString& value)
{
    if (value == m_companyName)
        return;
    m_companyName = value;
    RaiseChanged();
}

void ReportSettingsModel::SetCompanyWebsite(const QString& value)
{
    if (value == m_companyWebsite)
        return;
    m_companyWebsite = value;
    RaiseChanged();
}

void ReportSettingsModel::SetSuppressMentionOfSerpcompass(bool value)
{
    if (value == m_suppressMention)
        return;
    m_suppressMention = value;
    RaiseChanged();
}

void ReportSettingsModel::SetSuppressTips(bool value)
{
    if (value == m_suppressTips)
        return;
    m_suppressTips = value;
    RaiseChanged();
}

bool ReportSettingsModel::IsCompanyLogoValid(const std::function<void()>& beforeMessage)
{
    const QString logo = CompanyLogo();
    if (logo.isEmpty() || logo.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || logo.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return true;
    if (QFileInfo(logo).isFile())
        return true;
    if (GlobalModule::UnattendedRun())
        return false;
    if (beforeMessage)
        beforeMessage();
    const QString text = CommonModule::GetLocalizedString(
        9743, QStringLiteral("%1\\r\\nLogo graphic file does not exist.  Please verify path and file name. If the value you "
                             "entered is the URL to your logo, you need to preface it with 'HTTP://' for it to be valid."));
    Prompt::Message(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), logo}), PromptButtons::Ok,
                    PromptIcon::Exclamation, CommonModule::GetLocalizedString(9744, QStringLiteral("Invalid Path")));
    return false;
}

QString ReportSettingsModel::LastLogoFolder()
{
    const QString last = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"),
                                                  QStringLiteral("LogoPath"), QString());
    return last.isEmpty() ? AppIdentity::Instance().UserDataFile(QString()) : QFileInfo(last).absolutePath();
}

void ReportSettingsModel::StoreLastLogo(const QString& path)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"), QStringLiteral("LogoPath"), path);
}

// ---- themes ----

QString ReportSettingsModel::CustomThemeFolder(const QString& theme) const
{
    return QDir(m_manager->CustomTemplatesPath()).filePath(theme);
}

void ReportSettingsModel::LoadThemes()
{
    if (m_themesLoaded)
        return;
    m_themesLoaded = true;
    for (const CReportsTemplateMgr::BuiltInTheme& theme : m_manager->BuiltInThemes())
        m_themes.append({theme.Name, theme.ThemeId});
    if (m_settingsType != PageAnalysis) {
        const QDir folder(m_manager->CustomTemplatesPath());
        const QStringList names =
            folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            if (CReportsTemplateMgr::IsSafeThemeName(name))
                m_themes.append({name, 0});
    }
    // The theme set before the list was filled stays chosen; filling the
    // list changes no setting, so it raises no change.
    const QVariant pending = std::exchange(m_pendingTheme, QVariant());
    qsizetype index = pending.isValid() ? FindTheme(pending) : -1;
    if (index < 0 && !m_themes.isEmpty())
        index = 0;
    if (index >= 0) {
        m_themeIndex = index;
        ListTemplateFiles();
    }
    if (ThemesChanged)
        ThemesChanged();
}

void ReportSettingsModel::ListTemplateFiles()
{
    m_templateFiles.clear();
    m_templateFileIndex = -1;
    if (m_themeIndex < 0 || m_themes[m_themeIndex].themeId != 0)
        return;
    const QDir folder(CustomThemeFolder(m_themes[m_themeIndex].caption));
    for (const QString& name : folder.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsCustomFileOfKind(name, m_settingsType))
            m_templateFiles.append(name);
    if (!m_templateFiles.isEmpty())
        m_templateFileIndex = 0;
}

void ReportSettingsModel::SelectTheme(qsizetype index)
{
    if (index < 0 || index >= m_themes.size())
        return;
    m_themeIndex = index;
    ListTemplateFiles();
    if (ThemesChanged)
        ThemesChanged();
    RaiseChanged();
}

void ReportSettingsModel::SelectTemplateFile(qsizetype index)
{
    if (index >= 0 && index < m_templateFiles.size())
        m_templateFileIndex = index;
}

bool ReportSettingsModel::CanDeleteTheme() const { return m_themeIndex >= 0 && m_themes[m_themeIndex].themeId == 0; }
bool ReportSettingsModel::TemplateFilesEnabled() const { return CanDeleteTheme(); }
bool ReportSettingsModel::CanEditTemplate() const { return CanDeleteTheme() && m_templateFileIndex >= 0; }

QVariant ReportSettingsModel::TemplateTheme() const
{
    if (!m_themesLoaded && m_pendingTheme.isValid())
        return m_pendingTheme;
    if (m_themeIndex < 0)
        return {};
    const ThemeItem& item = m_themes[m_themeIndex];
    if (item.themeId > 0)
        return QVariant(item.themeId);
    return QVariant(item.caption);
}

qsizetype ReportSettingsModel::FindTheme(const QVariant& stored) const
{
    const QVariant value = CReportsTemplateMgr::EffectiveTheme(stored);
    if (CReportsTemplateMgr::ReadsAsNumber(value)) {
        const double wanted = value.toString().trimmed().toDouble();
        for (qsizetype i = 0; i < m_themes.size(); ++i)
            if (m_themes[i].themeId != 0 && m_themes[i].themeId == wanted)
                return i;
        return -1;
    }
    const QString name = value.toString();
    for (qsizetype i = 0; i < m_themes.size(); ++i)
        if (m_themes[i].caption.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportSettingsModel::SetTemplateTheme(const QVariant& stored)
{
    // Before the list is filled the wish is kept, and the list chooses it.
    if (!m_themesLoaded) {
        m_pendingTheme = stored;
        return;
    }
    const qsizetype index = FindTheme(stored);
    if (index >= 0)
        SelectTheme(index);
}

QVariant ReportSettingsModel::ReportTemplate(qint32 reportType) const
{
    const QString name = CReportsTemplateMgr::TemplateFileName(reportType);
    if (name.isEmpty())
        return QVariant(QString());
    const QVariant theme = CReportsTemplateMgr::EffectiveTheme(TemplateTheme());
    if (theme.typeId() == QMetaType::QString && !CReportsTemplateMgr::ReadsAsNumber(theme)) {
        const QString path = m_manager->CustomTemplateFile(theme.toString(), reportType);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return QVariant(path);
    } else if (theme.isValid()) {
        if (const qint32 id = m_manager->BuiltInTemplateId(theme.toInt(), reportType); id != 0)
            return QVariant(id);
    }
    if (const qint32 id = m_manager->BuiltInTemplateId(CReportsTemplateMgr::FallbackThemeId, reportType); id != 0)
        return QVariant(id);
    return QVariant(QString());
}

QString ReportSettingsModel::SelectedTemplatePath() const
{
    if (!CanEditTemplate())
        return {};
    return QDir(CustomThemeFolder(m_themes[m_themeIndex].caption)).filePath(m_templateFiles[m_templateFileIndex]);
}

bool ReportSettingsModel::NewTheme()
{
    if (m_themeIndex < 0)
        return false;
    const ThemeItem source = m_themes[m_themeIndex];
    const QString defaultAnswer = QStringLiteral("<Theme Name>");
    const QString start = CommonProcs::FillPlaceholders(
        QStringLiteral("The currently selected '%1' template theme will be used as the starting point for your new "
                       "theme. Once you have entered a name for the new theme, you will be able to edit individual "
                       "template files. \r\n\r\nEnter a name for the new template theme:"),
        {QStringLiteral("%1"), source.caption});
    QString prompt = start;
    for (;;) {
        bool ok = false;
        const QString answer = Prompt::Input(prompt, QStringLiteral("Theme Name"), defaultAnswer, &ok);
        if (!ok || answer.isEmpty() || answer.compare(defaultAnswer, Qt::CaseInsensitive) == 0)
            return false;
        const bool listed = std::any_of(m_themes.begin(), m_themes.end(), [&](const ThemeItem& item) {
            return item.caption.compare(answer, Qt::CaseInsensitive) == 0;
        });
        // Theme names ignore letter case, so a folder spelled otherwise is taken too.
        const QStringList folders =
            QDir(m_manager->CustomTemplatesPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const bool onDisk = folders.contains(answer, Qt::CaseInsensitive);
        if (listed || onDisk) {
            prompt = CommonProcs::FillPlaceholders(
                QStringLiteral("The theme name you entered (%1) is already in use. Please select a new name."),
                {QStringLiteral("%1"), answer});
            continue;
        }
        const bool forbidden = std::any_of(answer.begin(), answer.end(),
                                           [](QChar c) { return kForbiddenCharacters.contains(c); });
        if (forbidden || !CReportsTemplateMgr::IsSafeThemeName(answer)) {
            Prompt::Message(ForbiddenMessage(), PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
            continue;
        }
        m_manager->CreateNewTheme(source.themeId > 0 ? QVariant(source.themeId) : QVariant(source.caption), answer);
        if (!QFileInfo(CustomThemeFolder(answer)).isDir())
            return false;
        // Custom themes stay in name order after the built-in ones.
        qsizetype at = m_themes.size();
        for (qsizetype i = 0; i < m_themes.size(); ++i)
            if (m_themes[i].themeId == 0 && m_themes[i].caption.compare(answer, Qt::CaseInsensitive) > 0) {
                at = i;
                break;
            }
        m_themes.insert(at, {answer, 0});
        SelectTheme(at);
        return true;
    }
}

bool ReportSettingsModel::DeleteTheme()
{
    if (!CanDeleteTheme())
        return false;
    const QString caption = m_themes[m_themeIndex].caption;
    const QString text = QStringLiteral("You are about to delete the \"") + caption
        + QStringLiteral("\" theme with all of its html template, image, style sheet, script and other related files. "
                         "Do you wish to proceed with the delete?");
    if (Prompt::Message(text, PromptButtons::YesNo, PromptIcon::Question, QStringLiteral("Delete?"), 2)
        != PromptAnswer::Yes)
        return false;
    if (!CReportsTemplateMgr::IsSafeThemeName(caption))
        return false;
    QDir folder(CustomThemeFolder(caption));
    if (folder.exists() && !folder.removeRecursively())
        return false;
    m_themes.removeAt(m_themeIndex);
    m_themeIndex = -1;
    m_templateFiles.clear();
    m_templateFileIndex = -1;
    if (!m_themes.isEmpty())
        SelectTheme(0);
    else if (ThemesChanged)
        ThemesChanged();
    return true;
}

bool ReportSettingsModel::EditTemplate()
{
    const QString editor = GlobalModule::GetWebPageEditorPath(false);
    if (editor.isEmpty() || !QFileInfo::exists(editor)) {
        Prompt::Message(CommonModule::GetLocalizedString(8701, QStringLiteral("The Editor Path you have supplied is invalid!")),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(8702, QStringLiteral("Bad Editor Path")));
        return false;
    }
    const QString path = SelectedTemplatePath();
    if (path.isEmpty())
        return false;
    // The editor and the file go as separate arguments: no quoting to get wrong.
    if (!QProcess::startDetached(editor, {path})) {
        const QString text = CommonModule::GetLocalizedString(8703, QStringLiteral("Error Attempting to Load your Editor: \\r\\n%1"));
        Prompt::Message(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), editor}), PromptButtons::Ok,
                        PromptIcon::Exclamation, CommonModule::GetLocalizedString(8704, QStringLiteral("Program Load Error")));
        return false;
    }
    return true;
}
