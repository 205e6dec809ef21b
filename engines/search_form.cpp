#include "engines/search_form.h"

#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/tag_primitives.h"
#include "engines/url_helpers.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"

namespace MissionModule {

namespace {

const QString SearchTerm = QStringLiteral("^SearchTerm^");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// Drops the page up to just after its first "</FORM" and the closing ">";
// the first six characters when no form end is left.
void CutAfterForm(QString& page)
{
    const qsizetype close = Upper(page).indexOf(QStringLiteral("</FORM"));
    page = close < 0 ? page.mid(6) : page.mid(close + 7);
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

QString Pair(const QString& name, const QString& value, qint32 codePage)
{
    return EncodeFormText(name, codePage) + QLatin1Char('=') + EncodeFormText(value, codePage);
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
        return EncodeFormText(name, codePage) + QLatin1Char('=') + SearchTerm;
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
        QString form;
        QString formTag;
        QString target;
        while (true) {
            form = ParseBlock(pageText, QStringLiteral("<FORM"), QStringLiteral("</FORM"), false);
            formTag = ParseTags(form, QStringLiteral("<FORM"), QStringLiteral("ACTION"), false);
            if (form.isEmpty())
                return {};
            bool chosen = !formTag.isEmpty();
            if (chosen && !selection.isEmpty()) {
                form = ParseBlock(pageText, QStringLiteral("<FORM"), QStringLiteral("</FORM"), true);
                chosen = Upper(form).contains(Upper(selection));
            }
            if (chosen) {
                target = TargetAddress(formTag, baseAddress, codePage);
                chosen = IsFollowableURL(target);
            }
            if (chosen)
                break;
            CutAfterForm(pageText);
        }

        while (true) {
            const QString upper = Upper(form);
            const qsizetype input = upper.indexOf(QStringLiteral("<INPUT"));
            const qsizetype select = upper.indexOf(QStringLiteral("<SELECT"));
            if (input >= 0 && (select < 0 || input < select)) {
                const QString contribution =
                    InputContribution(ParseTags(form, QStringLiteral("<INPUT"), QString(), false), codePage);
                if (!contribution.isEmpty())
                    target += contribution + QLatin1Char('&');
            } else if (select >= 0) {
                QString tag = ParseTags(form, QStringLiteral("<SELECT"), QString(), false);
                if (tag.isEmpty())
                    continue;
                const QString name = ParseAttribute(tag, QStringLiteral("NAME"));
                QString option = ParseTags(form, QStringLiteral("OPTION"), QStringLiteral("SELECTED"), false);
                if (option.isEmpty())
                    option = ParseTags(form, QStringLiteral("Option"), QStringLiteral(">"), false);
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
