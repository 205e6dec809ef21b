#pragma once

#include "submitter/sel_multi_pages_rules.h"

#include <QDialog>
#include <QList>
#include <QString>

class EngineList;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Select Multiple Pages": which pages of the automated submission list count
// (never submitted, not since a date, not within some days) and for which
// engines. The caller sets the properties, SelectPages shows the dialog, and
// after OK the properties hold the choice.
class frmSelMultiPages : public QDialog {
    Q_OBJECT
public:
    explicit frmSelMultiPages(QWidget* parent = nullptr);
    ~frmSelMultiPages() override;

    // ---- properties ----
    QString EngineList() const { return m_sEngineList; }
    void SetEngineList(const QString& value) { m_sEngineList = value; }
    QString PreferredEngineList() const { return m_sPreferredEngineList; }
    void SetPreferredEngineList(const QString& value) { m_sPreferredEngineList = value; }
    QString SelEngines() const { return m_choice.SelEngines; }
    void SetSelEngines(const QString& value) { m_choice.SelEngines = value; }
    qint32 FilterType() const { return m_choice.FilterType; }
    // A value outside 0..2 leaves the filter as it is.
    void SetFilterType(qint32 value);
    double SinceDate() const { return m_choice.SinceDate; }
    void SetSinceDate(double value) { m_choice.SinceDate = value; }
    qint32 WithinDays() const { return m_choice.WithinDays; }
    void SetWithinDays(qint32 value) { m_choice.WithinDays = value; }
    bool UnselectNoMatch() const { return m_choice.UnselectNoMatch; }
    void SetUnselectNoMatch(bool value) { m_choice.UnselectNoMatch = value; }
    const SelMultiPagesRules::Choice& Choice() const { return m_choice; }

    // Fills the dialog from the properties, shows it modally and answers true
    // after OK (the properties then hold the choice), false otherwise.
    bool SelectPages();

    // The Select Multiple command on the rows of a submission list: asks with
    // a fresh dialog (engines: the list's engines joined by ", ") and selects
    // the matching rows. False, changing nothing, for an empty list (after
    // its message) and when the person cancels.
    static bool SelectMultiple(QWidget* owner, QList<SelMultiPagesRules::Row>& rows, const QString& engines);

    QTabWidget* picTab = nullptr;
    QWidget* picOptions = nullptr;
    QWidget* picEngines = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* fraSelectPages = nullptr;
    QRadioButton* optWhichPages[3] = {};
    QLineEdit* txtDate = nullptr;
    QLineEdit* txtDays = nullptr;
    QCheckBox* chkUnselectNoMatch = nullptr;
    ::EngineList* EngineList1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblStarMeaning = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void UpdateControlStates();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void done(int result) override;

private:
    qint32 ChosenFilter() const;

    SelMultiPagesRules::Choice m_choice;
    QString m_sEngineList;
    QString m_sPreferredEngineList;
    bool m_bOk = false;
    bool m_bClosed = false;
};
