#include "reports/ranking_report_texts.h"

#include "engines/custom_engine.h"
#include "services/cached_engine_value.h"
#include "platform/common_procs.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "reports/reports_common_info.h"
#include "reports/reports_result.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "platform/config_store.h"
#include "services/html_escaping.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <cstring>
#include <functional>
#include <mutex>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace RankingReportTexts {

namespace {

const QLatin1String BulletinBegin("<!--BeginBulletin-->\r\n");
const QLatin1String BulletinEnd("\r\n<!--EndBulletin-->");

// Whether the address, trimmed, starts with a scheme and its colon: a letter,
// then ASCII letters, digits, "+" or "-" up to the first colon. Read in one
// pass from the first unit that is not a blank.
bool HasScheme(const QString& address)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(address.constData());
    const qsizetype size = address.size();
    qsizetype i = 0;
    while (i < size && QChar(units[i]).isSpace())
        ++i;
    if (i == size || !QChar(units[i]).isLetter())
        return false;
    for (++i; i < size; ++i) {
        const char16_t c = units[i];
        if (c == u':')
            return true;
        const bool valid = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                           || c == u'+' || c == u'-';
        if (!valid)
            return false; // a dot (a host with a port) or anything else: no scheme
    }
    return false;
}

// Copies the text's units as bytes to to, when every one is ASCII; false
// (with some bytes copied) when one is not.
bool NarrowAscii(QStringView text, char* to)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < size; ++i) {
        if (units[i] >= 0x80)
            return false;
        to[i] = static_cast<char>(units[i]);
    }
    return true;
}

} // namespace

QString EngineKey(const QString& engineName)
{
    return CommonProcs::EngineKey(engineName, CommonProcs::EngineKeyMode);
}

namespace {

// "<A HREF=\"" link "\">" name "</A>", made in one piece; read gives the
// engine's setting of that name as text.
template <typename Read>
QString MakeEngineLink(const QString& engineName, Read&& read)
{
    QString link = read(QLatin1StringView("HomePageAffiliateLink"));
    if (link.isEmpty())
        link = read(QLatin1StringView("MainPage"));
    const QString href = link.isEmpty() ? QString() : ReportEscaping::LinkHref(WithHttpPrefix(link));
    const QString name = ReportEscaping::HtmlText(engineName);
    QString out;
    out.reserve(href.size() + name.size() + 15);
    out.append(QLatin1StringView("<A HREF=\"")).append(href).append(QLatin1StringView("\">")).append(name).append(
        QLatin1StringView("</A>"));
    return out;
}

// The link of the user's own engine, from its definition in Custom.cfg; false
// for every other engine.
bool CustomEngineLink(const QString& engineName, QString& link)
{
    if (!CustomEngine::Is(engineName))
        return false;
    link = MakeEngineLink(engineName, [](QLatin1StringView setting) {
        QString value;
        CustomEngine::OwnValue(QString(setting), value);
        return value;
    });
    return true;
}

// What the reports work out from the engine definitions of each engine (its
// link, whether it is disabled), kept for every engine while the definitions
// stay as they are (their stamp) and, for the disabled state, while the
// program version stays the same. Reports written on several threads share it.
struct DefinitionsMemo {
    static constexpr qsizetype MaxEngines = 4096;
    std::mutex mutex;
    bool known = false;
    quint64 stamp = 0;
    QString version;
    QHash<QString, QString> links;
    QHash<QString, bool> disabled;

    // With the mutex held: forgets what was worked out from other definitions.
    void Check(const ConfigStore& definitions)
    {
        if (!known || definitions.Stamp() != stamp) {
            links.clear();
            disabled.clear();
            stamp = definitions.Stamp();
            known = true;
        }
    }
};

DefinitionsMemo& Memo()
{
    static DefinitionsMemo memo;
    return memo;
}

} // namespace

QString EngineLink(const QString& engineName)
{
    QString custom;
    if (CustomEngineLink(engineName, custom))
        return custom;
    const QString key = EngineKey(engineName);
    return MakeEngineLink(engineName, [&key](QLatin1StringView setting) {
        return URLModule::CachedEngineText(key, key + setting);
    });
}

const QString& EngineLinks::Of(const QString& engineName)
{
    if (m_last && engineName == *m_lastName)
        return *m_last;
    auto found = m_links.constFind(engineName);
    QString custom;
    if (found == m_links.constEnd() && CustomEngineLink(engineName, custom)) {
        // Custom.cfg is read anew by each mission window: kept by this table only.
        found = m_links.insert(engineName, custom);
    } else if (found == m_links.constEnd()) {
        // The two settings are read from the engine definitions themselves,
        // not through the one-engine cache, which each engine in turn would
        // empty and fill again; the link is kept while the definitions stay
        // as they are.
        const ConfigStore& definitions = GlobalModule::EngineConfig();
        DefinitionsMemo& memo = Memo();
        const std::lock_guard<std::mutex> lock(memo.mutex);
        memo.Check(definitions);
        auto kept = memo.links.constFind(engineName);
        if (kept == memo.links.constEnd()) {
            const QString key = EngineKey(engineName);
            QString link = MakeEngineLink(engineName, [&key, &definitions](QLatin1StringView setting) {
                return definitions.Get(URLModule::EngineKey(key, setting), QString()).toString();
            });
            if (memo.links.size() < DefinitionsMemo::MaxEngines)
                kept = memo.links.insert(engineName, link);
            found = m_links.insert(engineName, link);
        } else {
            found = m_links.insert(engineName, *kept);
        }
    }
    // An entry stays where it is until the table grows, which only an insert does.
    m_lastName = &found.key();
    m_last = &found.value();
    return *found;
}

QString EngineBulletin(const QString& engineName, bool mentionSuppressed)
{
    QString text;
    if (!modSerpcompass::GetEngineBulletin(text, EngineKey(engineName), false, mentionSuppressed))
        return {};
    // The bulletin comes from the engine definitions, which updates replace:
    // only its inline markup is kept.
    QString inner = text;
    if (inner.startsWith(BulletinBegin) && inner.endsWith(BulletinEnd))
        inner = inner.mid(BulletinBegin.size(), inner.size() - BulletinBegin.size() - BulletinEnd.size());
    return BulletinBegin + ReportEscaping::SanitizeListingHtml(inner) + BulletinEnd;
}

QString DisabledNotice(const QString& engineName)
{
    QString message;
    if (!modSerpcompass::IsEngineDisabled(message, EngineKey(engineName), false))
        return {};
    return ReportEscaping::SanitizeListingHtml(message);
}

bool IsDisabled(const QString& engineName)
{
    QString message;
    return modSerpcompass::IsEngineDisabled(message, EngineKey(engineName), true);
}

bool IsDisabledInDefinitions(const QString& engineName)
{
    const ConfigStore& definitions = GlobalModule::EngineConfig();
    const QString version = QCoreApplication::applicationVersion();
    DefinitionsMemo& memo = Memo();
    const std::lock_guard<std::mutex> lock(memo.mutex);
    memo.Check(definitions);
    if (version != memo.version) {
        memo.disabled.clear();
        memo.version = version;
    }
    const auto kept = memo.disabled.constFind(engineName);
    if (kept != memo.disabled.constEnd())
        return *kept;
    QString message;
    const bool disabled = modSerpcompass::IsEngineDisabledInDefinitions(message, EngineKey(engineName), true);
    if (memo.disabled.size() < DefinitionsMemo::MaxEngines)
        memo.disabled.insert(engineName, disabled);
    return disabled;
}

QString WithHttpPrefix(const QString& address)
{
    return HasScheme(address) ? address : QStringLiteral("http://") + address;
}

QString UrlLink(const QString& address)
{
    const QString href = ReportEscaping::LinkHref(WithHttpPrefix(address));
    const QString text = ReportEscaping::HtmlText(address);
    // Made in one piece of its full size.
    QString link;
    link.reserve(href.size() + text.size() + 15);
    link += QLatin1String("<A HREF=\"");
    link += href;
    link += QLatin1String("\">");
    link += text;
    link += QLatin1String("</A>");
    return link;
}

void WriteUrlLink(const QString& address, ReportOutput& out)
{
    // An address that attribute escaping leaves alone holds nothing that any
    // part of it needs escaped, as an attribute or as text.
    const bool plain = HtmlEscaping::IsPlainHtmlAttribute(address);
    const auto writeAttribute = [&out, &address, plain](QStringView text) {
        const std::less_equal<const QChar*> notAfter;
        const bool part = notAfter(address.constData(), text.data())
                          && notAfter(text.data() + text.size(), address.constData() + address.size());
        if ((plain && part) || HtmlEscaping::IsPlainHtmlAttribute(text))
            out.Write(text);
        else
            out.Write(HtmlEscaping::HtmlAttribute(text.toString()));
    };
    out.Write(QLatin1String("<A HREF=\""));
    if (HasScheme(address)) {
        writeAttribute(HtmlEscaping::SafeLinkUrlView(address));
    } else {
        // "http://" in front makes an http link, which the filter keeps with
        // the blanks at its end trimmed.
        QStringView rest(address);
        while (!rest.isEmpty() && rest.back().isSpace())
            rest.chop(1);
        out.Write(QLatin1String("http://"));
        writeAttribute(rest);
    }
    out.Write(QLatin1String("\">"));
    // A text that attribute escaping leaves alone is one that text escaping does.
    if (plain)
        out.Write(QStringView(address));
    else
        out.Write(ReportEscaping::HtmlText(address));
    out.Write(QLatin1String("</A>"));
}

qint32 ListingsPerPage(const QString& engineName)
{
    const QString key = EngineKey(engineName);
    bool ok = false;
    const qint32 n = URLModule::GetCachedEngineValue(key, key + QStringLiteral("RecordsReturned"), 10).toInt(&ok);
    return ok && n > 0 ? n : 10;
}

const QString& StandingTexts::Previous(const CReportsResult& row, int index, bool nbsp)
{
    const qint16 before = row.KeywordBefore(index);
    const auto make = [&] { return m_texts.Previous(row, index, nbsp); };
    if (before > 0)
        return KeptText(m_before, before, m_otherPrevious, make);
    if (before == CReportsResult::NotFound)
        return KeptText(m_notInFirst[nbsp ? 1 : 0], row.KeywordBeforeScanned(), m_otherPrevious, make);
    return m_texts.NotAvailable();
}

const QString& StandingTexts::Change(const CReportsResult& row, int index, qint32 matches)
{
    // The same cases as KeywordStandingTexts::Change, each text told by one number.
    const qint16 now = row.KeywordNow(index);
    const qint16 before = row.KeywordBefore(index);
    const auto make = [&] { return m_texts.Change(row, index, matches); };
    if (now < 0 || before < 0)
        return m_texts.NotAvailable();
    if (now > 0 && before > 0) {
        const qint32 d = before - now;
        return d >= 0 ? KeptText(m_gained, d, m_otherChange, make) : KeptText(m_lost, -d, m_otherChange, make);
    }
    if (now > 0)
        return now > matches ? m_texts.NotAvailable() : KeptText(m_foundNow, matches - now + 1, m_otherChange, make);
    if (before > 0)
        return KeptText(m_foundBefore, before > matches ? matches + 1 : matches - before + 1, m_otherChange, make);
    return m_texts.NotAvailable();
}

void EngineRuns::Add(qint32 place, const QString& engine)
{
    m_count = place + 1;
    if (engine.isEmpty())
        return;
    if (!m_runs || !SameText(engine, m_last)) {
        m_last = engine;
        auto it = m_runsOf.find(engine);
        if (it == m_runsOf.end()) {
            m_engines.append(engine);
            it = m_runsOf.insert(engine, {});
        }
        m_runs = &it.value();
    }
    if (!m_runs->isEmpty() && m_runs->last().first + m_runs->last().count == place)
        ++m_runs->last().count;
    else
        m_runs->append(Run{place, 1});
}

QString EngineRuns::EscapedKeyword(const QString& keyword)
{
    // What CReportsCommonInfo::EscapeReportData gives a text, without a QVariant made for it.
    return ReportEscaping::JsString(keyword);
}

bool EngineRuns::IsPlainKeyword(QStringView keyword)
{
    return ReportEscaping::IsPlainJsString(keyword);
}

QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, ReportOutput* out)
{
    static const QString none;
    const qint32 count = static_cast<qint32>(rows.size());
    // Only the rows' engines and keywords are read, and the keywords' texts
    // only on the second pass.
    const auto whereNamesLie = [](const CReportsResult& row) {
        Prefetch(&row.Engine());
        Prefetch(&row.Keyword());
    };
    const EngineRuns runs(count, [&rows, count, &whereNamesLie](qint32 i) -> const QString& {
        PrefetchFieldsAhead(rows, i, count, whereNamesLie);
        const CReportsResult& row = *rows.at(i);
        return row.Keyword().isEmpty() ? none : row.Engine();
    });
    return EngineKeywordList(rows, runs, out);
}

QString EngineKeywordList(const QList<std::shared_ptr<CReportsResult>>& rows, const EngineRuns& runs,
                          ReportOutput* out)
{
    const qint32 count = static_cast<qint32>(rows.size());
    const auto keywordOf = [&rows, count](qint32 i) -> const QString& {
        PrefetchFieldsAhead(
            rows, i, count, [](const CReportsResult& row) { Prefetch(&row.Keyword()); }, KeywordText);
        return rows.at(i)->Keyword();
    };
    if (!out) {
        QString text;
        const auto put = [&text](const auto& piece) { text += piece; };
        for (const QString& engine : runs.Engines()) {
            text += QStringLiteral("EngineKeywordList['") + CReportsCommonInfo::EscapeReportData(engine)
                    + QStringLiteral("']= new Array(");
            runs.PutKeywords(engine, put, keywordOf);
            text += QLatin1String(");\r\n");
        }
        return text;
    }
    // Gathered in a line buffer; a keyword spelled as the one before takes
    // that one's escaped bytes again.
    ScriptLine line(*out);
    QByteArray escaped;
    for (const QString& engine : runs.Engines()) {
        line.Text(QStringView(QStringLiteral("EngineKeywordList['") + CReportsCommonInfo::EscapeReportData(engine)
                              + QStringLiteral("']= new Array(")));
        bool first = true;
        const QString* escapedFor = nullptr;
        runs.ForEachPlace(engine, [&](qint32 i) {
            const QString& keyword = keywordOf(i);
            if (first)
                line.Ascii("'");
            else
                line.Ascii("','");
            if (!escapedFor || !SameText(keyword, *escapedFor)) {
                ScriptLine::JsTextBytes(keyword, escaped);
                escapedFor = &keyword;
            }
            line.Bytes(escaped);
            first = false;
        });
        if (!first)
            line.Ascii("'");
        line.Ascii(");\r\n");
    }
    line.Flush();
    return {};
}

namespace {

// Whether the text is ASCII digits only: CleanPosition and HtmlText give such
// a text back as it stands, and it is a plain JavaScript string.
bool IsDigitsOnly(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

} // namespace

void ScriptLine::Text(QStringView text)
{
    const qsizetype size = text.size();
    if (size <= Room) {
        if (m_used + size > Room)
            Flush();
        if (NarrowAscii(text, m_bytes + m_used)) {
            m_used += size;
            return;
        }
    }
    Flush();
    m_out.Write(text);
}

void ScriptLine::Text(QLatin1StringView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            Flush();
            m_out.Write(text);
            return;
        }
    }
    Bytes(text.data(), text.size());
}

void ScriptLine::JsText(QStringView text)
{
    if (ReportEscaping::IsPlainJsString(text))
        Text(text);
    else
        Text(QStringView(ReportEscaping::JsString(text.toString())));
}

void ScriptLine::JsAddress(const QString& address)
{
    if (!HasScheme(address))
        Ascii("http://");
    JsText(address);
}

void ScriptLine::JsTextBytes(QStringView text, QByteArray& bytes)
{
    bytes.resize(text.size());
    if (ReportEscaping::WritePlainAsciiJsString(text, bytes.data()))
        return;
    if (ReportEscaping::IsPlainJsString(text)) {
        bytes.resize(text.size());
        if (NarrowAscii(text, bytes.data()))
            return;
        bytes = text.toUtf8();
        return;
    }
    bytes = ReportEscaping::JsString(text.toString()).toUtf8();
}

void ScriptLine::Flush()
{
    if (m_used > 0)
        m_out.WriteUtf8(QByteArrayView(m_bytes, m_used));
    m_used = 0;
}

void ScriptLine::WriteThrough(const char* data, qsizetype size)
{
    m_out.WriteUtf8(QByteArrayView(data, size));
}

PositionCells::PositionCells(const CReportsCommonInfo* info, bool suppressed, const QString& notInFirst,
                             const QString& notMeasured)
    : m_info(info), m_suppressed(suppressed), m_notInFirst(notInFirst), m_notMeasured(notMeasured)
{
}

const QString& PositionCells::Escaped(qint32 position, qint32 scanned)
{
    if (!m_known || position != m_position || scanned != m_scanned) {
        m_escaped = ReportEscaping::JsString(
            m_info->CleanPosition(position, scanned, m_suppressed, m_notInFirst, m_notMeasured));
        m_escapedUtf8 = m_escaped.toUtf8();
        m_known = true;
        m_position = position;
        m_scanned = scanned;
    }
    return m_escaped;
}

DataSetCell PositionCells::Of(qint32 position, qint32 scanned)
{
    // A position found is its number, with or without the info.
    if (!m_info || position > 0)
        return DataSetCell::Number(position);
    return DataSetCell::Escaped(Escaped(position, scanned));
}

void PositionCells::Put(ScriptLine& line, qint32 position, qint32 scanned)
{
    if (!m_info || position > 0) {
        line.Number(position);
        return;
    }
    Escaped(position, scanned);
    line.Bytes(m_escapedUtf8);
}

AddressCells::AddressCells() : m_kept(Slots)
{
}

namespace {

// A cheap spread of a text over the slots of a table whose entries are
// compared in full: its length, its first units and its last (where the
// pages of one site differ).
size_t TextSlot(QStringView text, size_t slotCount)
{
    const char* bytes = reinterpret_cast<const char*>(text.utf16());
    const size_t size = static_cast<size_t>(text.size()) * sizeof(char16_t);
    quint64 h = size * 0x9E3779B97F4A7C15ULL;
    const auto mix = [&h](quint64 v) {
        h ^= v;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    };
    if (size >= 16) {
        quint64 v = 0;
        std::memcpy(&v, bytes, sizeof v);
        mix(v);
        std::memcpy(&v, bytes + size - 16, sizeof v);
        mix(v);
        std::memcpy(&v, bytes + size - 8, sizeof v);
        mix(v);
    } else {
        for (size_t i = 0; i < size; ++i)
            mix(static_cast<unsigned char>(bytes[i]));
    }
    return static_cast<size_t>(h % slotCount);
}

} // namespace

size_t KeptTextCells::SlotOf(QStringView text)
{
    return TextSlot(text, Slots);
}

void AddressCells::Put(ScriptLine& line, const QString& address)
{
    Kept& kept = m_kept[TextSlot(address, Slots)];
    if (!kept.Used || !SameText(kept.Address, address)) {
        // The cell as JsAddress writes it: "http://" in front of an address
        // without a scheme, then the address escaped.
        QByteArray& cell = kept.Cell;
        ScriptLine::JsTextBytes(address, m_escaped);
        cell.resize(0);
        if (!HasScheme(address))
            cell.append("http://");
        cell.append(m_escaped);
        kept.Address = address;
        kept.Used = true;
    }
    line.Bytes(kept.Cell);
}

LastPositionCells::LastPositionCells(const CReportsCommonInfo* info, bool suppressed, const QString& notInFirst,
                                     const QString& notMeasured)
    : m_info(info), m_suppressed(suppressed), m_notInFirst(notInFirst), m_notMeasured(notMeasured)
{
}

void LastPositionCells::Put(ScriptLine& line, const QString& last, qint32 scanned)
{
    if (IsDigitsOnly(last)) {
        line.Text(last);
        return;
    }
    // Not a number: the cell is the text's alone, whatever the listings scanned.
    if (!m_known || last != m_last) {
        ScriptLine::JsTextBytes(m_info ? m_info->CleanPosition(last, scanned, m_suppressed, m_notInFirst, m_notMeasured)
                                       : ReportEscaping::HtmlText(last),
                                m_escaped);
        m_last = last;
        m_known = true;
    }
    line.Bytes(m_escaped);
}

DataSetCell DataSetCell::Number(qint64 value)
{
    DataSetCell cell(Kind::Number);
    cell.m_number = value;
    return cell;
}

DataSetCell DataSetCell::Address(const QString& address)
{
    DataSetCell cell(Kind::Address);
    cell.m_text = &address;
    return cell;
}

DataSetCell DataSetCell::Escaped(const QString& escaped)
{
    DataSetCell cell(Kind::Escaped);
    cell.m_text = &escaped;
    return cell;
}

DataSetCell DataSetCell::Owned(QString text)
{
    DataSetCell cell(Kind::Owned);
    cell.m_owned = std::move(text);
    return cell;
}

DataSetCell DataSetCell::LastPosition(const CReportsCommonInfo* info, const QString& last, qint32 scanned,
                                      bool suppressed, const QString& notInFirst, const QString& notMeasured)
{
    if (IsDigitsOnly(last))
        return DataSetCell(last);
    return Owned(info ? info->CleanPosition(last, scanned, suppressed, notInFirst, notMeasured)
                      : ReportEscaping::HtmlText(last));
}

void WriteDataSetLine(ReportOutput& out, qint32 n, std::initializer_list<DataSetCell> cells)
{
    ScriptLine line(out);
    line.Ascii("DataSet[");
    line.Number(n);
    line.Ascii("] = new Array('");
    bool first = true;
    for (const DataSetCell& cell : cells) {
        if (!first)
            line.Ascii("','");
        switch (cell.m_kind) {
        case DataSetCell::Kind::Text:
            line.JsText(*cell.m_text);
            break;
        case DataSetCell::Kind::Owned:
            line.JsText(cell.m_owned);
            break;
        case DataSetCell::Kind::Escaped:
            line.Text(*cell.m_text);
            break;
        case DataSetCell::Kind::Number:
            line.Number(cell.m_number);
            break;
        case DataSetCell::Kind::Address:
            line.JsAddress(*cell.m_text);
            break;
        }
        first = false;
    }
    line.Ascii("');\r\n");
    line.Flush();
}

} // namespace RankingReportTexts
