/*
 * Keeps one dialog factory for the whole program in a function-local static, where each
 * registration replaces the one before.
 */
#include "integrations/ikvd_import.h"

IKvdImport::~IKvdImport() = default;

namespace {

KvdImportFactory& Registered()
{
    static KvdImportFactory factory;
    return factory;
}

} // namespace

const KvdImportFactory& RegisteredKvdImport()
{
    return Registered();
}

void RegisterKvdImport(KvdImportFactory factory)
{
    Registered() = std::move(factory);
}
