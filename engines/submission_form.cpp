#include "engines/submission_form.h"

#include "services/global_stores.h"
#include "engines/engine_class.h"
#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/search_form.h"
#include "engines/tag_primitives.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/html_char_encoding.h"
#include "engines/macro_language.h"
#include "services/config_error_report.h"

#include <QFileInfo>

namespace MissionModule {

namespace {

const QString Module = QStringLiteral("MissionModule");
const QString FillPatternMacros = QStringLiteral("{FILLPATTERNMACROS}");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

QString TrimBlanksAtEnd(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "), true);
}

// The mapped pair of a field, its name percent-encoded.
QString MappedPair(const QString& written, const QString& engineName, const QString& fieldMap, qint32 codePage)
{
    const QString name = modHTMLCharEncoding::DecodeCharacterReferences(written);
    QString field = name;
    QString engine = engineName;
    const QString pair = MapSubmitterPattern(field, engine, fieldMap);
    return EncodeFormText(name, codePage) + pair.mid(name.size());
}

// A field's name and value as a browser sends them: their character
// references read (value="t&amp;k=1" is t&k=1), then encoded.
QString ValuePair(const QString& name, const QString& value, qint32 codePage)
{
    return EncodeFormText(modHTMLCharEncoding::DecodeCharacterReferences(name), codePage) + QLatin1Char('=') +
           EncodeFormText(modHTMLCharEncoding::DecodeCharacterReferences(value), codePage);
}

QString InputPair(QString tag, const QString& engineName, const QString& fieldMap, bool keepAnyValue,
                  qint32 codePage)
{
    const QString upper = Upper(tag);
    auto has = [&upper](const char* word) { return upper.contains(QLatin1String(word)); };
    const QString name = ParseAttribute(tag, QStringLiteral("NAME"));
    if (has("SUBMIT")) {
        if (!has("NAME"))
            return {};
        const QString value = ParseAttribute(tag, QStringLiteral("VALUE"));
        return value.isEmpty() ? MappedPair(name, engineName, fieldMap, codePage) : ValuePair(name, value, codePage);
    }
    if (has("RADIO"))
        return has("CHECKED") ? ValuePair(name, ParseAttribute(tag, QStringLiteral("VALUE")), codePage) : QString();
    if (has("CHECKBOX"))
        return has("YES") ? ValuePair(name, ParseAttribute(tag, QStringLiteral("VALUE")), codePage) : QString();
    if (has("IMAGE") || has("RESET"))
        return {};
    const QString value = ParseAttribute(tag, QStringLiteral("VALUE="));
    bool keep = !value.isEmpty() && value != QStringLiteral("''");
    if (keep && !keepAnyValue)
        keep = Upper(value.trimmed()) != QStringLiteral("HTTP://");
    return keep ? ValuePair(name, value, codePage) : MappedPair(name, engineName, fieldMap, codePage);
}

} // namespace

QString MapSubmitterPattern(QString& fieldName, QString& engineName, const QString& fieldMap)
{
    TraceScope trace(Module, QStringLiteral("FUNCTION MapSubmitterPattern"),
                     {{QStringLiteral("sFieldName"), fieldName}});
    try {
        const QString upperName = Upper(fieldName);
        int entryPosition = -1;
        const QString lineBreak = QStringLiteral("\r\n");
        while (true) {
            const QString entry = CommonProcs::NextItem(fieldMap, entryPosition, lineBreak);
            if (entry == lineBreak || entry.isEmpty())
                break;
            int itemPosition = -1;
            const QString macro = CommonProcs::NextItem(entry, itemPosition, QStringLiteral(","));
            QString item = macro;
            while (item != QStringLiteral(",") && !item.isEmpty()) {
                if (Upper(item) == upperName)
                    return fieldName + QLatin1Char('=') + macro;
                item = CommonProcs::NextItem(entry, itemPosition, QStringLiteral(","));
            }
        }
        GlobalModule::SendConfigError(CommonProcs::EngineKey(engineName), QStringLiteral("SF_NF"),
                                      QStringLiteral("Field: ") + fieldName, 1);
        return fieldName + QLatin1Char('=');
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

QString SubmissionFieldPairs(QString formText, const QString& engineName, const QString& fieldMap,
                             bool bKeepAnyValue, qint32 codePage)
{
    PageScan scan(std::move(formText));
    const qsizetype absent = scan.Size();
    const auto at = [&](const QString& tag, qsizetype from) {
        const qsizetype found = scan.Find(tag, from);
        return found < 0 ? absent : found;
    };
    static const QString Input = QStringLiteral("<INPUT");
    static const QString Select = QStringLiteral("<SELECT");
    static const QString TextArea = QStringLiteral("<TEXTAREA");
    QString pairs;
    qsizetype from = 0;
    while (from < absent) {
        const qsizetype input = at(Input, from);
        const qsizetype select = at(Select, from);
        const qsizetype textarea = at(TextArea, from);
        if (input == absent && select == absent && textarea == absent)
            break;
        QString contribution;
        qsizetype end = absent;
        if (input < select && input < textarea) {
            contribution = InputPair(scan.TagAt(input, Input.size(), absent, end), engineName, fieldMap,
                                     bKeepAnyValue, codePage);
        } else {
            const bool isSelect = select < textarea;
            QString tag = isSelect ? scan.TagAt(select, Select.size(), absent, end)
                                   : scan.TagAt(textarea, TextArea.size(), absent, end);
            from = end;
            if (tag.isEmpty())
                continue;
            contribution = MappedPair(ParseAttribute(tag, QStringLiteral("NAME")), engineName, fieldMap, codePage);
        }
        from = end;
        if (!contribution.isEmpty())
            pairs += contribution + QLatin1Char('&');
    }
    return pairs;
}

bool ChooseSubmissionForm(QString& page, const EngineClass& search, QString& parseSetting, bool bKeepLooking,
                          const std::function<bool(const QString&)>& targetAllowed, QString& form, QString& formTag,
                          QString& target)
{
    static const QString Open = QStringLiteral("<FORM");
    static const QString Close = QStringLiteral("</FORM");
    PageScan scan = PageScan::ForForms(page);
    qsizetype at = 0;
    while (true) {
        const qsizetype start = scan.Find(Open, at);
        // A form tag that never closes begins no form.
        if (start < 0 || scan.Find(QStringLiteral(">"), start + Open.size()) < 0)
            return false;
        const qsizetype close = scan.Find(Close, start);
        const qsizetype blockEnd = close < 0 ? scan.Size() : std::min(scan.Size(), close + Close.size() + 1);
        qsizetype tagEnd = 0;
        const QString tag = scan.TagAt(start, Open.size(), blockEnd, tagEnd);
        bool chosen = scan.Holds(QStringLiteral("ACTION"), start + Open.size(), tagEnd);
        // The block the parse setting is looked for in, and the form handed on.
        const qsizetype begin = bKeepLooking ? start + Open.size() : start;
        const qsizetype end = bKeepLooking ? (close < 0 ? scan.Size() : close + 1) : blockEnd;
        if (chosen && !parseSetting.isEmpty()) {
            const qsizetype found = scan.FindExact(parseSetting, begin);
            chosen = found >= 0 && found + parseSetting.size() <= end;
        }
        if (chosen) {
            target = SubmissionTarget(search, tag);
            chosen = targetAllowed(target);
        }
        if (chosen) {
            form = parseSetting.isEmpty() ? scan.Block(start, blockEnd) : scan.Block(begin, end);
            formTag = tag;
            parseSetting.clear();
            return true;
        }
        // On after the first form end, else after this form's start.
        const qsizetype anyClose = scan.Find(Close, at);
        at = anyClose >= 0 ? anyClose + Close.size() + 1 : start + 1;
    }
}

QString SubmissionTarget(const EngineClass& search, const QString& formTag)
{
    QString tag = formTag;
    QString action = ParseAttribute(tag, QStringLiteral("ACTION"));
    QString target = BuildRelativeURL(search, action);
    if (!target.endsWith(QLatin1Char('?')))
        target += QLatin1Char('?');
    return target;
}

QString ParseSubmitterPattern(QString& pageFile, EngineClass& search, QString& parseSetting)
{
    TraceScope trace(Module, QStringLiteral("FUNCTION ParseSubmitterPattern"),
                     {{QStringLiteral("sFileName"), pageFile}, {QStringLiteral("sEngine"), search.EngineName()}});
    try {
        if (!QFileInfo(pageFile).isFile())
            return {};
        qint32 codePage = search.CodePage();
        QString page = ReadFormPage(pageFile, codePage);
        search.SetCodePage(codePage);
        page = TrimBlanksAtEnd(page);
        pageFile = page;

        if (parseSetting.size() < 3)
            parseSetting.clear();

        qint16 index = search.IncludeFileIndex();
        bool fetching = search.DownloadingIncludeFiles();
        const QString include = FindIncludeURL(SubmissionKind, search.IncludeFiles(), index, fetching,
                                               search.PackName(), QString(), page);
        search.SetIncludeFileIndex(index);
        search.SetDownloadingIncludeFiles(fetching);
        if (fetching)
            return include;

        if (Upper(parseSetting).startsWith(FillPatternMacros)) {
            QString pattern = GlobalModule::ExpandMacros(parseSetting, page, search.PackName(), SubmissionKind,
                                                         nullptr, QStringLiteral("ParseSubmitterPattern()"));
            pattern = pattern.mid(FillPatternMacros.size());
            pattern.replace(QLatin1Char(' '), QLatin1Char('+'));
            return pattern;
        }

        QString form;
        QString formTag;
        QString target;
        if (!ChooseSubmissionForm(page, search, parseSetting, true,
                                  [](const QString& address) { return IsFollowableURL(address); }, form, formTag,
                                  target))
            return {};

        const QString fieldMap =
            GlobalModule::SubmitterConfig().Get(QStringLiteral("SubmitterPatternMap"), QString()).toString();
        target += SubmissionFieldPairs(form, search.EngineName(), fieldMap, false, search.CodePage());
        target.chop(1);
        target.replace(QLatin1Char(' '), QLatin1Char('+'));
        return target;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

} // namespace MissionModule
