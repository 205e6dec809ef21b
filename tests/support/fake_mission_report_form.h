/*
 * Serves the report pipeline from public fields: each getter reads its field at the time of the
 * call, so a test can change a value between two calls. The times are plain texts that stay empty
 * until a test sets them. Picker, Settings and Basket belong to the form and are handed out by
 * reference or pointer, so the form must outlive their users.
 */
#pragma once

#include "missions/imission_report_form.h"
#include "tests/support/fake_keyword_basket.h"
#include "tests/support/fake_mission_form.h"
#include "tests/support/fake_report_settings.h"

#include <QHash>
#include <QString>

// The Reporter mission window as the report pipeline sees it, with values a
// test sets. Its report settings and keyword basket are fakes a test fills in;
// HasSettings and HasBasket false make the window have none.
class FakeMissionReportForm : public IMissionReportForm {
public:
    qint16 Index = 0;
    FakeEngineList Picker;
    QString Timeout = QStringLiteral("50");
    QString Simultaneous = QStringLiteral("8");
    QString Retries = QStringLiteral("3");
    QString RetryWait = QStringLiteral("15");
    QString DomainText;
    QString CompetitorText;
    QString Proxy;
    QHash<MissionCheckBox, qint32> Checks; // missing: unchecked
    QString StartTime, PrepTime, SearchTime, ReportTime, RunTime, CompletionTime;
    FakeReportSettings Settings;
    FakeKeywordBasket Basket;
    bool HasSettings = true;
    bool HasBasket = true;

    // A second call for the same box replaces its value; with 0 the box reads as if it had never
    // been set.
    void Check(MissionCheckBox box, qint32 value = 1) { Checks.insert(box, value); }

    qint16 MissionIndex() const override { return Index; }
    IEngineList& EngineList1() override { return Picker; }
    QString TimeoutText() const override { return Timeout; }
    QString SimultaneousText() const override { return Simultaneous; }
    QString RetriesText() const override { return Retries; }
    QString RetryWaitText() const override { return RetryWait; }
    QString DomainNameText() const override { return DomainText; }
    QString CompetitorDomainsText() const override { return CompetitorText; }
    qint32 CheckBoxValue(MissionCheckBox box) const override { return Checks.value(box, 0); }
    QString ProxyServerText() const override { return Proxy; }
    QString MissionStartTime() const override { return StartTime; }
    QString MissionPrepTime() const override { return PrepTime; }
    QString SearchRunTime() const override { return SearchTime; }
    QString ReportCreationTime() const override { return ReportTime; }
    QString MissionRunTime() const override { return RunTime; }
    QString MissionCompletionTime() const override { return CompletionTime; }
    IReportSettings* ReportSettings() const override
    {
        // The getter is const but returns a writable pointer, hence the cast; changes made through
        // it land in Settings, where the test can see them.
        return HasSettings ? const_cast<FakeReportSettings*>(&Settings) : nullptr;
    }
    IKeywordBasket* KeywordBasket1() const override
    {
        // Cast for the same reason; HasBasket is read on every call, so a test can take the basket
        // away midway.
        return HasBasket ? const_cast<FakeKeywordBasket*>(&Basket) : nullptr;
    }
};
