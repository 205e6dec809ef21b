#pragma once

#include "critic/analyzer_info.h"
#include "critic/critic_documents.h"

#include <QString>

class CDataStore;

// The rows of the deep-search CSV export for one analysed page: the page
// analyser's row layer. One object per analysed page (a new object hands out
// a new Page ID with its first row). Rows go to DeepSearchState's export file
// and only while it is open.
//
// A row has 19 fields joined by "," without quoting: Sort, Date, Time, Engine,
// Keyword, Position, Page, Local Path, Page ID, Export ID, Area, Display Area,
// Type, Frequency, Words, Weight, Prominence, Other, Prom Occurance. Text
// fields lose their commas and line breaks; the five number fields lose
// blanks and a "%" with what follows, and always use "." as the decimal
// point, whatever the user's locale, so that every row keeps 19 fields.
class DeepSearchExport {
public:
    DeepSearchExport(CAnalyzerInfo& request, CCriticDocuments& documents, qint16 searchWordCount);

    // ---- the row layer ----

    // Writes one row from fifteen texts (Date, Time, Engine, Keyword, Position,
    // Page, Local Path, Area, Display Area, Type, Frequency, Words, Weight,
    // Prominence, Other); computes Sort, Page ID, Export ID and Prom Occurance,
    // and adds the Words of the counted areas to the page's word totals.
    void DoExportforSearch(const QString& f0in, const QString& f0ain, const QString& f1in, const QString& f2in,
                           const QString& f3in, const QString& f4in, const QString& f4ina, const QString& f5in,
                           const QString& f5inb, const QString& f5inc, const QString& f6in, const QString& f7in,
                           const QString& f8in, const QString& f9in, const QString& f10in);
    // Every "," replaced by a blank, then blanks trimmed at both ends.
    static QString StripCommas(const QString& strin);
    // "<area> Pos 01", "Pos 02-05", "Pos 06-10", "Pos 11-20", "Pos 21-30",
    // "Pos 51-60", or "Not in Range" for any other position.
    static QString GetDisplayArea(const QString& areain, qint16 posin);
    // The sort key of an Area text ("Title" A ... "Body Text" K, totals L M N,
    // "Unclassified" Q, any other "Z" + its first character).
    static QString SortKey(const QString& area);

    // The text-run rows (when detail is asked) or the zero row of one area of a document.
    void ExportArea(const CCriticDocument& doc, qint32 CurrentAreaIn);
    // One summary row (and its copy) of the area type for each document; none for Input Hidden.
    void ExportAreaSummary(qint32 AreaType);
    // The prominence-totals figures of an area type of a document (Body Text
    // uses its own area); 0 with the outputs untouched when the document has none.
    static float GetProminenceTotals(const CCriticDocument& oCriticDoc, qint32 AreaType, float& lFreqout,
                                     float& lWordsout, float& lWeightout);
    // The rows of one page property: the main value and, when given, the comparison value.
    void ExportSearchData(const QString& sPropertyName, const QString& sParam1, const QString& sParam2);

    // ---- the page-level rows ----

    // The link-popularity row and the home-page rows. The request's engine,
    // when the link-popularity engine stands in for it, is restored on every way out.
    void DoExportForDeepSearch(CDataStore* sekbin);
    // The rows of the eight page properties.
    void ExportPageProperties();
    // The area rows of the page and its totals row.
    void ExportTopTotals();

    // The engine definition keeps the engine out of deep searches ("DontDoDeepSearch" not 0).
    bool IsDeepSearchSuppressed();
    // The engine's region is "China" or "Japan".
    bool IsAsianEngine();
    // Analysis detail rows are written unless the request is summarised.
    bool PrintDetail() const { return m_request.Page_Summarize != 1; }

private:
    void WriteRow(const QString& area, const QString& displayArea, const QString& type, const QString& frequency,
                  const QString& words, const QString& weight, const QString& prominence, const QString& other,
                  bool copy);
    // The row and, for positions up to 10, its "Pos. 1-10" copy.
    void WriteRowAndCopy(const QString& area, const QString& type, const QString& frequency, const QString& words,
                         const QString& weight, const QString& prominence, const QString& other);
    void DoExport(const QStringList& fields, bool copy);
    QString Display(const QString& area) const;
    bool WantsCopy() const { return m_request.Page_SearchPosition <= 10; }

    CAnalyzerInfo& m_request;
    CCriticDocuments& m_documents;
    qint16 m_searchWordCount;
    bool m_firstRow = true;
    QString m_sLastLocalPath;
    QString m_sYesText;
    QString m_sNoText;
    qint8 m_suppressed = -1;
    qint8 m_asian = -1;
};
