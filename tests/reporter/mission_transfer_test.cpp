// The mission record and the window's elements: record to window and back,
// with the conversions and the handlers that setting an element runs.
#include "reporter/mission_transfer.h"

#include "core/status_line.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/cached_engine_value.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <QStringList>

#include <memory>

namespace {

// URL unique texts and NewEngineName lists are joined with this pair. In the record the unique
// texts have it after each entry, the last one too, so one URL without a text gives a lone pair
// and not an empty string.
const QString CrLf = QStringLiteral("\r\n");

// Every field that the transfer carries, as "name=value" lines, so that two
// records compare field by field with readable differences.
QStringList Carried(const MissionDataType& d)
{
    // The comparison sees no more than is listed here. A field newly carried by the transfer needs
    // its line below and a telling value in FullRecord, or a loss on the way would pass unnoticed.
    // ExportSince is left out because it does not come back from its own value; the round-trip
    // test compares it by itself.
    QStringList out;
// The name is turned into text by the preprocessor, so label and field cannot drift apart.
// QVariant gives numbers, flags and strings one common way to become text.
#define RW_FIELD(name) out << QStringLiteral(#name "=") + QVariant::fromValue(d.name).toString()
// The brackets and bars keep the number of entries visible: three empty strings print as "[||]".
// An empty list and a list of one empty string both print as "[]".
#define RW_LIST(name) out << QStringLiteral(#name "=[") + d.name.join(QLatin1Char('|')) + QLatin1Char(']')
    RW_FIELD(CurrTab2); RW_FIELD(CurrOptionsSubtab); RW_FIELD(MissionName); RW_FIELD(DomainName);
    RW_FIELD(CompetitorDomains); RW_FIELD(SearchKeywords); RW_FIELD(SearchKeywordsCheck); RW_FIELD(SearchURLs);
    RW_FIELD(SearchURLsUniqueStrings); RW_FIELD(SearchURLsCheck); RW_FIELD(SearchURLsCheck2);
    RW_LIST(PickedEngines); RW_LIST(PickedEnginesDetailError); RW_LIST(OldEngineName);
    RW_FIELD(SearchMatches); RW_FIELD(TimeOut); RW_FIELD(EngineGeo); RW_FIELD(EngineType); RW_FIELD(EngineImportance);
    RW_FIELD(EngineRegion); RW_FIELD(SlowSearch); RW_FIELD(MinSearchDelay); RW_FIELD(MaxSearchDelay);
    RW_FIELD(ParallelSearches); RW_FIELD(NumTopPages); RW_FIELD(CriticInvokedMission); RW_FIELD(ConciseTopPageOnly);
    RW_FIELD(RunLinkSiteStats); RW_FIELD(IncludeGraphs); RW_FIELD(IncludeSponsoredOption);
    RW_FIELD(IncludeNoPageFoundOption); RW_FIELD(StoreData); RW_FIELD(StoreData2); RW_FIELD(ProxyServer);
    RW_FIELD(HTTPPort); RW_FIELD(OutputPath); RW_FIELD(ExportOption); RW_FIELD(ExportUnique); RW_FIELD(ExportData);
    RW_FIELD(ExportFromDate); RW_FIELD(ExportToDate); RW_FIELD(ExportFileName); RW_FIELD(LastExportDate);
    RW_FIELD(ExportIncludeSponsored); RW_FIELD(ExportIncludeCompetitor); RW_FIELD(SMTPto); RW_FIELD(chkUploadReports);
    RW_FIELD(chkEmail); RW_FIELD(chkZipAttachment); RW_FIELD(chkEmailConcise); RW_FIELD(chkRemoveNonRankingKeywords);
    RW_FIELD(chkEmailVisibility); RW_FIELD(chkEmailMultipart); RW_FIELD(chkEmailKeywordSummary);
    RW_FIELD(txtUploadMissionFile); RW_FIELD(lblUploadDate); RW_FIELD(lblUploadStatus); RW_FIELD(lblEmailDate);
    RW_FIELD(lblEmailStatus); RW_FIELD(chkExportToVistaledger); RW_FIELD(chkIncludeTallyhawkData);
    RW_FIELD(cmbTallyhawkProfile); RW_FIELD(txtTallyhawkCustomReportGuid); RW_FIELD(txtMaxNumberOfEntriesToDownLoad);
    RW_FIELD(chkExportSCAsSecondaryData); RW_FIELD(txtVLDataStoreLocation); RW_FIELD(txtExportSCAsSecondaryDataLocation);
    RW_FIELD(sVLPrimaryLastExportDate); RW_FIELD(sVLSecondaryLastExportDate); RW_FIELD(lblMissionGuid);
    RW_FIELD(CompanyLogo); RW_FIELD(CompanyName); RW_FIELD(CompanyWebSite); RW_FIELD(SuppressSerpcompass);
    RW_FIELD(SuppressTips); RW_FIELD(TemplateTheme); RW_FIELD(StopAfterFirst); RW_LIST(EnginesCompleted);
    RW_LIST(EnginesFailed); RW_FIELD(RetryNumber); RW_FIELD(RetryTime); RW_FIELD(CheckUpdate); RW_FIELD(chkTrend);
    RW_FIELD(chkConcise); RW_FIELD(chkKeywordSummary); RW_FIELD(chkVisStats); RW_FIELD(chkSummary); RW_FIELD(chkDetail);
    RW_FIELD(chkAlert); RW_FIELD(chkCompetitive); RW_FIELD(chkPageKeyword); RW_FIELD(chkLog); RW_FIELD(chkURLVer);
    RW_FIELD(chkCleanUp);
#undef RW_FIELD
#undef RW_LIST
    // One digit for each column, in order, so the columns of FullRecord print as 1011001001 and a
    // shifted or lost column shows at its place.
    QString columns;
    for (bool column : d.ExportColumns)
        columns += column ? QLatin1Char('1') : QLatin1Char('0');
    out << QStringLiteral("ExportColumns=") + columns;
    return out;
}

// A record with something in every carried field: check values 0, 1 and 2,
// dates with and without a time, three engines, two URLs.
MissionDataType FullRecord()
{
    MissionDataType d;
    // Counted from 0, while the window's oTab counts from 1.
    d.CurrTab2 = 4;
    d.CurrOptionsSubtab = 3;
    d.MissionName = QStringLiteral("Weekly ranks");
    d.DomainName = QStringLiteral("example.com,www.example.com");
    d.CompetitorDomains = QStringLiteral("rival.com");
    d.SearchKeywords = QStringLiteral("blue widgets\r\nred widgets");
    d.SearchKeywordsCheck = 2;
    d.SearchURLs = QStringLiteral("http://example.com/a\r\nhttp://example.com/b");
    // One text for each URL, each followed by the line pair: "unique a" belongs to the first URL,
    // and the second has an empty text, which leaves the two pairs side by side.
    d.SearchURLsUniqueStrings = QStringLiteral("unique a\r\n\r\n");
    d.SearchURLsCheck = 1;
    d.SearchURLsCheck2 = 2;
    // The names stand in the order of the catalogue "Alpha,Beta,Gamma". The picker lists its
    // selection in catalogue order, so any other order here would come back changed.
    d.PickedEngines = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    // This list and the next run parallel to PickedEngines, one entry for each engine, and must
    // have its length for the record to come back equal.
    d.PickedEnginesDetailError = {QString(), QString(), QString()};
    d.OldEngineName = {QString(), QString(), QString()};
    d.SearchMatches = 50;
    d.TimeOut = 10;
    d.EngineGeo = 2;
    d.EngineType = 3;
    d.EngineImportance = 1;
    d.EngineRegion = QStringLiteral("Europe");
    d.SlowSearch = 1;
    d.MinSearchDelay = 4;
    d.MaxSearchDelay = 9;
    d.ParallelSearches = 6;
    d.NumTopPages = 10;
    d.CriticInvokedMission = true;
    d.ConciseTopPageOnly = 1;
    d.RunLinkSiteStats = 2;
    d.IncludeGraphs = 1;
    d.IncludeSponsoredOption = 1;
    d.IncludeNoPageFoundOption = 1;
    d.StoreData = 2;
    d.StoreData2 = 1;
    d.ProxyServer = QStringLiteral("proxy.local");
    d.HTTPPort = QStringLiteral("3128");
    d.OutputPath = QStringLiteral("/tmp/results");
    d.ExportOption = 1;
    d.ExportUnique = 1;
    d.ExportData = 1;
    d.ExportFromDate = 46000;       // midnight: shown as the date alone
    d.ExportToDate = 46010.5;       // noon
    d.ExportFileName = QStringLiteral("export.csv");
    d.LastExportDate = 45990.25;
    // Equal to LastExportDate on purpose: reading the window sets this field from the last export
    // date, so another value would not survive the round trip.
    d.ExportSince = 45990.25;
    d.ExportIncludeSponsored = 1;
    d.ExportIncludeCompetitor = 2;
    d.ExportColumns = {true, false, true, true, false, false, true, false, false, true};
    d.SMTPto = QStringLiteral("boss@example.com");
    d.chkUploadReports = 1;
    d.chkEmail = 1;
    // These boxes hold the opposite of what the handler of the e-mail box puts there: zip 0
    // against 1, concise 0 against 1, keyword summary 1 against 0. If the fill let the handler
    // have the last word, the round trip would differ.
    d.chkZipAttachment = 0;
    d.chkEmailConcise = 0;
    d.chkRemoveNonRankingKeywords = 1;
    d.chkEmailVisibility = 2;
    d.chkEmailMultipart = 0;
    d.chkEmailKeywordSummary = 1;
    d.txtUploadMissionFile = QStringLiteral("upload.mis");
    d.lblUploadDate = QStringLiteral("yesterday");
    d.lblUploadStatus = QStringLiteral("sent");
    d.lblEmailDate = QStringLiteral("today");
    d.lblEmailStatus = QStringLiteral("ok");
    d.chkExportToVistaledger = 1;
    d.chkIncludeTallyhawkData = 2;
    d.cmbTallyhawkProfile = QStringLiteral("profile");
    d.txtTallyhawkCustomReportGuid = QStringLiteral("{guid}");
    d.txtMaxNumberOfEntriesToDownLoad = QStringLiteral("500");
    d.chkExportSCAsSecondaryData = 1;
    d.txtVLDataStoreLocation = QStringLiteral("/data");
    d.txtExportSCAsSecondaryDataLocation = QStringLiteral("/data2");
    d.sVLPrimaryLastExportDate = QStringLiteral("2025-01-01");
    d.sVLSecondaryLastExportDate = QStringLiteral("2025-01-02");
    d.lblMissionGuid = QStringLiteral("{1234}");
    d.CompanyLogo = QStringLiteral("logo.png");
    d.CompanyName = QStringLiteral("ACME");
    d.CompanyWebSite = QStringLiteral("https://acme.example");
    d.SuppressSerpcompass = 1;
    // Minus one is how the record holds this box when it is ticked. The window shows it as check
    // value 1, and reading the window must give -1 again.
    d.SuppressTips = -1;
    d.TemplateTheme = QStringLiteral("My Theme");
    d.StopAfterFirst = 1;
    d.EnginesCompleted = {QStringLiteral("Alpha kw 1"), QStringLiteral("Beta kw 1")};
    d.EnginesFailed = {QStringLiteral("Gamma kw 2")};
    d.RetryNumber = 5;
    d.RetryTime = 30;
    d.CheckUpdate = 1;
    d.chkTrend = 1; d.chkConcise = 2; d.chkKeywordSummary = 1; d.chkVisStats = 1; d.chkSummary = 1; d.chkDetail = 2;
    d.chkAlert = 1; d.chkCompetitive = 1; d.chkPageKeyword = 2; d.chkLog = 1; d.chkURLVer = 1; d.chkCleanUp = 1;
    return d;
}

// Each test gets a home folder of its own, emptied stores and a window without widgets built over
// a small engine catalogue. A test fills a record, sends it through MissionDataToForm into the
// elements, and looks at the elements or reads them back with FormToMissionData. Both functions
// take the record by reference, and the fill may change it too, for example when an engine has a
// new name.
class MissionTransferTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and taken down last, so the stores are emptied, both here
        // and in TearDown, while its temporary home is in force.
        TempHomeTest::SetUp();
        Fresh();
        // Six names give five engines: the blanks around the names go, and "Alpha" is dropped
        // because " alpha " came first and differs only in case. The tests that expect five
        // engines rely on this list.
        Engines("Gamma, alpha ,Beta,Alpha,NewOne,Beta Search");
    }
    void TearDown() override
    {
        // A test may have installed its own writer. Taking it out here keeps the status texts of
        // later tests from reaching it.
        GlobalModule::SetStatusLineWriter(nullptr);
        Fresh();
        TempHomeTest::TearDown();
    }
    static void Fresh()
    {
        // Engine values are cached apart from the store they were read from. Emptying the store
        // alone could leave a value of an earlier case in effect.
        GlobalModule::ResetConfigStores();
        GlobalModule::ClearCachedEngineValues();
    }
    // The list is stored first because the picker takes its catalogue from it in InitEngines. The
    // window is replaced as a whole, so earlier contents are gone and a reference taken from
    // Form() before the call must not be used after it.
    void Engines(const char* list)
    {
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QString::fromLatin1(list));
        m_form = std::make_unique<MissionElements>();
        m_form->EngineList1.InitEngines();
    }
    // The key is the engine's key with the setting name put directly behind it. The cache is
    // cleared after the write, so the next read sees the new value even if the old one had been
    // asked for already.
    static void EngineValue(const char* engine, const char* setting, const QString& value)
    {
        GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QString::fromLatin1(engine)) + QString::fromLatin1(setting),
                                         value);
        GlobalModule::ClearCachedEngineValues();
    }
    MissionElements& Form() { return *m_form; }

    std::unique_ptr<MissionElements> m_form;
};

TEST_F(MissionTransferTest, TheCatalogueIsTrimmedNamedOnceAndOrderedIgnoringCase)
{
    EXPECT_EQ(Form().EngineList1.Catalogue(),
              QStringList({QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Beta Search"),
                           QStringLiteral("Gamma"), QStringLiteral("NewOne")}));
    // Ids are positions in the ordered catalogue counted from 1, found whatever the case of the
    // letters: alpha 1, Beta 2, Beta Search 3, Gamma 4. That leaves 0 free to mean that there is
    // no such engine.
    EXPECT_EQ(Form().EngineList1.EngineId(QStringLiteral("ALPHA")), 1);
    EXPECT_EQ(Form().EngineList1.EngineId(QStringLiteral("Gamma")), 4);
    EXPECT_EQ(Form().EngineList1.EngineId(QStringLiteral("Delta")), 0);
    // Picked in any order and spelling, listed in catalogue order; unknown names skipped.
    Form().EngineList1.SetSelEngineList(QStringLiteral("Gamma,Delta,alpha"));
    EXPECT_EQ(Form().EngineList1.SelEngineList(), QStringLiteral("alpha,Gamma"));
    EXPECT_EQ(Form().EngineList1.SelectedCount(), 2);
    Form().EngineList1.SetSelEngineList(QStringLiteral(",Gamma"));
    EXPECT_EQ(Form().EngineList1.SelectedCount(), 0); // splitting stops at the empty name
    Form().EngineList1.SetSelEngineList(QString());
    EXPECT_EQ(Form().EngineList1.SelectedCount(), 5); // a blank text picks every engine
}

// Record to window and back gives the record again, for every carried field.
TEST_F(MissionTransferTest, RecordToWindowAndBackKeepsEveryCarriedField)
{
    Engines("Alpha,Beta,Gamma");
    struct Case {
        const char* name;
        MissionDataType record;
        // Applied to a copy of the record, which then is what must come back. A case lists just
        // its differences here; an empty function demands the same record again.
        std::function<void(MissionDataType&)> expect; // how the record comes back
    };
    MissionDataType blank; // no engine, no URL, zero dates, e-mail off
    blank.CurrTab2 = 0;
    blank.SMTPto = QStringLiteral("kept@example.com");
    // The full record with the e-mail box clear, another export option and zero dates. A zero date
    // is shown as an empty box, and the empty box must be read as zero again.
    MissionDataType quiet = FullRecord();
    quiet.chkEmail = 0;
    quiet.ExportOption = 2;
    quiet.IncludeSponsoredOption = 0;
    quiet.ExportFromDate = 0;
    quiet.ExportToDate = 0;
    quiet.LastExportDate = 0;
    quiet.ExportSince = 0;
    const std::vector<Case> cases = {
        {"full", FullRecord(),
         [](MissionDataType&) {}},
        {"blank", blank,
         [](MissionDataType& d) {
             d.IncludeSponsoredOption = 0; // button 0 chosen
             d.ExportOption = 3;           // 0 chooses "since the last export"
             d.EnginesCompleted = {QString()};
             d.EnginesFailed = {QString()};
             d.SMTPto = QStringLiteral("kept@example.com"); // e-mail off keeps the old one
         }},
        {"quiet", quiet,
         [](MissionDataType& d) {
             // The e-mail box is clear: the recipients are not read.
             d.SMTPto = QStringLiteral("kept@example.com");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, since the elements would otherwise still hold the picks,
        // URLs and texts of the case before.
        Engines("Alpha,Beta,Gamma");
        // The fill takes the record by reference and may rewrite its engine lists, so it gets a
        // copy and c.record stays good for the expectation below.
        MissionDataType record = c.record;
        MissionModule::MissionDataToForm(record, Form());
        MissionDataType back;
        // A marker in the target. Where the recipients are read it is overwritten, as in the full
        // case; where the e-mail box is clear it must still be there afterwards.
        back.SMTPto = QStringLiteral("kept@example.com");
        MissionModule::FormToMissionData(Form(), back);
        MissionDataType expected = c.record;
        c.expect(expected);
        EXPECT_EQ(Carried(back), Carried(expected));
        // Compared with LastExportDate and not with the ExportSince that went in, because the
        // window holds one date for both.
        EXPECT_EQ(back.ExportSince, expected.LastExportDate);
    }
}

TEST_F(MissionTransferTest, WindowShowsDatesCaptionsAndOptionsAsAPersonSeesThem)
{
    MissionDataType d = FullRecord();
    MissionModule::MissionDataToForm(d, Form());
    EXPECT_EQ(Form().Value(QStringLiteral("oTab")).toInt(), 5);
    // 46000 has no fraction and shows as the date alone; 46010.5 is noon and shows its time as
    // well.
    EXPECT_EQ(Form().Text(QStringLiteral("txtExportFromDate")), CommonProcs::DateToText(46000, false));
    EXPECT_EQ(Form().Text(QStringLiteral("txtExportToDate")), CommonProcs::DateToText(46010.5, true));
    EXPECT_EQ(Form().Text(QStringLiteral("KeywordBasket1.MetaTagImportURL")), QStringLiteral("example.com"));
    EXPECT_TRUE(Form().Chosen(QStringLiteral("optSponsoredOptions(1)")));
    EXPECT_TRUE(Form().Chosen(QStringLiteral("optExport1")));
    EXPECT_TRUE(Form().Enabled(QStringLiteral("txtExportFromDate"))); // export on, custom range
    EXPECT_TRUE(Form().Enabled(QStringLiteral("cmdRemoveAll")));
    // The box shows the text of the first URL, without the line pair that closes it in the record.
    EXPECT_EQ(Form().Text(QStringLiteral("txtUniqueText")), QStringLiteral("unique a"));
    EXPECT_EQ(Form().Text(QStringLiteral("txtRecipients")), QStringLiteral("boss@example.com"));
    // The record holds -1 here; a check box shows it as 1.
    EXPECT_EQ(Form().Check(QStringLiteral("ReportSettings.SuppressTips")), 1);
    EXPECT_NE(Form().Text(QStringLiteral("LastRunLabel")), QString());

    MissionDataType never;
    // The buttons are numbered 0 to 2, so 3 chooses none of them, which the loop below checks one
    // by one.
    never.IncludeSponsoredOption = 3;
    Engines("Alpha");
    MissionModule::MissionDataToForm(never, Form());
    EXPECT_EQ(Form().Text(QStringLiteral("LastRunLabel")), QStringLiteral("<Mission has not yet run>"));
    EXPECT_EQ(Form().Text(QStringLiteral("txtExportFromDate")), QString());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Form().Chosen(QStringLiteral("optSponsoredOptions(%1)").arg(i)));
    // No URL is listed, so there is nothing to remove and nothing to search for.
    EXPECT_FALSE(Form().Enabled(QStringLiteral("cmdRemoveAll")));
    EXPECT_FALSE(Form().Enabled(QStringLiteral("SearchURLCheck")));
    EXPECT_FALSE(Form().Enabled(QStringLiteral("txtExportFileName"))); // export off
    EXPECT_EQ(Form().Text(QStringLiteral("txtRecipients")), QString());
    EXPECT_EQ(GlobalModule::LastStatusText(), QString()); // the loading text is cleared at the end
}

TEST_F(MissionTransferTest, NumberBoxesAreReadFromTheStartOfTheTextHalfToEven)
{
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Reading stops
    // at the first character that cannot belong to a number, so "12 pages" gives 12, but blanks
    // between digits are passed over and "1 5" gives 15. A text without a number gives 0. 32767 is
    // the largest value the 16-bit field can hold.
    const struct {
        const char* text;
        qint16 stored;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"12 pages", 12}, {"1 5", 15}, {"pages", 0}, {"", 0}, {"32767", 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Form().SetText(QStringLiteral("txtTopPages"), QString::fromLatin1(c.text));
        MissionDataType d;
        MissionModule::FormToMissionData(Form(), d);
        EXPECT_EQ(d.NumTopPages, c.stored);
    }
}

// A number beyond 16 bits stops the read there: what came before is taken,
// what comes after keeps its value.
TEST_F(MissionTransferTest, ANumberBeyondSixteenBitsStopsTheReadWhereItStands)
{
    // The three boxes stand before, at and after the point of failure in the order of reading. The
    // delay 7 is taken, 40000 exceeds 32767 and ends the read, and the 9 for the retries is not
    // reached. Moving one of these fields in FormToMissionData changes what this test sees.
    Form().SetText(QStringLiteral("txtMinSearchDelay"), QStringLiteral("7"));
    Form().SetText(QStringLiteral("txtTopPages"), QStringLiteral("40000"));
    Form().SetText(QStringLiteral("RetryText"), QStringLiteral("9"));
    MissionDataType d;
    // Values that no box holds, so a field left alone can be told from one that was read.
    d.RetryNumber = 1;
    d.NumTopPages = 3;
    MissionModule::FormToMissionData(Form(), d);
    EXPECT_EQ(d.MinSearchDelay, 7);
    EXPECT_EQ(d.NumTopPages, 3);
    EXPECT_EQ(d.RetryNumber, 1);
}

TEST_F(MissionTransferTest, UrlsCarryTheirUniqueTextsAndBlankLinesAreSkippedWithTheirs)
{
    MissionDataType d;
    // A window without URLs gives two empty texts, not a lone line pair.
    MissionModule::FormToMissionData(Form(), d);
    EXPECT_EQ(d.SearchURLs, QString());
    EXPECT_EQ(d.SearchURLsUniqueStrings, QString());

    Form().AddURL(QStringLiteral("http://a"), QString());
    MissionModule::FormToMissionData(Form(), d);
    EXPECT_EQ(d.SearchURLs, QStringLiteral("http://a"));
    EXPECT_EQ(d.SearchURLsUniqueStrings, CrLf);

    d.SearchURLs = QStringLiteral("http://a\r\n\r\nhttp://b\r\nhttp://c");
    d.SearchURLsUniqueStrings = QStringLiteral("ua\r\nlost\r\nub\r\n");
    MissionModule::MissionDataToForm(d, Form());
    EXPECT_EQ(Form().Entries(QStringLiteral("lstURLs")),
              QStringList({QStringLiteral("http://a"), QStringLiteral("http://b"), QStringLiteral("http://c")}));
    EXPECT_EQ(Form().GetUniqueText(QStringLiteral("http://b")), QStringLiteral("ub"));
    EXPECT_EQ(Form().GetUniqueText(QStringLiteral("http://c")), QString());
    MissionModule::FormToMissionData(Form(), d);
    EXPECT_EQ(d.SearchURLs, QStringLiteral("http://a\r\nhttp://b\r\nhttp://c"));
    EXPECT_EQ(d.SearchURLsUniqueStrings, QStringLiteral("ua\r\nub\r\n\r\n"));
}

// No engine picked: three empty lists, so that the file keeps them equal.
TEST_F(MissionTransferTest, NoEnginePickedGivesThreeEmptyLists)
{
    MissionDataType d;
    // Left over from an earlier state of the record. The read must empty all three lists together,
    // although no engine in the window gives it a reason to touch them.
    d.PickedEngines = {QStringLiteral("Gone")};
    d.OldEngineName = {QStringLiteral("Older")};
    d.PickedEnginesDetailError = {QStringLiteral("x|")};
    MissionModule::FormToMissionData(Form(), d);
    EXPECT_TRUE(d.PickedEngines.isEmpty());
    EXPECT_TRUE(d.OldEngineName.isEmpty());
    EXPECT_TRUE(d.PickedEnginesDetailError.isEmpty());

    // An empty record list leaves the picker as it was; one empty name picks every engine.
    MissionDataType none;
    MissionModule::MissionDataToForm(none, Form());
    EXPECT_EQ(Form().EngineList1.SelectedCount(), 0);
    MissionDataType oldFile;
    // One empty name joins to a blank text, and a blank text picks the whole catalogue, here five
    // engines. A list without entries is a different case and is not handed to the picker.
    oldFile.PickedEngines = {QString()};
    MissionModule::MissionDataToForm(oldFile, Form());
    EXPECT_EQ(Form().EngineList1.SelectedCount(), 5);
}

TEST_F(MissionTransferTest, RenamedEnginesTakeTheirNewNamesAndDuplicatesArePickedOnce)
{
    // The first five members describe the record before and after the fill, selection is the
    // picker's text in catalogue order, and oldEnginename is the list the window itself keeps of
    // the former names.
    struct Case {
        const char* name;
        QStringList picked;
        QStringList newNames; // NewEngineName of the first picked engine
        QStringList pickedAfter;
        QStringList oldAfter;
        QString selection;
        QStringList oldEnginename;
    };
    // The first line of the setting replaces the engine, and further lines are added unless they
    // are picked already. "Old" with "NewOne" and "Beta" becomes both, and each of them notes
    // "Old" as its former name. "Beta" is not added beside "Beta Search", because it is found
    // inside that longer name. An engine whose setting gives its own name changes nothing, so the
    // note "kept" stays. In the last row the repeated "beta" is blanked and not removed, which
    // keeps the three lists equally long.
    const std::vector<Case> cases = {
        {"second new name already picked", {"Old", "Gamma"}, {"NewOne", "Gamma"}, {"NewOne", "Gamma"}, {"Old", ""},
         "Gamma,NewOne", {"Old", ""}},
        {"second new name appended", {"Old"}, {"NewOne", "Beta"}, {"NewOne", "Beta"}, {"Old", "Old"},
         "Beta,NewOne", {"Old", "Old"}},
        {"further name inside a longer picked name", {"Old", "Beta Search"}, {"NewOne", "Beta"},
         {"NewOne", "Beta Search"}, {"Old", ""}, "Beta Search,NewOne", {"Old", ""}},
        {"only its own name", {"Gamma"}, {"Gamma", ""}, {"Gamma"}, {"kept"}, "Gamma", {}},
        {"picked twice", {"Beta", "beta"}, {}, {"Beta", ""}, {"", ""}, "Beta", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings of the former case must go first: its NewEngineName would still be in the
        // store and rename an engine here.
        Fresh();
        Engines("Gamma,alpha,Beta,NewOne,Beta Search");
        if (!c.newNames.isEmpty())
            EngineValue(qPrintable(c.picked.first()), "NewEngineName", c.newNames.join(CrLf));
        MissionDataType d;
        d.PickedEngines = c.picked;
        // A marker in each entry. When the fill rewrites the former names, entries without one
        // turn empty; when nothing is renamed or repeated the markers stay.
        d.OldEngineName = QStringList(c.picked.size(), QStringLiteral("kept"));
        d.PickedEnginesDetailError = QStringList(c.picked.size(), QString());
        MissionModule::MissionDataToForm(d, Form());
        EXPECT_EQ(d.PickedEngines, c.pickedAfter);
        EXPECT_EQ(d.OldEngineName, c.oldAfter);
        // The three lists are read side by side, so the error list must grow along when a further
        // name is added.
        EXPECT_EQ(d.PickedEnginesDetailError.size(), d.PickedEngines.size());
        EXPECT_EQ(Form().EngineList1.SelEngineList(), c.selection);
        EXPECT_EQ(Form().OldEnginename, c.oldEnginename);
    }
}

TEST_F(MissionTransferTest, TwoEnginesRenamedAlikeSelectTheNewNameOnce)
{
    Engines("NewOne,First,Second");
    // The new name is taken from either of the two settings; the engines use one each and both
    // point to the same target.
    EngineValue("First", "NewEngineName158", QStringLiteral("NewOne"));
    EngineValue("Second", "NewEngineName", QStringLiteral("NewOne"));
    MissionDataType d;
    d.PickedEngines = {QStringLiteral("First"), QStringLiteral("Second")};
    MissionModule::MissionDataToForm(d, Form());
    // The first engine becomes NewOne. For the second that name is already picked, so it keeps its
    // own name; a second NewOne would have it picked twice.
    EXPECT_EQ(d.PickedEngines, QStringList({QStringLiteral("NewOne"), QStringLiteral("Second")}));
    EXPECT_EQ(Form().EngineList1.SelEngineList(), QStringLiteral("NewOne,Second"));
}

TEST_F(MissionTransferTest, ManyEnginesReportTheirLoadingEveryFifty)
{
    // Keeps the texts in the order of arrival and ignores the other arguments, so the test can
    // compare the whole sequence, the closing empty text included.
    class Recorder : public GlobalModule::StatusLineWriter {
    public:
        void SetStatus(const QString& text, double, double, bool, bool) override { texts << text; }
        QStringList texts;
    };
    auto recorder = std::make_shared<Recorder>();
    GlobalModule::SetStatusLineWriter(recorder);
    MissionDataType d;
    // None of these names is in the catalogue, yet each one counts, since progress is counted over
    // the record's list. With 120 entries the reports come at 50 and 100; the last 20 bring none,
    // and the empty text then clears the line.
    for (int i = 0; i < 120; ++i)
        d.PickedEngines << QStringLiteral("E%1").arg(i);
    MissionModule::MissionDataToForm(d, Form());
    EXPECT_EQ(recorder->texts, QStringList({QStringLiteral("Loading mission..."), QStringLiteral("Loading Engines: 50 of 120"),
                                            QStringLiteral("Loading Engines: 100 of 120"), QString()}));
}

TEST_F(MissionTransferTest, TheDelayOptionFollowsTheSettingsDefaults)
{
    // The window chooses "default" when both numbers equal the defaults in force. The maximum is
    // not written to the settings here, and 6 counts as its default. The minimum comes from the
    // settings: with "3" stored, 3 and 6 are the defaults while 2 and 6 are a custom choice.
    const struct {
        qint16 min, max;
        const char* iniMin;
        bool defaults;
    } cases[] = {{2, 6, nullptr, true}, {2, 7, nullptr, false}, {3, 6, "3", true}, {2, 6, "3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << "," << c.max << " ini " << (c.iniMin ? c.iniMin : "-"));
        // The value is written in each round, "2" where the row gives none, because the settings
        // file lasts through the loop and would still hold the value of the row before.
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Reporter"),
                                              QStringLiteral("MinSearchDelay"),
                                              c.iniMin ? QString::fromLatin1(c.iniMin) : QStringLiteral("2")));
        MissionDataType d;
        d.MinSearchDelay = c.min;
        d.MaxSearchDelay = c.max;
        MissionModule::MissionDataToForm(d, Form());
        EXPECT_EQ(Form().Chosen(QStringLiteral("optUseDefaultorCustomSlowSearch(0)")), c.defaults);
        // With the defaults chosen the box is locked but still shows its number.
        EXPECT_EQ(Form().Enabled(QStringLiteral("txtMinSearchDelay")), !c.defaults);
        EXPECT_EQ(Form().Text(QStringLiteral("txtMinSearchDelay")), QString::number(c.min));
    }
}

// The e-mail box's handler resets its option boxes; the fill puts the
// record's values back after it, and a person's click gets the defaults.
TEST_F(MissionTransferTest, TheEmailBoxHandlerResetsItsBoxesButTheFillKeepsTheRecords)
{
    MissionDataType d = FullRecord();
    MissionModule::MissionDataToForm(d, Form());
    // The handler of the e-mail box puts 1 here when the box is ticked. The 0 shows that the fill
    // sets the option boxes after the e-mail box and not before it.
    EXPECT_EQ(Form().Check(QStringLiteral("chkZipAttachment")), 0);
    EXPECT_EQ(Form().Check(QStringLiteral("chkEmailKeywordSummary")), 1);
    EXPECT_TRUE(Form().Enabled(QStringLiteral("chkEmailConcise")));

    // Clearing the box empties the recipients on the screen but does not forget them: ticking it
    // again brings them back.
    Form().SetCheck(QStringLiteral("chkEmail"), 0);
    EXPECT_EQ(Form().Text(QStringLiteral("txtRecipients")), QString());
    EXPECT_FALSE(Form().Enabled(QStringLiteral("chkEmailConcise")));
    Form().SetCheck(QStringLiteral("chkEmail"), 1);
    EXPECT_EQ(Form().Check(QStringLiteral("chkZipAttachment")), 1);
    EXPECT_EQ(Form().Check(QStringLiteral("chkEmailConcise")), 1);
    EXPECT_EQ(Form().Check(QStringLiteral("chkEmailKeywordSummary")), 0);
    EXPECT_EQ(Form().Text(QStringLiteral("txtRecipients")), QStringLiteral("boss@example.com"));
    Form().SetText(QStringLiteral("txtRecipients"), QStringLiteral("typed@example.com"));
    Form().SetCheck(QStringLiteral("chkEmail"), 0);
    Form().SetCheck(QStringLiteral("chkEmail"), 1);
    EXPECT_EQ(Form().Text(QStringLiteral("txtRecipients")), QStringLiteral("typed@example.com"));
    EXPECT_TRUE(Form().DataChanged);
}

TEST_F(MissionTransferTest, DateBoxesHoldDatesOrNothing)
{
    EXPECT_EQ(MissionModule::DateBoxText(0), QString());
    EXPECT_EQ(MissionModule::DateBoxValue(QStringLiteral("  ")), 0);
    // The fraction .75 is 18:00. It must survive being shown and read, or a last export date would
    // lose its time of day.
    EXPECT_EQ(MissionModule::DateBoxValue(MissionModule::DateBoxText(45000.75)), 45000.75);
    // The slash form is read with the month first, so this is 1 March and not 3 January.
    EXPECT_EQ(MissionModule::DateBoxValue(QStringLiteral("3/1/2024")), MissionModule::DateBoxValue(QStringLiteral("2024-03-01")));
    EXPECT_FALSE(MissionModule::IsDateBoxText(QStringLiteral("soon")));
    // An empty box means no date and is accepted, while a text that is no date is refused.
    EXPECT_TRUE(MissionModule::IsDateBoxText(QString()));
}

} // namespace
