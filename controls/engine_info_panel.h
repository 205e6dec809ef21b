#pragma once

#include <QLocale>
#include <QString>

class EngineCatalogue;
class SubmissionLimits;

// What the information panel shows for one engine, line by line. The control
// cuts the domain and a reach line to their widths (the full texts go into
// their tool tips) and applies the flags.
struct EngineInfoLines {
    QString caption;
    QString type;
    QString domain;
    bool domainIsLink = false;
    QString submitLimit;           // the limit label
    bool limitListVisible = false; // the limit list stands in for the label
    QString popularity;
    QString ranking;
    bool reachVisible = false;     // the reach heading and the reach/comment line
    QString comments;              // the reach list while it is a link, else the comments
    bool commentsIsLink = false;
    bool commentsWordWrap = false; // the generic engine's description (790 twips high)
    bool preferredVisible = true;
    bool preferredChecked = false;
    bool layoutDue = false;        // the reach lines came or went: lay the control out again
};

// The engine picker's information panel without its window: the texts of its
// lines for the engine of the current row, the engine the limit routines act
// on, the reach list, and what the domain and reach links open.
class EngineInfoPanel {
public:
    EngineInfoPanel(EngineCatalogue& catalogue, SubmissionLimits& limits);

    // Refreshes the panel for the engine name (the current row's text, empty
    // when the tree has no current row); childEngine is the reached engine
    // when the current row is a sub-row, else empty.
    EngineInfoLines ShowEngineInfo(const QString& engine, const QString& childEngine = {});
    const EngineInfoLines& Lines() const { return m_lines; }

    // The engines a submission to the shown engine reaches, joined by ", "
    // (kept only while the control shows submission reach).
    const QString& InfoSubmissionEngines() const { return m_infoSubmissionEngines; }
    // The address a click on the domain line opens; empty while it shows "<Unknown>".
    QString DomainLinkAddress() const;
    // The reach dialog's caption, heading and text (one engine a line, then the
    // engine's comments); only while the reach line is a link.
    QString ReachDialogCaption() const;
    QString ReachDialogHeading() const;
    QString ReachDialogText() const;

    // A value as the panel shows numbers: rounded to a whole number with the
    // locale's digit grouping, three spaces and the suffix; a value that is not
    // a number as it stands.
    static QString NumberLine(const QString& value, const QString& suffix, const QLocale& locale = QLocale());
    // The link-popularity line: a number with a remark after a blank keeps the remark.
    static QString PopularityLine(const QString& value, const QLocale& locale = QLocale());
    static QString RankingLine(const QString& value, const QLocale& locale = QLocale());
    static QString UnknownText();

private:
    void HideReach();

    EngineCatalogue& m_catalogue;
    SubmissionLimits& m_limits;
    EngineInfoLines m_lines;
    QString m_infoSubmissionEngines;
};
