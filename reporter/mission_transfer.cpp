#include "reporter/mission_transfer.h"
#include "platform/nested_wait.h"

#include "reporter/mission_file.h"

#include "core/common_module.h"
#include "core/status_line.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Comma = QStringLiteral(",");
const QString Module = QStringLiteral("MissionModule");

// Error 438: the window has no such element (or not of that kind).
[[noreturn]] void NoSuchElement(const QString& name)
{
    throw AppError(438, QStringLiteral("Object doesn't support this property or method: ") + name,
                   QStringLiteral("MissionForm"));
}

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// Gives the event loop one turn so that a status text shows.
void OneTurn()
{
    if (QCoreApplication::instance())
        NestedWait::ProcessEvents("MissionTransfer OneTurn");
}

// A number box: the number at the start of the text, half to even, 16 bits.
qint16 BoxNumber(const QString& text)
{
    return Compat::CInt(Compat::Val(text));
}

// True when the item is one of the delimited list's items, letter case ignored.
bool IsInList(const QString& list, const QString& item)
{
    const QStringList items = list.split(Comma);
    return std::any_of(items.begin(), items.end(), [&](const QString& each) { return CommonProcs::SameText(each, item); });
}

QString SettingsValue(const char* section, const char* key, const QString& fallback)
{
    return CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QString::fromLatin1(section),
                                    QString::fromLatin1(key), fallback);
}

const char* const ExportColumnNames[10] = {"Run Date", "Engine",         "Keyword",       "URL",          "Competitor Position",
                                           "Position", "Page",           "Matches Scanned", "Best Position", "Detail Link"};

} // namespace

// ---------------------------------------------------------------- the picker

void MissionEnginePicker::InitEngines()
{
    QString list = GlobalModule::GetEngineList();
    if (GlobalModule::CustomConfigExists()) {
        const QString custom = GlobalModule::CustomConfig().Get(QStringLiteral("CustomEngineName")).toString();
        if (!custom.isEmpty())
            list += QStringLiteral(", ") + custom;
    }
    SetEngineList(list.split(m_delimiter));
}

void MissionEnginePicker::SetEngineList(const QStringList& engines)
{
    QStringList catalogue;
    for (const QString& item : engines) {
        const QString name = item.trimmed();
        if (name.isEmpty())
            continue;
        const bool held = std::any_of(catalogue.begin(), catalogue.end(),
                                      [&](const QString& each) { return CommonProcs::SameText(each, name); });
        if (!held)
            catalogue.append(name);
    }
    // Ordered by name ignoring letter case; equal names keep their order.
    std::stable_sort(catalogue.begin(), catalogue.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    m_catalogue = catalogue;
    m_picked = QList<bool>(m_catalogue.size(), false);
}

qsizetype MissionEnginePicker::Position(const QString& engineName) const
{
    for (qsizetype i = 0; i < m_catalogue.size(); ++i) {
        if (CommonProcs::SameText(m_catalogue.at(i), engineName))
            return i;
    }
    return -1;
}

qint32 MissionEnginePicker::EngineId(const QString& engineName)
{
    return static_cast<qint32>(Position(engineName) + 1);
}

qint32 MissionEnginePicker::SelectedCount()
{
    return static_cast<qint32>(std::count(m_picked.begin(), m_picked.end(), true));
}

QString MissionEnginePicker::SelEngineList()
{
    QStringList names;
    for (qsizetype i = 0; i < m_catalogue.size(); ++i) {
        if (m_picked.at(i))
            names.append(m_catalogue.at(i));
    }
    return names.join(m_delimiter);
}

void MissionEnginePicker::SetSelEngineList(const QString& names)
{
    m_picked.fill(false);
    if (names.trimmed().isEmpty()) {
        m_picked.fill(true);
        return;
    }
    for (const QString& name : names.split(m_delimiter)) {
        if (name.isEmpty())
            break;
        const qsizetype at = Position(name.trimmed());
        if (at >= 0)
            m_picked[at] = true;
    }
}

bool MissionEnginePicker::SetSelected(const QString& engineName, bool selected)
{
    const qsizetype at = Position(engineName);
    if (at < 0)
        return false;
    m_picked[at] = selected;
    return true;
}

// ---------------------------------------------------------------- the elements

MissionElements::MissionElements()
{
    using K = MissionElementKind;
    for (const char* name :
         {"SearchURLCheck", "SearchURLCheck2", "chkSlowSearch", "chkConciseTopPageOnly", "chkRunLinkSiteStats",
          "chkIncludeGraphs", "chkNoPageFoundOption", "ArchiveCheck", "ArchiveCheck2", "chkStopAfterFirst", "chkExportData",
          "chkExportUniqueFileName", "chkEmailVisStats", "UpdateCheck", "chkTrend", "chkConcise", "chkKeywordSummary",
          "chkVisStats", "chkSummary", "chkDetail", "chkAlert", "chkCompetitive", "chkPageKeyword", "chkLog", "chkURLVer",
          "chkCleanUp", "chkExportToVistaledger", "chkIncludeTallyhawkData", "chkExportSCAsSecondaryData",
          "chkUploadReports", "chkEmail", "chkZipAttachment", "chkEmailConcise", "chkRemoveNonRankingKeywords",
          "chkEmailMultipart", "chkEmailKeywordSummary", "chkExportIncludeSponsored", "chkExportIncludeCompetitor",
          "ReportSettings.SuppressMentionOfSerpcompass", "ReportSettings.SuppressTips"})
        Add(QString::fromLatin1(name), K::Check, 0);
    Add(QStringLiteral("KeywordBasket1.ReporterKeywordsChecked"), K::Check, 1);
    for (const char* name :
         {"MissionNameText", "cmbDomainName", "txtCompetitorDomains", "ResultsDirText", "txtExportFileName",
          "txtUploadMission", "cmbTallyhawkProfile", "txtTallyhawkCustomReportGuid", "txtMaxNumberOfEntriesToDownLoad",
          "txtVLDataStoreLocation", "txtExportSCAsSecondaryDataLocation", "KeywordBasket1.KeywordsControl",
          "KeywordBasket1.MetaTagImportURL", "ProxyServerText", "PortText", "ReportSettings.CompanyName",
          "ReportSettings.CompanyWebsite", "ReportSettings.CompanyLogo", "txtMinSearchDelay", "txtMaxSearchDelay",
          "txtTopPages", "txtExportFromDate", "txtExportToDate", "txtLastExport", "txtRecipients", "txtUniqueText"})
        Add(QString::fromLatin1(name), K::Text, QString());
    // The option boxes' starting values.
    Add(QStringLiteral("MatchesText"), K::Text, QStringLiteral("30"));
    Add(QStringLiteral("TimeoutText"), K::Text, QStringLiteral("50"));
    Add(QStringLiteral("SimulText"), K::Text, QStringLiteral("8"));
    Add(QStringLiteral("RetryText"), K::Text, QStringLiteral("3"));
    Add(QStringLiteral("WaitText"), K::Text, QStringLiteral("15"));
    for (const char* name : {"lblMissionGUID", "sVLPrimaryLastExportDate", "sVLSecondaryLastExportDate", "lblEmailDate",
                             "lblEmailStatus", "lblUploadDate", "lblUploadStatus", "LastRunLabel"})
        Add(QString::fromLatin1(name), K::Label, QString());
    Add(QStringLiteral("oTab"), K::Value, 1);
    Add(QStringLiteral("CurrentOptionsSubtab"), K::Value, 1);
    Add(QStringLiteral("CriticInvokedMission"), K::Value, false);
    Add(QStringLiteral("ReportSettings.TemplateTheme"), K::Value, QVariant());
    for (int i = 0; i < 3; ++i)
        Add(QStringLiteral("optSponsoredOptions(%1)").arg(i), K::Option, i == 0, QStringLiteral("optSponsoredOptions"));
    for (int i = 0; i < 2; ++i)
        Add(QStringLiteral("optUseDefaultorCustomSlowSearch(%1)").arg(i), K::Option, i == 0,
            QStringLiteral("optUseDefaultorCustomSlowSearch"));
    for (int i = 1; i <= 3; ++i)
        Add(QStringLiteral("optExport%1").arg(i), K::Option, i == 2, QStringLiteral("optExport"));
    // Buttons: their caption (or nothing) and whether they are enabled.
    Add(QStringLiteral("StartButton"), K::Value, QStringLiteral("&Start"));
    for (const char* name : {"ResultsButton", "cmdCancel", "cmdNext", "cmdBack", "cmdRemoveAll", "cmdCustomizeEmail"})
        Add(QString::fromLatin1(name), K::Value);
    for (const char* name : {"lstURLs", "lstExportColumns", "Download1.ProgressListBox", "Download1.FailedListBox"})
        Add(QString::fromLatin1(name), K::List);
    Element& columns = m_elements[QStringLiteral("lstExportColumns")];
    for (const char* column : ExportColumnNames) {
        columns.entries.append(QString::fromLatin1(column));
        columns.ticked.append(false);
    }
    // E-mail starts switched off: its boxes, recipients and commands with it.
    for (const QString& name : MissionModule::EmailOptionBoxes())
        m_elements[name].enabled = false;
    for (const char* name : {"txtRecipients", "cmdCustomizeEmail", "lblEmailDate", "lblEmailStatus"})
        m_elements[QString::fromLatin1(name)].enabled = false;
    for (const QString& name : MissionModule::ExportControls())
        m_elements[name].enabled = false;
    m_elements[QStringLiteral("txtMinSearchDelay")].enabled = false;
    m_elements[QStringLiteral("txtMaxSearchDelay")].enabled = false;
}

void MissionElements::Add(const QString& name, MissionElementKind kind, const QVariant& value, const QString& group)
{
    Element element;
    element.kind = kind;
    element.value = value;
    element.group = group;
    m_elements.insert(name, element);
    m_order.append(name);
}

MissionElementKind MissionElements::Kind(const QString& name) const
{
    const auto it = m_elements.constFind(name);
    if (it == m_elements.constEnd())
        NoSuchElement(name);
    return it->kind;
}

MissionElements::Element& MissionElements::At(const QString& name, MissionElementKind kind)
{
    const auto it = m_elements.find(name);
    if (it == m_elements.end() || it->kind != kind)
        NoSuchElement(name);
    return *it;
}

const MissionElements::Element& MissionElements::At(const QString& name, MissionElementKind kind) const
{
    const auto it = m_elements.constFind(name);
    if (it == m_elements.constEnd() || it->kind != kind)
        NoSuchElement(name);
    return *it;
}

void MissionElements::Set(const QString& name, MissionElementKind kind, const QVariant& value)
{
    Element& element = At(name, kind);
    if (element.value == value && element.value.typeId() == value.typeId())
        return;
    element.value = value;
    OnChanged(name);
}

void MissionElements::OnChanged(const QString& name)
{
    DataChanged = true;
    if (!m_inHandler) {
        m_inHandler = true;
        try {
            if (name == QLatin1String("chkEmail"))
                chkEmail_Click();
            else if (name == QLatin1String("chkExportData"))
                chkExportData_Click();
            else if (name.startsWith(QLatin1String("optExport")))
                ShowExportControls();
        } catch (...) {
            m_inHandler = false;
            throw;
        }
        m_inHandler = false;
    }
    if (Changed)
        Changed(name);
}

QString MissionElements::Text(const QString& name) const
{
    const auto it = m_elements.constFind(name);
    if (it == m_elements.constEnd() || (it->kind != MissionElementKind::Text && it->kind != MissionElementKind::Label))
        NoSuchElement(name);
    return it->value.toString();
}

void MissionElements::SetText(const QString& name, const QString& text)
{
    Set(name, Kind(name) == MissionElementKind::Label ? MissionElementKind::Label : MissionElementKind::Text, text);
}

qint32 MissionElements::Check(const QString& name) const
{
    return At(name, MissionElementKind::Check).value.toInt();
}

void MissionElements::SetCheck(const QString& name, qint32 value)
{
    Set(name, MissionElementKind::Check, value);
}

bool MissionElements::Chosen(const QString& name) const
{
    return At(name, MissionElementKind::Option).value.toBool();
}

void MissionElements::ClearGroup(const QString& name)
{
    const QString group = At(name, MissionElementKind::Option).group;
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        if (it->kind == MissionElementKind::Option && it->group == group)
            it->value = false;
    }
}

void MissionElements::Choose(const QString& name)
{
    const bool was = Chosen(name);
    ClearGroup(name);
    At(name, MissionElementKind::Option).value = true;
    if (name.startsWith(QLatin1String("optUseDefaultorCustomSlowSearch(")))
        optUseDefaultorCustomSlowSearch_Click(name.at(name.size() - 2).digitValue());
    if (!was)
        OnChanged(name);
}

QVariant MissionElements::Value(const QString& name) const
{
    return At(name, MissionElementKind::Value).value;
}

void MissionElements::SetValue(const QString& name, const QVariant& value)
{
    Set(name, MissionElementKind::Value, value);
}

QStringList MissionElements::Entries(const QString& name) const
{
    return At(name, MissionElementKind::List).entries;
}

void MissionElements::AddEntry(const QString& name, const QString& entry)
{
    Element& list = At(name, MissionElementKind::List);
    list.entries.append(entry);
    list.ticked.append(false);
}

void MissionElements::ClearEntries(const QString& name)
{
    Element& list = At(name, MissionElementKind::List);
    list.entries.clear();
    list.ticked.clear();
    list.listIndex = -1;
}

bool MissionElements::Ticked(const QString& name, qsizetype entry) const
{
    const Element& list = At(name, MissionElementKind::List);
    if (entry < 0 || entry >= list.ticked.size())
        throw AppError(381, QStringLiteral("Invalid property array index"), QStringLiteral("MissionForm"));
    return list.ticked.at(entry);
}

void MissionElements::SetTicked(const QString& name, qsizetype entry, bool ticked)
{
    Element& list = At(name, MissionElementKind::List);
    if (entry < 0 || entry >= list.ticked.size())
        throw AppError(381, QStringLiteral("Invalid property array index"), QStringLiteral("MissionForm"));
    if (list.ticked.at(entry) == ticked)
        return;
    list.ticked[entry] = ticked;
    OnChanged(name);
}

qsizetype MissionElements::ListIndex(const QString& name) const
{
    return At(name, MissionElementKind::List).listIndex;
}

void MissionElements::SetListIndex(const QString& name, qsizetype entry)
{
    Element& list = At(name, MissionElementKind::List);
    list.listIndex = entry >= 0 && entry < list.entries.size() ? entry : -1;
}

bool MissionElements::Enabled(const QString& name) const
{
    const auto it = m_elements.constFind(name);
    if (it == m_elements.constEnd())
        NoSuchElement(name);
    return it->enabled;
}

void MissionElements::SetEnabled(const QString& name, bool enabled)
{
    const auto it = m_elements.find(name);
    if (it == m_elements.end())
        NoSuchElement(name);
    it->enabled = enabled;
}

void MissionElements::AddURL(const QString& url, const QString& uniqueText)
{
    AddEntry(QStringLiteral("lstURLs"), url);
    m_urls.Append(url, uniqueText);
    SetListIndex(QStringLiteral("lstURLs"), 0);
    DataChanged = true;
}

QString MissionElements::GetUniqueText(const QString& url) const
{
    return m_urls.Get(url);
}

void MissionElements::DisplayUniqueText()
{
    const QString list = QStringLiteral("lstURLs");
    const qsizetype at = ListIndex(list);
    SetText(QStringLiteral("txtUniqueText"), at >= 0 ? GetUniqueText(Entries(list).at(at)) : QString());
}

void MissionElements::RemoveAllURLs()
{
    ClearEntries(QStringLiteral("lstURLs"));
    m_urls.Clear();
    DataChanged = true;
}

void MissionElements::chkExportData_Click()
{
    ShowExportControls();
    // Switched off, the export keeps no file name or range that a later
    // check could refuse while their boxes cannot be reached.
    if (Check(QStringLiteral("chkExportData")) != 1) {
        for (const char* name : {"txtExportFromDate", "txtExportToDate", "txtExportFileName"})
            SetText(QString::fromLatin1(name), QString());
    }
}

void MissionElements::ShowExportControls()
{
    const bool on = Check(QStringLiteral("chkExportData")) == 1;
    for (const QString& name : MissionModule::ExportControls())
        SetEnabled(name, on);
    // The range boxes belong to the custom range, the last export's date to
    // "Since last export on:".
    const bool range = on && Chosen(QStringLiteral("optExport1"));
    SetEnabled(QStringLiteral("txtExportFromDate"), range);
    SetEnabled(QStringLiteral("txtExportToDate"), range);
    SetEnabled(QStringLiteral("txtLastExport"), on && Chosen(QStringLiteral("optExport3")));
}

void MissionElements::chkEmail_Click()
{
    const bool was = m_inHandler;
    m_inHandler = true;
    const QString recipients = QStringLiteral("txtRecipients");
    const bool on = Check(QStringLiteral("chkEmail")) == 1;
    for (const QString& name : MissionModule::EmailOptionBoxes()) {
        SetEnabled(name, on);
        if (!on)
            SetCheck(name, 0);
    }
    if (on) {
        SetCheck(QStringLiteral("chkEmailConcise"), 1);
        SetCheck(QStringLiteral("chkEmailKeywordSummary"), 0);
        SetCheck(QStringLiteral("chkEmailMultipart"), 1);
        SetCheck(QStringLiteral("chkZipAttachment"), 1);
        SetEnabled(recipients, true);
        SetText(recipients, m_savedRecipients.isEmpty() ? RecordRecipients : m_savedRecipients);
    } else {
        // What the user typed comes back when e-mail is switched on again;
        // the record's own recipients come back from the record.
        const QString typed = Text(recipients);
        m_savedRecipients = typed != RecordRecipients ? typed : QString();
        SetText(recipients, QString());
        SetEnabled(recipients, false);
    }
    // The e-mail commands and the last delivery's labels go with the switch.
    for (const char* name : {"cmdCustomizeEmail", "lblEmailDate", "lblEmailStatus"})
        SetEnabled(QString::fromLatin1(name), on);
    DataChanged = true;
    m_inHandler = was;
}

void MissionElements::optUseDefaultorCustomSlowSearch_Click(int index)
{
    const bool custom = index == 1;
    if (!custom) {
        SetText(QStringLiteral("txtMinSearchDelay"), SettingsValue("Reporter", "MinSearchDelay", QStringLiteral("2")));
        SetText(QStringLiteral("txtMaxSearchDelay"), SettingsValue("Reporter", "MaxSearchDelay", QStringLiteral("6")));
    }
    SetEnabled(QStringLiteral("txtMinSearchDelay"), custom);
    SetEnabled(QStringLiteral("txtMaxSearchDelay"), custom);
}

// ---------------------------------------------------------------- the transfer

namespace MissionModule {

QStringList EmailOptionBoxes()
{
    return {QStringLiteral("chkZipAttachment"),   QStringLiteral("chkEmailConcise"),
            QStringLiteral("chkRemoveNonRankingKeywords"), QStringLiteral("chkEmailVisStats"),
            QStringLiteral("chkEmailMultipart"),  QStringLiteral("chkEmailKeywordSummary")};
}

QStringList ExportControls()
{
    return {QStringLiteral("txtExportFileName"),         QStringLiteral("chkExportUniqueFileName"),
            QStringLiteral("optExport1"),                QStringLiteral("optExport2"),
            QStringLiteral("optExport3"),                QStringLiteral("txtExportFromDate"),
            QStringLiteral("txtExportToDate"),           QStringLiteral("txtLastExport"),
            QStringLiteral("chkExportIncludeSponsored"), QStringLiteral("chkExportIncludeCompetitor"),
            QStringLiteral("lstExportColumns")};
}

QString DateBoxText(double date)
{
    if (date == 0)
        return {};
    const bool midnight = date == std::floor(date);
    return CommonProcs::DateToText(date, !midnight);
}

double DateBoxValue(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double date = CommonProcs::TextToDate(text.trimmed(), &ok);
    if (!ok)
        throw AppError(Compat::TypeMismatchError, QStringLiteral("Type mismatch"), Module);
    return date;
}

bool IsDateBoxText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    CommonProcs::TextToDate(text.trimmed(), &ok);
    return ok;
}

void FormToMissionData(MissionElements& f, MissionDataType& d)
{
    TraceScope trace(Module, QStringLiteral("Sub FormToMissionData"));
    try {
        auto check16 = [&](const char* name) { return static_cast<qint16>(f.Check(QString::fromLatin1(name))); };
        auto text = [&](const char* name) { return f.Text(QString::fromLatin1(name)); };
        auto number = [&](const char* name) { return BoxNumber(f.Text(QString::fromLatin1(name))); };
        // 1. the tabs
        d.CurrTab2 = static_cast<qint16>(f.Value(QStringLiteral("oTab")).toInt() - 1);
        d.CurrOptionsSubtab = static_cast<qint16>(f.Value(QStringLiteral("CurrentOptionsSubtab")).toInt());
        // 2. names, domains and keywords
        d.MissionName = text("MissionNameText");
        d.DomainName = text("cmbDomainName");
        d.CompetitorDomains = text("txtCompetitorDomains");
        d.SearchKeywords = text("KeywordBasket1.KeywordsControl");
        d.SearchKeywordsCheck = check16("KeywordBasket1.ReporterKeywordsChecked");
        // 3.-4. the URLs, joined by CR LF; every unique text ended by CR LF
        d.SearchURLs.clear();
        d.SearchURLsUniqueStrings.clear();
        for (const QString& url : f.Entries(QStringLiteral("lstURLs"))) {
            if (!d.SearchURLs.isEmpty())
                d.SearchURLs += CrLf;
            d.SearchURLs += url;
            d.SearchURLsUniqueStrings += f.GetUniqueText(url) + CrLf;
        }
        // 5.
        d.SearchURLsCheck = check16("SearchURLCheck");
        d.SearchURLsCheck2 = check16("SearchURLCheck2");
        // 6. the engines: three lists of one length, all empty when none is picked
        const QString selection = f.EngineList1.SelEngineList();
        QStringList picked;
        for (const QString& name : selection.split(Comma)) {
            if (name.isEmpty())
                break;
            picked.append(name);
        }
        d.PickedEngines = picked;
        d.PickedEnginesDetailError = QStringList(picked.size(), QString());
        d.OldEngineName.clear();
        for (qsizetype n = 0; n < picked.size(); ++n)
            d.OldEngineName.append(f.OldEnginename.value(n));
        // 7. filters and search options
        d.EngineGeo = f.EngineList1.EngineGeo;
        d.EngineType = f.EngineList1.EngineType;
        d.EngineImportance = f.EngineList1.EngineImportance;
        d.EngineRegion = f.EngineList1.EngineRegion;
        d.SlowSearch = check16("chkSlowSearch");
        d.MinSearchDelay = number("txtMinSearchDelay");
        d.MaxSearchDelay = number("txtMaxSearchDelay");
        d.SearchMatches = number("MatchesText");
        d.TimeOut = number("TimeoutText");
        d.ParallelSearches = number("SimulText");
        d.NumTopPages = number("txtTopPages");
        d.CriticInvokedMission = f.Value(QStringLiteral("CriticInvokedMission")).toBool();
        d.ConciseTopPageOnly = check16("chkConciseTopPageOnly");
        d.RunLinkSiteStats = check16("chkRunLinkSiteStats");
        d.IncludeGraphs = check16("chkIncludeGraphs");
        d.IncludeSponsoredOption = f.Chosen(QStringLiteral("optSponsoredOptions(0)"))   ? 0
                                   : f.Chosen(QStringLiteral("optSponsoredOptions(1)")) ? 1
                                                                                        : 2;
        d.IncludeNoPageFoundOption = check16("chkNoPageFoundOption");
        d.StoreData = check16("ArchiveCheck");
        d.StopAfterFirst = check16("chkStopAfterFirst");
        d.StoreData2 = check16("ArchiveCheck2");
        d.ProxyServer = text("ProxyServerText");
        d.HTTPPort = text("PortText");
        d.OutputPath = text("ResultsDirText");
        d.chkTrend = check16("chkTrend");
        d.chkConcise = check16("chkConcise");
        d.chkKeywordSummary = check16("chkKeywordSummary");
        d.chkVisStats = check16("chkVisStats");
        d.chkSummary = check16("chkSummary");
        d.chkDetail = check16("chkDetail");
        d.chkCompetitive = check16("chkCompetitive");
        d.chkPageKeyword = check16("chkPageKeyword");
        d.chkLog = check16("chkLog");
        d.chkURLVer = check16("chkURLVer");
        d.chkCleanUp = check16("chkCleanUp");
        // 8. the export block
        d.ExportData = check16("chkExportData");
        d.ExportFromDate = DateBoxValue(text("txtExportFromDate"));
        d.ExportToDate = DateBoxValue(text("txtExportToDate"));
        const double lastExport = DateBoxValue(text("txtLastExport"));
        d.LastExportDate = lastExport;
        d.ExportFileName = text("txtExportFileName");
        d.ExportUnique = check16("chkExportUniqueFileName");
        d.chkExportToVistaledger = check16("chkExportToVistaledger");
        d.chkIncludeTallyhawkData = check16("chkIncludeTallyhawkData");
        d.cmbTallyhawkProfile = text("cmbTallyhawkProfile");
        d.txtTallyhawkCustomReportGuid = text("txtTallyhawkCustomReportGuid");
        d.txtMaxNumberOfEntriesToDownLoad = text("txtMaxNumberOfEntriesToDownLoad");
        d.chkExportSCAsSecondaryData = check16("chkExportSCAsSecondaryData");
        d.txtVLDataStoreLocation = text("txtVLDataStoreLocation");
        d.txtExportSCAsSecondaryDataLocation = text("txtExportSCAsSecondaryDataLocation");
        d.sVLPrimaryLastExportDate = text("sVLPrimaryLastExportDate");
        d.sVLSecondaryLastExportDate = text("sVLSecondaryLastExportDate");
        d.lblMissionGuid = text("lblMissionGUID");
        d.ExportIncludeCompetitor = f.Check(QStringLiteral("chkExportIncludeCompetitor"));
        d.ExportIncludeSponsored = f.Check(QStringLiteral("chkExportIncludeSponsored"));
        for (qsizetype i = 0; i < 10; ++i)
            d.ExportColumns[static_cast<size_t>(i)] = f.Ticked(QStringLiteral("lstExportColumns"), i);
        d.ExportOption = f.Chosen(QStringLiteral("optExport1")) ? 1 : f.Chosen(QStringLiteral("optExport3")) ? 3 : 2;
        d.ExportSince = lastExport;
        // 9. upload and e-mail
        d.chkUploadReports = check16("chkUploadReports");
        d.txtUploadMissionFile = text("txtUploadMission");
        d.chkEmail = check16("chkEmail");
        d.chkZipAttachment = check16("chkZipAttachment");
        d.chkEmailConcise = check16("chkEmailConcise");
        d.chkRemoveNonRankingKeywords = check16("chkRemoveNonRankingKeywords");
        d.chkEmailVisibility = check16("chkEmailVisStats");
        d.chkEmailMultipart = check16("chkEmailMultipart");
        d.chkEmailKeywordSummary = check16("chkEmailKeywordSummary");
        if (d.chkEmail == 1) {
            d.SMTPto = text("txtRecipients");
            f.RecordRecipients = d.SMTPto;
        }
        d.lblEmailDate = text("lblEmailDate");
        d.lblEmailStatus = text("lblEmailStatus");
        d.lblUploadDate = text("lblUploadDate");
        d.lblUploadStatus = text("lblUploadStatus");
        d.chkAlert = check16("chkAlert");
        // 10. report settings: the product mention as 1 or 0, the tips as -1 or 0
        d.CompanyName = text("ReportSettings.CompanyName");
        d.CompanyWebSite = text("ReportSettings.CompanyWebsite");
        d.CompanyLogo = text("ReportSettings.CompanyLogo").trimmed();
        d.SuppressSerpcompass = check16("ReportSettings.SuppressMentionOfSerpcompass") == 1 ? 1 : 0;
        d.SuppressTips = check16("ReportSettings.SuppressTips") == 1 ? -1 : 0;
        d.TemplateTheme = f.Value(QStringLiteral("ReportSettings.TemplateTheme"));
        // 11. the download control's lists: one element per entry, else one empty element
        auto listOrEmpty = [&](const char* name) {
            const QStringList entries = f.Entries(QString::fromLatin1(name));
            return entries.isEmpty() ? QStringList{QString()} : entries;
        };
        d.EnginesCompleted = listOrEmpty("Download1.ProgressListBox");
        d.EnginesFailed = listOrEmpty("Download1.FailedListBox");
        // 12.
        d.RetryNumber = number("RetryText");
        d.RetryTime = number("WaitText");
        d.CheckUpdate = check16("UpdateCheck");
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

namespace {

// The new names the engine definitions give an engine, one a line.
QString NewEngineNames(const QString& engine)
{
    const QString key = CommonProcs::EngineKey(engine);
    QString names = URLModule::CachedEngineText(key, key + QStringLiteral("NewEngineName158"));
    if (names.isEmpty())
        names = URLModule::CachedEngineText(key, key + QStringLiteral("NewEngineName"));
    return names;
}

// Carries renamed engines to their new names and drops names picked twice;
// returns the selection to set.
QString ResolveEngineNames(MissionDataType& d, MissionElements& f)
{
    QString running = d.PickedEngines.join(Comma);
    const qsizetype stored = d.PickedEngines.size();
    while (d.OldEngineName.size() < stored)
        d.OldEngineName.append(QString());
    while (d.PickedEnginesDetailError.size() < stored)
        d.PickedEnginesDetailError.append(QString());
    for (qsizetype i = 0; i < stored; ++i) {
        const QString value = NewEngineNames(d.PickedEngines.at(i));
        if (value.isEmpty()) {
            d.OldEngineName[i].clear();
            f.OldEnginename.append(QString());
            continue;
        }
        QString oldName;
        bool first = true;
        for (const QString& line : value.split(CrLf)) {
            if (line.isEmpty() || line == d.PickedEngines.at(i))
                continue;
            if (first) {
                first = false;
                oldName = d.PickedEngines.at(i);
                d.OldEngineName[i] = oldName;
                if (!IsInList(running, line)) {
                    d.PickedEngines[i] = line;
                    running += Comma + line;
                }
                f.OldEnginename.append(oldName);
            } else if (!running.contains(line)) {
                d.PickedEngines.append(line);
                d.OldEngineName.append(oldName);
                d.PickedEnginesDetailError.append(QString());
                f.OldEnginename.append(oldName);
            }
        }
    }
    QString rebuilt;
    const qsizetype total = d.PickedEngines.size();
    for (qsizetype n = 0; n < total; ++n) {
        QString& name = d.PickedEngines[n];
        if (!IsInList(rebuilt, name)) {
            if (!rebuilt.isEmpty())
                rebuilt += Comma;
            rebuilt += name;
        } else {
            name.clear();
        }
        if ((n + 1) % 50 == 0) {
            GlobalModule::SetStatus(QStringLiteral("Loading Engines: %1 of %2").arg(n + 1).arg(total));
            OneTurn();
        }
    }
    return rebuilt;
}

} // namespace

void MissionDataToForm(MissionDataType& d, MissionElements& f)
{
    TraceScope trace(Module, QStringLiteral("Sub MissionDataToForm"));
    try {
        auto setCheck = [&](const char* name, qint32 value) { f.SetCheck(QString::fromLatin1(name), value); };
        auto setText = [&](const char* name, const QString& value) { f.SetText(QString::fromLatin1(name), value); };
        auto setNumber = [&](const char* name, qint32 value) { f.SetText(QString::fromLatin1(name), QString::number(value)); };
        // 1.
        GlobalModule::SetStatus(QStringLiteral("Loading mission..."), 0, 0);
        OneTurn();
        // 2.
        f.SetValue(QStringLiteral("oTab"), d.CurrTab2 + 1);
        f.SetValue(QStringLiteral("CurrentOptionsSubtab"), d.CurrOptionsSubtab);
        // 3.-5.
        setText("cmbDomainName", d.DomainName);
        setText("MissionNameText", d.MissionName);
        setText("txtCompetitorDomains", d.CompetitorDomains);
        setText("KeywordBasket1.MetaTagImportURL", d.DomainName.section(Comma, 0, 0));
        setText("KeywordBasket1.KeywordsControl", d.SearchKeywords);
        setCheck("KeywordBasket1.ReporterKeywordsChecked", d.SearchKeywordsCheck);
        // 6. the URLs with their unique texts; a blank line is skipped with its unique text
        f.RemoveAllURLs();
        for (const auto& pair : SearchUrlPairs(d))
            f.AddURL(pair.first, pair.second);
        f.DisplayUniqueText();
        const bool anyUrl = !f.Entries(QStringLiteral("lstURLs")).isEmpty();
        f.SetEnabled(QStringLiteral("cmdRemoveAll"), anyUrl);
        f.SetEnabled(QStringLiteral("SearchURLCheck"), anyUrl);
        setCheck("SearchURLCheck", d.SearchURLsCheck);
        setCheck("SearchURLCheck2", d.SearchURLsCheck2);
        // 7.-8. the engines and the picker's filters
        f.EngineList1.DontPromptForFilteredEngines = true;
        if (!d.PickedEngines.isEmpty()) {
            f.EngineList1.SetSelEngineList(d.PickedEngines.join(Comma));
            f.EngineList1.SetSelEngineList(ResolveEngineNames(d, f));
        }
        f.EngineList1.EngineGeo = d.EngineGeo;
        f.EngineList1.EngineType = d.EngineType;
        f.EngineList1.EngineImportance = d.EngineImportance;
        f.EngineList1.EngineRegion = d.EngineRegion;
        f.EngineList1.DontPromptForFilteredEngines = false;
        // 9. the delays, and which of the two delay options they match
        setNumber("txtMinSearchDelay", d.MinSearchDelay);
        setNumber("txtMaxSearchDelay", d.MaxSearchDelay);
        const qint16 defaultMin = BoxNumber(SettingsValue("Reporter", "MinSearchDelay", QStringLiteral("2")));
        const qint16 defaultMax = BoxNumber(SettingsValue("Reporter", "MaxSearchDelay", QStringLiteral("6")));
        const bool defaults = d.MinSearchDelay == defaultMin && d.MaxSearchDelay == defaultMax;
        f.Choose(defaults ? QStringLiteral("optUseDefaultorCustomSlowSearch(0)")
                          : QStringLiteral("optUseDefaultorCustomSlowSearch(1)"));
        // 10.
        setCheck("chkSlowSearch", d.SlowSearch);
        setNumber("MatchesText", d.SearchMatches);
        setNumber("TimeoutText", d.TimeOut);
        setNumber("SimulText", d.ParallelSearches);
        setNumber("txtTopPages", d.NumTopPages);
        setCheck("chkConciseTopPageOnly", d.ConciseTopPageOnly);
        setCheck("chkRunLinkSiteStats", d.RunLinkSiteStats);
        setCheck("chkIncludeGraphs", d.IncludeGraphs);
        const qint16 sponsored = Compat::CInt(d.IncludeSponsoredOption);
        if (sponsored >= 0 && sponsored <= 2)
            f.Choose(QStringLiteral("optSponsoredOptions(%1)").arg(sponsored));
        else
            f.ClearGroup(QStringLiteral("optSponsoredOptions(0)"));
        setCheck("chkNoPageFoundOption", d.IncludeNoPageFoundOption);
        setCheck("chkStopAfterFirst", d.StopAfterFirst);
        setCheck("chkVisStats", d.chkVisStats);
        setCheck("chkCompetitive", d.chkCompetitive);
        setCheck("chkPageKeyword", d.chkPageKeyword);
        f.SetValue(QStringLiteral("CriticInvokedMission"), d.CriticInvokedMission);
        setCheck("chkSummary", d.chkSummary);
        setCheck("chkDetail", d.chkDetail);
        setCheck("chkLog", d.chkLog);
        setCheck("chkURLVer", d.chkURLVer);
        setCheck("chkCleanUp", d.chkCleanUp);
        setCheck("ArchiveCheck", d.StoreData);
        setCheck("ArchiveCheck2", d.StoreData2);
        setText("ProxyServerText", d.ProxyServer);
        setText("PortText", d.HTTPPort);
        setText("ResultsDirText", d.OutputPath);
        setCheck("chkTrend", d.chkTrend);
        setCheck("chkConcise", d.chkConcise);
        setCheck("chkKeywordSummary", d.chkKeywordSummary);
        // 11. reporting database and analytics
        setCheck("chkExportToVistaledger", d.chkExportToVistaledger);
        setCheck("chkIncludeTallyhawkData", d.chkIncludeTallyhawkData);
        setText("cmbTallyhawkProfile", d.cmbTallyhawkProfile);
        setText("txtTallyhawkCustomReportGuid", d.txtTallyhawkCustomReportGuid);
        setText("txtMaxNumberOfEntriesToDownLoad", d.txtMaxNumberOfEntriesToDownLoad);
        setCheck("chkExportSCAsSecondaryData", d.chkExportSCAsSecondaryData);
        setText("txtVLDataStoreLocation", d.txtVLDataStoreLocation);
        setText("txtExportSCAsSecondaryDataLocation", d.txtExportSCAsSecondaryDataLocation);
        setText("sVLPrimaryLastExportDate", d.sVLPrimaryLastExportDate);
        setText("sVLSecondaryLastExportDate", d.sVLSecondaryLastExportDate);
        setText("lblMissionGUID", d.lblMissionGuid);
        // 12. the export block
        setText("txtExportFromDate", DateBoxText(d.ExportFromDate));
        setText("txtExportToDate", DateBoxText(d.ExportToDate));
        setText("txtLastExport", DateBoxText(d.LastExportDate));
        setText("txtExportFileName", d.ExportFileName);
        setCheck("chkExportUniqueFileName", d.ExportUnique);
        f.Choose(d.ExportOption == 1   ? QStringLiteral("optExport1")
                 : d.ExportOption == 2 ? QStringLiteral("optExport2")
                                       : QStringLiteral("optExport3"));
        setCheck("chkExportIncludeSponsored", d.ExportIncludeSponsored);
        setCheck("chkExportIncludeCompetitor", d.ExportIncludeCompetitor);
        for (qsizetype i = 9; i >= 0; --i)
            f.SetTicked(QStringLiteral("lstExportColumns"), i, d.ExportColumns[static_cast<size_t>(i)]);
        // 13.
        setCheck("chkExportData", d.ExportData);
        f.chkExportData_Click();
        // 14. upload and e-mail; the option boxes once more after the e-mail
        // box, whose handler resets them
        f.RecordRecipients = d.SMTPto;
        auto emailBoxes = [&] {
            setCheck("chkZipAttachment", d.chkZipAttachment);
            setCheck("chkEmailConcise", d.chkEmailConcise);
            setCheck("chkRemoveNonRankingKeywords", d.chkRemoveNonRankingKeywords);
            setCheck("chkEmailVisStats", d.chkEmailVisibility);
            setCheck("chkEmailMultipart", d.chkEmailMultipart);
            setCheck("chkEmailKeywordSummary", d.chkEmailKeywordSummary);
        };
        setCheck("chkUploadReports", d.chkUploadReports);
        setText("txtUploadMission", d.txtUploadMissionFile);
        emailBoxes();
        setText("txtRecipients", d.chkEmail == 0 ? QString() : d.SMTPto);
        setText("lblEmailDate", d.lblEmailDate);
        setText("lblEmailStatus", d.lblEmailStatus);
        setText("lblUploadDate", d.lblUploadDate);
        setText("lblUploadStatus", d.lblUploadStatus);
        setCheck("chkEmail", d.chkEmail);
        emailBoxes();
        setText("txtRecipients", d.chkEmail == 0 ? QString() : d.SMTPto);
        // 15.-16.
        setCheck("chkAlert", d.chkAlert);
        setText("ReportSettings.CompanyName", d.CompanyName);
        setText("ReportSettings.CompanyWebsite", d.CompanyWebSite);
        setText("ReportSettings.CompanyLogo", d.CompanyLogo);
        setCheck("ReportSettings.SuppressMentionOfSerpcompass", std::abs(d.SuppressSerpcompass));
        setCheck("ReportSettings.SuppressTips", std::abs(d.SuppressTips));
        f.SetValue(QStringLiteral("ReportSettings.TemplateTheme"), d.TemplateTheme);
        // 17.
        setText("LastRunLabel", d.LastRunDate != 0
                                    ? Compat::FormatDate(d.LastRunDate, QStringLiteral("Long Date")) + QStringLiteral("  ") +
                                          Compat::FormatDate(d.LastRunDate, QStringLiteral("Medium Time"))
                                    : Localized(12052, "<Mission has not yet run>"));
        // 18. the download control's lists
        for (const auto& [list, values] : {std::pair{"Download1.ProgressListBox", &d.EnginesCompleted},
                                           std::pair{"Download1.FailedListBox", &d.EnginesFailed}}) {
            f.ClearEntries(QString::fromLatin1(list));
            for (const QString& entry : *values)
                f.AddEntry(QString::fromLatin1(list), entry);
        }
        // 19.-20.
        setNumber("RetryText", d.RetryNumber);
        setNumber("WaitText", d.RetryTime);
        setCheck("UpdateCheck", d.CheckUpdate);
        GlobalModule::SetStatus(QString(), 0, 0);
        OneTurn();
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

} // namespace MissionModule
