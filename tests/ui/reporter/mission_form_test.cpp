// The Reporter mission window driven as a person would: what a mission file
// opens into, what each edit marks, the round trip window → file → window, the
// Back/Next walk, the key filter, the menus in each run state and closing with
// the save question.
#include "ui/reporter/mission_form.h"

#include "app/mission_windows.h"
#include "missions/report_file_names.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "reporter/mission_form_model.h"
#include "platform/config_store.h"
#include "reporter/mission_state.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"
#include "ui/controls/engine_list.h"
#include "ui/keywords/keyword_basket.h"
#include "ui/controls/report_settings.h"
#include "ui/twips.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

using Steps = std::function<void(MissionWindowTest&)>;

} // namespace

// Each test writes its mission files, opens one in a window, acts on it through clicks and keys,
// and then reads the controls, the model or the file back. The helpers here read through Window()
// or m_window, so a window must be open before they are called. The change flag runs through many
// of the tests: they clear it through the model, perform one step and look whether it came on
// again. Tests that compare a window with its file take a Snapshot before and after reopening, and
// the Back/Next walk relies on Page to notice a pane that does not match its tab.
class MissionFormTest : public MissionWindowTest {
protected:
    // Every control bound to an element, with what it shows, and the hosted
    // controls' values.
    QMap<QString, QString> Snapshot()
    {
        QMap<QString, QString> shown;
        // The names come from the model's own element list, so a control bound later joins the
        // comparison without a change here. A name without a control is passed over, and the Start
        // button's caption is left out of the comparison.
        MissionFormModel& model = Window().Model();
        for (const QString& name : model.Elements().Names()) {
            if (Window().Control(name) != nullptr && name != QLatin1String("StartButton"))
                shown.insert(name, Shown(name));
        }
        // The angle brackets keep these keys apart from the element names in the same map, where
        // inserting an equal key would replace the earlier value.
        shown.insert(QStringLiteral("<engines>"), model.Picker().SelEngineList());
        shown.insert(QStringLiteral("<keywords>"), Window().KeywordBasket1()->KeywordsControlText());
        // Tab and sub-tab are stored as numbers, so sub-tab D of the options tab reads "5/4".
        shown.insert(QStringLiteral("<page>"),
                     QStringLiteral("%1/%2").arg(Window().CurrentTab()).arg(Window().CurrentOptionsSubtab()));
        return shown;
    }
    void Save()
    {
        // DataChanged must be off afterwards, so a save that leaves the mission marked as changed
        // fails here, at the save, and not in a later comparison.
        Window().Item(QStringLiteral("mnuFileSave"))->trigger();
        EXPECT_FALSE(Window().DataChanged());
    }
    // The page a person sees: the tab whose pane is shown, and on the
    // options tab the sub-tab whose pane is shown ("?" when the strips and
    // the panes disagree).
    QString Page() const
    {
        QString page;
        // The loop does not stop at the first visible pane. Two panes shown at once give a text
        // such as "23", which matches no expected page, and none shown gives an empty text, which
        // ends as "?".
        for (int tab = 1; tab <= 7; ++tab) {
            if (m_window->findChild<QWidget*>(QStringLiteral("picTabPane(%1)").arg(tab))->isVisible())
                page += QString::number(tab);
        }
        if (page == QLatin1String("5")) {
            for (int subtab = 1; subtab <= 5; ++subtab) {
                // The letter is counted up from A, so sub-tab 3 adds C and the page reads "5C".
                if (m_window->findChild<QWidget*>(QStringLiteral("picOptionsTabPane(%1)").arg(subtab))->isVisible())
                    page += QChar(u'A' + subtab - 1);
            }
        }
        // The panes are held against the window's own numbers. With tab 5 and sub-tab 3 current,
        // "5C" agrees, while "5B", or "5" with no sub-tab pane visible, returns "?".
        const bool agree = page.startsWith(QString::number(m_window->CurrentTab())) &&
                           (m_window->CurrentTab() != 5 || page.endsWith(QChar(u'A' + m_window->CurrentOptionsSubtab() - 1)));
        return agree ? page : QStringLiteral("?");
    }
    void TypeKeywords(const QString& text)
    {
        // The tab is pressed first because a widget takes the keyboard focus only while it is
        // visible.
        PressTab(2);
        auto* box = Window().KeywordBasket1()->findChild<QPlainTextEdit*>(QStringLiteral("txtKeywords"));
        // ASSERT_NE leaves only this helper, not the test that called it, and it needs a function
        // returning void.
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Selecting everything and deleting it makes the typed text replace the mission's
        // keywords; without these two keys it would be added to them.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        TypeText(box, text);
    }
};

TEST_F(MissionFormTest, OpeningShowsTheMissionUnchangedAndEveryEditMarksItChanged)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    // This is read before the first edit, because it shows that filling the controls from the file
    // does not count as a change.
    EXPECT_FALSE(Window().DataChanged());
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Widgets"));
    EXPECT_EQ(Shown(QStringLiteral("cmbDomainName")), QStringLiteral("www.example.com"));
    EXPECT_EQ(Shown(QStringLiteral("ResultsDirText")), Results());
    EXPECT_EQ(Window().KeywordBasket1()->KeywordsControlText(), QStringLiteral("blue widgets"));
    EXPECT_TRUE(Window().EngineList1()->Selected(QStringLiteral("Beta Find")));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Site.mis - Reporter"));

    // The steps take the base fixture, whose helpers suffice for most of them. The keyword step
    // captures this instead, because TypeKeywords belongs to MissionFormTest.
    const QList<QPair<const char*, Steps>> edits = {
        {"title", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("New")); }},
        {"domain", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("a.org")); }},
        {"competitors",
         [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtCompetitorDomains"), QStringLiteral("b.org")); }},
        {"keywords", [this](MissionWindowTest&) { TypeKeywords(QStringLiteral("green")); }},
        {"engine", [](MissionWindowTest& t) { t.ClickEngineCheckBox(0); }},
        {"report box", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkTrend")); }},
        {"sponsored", [](MissionWindowTest& t) { t.Click(QStringLiteral("optSponsoredOptions(2)")); }},
        {"matches", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("MatchesText"), QStringLiteral("20")); }},
        {"e-mail", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkEmail")); }},
        {"results folder", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("ResultsDirText"), QStringLiteral("/x")); }},
        {"update check", [](MissionWindowTest& t) { t.Click(QStringLiteral("UpdateCheck")); }},
        {"e-mail keyword summary", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkEmailKeywordSummary")); }},
        {"report company", [](MissionWindowTest& t) {
             t.PressTab(6);
             t.TypeText(t.Window().ReportSettingsControl()->NameBox(), QStringLiteral("Acme"));
         }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        // The flag is cleared before each edit. Otherwise the first edit would leave it on and the
        // later ones would pass without marking anything. The edits themselves pile up in the one
        // open window.
        Window().Model().SetDataChanged(false);
        edit(*this);
        EXPECT_TRUE(Window().DataChanged());
    }
    // Walking the tabs is no change.
    Window().Model().SetDataChanged(false);
    for (int tab = 1; tab <= 7; ++tab)
        PressTab(tab);
    // The walk ends on tab 7, so Back has a page to go to and its press is covered too.
    QTest::mouseClick(Window().findChild<QWidget*>(QStringLiteral("cmdBack")), Qt::LeftButton);
    EXPECT_FALSE(Window().DataChanged());
}

TEST_F(MissionFormTest, AMissionComesBackFromItsFileAsTheWindowShowedIt)
{
    // Each mission is a list of edits made on the window; every edit marks the
    // mission changed, and what the window showed at saving comes back when
    // the file is opened again.
    using Edits = QList<QPair<const char*, Steps>>;
    // Within a mission the order of edits matters. A switch comes before the boxes it enables:
    // responsible searching before its options, custom delays before the two delay boxes, e-mail
    // before the recipients. The default delays are chosen before the custom ones, so that the
    // second choice is a change again. A unique text follows the URL it belongs to.
    const QList<QPair<const char*, Edits>> missions = {
        {"defaults", {}},
        {"two domains, a quoted phrase, a Greek keyword, URLs with unique texts, three engines",
         {
             {"domains",
              [](MissionWindowTest& t) {
                  t.TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.example.com,shop.example.org"));
              }},
             {"keywords", [this](MissionWindowTest&) { TypeKeywords(QStringLiteral("\"red shoes\"\nκόκκινα παπούτσια")); }},
             {"first URL",
              [](MissionWindowTest& t) {
                  t.TypeInto(QStringLiteral("txtURL"), QStringLiteral("www.example.com/a.htm"));
                  t.Click(QStringLiteral("cmdAdd"));
              }},
             {"its unique text",
              [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtUniqueText"), QStringLiteral("only on page a")); }},
             {"second URL",
              [](MissionWindowTest& t) {
                  // This address is typed with its scheme and the first one without. The list is
                  // expected to hold both without it, so this one must come back as
                  // "shop.example.org/b.htm".
                  t.TypeInto(QStringLiteral("txtURL"), QStringLiteral("http://shop.example.org/b.htm"));
                  t.Click(QStringLiteral("cmdAdd"));
              }},
             {"its unique text",
              [](MissionWindowTest& t) {
                  // The text goes to the URL added just before, which must therefore be the
                  // current one. Its dash and umlaut also check that characters outside ASCII
                  // survive the file.
                  t.TypeInto(QStringLiteral("txtUniqueText"), QString::fromUtf8("nur auf Seite b – ü"));
              }},
             {"first engine", [](MissionWindowTest& t) { t.ClickEngine(QStringLiteral("Alpha Search")); }},
             {"second engine", [](MissionWindowTest& t) { t.ClickEngine(QStringLiteral("Delta Legacy")); }},
             {"third engine", [](MissionWindowTest& t) { t.ClickEngine(QStringLiteral("Gamma Soap")); }},
         }},
        {"reports, sponsored, delays, export with a custom range, e-mail with recipients; saved on sub-tab D",
         {
             {"reports",
              [](MissionWindowTest& t) {
                  for (const char* box : {"chkTrend", "chkCompetitive", "chkLog", "chkDetail"})
                      t.Click(QString::fromLatin1(box));
              }},
             {"sponsored", [](MissionWindowTest& t) { t.Click(QStringLiteral("optSponsoredOptions(1)")); }},
             {"responsible searching", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkSlowSearch")); }},
             {"default delays", [](MissionWindowTest& t) { t.Click(QStringLiteral("optUseDefaultorCustomSlowSearch(0)")); }},
             {"custom delays", [](MissionWindowTest& t) { t.Click(QStringLiteral("optUseDefaultorCustomSlowSearch(1)")); }},
             {"least delay", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtMinSearchDelay"), QStringLiteral("12")); }},
             {"most delay", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtMaxSearchDelay"), QStringLiteral("30")); }},
             {"export", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkExportData")); }},
             {"custom range", [](MissionWindowTest& t) { t.Click(QStringLiteral("optExport1")); }},
             {"from",
              [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtExportFromDate"), QStringLiteral("2026-01-01")); }},
             {"to", [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("txtExportToDate"), QStringLiteral("2026-02-01")); }},
             {"e-mail", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkEmail")); }},
             {"recipients",
              [](MissionWindowTest& t) {
                  t.TypeInto(QStringLiteral("txtRecipients"), QStringLiteral("a@example.com; b@example.com"));
              }},
         }},
    };
    // n counts from 1 in the order of the list above: 1 is the defaults, 2 the URLs and engines, 3
    // the reports and e-mail. The checks on n below depend on that order, so a mission inserted in
    // front of them would shift them.
    int n = 0;
    for (const auto& [what, edits] : missions) {
        SCOPED_TRACE(what);
        const QString file = WriteMission(QStringLiteral("m%1.mis").arg(++n));
        Open(file);
        EXPECT_FALSE(Window().DataChanged());
        // The defaults mission has no edits, so this loop is empty and an unedited mission is
        // saved and compared.
        for (const auto& [edit, steps] : edits) {
            SCOPED_TRACE(edit);
            Window().Model().SetDataChanged(false);
            steps(*this);
            EXPECT_TRUE(Window().DataChanged());
        }
        // The results folder box lies on sub-tab D. Showing its page just before the save makes
        // that the page the file has to bring back.
        if (n == 3)
            ShowPageOf(QStringLiteral("ResultsDirText"));
        // An opened mission selects its first URL.
        if (auto* list = Window().findChild<QListWidget*>(QStringLiteral("lstURLs")); list->count() > 0) {
            // After the edits the second URL is current, but after opening it is the first.
            // Without the click on row 0 the unique text box would show page b's text before and
            // page a's after. The tab is remembered because the URL list may lie on another one,
            // and the page is compared too.
            const int tab = Window().CurrentTab();
            ShowPageOf(QStringLiteral("lstURLs"));
            // An item's rectangle is given in the coordinates of the viewport, so the click goes
            // to the viewport and not to the list around it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            PressTab(tab);
        }
        Save();
        // The snapshot is taken after the save and before the window is dropped, so it holds what
        // the window showed when the file was written.
        const QMap<QString, QString> before = Snapshot();
        Drop();
        Open(file);
        EXPECT_FALSE(Window().DataChanged());
        const QMap<QString, QString> after = Snapshot();
        // A key missing from the second snapshot reads as an empty text, so it fails wherever the
        // first one showed something.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        if (n == 2) {
            // Only three engines were clicked. Beta Find was already selected in the written
            // mission and must still be there beside them.
            EXPECT_EQ(after.value(QStringLiteral("<engines>")),
                      QStringLiteral("Alpha Search,Beta Find,Delta Legacy,Gamma Soap"));
            EXPECT_EQ(after.value(QStringLiteral("lstURLs")),
                      QStringLiteral("www.example.com/a.htm|shop.example.org/b.htm"));
            // Each URL keeps its own unique text.
            for (const auto& [row, text] : {std::pair{0, "only on page a"}, std::pair{1, "nur auf Seite b – ü"}}) {
                auto* list = Window().findChild<QListWidget*>(QStringLiteral("lstURLs"));
                ShowPageOf(QStringLiteral("lstURLs"));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                // Selecting the rows in turn shows that the texts are tied to their URLs: a single
                // text shared by both would fail on one of the rows.
                EXPECT_EQ(Shown(QStringLiteral("txtUniqueText")), QString::fromUtf8(text));
            }
            EXPECT_FALSE(Window().DataChanged());
        }
        if (n == 3) {
            EXPECT_EQ(after.value(QStringLiteral("<page>")), QStringLiteral("5/4"));
        }
    }
}

TEST_F(MissionFormTest, BackAndNextWalkEveryPageAndSubTabInBothDirections)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    PressTab(1);
    QWidget* next = Window().findChild<QWidget*>(QStringLiteral("cmdNext"));
    QWidget* back = Window().findChild<QWidget*>(QStringLiteral("cmdBack"));
    QStringList forward{Page()};
    // There are eleven pages: tabs 1 to 4, the five sub-tabs, 6 and 7. Ten presses lead from the
    // first to the last, and the eleventh shows that Next stays on 7. The way back starts there
    // and ends with 1 twice.
    for (int i = 0; i < 11; ++i) {
        QTest::mouseClick(next, Qt::LeftButton);
        forward << Page();
    }
    EXPECT_EQ(forward.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5A,5B,5C,5D,5E,6,7,7"));
    QStringList backward{Page()};
    for (int i = 0; i < 11; ++i) {
        QTest::mouseClick(back, Qt::LeftButton);
        backward << Page();
    }
    EXPECT_EQ(backward.join(QLatin1Char(',')), QStringLiteral("7,6,5E,5D,5C,5B,5A,4,3,2,1,1"));

    // Next from tab 4 opens sub-tab A whatever was shown; Back from 6 opens E.
    PressTab(5);
    // Sub-tab C is left showing on purpose. If Next merely returned to the options tab as it was,
    // the page would be 5C and not 5A.
    ClickSubTab(3);
    PressTab(4);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Page(), QStringLiteral("5A"));
    // The same for the other direction: B is left showing, and Back must still open E.
    ClickSubTab(2);
    PressTab(6);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(Page(), QStringLiteral("5E"));
    EXPECT_EQ(MissionForm::HelpTopic(3), 291);
}

TEST_F(MissionFormTest, TheTitleIsProposedFromTheDomainsAtATabChangeUnlessTyped)
{
    Open(WriteMission(QStringLiteral("Site.mis")));
    // The title from the file is emptied first, since a title that is already there is not
    // replaced, as the last lines of this test show.
    TypeInto(QStringLiteral("MissionNameText"), QString());
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("a.org,b.org"));
    PressTab(2);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Search Positions for a.org,b.org"));
    // Only the first domain of the list becomes the keyword basket's import address, while the
    // title takes the whole list.
    EXPECT_EQ(Window().KeywordBasket1()->Model().MetaTagImportURL(), QStringLiteral("a.org"));
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("Mine"));
    PressTab(3);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Mine"));
}

TEST_F(MissionFormTest, NumericBoxesTakeDigitsOnlyAndAltDigitSelectsATabFromAnyField)
{
    // Values above 8 in the simultaneous box ask their own question (tested on its own).
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                              QStringLiteral("ReporterSimulSurpress"), QStringLiteral("True"));
    Open(WriteMission(QStringLiteral("Site.mis")));
    for (const char* box : {"SimulText", "TimeoutText", "MatchesText", "RetryText", "WaitText"}) {
        SCOPED_TRACE(box);
        // Of the five keys only 1 and 2 get through, the letters and the minus sign being dropped,
        // which leaves 12. In SimulText that is above 8, so the setting written before the window
        // opened is needed here.
        TypeInto(QString::fromLatin1(box), QStringLiteral("a1-2x"));
        EXPECT_EQ(Shown(QString::fromLatin1(box)), QStringLiteral("12"));
    }
    // Other boxes take every key.
    TypeInto(QStringLiteral("txtTopPages"), QStringLiteral("a1"));
    EXPECT_EQ(Shown(QStringLiteral("txtTopPages")), QStringLiteral("a1"));

    QWidget* field = Window().Control(QStringLiteral("RetryText"));
    // The key is sent to a numeric box, which would accept a plain 3. The box still reading 12
    // shows that the tab selection used up the key.
    QTest::keyClick(field, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(Window().CurrentTab(), 3);
    EXPECT_EQ(Shown(QStringLiteral("RetryText")), QStringLiteral("12"));
    // Esc while no run goes changes nothing.
    QTest::keyClick(Window().Control(QStringLiteral("txtURL")), Qt::Key_Escape);
    EXPECT_EQ(Window().CurrentTab(), 3);
}

TEST_F(MissionFormTest, TheMenusFollowTheRunStateTheMenuReportAndAnySlot)
{
    struct Case {
        const char* state;
        bool report;
        bool slotZero;
    };
    // An open mission that holds slot 0, so that the window under test gets slot 1.
    const QString other = WriteMission(QStringLiteral("Other.mis"));
    for (const char* state : {"idle", "running", "busy"}) {
        for (const bool report : {false, true}) {
            for (const bool slotZero : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1 report %2 slot0 %3").arg(QLatin1String(state)).arg(report).arg(slotZero).toStdString());
                // Both stores are emptied on each of the twelve passes, so that slots are given
                // out from 0 again. The holder is created after that and before the window, which
                // is what pushes the window to slot 1.
                GlobalModule::MissionData().clear();
                GlobalModule::MissionSlots().clear();
                std::unique_ptr<MissionFormModel> holder;
                if (!slotZero) {
                    holder = std::make_unique<MissionFormModel>();
                    ASSERT_TRUE(holder->OpenMission(other));
                }
                Open(WriteMission(QStringLiteral("Site.mis"), [](MissionDataType& m) { m.MissionID = 42; }));
                // This checks the setup itself: slot 0 must not be taken for "no mission", and the
                // menu checks below prove that only if the window really has the intended slot.
                EXPECT_EQ(Window().Model().MissionIndex() == 0, slotZero);
                const QString menu = CommonProcs::JoinPath(Results(), MissionModule::CreateMenuFileName(42));
                // The passes share one results folder and one mission number, so a report left by
                // an earlier pass would be found again in a pass that should have none.
                QFile::remove(menu);
                if (report) {
                    QFile file(menu);
                    // The file stays empty; its existence is enough to enable the results entry.
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                }
                const QString which = QLatin1String(state);
                // No run is started. The state is set through the caption and the enabled flag:
                // idle is "&Start" enabled, running is "&Stop" enabled, and busy is "&Start"
                // disabled.
                Window().Model().SetStartButtonCaption(which == QLatin1String("running") ? QStringLiteral("&Stop")
                                                                                       : QStringLiteral("&Start"));
                Window().Model().SetStartStopEnabled(which != QLatin1String("busy"));
                Window().UpdateMenus();

                const bool idle = which == QLatin1String("idle");
                const bool running = which == QLatin1String("running");
                auto enabled = [this](const char* item) { return Window().Item(QString::fromLatin1(item))->isEnabled(); };
                EXPECT_EQ(enabled("mnuFileSave"), idle);
                EXPECT_EQ(enabled("mnuMissionStart"), idle);
                EXPECT_EQ(enabled("mnuMissionPause"), running);
                EXPECT_EQ(enabled("mnuMissionStop"), running);
                EXPECT_TRUE(enabled("mnuFileSaveAs"));
                // Results can be viewed while the window is busy but not while it runs, so this
                // depends on running and not on idle.
                EXPECT_EQ(enabled("mnuMissionViewResults"), report && !running);
                // No entry of the Mission menu is an empty line that can be chosen.
                for (QAction* item : Window().Menu(QStringLiteral("mnuMission"))->actions())
                    EXPECT_TRUE(item->isSeparator() || !item->text().isEmpty()) << item->objectName().toStdString();
                EXPECT_EQ(Window().Control(QStringLiteral("ResultsButton"))->isEnabled(), report && !running);
                EXPECT_EQ(Window().Control(QStringLiteral("cmdCancel"))->isEnabled(), idle);
                // The window is put back to idle before it is dropped, because a window whose
                // button reads "&Stop" refuses to close.
                Window().Model().SetStartButtonCaption(QStringLiteral("&Start"));
                Window().Model().SetStartStopEnabled(true);
                Window().UpdateMenus();
                Drop();
            }
        }
    }
}

TEST_F(MissionFormTest, ClosingAChangedMissionAsksAndSavesOrDiscards)
{
    const QString file = WriteMission(QStringLiteral("Site.mis"));
    // Unchanged: no question.
    Open(file);
    EXPECT_TRUE(Close());
    EXPECT_EQ(Prompts().QuestionCount(), 0);

    // Yes saves; the check box is remembered.
    Open(file);
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("Saved"));
    // The first number is the button, 1 for Yes, 2 for No, 3 for Cancel and 0 for a box closed
    // without one; the second is the check box, 1 when ticked.
    Prompts().QueueCustom(1, 0);
    EXPECT_TRUE(Close());
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Reporter Mission Has Changed"));
    EXPECT_EQ(Prompts().Questions().at(0).checkBoxText, QStringLiteral("Always save Reporter missions without prompting"));
    Open(file);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Saved"));

    // Cancel keeps the window open with the change, the box unticked and the
    // file as it was; closing the box is a Cancel too.
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("Kept"));
    // The check box is ticked in both answers, so the setting read after the loop shows that a
    // tick given together with Cancel is not stored.
    for (const int answer : {3, 0}) {
        Prompts().QueueCustom(answer, 1);
        EXPECT_FALSE(Close()) << answer;
        EXPECT_EQ(Prompts().Questions().last().buttonTexts,
                  QStringList({QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")}));
        EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Kept"));
    }
    EXPECT_NE(CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Reporter"),
                                       QStringLiteral("DontPromptToSaveMissionChanges"), QString()),
              QStringLiteral("1"));

    // No discards; ticking the box saves silently from then on.
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("Dropped"));
    // The tick counts with No as well: this change is dropped, but the setting is stored and
    // applies to the next close.
    Prompts().QueueCustom(2, 1);
    EXPECT_TRUE(Close());
    Open(file);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Saved"));
    TypeInto(QStringLiteral("MissionNameText"), QStringLiteral("Silent"));
    EXPECT_TRUE(Close());
    // The four are Yes, Cancel, the closed box and No. The silent close has added none, and no
    // answer was queued for it.
    EXPECT_EQ(Prompts().QuestionCount(), 4);
    Open(file);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Silent"));

    // While a run goes (Close disabled) the window stays.
    Window().Model().SetStartButtonCaption(QStringLiteral("&Stop"));
    Window().UpdateMenus();
    EXPECT_FALSE(Close());
    Window().Model().SetStartButtonCaption(QStringLiteral("&Start"));
    Window().UpdateMenus();
}

TEST_F(MissionFormTest, EveryTabAndSubTabIsGrabbedIntoTheTestArtefacts)
{
    Open(WriteMission(QStringLiteral("Site.mis"), [](MissionDataType& m) {
        m.SearchKeywords = QStringLiteral("blue widgets\r\n\"red shoes\"");
    }));
    // A fixed size, converted from twips, keeps the pictures from depending on the size the window
    // happens to open with.
    Window().resize(Twips::TwipsToPixelsX(9400), Twips::TwipsToPixelsY(7500));
    QStringList written;
    for (int tab = 1; tab <= 7; ++tab) {
        PressTab(tab);
        if (tab == 5) {
            for (int subtab = 1; subtab <= 5; ++subtab) {
                ClickSubTab(subtab);
                written << GrabArtefact(QStringLiteral("mission_form"), QStringLiteral("tab5%1").arg(QChar(u'A' + subtab - 1)));
            }
        } else {
            written << GrabArtefact(QStringLiteral("mission_form"), QStringLiteral("tab%1").arg(tab));
        }
    }
    // Eleven pictures are expected, six tabs and five sub-tabs. A file that was not written has
    // size 0 here, so it fails as well.
    for (const QString& path : written)
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
}

TEST_F(MissionFormTest, ANewMissionOpensUnchangedWithItsIdentifierAndNoProposedTitle)
{
    // The counter holds the next free number: the new mission takes 12 and leaves 13 behind.
    GlobalModule::AppConfig().Set(QStringLiteral("NextMissionID"), 12);
    MissionForm* form = MissionWindows::CreateNewReporterMission({});
    ASSERT_NE(form, nullptr);
    // The form is about to be owned by m_window. If it also deleted itself on closing, it would be
    // destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window.reset(form);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().DataChanged());
    EXPECT_EQ(Window().Model().Record().MissionID, 12);
    EXPECT_EQ(GlobalModule::AppConfig().Get(QStringLiteral("NextMissionID")).toInt(), 13);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Reporter"));
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QString());
    // The first tab change proposes the title from the domains typed.
    TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("www.example.com"));
    PressTab(2);
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Search Positions for www.example.com"));
    EXPECT_TRUE(Window().DataChanged());
}

TEST_F(MissionFormTest, TheHiddenPauseKeyWritesAResumeStateOnlyWhenNoneExists)
{
    const QString file = WriteMission(QStringLiteral("Site.mis"));
    const QString state = CMissionState::StateFileName(file);
    Open(file);
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    Prompts().QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(Window().Control(QStringLiteral("MissionNameText")), Qt::Key_P, all);
    ASSERT_TRUE(QFile::exists(state));
    // One that exists is kept as it is.
    QFile stored(state);
    // Opening for writing empties the state file, so afterwards it holds just the marker. A second
    // press that wrote a state would replace it.
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("kept");
    // Closing flushes the marker to disk before the key is pressed and the file read back.
    stored.close();
    // This press goes to the window itself and the first went to a field, so the key is tried from
    // both places. Only one answer was queued, as the second press must ask nothing.
    QTest::keyClick(&Window(), Qt::Key_P, all);
    EXPECT_EQ(TempHomeTest::ReadFile(state), QByteArray("kept"));
    // The key typed nothing into the field.
    EXPECT_EQ(Shown(QStringLiteral("MissionNameText")), QStringLiteral("Widgets"));
    EXPECT_FALSE(Window().DataChanged());
    // Only the first press told the person.
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_TRUE(Prompts().Questions().at(0).text.startsWith(QStringLiteral("Pause file has been created")));
}
