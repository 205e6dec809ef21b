// The Reporter mission window's widgets and the model's elements: each widget
// carries its element's name; ElementsChanged shows every element, and a
// person's edit of a widget writes its element (which marks the mission
// changed and runs the element's handlers), after which the window shows
// whatever those handlers changed.
#include "ui/reporter/mission_form.h"
#include "ui/modal_wait.h"

#include "platform/config_store.h"
#include "reporter/mission_form_model.h"
#include "reporter/mission_options.h"
#include "reporter/submitter_urls.h"
#include "reporter/url_list.h"
#include "platform/file_dialogs.h"
#include "ui/reporter/file_display_form.h"
#include "ui/reporter/mission_form_domains.h"
#include "ui/mail_ftp/email_settings_form.h"
#include "mail_ftp/email_settings.h"
#include "services/mission_data.h"
#include "services/global_stores.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/report_settings.h"
#include "ui/keywords/keyword_basket.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// A guard that sets a flag for its lifetime and puts back the old value.
class FlagGuard {
public:
    // The old value is read before the body sets the flag, so guards can nest. An inner guard
    // saves true and puts back true, and the flag falls to false when the outermost guard ends.
    explicit FlagGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }
    // A copy would put the old value back a second time, possibly while another guard still needs
    // the flag set.
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    // Held by reference, so the flag must outlive the guard. Here it is a member of the window and
    // the guard is a local.
    bool& m_flag;
    bool m_old;
};

} // namespace

// Finds the widgets by object name and connects them, so the panes must be built and the hosted
// control pointers set before it runs. It must run once for a window: a second pass would connect
// the signals again and run the handlers twice for an edit.
void MissionForm::BindControls()
{
    MissionElements& elements = Model().Elements();
    for (const QString& name : elements.Names()) {
        // An element without a widget of its name is passed over and lives in the model alone.
        QWidget* widget = findChild<QWidget*>(name);
        if (!widget)
            continue;
        m_controls.insert(name, widget);
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            // textEdited comes from typing and not from setText, so showing a value in a line edit
            // cannot come back as an edit.
            connect(box, &QLineEdit::textEdited, this, [this, name] { ElementEdited(name); });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Unlike textEdited, this signal also comes when code changes the text. The signal
            // blocker in ShowElement and the m_refreshing flag keep such changes from being taken
            // for a person's edit. Picking an entry from the drop-down list arrives here too.
            connect(combo, &QComboBox::editTextChanged, this, [this, name] { ElementEdited(name); });
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            connect(lines, &QPlainTextEdit::textChanged, this, [this, name] { ElementEdited(name); });
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // clicked is not emitted by setChecked or setCheckState, so a refresh of the box does
            // not write the element.
            connect(check, &QCheckBox::clicked, this, [this, name] { ElementEdited(name); });
        } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
            connect(option, &QRadioButton::clicked, this, [this, name] { ElementEdited(name); });
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            // In this list the chosen row matters and there are no tick boxes, so it goes to
            // UrlSelected. The other lists report ticks through itemChanged.
            if (name == QLatin1String("lstURLs")) {
                // A click on the selected entry counts too.
                connect(list, &QListWidget::currentRowChanged, this, [this] { UrlSelected(); });
                // currentRowChanged stays silent when the clicked row is already current, which is
                // why this signal is needed as well. A click on another row raises both, so
                // UrlSelected must bear being run twice in a row.
                connect(list, &QListWidget::itemClicked, this, [this] { UrlSelected(); });
            } else {
                connect(list, &QListWidget::itemChanged, this, [this, name] { ElementEdited(name); });
            }
        }
    }
    // The buttons and the list of URLs.
    const auto click = [this](const char* name, void (MissionForm::*handler)()) {
        // A name without a button is skipped silently, so a misspelt name leaves a button that
        // does nothing, while a misspelt handler does not compile.
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, handler);
    };
    click("cmdNext", &MissionForm::cmdNext_Click);
    click("cmdBack", &MissionForm::cmdBack_Click);
    click("cmdHelp", &MissionForm::cmdHelp_Click);
    click("cmdCancel", &MissionForm::cmdCancel_Click);
    click("StartButton", &MissionForm::StartButton_Click);
    click("ResultsButton", &MissionForm::ResultsButton_Click);
    click("cmdAdd", &MissionForm::cmdAdd_Click);
    click("cmdRemove", &MissionForm::cmdRemove_Click);
    click("cmdRemoveAll", &MissionForm::cmdRemoveAll_Click);
    click("ResultsDirButton", &MissionForm::ResultsDirButton_Click);
    click("cmdManageDomains", &MissionForm::cmdManageDomains_Click);
    click("cmdSelectText", &MissionForm::cmdSelectText_Click);
    click("cmdLoadURLsFromSubmitter", &MissionForm::cmdLoadURLsFromSubmitter_Click);
    click("cmdCustomizeEmail", &MissionForm::cmdCustomizeEmail_Click);
    click("cmdSelectUploadMission", &MissionForm::cmdSelectUploadMission_Click);
    // The URL handlers look this box up in m_controls, so it is entered whether or not the loop
    // above met it. The pointer may be null, and those handlers test it before use.
    m_controls.insert(QStringLiteral("txtURL"), findChild<QWidget*>(QStringLiteral("txtURL")));

    // The hosted controls.
    QString catalogue = Model().Picker().Catalogue().join(Model().Picker().ListDelimiter());
    m_engineList->SetMultiSelect(true);
    // The engine names go in as one string joined with the picker's own delimiter, the one
    // ShowHostedControls also splits the picks by.
    m_engineList->InitEngines(catalogue,
                              GlobalModule::UserConfig().Get(QStringLiteral("ReporterPreferredEngines"), QString()).toString(),
                              GlobalModule::EngineConfig().Get(QStringLiteral("EngineTypes"), QString()).toString());
    // Being in the map lets a refresh pass on the enabled state if the model has an element of
    // this name. The picks themselves are shown by ShowHostedControls.
    m_controls.insert(QStringLiteral("EngineList1"), m_engineList);
    // A tick, a click and a filter change may each change the picks.
    connect(m_engineList, &EngineList::StateChanged, this, &MissionForm::EngineListChanged);
    // One action may raise several of these signals. EngineListChanged compares the picks before
    // and after, so a repeat ends there without marking the mission again.
    connect(m_engineList, &EngineList::Click, this, &MissionForm::EngineListChanged);
    connect(m_engineList, &EngineList::EngineSelected, this, &MissionForm::EngineListChanged);
    connect(m_keywordBasket, &KeywordBasket::StatusChange, this, &MissionForm::KeywordBasketChanged);
    connect(m_reportSettings, &ReportSettings::SettingsChanged, this, &MissionForm::ReportSettingsChanged);
}

// Copies the widget's value into its element, runs the extra handler that two of the boxes have,
// then shows all elements again. The widget being edited is refreshed too, which is why
// ShowElement leaves text alone that already matches.
void MissionForm::ElementEdited(const QString& name)
{
    // During a refresh the widgets change because the model did. Writing them back would mark the
    // mission changed and start another refresh inside the first.
    if (m_refreshing)
        return;
    MissionElements& elements = Model().Elements();
    QWidget* widget = m_controls.value(name);
    if (!widget)
        return;
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        elements.SetText(name, box->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        elements.SetText(name, combo->currentText());
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        // The element keeps its lines apart with CR LF, as the record does.
        elements.SetText(name, lines->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        // The element gets 1 or 0 here. A partly ticked box also counts as 1, since isChecked is
        // true for it; the value 2 is shown by ShowElement but not written from the window.
        elements.SetCheck(name, check->isChecked() ? 1 : 0);
    } else if (qobject_cast<QRadioButton*>(widget)) {
        elements.Choose(name);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // The signal's item is not passed on, so the ticks of all rows are written, changed or
        // not.
        for (int row = 0; row < list->count(); ++row)
            elements.SetTicked(name, row, list->item(row)->checkState() == Qt::Checked);
    }
    // This must come after the element is written: the handler gets just the model and finds the
    // new text there.
    if (name == QLatin1String("txtUniqueText"))
        UrlList::txtUniqueText_Change(Model());
    else if (name == QLatin1String("ResultsDirText"))
        m_options->ResultsDirText_KeyPress();
    // The element's handlers may have changed other elements.
    ElementsChanged();
}

// The reverse of ElementEdited: takes the element's value and enabled state into the widget and
// writes nothing to the model. A name without a widget is ignored.
void MissionForm::ShowElement(const QString& name)
{
    QWidget* widget = m_controls.value(name);
    if (!widget)
        return;
    const MissionElements& elements = Model().Elements();
    // Combo boxes, multi-line boxes and lists signal changes made by code as well. Blocking them
    // here protects callers that show a single element, besides the flag.
    const QSignalBlocker blocker(widget);
    widget->setEnabled(elements.Enabled(name));
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        // setText would move the cursor to the end, and this runs after each typed character.
        // Typing b into the middle of "ac" writes "abc" to the element; the box already shows
        // "abc", so it is left alone and the cursor stays in place.
        const QString text = elements.Text(name);
        if (box->text() != text)
            box->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QString text = elements.Text(name);
        if (combo->currentText() != text)
            combo->setEditText(text);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        // Line ends are turned back before comparing, as the widget uses a bare LF. An element
        // holding "a\r\nb" is compared as "a\nb"; without this, text of several lines would always
        // differ and be set anew at each keystroke.
        const QString text = QString(elements.Text(name)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (lines->toPlainText() != text)
            lines->setPlainText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        const qint32 value = elements.Check(name);
        // 1 is ticked and 2 is partly ticked; 0 and any other value show an empty box.
        check->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* option = qobject_cast<QRadioButton*>(widget)) {
        // In an exclusive group Qt ignores setChecked(false) on the button that is on. The old
        // choice goes off when the newly chosen button is set, so the order in which the buttons
        // are visited does not matter.
        option->setChecked(elements.Chosen(name));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(elements.Text(name));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const QStringList entries = elements.Entries(name);
        const bool ticks = name != QLatin1String("lstURLs");
        // The rows are rebuilt when their number differs; otherwise they are reused and just the
        // changed texts are set, which keeps the scroll position. With 3 rows shown and 4 entries,
        // the list is emptied and the loop adds 4.
        if (list->count() != entries.size())
            list->clear();
        for (int row = 0; row < entries.size(); ++row) {
            // Rows are added one per pass in order, so item(row) below always exists.
            if (row >= list->count())
                list->addItem(entries.at(row));
            QListWidgetItem* item = list->item(row);
            if (item->text() != entries.at(row))
                item->setText(entries.at(row));
            if (ticks) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(elements.Ticked(name, row) ? Qt::Checked : Qt::Unchecked);
            }
        }
        // Set last, because the row must exist before it can become current, and clear() above
        // drops the current row.
        const qsizetype index = elements.ListIndex(name);
        if (list->currentRow() != index)
            list->setCurrentRow(int(index));
    }
}

// Shows the whole model in the window. Handlers call it last, after their changes to the model.
// The flag stays set throughout, so signals raised by the widgets on the way are not written back.
void MissionForm::ElementsChanged()
{
    const FlagGuard guard(m_refreshing);
    const MissionElements& elements = Model().Elements();
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it) {
        // The map may hold names the model has no element for, as some are entered by hand in
        // BindControls.
        if (elements.Has(it.key()))
            ShowElement(it.key());
    }
    ShowHostedControls();
    // The model counts tabs from 1 and the tab bars from 0, so tab 7 is index 6. A value that is
    // missing or not a number becomes 0, falls outside the range and leaves the bar where it is.
    const int tab = elements.Value(QStringLiteral("oTab")).toInt();
    const int subtab = elements.Value(QStringLiteral("CurrentOptionsSubtab")).toInt();
    if (subtab >= 1 && subtab <= 5)
        m_subTabBar->setCurrentIndex(subtab - 1);
    if (tab >= 1 && tab <= 7)
        m_tabBar->setCurrentIndex(tab - 1);
    m_startButton->setText(elements.Value(QStringLiteral("StartButton")).toString());
    m_startButton->setEnabled(elements.Enabled(QStringLiteral("StartButton")));
    // These buttons take just their enabled state from the model; their captions stay as built.
    for (const char* button : {"ResultsButton", "cmdCancel", "cmdNext", "cmdBack", "cmdRemoveAll", "cmdCustomizeEmail"}) {
        const QString name = QString::fromLatin1(button);
        if (QWidget* widget = findChild<QWidget*>(name))
            widget->setEnabled(elements.Enabled(name));
    }
}

// Shows the elements of the controls that are made of several parts. Their signals are not blocked
// here, so it has to run while m_refreshing is set, as ElementsChanged does; otherwise their
// change handlers would write half-shown values back.
void MissionForm::ShowHostedControls()
{
    const MissionElements& elements = Model().Elements();
    // The engine picker shows the model's picks.
    MissionEnginePicker& picker = Model().Picker();
    // Empty parts are dropped, so no picks gives an empty list and not one empty name. The search
    // below compares whole names, so an engine whose name is part of another's is not taken for
    // it.
    const QStringList picked = picker.SelEngineList().split(picker.ListDelimiter(), Qt::SkipEmptyParts);
    for (const QString& engine : picker.Catalogue()) {
        const bool selected = picked.contains(engine);
        if (m_engineList->Selected(engine) != selected)
            m_engineList->SetSelected(engine, selected);
    }
    // Set only when different, for the same reason as the text boxes: the person may be typing in
    // the basket.
    const QString keywords = elements.Text(QStringLiteral("KeywordBasket1.KeywordsControl"));
    if (m_keywordBasket->KeywordsControlText() != keywords)
        m_keywordBasket->SetKeywordsControlText(keywords);
    m_keywordBasket->SetReporterKeywordsChecked(
        qint16(elements.Check(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"))));
    m_keywordBasket->SetMetaTagImportURL(elements.Text(QStringLiteral("KeywordBasket1.MetaTagImportURL")));
    m_reportSettings->SetCompanyName(elements.Text(QStringLiteral("ReportSettings.CompanyName")));
    m_reportSettings->SetCompanyWebsite(elements.Text(QStringLiteral("ReportSettings.CompanyWebsite")));
    m_reportSettings->SetCompanyLogo(elements.Text(QStringLiteral("ReportSettings.CompanyLogo")));
    m_reportSettings->SetSuppressMentionOfSerpcompass(
        elements.Check(QStringLiteral("ReportSettings.SuppressMentionOfSerpcompass")) == 1);
    m_reportSettings->SetSuppressTips(elements.Check(QStringLiteral("ReportSettings.SuppressTips")) == 1);
    // Without a stored theme the control keeps the one it has.
    const QVariant theme = elements.Value(QStringLiteral("ReportSettings.TemplateTheme"));
    if (theme.isValid())
        m_reportSettings->SetTemplateTheme(theme);
}

// Copies the selected state of each engine in the catalogue into the picker. The picks are not an
// element of the model, so the mission is marked here by hand.
void MissionForm::EngineListChanged()
{
    if (m_refreshing)
        return;
    MissionEnginePicker& picker = Model().Picker();
    // Taken before the loop so that a signal which changed no pick, such as a filter change that
    // kept them all, can be told from a real one.
    const QString before = picker.SelEngineList();
    for (const QString& engine : picker.Catalogue())
        picker.SetSelected(engine, m_engineList->Selected(engine));
    if (picker.SelEngineList() == before)
        return;
    Model().SetDataChanged(true);
    // Runs after the picker holds the new picks. What it changes in the elements is shown by the
    // refresh that follows.
    m_options->EngineList1_EngineSelected();
    ElementsChanged();
}

// Writes the basket's text and tick back where they differ. The mission is marked on each
// StatusChange outside a refresh, even if both values were equal.
void MissionForm::KeywordBasketChanged()
{
    if (m_refreshing)
        return;
    MissionElements& elements = Model().Elements();
    const QString keywords = m_keywordBasket->KeywordsControlText();
    if (elements.Text(QStringLiteral("KeywordBasket1.KeywordsControl")) != keywords)
        elements.SetText(QStringLiteral("KeywordBasket1.KeywordsControl"), keywords);
    const qint32 checked = m_keywordBasket->ReporterKeywordsChecked();
    if (elements.Check(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked")) != checked)
        elements.SetCheck(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"), checked);
    Model().SetDataChanged(true);
}

// Reads the whole control back, since the signal does not say which setting changed. Switches are
// stored as 1 or 0, and ShowHostedControls reads them back by comparing with 1.
void MissionForm::ReportSettingsChanged()
{
    if (m_refreshing)
        return;
    MissionElements& elements = Model().Elements();
    const auto text = [&](const char* name, const QString& value) {
        const QString key = QString::fromLatin1(name);
        if (elements.Text(key) != value)
            elements.SetText(key, value);
    };
    text("ReportSettings.CompanyName", m_reportSettings->CompanyName());
    text("ReportSettings.CompanyWebsite", m_reportSettings->CompanyWebsite());
    text("ReportSettings.CompanyLogo", m_reportSettings->CompanyLogo());
    elements.SetCheck(QStringLiteral("ReportSettings.SuppressMentionOfSerpcompass"),
                      m_reportSettings->SuppressMentionOfSerpcompass() ? 1 : 0);
    elements.SetCheck(QStringLiteral("ReportSettings.SuppressTips"), m_reportSettings->SuppressTips() ? 1 : 0);
    elements.SetValue(QStringLiteral("ReportSettings.TemplateTheme"), m_reportSettings->TemplateTheme());
    Model().SetDataChanged(true);
}

void MissionForm::UrlSelected()
{
    if (m_refreshing)
        return;
    auto* list = qobject_cast<QListWidget*>(m_controls.value(QStringLiteral("lstURLs")));
    if (!list)
        return;
    MissionElements& elements = Model().Elements();
    // Choosing a URL is not an edit of the mission. The steps below may set the mark, so its
    // earlier value is kept and put back.
    const bool changed = elements.DataChanged;
    // The row must be in the model first: lstURLs_Click gets just the model and returns the text
    // for the URL box.
    elements.SetListIndex(QStringLiteral("lstURLs"), list->currentRow());
    const QString urlBox = UrlList::lstURLs_Click(Model());
    elements.DataChanged = changed;
    if (auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("txtURL"))))
        box->setText(urlBox);
    ElementsChanged();
}

void MissionForm::SetResultsDefault()
{
    // While the window is being filled or refreshed, the boxes do not yet hold what the person
    // chose, so no folder is proposed from them.
    if (m_initializing || m_refreshing)
        return;
    m_options->SetResultsDefault();
    // Just the folder box is shown again, not the whole window. The guard also covers signals that
    // the blocker in ShowElement does not reach.
    const FlagGuard guard(m_refreshing);
    ShowElement(QStringLiteral("ResultsDirText"));
}

void MissionForm::FocusMoved(QObject* control, bool gained)
{
    // Focus also moves while the window is set up, refreshed or hidden. Those moves are not the
    // person's and must not run the handlers.
    if (m_initializing || m_refreshing || !isVisible())
        return;
    // In an editable combo box the inner line edit has the focus, so it is mapped to the name of
    // the box it belongs to.
    const QString name = control == m_domainBox->lineEdit() ? QStringLiteral("cmbDomainName") : control->objectName();
    if (gained) {
        if (name == QLatin1String("MissionNameText")) {
            m_options->MissionNameText_GotFocus();
            ElementsChanged();
        }
        return;
    }
    if (name == QLatin1String("cmbDomainName")) {
        m_options->cmbDomainName_LostFocus();
        ElementsChanged();
    } else if (name == QLatin1String("MissionNameText")) {
        SetResultsDefault();
    } else if (name == QLatin1String("MatchesText")) {
        m_options->MatchesText_LostFocus();
    } else if (name == QLatin1String("SimulText")) {
        // A true result asks for the general options sub-tab again with the focus on this box;
        // otherwise the focus may move on.
        if (m_options->SimulText_LostFocus())
            ShowTab(IMissionWindow::TabOptions, IMissionWindow::SubtabGeneralOptions, QStringLiteral("SimulText"));
    }
}

void MissionForm::cmdAdd_Click()
{
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("txtURL")));
    if (!box)
        return;
    // The box's text is passed in and its new text comes back in the outcome, so the list code
    // decides what stays in the box.
    const UrlList::AddOutcome outcome = UrlList::cmdAdd_Click(Model(), box->text());
    box->setText(outcome.urlBox);
    ElementsChanged();
}

void MissionForm::cmdRemove_Click()
{
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("txtURL")));
    const QString urlBox = UrlList::cmdRemove_Click(Model());
    if (box)
        box->setText(urlBox);
    ElementsChanged();
}

void MissionForm::cmdRemoveAll_Click()
{
    // The box is emptied only if the removal reports true; otherwise its text is kept.
    if (UrlList::cmdRemoveAll_Click(Model())) {
        if (auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("txtURL"))))
            box->clear();
    }
    ElementsChanged();
}

void MissionForm::cmdSelectText_Click()
{
    QString pageText;
    QString localFile;
    // A failed fetch still needs the refresh, as the attempt may have changed elements. On success
    // the page is opened for selection from the local file.
    if (!UrlList::FetchSelectedPage(Model(), pageText, localFile)) {
        ElementsChanged();
        return;
    }
    UrlList::TakeSelection(Model(), FileDisplayForm::SelectHTMLText(localFile, this));
    ElementsChanged();
}

void MissionForm::cmdLoadURLsFromSubmitter_Click()
{
    SubmitterUrls::cmdLoadURLsFromSubmitter_Click(Model());
    ElementsChanged();
}

void MissionForm::ResultsDirButton_Click()
{
    const QString folder = FileDialogs::BrowseForFolder(Model().Elements().Text(QStringLiteral("ResultsDirText")),
                                                        QStringLiteral("Select Results Folder"));
    // An empty path means that no folder was chosen, and nothing changes.
    if (folder.isEmpty())
        return;
    // A chosen folder is the user's: no folder is proposed over it any more.
    m_options->ResultsDirText_KeyPress();
    // Stored with forward slashes: on Windows, C:\Reports\May becomes C:/Reports/May.
    Model().Elements().SetText(QStringLiteral("ResultsDirText"), QDir::fromNativeSeparators(folder));
    ElementsChanged();
}

void MissionForm::cmdCustomizeEmail_Click()
{
    MissionElements& elements = Model().Elements();
    MissionDataType& record = Model().Record();
    const QString recipients = elements.Text(QStringLiteral("txtRecipients"));
    // Entered before the values are read, so that the record agrees with the To box, which may
    // have been edited since the record was filled.
    record.SMTPto = recipients;
    const EmailSettingsValues before = EmailSettings::FromRecord(record, recipients);
    // Both labels are noted before the dialog opens, because they may change while it is up. A
    // difference afterwards marks the mission even if no setting changed.
    const QString dateLabel = elements.Text(QStringLiteral("lblEmailDate"));
    const QString statusLabel = elements.Text(QStringLiteral("lblEmailStatus"));

    EmailSettingsForm dialog(this);
    dialog.SetMissionType(0);
    dialog.SetHostWindow(this);
    dialog.SetValues(before);
    if (ModalWait::Exec(dialog, "MissionForm::cmdCustomizeEmail_Click") != QDialog::Accepted)
        return;
    const EmailSettingsValues after = dialog.Values();
    EmailSettings::ToRecord(after, record);
    // Follows ToRecord, so it takes the recipients just accepted and not the earlier ones.
    elements.RecordRecipients = record.SMTPto;
    // The recipients go back into the To box as if typed there (which marks
    // the mission); any other setting that changed marks it too.
    if (after.SMTPRecipients != recipients)
        elements.SetText(QStringLiteral("txtRecipients"), after.SMTPRecipients);
    if (after != before || elements.Text(QStringLiteral("lblEmailDate")) != dateLabel
        || elements.Text(QStringLiteral("lblEmailStatus")) != statusLabel)
        Model().SetDataChanged(true);
    ElementsChanged();
}

void MissionForm::cmdSelectUploadMission_Click()
{
    // The dialog opens in the folder of the current choice: D:/Missions/up.mis gives D:/Missions.
    // With no choice yet, no start folder is given.
    const QString current = Model().Elements().Text(QStringLiteral("txtUploadMission"));
    const QString path = FileDialogs::OpenFile(QStringLiteral("Select Upload Mission"),
                                               current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                                               QStringLiteral("Mission Files (*.mis)|*.mis"));
    if (path.isEmpty())
        return;
    Model().Elements().SetText(QStringLiteral("txtUploadMission"), QDir::fromNativeSeparators(path));
    ElementsChanged();
}

void MissionForm::cmdManageDomains_Click()
{
    ManageDomainsDialog dialog(this);
    if (ModalWait::Exec(dialog, "MissionForm::cmdManageDomains_Click") == QDialog::Accepted)
        FillDomainList();
}

void MissionForm::FillDomainList()
{
    // The calls below change the edit text, and the box's signal would carry that into the model
    // as an edit. With the flag set, ElementEdited returns at once.
    const FlagGuard guard(m_refreshing);
    // Must be read before clear(), which empties the text. With "b.com" typed and a list starting
    // with "a.com", adding the entries makes "a.com" current, and setEditText then puts "b.com"
    // back.
    const QString text = m_domainBox->currentText();
    m_domainBox->clear();
    m_domainBox->addItems(MissionFormMenus::KnownDomains());
    m_domainBox->setEditText(text);
}
