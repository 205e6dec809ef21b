// The keyword anchors of the Summary and Detail reports (and of the reports
// that link to them): a keyword's bookmark is its search's engine key and
// packed keyword, with a prefix telling the letter case of the keyword. Also
// the other link texts of a keyword row, made into a given text.
#include "reports/summary_detail_report.h"

#include "engines/results_file_naming.h"
#include "missions/imission_report_form.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "reports/report_escaping.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"

#include <cstring>

namespace {

// The text made longer by count units, written at the place given back. A
// text reused from row to row keeps its room: room is asked only when the
// text needs more (QString::reserve takes new room for a text asked to hold
// as many units as it already can).
char16_t* GrowBy(QString& to, qsizetype count)
{
    const qsizetype start = to.size();
    if (start + count > to.capacity())
        to.reserve(start + count);
    to.resize(start + count);
    return reinterpret_cast<char16_t*>(to.data()) + start;
}

char16_t* PutUnits(char16_t* at, QStringView text)
{
    if (!text.isEmpty())
        std::memcpy(at, text.utf16(), static_cast<size_t>(text.size()) * sizeof(char16_t));
    return at + text.size();
}

char16_t* PutLatin1(char16_t* at, QLatin1String text)
{
    for (const char c : text)
        *at++ = static_cast<unsigned char>(c);
    return at;
}

// The text with every quotation mark made the unit given.
char16_t* PutQuotesAs(char16_t* at, QStringView text, char16_t quote)
{
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        *at++ = units[i] == u'"' ? quote : units[i];
    return at;
}

} // namespace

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

namespace {

// The keyword's room for its case mark, kept between the engine key and the keyword.
constexpr qsizetype CaseMarkRoom = 2;

// Ends a bookmark whose keyword (count units) was copied to after the room
// left for its case mark at mark, from the letters it was told to hold
// (URLModule::CaseMarkOf): the mark is written into the room, or without a
// letter the keyword moves up over it and the text (begun at start with
// lead units before the mark) loses the room.
void PutCaseMark(QString& to, char16_t* mark, qsizetype count, bool capitals, bool smalls, qsizetype lead)
{
    const QLatin1String prefix = capitals && smalls ? QLatin1String("mc")
                                 : capitals         ? QLatin1String("uc")
                                 : smalls           ? QLatin1String("lc")
                                                    : QLatin1String();
    if (prefix.size() == CaseMarkRoom) {
        PutLatin1(mark, prefix);
        return;
    }
    std::memmove(mark, mark + CaseMarkRoom, static_cast<size_t>(count) * sizeof(char16_t));
    to.truncate(lead + count);
}

bool IsAsciiLetterOrDigit(char16_t unit)
{
    return static_cast<char16_t>((unit | 0x20) - u'a') < 26 || static_cast<char16_t>(unit - u'0') < 10;
}

} // namespace

void SummaryDetailReport::AppendKeywordBookmark(QString& to, QLatin1String lead, const QString& packName,
                                                const QString& packKeyword)
{
    // The keyword is copied behind room for its case mark, and the mark
    // is read from the letters as they go by.
    const qsizetype start = to.size();
    char16_t* at = GrowBy(to, lead.size() + packName.size() + CaseMarkRoom + packKeyword.size());
    at = PutLatin1(at, lead);
    at = PutUnits(at, packName);
    char16_t* const mark = at;
    at += CaseMarkRoom;
    const char16_t* const units = reinterpret_cast<const char16_t*>(packKeyword.constData());
    bool capitals = false;
    bool smalls = false;
    for (qsizetype i = 0; i < packKeyword.size(); ++i) {
        const char16_t unit = units[i];
        capitals |= static_cast<char16_t>(unit - u'A') < 26;
        smalls |= static_cast<char16_t>(unit - u'a') < 26;
        at[i] = unit == u'"' ? u'\'' : unit;
    }
    PutCaseMark(to, mark, packKeyword.size(), capitals, smalls, start + lead.size() + packName.size());
}

void SummaryDetailReport::AppendKeywordKeyBookmark(QString& to, QLatin1String lead, const QString& packName,
                                                   QStringView keyword, QString& key)
{
    // Most keywords are ASCII letters and digits with single blanks between
    // them: their key is the keyword with each blank "_", made here as it is
    // copied into the bookmark. Any other keyword has its key made first.
    const qsizetype size = keyword.size();
    const char16_t* const units = keyword.utf16();
    if (size > 0 && IsAsciiLetterOrDigit(units[0]) && IsAsciiLetterOrDigit(units[size - 1])) {
        const qsizetype start = to.size();
        char16_t* at = GrowBy(to, lead.size() + packName.size() + CaseMarkRoom + size);
        at = PutLatin1(at, lead);
        at = PutUnits(at, packName);
        char16_t* const mark = at;
        at += CaseMarkRoom;
        bool capitals = false;
        bool smalls = false;
        bool other = false;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t unit = units[i];
            const bool capital = static_cast<char16_t>(unit - u'A') < 26;
            const bool small = static_cast<char16_t>(unit - u'a') < 26;
            capitals |= capital;
            smalls |= small;
            other |= !capital && !small && static_cast<char16_t>(unit - u'0') >= 10 && unit != u' ';
            at[i] = unit == u' ' ? u'_' : unit;
        }
        if (!other) {
            PutCaseMark(to, mark, size, capitals, smalls, start + lead.size() + packName.size());
            return;
        }
        to.truncate(start);
    }
    CommonProcs::KeywordKeyInto(key, keyword);
    AppendKeywordBookmark(to, lead, packName, key);
}

QString SummaryDetailReport::AddCasePrefix(const QString& text)
{
    const QLatin1String prefix = URLModule::CaseMarkOf(text);
    return prefix.isEmpty() ? text : prefix + text;
}

void SummaryDetailReport::AppendSavedPageLink(QString& to, const EngineClass& search, std::optional<qint16> missionId)
{
    if (missionId)
        modSerpcompass::AppendResultsFileTitle(to, search, *missionId);
    to.append(QLatin1String(".htm"));
}

std::optional<qint16> SummaryDetailReport::SavedPagesMissionId() const
{
    const qint64 index = m_MissionForm ? m_MissionForm->MissionIndex() : MissionIndex();
    const MissionTable& missions = GlobalModule::Missions();
    if (index < 0 || index >= missions.size())
        return std::nullopt;
    return missions.at(index).MissionID;
}

void SummaryDetailReport::AppendJumpId(QString& to, const QString& engine, const QString& keyword)
{
    char16_t* at = PutQuotesAs(GrowBy(to, engine.size() + 1 + keyword.size()), engine, u'`');
    *at++ = u'-';
    PutQuotesAs(at, keyword, u'`');
}

QString SummaryDetailReport::SearchErrorAnchor(const QString& engine, const QString& keyword)
{
    return QStringLiteral("<A NAME=\"") + ReportEscaping::HtmlAttribute(SearchErrorBookmark(engine, keyword))
        + QStringLiteral("\"></A>");
}

QString SummaryDetailReport::SearchErrorBookmark(const QString& engine, const QString& keyword)
{
    return QStringLiteral("URLERROR") + CommonProcs::MakeKey(engine, CommonProcs::EngineKeyMode) + keyword;
}

QString SummaryDetailReport::FirstSearchErrorLink(const QString& errors)
{
    const qsizetype end = errors.indexOf(QLatin1Char('|'));
    return end < 0 ? errors : errors.left(end);
}
