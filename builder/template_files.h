#pragma once

#include <QString>

// The page templates of the user data folder: "default-template400.htm",
// made once from the shipped "default-template400.htk" and then the user's
// own, and the copies New makes for editing.
namespace TemplateFiles {

QString DefaultTemplatePath();
// The untouched copy that ships with the program (user data folder, else the
// program data).
QString ShippedTemplatePath();
// Makes the default template from the shipped copy when it is missing; an
// existing one (the user's edits) is never replaced.
bool EnsureDefaultTemplate();
// Restores the default template from the shipped copy (Default answered Yes).
bool RestoreDefaultTemplate();
// A fresh copy of the shipped template for editing: "new-template.htm",
// unless that holds other bytes, then the first free "new-templateN.htm"
// (N = 2, 3, ...). Empty when the shipped copy is missing.
QString NewTemplate();

} // namespace TemplateFiles
