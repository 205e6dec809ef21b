/*
 * Turns the figures of an analysed page into rows of a comma-separated export file. The exporting
 * methods read areas, page properties and link counts from the request and its documents and pass
 * them to WriteRow, mostly through WriteRowAndCopy, which can add a second row under a "Pos. 1-10"
 * label. WriteRow adds date, time and the request's details, and DoExport makes the 19 fields and
 * writes the line. DeepSearchState is shared beyond one exporter: it holds the open file, the last
 * page ID and the page's word totals, which DoExport changes as rows pass. Row order therefore
 * matters, since a change of local path starts a new page ID.
 */
#include "critic/analysis_flags.h"
#include "critic/deep_search_export.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/file.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "critic/deep_search_state.h"
#include "critic/mod_analyzer.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/ole_date.h"
#include "platform/common_procs.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "services/text_helpers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

const QString Module = QStringLiteral("CCriticAnalyzer");
const QString CopySuffix = QStringLiteral(" Pos. 1-10");

// The areas whose Words count into the page's word totals.
bool CountsPageWords(const QString& area)
{
    // The names are compared exactly, letter case included. "Input Hidden", the totals rows and
    // the page properties are not in the list, so their words leave the page's totals as they
    // were.
    static const QStringList counted = {
        QStringLiteral("Title"),   QStringLiteral("Meta Keywords"), QStringLiteral("Meta Description"),
        QStringLiteral("Head Text"), QStringLiteral("Heading"),     QStringLiteral("Link Text"),
        QStringLiteral("Url"),     QStringLiteral("Alt"),           QStringLiteral("Comment"),
        QStringLiteral("Body Text"),
    };
    return counted.contains(area);
}

// A text field of a row: no commas (the field separator) and no line breaks
// (the row separator), blanks trimmed at both ends.
QString TextField(const QString& text)
{
    QString cleaned = text;
    // Only the line breaks are dealt with here; commas and the outer blanks are left to
    // StripCommas below. Without this loop a keyword or title holding a line break would cut its
    // row in two.
    for (QChar& c : cleaned) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return DeepSearchExport::StripCommas(cleaned);
}

// A number field: trimmed, cut before its first "%", written with "." as the
// decimal point. A number in the user's form (FixPercent's) has its decimal
// separator made "." and its grouping dropped; any other comma is dropped, so
// a number never splits its row.
QString NumberField(const QString& text)
{
    QString number = text.trimmed();
    const qsizetype percent = number.indexOf(u'%');
    // Everything from the "%" on goes, so a localized percent ending does no harm. The second trim
    // below is for a form such as "12 %", which would otherwise keep its inner blank.
    if (percent >= 0)
        number.truncate(percent);
    number = number.trimmed();
    const QString separator = TextCodec::DecimalSeparator();
    // Only a text that holds the user's separator is taken to be in the user's form. With "," as
    // the separator, "1.234,5%" becomes "1234.5", while "12.5" from OneDecimal has no "," and
    // keeps its point. The points must go before the separator is replaced, or the new decimal
    // point would be removed with them.
    if (separator != QLatin1String(".") && !separator.isEmpty() && number.contains(separator)) {
        number.remove(u'.'); // a grouping mark beside the user's decimal separator
        number.replace(separator, QStringLiteral("."));
    }
    number.remove(u',');
    return number;
}

// The leading number of a text with "." as its decimal point; 0 when none.
double LeadingNumber(const QString& text)
{
    // Finds the longest start that looks like a number: a sign, digits and at most one point.
    // "1.2.3" gives 1.2, and a lone "-" or an empty text fails the conversion and gives 0.
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    bool point = false;
    while (end < text.size() && (text.at(end).isDigit() || (!point && text.at(end) == u'.'))) {
        if (text.at(end) == u'.')
            point = true;
        ++end;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

// "###0.0" and "####0.0": one decimal, "." as the point, no grouping.
QString OneDecimal(double value)
{
    // The C locale keeps the point a "." whatever the user's settings are, so NumberField passes
    // the result through unchanged.
    return Compat::Format(value, QStringLiteral("###0.0"), QLocale::c());
}

QString Localized(qint32 id, const QString& text)
{
    return CommonModule::GetLocalizedString(id, text);
}

QString EngineDefinition(const QString& engine, const QString& name)
{
    // An engine without this entry gives an empty text, which DoExportForDeepSearch takes as "not
    // defined".
    return GlobalModule::EngineConfig().Get(CommonProcs::EngineKey(engine + name), QString()).toString();
}

} // namespace

DeepSearchExport::DeepSearchExport(CAnalyzerInfo& request, CCriticDocuments& documents, qint16 searchWordCount)
    : m_request(request), m_documents(documents), m_searchWordCount(searchWordCount)
{
}

QString DeepSearchExport::StripCommas(const QString& strin)
{
    QString text = strin;
    // A comma becomes a blank and does not just vanish, so "red,blue" stays two words, "red blue".
    text.replace(u',', u' ');
    return ModAnalyzer::TrimSpaces(text);
}

// Joins the area name and the range its position falls in: "Title" at 7 gives "Title Pos 06-10".
// Positions 31 to 50, those above 60 and those below 1 have no range and give "Not in Range"
// alone, without the area name.
QString DeepSearchExport::GetDisplayArea(const QString& areain, qint16 posin)
{
    QString bucket;
    if (posin == 1)
        bucket = QStringLiteral("Pos 01");
    else if (posin >= 2 && posin <= 5)
        bucket = QStringLiteral("Pos 02-05");
    else if (posin >= 6 && posin <= 10)
        bucket = QStringLiteral("Pos 06-10");
    else if (posin >= 11 && posin <= 20)
        bucket = QStringLiteral("Pos 11-20");
    else if (posin >= 21 && posin <= 30)
        bucket = QStringLiteral("Pos 21-30");
    else if (posin >= 51 && posin <= 60)
        bucket = QStringLiteral("Pos 51-60");
    else
        return QStringLiteral("Not in Range");
    return areain.trimmed() + u' ' + bucket;
}

// The letter leads each row, so sorting the lines brings the areas into this table's order. A name
// that is not in the table sorts behind them all under "Z" and its own first letter: "Uses frames"
// gives "ZU", and an empty name gives "Z".
QString DeepSearchExport::SortKey(const QString& area)
{
    static const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("Title"), QStringLiteral("A")},
        {QStringLiteral("Meta Keywords"), QStringLiteral("B")},
        {QStringLiteral("Meta Description"), QStringLiteral("C")},
        {QStringLiteral("Head Text"), QStringLiteral("D")},
        {QStringLiteral("Heading"), QStringLiteral("E")},
        {QStringLiteral("Link Text"), QStringLiteral("F")},
        {QStringLiteral("Url"), QStringLiteral("G")},
        {QStringLiteral("Alt"), QStringLiteral("H")},
        {QStringLiteral("Comment"), QStringLiteral("I")},
        {QStringLiteral("Input Hidden"), QStringLiteral("J")},
        {QStringLiteral("Body Text"), QStringLiteral("K")},
        {QStringLiteral("TOP 01-10 TOTALS"), QStringLiteral("L")},
        {QStringLiteral("TOP 11-30 TOTALS"), QStringLiteral("M")},
        {QStringLiteral("TOP 51-60 TOTALS"), QStringLiteral("N")},
        {QStringLiteral("Unclassified"), QStringLiteral("Q")},
    };
    for (const auto& key : keys) {
        if (key.first == area)
            return key.second;
    }
    return QStringLiteral("Z") + area.left(1);
}

void DeepSearchExport::DoExportforSearch(const QString& f0in, const QString& f0ain, const QString& f1in,
                                         const QString& f2in, const QString& f3in, const QString& f4in,
                                         const QString& f4ina, const QString& f5in, const QString& f5inb,
                                         const QString& f5inc, const QString& f6in, const QString& f7in,
                                         const QString& f8in, const QString& f9in, const QString& f10in)
{
    // The order in the braces is the index order DoExport reads by. The false marks an original
    // row, so its words are counted.
    DoExport({f0in, f0ain, f1in, f2in, f3in, f4in, f4ina, f5in, f5inb, f5inc, f6in, f7in, f8in, f9in, f10in}, false);
}

// Needs 15 texts in this order: 0 date, 1 time, 2 engine, 3 keywords, 4 position, 5 original
// location, 6 local path, 7 area, 8 display area, 9 type, 10 frequency, 11 words, 12 weight, 13
// prominence, 14 other. An AppError thrown on the way leaves before the line is written. The page
// ID and word totals are updated even when no export file is open.
void DeepSearchExport::DoExport(const QStringList& f, bool copy)
{
    TraceScope trace(Module, QStringLiteral("Sub DoExportforSearch"),
                     {{QStringLiteral("Area"), f.at(7)}, {QStringLiteral("Display Area"), f.at(8)}});
    try {
        DeepSearchState& state = DeepSearchState::Instance();
        // 1. Page ID: the first row of this analyser, and a row of another
        //    local copy, take the next one, which the settings file covers at once.
        if (m_firstRow || f.at(6) != m_sLastLocalPath) {
            // The flag gives the first row an ID even if its path equals the remembered one. Later
            // rows with the same path share that ID, which ties all rows of one page together.
            m_firstRow = false;
            m_sLastLocalPath = f.at(6);
            // At 2147483647 there is no further ID in the range of qint32, so the row is given up
            // before NextPageID is called.
            if (state.LastPageID == std::numeric_limits<qint32>::max())
                throw AppError(6, QStringLiteral("Overflow"), Module);
            state.NextPageID();
        }
        // 2. Sort key and word totals (a "Pos. 1-10" copy adds no words).
        const QString area = f.at(7);
        if (!copy && CountsPageWords(area)) {
            // The conversion below accepts only "." as the decimal point, so the text must go
            // through NumberField first. An empty or non-numeric count in a counted area raises
            // the type mismatch and the row is not written; in other areas the text is not
            // checked.
            const QString wordsText = NumberField(f.at(11));
            bool ok = false;
            const double words = wordsText.toDouble(&ok);
            if (!ok)
                throw AppError(13, QStringLiteral("Type mismatch"), Module);
            // In the default rounding mode a half goes to the even neighbour: 2.5 words count as
            // 2, and 3.5 as 4.
            const qint32 whole = static_cast<qint32>(std::nearbyint(words));
            state.PageWords += whole;
            if (area == QLatin1String("Body Text"))
                state.BodyTextWords += whole;
            // Engine and location are kept from the latest counted row, so they belong to the page
            // whose words are being added up.
            state.WarnEngine = f.at(2);
            state.WarnURL = f.at(5);
        }
        // 3.-5. The 19 fields.
        QStringList row;
        // The finished row holds the sort key at 0, the first seven inputs at 1 to 7, the page ID
        // and export ID at 8 and 9, area, display area and type at 10 to 12, the five numbers at
        // 13 to 17 and the match flag at 18. Inserting a field shifts the index used for the flag
        // below.
        row << SortKey(area).trimmed();
        for (int i = 0; i <= 6; ++i)
            row << TextField(f.at(i));
        row << QString::number(state.LastPageID) << TextField(state.ExportID);
        for (int i = 7; i <= 9; ++i)
            row << TextField(f.at(i));
        for (int i = 10; i <= 14; ++i)
            row << NumberField(f.at(i));
        // Index 13 is the frequency after NumberField. "2.0" sets the flag to "1"; "0.0" or an
        // empty text gives "0".
        row << (LeadingNumber(row.at(13)) > 0 ? QStringLiteral("1") : QStringLiteral("0"));
        // 6. One line of the export file.
        if (state.ExportFile && state.ExportFile->IsOpen())
            state.ExportFile->WriteLine(row.join(u','));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QString DeepSearchExport::Display(const QString& area) const
{
    const qint32 position = m_request.Page_SearchPosition;
    // The range is tested before narrowing to 16 bits. Otherwise a position such as 65537 would
    // wrap to 1 and be filed under "Pos 01".
    if (position > std::numeric_limits<qint16>::max() || position < std::numeric_limits<qint16>::min())
        throw AppError(6, QStringLiteral("Overflow"), Module);
    return GetDisplayArea(area, static_cast<qint16>(position));
}

void DeepSearchExport::WriteRow(const QString& area, const QString& displayArea, const QString& type,
                                const QString& frequency, const QString& words, const QString& weight,
                                const QString& prominence, const QString& other, bool copy)
{
    // The clock is read for every row, as a system date: the real clock gives
    // it without a local date-time, whose making looks at the time zone's
    // file each time. The texts show the minute at most, so they are made
    // again only when the minute (or the locale) has changed.
    static QDate stampDay;
    // These statics are shared by all exporters, so the texts made for one page serve the next one
    // within the same minute.
    static int stampMinute = -1;
    static QString stampLocale;
    static QString dateText;
    static QString timeText;
    const double now = Clock::Instance().NowOleDate();
    QDate day;
    QTime time;
    OleDate::ToDateAndTime(now, &day, &time);
    // Minutes are counted from midnight, so 14:05 gives 845. An invalid time gives -1, the same as
    // the starting value of stampMinute; the test for an empty dateText below still makes the
    // texts on the first call.
    const int minute = time.isValid() ? time.hour() * 60 + time.minute() : -1;
    const QString localeName = QLocale().name();
    if (day != stampDay || minute != stampMinute || localeName != stampLocale || dateText.isEmpty()) {
        stampDay = day;
        stampMinute = minute;
        stampLocale = localeName;
        dateText = Compat::FormatDate(now, QStringLiteral("mm/dd/yyyy"));
        timeText = Compat::FormatDate(now, QStringLiteral("Short Time"));
    }
    // The order must match the indexes DoExport uses. Engine, keywords, position and paths are
    // read from the request at this moment, so a caller that changes the request changes the rows
    // that follow.
    DoExport({dateText, timeText,
              m_request.Page_SearchEngine, m_request.Page_SearchKeywords, QString::number(m_request.Page_SearchPosition),
              m_request.Page_OriginalLocation, m_request.Page_FilePath_Name, area, displayArea, type, frequency, words,
              weight, prominence, other},
             copy);
}

// Writes the row under its real range, such as "Title Pos 06-10", and on demand again as "Title
// Pos. 1-10". The copy is marked so that DoExport does not add the same words twice, and it shares
// the page ID because its local path is the same.
void DeepSearchExport::WriteRowAndCopy(const QString& area, const QString& type, const QString& frequency,
                                       const QString& words, const QString& weight, const QString& prominence,
                                       const QString& other)
{
    // Display can throw for a position outside 16 bits. That happens outside DoExport's own try
    // block, so the error reaches the caller and neither row is written.
    WriteRow(area, Display(area), type, frequency, words, weight, prominence, other, false);
    if (WantsCopy())
        WriteRow(area, area + CopySuffix, type, frequency, words, weight, prominence, other, true);
}

// Writes a row for each run of the area that has a full or partial match, if details are wanted.
// An area that is missing or has no runs gets one row of zeros instead. An area whose runs all
// lack a match gets no row here; ExportAreaSummary still reports it.
void DeepSearchExport::ExportArea(const CCriticDocument& doc, qint32 CurrentAreaIn)
{
    TraceScope trace(Module, QStringLiteral("Sub ExportArea"), {{QStringLiteral("CurrentAreaIn"), CurrentAreaIn}});
    try {
        const CCriticDocumentArea* area = doc.AreasIfAny() ? doc.AreasIfAny()->Find(CurrentAreaIn) : nullptr;
        const QString name = CriticArea::AreaTypeName(CurrentAreaIn);
        const bool open = AnalysisFlags::Instance().g_bDeepSearchExportOpen;
        if (PrintDetail() && area) {
            for (const auto& run : area->Runs()) {
                if (run->FullMatchCount <= 0 && run->PartialMatchCount <= 0)
                    continue;
                // The weight belongs to the single run, but the prominence is that of the whole
                // area, so it repeats on each of the area's rows.
                const QString weight = GlobalModule::FixPercent(double(run->Weight()));
                const QString prominence = GlobalModule::FixPercent(double(area->Prominence()));
                if (open)
                    WriteRowAndCopy(name, QString(), OneDecimal(run->FullMatchCount + run->PartialMatchCount),
                                    OneDecimal(run->WordCount), weight, prominence, QStringLiteral("0"));
            }
        }
        // This does not depend on PrintDetail. The zero row keeps the area present in the export,
        // and its "0" words add nothing to the page's totals.
        if ((!area || area->Runs().isEmpty()) && open) {
            const QString zero = QStringLiteral("0");
            WriteRowAndCopy(name, QString(), zero, zero, zero, zero, zero);
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

float DeepSearchExport::GetProminenceTotals(const CCriticDocument& oCriticDoc, qint32 AreaType, float& lFreqout,
                                            float& lWordsout, float& lWeightout)
{
    // The averages are looked up under the area type with the PromTotals bit set, except for body
    // text, which is looked up under its plain type.
    if (AreaType != CriticArea::BodyText)
        AreaType |= CriticArea::PromTotals;
    const CCriticDocumentArea* area = oCriticDoc.AreasIfAny() ? oCriticDoc.AreasIfAny()->Find(AreaType) : nullptr;
    // The three output values are not touched on this path, so the caller must set them
    // beforehand; ExportAreaSummary starts them at 0.
    if (!area)
        return 0;
    lFreqout = area->AvgFrequency();
    lWordsout = area->AvgWordCount();
    lWeightout = area->AvgWeight();
    return area->Prominence();
}

void DeepSearchExport::ExportAreaSummary(qint32 AreaType)
{
    TraceScope trace(Module, QStringLiteral("Sub ExportAreaSummary"), {{QStringLiteral("AreaType"), AreaType}});
    try {
        // This is a bit test, so a combined type that includes InputHidden is left out as well.
        if (AreaType & CriticArea::InputHidden)
            return;
        const bool open = AnalysisFlags::Instance().g_bDeepSearchExportOpen;
        const QString name = CriticArea::AreaTypeName(AreaType);
        const QString separator = TextCodec::DecimalSeparator();
        for (const CCriticDocument* doc : m_documents.Enumerate()) {
            const CCriticDocumentArea* area = doc->AreasIfAny() ? doc->AreasIfAny()->Find(AreaType) : nullptr;
            float frequency = 0;
            float words = 0;
            float weight = 0;
            // The plain area decides whether there was a match, while the figures written come
            // from the totals area that GetProminenceTotals looks up. If that one is missing, the
            // row shows zeros.
            if (area && (area->FullMatchCount() > 0 || area->PartialMatchCount() > 0)) {
                const float prominence = GetProminenceTotals(*doc, AreaType, frequency, words, weight);
                if (open)
                    WriteRowAndCopy(name, QString(), OneDecimal(frequency), OneDecimal(words),
                                    GlobalModule::FixPercent(double(weight)),
                                    GlobalModule::FixPercent(double(prominence)), QStringLiteral("0"));
                continue;
            }
            // A document without matches still reports its average word count, or 0 if it lacks
            // the area.
            words = area ? area->AvgWordCount() : 0;
            if (!open)
                continue;
            // The zeros are built in the user's form because NumberField converts them back: with
            // "," as the separator, "0,0%" ends up as "0.0" in the file.
            const QString zeroPercent = QStringLiteral("0") + separator + Localized(12366, QStringLiteral("0%"));
            WriteRow(name, Display(name), QString(), QStringLiteral("0") + separator + QStringLiteral("0"),
                     Compat::Format(double(words), QStringLiteral("0"), QLocale::c()), zeroPercent, zeroPercent,
                     QStringLiteral("0"), false);
            if (WantsCopy()) {
                const QString copyPercent = QStringLiteral("0") + separator + QStringLiteral("0%");
                WriteRow(name, name + CopySuffix, QString(), QStringLiteral("0") + separator + QStringLiteral("0"),
                         OneDecimal(words), copyPercent, copyPercent, QStringLiteral("0"), true);
            }
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Writes one row for the first value and a second one if sParam2 is not empty. Nothing is written
// while the export is closed or the main document has no areas. The figures before the value are
// zeros, so the match flag of these rows is "0".
void DeepSearchExport::ExportSearchData(const QString& sPropertyName, const QString& sParam1, const QString& sParam2)
{
    TraceScope trace(Module, QStringLiteral("Sub ExportSearchData"),
                     {{QStringLiteral("sPropertyName"), sPropertyName}});
    try {
        if (!m_documents.MainDocumentIfAny() || !m_documents.MainDocumentIfAny()->AreasIfAny() ||
            m_documents.MainDocumentIfAny()->AreasIfAny()->Count() == 0 || !AnalysisFlags::Instance().g_bDeepSearchExportOpen)
            return;
        if (m_sYesText.isEmpty())
            m_sYesText = Localized(3300, QStringLiteral("Yes"));
        if (m_sNoText.isEmpty())
            m_sNoText = Localized(3301, QStringLiteral("No"));
        // The localized "Yes" and "No" become 1 and 0, which makes the column the same in every
        // language. Other values, such as a repeat count, pass through as they are.
        auto value = [&](const QString& param) {
            if (param == m_sYesText)
                return QStringLiteral("1");
            if (param == m_sNoText)
                return QStringLiteral("0");
            return param;
        };
        const QString zero = QStringLiteral("0");
        const QString other = QStringLiteral("Other");
        WriteRowAndCopy(sPropertyName, other, zero, zero, zero, zero, value(sParam1));
        if (!sParam2.isEmpty())
            WriteRowAndCopy(sPropertyName, other, zero, zero, zero, zero, value(sParam2));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Writes the link count first, then the rows drawn from the page's address. The count is asked of
// the request's own engine if that has a "PopularityLink" entry, otherwise of LinkPopEngine.
void DeepSearchExport::DoExportForDeepSearch(CDataStore* sekbin)
{
    TraceScope trace(Module, QStringLiteral("Sub DoExportForDeepSearch"));
    // The link-popularity engine may stand in for the request's engine; the
    // request gets its own engine back however this ends.
    struct EngineRestore {
        CAnalyzerInfo& request;
        QString engine;
        // Stays false unless the engine was really exchanged, so the destructor leaves an
        // unchanged request alone.
        bool swapped = false;
        ~EngineRestore()
        {
            if (swapped)
                request.Page_SearchEngine = engine;
        }
    } restore{m_request, m_request.Page_SearchEngine};
    try {
        const QString zero = QStringLiteral("0");
        const QString other = QStringLiteral("Other");
        QString pattern = EngineDefinition(m_request.Page_SearchEngine, QStringLiteral("PopularityLink"));
        if (pattern.isEmpty()) {
            pattern = EngineDefinition(m_request.LinkPopEngine, QStringLiteral("PopularityLink"));
            if (!pattern.isEmpty()) {
                restore.swapped = true;
                // The exchange must come before the next lookup and the count, since both go by
                // Page_SearchEngine. The link row then also carries the name of the engine that
                // was asked.
                m_request.Page_SearchEngine = m_request.LinkPopEngine;
            }
        }
        if (!pattern.isEmpty() &&
            !EngineDefinition(m_request.Page_SearchEngine, QStringLiteral("PopularityCountStart")).isEmpty()) {
            ModAnalyzer::PopularityFigures figures;
            // If the count fails, no row is written, so a missing figure is not mistaken for 0
            // links.
            if (ModAnalyzer::GetPopularityCount(m_request, pattern, figures, sekbin))
                WriteRowAndCopy(QStringLiteral("PopularityLinksFound"), other, zero, zero, zero, zero,
                                Compat::Format(double(figures.linkCount), QStringLiteral("##########0"),
                                               QLocale::c()));
        }
        // Done here and not left to the destructor, because the address rows below must carry the
        // request's own engine. The destructor covers the case where an error leaves the block
        // earlier.
        if (restore.swapped) {
            m_request.Page_SearchEngine = restore.engine;
            restore.swapped = false;
        }
        // The local path takes the place of an empty address, and it stays in the request after
        // this call.
        if (m_request.Page_URLIn.isEmpty())
            m_request.Page_URLIn = m_request.Page_FilePath_Name;
        const QString url = m_request.Page_URLIn;
        if (url.contains(QLatin1String("INDEX."), Qt::CaseInsensitive) ||
            url.contains(QLatin1String("HOME."), Qt::CaseInsensitive) ||
            url.contains(QLatin1String("DEFAULT."), Qt::CaseInsensitive))
            WriteRowAndCopy(QStringLiteral("PageIsAHomePage"), other, zero, zero, zero, zero, QStringLiteral("1"));
        const qsizetype first = url.indexOf(u'/');
        if (first >= 0 && url.indexOf(u'/', first + 1) >= 0)
            WriteRowAndCopy(QStringLiteral("Sub-DirStyleHomePage"), other, zero, zero, zero, zero,
                            QStringLiteral("1"));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Asks each getter for the main document and, if there are comparison pages, for the comparison
// too. Without them the second value is empty, which makes ExportSearchData leave out its second
// row. A further property needs only a new line in the table.
void DeepSearchExport::ExportPageProperties()
{
    using Getter = QString (CCriticDocuments::*)(qint32) const;
    static const QList<QPair<QString, Getter>> properties = {
        {QStringLiteral("Repeated keywords (in a row)"), &CCriticDocuments::MaxKeywordRepeat},
        {QStringLiteral("Has same color text/background"), &CCriticDocuments::UsesHiddenText},
        {QStringLiteral("Has Hidden Input area"), &CCriticDocuments::UsesHiddenInput},
        {QStringLiteral("Uses Meta Refresh"), &CCriticDocuments::UsesMetaRefresh},
        {QStringLiteral("Uses frames"), &CCriticDocuments::UsesFrames},
        {QStringLiteral("Uses Controls"), &CCriticDocuments::UsesControls},
        {QStringLiteral("Uses Java Script"), &CCriticDocuments::UsesJavaScript},
        {QStringLiteral("Uses VBScript"), &CCriticDocuments::UsesVBScript},
    };
    for (const auto& property : properties) {
        const QString value1 = (m_documents.*property.second)(CriticDocumentType::Main);
        const QString value2 = m_request.ComparisonPages.Count() > 0
                                   ? (m_documents.*property.second)(CriticDocumentType::Comparison)
                                   : QString();
        ExportSearchData(property.first, value1, value2);
    }
}

// The areas of the main document, head before body, decide which types are exported; a type found
// only in another document gets no rows. For each type the main document comes first, then the top
// pages, the comparison pages and the summary. One totals row for the main document may follow.
void DeepSearchExport::ExportTopTotals()
{
    const CCriticDocument& main = m_documents.MainDocument();
    const QList<QList<CCriticDocumentArea*>> groups = {main.DocHeadAreas(), main.DocBodyAreas()};
    for (const QList<CCriticDocumentArea*>& group : groups) {
        for (const CCriticDocumentArea* headOrBody : group) {
            const qint32 type = headOrBody->AreaType();
            ExportArea(main, type);
            for (const auto& doc : m_documents.TopXXDocuments())
                ExportArea(*doc, type);
            for (const auto& doc : m_documents.ComparisonDocuments())
                ExportArea(*doc, type);
            ExportAreaSummary(type);
        }
    }
    const float frequency = main.AvgFrequency();
    const float words = main.AvgWordCount();
    // The weight is the share of the page's words taken up by the search words: frequency 3, two
    // search words and 120 words give 3 * 2 / 120 = 0.05. The test avoids a division by zero on an
    // empty page.
    const QString weight = (frequency > 0 && words > 0)
                               ? GlobalModule::FixPercent(double(frequency) * m_searchWordCount / double(words))
                               : GlobalModule::FixPercent(0);
    // The totals prominence is an average percentage per area already: it is
    // written as that percentage, not read again as a fraction.
    const qint32 unique = main.UniqueAreasCount();
    // A summed prominence of 1.5 over 3 areas gives 1.5 * 100 / 3 = 50.0. Without any area it is
    // 0, which avoids the division.
    const double prominence = unique >= 1 ? double(main.Prominence()) * 100.0 / unique : 0.0;

    // Other positions end here without a totals row, although the area rows above have already
    // been written.
    const qint32 p = m_request.Page_SearchPosition;
    QString totals;
    if (p >= 1 && p <= 10)
        totals = Localized(12195, QStringLiteral("TOP 01-10 TOTALS"));
    else if (p >= 11 && p <= 30)
        totals = Localized(12196, QStringLiteral("TOP 11-30 TOTALS"));
    else if (p >= 51 && p <= 60)
        totals = Localized(12197, QStringLiteral("TOP 51-60 TOTALS"));
    else
        return;
    // The label serves as both area and display area. It is not a counted area, so the page's
    // words are not added a second time.
    WriteRow(totals, totals, QString(), OneDecimal(frequency), OneDecimal(words), weight, OneDecimal(prominence),
             QStringLiteral("0"), false);
}

// A negative m_suppressed means "not asked yet"; afterwards 0 or 1 is kept. The answer stays that
// of the engine set at the first call, even if Page_SearchEngine changes later.
bool DeepSearchExport::IsDeepSearchSuppressed()
{
    if (m_suppressed < 0)
        m_suppressed = CCriticAnalyzer::DeepSearchSuppressedFor(m_request.Page_SearchEngine) ? 1 : 0;
    return m_suppressed == 1;
}

// Uses the same three-state cache as IsDeepSearchSuppressed, with its own field, so the two
// answers can be fetched at different times.
bool DeepSearchExport::IsAsianEngine()
{
    if (m_asian < 0)
        m_asian = CCriticAnalyzer::AsianEngineFor(m_request.Page_SearchEngine) ? 1 : 0;
    return m_asian == 1;
}
