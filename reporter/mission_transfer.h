#pragma once

#include "missions/iengine_list.h"
#include "reporter/url_list.h"
#include "services/mission_data.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What an element of the mission window holds and how it is read and set.
enum class MissionElementKind {
    Text,   // text box or combo box: its text
    Check,  // check box: 0 clear, 1 ticked, 2 grey
    Option, // option button: chosen or not; choosing one clears the others of its group
    List,   // list box: entries, a ticked state per entry and the selected entry
    Label,  // label: its caption
    Value,  // a value of the window or of a user control (tab numbers, the theme, flags)
};

// The engine picker (EngineList1) of a mission window without widgets: the
// catalogue of the engines it offers and which of them are picked. The
// catalogue is the product's engine list (with the user's custom engine when
// one is set up), trimmed, each name once (the first spelling), in order of
// the names ignoring letter case; an engine's id is its 1-based position
// there, as the picker's own numbering gives it, so results pages keep their
// names whether a window or a host without one ran the mission.
class MissionEnginePicker : public IEngineList {
public:
    // Loads the catalogue from the engine list of the product store.
    void InitEngines();
    // Uses the names given as the engine list (they are trimmed, de-duplicated
    // and ordered as InitEngines does). The selection is cleared.
    void SetEngineList(const QStringList& engines);
    QStringList Catalogue() const { return m_catalogue; }

    qint32 EngineId(const QString& engineName) override;
    qint32 SelectedCount() override;
    // The picked engines in catalogue order, joined by the list delimiter.
    QString SelEngineList() override;
    QString ListDelimiter() override { return m_delimiter; }
    // Clears the selection and picks every named engine the catalogue holds
    // (others are skipped; splitting stops at the first empty name); a blank
    // text picks every engine.
    void SetSelEngineList(const QString& names);
    // Picks or drops one engine of the catalogue; False for a name it lacks.
    bool SetSelected(const QString& engineName, bool selected);

    // The filters and the prompt switch, kept as set.
    bool DontPromptForFilteredEngines = false;
    qint32 EngineGeo = 0;
    qint32 EngineType = 0;
    qint32 EngineImportance = 0;
    QString EngineRegion;

private:
    qsizetype Position(const QString& engineName) const;

    QStringList m_catalogue;
    QList<bool> m_picked; // parallel to m_catalogue
    // The picker's own delimiter, which the transfer relies on.
    QString m_delimiter = QStringLiteral(",");
};

// The elements of the Reporter mission window, in memory: every element that
// the transfer to and from the mission record reaches, by its name, with its
// kind, its value and whether it is enabled; the picker; the URLs with their
// unique texts; and the handlers that setting an element runs as a person's
// change would (the e-mail box resets its option boxes, the export box enables
// its controls, the delay option enables the delay boxes, every change marks
// the window changed).
//
// Names: the window's own control names; option buttons of an indexed group
// are "name(i)"; members of the user controls are "KeywordBasket1.<member>",
// "ReportSettings.<member>" and "Download1.<list>"; window values are
// "oTab" (the current tab, from 1), "CurrentOptionsSubtab",
// "CriticInvokedMission", "ProxyServerText" and "PortText". An unknown name,
// or a name read as the wrong kind, raises error 438.
class MissionElements {
public:
    MissionElements();

    bool Has(const QString& name) const { return m_elements.contains(name); }
    MissionElementKind Kind(const QString& name) const;
    QStringList Names() const { return m_order; }

    QString Text(const QString& name) const;   // text boxes and labels
    void SetText(const QString& name, const QString& text);
    qint32 Check(const QString& name) const;   // check boxes
    void SetCheck(const QString& name, qint32 value);
    bool Chosen(const QString& name) const;    // option buttons
    // Chooses the option button (runs its click) and clears the others of its group.
    void Choose(const QString& name);
    // Clears every option button of the group the button belongs to.
    void ClearGroup(const QString& name);
    QVariant Value(const QString& name) const; // window values
    void SetValue(const QString& name, const QVariant& value);

    QStringList Entries(const QString& name) const; // list boxes
    void AddEntry(const QString& name, const QString& entry);
    void ClearEntries(const QString& name);
    bool Ticked(const QString& name, qsizetype entry) const;
    void SetTicked(const QString& name, qsizetype entry, bool ticked);
    qsizetype ListIndex(const QString& name) const; // the selected entry, -1 none
    void SetListIndex(const QString& name, qsizetype entry);

    bool Enabled(const QString& name) const;
    void SetEnabled(const QString& name, bool enabled);

    // ---- the window's members that the transfer uses

    // Appends the URL to lstURLs and the pair to the URL list, then selects
    // the first entry of lstURLs.
    void AddURL(const QString& url, const QString& uniqueText);
    // The unique text of the first pair whose URL is exactly the URL; "" when none.
    QString GetUniqueText(const QString& url) const;
    // Puts the unique text of the selected URL into txtUniqueText.
    void DisplayUniqueText();
    // Removes every URL with its unique text.
    void RemoveAllURLs();
    // The unique texts of the URLs, kept apart from lstURLs.
    UrlTextPairs& URLTextPairs() { return m_urls; }
    // Enables the export controls by chkExportData and the chosen export
    // option; switched off, the file name and the range's dates are emptied.
    void chkExportData_Click();
    // Enables the export controls by chkExportData and the chosen export
    // option (the range's dates with "Custom:", the last export's date with
    // "Since last export on:").
    void ShowExportControls();
    // The e-mail box changed: ticked, the six option boxes are enabled and get
    // their defaults, the recipients box is enabled with the recipients typed
    // before e-mail was last switched off, else the record's; cleared, the
    // boxes are cleared and disabled, the recipients box is emptied and
    // disabled (keeping what was typed there when it differs from the
    // record's). Customize... and the last delivery's labels follow the box.
    void chkEmail_Click();
    // Button 0 puts the default delays of the settings file into the delay
    // boxes and disables them; button 1 enables them.
    void optUseDefaultorCustomSlowSearch_Click(int index);

    // DataChanged: changes not yet saved.
    bool DataChanged = false;
    // The old names of engines renamed by the engine definitions, by position.
    QStringList OldEnginename;
    // What the e-mail box fills the recipients with when nothing was typed here.
    QString RecordRecipients;
    MissionEnginePicker EngineList1;
    // Called after every change of an element's value, with its name.
    std::function<void(const QString&)> Changed;

private:
    struct Element {
        MissionElementKind kind = MissionElementKind::Text;
        QVariant value;
        QStringList entries;
        QList<bool> ticked;
        qsizetype listIndex = -1;
        QString group; // option buttons
        bool enabled = true;
    };
    void Add(const QString& name, MissionElementKind kind, const QVariant& value = {}, const QString& group = {});
    Element& At(const QString& name, MissionElementKind kind);
    const Element& At(const QString& name, MissionElementKind kind) const;
    void Set(const QString& name, MissionElementKind kind, const QVariant& value);
    void OnChanged(const QString& name);

    QHash<QString, Element> m_elements;
    QStringList m_order;
    UrlTextPairs m_urls;
    QString m_savedRecipients;
    bool m_inHandler = false;
};

namespace MissionModule {

// The six e-mail option boxes that the e-mail box governs.
QStringList EmailOptionBoxes();
// The export controls that chkExportData governs.
QStringList ExportControls();

// Reads the window's elements into the record (changed in place). A number
// box is read from the start of its text, rounded half to even into 16 bits
// (error 6 beyond); an empty date box gives date zero. An empty engine
// selection gives three empty engine lists. Errors are reported; the fields
// read before the failing element keep their new values.
void FormToMissionData(MissionElements& ThisForm, MissionDataType& ThisData);

// Fills the window's elements from the record, in the window's order, so that
// each element's handler runs as it would for a person's change. Engines that
// the engine definitions renamed are carried to their new names (the record's
// three engine lists change with them), and a name picked twice is picked once.
void MissionDataToForm(MissionDataType& ThisData, MissionElements& ThisForm);

// A date box's text of a record date: "" for date zero, else the date in the
// stored text form (the date alone when its time is midnight).
QString DateBoxText(double date);
// The record date of a date box's text: 0 for a blank text; error 13 for a
// text that is no date.
double DateBoxValue(const QString& text);
// True when the text is blank or a date.
bool IsDateBoxText(const QString& text);

} // namespace MissionModule
