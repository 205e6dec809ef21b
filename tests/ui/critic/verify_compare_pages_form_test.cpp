// The top-pages dialog of an analysis run, driven as a person would: what it
// shows of each page, what OK, Cancel, Esc and the close box tell the run,
// and Browse and View Source on the current row.
#include "critic/analysis_flags.h"
#include "critic/critic_comparison_page.h"
#include "critic/critic_comparison_pages.h"
#include "critic/iverify_compare_pages.h"
#include "platform/common_procs.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/web_page_files.h"
#include "tests/support/temp_home.h"
#include "ui/controls/multilist.h"
#include "ui/critic/verify_compare_pages_dialog.h"
#include "ui/critic/verify_compare_pages_form.h"
#include "ui/shell/browser_launcher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class VerifyRecordingLauncher : public BrowserLauncher {
public:
    QList<QStringList> started; // program, then its arguments
    QStringList opened;
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        started.append(QStringList{program} + arguments);
        return true;
    }
    qint32 ShellOpen(QWidget*, const QString& fileName) override
    {
        opened.append(fileName);
        return 33;
    }
};

class VerifyComparePagesFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Prompt::SetUnattended(false);
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_launcher = std::make_shared<VerifyRecordingLauncher>();
        BrowserLauncher::SetInstance(m_launcher);
        AnalysisFlags::Reset();
        // The program's own dialog, as it installs it.
        VerifyComparePages::SetDialog(std::make_shared<VerifyComparePagesDialog>());
    }
    void TearDown() override
    {
        VerifyComparePages::SetDialog(nullptr);
        GlobalModule::RestoreWebPageEditorFallbacks();
        BrowserLauncher::SetInstance(nullptr);
        Prompt::SetBackend(nullptr);
        AnalysisFlags::Reset();
        TempHomeTest::TearDown();
    }

    // Ten top pages: rank i + 1; reasons as given (0 include, others ignore,
    // 6 and above cannot be analysed).
    void MakePages(const QList<qint32>& reasons)
    {
        for (qsizetype i = 0; i < reasons.size(); ++i) {
            const QString file = i % 2 == 0 ? PathIn(QStringLiteral("copy %1.htm").arg(i + 1)) : QString();
            CCriticComparisonPage* page = m_pages.Add(file, QStringLiteral("https://top%1.test/page").arg(i + 1));
            page->Rank = static_cast<qint32>(i + 1);
            page->SetReason(reasons.at(i));
        }
    }

    // Runs the analysis's call of the dialog and the script on it once it is
    // up; a dialog the script leaves open is a failure.
    void WhileShown(const std::function<void(frmVerifyComparePages&)>& script)
    {
        bool scripted = false;
        QTimer::singleShot(0, [&] {
            frmVerifyComparePages* form = nullptr;
            if (!QTest::qWaitFor([&] {
                    form = qobject_cast<frmVerifyComparePages*>(QApplication::activeModalWidget());
                    return form != nullptr && form->isVisible();
                }, 5000)) {
                ADD_FAILURE() << "the dialog did not open";
                return;
            }
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            script(*form);
            scripted = true;
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                form->done(0);
            }
        });
        VerifyComparePages::VerifyPages(m_pages, QStringLiteral("blue widgets"));
        EXPECT_TRUE(scripted);
    }

    // A point in the row's address column, and one on its check box.
    static QPoint AddressOf(const MultiList& list, qint32 row)
    {
        return QPoint(list.GetColumnLayout(2).Left + 10, list.PositionFromIndex(row) + 3);
    }
    static QPoint BoxOf(const MultiList& list, qint32 row)
    {
        return QPoint(list.GetColumnLayout(0).Left + 5, list.PositionFromIndex(row) + 3);
    }

    QList<bool> AnalyzeFlags() const
    {
        QList<bool> flags;
        for (CCriticComparisonPage* page : m_pages.Pages())
            flags << page->Analyze();
        return flags;
    }

    CCriticComparisonPages m_pages;
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::shared_ptr<VerifyRecordingLauncher> m_launcher;
};

} // namespace

// Ten pages, three that cannot be analysed: those have no box and are never
// analysed, whatever the person does; the others follow their boxes.
TEST_F(VerifyComparePagesFormTest, OkAnalysesThePagesWhoseBoxesShowTicked)
{
    MakePages({0, 0, 1, 6, 0, 3, 8, 0, 11, 2});
    WhileShown([&](frmVerifyComparePages& form) {
        MultiList& list = *form.MultiList1;
        EXPECT_EQ(form.lblIntroInfo->text(),
                  QStringLiteral("The following are the Top 10 pages for 'blue widgets'. Please choose which pages you "
                                 "wish to include in your Rode Zarazi comparison:"));
        ASSERT_EQ(list.Count(), 10);
        EXPECT_EQ(list.Item(3, 1), QStringLiteral("3"));
        EXPECT_EQ(list.Item(3, 2), QStringLiteral("https://top3.test/page"));
        EXPECT_EQ(list.Item(3, 3), QStringLiteral("Ignore - Page title has changed"));
        QList<bool> ticked;
        QList<bool> boxes;
        for (qint32 row = 1; row <= 10; ++row) {
            ticked << list.Selected(row);
            boxes << list.CheckboxVisible(row);
        }
        EXPECT_EQ(ticked, (QList<bool>{true, true, false, false, true, false, false, true, false, false}));
        EXPECT_EQ(boxes, (QList<bool>{true, true, true, false, true, true, false, true, false, true}));
        EXPECT_FALSE(form.cmdBrowse->isEnabled());
        EXPECT_FALSE(form.cmdViewSource->isEnabled());
        // The addresses show whole beside their recommendations.
        const QFontMetrics metrics(list.font());
        const PixelRect url = list.GetColumnLayout(2);
        EXPECT_GE(url.Right - url.Left, metrics.horizontalAdvance(QStringLiteral("https://top10.test/page")));
        EXPECT_LE(list.GetColumnLayout(3).Right, list.width());
        QDir().mkpath(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts"));
        form.grab().save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts/critic_verify_compare_pages.png"));

        // Untick page 1, tick page 3, and Space on page 4, which has no box.
        QTest::mouseClick(&list, Qt::LeftButton, {}, BoxOf(list, 1));
        QTest::mouseClick(&list, Qt::LeftButton, {}, BoxOf(list, 3));
        QTest::mouseClick(&list, Qt::LeftButton, {}, AddressOf(list, 4));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(AnalyzeFlags(), (QList<bool>{false, true, true, false, true, false, false, true, false, false}));
    EXPECT_FALSE(AnalysisFlags::Instance().g_bCancelAnalysis);
}

// Cancel, Esc and the close box stop the run and change no page's flag.
TEST_F(VerifyComparePagesFormTest, CancelEscAndTheCloseBoxStopTheRun)
{
    MakePages({0, 1, 0});
    const QList<bool> before = AnalyzeFlags();
    const std::function<void(frmVerifyComparePages&)> ways[] = {
        [](frmVerifyComparePages& form) { QTest::mouseClick(form.cmdCancel, Qt::LeftButton); },
        [](frmVerifyComparePages&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [](frmVerifyComparePages& form) { form.close(); },
    };
    for (const auto& way : ways) {
        AnalysisFlags::Instance().g_bCancelAnalysis = false;
        WhileShown([&](frmVerifyComparePages& form) {
            QTest::mouseClick(form.MultiList1, Qt::LeftButton, {}, BoxOf(*form.MultiList1, 1));
            way(form);
        });
        EXPECT_TRUE(AnalysisFlags::Instance().g_bCancelAnalysis);
        EXPECT_EQ(AnalyzeFlags(), before);
    }
}

// No pages: Top 0, the recommendation column at its 2800 twips, OK changes nothing.
TEST_F(VerifyComparePagesFormTest, AnEmptyListShowsTopZeroAndOkChangesNothing)
{
    WhileShown([&](frmVerifyComparePages& form) {
        EXPECT_TRUE(form.lblIntroInfo->text().startsWith(QStringLiteral("The following are the Top 0 pages for ")));
        EXPECT_EQ(form.MultiList1->Count(), 0);
        EXPECT_NEAR(form.MultiList1->ColumnWidth(3), 2800, 20);
        EXPECT_GE(form.MultiList1->ColumnWidth(2), 1600 - 20);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(AnalysisFlags::Instance().g_bCancelAnalysis);
}

// Browse and View Source wait for the first click on the list; then Browse
// shows the row's address and View Source opens its downloaded copy in the
// user's editor as one argument, or does nothing for a page without one; an
// editor that is not there is named as invalid.
TEST_F(VerifyComparePagesFormTest, BrowseAndViewSourceActOnTheCurrentRow)
{
    ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                          QStringLiteral("UseExternalBrowser"), QStringLiteral("1")));
    const QString editor = PathIn(QStringLiteral("my editor"));
    {
        QFile file(editor);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(GlobalModule::SetWebPageEditorPath(editor));
    MakePages({0, 0, 6});
    WhileShown([&](frmVerifyComparePages& form) {
        MultiList& list = *form.MultiList1;
        QTest::mouseClick(&list, Qt::LeftButton, {}, AddressOf(list, 1));
        ASSERT_TRUE(form.cmdBrowse->isEnabled());
        ASSERT_TRUE(form.cmdViewSource->isEnabled());
        QTest::mouseClick(form.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(form.cmdViewSource, Qt::LeftButton);
        // Page 2 has no copy.
        QTest::mouseClick(&list, Qt::LeftButton, {}, AddressOf(list, 2));
        QTest::mouseClick(form.cmdViewSource, Qt::LeftButton);
        // The editor goes away.
        QFile::remove(editor);
        GlobalModule::SetWebPageEditorFallbacks({});
        GlobalModule::GetWebPageEditorPath(true);
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        QTest::mouseClick(&list, Qt::LeftButton, {}, AddressOf(list, 3));
        QTest::mouseClick(form.cmdViewSource, Qt::LeftButton);
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(m_launcher->opened, QStringList{QStringLiteral("https://top1.test/page")});
    ASSERT_EQ(m_launcher->started.size(), 1);
    EXPECT_EQ(m_launcher->started.first(), (QStringList{editor, PathIn(QStringLiteral("copy 1.htm"))}));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().first().title, QStringLiteral("Bad Editor Path"));
}
