#pragma once

#include "shell/mission_file_dialogs.h"

// The main window's Open and Save As dialogs on QFileDialog: the filter and its
// starting entry, the default extension, the proposed name, only existing files
// for an Open dialog that asks for them, and a question before a Save As
// replaces a file.
class QtMissionFileDialog : public MissionFileDialogBackend {
public:
    MissionFileDialogAnswer Show(const MissionFileDialogRequest& request) override;
};
