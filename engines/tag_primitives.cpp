#include "engines/tag_primitives.h"

#include "services/global_stores.h"
#include "core/file.h"
#include "engines/engine_class.h"
#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "engines/macro_language.h"

namespace MissionModule {

namespace {

const QString Module = QStringLiteral("MissionModule");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// Blanks (not other white space) removed from both ends.
QString TrimBlanks(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

QString TrimBlanksAtEnd(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "), true);
}

// The whole file's bytes, read shared; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName)
{
    CFile file;
    if (!file.OpenFile(fileName, CFile::ModeBinaryReadShared, true, true))
        return {};
    const qint64 length = file.Length();
    QByteArray bytes = length > 0 ? file.ReadBytes(length) : QByteArray();
    file.CloseFile();
    return bytes;
}

// The page's text in the code page, or in the code page it declares.
QString DecodeDeclared(const QByteArray& bytes, qint32& codePage)
{
    QString text = TextCodec::Decode(bytes, codePage);
    const qint32 declared = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
    if (declared != -1 && declared != codePage) {
        codePage = declared;
        text = TextCodec::Decode(bytes, declared);
    }
    return text;
}

// An address of a scheme other than http or https is never fetched; a
// relative address is left to the caller to resolve.
bool AcceptableIncludeAddress(const QString& address)
{
    CommonProcs::AddressParts parts;
    if (!CommonProcs::SplitAddress(address.trimmed(), parts) || parts.scheme.isEmpty())
        return true;
    return IsFollowableURL(address);
}

} // namespace

QString ParseTags(QString& text, const QString& tagStart, const QString& requiredText, bool bKeepLooking)
{
    TraceScope trace(Module, QStringLiteral("FUNCTION ParseTags"),
                     {{QStringLiteral("sTag"), tagStart}, {QStringLiteral("sRequired"), requiredText}});
    try {
        const QString upperStart = Upper(tagStart);
        const QString upperRequired = Upper(requiredText);
        const QString upper = Upper(text);
        qsizetype from = 0; // the text before it is already cut away
        while (true) {
            const qsizetype start = upper.indexOf(upperStart, from);
            if (start < 0) {
                if (from > 0)
                    text = text.mid(from);
                return {};
            }
            const qsizetype begin = start + tagStart.size();
            const qsizetype close = upper.indexOf(QLatin1Char('>'), begin);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            QString tag = TrimBlanks(text.mid(begin, end - begin));
            tag.replace(QLatin1Char('\n'), QLatin1Char(' '));
            tag.remove(QLatin1Char('\r'));
            if (requiredText.isEmpty() || Upper(tag).contains(upperRequired)) {
                text = text.mid(end);
                return tag;
            }
            if (!bKeepLooking) {
                if (from > 0)
                    text = text.mid(from);
                return {};
            }
            from = end;
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

QString ParseAttribute(QString& tagText, const QString& attributeName)
{
    TraceScope trace(Module, QStringLiteral("Function ParseAttribute"),
                     {{QStringLiteral("sAttribute"), attributeName}});
    try {
        tagText = TrimBlanks(tagText);
        const qsizetype name = Upper(tagText).indexOf(Upper(attributeName));
        if (name < 0)
            return {};
        const qsizetype equals = tagText.indexOf(QLatin1Char('='), name);
        // After "=", or from the second character after the name when none follows.
        const qsizetype valueStart = equals >= 0 ? equals + 1 : name + attributeName.size() + 1;
        QString value = TrimBlanks(tagText.mid(valueStart));
        if (value.isEmpty())
            return {};
        qsizetype end = -1;
        const QChar first = value.at(0);
        if (first == u'"' || first == u'\'')
            end = value.indexOf(first, 1);
        else
            end = value.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = value.indexOf(QLatin1Char('>'));
        if (end <= 0)
            return {};
        value = value.left(end);
        if (value.startsWith(QLatin1Char('\''))) {
            value.remove(QLatin1Char('\''));
        } else if (value.startsWith(QLatin1Char('"'))) {
            value.remove(QLatin1Char('"'));
        } else {
            value.remove(QLatin1Char('"'));
            value.remove(QLatin1Char('\''));
        }
        if (value == QStringLiteral("/") || value == QStringLiteral("@"))
            return {};
        return value;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

bool ParseRequestMethod(const QString& pageFile, EngineClass& search, const QString& selection,
                        QString& action, qint16 kind)
{
    TraceScope trace(Module, QStringLiteral("Function ParseRequestMethod"),
                     {{QStringLiteral("sFileName"), pageFile}, {QStringLiteral("nKind"), kind}});
    try {
        // The forms as the form readers see them: none inside a script or comment.
        QString page = TrimBlanksAtEnd(
            PageScan::ForForms(TextCodec::Decode(ReadFileBytes(pageFile), TextCodec::Windows1252)).Text());
        if (page.isEmpty())
            return false;

        const QString pack = search.PackName();
        const ConfigStore& store = kind == SubmissionKind ? GlobalModule::SubmitterConfig()
                                                          : GlobalModule::EngineConfig();
        const QString setting = store.Get(pack + QStringLiteral("RequestMethod"), QString()).toString();
        if (!setting.isEmpty()) {
            const QString expanded = GlobalModule::ExpandMacros(setting, page, pack, kind, nullptr,
                                                                QStringLiteral("ParseRequestMethod()"));
            return Upper(expanded.left(3)) == QStringLiteral("POS");
        }

        while (true) {
            QString form = ParseBlock(page, QStringLiteral("<FORM"), QStringLiteral("</FORM"), false);
            if (form.isEmpty())
                return false;
            if (!selection.isEmpty()) {
                const QString inner = ParseBlock(page, QStringLiteral("<FORM"), QStringLiteral("</FORM"), true);
                if (!Upper(inner).contains(Upper(selection))) {
                    const qsizetype close = Upper(page).indexOf(QStringLiteral("</FORM"));
                    page = close < 0 ? page.mid(6) : page.mid(close + 7);
                    continue;
                }
                form = inner;
            }
            const QString method = ParseAttribute(form, QStringLiteral("METHOD"));
            action = ParseAttribute(form, QStringLiteral("ACTION"));
            return Upper(method.left(3)) == QStringLiteral("POS");
        }
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return false;
}

QString ReadWholeFile(const QString& fileName, qint32& codePage)
{
    TraceScope trace(Module, QStringLiteral("Function ReadWholeFile"), {{QStringLiteral("sFileName"), fileName}});
    try {
        const QByteArray bytes = ReadFileBytes(fileName);
        if (bytes.isEmpty())
            return {};
        return DecodeDeclared(bytes, codePage);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

QString ReadFormPage(const QString& fileName, qint32& codePage)
{
    const QByteArray bytes = ReadFileBytes(fileName);
    const bool named = codePage > 0 && TextCodec::IsKnownCodePage(codePage);
    qint32 chosen = named ? codePage : TextCodec::Utf8;
    if (!named && !TextCodec::IsValidUtf8(bytes))
        chosen = TextCodec::Windows1252;
    // (The declaration is looked for in the ASCII-compatible reading.)
    QString page = TextCodec::Decode(bytes, chosen);
    const qint32 declared = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(page));
    if (declared != -1 && declared != chosen) {
        chosen = declared;
        page = TextCodec::Decode(bytes, declared);
    }
    codePage = chosen;
    return page;
}

QString FindIncludeURL(qint16 kind, const QString& includeList, qint16& linesUsed, bool& fetching,
                       const QString& engine, const QString& pageFile, const QString& pageText)
{
    // A list that names no file needs no page: none is fetched, and the
    // count of lines used starts again.
    if (includeList.isEmpty()) {
        linesUsed = 0;
        fetching = false;
        return {};
    }
    QString page = pageText;
    if (page.isEmpty()) {
        if (pageFile.isEmpty())
            return {};
        qint32 codePage = -1;
        const QByteArray bytes = ReadFileBytes(pageFile);
        page = DecodeDeclared(bytes, codePage);
    }
    const QString key = CommonProcs::EngineKey(engine);
    const QStringList lines = includeList.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            break;
        if (i < linesUsed)
            continue;
        bool allFound = true;
        const QString address = GlobalModule::ExpandMacros(line, page, key, kind, &allFound,
                                                           QStringLiteral("FindIncludeURL()"));
        if (!address.isEmpty() && allFound && AcceptableIncludeAddress(address)) {
            // The counter names the line used, so a line that gave nothing
            // before it is not taken for this one on the next call.
            linesUsed = static_cast<qint16>(i + 1);
            fetching = true;
            return address;
        }
    }
    linesUsed = 0;
    fetching = false;
    return {};
}

} // namespace MissionModule

namespace MissionModule {

PageScan PageScan::ForForms(const QString& page)
{
    const QString upper = Upper(page);
    QString kept;
    kept.reserve(page.size());
    qsizetype at = 0;
    // A script tag is "<script" and a blank, "/" or ">" ("<scripts>" is none).
    const auto nextScript = [&upper](qsizetype from) {
        while (true) {
            const qsizetype found = upper.indexOf(QLatin1String("<SCRIPT"), from);
            if (found < 0 || found + 7 >= upper.size())
                return found < 0 ? found : qsizetype(-1);
            const QChar after = upper.at(found + 7);
            if (after.isSpace() || after == u'>' || after == u'/')
                return found;
            from = found + 7;
        }
    };
    qsizetype script = nextScript(0);
    qsizetype comment = upper.indexOf(QLatin1String("<!--"));
    while (at < page.size()) {
        if (script >= 0 && script < at)
            script = nextScript(at);
        if (comment >= 0 && comment < at)
            comment = upper.indexOf(QLatin1String("<!--"), at);
        const qsizetype next = script < 0 ? comment : comment < 0 ? script : std::min(script, comment);
        if (next < 0) {
            kept += QStringView(page).sliced(at);
            break;
        }
        kept += QStringView(page).sliced(at, next - at);
        qsizetype end = -1;
        if (next == script) {
            const qsizetype close = upper.indexOf(QLatin1String("</SCRIPT"), next + 7);
            const qsizetype gt = close < 0 ? -1 : upper.indexOf(QLatin1Char('>'), close);
            end = gt < 0 ? -1 : gt + 1;
        } else {
            const qsizetype close = upper.indexOf(QLatin1String("-->"), next + 4);
            end = close < 0 ? -1 : close + 3;
        }
        if (end < 0)
            break; // an unclosed script or comment runs to the end
        kept += QLatin1Char(' ');
        at = end;
    }
    kept.remove(QLatin1Char('\r'));
    kept.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return PageScan(std::move(kept));
}

PageScan::PageScan(QString text)
    : m_text(std::move(text)), m_upper(Upper(m_text))
{
}

qsizetype PageScan::Search(Kept& kept, const QString& text, const QString& marker, qsizetype from)
{
    if (from < 0)
        from = 0;
    // The kept answer holds for a later start while the start has not passed it.
    if (kept.from >= 0 && from >= kept.from && (kept.found < 0 || kept.found >= from))
        return kept.found;
    kept.from = from;
    kept.found = from > text.size() ? -1 : text.indexOf(marker, from);
    return kept.found;
}

qsizetype PageScan::Find(const QString& upperMarker, qsizetype from)
{
    return Search(m_kept[upperMarker], m_upper, upperMarker, from);
}

qsizetype PageScan::FindExact(const QString& marker, qsizetype from)
{
    return Search(m_keptExact[marker], m_text, marker, from);
}

QString PageScan::TagAt(qsizetype at, qsizetype startLength, qsizetype limit, qsizetype& end)
{
    const qsizetype begin = at + startLength;
    const qsizetype close = Find(QStringLiteral(">"), begin);
    end = close < 0 || close >= limit ? limit : close + 1;
    return Block(begin, end);
}

QString PageScan::Block(qsizetype begin, qsizetype end) const
{
    end = std::min(end, m_text.size());
    while (begin < end && m_text.at(begin) == u' ')
        ++begin;
    while (end > begin && m_text.at(end - 1) == u' ')
        --end;
    return begin < end ? m_text.mid(begin, end - begin) : QString();
}

bool PageScan::Holds(const QString& upperWord, qsizetype begin, qsizetype end) const
{
    end = std::min(end, m_upper.size());
    return begin < end && QStringView(m_upper).sliced(begin, end - begin).contains(upperWord);
}

} // namespace MissionModule
