#include "ui/integrations/kvd_import_form.h"
#include "ui/modal_wait.h"

#include "integrations/analytics_export.h"
#include "integrations/analytics_request.h"
#include "integrations/kvd_keyword_import.h"
#include "integrations/tallyhawk_connection.h"
#include "platform/prompt.h"
#include "ui/shell/main_mdi_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* WrappedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

frmKVDImport::frmKVDImport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKVDImport"));
    setWindowTitle(QStringLiteral("Import Tallyhawk Keywords"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel("Label1",
                                   QStringLiteral("Import keywords from an existing Tallyhawk report.  This is useful for "
                                                  "reporting your rankings for the keywords your site has received "
                                                  "traffic for during the date range specified."),
                                   this));
    auto* connections = new QGroupBox(QStringLiteral("Tallyhawk Report Connections"), this);
    connections->setObjectName(QStringLiteral("Frame1"));
    auto* c = new QGridLayout(connections);
    auto* servers = new QComboBox(connections);
    servers->setObjectName(QStringLiteral("ComboServers"));
    auto* serversLabel = WrappedLabel("Label5", QStringLiteral("Select an existing &Tallyhawk Report Connection"), connections);
    serversLabel->setBuddy(servers);
    c->addWidget(serversLabel, 0, 0, 1, 3);
    c->addWidget(servers, 1, 0, 1, 3);
    QPushButton* add = NamedButton("cmdNewConnection", QStringLiteral("&New"), connections);
    QPushButton* edit = NamedButton("cmdEditConnection", QStringLiteral("&Edit"), connections);
    QPushButton* remove = NamedButton("cmdDeleteConnection", QStringLiteral("&Remove"), connections);
    c->addWidget(add, 2, 0);
    c->addWidget(edit, 2, 1);
    c->addWidget(remove, 2, 2);
    c->addWidget(WrappedLabel("Label6",
                              QStringLiteral("Use the New, Edit, and Remove buttons to create, edit, or delete connections "
                                             "to a Tallyhawk report"),
                              connections),
                 3, 0, 1, 3);
    layout->addWidget(connections);
    auto* options = new QGroupBox(QStringLiteral("Tallyhawk Report Options"), this);
    options->setObjectName(QStringLiteral("Frame2"));
    auto* o = new QGridLayout(options);
    auto* report = new QComboBox(options);
    report->setObjectName(QStringLiteral("ComboReport"));
    report->setEditable(true);
    auto* date = new QComboBox(options);
    date->setObjectName(QStringLiteral("ComboDate"));
    auto* max = new QLineEdit(QStringLiteral("20"), options);
    max->setObjectName(QStringLiteral("TextMaxNumKeywords"));
    o->addWidget(WrappedLabel("Label4", QStringLiteral("Select a &Report (or enter a custom report id)"), options), 0, 0);
    o->addWidget(report, 1, 0);
    o->addWidget(WrappedLabel("Label3", QStringLiteral("Select a &date range"), options), 2, 0);
    o->addWidget(date, 3, 0);
    o->addWidget(WrappedLabel("Label2", QStringLiteral("Max number of keywords"), options), 4, 0);
    o->addWidget(max, 5, 0);
    layout->addWidget(options);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* import = NamedButton("cmdImport", QStringLiteral("&Import"), this);
    import->setDefault(true);
    QPushButton* cancel = NamedButton("Cancel", QStringLiteral("&Cancel"), this);
    QPushButton* help = NamedButton("Help", QStringLiteral("&Help"), this);
    for (QPushButton* button : {import, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    for (const auto& [caption, macro] : AnalyticsRequest::DateRanges())
        date->addItem(caption);
    date->setCurrentText(QStringLiteral("Last 30 Days"));
    for (const auto& [caption, id] : AnalyticsRequest::Reports())
        report->addItem(caption);
    report->setCurrentText(QStringLiteral("Search Keywords"));
    LoadConnections(QString());

    // Without a connection editor in the program, connections cannot be made or changed here.
    const bool editor = AnalyticsExport::frmKVDKeyword() != nullptr;
    add->setEnabled(editor);
    edit->setEnabled(editor);
    connect(add, &QPushButton::clicked, this, [this] { EditConnection(QString()); });
    connect(edit, &QPushButton::clicked, this, [this] { EditConnection(Control<QComboBox>("ComboServers")->currentText()); });
    connect(remove, &QPushButton::clicked, this, &frmKVDImport::cmdDeleteConnection_Click);
    connect(import, &QPushButton::clicked, this, &frmKVDImport::cmdImport_Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_keywords.clear();
        reject();
    });
    connect(help, &QPushButton::clicked, this, [] {
        if (MainMDIForm* main = MainMDIForm::Instance())
            main->DisplayHelpID(420);
    });
}

void frmKVDImport::ShowModal()
{
    ModalWait::Exec(*this, "frmKVDImport::ShowModal");
}

void frmKVDImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_firstActivation) {
        m_firstActivation = false;
        QTimer::singleShot(0, this, &frmKVDImport::FirstActivation);
    }
}

void frmKVDImport::FirstActivation()
{
    if (Control<QComboBox>("ComboServers")->count() > 0)
        return;
    const PromptAnswer answer = Prompt::Message(
        QStringLiteral("You do not have a configured Tallyhawk Report Connection.  You must use the \"New\" button to "
                       "create a Tallyhawk Report Connection before you can import keywords from a Tallyhawk "
                       "report.\r\n\r\nDo you want to create a new Tallyhawk Report Connection now?"),
        PromptButtons::YesNo, PromptIcon::Question, windowTitle());
    if (answer == PromptAnswer::Yes && Control<QPushButton>("cmdNewConnection")->isEnabled())
        EditConnection(QString());
}

void frmKVDImport::LoadConnections(const QString& preferred)
{
    QComboBox* servers = Control<QComboBox>("ComboServers");
    servers->clear();
    cTallyhawkConnection connections;
    const qint32 count = connections.NumberOfConnections();
    connections.moveFirst();
    int select = -1;
    for (qint32 i = 1; i <= count; ++i) {
        const QString name = connections.getConnectionName();
        if (!name.trimmed().isEmpty()) {
            servers->addItem(name);
            if (name == preferred)
                select = servers->count() - 1;
        }
        connections.moveNext();
    }
    if (servers->count() > 0)
        servers->setCurrentIndex(select >= 0 ? select : 0);
}

void frmKVDImport::EditConnection(const QString& name)
{
    IKvdKeyword* editor = AnalyticsExport::frmKVDKeyword();
    if (editor == nullptr)
        return;
    editor->EditConnectionName = name;
    editor->ShowModal();
    LoadConnections(editor->EditConnectionName);
    editor->EditConnectionName.clear();
}

void frmKVDImport::cmdDeleteConnection_Click()
{
    const QString name = Control<QComboBox>("ComboServers")->currentText();
    if (name.trimmed().isEmpty()) {
        Prompt::Message(QStringLiteral("Please select valid Tallyhawk Report connection."), PromptButtons::Ok,
                        PromptIcon::Information, QStringLiteral("Delete Connection?"));
        return;
    }
    if (Prompt::Message(QStringLiteral("Are you sure you want to remove the '%1' Tallyhawk Report Connection").arg(name),
                        PromptButtons::YesNo, PromptIcon::Question)
        != PromptAnswer::Yes)
        return;
    cTallyhawkConnection connections;
    connections.SetCurrentConnection(name);
    connections.Delete(connections.getCurrentConnectionNumber());
    LoadConnections(QString());
}

void frmKVDImport::cmdImport_Click()
{
    m_keywords.clear();
    QComboBox* servers = Control<QComboBox>("ComboServers");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const KvdKeywordImport::Outcome outcome = KvdKeywordImport::Import(
        servers->currentIndex() >= 0 ? servers->currentText() : QString(), Control<QComboBox>("ComboDate")->currentText(),
        Control<QComboBox>("ComboReport")->currentText(), Control<QLineEdit>("TextMaxNumKeywords")->text());
    QApplication::restoreOverrideCursor();
    if (!outcome.closes)
        return;
    m_keywords = outcome.keywords;
    accept();
}

#include "moc_kvd_import_form.cpp"
