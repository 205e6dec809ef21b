#pragma once

#include "missions/ireport_settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class CReportsTemplateMgr;

// The report-settings control without its window: the company branding, the
// two switches, the theme list with its template files, and the New, Delete
// and Edit commands. The ReportSettings control shows what this holds; the
// report writers read it through IReportSettings.
class ReportSettingsModel : public IReportSettings {
public:
    // Kinds of reports: 0 Reporter, 1 Submitter, 2 page analysis.
    enum SettingsKind : qint32 { Reporter = 0, Submitter = 1, PageAnalysis = 2 };
    // Typing limits of the text fields (a longer text given by a mission is kept whole).
    static constexpr int kCompanyLogoMaxTyped = 255;
    static constexpr int kCompanyNameMaxTyped = 100;
    static constexpr int kCompanyWebsiteMaxTyped = 100;

    struct ThemeItem {
        QString caption;
        qint32 themeId = 0; // 0 for a custom theme
    };

    // Uses the program's template manager unless another is given (tests).
    explicit ReportSettingsModel(CReportsTemplateMgr* manager = nullptr);
    ~ReportSettingsModel() override;

    // The user (or a host) changed a value: the host marks its mission changed.
    std::function<void()> SettingsChanged;
    // The theme list, the selection or the template files changed: the control
    // shows them again.
    std::function<void()> ThemesChanged;

    qint32 SettingsType() const { return m_settingsType; }
    void SetSettingsType(qint32 value);
    bool SuppressBasicOptions() const { return m_suppressBasicOptions; }
    void SetSuppressBasicOptions(bool value) { m_suppressBasicOptions = value; }

    // ---- the Basic values ----
    // The logo with surrounding blanks removed (the stored text is trimmed too).
    QString CompanyLogo() const override;
    void SetCompanyLogo(const QString& value);
    QString CompanyName() const override { return m_companyName; }
    void SetCompanyName(const QString& value);
    QString CompanyWebsite() const override { return m_companyWebsite; }
    void SetCompanyWebsite(const QString& value);
    bool SuppressMentionOfSerpcompass() const override { return m_suppressMention; }
    void SetSuppressMentionOfSerpcompass(bool value);
    bool SuppressTips() const { return m_suppressTips; }
    void SetSuppressTips(bool value);
    // The logo is empty, a web address, or an existing file; otherwise tells the user.
    // beforeMessage runs just before the warning is shown (the control brings
    // its first tab forward there).
    bool IsCompanyLogoValid(const std::function<void()>& beforeMessage = {});
    // The folder the logo dialog starts in (the last logo chosen), and storing the choice.
    static QString LastLogoFolder();
    static void StoreLastLogo(const QString& path);

    // ---- themes ----
    // Builds the theme list (built-in themes, then custom theme folders in name
    // order unless page analysis) and selects the theme set before it ran
    // (SetTemplateTheme), else the first. Run once; raises no SettingsChanged.
    void LoadThemes();
    const QList<ThemeItem>& Themes() const { return m_themes; }
    qsizetype ThemeIndex() const { return m_themeIndex; }
    // Selecting an item as the user does (template files, SettingsChanged).
    void SelectTheme(qsizetype index);
    QVariant TemplateTheme() const override;
    // A number (or numeric text) picks the built-in theme, else a theme name
    // (letter case ignored); a value no item matches changes nothing.
    void SetTemplateTheme(const QVariant& value);
    QVariant ReportTemplate(qint32 reportType) const override;

    // The template files of the selected custom theme, in name order.
    const QStringList& TemplateFiles() const { return m_templateFiles; }
    qsizetype TemplateFileIndex() const { return m_templateFileIndex; }
    void SelectTemplateFile(qsizetype index);
    // Which commands are open now.
    bool CanDeleteTheme() const;
    bool CanEditTemplate() const;
    bool TemplateFilesEnabled() const;

    // New theme: asks for a name (Prompt) and makes it from the selected theme.
    // True when a theme was made.
    bool NewTheme();
    // Delete theme: asks, then removes the selected custom theme's folder.
    bool DeleteTheme();
    // Edit: starts the web-page editor on the selected template file.
    bool EditTemplate();
    // The full path of the selected template file ("" when none).
    QString SelectedTemplatePath() const;

private:
    void RaiseChanged();
    void ListTemplateFiles();
    QString CustomThemeFolder(const QString& theme) const;

    CReportsTemplateMgr* m_manager = nullptr;
    qint32 m_settingsType = Reporter;
    bool m_suppressBasicOptions = false;
    mutable QString m_companyLogo;
    QString m_companyName;
    QString m_companyWebsite;
    bool m_suppressMention = false;
    bool m_suppressTips = false;
    QList<ThemeItem> m_themes;
    qsizetype m_themeIndex = -1;
    QStringList m_templateFiles;
    qsizetype m_templateFileIndex = -1;
    bool m_themesLoaded = false;
    // The theme a mission asked for before the list of themes was filled.
    QVariant m_pendingTheme;
    qsizetype FindTheme(const QVariant& stored) const;
};
