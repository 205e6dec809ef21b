#pragma once

#include "critic/iverify_compare_pages.h"

// The top-pages dialog as the analysis run asks for it: each call shows a
// fresh frmVerifyComparePages.
class VerifyComparePagesDialog : public IVerifyComparePages {
public:
    void VerifyPages(CCriticComparisonPages& pages, const QString& keyword) override;
};
