#pragma once

#include "builder/build_page_command.h"
#include "builder/generator_entries.h"
#include "builder/igenerator_form.h"
#include "core/data_store.h"
#include "platform/clock.h"
#include "services/global_stores.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QStringList>

// A window-less Page Builder form for the command's tests: the entries, and a
// record of what the command asked of the window.
class GeneratorTestForm : public IGeneratorForm {
public:
    GeneratorEntries& Entries() override { return m_entries; }
    void EnterBuildingState() override { m_calls << QStringLiteral("Building"); }
    void EnableControls() override { m_calls << QStringLiteral("EnableControls"); }
    void Yield() override
    {
        ++m_yields;
        if (m_stopAtYield == m_yields)
            m_entries.StopBuild = true;
    }
    void ViewPage(const QString& path) override { m_calls << QStringLiteral("View ") + path; }
    void AnalyzeBuiltPage(const QString& path) override { m_calls << QStringLiteral("Analyze ") + path; }
    void ShowHelp(int topic) override { m_calls << QStringLiteral("Help %1").arg(topic); }

    GeneratorEntries m_entries;
    QStringList m_calls;
    int m_yields = 0;
    int m_stopAtYield = 0; // Stop is pressed during this yield (1-based; 0: never)
};

// A home with a knowledge base holding "Test Engine" and the generic record,
// a template, and entries that build without a question.
class GeneratorBuildTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        GlobalModule::ResetGlobalState();
        Clock::SetInstance(std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 15), QTime(9, 0))));
        for (CDataStore* store : {&GlobalModule::EngineKBPt(), &GlobalModule::EngineKBSg()}) {
            for (const QString& record : {QStringLiteral("Test Engine"), QStringLiteral("Generic Search Engine")}) {
                store->AddRecord(record);
                store->SetRecordValue(QStringLiteral("Meta Keywords Frequency"), QStringLiteral("3"));
                store->SetRecordValue(QStringLiteral("Comment Frequency"), QStringLiteral("1"));
                store->SetRecordValue(QStringLiteral("Alt Frequency"), QStringLiteral("1"));
                store->SetRecordValue(QStringLiteral("Heading Frequency"), QStringLiteral("1"));
            }
        }
        QDir().mkpath(PathIn(QStringLiteral("out")));
        GeneratorEntries& e = m_form.m_entries;
        e.DomainName = QStringLiteral("example.com");
        e.OutputDirectory = PathIn(QStringLiteral("out"));
        e.PageName = QStringLiteral("widgets.htm");
        e.SearchEngine = QStringLiteral("Test Engine");
        e.KeywordsText = QStringLiteral("blue widgets\r\ncheap gadgets\r\nred tools\r\ngreen things");
        e.Title = QStringLiteral("Blue Widgets");
        e.Heading = QStringLiteral("Blue Widgets");
        e.CompanyName = QStringLiteral("Acme");
        e.Body = QStringLiteral("We sell blue widgets.");
        e.URL = QStringLiteral("http://example.com/");
        e.LinkingText = QStringLiteral("Home");
        e.Prompt = {0, 3, 1, 1, 1, 1, 1, 1}; // continue everywhere, overwrite, no after-build box
        e.TitleModified = e.HeadingModified = e.LinkTextModified = true;
    }

    // The template file of the test: text (UTF-8 unless given bytes).
    QString UseTemplate(const QByteArray& bytes)
    {
        const QString path = WriteFile(QStringLiteral("template.htm"), bytes);
        m_form.m_entries.Template = path;
        return path;
    }

    BuildPageCommand::Outcome Build()
    {
        BuildPageCommand command(m_form);
        return command.Run();
    }

    QString PagePath() const { return PathIn(QStringLiteral("out/widgets.htm")); }
    QByteArray Page() const { return ReadFile(PagePath()); }

    GeneratorTestForm m_form;
};
