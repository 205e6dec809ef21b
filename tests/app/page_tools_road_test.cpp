// The page analysis and the Page Builder as a person meets them: File > New
// Mission from the main window, the chooser's icon, the keyword typed into the
// entry line that has the focus, a page on loopback, the demo engine, Start,
// and what the run leaves on disk.

#include "tests/app/person_road_test.h"

#include "tests/support/local_http_server.h"
#include "ui/builder/generator_form.h"
#include "ui/controls/engine_list.h"
#include "ui/critic/analyzer_form.h"

#include <QClipboard>
#include <QListWidget>
#include <QTabWidget>

namespace {

using namespace person_road;

const QString kKeyword = QStringLiteral("blue widgets");

class PageToolsRoadTest : public PersonRoadTest {
protected:
    // File > New Mission, then the chooser's icon of that mission kind, clicked.
    void NewMissionByIcon(qint32 id)
    {
        ChooseMenuItem(m_window.get(), QStringLiteral("mnuFile"), QStringLiteral("mnuFileNew"));
        auto* chooser = qobject_cast<NewMissionForm*>(ActiveChild());
        ASSERT_NE(chooser, nullptr) << "New Mission did not open the chooser";
        const QList<NewMissionChoices::Icon> icons = NewMissionChoices::Icons(chooser->Mode());
        QPoint centre(-1, -1);
        for (int i = 0; i < icons.size(); ++i) {
            if (icons.at(i).id == id) {
                const PixelRect cell = chooser->IconView1()->Grid().CellRect(i + 1);
                centre = {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
            }
        }
        ASSERT_GE(centre.x(), 0);
        QWidget* surface = chooser->IconView1()->Surface();
        QTest::mouseMove(surface, centre);
        QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }

    // Clicks into the control and types the text there, to the focused widget
    // (an editable combo box takes the focus for its line).
    static void TypeInto(QWidget* control, const QString& text)
    {
        ASSERT_TRUE(FocusOn(control)) << control->objectName().toStdString();
        QTest::keyClick(KeyTarget(control), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(KeyTarget(control), Qt::Key_Backspace);
        QTest::keyClicks(KeyTarget(control), text);
    }

    // Clicks the engine's row in the picker.
    static void ClickEngine(EngineList& list, const QString& engine)
    {
        TreeList* tree = list.Tree(0);
        const TreeListModel& rows = tree->Model();
        qint32 row = -1;
        QStringList shown;
        for (qint32 r = 0; r < rows.DisplayCount(); ++r) {
            shown << tree->List(rows.ItemAtRow(r));
            if (tree->List(rows.ItemAtRow(r)) == engine)
                row = r;
        }
        ASSERT_GE(row, 0) << shown.join(u'|').toStdString();
        const QPoint at(12, 2 + (row - tree->TopRow()) * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(list.SelectedItem(), engine);
    }

    // The page on loopback that the person analyses.
    bool ServePage()
    {
        if (!m_site.Start())
            return false;
        m_site.Route(QStringLiteral("/widgets.html"), [](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(
                "<html><head><title>Blue widgets from the workshop</title></head>\n"
                "<body><h1>Blue widgets</h1><p>We make blue widgets by hand, and mend them too.</p></body></html>\n",
                200, "text/html");
        });
        return true;
    }

    // The boxes the run showed, for a failure's message.
    QString Boxes()
    {
        QStringList titles;
        for (const ScriptedPrompt::Question& question : Prompts().Questions())
            titles << question.title + QStringLiteral(": ") + question.text.left(120);
        return titles.join(QStringLiteral(" | "));
    }

    LocalHttpServer m_site;
};

} // namespace

TEST_F(PageToolsRoadTest, AnAnalysisOfAKeywordTypedIntoItsEntryLineReachesItsReport)
{
    ASSERT_TRUE(ServePage());
    ASSERT_NO_FATAL_FAILURE(NewMissionByIcon(3));
    auto* form = qobject_cast<frmAnalyzer*>(ActiveChild());
    ASSERT_NE(form, nullptr) << "the chooser did not open the page analysis";

    // 1. Page: the domain and the page on loopback.
    TypeInto(form->ComboDomainName, QStringLiteral("127.0.0.1"));
    TypeInto(form->txtPage, m_site.Url(QStringLiteral("/widgets.html")));

    // 2. Keywords: the tab puts the focus into the entry line; the keyword
    // typed there and Enter lists it, a click on the list chooses it.
    ClickTab(form->tabAnalyzer->tabBar(), 1);
    QCoreApplication::processEvents();
    KeywordBasket* basket = form->keywordBasket;
    ASSERT_TRUE(basket->txtEnterKeyword()->isVisible());
    ASSERT_TRUE(basket->lstKeywords()->isVisible());
    ASSERT_TRUE(MakeActive(form->window()));
    EXPECT_EQ(QApplication::focusWidget(), basket->txtEnterKeyword());
    QTest::keyClicks(KeyTarget(basket->txtEnterKeyword()), kKeyword);
    QTest::keyClick(KeyTarget(basket->txtEnterKeyword()), Qt::Key_Return);
    ASSERT_EQ(basket->lstKeywords()->count(), 1);
    QListWidget* list = basket->lstKeywords();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(basket->txtEnterKeyword()->text(), kKeyword);
    SaveWidgetArtefact(*form->SubWindow(), QStringLiteral("page_tools_road"), QStringLiteral("analysis_keywords"));

    // 3. Engine: the demo engine.
    ClickTab(form->tabAnalyzer->tabBar(), 2);
    // The demo engine's way of matching is not known: keep partial matching.
    Prompts().QueueCustom(2);
    ASSERT_NO_FATAL_FAILURE(ClickEngine(*form->engineList, QStringLiteral("Demo Web")));

    // Start (F5), and No to saving the mission first.
    Prompts().QueueCustom(2);
    m_allowSurprises = true; // the run's own notices, if any
    QTest::keyClick(KeyTarget(form), Qt::Key_F5);
    ASSERT_TRUE(WaitUntil([&] { return !form->RunInProgress(); }));
    const QString report = form->Values().ResultsPath;
    ASSERT_FALSE(report.isEmpty()) << form->lblStatus->text().toStdString() << " / " << Boxes().toStdString();
    const QByteArray written = Read(report);
    EXPECT_TRUE(written.contains(kKeyword.toUtf8())) << report.toStdString();
    // The demo engine gets the knowledge base's advice, on the generic figures.
    EXPECT_FALSE(written.contains("The knowledge base has no rules for Demo Web")) << report.toStdString();
    EXPECT_TRUE(written.contains("</A> carry about 1447 words of Body Text; yours has ")) << report.toStdString();
    EXPECT_TRUE(written.contains("Make sure <A HREF=\"http://127.0.0.1:")) << report.toStdString();
    EXPECT_GE(m_site.RequestCount(QStringLiteral("/widgets.html")), 1);
    for (const ScriptedPrompt::Question& question : Prompts().Questions())
        EXPECT_NE(question.title, QStringLiteral("Keyword Required"));
}

TEST_F(PageToolsRoadTest, APageBuiltForKeywordsTypedIntoItsBasketIsWrittenToDisk)
{
    ASSERT_NO_FATAL_FAILURE(NewMissionByIcon(2));
    auto* form = qobject_cast<GeneratorForm*>(ActiveChild());
    ASSERT_NE(form, nullptr) << "the chooser did not open the Page Builder";
    const QString folder = QDir(Home()).filePath(QStringLiteral("built"));
    QDir().mkpath(folder);

    // 1. Setup: domain, folder and page name.
    TypeInto(form->Control(QStringLiteral("cmbDomainName")), QStringLiteral("widgetworks.test"));
    TypeInto(form->Control(QStringLiteral("txtOutputDirectory")), folder);
    TypeInto(form->Control(QStringLiteral("txtPage")), QStringLiteral("widgets"));
    // 2. Engine: the demo engine.
    QTest::keyClick(KeyTarget(form), Qt::Key_2, Qt::AltModifier);
    auto* engines = qobject_cast<EngineList*>(form->Control(QStringLiteral("EngineList1")));
    ASSERT_NE(engines, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickEngine(*engines, QStringLiteral("Demo Web")));

    // 3. Keywords: the pane puts the focus into the keyword box. Seven lines
    // typed are the primary keyword and six secondary ones: Enter after the
    // seventh makes no eighth line, and eight lines pasted keep seven.
    QTest::keyClick(KeyTarget(form), Qt::Key_3, Qt::AltModifier);
    QCoreApplication::processEvents();
    auto* basket = qobject_cast<KeywordBasket*>(form->Control(QStringLiteral("KeywordBasket1")));
    ASSERT_NE(basket, nullptr);
    EXPECT_TRUE(basket->lblPrimary()->isVisible());
    EXPECT_TRUE(basket->lblSecondary()->isVisible());
    EXPECT_TRUE(basket->fraTwelveCommandments()->isVisible());
    EXPECT_FALSE(basket->fraReporter()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), basket->txtKeywords());
    const QStringList typed = {kKeyword, QStringLiteral("widget repair"), QStringLiteral("widget parts"),
                               QStringLiteral("red widgets"), QStringLiteral("widget kits"),
                               QStringLiteral("widget care"), QStringLiteral("old widgets"),
                               QStringLiteral("an eighth")};
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            QTest::keyClick(KeyTarget(basket->txtKeywords()), Qt::Key_Return);
        QTest::keyClicks(KeyTarget(basket->txtKeywords()), typed.at(i));
    }
    QTest::keyClick(KeyTarget(basket->txtKeywords()), Qt::Key_Return);
    EXPECT_EQ(basket->txtKeywords()->toPlainText(), typed.mid(0, 7).join(u'\n'));
    QTest::keyClick(KeyTarget(basket->txtKeywords()), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(typed.join(u'\n'));
    QTest::keyClick(KeyTarget(basket->txtKeywords()), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(basket->KeywordCount(), 7);
    EXPECT_EQ(basket->txtKeywords()->toPlainText(), typed.mid(0, 7).join(u'\n'));
    SaveWidgetArtefact(*form->SubWindow(), QStringLiteral("page_tools_road"), QStringLiteral("builder_keywords"));

    // 6. Advice: every prompt answered "Continue".
    QTest::keyClick(KeyTarget(form), Qt::Key_6, Qt::AltModifier);
    for (const QString& name : {QStringLiteral("OptPrompt(3)"), QStringLiteral("OptPrompt2(1)"),
                                QStringLiteral("OptPrompt3(1)"), QStringLiteral("OptPrompt4(1)"),
                                QStringLiteral("OptPrompt5(1)"), QStringLiteral("OptPrompt6(1)"),
                                QStringLiteral("OptPrompt7(1)")}) {
        auto* option = qobject_cast<QAbstractButton*>(form->Control(name));
        ASSERT_NE(option, nullptr) << name.toStdString();
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    // Build Page; No to saving the mission first.
    Prompts().QueueCustom(2);
    m_allowSurprises = true; // the build's own notices, if any
    QTest::keyClick(KeyTarget(form), Qt::Key_1, Qt::AltModifier);
    auto* build = qobject_cast<QAbstractButton*>(form->Control(QStringLiteral("cmdStart")));
    ASSERT_NE(build, nullptr);
    QTest::mouseClick(build, Qt::LeftButton, {}, QPoint(6, build->height() / 2));
    const QString page = QDir(folder).filePath(QStringLiteral("widgets.htm"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(page); }, 20000)) << Boxes().toStdString();
    const QByteArray bytes = Read(page);
    EXPECT_TRUE(bytes.contains(kKeyword.toUtf8()));
    EXPECT_TRUE(bytes.contains("old widgets"));
    EXPECT_FALSE(bytes.contains("an eighth"));
}
