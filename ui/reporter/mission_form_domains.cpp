/*
 * Lets the user edit a list of domain names in a dialog and keeps the outcome in the user's
 * configuration as one text joined by ";". The constructor fills the list widget from the stored
 * domains and then ties the signals; from there on the widget itself is the working copy that the
 * add and remove handlers change. UpdateButtons follows the box and the selection to enable the
 * two buttons. Nothing is written until accept reads the widget back and stores it, so reject
 * simply drops the edits.
 */
#include "ui/reporter/mission_form_domains.h"

#include "platform/config_store.h"
#include "reporter/mission_form_menus.h"
#include "services/global_stores.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString DomainListKey = QStringLiteral("UserDomainList");

} // namespace

ManageDomainsDialog::ManageDomainsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmManageDomains"));
    setWindowTitle(QStringLiteral("Manage Domains"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Domains offered in the domain box of Reporter missions:")), 0, 0, 1, 2);
    m_domainBox = new QLineEdit;
    m_domainBox->setObjectName(QStringLiteral("txtDomain"));
    grid->addWidget(m_domainBox, 1, 0);
    m_add = new QPushButton(QStringLiteral("&Add"));
    m_add->setObjectName(QStringLiteral("cmdAddDomain"));
    grid->addWidget(m_add, 1, 1);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lstDomains"));
    grid->addWidget(m_list, 2, 0);
    m_remove = new QPushButton(QStringLiteral("&Remove"));
    m_remove->setObjectName(QStringLiteral("cmdRemoveDomain"));
    grid->addWidget(m_remove, 2, 1, Qt::AlignTop);
    // The button row starts at the left, as in every window of the program.
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    m_list->addItems(StoredDomains());

    connect(m_add, &QPushButton::clicked, this, &ManageDomainsDialog::cmdAddDomain_Click);
    connect(m_remove, &QPushButton::clicked, this, &ManageDomainsDialog::cmdRemoveDomain_Click);
    connect(m_domainBox, &QLineEdit::returnPressed, this, &ManageDomainsDialog::cmdAddDomain_Click);
    connect(m_domainBox, &QLineEdit::textChanged, this, &ManageDomainsDialog::UpdateButtons);
    connect(m_list, &QListWidget::currentRowChanged, this, &ManageDomainsDialog::UpdateButtons);
    connect(ok, &QPushButton::clicked, this, &ManageDomainsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ManageDomainsDialog::reject);
    // Enter in the box adds the domain; it does not close the dialog.
    for (QPushButton* button : {ok, cancel})
        button->setAutoDefault(false);
    // The list was filled before the signals were connected, so the button states are set once by
    // hand: with an empty box and no current row, Add and Remove both start disabled.
    UpdateButtons();
    m_domainBox->setFocus();
}

QStringList ManageDomainsDialog::Domains() const
{
    QStringList domains;
    for (int row = 0; row < m_list->count(); ++row)
        domains << m_list->item(row)->text();
    return domains;
}

QStringList ManageDomainsDialog::StoredDomains()
{
    return MissionFormMenus::KnownDomains();
}

void ManageDomainsDialog::StoreDomains(const QStringList& domains)
{
    GlobalModule::UserConfig().Set(DomainListKey, domains.join(QLatin1Char(';')));
}

void ManageDomainsDialog::cmdAddDomain_Click()
{
    // The list separates its entries by ";": a domain cannot hold one.
    QString domain = m_domainBox->text().trimmed();
    // Taking ";" out keeps one entry from turning into two in the joined text: "exa;mple.com" is
    // added as "example.com". Blanks or a lone ";" end up empty and are ignored.
    domain.remove(QLatin1Char(';'));
    if (domain.isEmpty())
        return;
    // MatchFixedString compares the whole text without regard to case, so "Example.com" finds an
    // existing "example.com", which is then selected instead of added twice.
    const QList<QListWidgetItem*> found = m_list->findItems(domain, Qt::MatchFixedString);
    if (found.isEmpty()) {
        m_list->addItem(domain);
        m_list->setCurrentRow(m_list->count() - 1);
    } else {
        m_list->setCurrentItem(found.first());
    }
    m_domainBox->clear();
    UpdateButtons();
}

void ManageDomainsDialog::cmdRemoveDomain_Click()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    UpdateButtons();
}

void ManageDomainsDialog::UpdateButtons()
{
    m_add->setEnabled(!m_domainBox->text().trimmed().isEmpty());
    m_remove->setEnabled(m_list->currentRow() >= 0);
}

void ManageDomainsDialog::accept()
{
    StoreDomains(Domains());
    QDialog::accept();
}

#include "moc_mission_form_domains.cpp"
