/*
 * Holds a fixed table that says what each window state does to each listed control, and hands it
 * out by reference. Nothing here applies a look: a caller goes through the rows, finds the control
 * by its name and uses the look at the index of the state.
 */
#include "builder/generator_control_states.h"

namespace GeneratorControlStates {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It is constant, and one copy serves all windows.
const QList<Row>& Rows()
{
    using L = Look;
    // The four looks of a row stand in the order of the State values: Ready, Building, Restored,
    // Closing. Reordering that enum would shift the meaning of every row without a compile error.
    // Same leaves a control alone, so whatever Building changes has to be turned back in the
    // Restored column: cmdStart is Hidden and then Shown, CmdStop the reverse. The conditional
    // looks stand only in the Ready column, and Closing touches nothing but menu items.
    static const QList<Row> rows = {
        {"pane1", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"pane2", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"pane3", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"pane4", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"pane5", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"pane6", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"cmbDomainName", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtOutputDirectory", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"cmdSelectPath", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtPage", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"EngineList1", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"optDefault(0)", {L::EnabledIfEngine, L::Disabled, L::Enabled, L::Same}},
        {"optDefault(1)", {L::EnabledIfEngine, L::Disabled, L::Enabled, L::Same}},
        {"cmdOptions", {L::EnabledIfCustom, L::Disabled, L::Enabled, L::Same}},
        {"chkAddPage", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtTitle", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtHeading", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtCompanyName", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtBody", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtURL", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"txtLinkingText", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"fraOptions", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"TxtTemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdSelecttemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdNewtemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdDefaulttemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdViewtemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdHelptemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdEdittemplate", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"TxtImage", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmdSelectimage", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmbColor", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"TxtColor", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"CmbFontColor", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"TxtFontcolor", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"cmdViewLastPage", {L::ShownIfBuilt, L::Same, L::Same, L::Same}},
        {"CmdCritic", {L::ShownIfBuilt, L::Same, L::Same, L::Same}},
        {"cmdStart", {L::Same, L::Hidden, L::Shown, L::Same}},
        {"CmdStop", {L::Same, L::Shown, L::Hidden, L::Same}},
        {"cmdCancel", {L::Enabled, L::Disabled, L::Enabled, L::Same}},
        {"cmdNext", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"cmdBack", {L::Same, L::Disabled, L::Enabled, L::Same}},
        {"mnuFileNew", {L::Enabled, L::Disabled, L::Enabled, L::Same}},
        {"mnuFileOpen", {L::Enabled, L::Disabled, L::Enabled, L::Same}},
        {"mnuFileSaveAs", {L::Enabled, L::Disabled, L::Enabled, L::Same}},
        {"mnuFileSave", {L::Enabled, L::Disabled, L::Enabled, L::Disabled}},
        {"mnuMissionStart", {L::Enabled, L::Disabled, L::Enabled, L::Disabled}},
        {"mnuMissionViewResults", {L::Enabled, L::Disabled, L::Enabled, L::Disabled}},
        {"mnuMissionStop", {L::Disabled, L::Enabled, L::Disabled, L::Disabled}},
        {"mnuMissionPause", {L::Disabled, L::Same, L::Same, L::Same}},
    };
    return rows;
}

} // namespace GeneratorControlStates
