#include "reporter/imission_form.h"

#include "services/results_file_naming.h"

QString IMissionForm::GetLocalFilename(const EngineClass& job)
{
    return modSerpcompass::GetLocalFilename(job, MissionIndex());
}
