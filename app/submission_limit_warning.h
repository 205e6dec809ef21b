#pragma once

class ConfigStore;

// The warning at every interactive start when the user's daily submission limit
// of an engine is above the recommended one (MainMDIForm forwards its member
// CheckEngineSubmissionLimits here). It names those engines, offers to put the
// recommended limits back and lets the user switch the warning off for good.
namespace SubmissionLimitWarning {

// Checks the limits kept in the user configuration store goUserConfig.
void CheckEngineSubmissionLimits();
// The same on the given user configuration store. Values are set in the store,
// which is not saved here (the shutdown saves it).
void CheckEngineSubmissionLimits(ConfigStore& userConfig);

} // namespace SubmissionLimitWarning
