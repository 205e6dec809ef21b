/*
 * Turns the settings of an analysis into named values in a ConfigStore and back, and derives file
 * names for them. Save fills a fresh store with Write, marks it and writes it to disk; Load checks
 * the file, reports damage and hands the store to Read. Write keeps some settings twice, under a
 * second key or in another form, and Read falls back on several of these when the main key is
 * missing. A key's spelling and form must therefore match in both functions. The noise word
 * functions work on the user's store instead.
 */
#include "critic/critic_mission_file.h"

#include "critic/analyzer_info.h"
#include "critic/critic_comparison_page.h"
#include "critic/noise_word_list.h"
#include "critic/page_cache_names.h"
#include "platform/app_error.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/trace_log.h"
#include "reports/top_pages_list.h"
#include "services/compat.h"
#include "services/text_helpers.h"

#include <QFileInfo>
#include <cmath>

namespace CriticMissionFile {

namespace {

// Separates the entries of a list held in one value; Read expects the same separator that Write
// joins with.
const QString CrLf = QStringLiteral("\r\n");

// The words are fixed and not localised, because Read compares them exactly: a key written with
// YesNo must be tested for "Yes", not "True".
QString YesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QVariant Short(qint32 value)
{
    return QVariant::fromValue(static_cast<qint16>(value));
}

// The leading number of a text, written back in plain decimal form.
QString LeadingNumberText(const QString& text)
{
    double number = 0;
    try {
        number = Compat::Val(text);
    } catch (const AppError&) {
        number = 0;
    }
    if (!std::isfinite(number))
        number = 0;
    return Compat::NumberToText(number);
}

// Same rule as LeadingNumberText, but as a number: text refused with an AppError gives 0, so one
// bad value does not end the reading of a mission.
double LeadingNumber(const QString& text)
{
    try {
        const double number = Compat::Val(text);
        return std::isfinite(number) ? number : 0;
    } catch (const AppError&) {
        return 0;
    }
}

// A check-box value: the leading number, kept to 0, 1 and 2.
qint16 BoxValue(const QVariant& value)
{
    const double number = LeadingNumber(TextOf(value));
    // Cut down, not rounded: 1.9 gives 1, 0.9 gives 0, 7 gives 2 and a negative number gives 0.
    if (number >= 2)
        return 2;
    return number >= 1 ? 1 : 0;
}

qint32 Int32Value(const QVariant& value)
{
    const double number = LeadingNumber(TextOf(value));
    // The limits come first, since converting a double beyond the range of qint32 is undefined:
    // 3000000000 becomes 2147483647. What is left loses its fraction, so -1.9 gives -1.
    if (number >= 2147483647.0)
        return 2147483647;
    if (number <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<qint32>(number);
}

// Booleans as the file's readers take them: "True"/"False" in any case, or
// a number other than 0.
bool BoolValue(const QVariant& value)
{
    // A real boolean is taken as it is; the tests below are for values that come as text, where "
    // true " and "-1" both count as true.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || text.isEmpty())
        return false;
    return LeadingNumber(text) != 0;
}

} // namespace

// Booleans are spelled out here because QVariant turns them into lower-case "true" and "false",
// which Read's exact tests for "True" would miss.
QString TextOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return TrueFalse(value.toBool());
    return value.toString();
}

void Write(ConfigStore& store, const CriticMissionValues& v, const CAnalyzerInfo& request,
           const QString& editorPath)
{
    // Cleaned once and stored under both TopXXCount and InfoCompareToPages, so the two agree.
    const QString topCount = LeadingNumberText(v.TopXXCount);
    // Null without requested pages; InfoCompareURL and InfoComparePathName are then written empty.
    const CCriticComparisonPage* firstRequested =
        request.ComparisonPages.Count() > 0 ? request.ComparisonPages.Item(0) : nullptr;

    store.Set(QStringLiteral("InfoPageName"), v.InfoPageName);
    store.Set(QStringLiteral("InfoSearchPosition"), QVariant::fromValue<qint32>(v.InfoSearchPosition));
    store.Set(QStringLiteral("TopXXCount"), topCount);
    store.Set(QStringLiteral("InfoActionChoice"), Short(v.InfoActionChoice));
    store.Set(QStringLiteral("CompareToTopXX"), Short(v.CompareToTopXX));
    store.Set(QStringLiteral("ExcludeChanged"), Short(v.ExcludeChanged));
    store.Set(QStringLiteral("PageName"), v.PageName);
    store.Set(QStringLiteral("SearchEngine"), v.SearchEngine);
    store.Set(QStringLiteral("ScanTopXX"), Short(v.ScanTopXX));
    store.Set(QStringLiteral("CompareToEngineStats"), Short(v.CompareToEngineStats));
    store.Set(QStringLiteral("CheckLinkPop"), YesNo(v.CheckLinkPop));
    store.Set(QStringLiteral("PartialMatches"), YesNo(v.PartialMatches));
    store.Set(QStringLiteral("CaseSensitive"), YesNo(v.CaseSensitive));
    store.Set(QStringLiteral("DontAskCaseSensitive"), v.DontAskCaseSensitive);
    store.Set(QStringLiteral("Keywords"), v.Keywords);
    store.Set(QStringLiteral("KeywordIndex"), QVariant::fromValue<qint32>(v.KeywordIndex));
    store.Set(QStringLiteral("SelectedKeyword"), v.SelectedKeyword);
    // The first page alone is kept beside the full list; Read takes it when ComparisonPages is
    // missing.
    store.Set(QStringLiteral("ComparePage"), v.ComparisonPages.isEmpty() ? QString() : v.ComparisonPages.first());
    store.Set(QStringLiteral("ComparisonPages"), v.ComparisonPages.join(CrLf));
    store.Set(QStringLiteral("CompareToList"), YesNo(v.CompareToList));
    store.Set(QStringLiteral("HideComparisonStatistics"), Short(v.HideComparisonStatistics));
    store.Set(QStringLiteral("HideTopXXStatistics"), Short(v.HideTopXXStatistics));
    store.Set(QStringLiteral("SummarizeAnalysis"), YesNo(v.SummarizeAnalysis));
    store.Set(QStringLiteral("EditPageName"), v.EditPageName);
    store.Set(QStringLiteral("OptViewPage0"), v.OptViewPage0);
    store.Set(QStringLiteral("OptViewPage1"), v.OptViewPage1);
    store.Set(QStringLiteral("EditorPath"), editorPath);
    store.Set(QStringLiteral("DomainName"), v.DomainName);
    store.Set(QStringLiteral("ResultsPath"), v.ResultsPath);
    store.Set(QStringLiteral("MissionName"), v.MissionName);
    store.Set(QStringLiteral("QuotesQuestion"), TrueFalse(v.QuotesQuestion));
    store.Set(QStringLiteral("EngineType"), QVariant::fromValue<qint32>(v.EngineType));
    store.Set(QStringLiteral("EngineImportance"), QVariant::fromValue<qint32>(v.EngineImportance));
    store.Set(QStringLiteral("EngineGeo"), QVariant::fromValue<qint32>(v.EngineGeo));
    store.Set(QStringLiteral("EngineRegion"), v.EngineRegion);
    store.Set(QStringLiteral("DontAnalyzeAreas"), QVariant::fromValue<qint32>(v.DontAnalyzeAreas));
    store.Set(QStringLiteral("NoiseWordSize"), v.NoiseWordSize);
    store.Set(QStringLiteral("IgnoreNoiseWords"), Short(v.IgnoreNoiseWords));
    store.Set(QStringLiteral("IgnoreSmallWords"), Short(v.IgnoreSmallWords));
    // Only 1 counts as on in the flags derived from a box; its third state, 2, is written as "No"
    // or "False".
    store.Set(QStringLiteral("DisplaySearchScores"), YesNo(v.CompareToEngineStats == 1));
    store.Set(QStringLiteral("InfoAnalyzeChoice1"), TrueFalse(v.CompareToEngineStats == 1));
    // Taken from the request, not from v.ComparisonPages, so it can differ from the list stored
    // above.
    store.Set(QStringLiteral("InfoAnalyzeChoice2"), TrueFalse(request.ComparisonPages.Count() > 0));
    store.Set(QStringLiteral("InfoAnalyzeChoice3"), TrueFalse(v.CompareToTopXX == 1));
    store.Set(QStringLiteral("InfoAnalyzeChoice4"), TrueFalse(v.ExcludeChanged == 1));
    store.Set(QStringLiteral("InfoCompareToPages"), topCount);
    store.Set(QStringLiteral("InfoAnalyzeRequest"), QVariant::fromValue<qint32>(request.AnalyzeRequest));
    store.Set(QStringLiteral("InfoAnalyzeAction"), QStringLiteral("0"));
    store.Set(QStringLiteral("InfoPartialMatch"), Short(request.Page_PartialMatch));
    store.Set(QStringLiteral("InfoSummarize"), Short(request.Page_Summarize));
    store.Set(QStringLiteral("InfoSearchKeywords"), v.Keywords);
    store.Set(QStringLiteral("InfoSearchEngine"), v.SearchEngine);
    store.Set(QStringLiteral("InfoCompareURL"), firstRequested ? firstRequested->Url : QString());
    store.Set(QStringLiteral("InfoComparePathName"), firstRequested ? firstRequested->FilePath : QString());
    store.Set(QStringLiteral("InfoURLIn"), request.Page_URLIn);
    store.Set(QStringLiteral("InfoOriginalLocation"), request.Page_OriginalLocation);
    store.Set(QStringLiteral("TemplateTheme"), v.TemplateTheme);
}

CriticMissionValues Read(const ConfigStore& store, const QString& defaultTemplateTheme)
{
    // Passes each value through TextOf, so a flag stored as a boolean and one stored as text
    // compare alike.
    auto text = [&](const char* key, const QString& defaultValue = {}) {
        return TextOf(store.Get(QLatin1StringView(key), defaultValue));
    };
    auto value = [&](const char* key, const QVariant& defaultValue) {
        return store.Get(QLatin1StringView(key), defaultValue);
    };

    CriticMissionValues v;
    v.PageName = text("PageName");
    v.DontAnalyzeAreas = Int32Value(value("DontAnalyzeAreas", 0));
    v.EngineType = Int32Value(value("EngineType", 0));
    v.EngineImportance = Int32Value(value("EngineImportance", 0));
    v.EngineGeo = Int32Value(value("EngineGeo", 1));
    v.EngineRegion = text("EngineRegion");
    v.SearchEngine = text("SearchEngine");
    // Supplies the default for a missing CompareToEngineStats, so a file with only this "Yes"
    // still switches that box on.
    const bool displayScores = text("DisplaySearchScores") == u"Yes";
    v.CompareToEngineStats = BoxValue(value("CompareToEngineStats", displayScores ? 1 : 0));
    v.IgnoreNoiseWords = BoxValue(value("IgnoreNoiseWords", 1));
    v.NoiseWordSize = LeadingNumberText(text("NoiseWordSize", QStringLiteral("2")));
    v.IgnoreSmallWords = BoxValue(value("IgnoreSmallWords", 0));
    v.CheckLinkPop = text("CheckLinkPop") == u"Yes";
    v.PartialMatches = text("PartialMatches") == u"Yes";
    // Earlier versions kept the phrases comma-separated.
    v.Keywords = text("Keywords").replace(QStringLiteral(", "), CrLf);
    v.KeywordIndex = Int32Value(value("KeywordIndex", 0));
    v.SelectedKeyword = text("SelectedKeyword");

    QString pages = text("ComparisonPages", text("ComparePage"));
    // The pair becomes a single CR, so that lists with either line ending split alike.
    pages.replace(CrLf, QStringLiteral("\r"));
    QStringList items;
    const qint32 count = GlobalModule::Split(pages, items, QStringLiteral("\r"));
    // The pieces are taken from 1 to count; item 0 is not one of them.
    for (qint32 i = 1; i <= count; ++i)
        v.ComparisonPages.append(items.at(i));
    const QString compareToList = text("CompareToList");
    // Pages without a stored answer mean yes; a stored "No" stays no even with pages.
    v.CompareToList = (!v.ComparisonPages.isEmpty() && compareToList.isEmpty()) || compareToList == u"Yes";

    v.HideComparisonStatistics = BoxValue(value("HideComparisonStatistics", 0));
    v.HideTopXXStatistics = BoxValue(value("HideTopXXStatistics", 0));
    v.SummarizeAnalysis = text("SummarizeAnalysis") == u"Yes";
    v.EditPageName = text("EditPageName");
    v.CaseSensitive = text("CaseSensitive") == u"Yes";
    v.DomainName = text("DomainName");
    v.ResultsPath = text("ResultsPath");
    v.MissionName = text("MissionName");
    // Tries TopXXCount, then InfoCompareToPages, then "0". It must be read before CompareToTopXX,
    // whose default is 1 for a count such as "10" and 0 for "0".
    v.TopXXCount = text("TopXXCount", text("InfoCompareToPages", QStringLiteral("0")));
    v.CompareToTopXX = BoxValue(value("CompareToTopXX", LeadingNumber(v.TopXXCount) != 0 ? 1 : 0));
    // Without its own key the box is off just when InfoAnalyzeChoice4 says "False"; with neither
    // key it is on.
    v.ExcludeChanged = BoxValue(value("ExcludeChanged", text("InfoAnalyzeChoice4") == u"False" ? 0 : 1));
    v.ScanTopXX = BoxValue(value("ScanTopXX", 1));
    v.TemplateTheme = text("TemplateTheme", defaultTemplateTheme);
    v.OptViewPage0 = text("OptViewPage0") == u"True";
    v.OptViewPage1 = text("OptViewPage1") == u"True";

    v.InfoPageName = text("InfoPageName");
    v.InfoSearchPosition = Int32Value(value("InfoSearchPosition", 0));
    v.InfoActionChoice = static_cast<qint16>(Int32Value(value("InfoActionChoice", 0)));
    v.DontAskCaseSensitive = BoolValue(value("DontAskCaseSensitive", false));
    v.QuotesQuestion = text("QuotesQuestion") == u"True";
    return v;
}

bool Save(const QString& path, const CriticMissionValues& values, const CAnalyzerInfo& request,
          const QString& editorPath)
{
    TraceScope trace("frmAnalyzer", "Function SaveMission", {{"sPath", path}});
    ConfigStore store;
    Write(store, values, request, editorPath);
    // Works on the filled store, so a new key belongs in Write, ahead of this call.
    MissionFileDamage::MarkEnds(store);
    return store.Save(path, QString());
}

bool Load(const QString& path, CriticMissionValues& values, const QString& defaultTemplateTheme, QString* damage)
{
    TraceScope trace("frmAnalyzer", "Function LoadCriticMission", {{"filenamein", path}});
    // A folder or a missing file ends here; whenever the result is false, neither values nor
    // damage has been touched.
    if (!QFileInfo(path).isFile())
        return false;
    ConfigStore store;
    if (!store.Load(path, QString()))
        return false;
    // Damage is reported, not treated as a failure: the values are still read and the result is
    // true, so a caller who needs to know must pass damage.
    const QString found = MissionFileDamage::Check(store, path);
    if (damage)
        *damage = found;
    values = Read(store, defaultTemplateTheme);
    return true;
}

QString NoiseWordsInUse(const ConfigStore& userStore, const QString& engineName, bool& custom)
{
    const QString own = userStore.Get(QStringLiteral("NoiseWords"), QString()).toString();
    // An empty list counts as none, so custom is false and the engine's default list is used.
    custom = !own.isEmpty();
    return custom ? own : NoiseWordList::DefaultListOf(engineName);
}

void KeepNoiseWords(ConfigStore& userStore, bool customNoiseWords, const QString& noiseWords)
{
    if (customNoiseWords) {
        userStore.Set(QStringLiteral("NoiseWords"), noiseWords);
        return;
    }
    // Removing the key, rather than storing the default words, lets NoiseWordsInUse follow the
    // default list of whichever engine it is asked for.
    userStore.Delete(QStringLiteral("NoiseWords"));
    userStore.Save();
}

QString SuggestedFileName(const QString& domain, const QString& page)
{
    QString suggested = ModAnalyzer::MakeShortDomainName(domain) + u'_' + ModAnalyzer::MakeShortName(page);
    // Cuts from the last dot of the joined text: "site_page.html" becomes "site_page". The new
    // ending is added after the final shortening, so that it stays whole.
    const qsizetype dot = suggested.lastIndexOf(u'.');
    if (dot >= 0)
        suggested.truncate(dot);
    return ModAnalyzer::MakeShortName(suggested) + QStringLiteral(".cmis");
}

QString WithMissionExtension(const QString& path)
{
    if (path.contains(QStringLiteral("cmis"), Qt::CaseInsensitive))
        return path;
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "my.dir/report" becomes
    // "my.dir/report.cmis", while "my.dir/report.txt" has its ending replaced. With neither dot
    // nor separator both are -1, and the ending is added.
    if (dot <= separator)
        return path + QStringLiteral(".cmis");
    return path.left(dot) + QStringLiteral(".cmis");
}

} // namespace CriticMissionFile
