// The engine-definition macro language: a definition text, a page and the
// markers of two variables, all from the input. The expansion ends, stays
// bounded and fails only with the errors of its arithmetic.
#include "services/global_stores.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"
#include "platform/config_store.h"
#include "engines/macro_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QList<QByteArray> parts = FuzzParts(data, size, 6);
    const QString text = QString::fromUtf8(parts.at(0));
    const QString page = QString::fromUtf8(parts.at(1));
    ConfigStore& store = GlobalModule::EngineConfig();
    store.Clear();
    store.Set(QStringLiteral("FMacVarABeginString"), QString::fromUtf8(parts.at(2)));
    store.Set(QStringLiteral("FMacVarAEndString"), QString::fromUtf8(parts.at(3)));
    store.Set(QStringLiteral("FMacVarBBeginString"), QString::fromUtf8(parts.at(4)));
    store.Set(QStringLiteral("FMacVarBEndString"), QString::fromUtf8(parts.at(5)));
    store.Set(QStringLiteral("FMacVarAAER"), QStringLiteral("0"));
    store.Set(QStringLiteral("FMacVarBAER"), QStringLiteral("0"));
    QStringList errors;
    bool allFound = false;
    try {
        const QString expanded = GlobalModule::ExpandMacros(text, page, QStringLiteral("F"), 3, &allFound,
                                                            QStringLiteral("fuzz"), &errors);
        FUZZ_CHECK(expanded.size() <= text.size() + 8 * 1024 * 1024, QString::number(expanded.size()));
    } catch (const AppError& error) {
        FUZZ_CHECK(error.Number() == 6 || error.Number() == 11, error.Description());
    }
    try {
        (void)GlobalModule::EvalEquation(text);
    } catch (const AppError& error) {
        FUZZ_CHECK(error.Number() == 6 || error.Number() == 11, error.Description());
    }
    (void)GlobalModule::IsTrue(text);
    return 0;
}
