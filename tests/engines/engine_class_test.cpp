#include "engines/engine_class.h"
#include "engines/cookies.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

TEST(EngineClassTest, NewJobHasTheInitialValues)
{
    EngineClass job;
    EXPECT_EQ(job.CountingDownSeconds(), -9999);
    EXPECT_EQ(job.CodePage(), -1);
    EXPECT_EQ(job.HttpVersion(), QStringLiteral("HTTP/1.1"));
    EXPECT_EQ(job.NumMatches(), 0);
    EXPECT_FALSE(job.RequestMethod());
    EXPECT_TRUE(job.SearchURL().isEmpty());
    EXPECT_EQ(job.SubmitterLoginCfg(), nullptr);
    EXPECT_EQ(job.LinkedFileList().Count(), 0);
}

TEST(EngineClassTest, SerialNumbersCountUpAndWrapToZero)
{
    EngineClass::SetLastSerialNumber(41);
    EngineClass a;
    EXPECT_EQ(a.ID(), 42);
    EXPECT_EQ(a.IDString(), QStringLiteral("ID0000002A"));

    EngineClass::SetLastSerialNumber(2147483646);
    EngineClass last;
    EngineClass wrapped;
    EXPECT_EQ(last.IDString(), QStringLiteral("ID7FFFFFFF"));
    EXPECT_EQ(wrapped.ID(), 0);
    EXPECT_EQ(wrapped.IDString(), QStringLiteral("ID00000000"));
}

TEST(EngineClassTest, DescriptionFollowsNameKeywordAndUrl)
{
    EngineClass job;
    EXPECT_EQ(job.Description(), QString());
    job.SetEngineName(QStringLiteral("Alpha Search"));
    EXPECT_EQ(job.Description(), QStringLiteral("Alpha Search"));
    job.SetKeyword(QStringLiteral("blue widgets"));
    EXPECT_EQ(job.Description(), QStringLiteral("Alpha Search (blue widgets)"));
    // The cached text goes stale when the URL is set, without any other call.
    job.SetUrl(QStringLiteral("www.example.com"));
    EXPECT_EQ(job.Description(), QStringLiteral("Alpha Search (blue widgets, www.example.com)"));
    job.SetKeyword(QString());
    EXPECT_EQ(job.Description(), QStringLiteral("Alpha Search (www.example.com)"));
}

TEST(EngineClassTest, PackNameIsMadeOnceAndKept)
{
    EngineClass job;
    job.SetEngineName(QStringLiteral("Beta Find (FR)"));
    EXPECT_EQ(job.PackName(), QStringLiteral("BetaFindFR"));
    job.SetEngineName(QStringLiteral("Gamma"));
    EXPECT_EQ(job.PackName(), QStringLiteral("BetaFindFR"));
    EngineClass custom;
    custom.SetPackName(QStringLiteral("CUSTOM"));
    custom.SetEngineName(QStringLiteral("My Engine"));
    EXPECT_EQ(custom.PackName(), QStringLiteral("CUSTOM"));
}

TEST(EngineClassTest, AcceptLanguageFromRegion)
{
    struct Case {
        const char* region;
        const char* language;
    };
    const Case cases[] = {
        {"", "en"},        {"Australia", "en-AU"}, {"cAnAdA", "en-CA"}, {"JAPAN", "ja"},
        {"New Zealand", "en-NZ"}, {"Spain/Latin America", "es"}, {"Atlantis", "en"}, {"Germany", "de"},
    };
    for (const Case& c : cases) {
        EngineClass job;
        job.SetRegion(QString::fromLatin1(c.region));
        EXPECT_EQ(job.AcceptLanguage(), QString::fromLatin1(c.language)) << c.region;
    }
    EngineClass explicitJob;
    explicitJob.SetRegion(QStringLiteral("Japan"));
    explicitJob.SetAcceptLanguage(QStringLiteral("pt-BR"));
    EXPECT_EQ(explicitJob.AcceptLanguage(), QStringLiteral("pt-BR"));
}

TEST(EngineClassTest, CopyObjectCopiesRunStateAndKeepsIdentity)
{
    EngineClass source;
    source.SetEngineName(QStringLiteral("Alpha Search"));
    source.SetKeyword(QStringLiteral("blue widgets"));
    source.SetRegion(QStringLiteral("JAPAN"));
    source.SetRecordsReturnedSoFar(20);
    source.SetNextPage(QStringLiteral("Next"));
    source.SetUrl(QStringLiteral("www.example.com"));
    source.SetCountingDownSeconds(12);
    source.SetLocalFileName(QStringLiteral("/a/kw-search-0101-M7.htm"));
    source.SetPattern(QStringLiteral("http://alpha.test/?q=^SearchTerm^"));
    source.SetStatus(-9);
    source.LinkedFileList().Add(QStringLiteral("x.css"), QStringLiteral("x.css"));
    source.Cookies()->Add(QStringLiteral("sid"), QStringLiteral("1"));
    source.SetIsDomainSearch(true);

    EngineClass copy;
    copy.SetEngineName(QStringLiteral("Delta Legacy"));
    copy.SetKeyword(QStringLiteral("widgets"));
    copy.SetLocalFileName(QStringLiteral("/a/kw-search-0401-M7.htm"));
    copy.Description();
    const qint32 id = copy.ID();
    copy.CopyObject(source);

    EXPECT_EQ(copy.ID(), id);
    EXPECT_EQ(copy.EngineName(), QStringLiteral("Delta Legacy"));
    EXPECT_EQ(copy.Keyword(), QStringLiteral("widgets"));
    EXPECT_EQ(copy.LocalFileName(), QStringLiteral("/a/kw-search-0401-M7.htm"));
    EXPECT_TRUE(copy.Pattern().isEmpty());
    EXPECT_EQ(copy.LinkedFileList().Count(), 0);
    EXPECT_EQ(copy.Cookies()->Count(), 0);
    EXPECT_FALSE(copy.IsDomainSearch());
    // The language derived from the source's region is now held explicitly.
    copy.SetRegion(QString());
    EXPECT_EQ(copy.AcceptLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(copy.RecordsReturnedSoFar(), 20);
    EXPECT_EQ(copy.NextPage(), QStringLiteral("Next"));
    EXPECT_EQ(copy.CountingDownSeconds(), 12);
    EXPECT_EQ(copy.status(), -9);
    EXPECT_EQ(copy.Description(), QStringLiteral("Delta Legacy (widgets, www.example.com)"));
}

// The texts most jobs leave empty and the collections live apart from the
// job until first used: a copy holds its own, an empty text asked of a job
// that never had one is empty, and a text set back to empty reads empty.
TEST(EngineClassTest, ACopyOfAJobHoldsItsOwnRareTextsAndCollections)
{
    EngineClass job;
    EXPECT_TRUE(job.FailString().isEmpty());
    job.SetFailString(QString());
    EXPECT_TRUE(job.FailString().isEmpty());
    job.SetFailString(QStringLiteral("Try again later"));
    job.SetCriticExcludeRecord(QStringLiteral("sponsored"));
    job.TopPages().Add(QStringLiteral("http://a.test/"), QStringLiteral("a"));
    job.SetNextPageExtractCode(QStringLiteral("next=1"));
    job.SetPattern(QStringLiteral("http://a.test/?q=^SearchTerm^"));
    EXPECT_EQ(job.AcceptLanguage(), QStringLiteral("en"));
    EXPECT_TRUE(job.BackupReferrer().isEmpty());

    EngineClass copy(job);
    copy.SetBackupReferrer(QStringLiteral("http://a.test/form"));
    EXPECT_EQ(copy.Pattern(), QStringLiteral("http://a.test/?q=^SearchTerm^"));
    EXPECT_TRUE(job.BackupReferrer().isEmpty());
    copy.SetFailString(QStringLiteral("Busy"));
    copy.SetAcceptLanguage(QStringLiteral("de"));
    EXPECT_EQ(copy.NextPageExtractCode(), QStringLiteral("next=1"));
    EXPECT_EQ(copy.AcceptLanguage(), QStringLiteral("de"));
    EXPECT_EQ(job.AcceptLanguage(), QStringLiteral("en"));
    copy.TopPages().Add(QStringLiteral("http://b.test/"), QStringLiteral("b"));
    EXPECT_EQ(job.FailString(), QStringLiteral("Try again later"));
    EXPECT_EQ(copy.CriticExcludeRecord(), QStringLiteral("sponsored"));
    EXPECT_EQ(job.TopPages().Count(), 1);
    EXPECT_EQ(copy.TopPages().Count(), 2);

    job = copy;
    EXPECT_EQ(job.FailString(), QStringLiteral("Busy"));
    job.SetFailString(QString());
    EXPECT_TRUE(job.FailString().isEmpty());
    EXPECT_EQ(copy.FailString(), QStringLiteral("Busy"));
    job.ClearLinkedFileList();
    EXPECT_EQ(std::as_const(job).LinkedFileList().Count(), 0);
}

// The searches of an engine hold one part for the values copied from its
// definitions: a job takes another's part only when every one of them is
// alike (an empty text is not a missing one), and a change through either
// job afterwards is that job's alone, whichever value it is.
TEST(EngineClassTest, JobsShareTheirEngineValuesOnlyWhileAlike)
{
    const auto engineJob = [] {
        auto job = std::make_unique<EngineClass>();
        job->SetMainPage(QStringLiteral("http://find.test/"));
        job->SetEndOfPageString(QStringLiteral("</html>"));
        job->SetURLStartString(QStringLiteral("HTTP://"));
        job->SetNumMatches(20);
        job->SetLinkedFilesDownloadPercent(50);
        job->SetIncludeFilePrefix(QStringLiteral("<!--"));
        return job;
    };
    const auto first = engineJob();
    const auto second = engineJob();
    second->ShareEngineValues(*first);
    second->SetNumMatches(30);
    second->SetNextPage(QStringLiteral("Next"));
    second->SetHttpVersion(QStringLiteral("HTTP/1.0"));
    EXPECT_EQ(first->NumMatches(), 20);
    EXPECT_TRUE(first->NextPage().isEmpty());
    EXPECT_EQ(first->HttpVersion(), QStringLiteral("HTTP/1.1"));
    EXPECT_EQ(second->MainPage(), QStringLiteral("http://find.test/"));
    EXPECT_EQ(second->NumMatches(), 30);

    // A job unlike the other keeps its own values.
    struct Case {
        const char* name;
        std::function<void(EngineClass&)> change;
    };
    const QList<Case> cases{
        {"text", [](EngineClass& job) { job.SetMainPage(QStringLiteral("http://other.test/")); }},
        {"empty text for none", [](EngineClass& job) { job.SetRegion(QStringLiteral("")); }},
        {"number", [](EngineClass& job) { job.SetStartAtAdjust(1); }},
        {"yes or no", [](EngineClass& job) { job.SetHonorCookie(true); }},
        {"fraction", [](EngineClass& job) { job.SetLinkedFileDefaultExpiration(0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = engineJob();
        const auto unlike = engineJob();
        c.change(*unlike);
        const EngineClass before(*unlike);
        unlike->ShareEngineValues(*source);
        source->SetNumMatches(99);
        EXPECT_EQ(unlike->NumMatches(), 20);
        EXPECT_EQ(unlike->MainPage(), before.MainPage());
        EXPECT_EQ(unlike->Region().isNull(), before.Region().isNull());
        EXPECT_EQ(unlike->StartAtAdjust(), before.StartAtAdjust());
        EXPECT_EQ(unlike->HonorCookie(), before.HonorCookie());
        EXPECT_EQ(unlike->LinkedFileDefaultExpiration(), before.LinkedFileDefaultExpiration());
    }

    // A job that shares keeps the values after the other has gone.
    auto gone = engineJob();
    EngineClass kept;
    kept.SetMainPage(QStringLiteral("http://find.test/"));
    kept.SetEndOfPageString(QStringLiteral("</html>"));
    kept.SetURLStartString(QStringLiteral("HTTP://"));
    kept.SetNumMatches(20);
    kept.SetLinkedFilesDownloadPercent(50);
    kept.SetIncludeFilePrefix(QStringLiteral("<!--"));
    kept.ShareEngineValues(*gone);
    gone.reset();
    EXPECT_EQ(kept.EndOfPageString(), QStringLiteral("</html>"));
    EXPECT_EQ(kept.LinkedFilesDownloadPercent(), 50.0f);
}

// A results file's name reads back as it was set, whatever its folder: the
// jobs of one folder share its text, and a job given a name in another
// folder leaves the others' names as they were.
TEST(EngineClassTest, AResultsFileNameReadsBackAsSet)
{
    const QStringList paths{
        QStringLiteral("/home/u/Results/R01_02-M3.htm"),
        QStringLiteral("/home/u/Results/R01_03-M3.htm"),
        QStringLiteral("R01_02-M3.htm"),
        QString(),
        QStringLiteral("/"),
        QStringLiteral("/home/u/Ergebnisse/"),
        QStringLiteral("/home/u/Ergebnisse/Küche \u2603.htm"),
        QStringLiteral("//R.htm"),
    };
    std::vector<EngineClass> jobs(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        jobs[size_t(i)].SetLocalFileName(paths.at(i));
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(jobs[size_t(i)].LocalFileName(), paths.at(i)) << paths.at(i).toStdString();
    EXPECT_TRUE(jobs[3].LocalFileName().isEmpty());
    jobs[0].SetLocalFileName(QStringLiteral("/other/R01_02-M3.TMP"));
    EXPECT_EQ(jobs[0].LocalFileName(), QStringLiteral("/other/R01_02-M3.TMP"));
    EXPECT_EQ(jobs[1].LocalFileName(), paths.at(1));
    const EngineClass copy(jobs[1]);
    EXPECT_EQ(copy.LocalFileName(), paths.at(1));
}

} // namespace
