#pragma once

#include "submitter/isubmission_list_view.h"
#include "ui/controls/multilist.h"

#include <QObject>
#include <QPoint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SubmissionList;
class SubmitterEngineChooser;
class SubmitterForm;

// The automated page of the Submitter window's URLs tab: the page box and the
// buttons around the submission list, the list's pop-up menu and the
// recommended-rows box. What the buttons do is SubmissionList's; the pane is
// the list's view for it and forwards the list's events.
class SubmitterListPane : public QObject, public ISubmissionListView, public MultiListHost {
    Q_OBJECT

public:
    // Puts the page box and the buttons above the list and the options below
    // it into layout, the automated page's own.
    SubmitterListPane(SubmitterForm& form, MultiList& list, QVBoxLayout& layout);
    ~SubmitterListPane() override;

    SubmissionList& List() { return *m_logic; }
    const SubmissionList& List() const { return *m_logic; }
    QCheckBox* ResubmitBox() const { return chkResubmitRecommended; }
    // The pop-up menu of the row under the pointer (the list's own position).
    void ShowMenuAt(const QPoint& at);
    // The current row changed: the page box and Remove follow it.
    void CurrentRowChanged();

    // ---- ISubmissionListView ----
    qint32 Count() const override { return m_mlst.Count(); }
    bool AddItem(bool selectIfExists, qint32 position, const QString& page, const QString& engine) override;
    qint32 NewIndex() const override { return m_mlst.NewIndex(); }
    QString Item(qint32 index, qint32 column) const override { return m_mlst.Item(index, column); }
    void SetItem(qint32 index, qint32 column, const QString& text) override { m_mlst.SetItem(index, column, text); }
    qint32 ItemData(qint32 index) const override { return m_mlst.ItemData(index); }
    void SetItemData(qint32 index, qint32 data) override { m_mlst.SetItemData(index, data); }
    bool Selected(qint32 index) const override { return m_mlst.Selected(index); }
    void SetSelected(qint32 index, bool selected) override { m_mlst.SetSelected(index, selected); }
    void SetRecommendedLook(qint32 index) override;
    void RemoveItem(qint32 index) override { m_mlst.RemoveItem(index); }
    void Clear() override { m_mlst.Clear(); }
    qint32 CurrentIndex() const override { return m_mlst.CurrentIndex(); }
    void SetCurrentIndex(qint32 index) override { m_mlst.SetCurrentIndex(index); }
    bool EnableRedraw() const override { return m_mlst.EnableRedraw(); }
    void SetEnableRedraw(bool redraw) override { m_mlst.SetEnableRedraw(redraw); }
    void SelectAll() override { m_mlst.SelectAll(); }
    void UnselectAll() override { m_mlst.UnselectAll(); }
    void EnableListButtons(bool enabled) override;
    void ShowUpdatingLabel(bool shown) override;
    void SetBusyPointer(bool busy) override;
    QString PageBoxText() const override;
    void ShowSubmitListMenu(bool logInEnabled) override;
    void Beep() override;
    void ShowDomainTab() override;
    QString ImportURLs(const QString& domainText) override;
    QString DomainText() const override;
    QString MissionDomain() const override;
    bool ResubmitRecommended() const override;
    bool NoWarnMultiDomains() const override;
    void SetNoWarnMultiDomains(bool value) override;
    void SetModified(bool modified) override;
    void AddGuidedURL(const QString& url, bool force) override;
    void RefreshGuidedURLs() override;
    bool EnsureEngineLogIn(const QString& engine) override;

    // ---- MultiListHost ----
    void GetCompareString(const QStringList& cells, QString& compareString) override;
    void FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip) override;

protected:
    // The domain box losing the focus finds the recommended rows of its domain.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* AddButton(const char* name, const QString& caption);
    void chkResubmitRecommended_Click();

    SubmitterForm& m_form;
    MultiList& m_mlst;
    std::unique_ptr<SubmitterEngineChooser> m_chooser;
    std::unique_ptr<SubmissionList> m_logic;
    QPoint m_menuAt;
    bool m_busy = false;

    QLineEdit* txtPageName = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSelectName = nullptr;
    QPushButton* cmdAddHomePage = nullptr;
    QPushButton* cmdAddByDate = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdSelMultiple = nullptr;
    QPushButton* cmdSelectAllPages = nullptr;
    QPushButton* cmdDeselectAllPages = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QCheckBox* chkResubmitRecommended = nullptr;
    QLabel* lblUpdateList = nullptr;
    QWidget* m_domainBox = nullptr;
};
