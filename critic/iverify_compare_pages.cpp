#include "critic/iverify_compare_pages.h"

#include "platform/prompt.h"

namespace VerifyComparePages {

namespace {

std::shared_ptr<IVerifyComparePages>& Dialog()
{
    static std::shared_ptr<IVerifyComparePages> dialog;
    return dialog;
}

} // namespace

void VerifyPages(CCriticComparisonPages& pages, const QString& keyword)
{
    // Keep the dialog alive while it is shown, whatever its owner does meanwhile.
    const std::shared_ptr<IVerifyComparePages> dialog = Dialog();
    if (!dialog || Prompt::Unattended())
        return;
    dialog->VerifyPages(pages, keyword);
}

void SetDialog(std::shared_ptr<IVerifyComparePages> dialog)
{
    Dialog() = std::move(dialog);
}

} // namespace VerifyComparePages
