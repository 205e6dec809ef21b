#include "engines/login_form.h"

#include "engines/engine_class.h"
#include "engines/mission_text.h"
#include "engines/request_urls.h"
#include "engines/submission_form.h"
#include "engines/tag_primitives.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "engines/macro_language.h"
#include "services/submitter_log_in_cfg.h"

namespace MissionModule {

namespace {

const QString FillPatternMacros = QStringLiteral("{FILLPATTERNMACROS}");

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

QString TrimBlanksAtEnd(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "), true);
}

// The log-in data may only go where the log-in page came from: the same host,
// and https when the page was https.
bool SafeLogInTarget(const QString& loginPage, const QString& target)
{
    CommonProcs::AddressParts page;
    CommonProcs::AddressParts action;
    if (!CommonProcs::SplitAddress(loginPage, page) || !CommonProcs::SplitAddress(target, action))
        return false;
    if (!IsFollowableURL(target) || action.host.compare(page.host, Qt::CaseInsensitive) != 0)
        return false;
    const bool pageSecure = page.scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    const bool actionSecure = action.scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    return actionSecure || !pageSecure;
}

// A request that carries the account's user name or password is sent in a
// body, never in an address.
void KeepCredentialsInBody(const QString& request, QString& method)
{
    const QString upper = Upper(request);
    const bool credentials = upper.contains(QStringLiteral("{@USERNAME}")) || upper.contains(QStringLiteral("{@PASSWORD}"));
    if (credentials && !Upper(method).contains(QStringLiteral("POST")))
        method = QStringLiteral("post");
}

} // namespace

QString ParseSubmitterLoginPattern(const QString& pageFile, EngineClass& search, QString& parseSetting,
                                   QString& method)
{
    TraceScope trace(QStringLiteral("MissionModule"), QStringLiteral("FUNCTION ParseSubmitterLoginPattern"),
                     {{QStringLiteral("sFileName"), pageFile}, {QStringLiteral("sEngine"), search.EngineName()}});
    try {
        qint32 codePage = search.CodePage();
        QString page = ReadFormPage(pageFile, codePage);
        search.SetCodePage(codePage);
        page = TrimBlanksAtEnd(page);

        if (parseSetting.size() < 3)
            parseSetting.clear();

        if (Upper(parseSetting).startsWith(FillPatternMacros)) {
            QString request = GlobalModule::ExpandMacros(parseSetting, page, search.PackName(), SubmissionKind,
                                                         nullptr, QStringLiteral("ParseSubmitterLoginPattern()"));
            request = request.mid(FillPatternMacros.size());
            request.replace(QLatin1Char(' '), QLatin1Char('+'));
            KeepCredentialsInBody(request, method);
            return request;
        }

        // (The form chooser reads no form inside a script or comment.)
        QString form;
        QString formTag;
        QString target;
        const auto sameSite = [&search](const QString& address) {
            return SafeLogInTarget(search.SearchURL(), address);
        };
        if (!ChooseSubmissionForm(page, search, parseSetting, false, sameSite, form, formTag, target))
            return {};

        method = ParseAttribute(formTag, QStringLiteral("METHOD"));
        const auto& login = search.SubmitterLoginCfg();
        const QString fieldMap = login ? login->ParsePatternMap() : QString();
        target += SubmissionFieldPairs(form, search.EngineName(), fieldMap, true, search.CodePage());
        target.chop(1);
        target.replace(QLatin1Char(' '), QLatin1Char('+'));
        KeepCredentialsInBody(target, method);
        return target;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return {};
}

} // namespace MissionModule
