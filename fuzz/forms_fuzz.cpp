// An engine's submission, log-in and search pages as they come from the web:
// each form reader picks its form and builds its request or ends with none.
// A log-in request goes only to the log-in page's own host (over https when
// the page was), and one that carries the account goes in a POST body.
// Input: the first byte picks the page's address, then the parse setting,
// NUL, the log-in field map, NUL, the page's bytes.
#include "core/common_module.h"
#include "engines/engine_class.h"
#include "engines/login_form.h"
#include "engines/request_urls.h"
#include "engines/search_form.h"
#include "engines/submission_form.h"
#include "fuzz/fuzz_support.h"
#include "platform/common_procs.h"
#include "services/submitter_log_in_cfg.h"

#include <memory>

namespace {

EngineClass Job(const QString& address, const QString& fieldMap)
{
    EngineClass search;
    search.SetEngineName(QStringLiteral("Fuzz"));
    search.SetPackName(QStringLiteral("Fuzz"));
    search.SetSearchURL(address);
    auto login = std::make_shared<CSubmitterLogInCfg>();
    login->SetParsePatternMap(fieldMap);
    search.SetSubmitterLoginCfg(login);
    return search;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    if (size == 0)
        return 0;
    static const QString addresses[] = {QStringLiteral("http://forms.example/add/form.htm"),
                                        QStringLiteral("https://forms.example/login"),
                                        QStringLiteral("http://forms.example:8080/a/b/c?x=1")};
    const QString address = addresses[data[0] % std::size(addresses)];
    const QList<QByteArray> parts = FuzzParts(data + 1, size - 1, 3);
    const QString setting = QString::fromUtf8(parts[0].left(200));
    const QString fieldMap = QString::fromUtf8(parts[1].left(400));
    const QString file = FuzzFile(QStringLiteral("form.htm"), parts[2]);

    {
        EngineClass search = Job(address, fieldMap);
        QString page = file;
        QString parseSetting = setting;
        (void)MissionModule::ParseSubmitterPattern(page, search, parseSetting);
    }
    {
        EngineClass search = Job(address, fieldMap);
        QString parseSetting = setting;
        QString method;
        const QString request = MissionModule::ParseSubmitterLoginPattern(file, search, parseSetting, method);
        const QString upper = CommonModule::ToUpperCase(request);
        if (upper.contains(QStringLiteral("{@USERNAME}")) || upper.contains(QStringLiteral("{@PASSWORD}")))
            FUZZ_CHECK(method.contains(QStringLiteral("post"), Qt::CaseInsensitive), request + QStringLiteral(" by ") + method);
        // Unless the setting fills the request itself, it goes to the page's host.
        if (!request.isEmpty() && !CommonModule::ToUpperCase(setting).startsWith(QStringLiteral("{FILLPATTERNMACROS}"))) {
            CommonProcs::AddressParts page;
            CommonProcs::AddressParts target;
            FUZZ_CHECK(CommonProcs::SplitAddress(address, page) && CommonProcs::SplitAddress(request, target)
                           && MissionModule::IsFollowableURL(request)
                           && target.host.compare(page.host, Qt::CaseInsensitive) == 0
                           && (target.scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0
                               || page.scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0),
                       request);
        }
    }
    {
        QString page = QString::fromUtf8(parts[2]);
        (void)MissionModule::ParseSearchPattern(page, address, setting, 1252);
    }
    return 0;
}
