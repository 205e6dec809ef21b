#pragma once

#include "missions/imission_run_form.h"
#include "missions/progress.h"
#include "tests/support/fake_keyword_basket.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/fake_report_settings.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The Reporter mission window as the report driver sees it, with values a test
// sets: the domain boxes, the check boxes, the run's searches, its progress,
// the keyword count and the searches the download control completed.
class FakeMissionRunForm : public IMissionRunForm {
public:
    qint16 Index = 0;
    FakeEngineList Picker;
    QString DomainText;
    QString CompetitorText;
    QHash<MissionCheckBox, qint32> Checks; // missing: unchecked
    FakeReportSettings Settings;
    FakeKeywordBasket Basket;
    bool HasSettings = true;
    EngineCollection Searches;
    bool HasSearches = true;
    CProgress Progress;
    qint32 NumKeywords = 0;
    QStringList Completed;
    // What the driver showed.
    QStringList StatusTexts;

    void Check(MissionCheckBox box, qint32 value = 1) { Checks.insert(box, value); }

    qint16 MissionIndex() const override { return Index; }
    IEngineList& EngineList1() override { return Picker; }
    QString DomainNameText() const override { return DomainText; }
    QString CompetitorDomainsText() const override { return CompetitorText; }
    qint32 CheckBoxValue(MissionCheckBox box) const override { return Checks.value(box, 0); }
    IReportSettings* ReportSettings() const override
    {
        return HasSettings ? const_cast<FakeReportSettings*>(&Settings) : nullptr;
    }
    IKeywordBasket* KeywordBasket1() const override { return const_cast<FakeKeywordBasket*>(&Basket); }
    void UpdateStatus(const QString& sMsg) override { StatusTexts.append(sMsg); }
    EngineCollection* MasterSearchList() override { return HasSearches ? &Searches : nullptr; }
    CProgress* m_Progress() override { return &Progress; }
    qint32 m_nNumKeywords() const override { return NumKeywords; }
    QStringList SuccessfulSearches() const override { return Completed; }
};
