#pragma once

#include <QString>
#include <memory>

class CCriticComparisonPages;

// The top-pages dialog (frmVerifyComparePages): it shows the top pages with
// the rank, address, recommendation and reason that the change check gave
// them, pages recommended for inclusion ticked and pages that cannot be
// analysed without a box. OK stores each page's Analyze flag from its box;
// Cancel, or closing the dialog, sets the run's cancel flag. The window layer
// implements it.
class IVerifyComparePages {
public:
    virtual ~IVerifyComparePages() = default;
    virtual void VerifyPages(CCriticComparisonPages& pages, const QString& keyword) = 0;
};

namespace VerifyComparePages {

// Lets the user confirm the top pages of a run for the keyword. Without a
// dialog, and in an unattended run, nobody is asked: the change check's
// recommendations stand (each page's Analyze flag as its reason left it).
void VerifyPages(CCriticComparisonPages& pages, const QString& keyword);

// The dialog the window layer installs when the program starts; tests install
// a double. Null: none.
void SetDialog(std::shared_ptr<IVerifyComparePages> dialog);

} // namespace VerifyComparePages
