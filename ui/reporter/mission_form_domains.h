#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

// "Manage Domains": the user's list of known domains that the mission
// window's domain box offers (UserDomainList of the user's configuration,
// entries separated by ";"). A domain is added from the box (trimmed, once,
// ignoring letter case) and removed by its selection; OK stores the list,
// Cancel leaves it as it was.
class ManageDomainsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ManageDomainsDialog(QWidget* parent = nullptr);

    QStringList Domains() const;

    // The stored list, without empty entries.
    static QStringList StoredDomains();
    static void StoreDomains(const QStringList& domains);

private:
    void cmdAddDomain_Click();
    void cmdRemoveDomain_Click();
    void UpdateButtons();
    void accept() override;

    QLineEdit* m_domainBox = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
};
