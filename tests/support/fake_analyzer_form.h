#pragma once

#include "critic/ianalyzer_form.h"
#include "missions/ikeyword_basket.h"

#include <QString>

// The page-analysis window as the analysis run reaches it: shown or hidden,
// with a keyword basket that keeps its partial-match box. It registers itself
// as the window of the running analysis for its lifetime.
class FakeAnalyzerForm : public IAnalyzerForm {
public:
    class Basket : public IKeywordBasket {
    public:
        bool Partial = true;
        int PartialWrites = 0;
        bool PartialMatch() const override { return Partial; }
        void SetPartialMatch(bool value) override
        {
            Partial = value;
            ++PartialWrites;
        }
    };

    explicit FakeAnalyzerForm(bool visible = true) : Shown(visible) { SetRunningForm(this); }
    ~FakeAnalyzerForm() override
    {
        if (RunningForm() == this)
            SetRunningForm(nullptr);
    }

    bool Shown = true;
    Basket Keywords;
    QString Page;

    void Analyze() override {}
    QString TextPage() const override { return Page; }
    void SetTextPage(const QString& text) override { Page = text; }
    bool Visible() const override { return Shown; }
    IKeywordBasket* KeywordBasket1() override { return &Keywords; }
};
