#pragma once

#include "reports/ranking_report_writer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CDataStore;
class CReportsUrlMatches;
class EngineClass;
class UrlFoundStore;

// The URL Verification report (template 9, "urlverification.htm"): per picked
// engine, whether each page of the mission's verification list (and, when
// asked, any page of the site) is in the engine's index, when it was first and
// last found, when it was last submitted, how long the engine takes to list a
// page, and what to do: no action, submit, resubmit or wait. The found dates
// and the resubmission marks are kept in the URL-found store (UrlFoundStore),
// which is updated before the page is written.
//
// Blocks: ENGINES, ENGINEJUMPLIST, URLS. Conditions: ENGINEDISABLED,
// URLSSEARCHED, URLSEARCHSUPPORTED, URLANYPAGESEARCHSUPPORTED. Alternate:
// ITEMVALUE. Tags: REPORTNAME, ENGINELINK, URLNOTFOUNDMESSAGE, ENGINEBULLETIN,
// DISABLEDMESSAGE, JUMPLIST; row tags ENGINENAME, ENGINEBOOKMARK, DOMAINURL,
// DOMAINSUBMISSIONDATE, URLANYPAGESEARCHNOTSUPPORTEDMESSAGE,
// URLSEARCHNOTSUPPORTEDMESSAGE, ITEMVALUE, URL, SUBMISSIONDATE, TIMETOALLOW,
// FIRSTDATEFOUND, LASTDATEFOUND, LASTSTATUS, RECOMMENDATION.
//
// URLs become links through LinkHref, texts from the engine definitions and
// the submission configuration pass the listing sanitiser, the rest is
// HTML-escaped.
class CReportsUrlVerificationReport : public RankingReportWriter {
public:
    CReportsUrlVerificationReport();
    ~CReportsUrlVerificationReport() override;

    void SetUrlMatches(std::shared_ptr<CReportsUrlMatches> value) override { m_UrlMatches = std::move(value); }
    void SetReportSearchList(EngineCollection* value) override { m_ReportSearchList = value; }

    // The last submission of a URL to an engine: the date in the short date
    // format, or "Not Submitted" (the Submitter lists the engine) or "Unknown".
    struct SubmitDate {
        QString Text;
        bool Submitted = false;
        QDate Date;
        qint32 SubmitterPosition = 0;
    };
    SubmitDate GetLastSubmitDate(const QString& sEngine, const QString& sUrl);
    // The old name the mission records for a picked engine, or "".
    QString GetOldEngineName(const QString& sEngine);

    // One page's line under an engine; the texts are ready to write.
    struct UrlEntry {
        QString Url;
        QString SubmissionDate;
        bool Full = false; // the other five are set
        QString TimeToAllow;
        QString FirstDateFound;
        QString LastDateFound;
        QString LastStatus;
        QString Recommendation;
    };
    // An engine's notes (each present only when set).
    struct EngineNote {
        bool HasDomain = false;
        QString DomainUrl;
        QString DomainSubmissionDate;
        bool HasAnyPageMessage = false;
        QString AnyPageMessage;
        bool HasUrlMessage = false;
        QString UrlMessage;
    };
    // After Create (or BuildVerificationData): the entries of a picked engine.
    QList<UrlEntry> EntriesOf(const QString& engine) const;
    const EngineNote* NoteOf(const QString& engine) const;

    // Fills the entries and notes and updates the URL-found store.
    void BuildVerificationData();

protected:
    void PrepareReport() override { BuildVerificationData(); }
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override;
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override;
    bool IfCondition(const QString& condition, Node& node, bool& holds) override;

private:
    struct Engine {
        QString Name;
        QList<UrlEntry> Entries;
        std::unique_ptr<EngineNote> Note;
    };
    struct RowIndex; // the found test's rows by engine and URL
    struct Stores;

    Engine* FindEngine(const QString& name);
    const Engine* FindEngine(const QString& name) const;
    void HandleSearch(EngineClass& search, Stores& stores);
    bool FoundInRun(EngineClass& search, const QString& name, const QString& oldName);
    QString RecommendationFor(const QString& name, const QString& key, bool found, const SubmitDate& submitted,
                              qint64 days, UrlFoundStore& store, const QString& url);
    void BuildRowIndex();
    bool MentionSuppressed() const;
    QString SubmissionDateText(const QString& sEngine, const QString& sUrl) { return GetLastSubmitDate(sEngine, sUrl).Text; }
    CDataStore* GuidedStore();
    void PushEngineRow(ReportRow& row, const Engine& engine) const;

    std::shared_ptr<CReportsUrlMatches> m_UrlMatches;
    EngineCollection* m_ReportSearchList = nullptr;
    std::vector<Engine> m_engines;
    QHash<QString, QString> m_guidedAddress; // folded name -> address
    QHash<QString, QString> m_guidedNames;   // folded engine key -> name
    bool m_oldNamesBuilt = false;
    QHash<QString, QString> m_oldNames;      // folded picked name -> old name
    std::unique_ptr<RowIndex> m_rowIndex;
    std::unique_ptr<CDataStore> m_guidedStore; // scdata40.dat, loaded once
    QDate m_today;
};
