#include "integrations/ikvd_import.h"

IKvdImport::~IKvdImport() = default;
