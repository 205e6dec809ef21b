// The keyword anchors of the Summary and Detail reports (and of the reports
// that link to them): a keyword's bookmark is its search's engine key and
// packed keyword, with a prefix telling the letter case of the keyword. Also
// the other link texts of a keyword row, made into a given text.
#include "reports/summary_detail_report.h"

#include "missions/htm_extension.h"
#include "reports/report_escaping.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"

QString SummaryDetailReport::KeywordAnchorText(const QString& packKeyword)
{
    QString text = AddCasePrefix(packKeyword);
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    return text;
}

QString SummaryDetailReport::KeywordBookmark(QLatin1String lead, const QString& packName, const QString& packKeyword)
{
    QString bookmark;
    AppendKeywordBookmark(bookmark, lead, packName, packKeyword);
    return bookmark;
}

void SummaryDetailReport::AppendKeywordBookmark(QString& to, QLatin1String lead, const QString& packName,
                                                const QString& packKeyword)
{
    const QLatin1String prefix = URLModule::CaseMarkOf(packKeyword);
    to.reserve(to.size() + lead.size() + packName.size() + prefix.size() + packKeyword.size());
    to.append(lead).append(packName).append(prefix);
    const qsizetype anchor = to.size();
    to.append(packKeyword);
    char16_t* const units = reinterpret_cast<char16_t*>(to.data());
    for (qsizetype i = anchor; i < to.size(); ++i) {
        if (units[i] == u'"')
            units[i] = u'\'';
    }
}

QString SummaryDetailReport::AddCasePrefix(const QString& text)
{
    const QLatin1String prefix = URLModule::CaseMarkOf(text);
    return prefix.isEmpty() ? text : prefix + text;
}

void SummaryDetailReport::AppendSavedPageLink(QString& to, const QString& path)
{
    const QStringView name = CommonProcs::FileNamePartView(path);
    to.append(name);
    if (!MissionModule::HasHtmExtension(name))
        to.append(QLatin1String(".htm"));
}

void SummaryDetailReport::AppendJumpId(QString& to, const QString& engine, const QString& keyword)
{
    const qsizetype start = to.size();
    to.append(engine).append(QLatin1Char('-')).append(keyword);
    char16_t* const units = reinterpret_cast<char16_t*>(to.data());
    for (qsizetype i = start; i < to.size(); ++i) {
        if (units[i] == u'"')
            units[i] = u'`';
    }
}

QString SummaryDetailReport::SearchErrorAnchor(const QString& engine, const QString& keyword)
{
    return QStringLiteral("<A NAME=\"")
        + ReportEscaping::HtmlAttribute(QStringLiteral("URLERROR")
                                        + CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode) + keyword)
        + QStringLiteral("\"></A>");
}
