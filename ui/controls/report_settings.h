#pragma once

#include "controls/report_settings_model.h"
#include "missions/ireport_settings.h"

#include <QWidget>

#include <array>

class CReportsTemplateMgr;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// The report-settings control of the mission windows: on "1. Basic" the
// company branding (logo, name, web site) and the two switches, on
// "2. Advanced" the template theme and the custom template files. What it
// holds and decides is the ReportSettingsModel; the control shows it and hands
// it the person's edits. It fills no background of its own, so the tab page it
// sits on shows through.
class ReportSettings : public QWidget, public IReportSettings {
    Q_OBJECT

public:
    // Uses the program's template manager unless another is given (tests).
    explicit ReportSettings(QWidget* parent = nullptr, CReportsTemplateMgr* manager = nullptr);
    ~ReportSettings() override;

    ReportSettingsModel& Model() { return m_model; }

    // ---- the host's design settings (before Load) ----
    qint32 SettingsType() const { return m_model.SettingsType(); }
    void SetSettingsType(qint32 value);
    bool SuppressBasicOptions() const { return m_model.SuppressBasicOptions(); }
    void SetSuppressBasicOptions(bool value);
    // The tab strip (unless the Basic options are suppressed) and the theme
    // list. Runs once; a control shown without it loads itself.
    void Load();

    // ---- the values ----
    // The logo without surrounding blanks; a text box holding blanks around it
    // is given the trimmed text (a change like any other).
    QString CompanyLogo() const override;
    void SetCompanyLogo(const QString& value);
    QString CompanyName() const override;
    void SetCompanyName(const QString& value);
    QString CompanyWebsite() const override;
    void SetCompanyWebsite(const QString& value);
    bool SuppressMentionOfSerpcompass() const override;
    void SetSuppressMentionOfSerpcompass(bool value);
    bool SuppressTips() const;
    void SetSuppressTips(bool value);
    QVariant TemplateTheme() const override { return m_model.TemplateTheme(); }
    void SetTemplateTheme(const QVariant& value) { m_model.SetTemplateTheme(value); }
    QVariant ReportTemplate(qint32 reportType) const override { return m_model.ReportTemplate(reportType); }
    // False after telling the person (the Basic tab shown, the focus in the
    // logo box); silently False in an unattended run.
    bool IsCompanyLogoValid();

    // The page the control sits on shows through by itself: nothing to do.
    void ApplyTheme() {}
    void SpecifyTabPane(QWidget* pane) { Q_UNUSED(pane); }
    bool IsUserControl() const { return true; }
    bool RefuseDialogResizing() const { return false; }

    // The parts, for hosts and tests.
    QTabBar* TabBar() const { return m_tabBar; }
    QWidget* Pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    QLineEdit* LogoBox() const { return m_txtCompanyLogo; }
    QLineEdit* NameBox() const { return m_txtCompanyName; }
    QLineEdit* WebsiteBox() const { return m_txtCompanyWebSite; }
    QPushButton* LogoButton() const { return m_cmdLogo; }
    QCheckBox* SuppressMentionBox() const { return m_chkSuppressSerpcompass; }
    QCheckBox* SuppressTipsBox() const { return m_chkSuppressTips; }
    QLabel* AdvancedLabel() const { return m_lblAdvanced; }
    QComboBox* ThemeList() const { return m_cboTemplateTheme; }
    QComboBox* TemplateFileList() const { return m_cboTemplateFiles; }
    QLabel* TemplateFilesLabel() const { return m_lblTemplateFiles; }
    QPushButton* NewThemeButton() const { return m_cmdNewTheme; }
    QPushButton* DeleteThemeButton() const { return m_cmdDeleteTheme; }
    QPushButton* EditTemplateButton() const { return m_cmdEditTemplate; }

signals:
    void SettingsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildBasicPane();
    void BuildAdvancedPane();
    void WireTextBox(int index, QLineEdit* box, int maxTyped);
    // Puts the host's (or the control's own) text into a box: no typing limit.
    void HostWrite(QLineEdit* box, const QString& value) const;
    void SyncThemes();
    void SelectTab(int index);
    void Relayout();
    void cmdLogo_Click();

    ReportSettingsModel m_model;
    bool m_loaded = false;
    bool m_quiet = false;                  // a change the person's handler must not report again
    std::array<bool, 3> m_reentry{};       // per text box: logo, name, web site
    mutable bool m_hostWriting = false;

    QWidget* m_picTab = nullptr;
    QTabBar* m_tabBar = nullptr;
    std::array<QWidget*, 2> m_panes{};
    QLabel* m_lblBasic = nullptr;
    QLabel* m_label5 = nullptr;
    QLineEdit* m_txtCompanyLogo = nullptr;
    QPushButton* m_cmdLogo = nullptr;
    QLabel* m_label7 = nullptr;
    QLineEdit* m_txtCompanyWebSite = nullptr;
    QLabel* m_label6 = nullptr;
    QLineEdit* m_txtCompanyName = nullptr;
    QCheckBox* m_chkSuppressSerpcompass = nullptr;
    QCheckBox* m_chkSuppressTips = nullptr;
    QLabel* m_lblAdvanced = nullptr;
    QLabel* m_lblTemplateTheme = nullptr;
    QComboBox* m_cboTemplateTheme = nullptr;
    QPushButton* m_cmdNewTheme = nullptr;
    QPushButton* m_cmdDeleteTheme = nullptr;
    QLabel* m_lblTemplateFiles = nullptr;
    QComboBox* m_cboTemplateFiles = nullptr;
    QPushButton* m_cmdEditTemplate = nullptr;
};
