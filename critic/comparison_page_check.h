#pragma once

#include <QString>

// The page check of the comparison-page dialog (frmSelComparisonPage): a URL
// without scheme gets "http://", a URL naming a folder a closing "/", and a
// local file (beginning with "/", a file: URL, holding "\" or with ":" as its
// second character) must exist.
namespace ComparisonPageCheck {

// The page as the dialog is to show it; empty when it is no usable page.
QString TidyPage(const QString& text);

// Finished: the tidied page, or empty after the "Invalid Page Name" warning.
QString ValidatePage(const QString& text);

} // namespace ComparisonPageCheck
