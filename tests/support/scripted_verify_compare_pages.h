#pragma once

#include "critic/analysis_flags.h"
#include "critic/critic_comparison_pages.h"
#include "critic/iverify_compare_pages.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The top-pages dialog of a test: it remembers what it was shown and either
// is cancelled, or is confirmed with OK after the person set the boxes of the
// pages that have one (Ticks, by position; pages past the list keep their box
// as shown). It installs itself for its lifetime.
class ScriptedVerifyComparePages : public IVerifyComparePages {
public:
    static std::shared_ptr<ScriptedVerifyComparePages> Install()
    {
        auto dialog = std::make_shared<ScriptedVerifyComparePages>();
        VerifyComparePages::SetDialog(dialog);
        return dialog;
    }
    ~ScriptedVerifyComparePages() override = default;

    bool Cancel = false;
    QList<bool> Ticks;

    int Shown = 0;
    QString Keyword;
    // The boxes as shown: ticked, clear, or none for a page that cannot be analysed.
    QList<std::optional<bool>> BoxesShown;

    void VerifyPages(CCriticComparisonPages& pages, const QString& keyword) override
    {
        ++Shown;
        Keyword = keyword;
        BoxesShown.clear();
        for (CCriticComparisonPage* page : pages.Pages()) {
            BoxesShown << (page->ReasonIsUnrecoverable() ? std::optional<bool>()
                                                         : std::optional<bool>(page->Recommendation() == 0));
        }
        if (Cancel) {
            AnalysisFlags::Instance().g_bCancelAnalysis = true;
            return;
        }
        const QList<CCriticComparisonPage*> list = pages.Pages();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!BoxesShown.at(i).has_value())
                continue;
            list.at(i)->SetAnalyze(i < Ticks.size() ? Ticks.at(i) : *BoxesShown.at(i));
        }
    }
};

// Takes the installed dialog out again at the end of a scope.
struct VerifyComparePagesScope {
    ~VerifyComparePagesScope() { VerifyComparePages::SetDialog(nullptr); }
};
