#pragma once

#include "reports/ranking_report_writer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class CReportsResult;
class CReportsResults;

// The Competitive Analysis report (template 7, "competitive.htm"): where the
// user's domains and the competitor domains were listed for every keyword a
// run searched on an engine, in this run and on the previous day, counting
// sponsored listings and without them.
//
// One template serves two layouts: a page per picked engine (ReportVersion 4,
// EngineIndex the engine) or one page for the whole run. The position tables
// are built once before the old file is touched; a failure there leaves the
// old report in place.
//
// Blocks: ENGINES (rows also give "EngineAnchor", the target of the
// engine's bookmark in ENGINEJUMPLIST), DOMAINS, KEYWORDS, POSITIONS, DISABLEDENGINES,
// ENGINEJUMPLIST. Tags: REPORTNAME, ENGINELINK, ENGINEBULLETIN, KEYWORD,
// HEADERCOLSPANCOUNT, DATASET (script arrays Competitors and DataSet),
// JUMPLIST (script array JumpPages). Exists: COMPETITORDOMAINS. Alternate:
// ITEMVALUE.
//
// Everything from outside is made inert: domains, keywords and engine names
// are HTML-escaped in the page and JavaScript-escaped in the script arrays,
// links keep only http, https and relative targets, and the script arrays hold
// plain texts (no markup) for the template's script to insert as text.
class CReportsCompetitiveReport : public RankingReportWriter {
public:
    CReportsCompetitiveReport();
    ~CReportsCompetitiveReport() override;

    void SetEngineIndex(qint32 value) override { m_EngineIndex = value; }
    void SetReportVersion(qint32 value) override { m_ReportVersion = value; }
    void SetPreviousResults(std::shared_ptr<CReportsResults> value) override;
    void SetReportSearchList(EngineCollection* value) override { m_ReportSearchList = value; }

    // The domain key (a domain as typed, without "www.") to which the row's
    // listing belongs: the first domain whose host equals the listing's host
    // or is a parent domain of it; "" when none. Needs the tables built.
    QString GetDomainFromResult(const CReportsResult& row) const;
    // The present name of the picked engine that formerly had the name; "".
    QString EngineNameFromFormerName(const QString& name);

    // One position cell as the tables hold it.
    struct Cell {
        enum class Kind {
            Missing,          // no value: an empty cell
            Number,           // a position (1 or more; a stored negative stays a number)
            NotFound,         // not within the mission's listings scanned
            PreviousNotFound, // not within the previous run's listings scanned
            NotAvailable,     // no listing the previous day ("NA")
            NotMeasured,      // "NM"
            Error,            // the search failed: a link to its details
        };
        Kind kind = Kind::Missing;
        qint32 number = 0; // the position, or the listings scanned for the not-found kinds
        QString link;      // the failed search's detail link
    };
    // Cells "0" this run, "1" previous day, "2" this run without sponsored
    // listings, "3" previous day without them.
    using CellSet = std::array<Cell, 4>;

    // Builds the tables (done by Create; tests call it to look at them).
    void BuildCompetitorTables();
    // The domain keys in table order (the user's first).
    const QStringList& Domains() const { return m_Domains; }
    // The cells of an engine (its name), keyword and domain key; nullptr when
    // there are none.
    const CellSet* Cells(const QString& engine, const QString& keyword, const QString& domain) const;
    // The cell as page HTML and as plain text.
    QString CellHtml(const Cell& cell) const;
    QString CellText(const Cell& cell) const;

protected:
    void PrepareReport() override { BuildCompetitorTables(); }
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool ExistsData(const QString& condition, Node& node, bool& exists) override;

private:
    struct KeywordTable {
        QString keyword;
        QString display; // page HTML
        QHash<QString, CellSet> cells; // by domain key
    };
    struct EngineTable {
        QStringList order; // keywords, first seen, exact
        QHash<QString, KeywordTable> keywords;
    };

    void AddDomains(const QString& list);
    EngineTable* TableOf(const QString& engineName);
    const EngineTable* TableOf(const QString& engineName) const;
    const KeywordTable& KeywordTableOf(const QString& engineName, const QString& keyword) const;
    qint32 ShownPosition(const CReportsResult& row) const;
    bool Suppressed() const;
    bool IsDisabled(const QString& engineName) const;
    // The engines whose data the script arrays hold: the engine at EngineIndex
    // in the per-engine layout, every picked engine in the single page.
    QStringList DataSetEngines() const;
    QString DataSet() const;
    QString JumpList(ReportOutput* out) const;

    qint32 m_EngineIndex = 0;
    qint32 m_ReportVersion = 0;
    std::shared_ptr<CReportsResults> m_PreviousResults;
    EngineCollection* m_ReportSearchList = nullptr;

    QStringList m_TypedDomains;
    QStringList m_Domains;
    QStringList m_Keywords;
    QHash<QString, EngineTable> m_EngineTables; // by engine key
    QHash<QString, QString> m_FormerEngineNames; // upper-cased former name -> present name
    bool m_FormerNamesRead = false;
    QString m_notInFirst;
    QString m_notMeasured;
    QString m_notAvailable;
    QString m_errorText;
};
