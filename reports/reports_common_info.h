#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

class CReportsTemplateDOMNode;
class IMissionReportForm;
struct MissionDataType;

// What every report of a report run has in common: the mission and its window,
// the names of three report files, the tags and if-conditions common to all
// reports, and small helpers for report cells and script data. One object
// serves all the writers of one run; the writer calls ProcessReplaceNode for a
// replace node it does not answer itself, ProcessIfNode for an if node, and
// passes every value it writes through SpecifyLinkClass.
//
// Outside text is made inert here: every value that ProcessReplaceNode gives is
// ready to be written into the report. Mission and user texts (mission name,
// domains, keywords, company fields, logo, settings) are HTML-escaped (safe as
// element text and inside a quoted attribute), links keep only http, https and
// relative targets, and the values meant for scripts ("DOMAINLIST",
// "MENUITEMS") are JavaScript-escaped (ReportEscaping).
class CReportsCommonInfo {
public:
    CReportsCommonInfo() = default;
    CReportsCommonInfo(const CReportsCommonInfo&) = delete;
    CReportsCommonInfo& operator=(const CReportsCommonInfo&) = delete;

    // The mission's index in the program-wide mission array.
    void SetMissionIndex(qint32 missionIndex) { m_missionIndex = missionIndex; }
    // The mission window; the caller keeps it alive while the object uses it.
    void SetMissionForm(IMissionReportForm* missionForm) { m_missionForm = missionForm; }
    // File names (no folder) of the Detail, Competitive and Trend reports.
    void SetDetailReport(const QString& name) { m_detailReport = name; }
    void SetCompetReport(const QString& name) { m_competReport = name; }
    void SetTrendReport(const QString& name) { m_trendReport = name; }

    // The value of a common tag. True with the value in sValue for a common
    // tag (also when its value could not be worked out: then the value
    // assigned so far, normally empty); False with sValue empty otherwise.
    // Never raises an error.
    bool ProcessReplaceNode(const CReportsTemplateDOMNode& oNode, QString& sValue);

    // The truth of a common if-condition. True when the condition is a common
    // one (bProcess then tells whether to write the block's children), False
    // with bProcess False otherwise. A created-report condition that is written
    // brackets the block's children with its section markers (once). Never
    // raises an error.
    bool ProcessIfNode(CReportsTemplateDOMNode& oNode, bool& bProcess);
    // Whether the condition is a common one that ProcessIfNode answers from
    // the mission and the program's switches alone, changing nothing (no
    // section markers, no count of report links): asking it twice gives the
    // same answer and does the same as asking it once.
    static bool IsSteadyCondition(const QString& cond);

    // Gives every link ("<a " in any letter case) of the value the node's
    // LinkClass; no change when the node has none. The class name is escaped.
    void SpecifyLinkClass(const CReportsTemplateDOMNode& oNode, QString& sValue) const;

    // The text of a position for a report cell: the position (a number, or a
    // text returned as it stands), sNegativeText for a negative number, and
    // for 0 sNotFoundText with "%1" replaced by nMatches, linked to the
    // not-found help page unless bSuppressLink (which also turns "&nbsp;" into
    // blanks). A number below -1 counts as 0. The texts given are the program's
    // own; a text position is HTML-escaped ("&nbsp;" kept).
    QString CleanPosition(const QVariant& nPosition, const QVariant& nMatches, bool bSuppressLink,
                          const QString& sNotFoundText, const QString& sNegativeText) const;

    // The text (a number as decimal text) with each of / \ : * ? " < > | and '
    // replaced by "_": a file-name part made from report data.
    static QString EncodeReportData(const QVariant& sText);
    // The text (a number as decimal text) as the inside of a JavaScript string
    // literal (ReportEscaping::JsString): the script gets the text back exactly.
    static QString EscapeReportData(const QVariant& sText);

    // The section markers of a created-report condition (and of
    // "SHOWVISIBILITYSTATISTICS" and "LASTREPORTLINK"); false for another one.
    static bool SectionMarkers(const QString& condition, QString& beginMarker, QString& endMarker);
    // The fixed address of the help page about keywords not found in the
    // scanned listings.
    static QString NotFoundHelpUrl();
    // The number of report links still to come in a list of report links.
    qint32 ReportLinksLeft() const { return m_nReportLinksLeft; }

    // The names of the archived pages of a folder (".htm" files, hidden ones
    // too, whose names begin "archive_D" in any case), in upper case. The
    // folder is read name by name: it holds a saved page of every search, and
    // only the archived copies are kept.
    static QSet<QString> ListArchivedPages(const QString& folder);
    // A listing of the results folder made once for the Trend reports of all
    // the engines (they add no file they look up); null for another folder or
    // while none is kept: the report lists the folder itself.
    void KeepHtmFiles(const QString& folder, QSet<QString> names);
    void ForgetHtmFiles();
    const QSet<QString>* HtmFilesOf(const QString& folder) const;

private:
    bool ReplaceValue(const QString& tag, const CReportsTemplateDOMNode& oNode, QString& sValue);
    bool IfState(const QString& cond, bool testValue, CReportsTemplateDOMNode& oNode, bool& bProcess);

    const MissionDataType& Mission() const;
    IMissionReportForm& Form() const;
    bool Checked(qint32 box) const;
    QString ExtraReportName(const QString& prefix) const;
    void MenuItems(QString& sValue) const;
    QString CompanyLogo();
    QString CompanyLogoLink();
    QString CompanyLink() const;
    // Copies the local logo (or the product's logo) into the results folder once.
    void CopyLogoOnce(const QString& logo, const QString& name);
    QString LogoFileName(const QString& logo) const;

    qint32 m_missionIndex = 0;
    IMissionReportForm* m_missionForm = nullptr;
    QString m_detailReport;
    QString m_competReport;
    QString m_trendReport;
    qint32 m_nReportLinksLeft = 0;
    bool m_bLogoCopied = false;
    QString m_htmFolder;
    QSet<QString> m_htmFiles;
    bool m_htmKept = false;
};
