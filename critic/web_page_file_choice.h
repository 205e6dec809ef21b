#pragma once

#include <QString>

// The open-file pick of a local web page for analysis, shared by the analysis
// window and its comparison-page dialog.
namespace WebPageFileChoice {

// Shows "Select Web Page File for Analysis" at the preset file name (or, with
// none, in folder). A chosen file that exists and is small enough, or whose
// size the person accepts, comes back in fileName, and folder becomes its own
// folder (with its closing separator). False when cancelled or refused; a
// missing file is reported.
bool DoChoose(QString& fileName, QString& folder);

} // namespace WebPageFileChoice
