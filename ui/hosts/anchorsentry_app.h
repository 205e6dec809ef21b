#pragma once

#include "services/component_registry.h"
#include "ui/hosts/anchorsentry_settings.h"

// The link component's application object, one per process.
class AnchorsentryApp : public IComponentApplication {
public:
    virtual AnchorsentrySettings& Settings() = 0;
};
