/*
 * Passes each request straight to the form's static call, keeping no state.
 */
#include "ui/critic/verify_compare_pages_dialog.h"

#include "ui/critic/verify_compare_pages_form.h"

void VerifyComparePagesDialog::VerifyPages(CCriticComparisonPages& pages, const QString& keyword)
{
    frmVerifyComparePages::VerifyPages(pages, keyword);
}
