// "Load URLs from Submitter...": the pages of a Submitter mission file added to
// the Reporter mission's URL list.
#include "reporter/submitter_urls.h"

#include "core/data_store.h"
#include "reporter/mission_form_model.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/reporter_mission_fixture.h"

#include <QFile>

namespace {

using Outcome = SubmitterUrls::Outcome;

// Each test starts with an open mission form whose domain box holds two domains. The Submitter
// files are built on disk by WriteSubmitter, so the reader works on real bytes, while message
// boxes and file dialogs are answered from queues filled beforehand.
class SubmitterUrlsTest : public ReporterMissionTest {
protected:
    void SetUp() override
    {
        ReporterMissionTest::SetUp();
        OpenForm();
        // The files below say "d.com", which matches only the second entry and only when letter
        // case is ignored; "e.com" matches neither.
        Elements().SetText(QStringLiteral("cmbDomainName"), QStringLiteral("X.COM, D.COM"));
    }
    QStringList Listed() { return Elements().Entries(QStringLiteral("lstURLs")); }

    // A Submitter mission file: its domain (none when null), last run and SubmitPage1.. values.
    QString WriteSubmitter(const char* name, const char* domain, const char* lastRun, const QStringList& pages)
    {
        const QString path = PathIn(QString::fromLatin1(name));
        CDataStore store;
        store.SetFileName(path);
        for (const char* record : {"Mission Tab", "General", "URLs Tab"})
            store.AddRecord(QString::fromLatin1(record));
        // AddField is given no record name, so FindRecord has to come first to choose the record.
        // The three records are therefore added before any value is put.
        auto put = [&store](const QString& record, const QString& field, const QString& value) {
            store.FindRecord(record);
            store.AddField(field);
            EXPECT_TRUE(store.SetValue(record, field, value));
        };
        // A null domain leaves the field out of the file altogether, which is not the same as
        // storing an empty one.
        if (domain)
            put(QStringLiteral("Mission Tab"), QStringLiteral("Domain"), QString::fromLatin1(domain));
        put(QStringLiteral("General"), QStringLiteral("LastRunDate"), QString::fromLatin1(lastRun));
        // Fields are numbered from 1, so pages.at(0) becomes SubmitPage1. An empty string still
        // gets its field, which lets a test place the value that ends reading in the middle of the
        // list.
        for (qsizetype n = 0; n < pages.size(); ++n)
            put(QStringLiteral("URLs Tab"), QStringLiteral("SubmitPage%1").arg(n + 1), pages.at(n));
        EXPECT_TRUE(store.Save());
        return path;
    }
};

TEST_F(SubmitterUrlsTest, AddsEachSubmittedPageOnceWithoutTextOrSelection)
{
    // The page name stands before the first "{@}"; a value without that mark, such as "b.html", is
    // taken whole. The sixth value is empty, so "c.htm" behind it must not turn up.
    const QString file = WriteSubmitter("site.smis", "d.com", "2026-01-02 10:00:00",
                                        {"a.htm{@}Engine One{@}x", "a.htm{@}Engine Two", "dir/{@}Engine One", "b.html",
                                         "a.htm{@}Engine Three", "", "c.htm"});
    Elements().AddURL(QStringLiteral("D.com/B.HTML"), QStringLiteral("kept"));
    Elements().SetListIndex(QStringLiteral("lstURLs"), -1);
    // Cleared after the setup's own edits, so that the flag checked further down can only come
    // from the load.
    Elements().DataChanged = false;

    // The reader adds the domain and merges only neighbouring repeats: the first two values give
    // one "d.com/a.htm", but the fifth, with other pages in between, gives it again. The folder is
    // still here too; passing over it is left to LoadFromFile.
    EXPECT_EQ(SubmitterUrls::ReadSubmitterMission(file).entries,
              (QStringList{"d.com/a.htm", "d.com/dir/", "d.com/b.html", "d.com/a.htm"}));
    EXPECT_EQ(SubmitterUrls::LoadFromFile(*m_form, file), Outcome::Added);
    // The page submitted to several engines once; the folder passed over; the
    // page listed in other letter case not again; reading stops at the empty value.
    EXPECT_EQ(Listed(), (QStringList{"D.com/B.HTML", "d.com/a.htm"}));
    EXPECT_EQ(Elements().ListIndex(QStringLiteral("lstURLs")), -1);
    // The engine names and the "x" behind the page must not become the text of the new URL.
    EXPECT_EQ(m_form->GetUniqueText(QStringLiteral("d.com/a.htm")), QString());
    EXPECT_EQ(Elements().Check(QStringLiteral("SearchURLCheck")), 1);
    EXPECT_TRUE(m_form->ControlEnabled(QStringLiteral("SearchURLCheck")));
    EXPECT_TRUE(m_form->ControlEnabled(QStringLiteral("cmdRemoveAll")));
    EXPECT_TRUE(m_form->DataChanged());
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    // Everything listed already: no message, not marked.
    Elements().DataChanged = false;
    // This time the path comes from the queued file dialog, so the whole command is covered and
    // not just LoadFromFile.
    Files().QueueOpen(file);
    EXPECT_EQ(SubmitterUrls::cmdLoadURLsFromSubmitter_Click(*m_form), Outcome::OnlyListed);
    EXPECT_FALSE(m_form->DataChanged());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    // Cancel ends the command silently.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    EXPECT_EQ(SubmitterUrls::cmdLoadURLsFromSubmitter_Click(*m_form), Outcome::Cancelled);
    EXPECT_EQ(Prompts().QuestionCount(), 0);
}

TEST_F(SubmitterUrlsTest, RefusesOtherDomainsUnrunMissionsFilesWithoutPagesAndDamagedFiles)
{
    // All the files are written while this array is built, before the first load, so each needs a
    // name of its own. In "folders only" the file "x.zip" counts as no page either; in "no first
    // page" the empty SubmitPage1 ends reading before "a.htm" is reached.
    struct {
        const char* name;
        QString file;
        Outcome outcome;
        const char* title;
        const char* inText;
    } const cases[] = {
        {"no domain", WriteSubmitter("none.smis", nullptr, "2026-01-02", {"a.htm"}), Outcome::WrongDomain, "Wrong Domain",
         "<unknown>"},
        {"another domain", WriteSubmitter("other.smis", "e.com", "2026-01-02", {"a.htm"}), Outcome::WrongDomain, "Wrong Domain",
         "e.com"},
        {"never run", WriteSubmitter("unrun.smis", "d.com", "", {"a.htm"}), Outcome::NotRun, "Unrun Submitter Mission", "unrun"},
        {"folders only", WriteSubmitter("folders.smis", "d.com", "2026-01-02", {"dir/", "x.zip"}), Outcome::NothingToAdd,
         "Can't Load URL's", "page names"},
        {"no first page", WriteSubmitter("empty.smis", "d.com", "2026-01-02", {"", "a.htm"}), Outcome::NothingToAdd,
         "Can't Load URL's", "page names"},
        {"not a store", WriteFile(QStringLiteral("text.smis"), "just some text\r\n"), Outcome::Unreadable, "File Error",
         "text.smis"},
    };
    for (const auto& c : cases) {
        Prompts().QueueAnswer(PromptAnswer::Ok);
        EXPECT_EQ(SubmitterUrls::LoadFromFile(*m_form, c.file), c.outcome) << c.name;
        // Stops the test here when nothing was asked, because last() must not be called on an
        // empty list.
        ASSERT_GT(Prompts().QuestionCount(), 0) << c.name;
        EXPECT_EQ(Prompts().Questions().last().title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_TRUE(Prompts().Questions().last().text.contains(QString::fromLatin1(c.inText))) << c.name;
        // The form is shared by all cases, so a URL let in by one refusal would also show up in
        // the cases after it.
        EXPECT_TRUE(Listed().isEmpty()) << c.name;
    }
}

// Every length the file gives is bounded by the bytes left: a file cut
// anywhere is refused or read in part, never read past its end.
TEST_F(SubmitterUrlsTest, AFileCutAnywhereIsRefusedOrReadInPart)
{
    const QString whole = WriteSubmitter("whole.smis", "d.com", "2026-01-02", {"a.htm", "b.htm", "c.htm"});
    const QByteArray bytes = ReadFile(whole);
    ASSERT_GT(bytes.size(), 20);
    // The cuts run from an empty file to one byte short of the whole, each written over the one
    // before.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        const QString path = WriteFile(QStringLiteral("cut.smis"), bytes.left(cut));
        const SubmitterUrls::SubmitterPages pages = SubmitterUrls::ReadSubmitterMission(path);
        // A cut file may still load, for example when the loss lies behind the pages, but it can
        // never yield more than the three pages written. For a refused file, returning normally is
        // all that is asked.
        if (pages.loaded) {
            EXPECT_LE(pages.entries.size(), 3) << cut;
        }
    }
}

} // namespace
