#pragma once

#include "missions/iengine_list.h"
#include "missions/imission_form.h"

#include <QString>
#include <QStringList>

// The engine picker of a test: the listed engines, of which some are selected.
class FakeEngineList : public IEngineList {
public:
    QStringList Engines;  // listed, in order
    QStringList Selected; // selected, in list order

    qint32 EngineId(const QString& engineName) override;
    qint32 SelectedCount() override { return static_cast<qint32>(Selected.size()); }
    QString SelEngineList() override { return Selected.join(ListDelimiter()); }
};

// The Reporter mission window as the job building sees it, with values a test sets.
class FakeMissionForm : public IMissionForm {
public:
    qint16 Index = 0;
    FakeEngineList Picker;
    QString Matches = QStringLiteral("30");
    QString Retries = QStringLiteral("3");
    QString RetryWait = QStringLiteral("15");
    QString Timeout = QStringLiteral("50");
    QString Simultaneous = QStringLiteral("8");
    qint32 KeywordsChecked = 1;
    qint32 URLCheck = 0;
    qint32 AnyPageCheck = 0;
    // What the builder did to the window.
    bool StartStopEnabled = true;
    QString LastRunCaption;
    QStringList StatusTexts;
    int MenuUpdates = 0;

    qint16 MissionIndex() const override { return Index; }
    IEngineList& EngineList1() override { return Picker; }
    QString MatchesText() const override { return Matches; }
    QString RetriesText() const override { return Retries; }
    QString RetryWaitText() const override { return RetryWait; }
    QString TimeoutText() const override { return Timeout; }
    QString SimultaneousText() const override { return Simultaneous; }
    qint32 ReporterKeywordsChecked() const override { return KeywordsChecked; }
    qint32 SearchURLCheck() const override { return URLCheck; }
    qint32 SearchAnyPageCheck() const override { return AnyPageCheck; }
    void SetStartStopEnabled(bool enabled) override { StartStopEnabled = enabled; }
    void SetLastRunCaption(const QString& caption) override { LastRunCaption = caption; }
    void UpdateMenus() override { ++MenuUpdates; }
    void UpdateStatus(const QString& sMsg) override { StatusTexts.append(sMsg); }
};
