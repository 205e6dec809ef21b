#pragma once

#include "submitter/guided_submissions.h"
#include "submitter/iguided_page.h"

#include <QObject>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class MultiList;
class SubmitterForm;
class Keywords;

// The guided page of the Submitter window's URLs tab: the URL combo, the
// guided engine list, the guide and submit pages, the user's own engines and
// the Submission Assistant boxes. What they do is GuidedSubmissions'; the
// pane is its page and forwards the controls' events.
class SubmitterGuidedPane : public QObject, public IGuidedPage {
    Q_OBJECT

public:
    // Lays the guided page out: the URL row above the strip of the panes
    // "1. Introduction", "2. Choose Site" (with the guided list) and
    // "3. Submission Assistant" (with the keywords control).
    SubmitterGuidedPane(SubmitterForm& form, QWidget& page, MultiList& list, ::Keywords& keywords);
    ~SubmitterGuidedPane() override;

    GuidedSubmissions& Guided() { return *m_guided; }
    // The strip of the three guided panes.
    QTabWidget* SubTabs() const { return m_oGuidedSubTab; }
    // The window loaded, or took a new domain over: the URLs and engines are read anew.
    void Load(const QString& missionDomain, bool loadEngines);

    // ---- IGuidedPage ----
    QString LastSubmitDateText() const override;
    void SetLastSubmitDateText(const QString& text) override;
    QString FirstSubmitDateText() const override;
    void SetFirstSubmitDateText(const QString& text) override;
    QString Keywords() const override;
    void SetKeywords(const QString& text) override;
    QString WebSiteTitle() const override;
    void SetWebSiteTitle(const QString& text) override;
    QString Description() const override;
    void SetDescription(const QString& text) override;
    QString Comments() const override;
    void SetComments(const QString& text) override;
    void SetLimits(qint32 titleChars, qint32 titleWords, qint32 descriptionChars, qint32 descriptionWords) override;
    void GuidedListChanged() override;
    void GuidedUrlsChanged() override;
    void SetEngineButtonsEnabled(bool enabled) override;
    void SetAutoFillRunning(bool running) override;
    void ShowGuidedUrlCombo() override;
    QString DomainText() const override;
    QStringList DomainEntries() const override;
    QStringList SubmissionListUrls() const override;
    void OpenURL(const QString& url) override;
    void ShowSubmissionAssistant(const QString& name, const CustomEngineConfig::Values* fill, QString& engineName,
                                 QString& submissionURL) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* AddButton(const char* name, const QString& caption);
    // A date box about to lose the focus: false keeps the focus in it.
    bool ValidateDateBox(QLineEdit* box);

    SubmitterForm& m_form;
    QWidget& m_page;
    MultiList& m_list;
    ::Keywords& m_keywords;
    std::unique_ptr<GuidedSubmissions> m_guided;
    // The pane redraws its controls from the logic: their signals are not the person's.
    bool m_drawing = false;
    bool m_validating = false;

    QComboBox* cboGuidedURL = nullptr;
    QTabWidget* m_oGuidedSubTab = nullptr;
    QWidget* picComments = nullptr;
    QPushButton* cmdGoDirectory = nullptr;
    QPushButton* cmdSubmitPage = nullptr;
    QPushButton* cmdAddEngine = nullptr;
    QPushButton* cmdEditEngine = nullptr;
    QPushButton* cmdDeleteEngine = nullptr;
    QLineEdit* txtLastSubmitDate = nullptr;
    QLineEdit* txtFirstSubmitDate = nullptr;
    QPushButton* cmdAutoFill = nullptr;
    QPlainTextEdit* txtComments = nullptr;
};
