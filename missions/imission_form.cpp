/*
 * Hands the job and MissionIndex() to the common naming rule.
 */
#include "missions/imission_form.h"

#include "engines/results_file_naming.h"

QString IMissionForm::GetLocalFilename(const EngineClass& job)
{
    return modSerpcompass::GetLocalFilename(job, MissionIndex());
}
