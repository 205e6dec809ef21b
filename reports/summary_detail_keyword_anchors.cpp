// The keyword anchors of the Summary and Detail reports (and of the reports
// that link to them): a keyword's bookmark is its search's engine key and
// packed keyword, with a prefix telling the letter case of the keyword. Also
// the other link texts of a keyword row, made into a given text.
#include "reports/summary_detail_report.h"

#include "missions/htm_extension.h"
#include "reports/report_escaping.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"

#include <cstring>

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
    const qsizetype start = to.size();
    const qsizetype size = start + lead.size() + packName.size() + prefix.size() + packKeyword.size();
    // A text reused from row to row keeps its room (QString::reserve would
    // take new room for a text as long as the one before).
    if (size > to.capacity())
        to.reserve(size);
    to.resize(size);
    char16_t* at = reinterpret_cast<char16_t*>(to.data()) + start;
    const auto putLatin1 = [&at](QLatin1String text) {
        for (const char c : text)
            *at++ = static_cast<unsigned char>(c);
    };
    putLatin1(lead);
    if (!packName.isEmpty()) {
        std::memcpy(at, packName.constData(), static_cast<size_t>(packName.size()) * sizeof(char16_t));
        at += packName.size();
    }
    putLatin1(prefix);
    const char16_t* keyword = reinterpret_cast<const char16_t*>(packKeyword.constData());
    for (qsizetype i = 0; i < packKeyword.size(); ++i)
        *at++ = keyword[i] == u'"' ? u'\'' : keyword[i];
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
