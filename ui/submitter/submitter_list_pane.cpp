#include "ui/submitter/submitter_list_pane.h"

#include "submitter/sel_multi_pages_rules.h"
#include "submitter/submission_list.h"
#include "submitter/submitter_run.h"

#include "core/common_module.h"
#include "services/global_stores.h"
#include "ui/controls/engines_form.h"
#include "ui/submitter/sel_multi_pages_form.h"
#include "ui/submitter/submitter_engine_chooser.h"
#include "ui/submitter/submitter_form.h"
#include "ui/submitter/submitter_guided_pane.h"
#include "ui/submitter/submitter_import_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString ListPaneText(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// Gives the Add button the default while the page box has the focus, so that
// Enter there adds the page.
class PageBoxFocusFilter : public QObject {
public:
    PageBoxFocusFilter(QObject* parent, QPushButton* add) : QObject(parent), m_add(add) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_add->setDefault(true);
        else if (event->type() == QEvent::FocusOut)
            m_add->setDefault(false);
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_add->isEnabled()) {
                m_add->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_add;
};

} // namespace

SubmitterListPane::SubmitterListPane(SubmitterForm& form, MultiList& list, QVBoxLayout& layout)
    : QObject(&form), m_form(form), m_mlst(list)
{
    m_chooser = std::make_unique<SubmitterEngineChooser>(&form);
    m_logic = std::make_unique<SubmissionList>(*this, *m_chooser, GlobalModule::SubmissionHistory());
    m_mlst.SetHost(this);

    // Above the list: the page box and the three ways of adding a page.
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("fraAddPages"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(new QLabel(ListPaneText(
        25319, "Enter specific page names you wish to add to the submission list or click Add Home Page:")));
    auto* pageRow = new QHBoxLayout;
    txtPageName = new QLineEdit;
    txtPageName->setObjectName(QStringLiteral("txtPageName"));
    pageRow->addWidget(txtPageName, 1);
    topLayout->addLayout(pageRow);
    cmdAdd = AddButton("cmdAdd", ListPaneText(25310, "&Add..."));
    cmdSelectName = AddButton("cmdSelectName", ListPaneText(25311, "Se&lect..."));
    cmdAddHomePage = AddButton("cmdAddHomePage", ListPaneText(25314, "Add &Home Page..."));
    for (QPushButton* button : {cmdAdd, cmdSelectName, cmdAddHomePage})
        pageRow->addWidget(button);
    layout.insertWidget(0, top);

    // Beside the list's foot: the commands on its rows.
    auto* commands = new QWidget;
    commands->setObjectName(QStringLiteral("fraListCommands"));
    auto* commandRow = new QHBoxLayout(commands);
    commandRow->setContentsMargins(0, 0, 0, 0);
    cmdAddByDate = AddButton("cmdAddByDate", ListPaneText(25316, "Add by &Date..."));
    cmdImport = AddButton("cmdImport", ListPaneText(25312, "&Import..."));
    cmdRemove = AddButton("cmdRemove", ListPaneText(25322, "&Remove..."));
    cmdSelMultiple = AddButton("cmdSelMultiple", ListPaneText(25313, "Select M&ultiple..."));
    cmdSelectAllPages = AddButton("cmdSelectAllPages", ListPaneText(25318, "Select All"));
    cmdDeselectAllPages = AddButton("cmdDeselectAllPages", ListPaneText(25317, "Deselect All"));
    cmdRemoveAll = AddButton("cmdRemoveAll", ListPaneText(25315, "Remove All..."));
    for (QPushButton* button :
         {cmdAddByDate, cmdImport, cmdRemove, cmdSelMultiple, cmdSelectAllPages, cmdDeselectAllPages, cmdRemoveAll})
        commandRow->addWidget(button);
    commandRow->addStretch(1);
    const int listAt = layout.indexOf(&m_mlst);
    layout.insertWidget(listAt + 1, commands);

    // Laid over the list while many rows are added.
    lblUpdateList = new QLabel(ListPaneText(25325, "Updating list : Please wait..."));
    lblUpdateList->setObjectName(QStringLiteral("lblUpdateList"));
    lblUpdateList->setAlignment(Qt::AlignCenter);
    lblUpdateList->hide();
    layout.insertWidget(listAt + 1, lblUpdateList, 1);

    chkResubmitRecommended = new QCheckBox(
        ListPaneText(25324, "Re-submit recommended URLs from URL Verification Report."));
    chkResubmitRecommended->setObjectName(QStringLiteral("chkResubmitRecommended"));
    layout.insertWidget(layout.indexOf(commands) + 1, chkResubmitRecommended);

    connect(txtPageName, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmdAdd->setEnabled(!text.trimmed().isEmpty()); });
    txtPageName->installEventFilter(new PageBoxFocusFilter(this, cmdAdd));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { m_logic->cmdAdd_Click(); });
    connect(cmdSelectName, &QPushButton::clicked, this, [this] { m_logic->cmdSelectName_Click(); });
    connect(cmdAddHomePage, &QPushButton::clicked, this, [this] { m_logic->cmdAddHomePage_Click(); });
    connect(cmdAddByDate, &QPushButton::clicked, this, [this] { m_logic->cmdAddByDate_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { m_logic->cmdImport_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        m_logic->cmdRemove_Click();
        CurrentRowChanged();
    });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] {
        m_logic->cmdRemoveAll_Click();
        CurrentRowChanged();
    });
    connect(cmdSelectAllPages, &QPushButton::clicked, this, [this] { m_logic->cmdSelectAllPages_Click(); });
    connect(cmdDeselectAllPages, &QPushButton::clicked, this, [this] { m_logic->cmdDeselectAllPages_Click(); });
    connect(cmdSelMultiple, &QPushButton::clicked, this, [this] {
        QList<SelMultiPagesRules::Row> rows;
        QStringList engines;
        for (qint32 row = 1; row <= Count(); ++row) {
            const QString engine = Item(row, 2);
            rows.append({m_logic->GetListItemDate(row), engine, Selected(row)});
            if (!engines.contains(engine, Qt::CaseInsensitive))
                engines << engine;
        }
        if (!frmSelMultiPages::SelectMultiple(&m_form, rows, engines.join(QStringLiteral(", "))))
            return;
        const bool redraw = EnableRedraw();
        SetEnableRedraw(false);
        for (qint32 row = 1; row <= rows.size() && row <= Count(); ++row)
            SetSelected(row, rows.at(row - 1).selected);
        SetEnableRedraw(redraw);
        SetModified(true);
    });
    connect(chkResubmitRecommended, &QCheckBox::clicked, this, [this] { chkResubmitRecommended_Click(); });
    connect(&m_mlst, &MultiList::Click, this, [this] { CurrentRowChanged(); });
    connect(&m_mlst, &MultiList::ItemAdded, this, [this](qint32 index) { m_logic->ItemAdded(index); });
    connect(&m_mlst, &MultiList::ItemRemoved, this, [this] { m_logic->ItemRemoved(); });

    m_domainBox = m_form.DomainBox();
    if (m_domainBox)
        m_domainBox->installEventFilter(this);

    // As the window loads: nothing to add yet, no row to act on.
    cmdAdd->setEnabled(false);
    cmdRemove->setEnabled(false);
    EnableListButtons(false);
}

SubmitterListPane::~SubmitterListPane()
{
    SetBusyPointer(false);
}

QPushButton* SubmitterListPane::AddButton(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

bool SubmitterListPane::AddItem(bool selectIfExists, qint32 position, const QString& page, const QString& engine)
{
    return m_mlst.AddItem(selectIfExists, position, {page, engine, QString()});
}

void SubmitterListPane::SetRecommendedLook(qint32 index)
{
    m_mlst.SetCheckboxVisible(index, false);
    m_mlst.SetItemForeColor(index, static_cast<OleColor>(0x80000002u)); // active caption
    m_mlst.SetItemBackColor(index, static_cast<OleColor>(0x80000016u)); // 3-D light
}

void SubmitterListPane::EnableListButtons(bool enabled)
{
    for (QPushButton* button : {cmdSelMultiple, cmdSelectAllPages, cmdDeselectAllPages, cmdRemoveAll})
        button->setEnabled(enabled);
}

void SubmitterListPane::ShowUpdatingLabel(bool shown)
{
    m_mlst.setVisible(!shown);
    lblUpdateList->setVisible(shown);
    if (shown)
        lblUpdateList->repaint();
}

void SubmitterListPane::SetBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

QString SubmitterListPane::PageBoxText() const
{
    return txtPageName->text();
}

void SubmitterListPane::ShowMenuAt(const QPoint& at)
{
    m_menuAt = at;
    m_logic->MouseDown(2);
}

void SubmitterListPane::ShowSubmitListMenu(bool logInEnabled)
{
    const qint32 row = CurrentIndex();
    auto* menu = new QMenu(&m_form);
    menu->setObjectName(QStringLiteral("mnuSubmitList"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* properties = menu->addAction(ListPaneText(32643, "Engine &Properties..."), this, [this, row] {
        EnginesForm::ShowEngines(&m_form, m_logic->GetSubmissionListURL(row, true), QString(), Item(row, 2));
    });
    properties->setObjectName(QStringLiteral("mnuSubmitEngineProperties"));
    QAction* date = menu->addAction(ListPaneText(32644, "&Edit Last Submitted Date..."), this,
                                    [this] { m_logic->EditLastSubmittedDate(); });
    date->setObjectName(QStringLiteral("mnuSubmitListEditDate"));
    QAction* login = menu->addAction(ListPaneText(12065, "Log-in Username/Password..."), this,
                                     [this] { m_form.mnuSubmitLogin_Click(); });
    login->setObjectName(QStringLiteral("mnuSubmitLogin"));
    login->setEnabled(logInEnabled);
    menu->addSeparator();
    QAction* refresh = menu->addAction(ListPaneText(32645, "&Refresh"), this, [this] { m_logic->RefreshListDates(); });
    refresh->setObjectName(QStringLiteral("mnuSubmitListRefresh"));
    menu->popup(m_mlst.mapToGlobal(m_menuAt));
}

void SubmitterListPane::Beep()
{
    QApplication::beep();
}

void SubmitterListPane::ShowDomainTab()
{
    m_form.SelectTab(1, 0);
    m_form.Focus(ISubmitterFieldsView::Field::Domain);
}

QString SubmitterListPane::ImportURLs(const QString& domainText)
{
    return frmSubmitterImport::GetListOfURLs(domainText, &m_form);
}

QString SubmitterListPane::DomainText() const
{
    return m_form.DomainText();
}

QString SubmitterListPane::MissionDomain() const
{
    return m_form.m_mission.Domain;
}

bool SubmitterListPane::ResubmitRecommended() const
{
    return chkResubmitRecommended->isChecked();
}

bool SubmitterListPane::NoWarnMultiDomains() const
{
    return m_form.m_mission.NoWarnMultiDomains;
}

void SubmitterListPane::SetNoWarnMultiDomains(bool value)
{
    m_form.m_mission.NoWarnMultiDomains = value;
}

void SubmitterListPane::SetModified(bool modified)
{
    m_form.SetModified(modified);
}

void SubmitterListPane::AddGuidedURL(const QString& url, bool force)
{
    if (m_form.m_guidedPane)
        m_form.m_guidedPane->Guided().AddGuidedURL(url, force);
}

void SubmitterListPane::RefreshGuidedURLs()
{
    if (m_form.m_guidedPane)
        m_form.m_guidedPane->Guided().RefreshGuidedURLs();
}

bool SubmitterListPane::EnsureEngineLogIn(const QString& engine)
{
    return m_form.Run().EnsureEngineLogIn(engine);
}

void SubmitterListPane::GetCompareString(const QStringList& cells, QString& compareString)
{
    compareString = SubmissionList::CompareString(cells.value(0), cells.value(1));
}

void SubmitterListPane::FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip)
{
    m_logic->FormatData(index, column, data, contentToolTip);
}

void SubmitterListPane::CurrentRowChanged()
{
    const qint32 row = CurrentIndex();
    if (row > 0 && row <= m_logic->UserRowCount()) {
        const QString page = Item(row, 1);
        txtPageName->setText(page.isEmpty() ? m_logic->HomePageLabel() : page);
        cmdRemove->setEnabled(true);
    } else {
        txtPageName->clear();
        cmdRemove->setEnabled(false);
    }
}

bool SubmitterListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_domainBox && event->type() == QEvent::FocusOut && ResubmitRecommended() &&
        !m_form.DomainText().contains(QLatin1Char(','))) {
        const bool redraw = EnableRedraw();
        SetEnableRedraw(false);
        m_logic->RemoveRecommendedSubmissions();
        m_logic->AddRecommendedSubmissions();
        SetEnableRedraw(redraw);
    }
    return QObject::eventFilter(watched, event);
}

void SubmitterListPane::chkResubmitRecommended_Click()
{
    SetModified(true);
    if (chkResubmitRecommended->isChecked())
        m_logic->AddRecommendedSubmissions();
    else
        m_logic->RemoveRecommendedSubmissions();
}

#include "moc_submitter_list_pane.cpp"
