#include "engines/search_form.h"

#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/tag_primitives.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "core/html_char_encoding.h"

namespace MissionModule {

namespace {

const QString SearchTerm = QStringLiteral("^SearchTerm^");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// The form's target: the ACTION resolved against the base, with a path and "?".
QString TargetAddress(QString formTag, const QString& baseAddress, qint32 codePage)
{
    const QString action = ParseAttribute(formTag, QStringLiteral("ACTION"));
    QString target = URLModule::NormalizeRequestURL(ResolveAgainst(baseAddress.trimmed(), action.trimmed()), codePage);
    if (target.indexOf(QLatin1Char('/'), 7) < 0)
        target += QLatin1Char('/');
    if (!target.endsWith(QLatin1Char('?')))
        target += QLatin1Char('?');
    return target;
}

// A field's name and value as a browser sends them: their character
// references read (value="a&amp;b" is a&b), then encoded.
QString Pair(const QString& name, const QString& value, qint32 codePage)
{
    return EncodeFormText(modHTMLCharEncoding::DecodeCharacterReferences(name), codePage) + QLatin1Char('=') +
           EncodeFormText(modHTMLCharEncoding::DecodeCharacterReferences(value), codePage);
}

// The contribution of one INPUT tag; empty when it contributes nothing.
QString InputContribution(QString tag, qint32 codePage)
{
    const QString upper = Upper(tag);
    auto has = [&upper](const char* word) { return upper.contains(QLatin1String(word)); };
    if (has("SUBMIT"))
        return {};
    const QString name = ParseAttribute(tag, QStringLiteral("NAME"));
    const QString value = ParseAttribute(tag, QStringLiteral("VALUE"));
    if (has("RADIO"))
        return has("CHECKED") ? Pair(name, value, codePage) : QString();
    if (has("HIDDEN"))
        return Pair(name, value, codePage);
    if (has("CHECKBOX"))
        return has("YES") ? Pair(name, value, codePage) : QString();
    if (has("IMAGE"))
        return {};
    if (value.isEmpty() || value == QStringLiteral("''"))
        return EncodeFormText(modHTMLCharEncoding::DecodeCharacterReferences(name), codePage) + QLatin1Char('=') +
               SearchTerm;
    return Pair(name, value, codePage);
}

} // namespace

QString EncodeFormText(const QString& text, qint32 codePage)
{
    return CommonProcs::UrlEncode(text, true, QString(), codePage);
}

QString ParseSearchPattern(QString& pageText, const QString& baseAddress, const QString& selection,
                           qint32 codePage)
{
    TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("FUNCTION ParseSearchPattern"),
                     {{QStringLiteral("sBaseAddress"), baseAddress}, {QStringLiteral("sSelection"), selection}});
    try {
        static const QString Open = QStringLiteral("<FORM");
        static const QString Close = QStringLiteral("</FORM");
        PageScan page = PageScan::ForForms(pageText);
        const QString upperSelection = Upper(selection);
        QString target;
        qsizetype formBegin = 0;
        qsizetype formEnd = 0;
        qsizetype at = 0;
        while (true) {
            const qsizetype start = page.Find(Open, at);
            // A form tag that never closes begins no form.
            if (start < 0 || page.Find(QStringLiteral(">"), start + Open.size()) < 0)
                return {};
            const qsizetype close = page.Find(Close, start);
            const qsizetype blockEnd = close < 0 ? page.Size() : std::min(page.Size(), close + Close.size() + 1);
            qsizetype tagEnd = 0;
            const QString formTag = page.TagAt(start, Open.size(), blockEnd, tagEnd);
            bool chosen = page.Holds(QStringLiteral("ACTION"), start + Open.size(), tagEnd);
            formBegin = start;
            formEnd = blockEnd;
            if (chosen && !selection.isEmpty()) {
                formBegin = start + Open.size();
                formEnd = close < 0 ? page.Size() : close + 1;
                const qsizetype found = page.Find(upperSelection, formBegin);
                chosen = found >= 0 && found + upperSelection.size() <= formEnd;
            }
            if (chosen) {
                target = TargetAddress(formTag, baseAddress, codePage);
                chosen = IsFollowableURL(target);
            }
            if (chosen)
                break;
            const qsizetype anyClose = page.Find(Close, at);
            at = anyClose >= 0 ? anyClose + Close.size() + 1 : start + 1;
        }

        // The fields, read off the chosen form in one pass.
        PageScan form(page.Block(formBegin, formEnd));
        static const QString Input = QStringLiteral("<INPUT");
        static const QString Select = QStringLiteral("<SELECT");
        static const QString Option = QStringLiteral("OPTION");
        qsizetype from = 0;
        while (from < form.Size()) {
            const qsizetype input = form.Find(Input, from);
            const qsizetype select = form.Find(Select, from);
            qsizetype end = form.Size();
            if (input >= 0 && (select < 0 || input < select)) {
                const QString contribution = InputContribution(form.TagAt(input, Input.size(), form.Size(), end), codePage);
                from = end;
                if (!contribution.isEmpty())
                    target += contribution + QLatin1Char('&');
            } else if (select >= 0) {
                QString tag = form.TagAt(select, Select.size(), form.Size(), end);
                from = end;
                if (tag.isEmpty())
                    continue;
                const QString name = ParseAttribute(tag, QStringLiteral("NAME"));
                // The select's first option.
                QString option;
                const qsizetype first = form.Find(Option, from);
                if (first >= 0) {
                    option = form.TagAt(first, Option.size(), form.Size(), end);
                    from = end;
                }
                target += Pair(name, ParseAttribute(option, QStringLiteral("VALUE")), codePage) + QLatin1Char('&');
            } else {
                break;
            }
        }
        target.chop(1);
        target.replace(QLatin1Char(' '), QLatin1Char('+'));
        return target;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

} // namespace MissionModule
