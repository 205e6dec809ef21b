#include "integrations/vistaledger.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "integrations/export_locale.h"
#include "integrations/vistaledger_loader.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reports/reports_data_file.h"
#include "reports/reports_result.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>

namespace {

const char* const kModule = "CVistaledger";

QString WithCrLf(const QString& text)
{
    QString crlf = text;
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crlf;
}

// The definition and join files, made from the loader's own Windows-1252 templates.
bool SaveAnsi(const QString& path, const QString& text)
{
    return FileSaver::Save(path, TextCodec::Encode(WithCrLf(text), TextCodec::Windows1252));
}

// The exchange files (data, meta, configuration) are UTF-8, as the meta file says, so
// that every keyword of every language reaches the database as it is.
bool SaveUtf8(const QString& path, const QString& text)
{
    return FileSaver::Save(path, WithCrLf(text).toUtf8());
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Bare(qint32 value)
{
    return QString::number(value < 0 ? 0 : value);
}

bool EndsInSeparator(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

// A folder counts as read-only when nothing can be written into it.
bool CannotBeWritten(const QString& folder)
{
    QTemporaryFile probe(CommonProcs::JoinPath(folder, QStringLiteral("rw-probe-XXXXXX")));
    return !probe.open();
}

QString JoinSafe(QString text)
{
    text = text.trimmed();
    for (const QChar c : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char(','), QLatin1Char(' ')})
        text.replace(c, QLatin1Char('_'));
    return text;
}

const char* const kMetaTemplate = R"tpl(
[ExportStatus],[Value]
StatusCode,0
ExcelExecutingInScheduler,False


[Dates],[Value],[LocalizedString]
DateLastUpdated,"{Y}-{M}-{D} {RunDateText}","{MonthName} {D}, {Y} {RunDateText}"
TimePeriod,"{Y}-{M}-{D}", "Daily Report: {D}/{M}/{Y}"
IsCompare,False
StartRange1,"{Y}-{M}-{D} 00:00:00","{MonthName} {D}, {Y} 12:00:00 AM" 
EndRange1,"{Y}-{M}-{D} 23:59:59","{MonthName} {D}, {Y} 11:59:59 PM" 
WeekStartDay,Sunday,


[ReportSetting],[GUID],[LocalizedString] {Profile}_SCREPORTER_data1.csv
Language, en, English
CharacterSet,utf-8, "Unicode (UTF-8)"
Profile,"{Profile}","{Title}"
Report,"SCREPORTER","{ReportTitle}"
IsCustom,false,



[Table_1],[Value]
GUID,"SCREPORTERTABLE"
LocalizedString,"{ReportTitle}"
LineCount,{LineCount}
BucketType,daily
IsBucketFull,False
StartDate,"{Y}-{M}-{D}"
EndDate,"{Y}-{M}-{D}"
IsExpress,False
RunTime,"{RunTimeText}"



[Column_1],[ColumnExportIndex], [HTMLVisibleIndex], [GUID], [DrilldownGUID], [LocalizedName], [LocalizedCompareRange], [DataType], [DataSubType], [DataFormat], [Decimals], [MeasureType], [Accumulation], [Aggregation], [ValueTranslationEnabled], [Visit/Hit Property], [SortOrder], [OkToSum]
D1,1,1,"runDate",,"Run Date",,datetime,,,,,,,,,,
D2,2,2,"RunTime",,"Run Time",,String,,,,,,,,,,
D3,3,3,"SCSearchEngine",,"Search Engine",,String,,,,,,,,,,
D4,4,4,"SCKeyword",,"Keyword",,String,,,,,,,,,,
D5,5,5,"SCURL",,"URL",,String,,,,,,,,,,
D6,6,6,"SCIsSponsoredListing",,"Sponsored Listing",,String,,,,,,,,,,
D7,7,7,"SCIsFromUserDomainCmpPos",,"Is Competitor",,String,,,,,,,,,,
D8,8,8,"SCBestPos",,"Best Position",,String,,,,,,,,,,
D9,9,9,"SCNPage",,"Page",,String,,,,,,,,,,
D10,10,10,"SCPositionWithoutSponsored",,"Position",,String,,,,,,,,,,
M1,11,11,"SCPositionWithoutSponsoredCount",,"Number of Positions",,Number,Decimal,,0,,,,,,1,
M2,12,12,"SCMatchesScanned",,"Matches Scanned",,Number,Decimal,,0,,,,,,1,


[Row_1] , [ColumnHeader], [SubTotal], [Other], [Total], [UNKNOWN], [NONE], [TotalForUnknown], [StartOfVisit], [EndOfVisit], [PageRefresh], [Average], [TotalDuringWorkHours], [TotalOutsideWorkHours], [TotalWeekDays], [TotalWeekEnds], [TotalForKnown], [MostActiveHourOfTheDay], [LeastActiveHourOfTheDay]
All,1
D1,,,,{LineCount+2},,,,,,,,,,,,,
)tpl";

const char* const kConfigTemplate = R"tpl([Main]
numExports=1

[Export1]
Source=ondemand
Profile="{Profile}"
dateRangeType= macro
dateRangeMacro={Y}.m{M}.d{D}
Format= mdb
numReports= 1
report1= SCREPORTER
numTableItems={LineCount+1}
Locale=en_US
exportType=sco
)tpl";

const char* const kDefinitionTemplate = R"tpl([General]
FolderName = SCjoinTHWK
IniSchemaVersion = 7.1
NumberJoins = 1

[EDDef]
Name =Serpcompass{Profile}
SourceFileLocation =.\externalData.csv
delimiter = Comma
UseTextQualifier = True
UseFirstRowForColumnNames = False
UpdateBehavior = ReplaceAllRows

[EDDefColumn1]
Name = RunDate
LeftToRightPosition = 1
Description = Run Date
FormatString = @
Type = Dimension
DataType = Text
OkToSum = False

[EDDefColumn2]
Name = URL
LeftToRightPosition = 2
Description = URL
FormatString = @
Type = Dimension
DataType = Text
OkToSum = False

[EDDefColumn3]
LeftToRightPosition = 3
Name = SearchEngine
Description = Search Engine
FormatString = @
Type = Dimension
DataType = Text
OkToSum = False

[EDDefColumn4] 
Name = Keyword
LeftToRightPosition = 4
Description = Keyword
FormatString = @
Type = Dimension
DataType = Text
OkToSum = False

[EDDefColumn5]
LeftToRightPosition = 5
Name = Visits
Description = Visits
FormatString = @
Type = Measure
DataType = Number
OkToSum = False


[Join1]
Name ={Join}
EDNameToJoin =Serpcompass{Profile}
reportGuid = SCREPORTER
THColumnToJoin1 = RunDate
EDColumnToJoin1 = RunDate
Operator1 = "=" 
THColumnToJoin2 = URL
EDColumnToJoin2 = URL
Operator2 = "=" 
THColumnToJoin3 = SearchEngine
EDColumnToJoin3 = SearchEngine
Operator3 = "=" 
THColumnToJoin4 = Keyword
EDColumnToJoin4 = Keyword
Operator4 = "=" 
)tpl";

QString KeyPhraseColumn(int n, const char* name, const char* description, bool measure, bool percent, bool blank)
{
    QString text = QStringLiteral("[EDDefColumn%1]%2\nName = %3\nDescription = %4\nLeftToRightPosition = %1\n")
                       .arg(QString::number(n), blank ? QStringLiteral(" ") : QString(), QLatin1String(name),
                            QLatin1String(description));
    if (!percent)
        text += QStringLiteral("FormatString = @\n");
    text += measure ? QStringLiteral("Type = Measure\nDataType = Number\n") : QStringLiteral("Type = Dimension\nDataType = Text\n");
    if (percent)
        text += QStringLiteral("DataSubType = Percent\n");
    return text + QStringLiteral("OkToSum = False\n\n");
}

QString KeyPhraseTemplate()
{
    QString text = QStringLiteral("[General]\nFolderName = SCJoin\nIniSchemaVersion = 7.1\nNumberJoins = 1\n\n"
                                  "[EDDef]\nName =SerpcompassED{Profile}\nSourceFileLocation =.\\SCSearchData{Profile}.csv\n"
                                  "delimiter = Comma\nUseTextQualifier = False\nUseFirstRowForColumnNames = false\n"
                                  "UpdateBehavior = ReplaceAllRows\n\n");
    text += KeyPhraseColumn(1, "RunDate", "Run Date", false, false, false);
    text += KeyPhraseColumn(2, "RunTime", "Run Time", false, false, false);
    text += KeyPhraseColumn(3, "Engine", "Search Engine", false, false, false);
    text += KeyPhraseColumn(4, "Keyword", "Keyword", false, false, true);
    text += KeyPhraseColumn(5, "url", "url", false, false, true);
    text += KeyPhraseColumn(6, "IsSponsoredListing", "Is Sponsored Listing", false, false, false);
    text += KeyPhraseColumn(7, "IsFromUserDomain", "Is From User Domain", false, false, true);
    text += KeyPhraseColumn(8, "StatusCode", "StatusCode", false, false, false);
    text += KeyPhraseColumn(9, "PositionWithSponsored", "Position Including Sponsored", true, false, false);
    text += KeyPhraseColumn(10, "PositionWithoutSponsored", "Position Excluding Sponsored", true, true, false);
    text += KeyPhraseColumn(11, "Page", "Page", true, false, false);
    text += KeyPhraseColumn(12, "MatchesScanned", "Matches Scanned", true, true, false);
    text += QStringLiteral("[Join1]\nName ={Join}\nEDNameToJoin =SerpcompassED{Profile}\nreportGuid = auwhvvag3p8\n"
                           "THColumnToJoin1 = Engines\nEDColumnToJoin1 = Engine\nOperator1 = \"=\" \n"
                           "THColumnToJoin2 = Phrases\nEDColumnToJoin2 = Keyword\nOperator2 = \"=\" \n");
    return text;
}

// A file name of the join list: a plain name, nothing that leads out of the data location.
QString ProgramFile(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return AppIdentity::Instance().ProgramDataFile(name);
    return CommonProcs::JoinPath(CommonProcs::PlatformPath(folder), name);
}

bool PlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

void CVistaledger::Init(const QDate& RunDate, const QDate& missionRunFinishDate, const QString& MissionName,
                        const QString& MissionDisplayTitle, const QString& ReportDisplayTitle, const QDateTime& RunTime)
{
    m_firstDay = RunDate;
    m_lastDay = missionRunFinishDate;
    m_profile = MissionName;
    m_title = MissionDisplayTitle;
    m_reportTitle = ReportDisplayTitle;
    m_runDateText = ExportLocale::RunText(RunDate.startOfDay());
    m_runTimeText = ExportLocale::RunText(RunTime);
}

bool CVistaledger::SetVistaledgerDataStorePath(const QString& vData)
{
    TraceScope trace(QLatin1String(kModule), QStringLiteral("SetVistaledgerDataStorePath"));
    bool result = true;
    const QString location = CommonProcs::PlatformPath(vData);
    if (QFileInfo(location).isDir() && CannotBeWritten(location)) {
        if (GlobalModule::UnattendedRun())
            GlobalModule::UpdateLog(GlobalModule::CurrentMissionFile(),
                                    QStringLiteral("The directory path that you specified is read-only."),
                                    QStringLiteral("Vistaledgers Export Error"));
        else
            Prompt::Message(CommonModule::GetLocalizedString(
                                11604, QStringLiteral("The directory path you specified is read-only. "
                                                      "Please enable write access to the directory.")),
                            PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Vistaledgers Export Error"));
        result = false;
    }
    m_exchangeFolder = location + (EndsInSeparator(location) ? QString() : QStringLiteral("/"))
                       + QStringLiteral("temp/RDE_RESULTS/");
    if (result && !QFileInfo(m_exchangeFolder).isDir() && !CommonProcs::CreateFolders(m_exchangeFolder))
        result = false;
    m_dataLocation = location;
    return result;
}

void CVistaledger::SetVistaledgerData(const QList<QStringList>& table)
{
    m_table = table;
    m_hasTable = true;
    m_lineCount = static_cast<qint32>(table.size());
}

QString CVistaledger::InLocation(const QString& name) const
{
    return EndsInSeparator(m_dataLocation) ? m_dataLocation + name : m_dataLocation + QLatin1Char('/') + name;
}

QString CVistaledger::DataFileName() const
{
    return m_exchangeFolder + ProfileGuid() + QLatin1Char('_') + ReportGuid() + QStringLiteral("_data1.csv");
}

QString CVistaledger::MetaFileName() const
{
    return m_exchangeFolder + ProfileGuid() + QLatin1Char('_') + ReportGuid() + QStringLiteral("_meta.csv");
}

QString CVistaledger::ConfigFileName() const
{
    return m_exchangeFolder + ProfileGuid() + QLatin1Char('_') + ReportGuid() + QStringLiteral("_cfg.ini");
}

QString CVistaledger::ExternalDataFileName() const
{
    return InLocation(QStringLiteral("externalData.csv"));
}

QString CVistaledger::ExternalDataDefinitionFileName() const
{
    return InLocation(QStringLiteral("myExternalDataDefinition.ini"));
}

QString CVistaledger::replaceQuotes(const QString& strOriginal)
{
    QString text = strOriginal;
    return text.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

QString CVistaledger::removeQuotes(const QString& strOriginal)
{
    QString text = strOriginal;
    return text.remove(QLatin1Char('"'));
}

bool CVistaledger::WriteMetaFile()
{
    QString text = QString::fromLatin1(kMetaTemplate);
    const QStringList pairs = {
        QStringLiteral("{LineCount+2}"), QString::number(qint64(m_lineCount) + 2),
        QStringLiteral("{LineCount}"), QString::number(m_lineCount),
        QStringLiteral("{Y}"), QString::number(m_firstDay.year()),
        QStringLiteral("{M}"), QString::number(m_firstDay.month()),
        QStringLiteral("{D}"), QString::number(m_firstDay.day()),
        QStringLiteral("{MonthName}"), ExportLocale::MonthName(m_firstDay.month()),
        QStringLiteral("{RunDateText}"), m_runDateText,
        QStringLiteral("{RunTimeText}"), m_runTimeText,
        QStringLiteral("{Profile}"), m_profile,
        QStringLiteral("{ReportTitle}"), m_reportTitle,
        QStringLiteral("{Title}"), m_title,
    };
    // One pass, so that a value holding a placeholder's text stays as it is.
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == QLatin1Char('{')) {
            for (qsizetype p = 0; p + 1 < pairs.size(); p += 2) {
                if (QStringView(text).mid(i).startsWith(pairs.at(p))) {
                    out += pairs.at(p + 1);
                    i += pairs.at(p).size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return SaveUtf8(MetaFileName(), out);
}

bool CVistaledger::WriteConfigFile()
{
    QString text = QString::fromLatin1(kConfigTemplate);
    text.replace(QLatin1String("{LineCount+1}"), QString::number(qint64(m_lineCount) + 1));
    text.replace(QLatin1String("{Y}"), QString::number(m_firstDay.year()));
    text.replace(QLatin1String("{M}"), QString::number(m_firstDay.month()));
    text.replace(QLatin1String("{D}"), QString::number(m_firstDay.day()));
    // The profile last: its text is the mission's own.
    text.replace(QLatin1String("{Profile}"), m_profile);
    m_configFileName = CommonProcs::FileNamePart(ConfigFileName());
    return SaveUtf8(ConfigFileName(), text);
}

bool CVistaledger::WriteDataFile()
{
    if (!m_hasTable)
        return false;
    qsizetype width = 0;
    for (const QStringList& row : m_table)
        width = qMax(width, row.size());
    QStringList header;
    for (qsizetype i = 0; i < width; ++i)
        header << QStringLiteral("Field_%1").arg(i);
    QString text = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QStringList& row : m_table) {
        for (qsizetype i = 0; i < row.size(); ++i)
            text += i + 1 < row.size() ? Quoted(row.at(i)) + QLatin1Char(',') : row.at(i);
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("\n,\"Total\",,\"-\",%1,\"%%CommonNA%%\",\"-\"\n").arg(qint64(m_lineCount) + 2);
    return SaveUtf8(DataFileName(), text);
}

bool CVistaledger::WriteDataFileFromMissionHistory(const QString& dataFilePath, bool bEngineTranslation)
{
    TraceScope trace(QLatin1String(kModule), QStringLiteral("WriteDataFileFromMissionHistory"));
    const bool external = !dataFilePath.trimmed().isEmpty();
    const QString output = external ? CommonProcs::PlatformPath(dataFilePath) : DataFileName();
    QString text;
    if (!external)
        text = QStringLiteral("runDate,runTime,Engine,Keyword,Url,IsSponsoredListing,IsFromUserDomain,StatusCode,"
                              "poeWithoutSponsored,nPage,poeWithSponsored,poeWithoutSponsoredCount,MatchesScanned\n");
    // Nothing is exported from a file that cannot be written.
    if (!CommonProcs::CreateParentFolders(output) || !SaveUtf8(output, text))
        return false;

    IniFile translation(ProgramFile(m_managerFolder, QStringLiteral("EngineTranslation.ini")));
    if (bEngineTranslation)
        translation.Load();

    CReportsDataFile history;
    if (!QFileInfo(m_historyFile).isFile() || !history.OpenDataFile(m_historyFile)) {
        Prompt::Message(m_historyFile + QStringLiteral("\r\r")
                            + CommonModule::GetLocalizedString(
                                3609, QStringLiteral("File is corrupted.  Unable to Export Data.  Recommendation: Create "
                                                     "a New Mission so a new History file will be built or restore file "
                                                     "AND Mission file from a backup.")),
                        PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(9333, QStringLiteral("Corrupt File")));
        return false;
    }
    const qint32 count = history.ResultCount();
    if (count == 0) {
        history.CloseDataFile();
        return false;
    }
    qint32 rows = 0;
    CReportsResult record;
    const auto take = [&](const CReportsResult& result) {
        if (result.Engine().isEmpty())
            return;
        const QDate day = OleDate::ToDateTime(result.RunDate()).date();
        if (day < m_firstDay || day > m_lastDay)
            return;
        const qint16 withSponsored = result.Position(0);
        if (withSponsored == -2 || withSponsored == -3 || withSponsored == -4)
            return;
        const QString engine = replaceQuotes(result.Engine());
        QString line = Quoted(external ? day.toString(QStringLiteral("yyyy-MM-dd")) : ExportLocale::ShortDate(day));
        line += QLatin1Char(',') + Quoted(m_runTimeText);
        line += QLatin1Char(',')
                + Quoted(bEngineTranslation ? translation.Value(QStringLiteral("SCEngineTranslationTable"), engine, engine)
                                            : engine);
        line += QLatin1Char(',') + Quoted(removeQuotes(result.Keyword()));
        line += QLatin1Char(',') + Quoted(replaceQuotes(result.Url()));
        line += QLatin1Char(',') + Quoted(result.IsSponsoredListing() ? QStringLiteral("True") : QStringLiteral("False"));
        line += QLatin1Char(',') + Quoted(result.IsFromUserDomain() ? QStringLiteral("False") : QStringLiteral("True"));
        line += QLatin1Char(',')
                + Quoted(result.StatusCode() == QLatin1String("SUCCESS") ? QStringLiteral("YES") : result.StatusCode());
        line += QLatin1Char(',') + Bare(withSponsored > 0 ? result.Page() : 0);
        line += QLatin1Char(',') + Bare(result.Position(1));
        // A search whose engine found no listings scanned none.
        line += QStringLiteral(",1,") +
                Bare(result.MatchesScanned() == CReportsResult::NoListings ? qint16(0) : result.MatchesScanned());
        text += line + QLatin1Char('\n');
        ++rows;
    };
    if (m_hasRanges) {
        for (const HistoryRange& range : m_ranges) {
            history.ReadFrom(range.position);
            for (qint32 i = 0; i < range.count && history.GetNextResult(record); ++i)
                take(record);
        }
    } else {
        for (qint32 i = 0; i < count && history.GetNextResult(record); ++i)
            take(record);
    }
    history.CloseDataFile();
    m_lineCount = rows;
    return SaveUtf8(output, text);
}

bool CVistaledger::ExportAllDB()
{
    const bool data = WriteDataFileFromMissionHistory(QString(), false);
    const bool config = WriteConfigFile();
    const bool meta = WriteMetaFile();
    if (!(data && config && meta))
        return false;
    return StartDataLoader();
}

bool CVistaledger::StartDataLoader()
{
    QString why;
    const VistaledgerLoader::Outcome outcome = VistaledgerLoader::Run(m_dataLocation, m_configFileName, &why);
    if (outcome == VistaledgerLoader::Outcome::Loaded)
        return true;
    m_loaderError = VistaledgerLoader::StartErrorText(why);
    if (GlobalModule::UnattendedRun())
        GlobalModule::UpdateLog(QString(), m_loaderError, QStringLiteral("Vistaledgers Error"));
    else
        Prompt::Message(m_loaderError, PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Vistaledgers Error"));
    return false;
}

QString CVistaledger::JoinName(QString& sConnectionName) const
{
    if (sConnectionName.isEmpty())
        sConnectionName = m_profile;
    return QStringLiteral("External_") + JoinSafe(sConnectionName) + QStringLiteral("_Report_data");
}

bool CVistaledger::WriteExternalDataMetaFile(QString& sConnectionName)
{
    const QString join = JoinName(sConnectionName);
    if (!QFileInfo::exists(ExternalDataDefinitionFileName()) && QFileInfo::exists(ExternalDataFileName()))
        QFile::remove(ExternalDataFileName());
    QString text = QString::fromLatin1(kDefinitionTemplate);
    text.replace(QLatin1String("{Join}"), join);
    text.replace(QLatin1String("{Profile}"), m_profile);
    return SaveAnsi(ExternalDataDefinitionFileName(), text);
}

bool CVistaledger::WriteEDSEKeyPhraseINIFile(QString& sConnectionName)
{
    const QString join = JoinName(sConnectionName);
    QString text = KeyPhraseTemplate();
    text.replace(QLatin1String("{Join}"), join);
    text.replace(QLatin1String("{Profile}"), m_profile);
    return SaveAnsi(InLocation(QStringLiteral("SCSearchPhraseJoin.ini")), text);
}

bool CVistaledger::WriteEDJoinIniFiles()
{
    IniFile info(ProgramFile(m_managerFolder, QStringLiteral("EDDefJoinInfo.ini")));
    info.Load();
    bool ok = false;
    const double joins = info.Value(QStringLiteral("EDDefJoinInfo"), QStringLiteral("numJoins"), QStringLiteral("0"))
                             .trimmed()
                             .toDouble(&ok);
    if (!ok || !(joins > 0)) {
        QString none;
        WriteEDSEKeyPhraseINIFile(none);
        return true;
    }
    const QString templateFile = ProgramFile(m_managerFolder, QStringLiteral("scjointhwk.ini"));
    const qint64 last = static_cast<qint64>(std::nearbyint(qMin(joins, 1000.0)));
    for (qint64 i = 1; i <= last; ++i) {
        const QString section = QStringLiteral("SCJoin%1").arg(i);
        const QString name = info.Value(section, QStringLiteral("iniFileName")).trimmed();
        if (!PlainFileName(name)) {
            TraceLog::Instance().Note(QStringLiteral("EDDefJoinInfo.ini: a join file that is no plain file name is skipped"));
            continue;
        }
        const QString target = InLocation(name);
        if (QFileInfo(templateFile).isFile()) {
            QFile::remove(target);
            QFile::copy(templateFile, target);
        }
        QFile file(target);
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            continue;
        QString text = TextCodec::Decode(file.readAll(), TextCodec::Windows1252);
        file.close();
        QStringList pairs = {QStringLiteral("<ProfileName>"), JoinSafe(m_title), QStringLiteral("<ProfileGUID>"), m_profile};
        for (const char* key : {"PrimaryColumn1", "ExtColumn1", "PrimaryColumn2", "ExtColumn2", "PrimaryColumn3",
                                "ExtColumn3", "PrimaryReportGUID"})
            pairs << QLatin1Char('<') + QLatin1String(key) + QLatin1Char('>') << info.Value(section, QLatin1String(key));
        for (qsizetype p = 0; p + 1 < pairs.size(); p += 2)
            text.replace(pairs.at(p), pairs.at(p + 1));
        FileSaver::Save(target, TextCodec::Encode(text + QStringLiteral("\r\n"), TextCodec::Windows1252));
    }
    return true;
}
