// The analysis window's options, fields and tabs, as the program opens the
// window and as a person uses it.

#include "tests/ui/critic/analyzer_window_test.h"
#include "ui/twips.h"

// Drives the analyzer window through simulated clicks, typing, tab changes and engine choices,
// then checks the state of its widgets and stored values. The fixture adds nothing to its base,
// which supplies the helpers for opening windows, showing tabs and answering prompts. Engine
// settings and prompt answers are shared state: a setting must be written before the window or
// engine choice that reads it, and an answer queued before the action that raises the question.
// Within a test the steps build on each other, so moving one changes what the later checks start
// from.
class AnalyzerOptionsTest : public analyzer_window_tests::AnalyzerWindowTest {};

// Runs as one chain of clicks on a single mission, with the engine comparison on and the top-page
// comparison off at the start. Most checks depend on the state the click before them left behind.
TEST_F(AnalyzerOptionsTest, TheComparisonOptionsBringTheirDependantsAlong)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    // A new mission compares with the engine's averages.
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
    // A fatal failure inside a helper only leaves that helper; the wrapper ends the test too, so
    // the later clicks don't run on the wrong tab.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));

    // One click has three effects: the count gets 5, the two dependent boxes are ticked and
    // enabled, and the averages-only box becomes available with the 5 in its caption.
    Click(form->chkCompareToTopXX);
    EXPECT_EQ(form->txtTopXXCount->text(), QStringLiteral("5"));
    for (QCheckBox* box : {form->chkExcludeChanged, form->chkScanTopXX}) {
        // The object name goes into the failure message because the same check runs for several
        // boxes and the line number alone wouldn't tell which one failed.
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(form->chkHideTopXXStatistics->isEnabled());
    EXPECT_EQ(form->chkHideTopXXStatistics->text(), QStringLiteral("Hide statistics for each page in top 5 and show averages only."));

    // Clearing one comparison with top pages switches the other on.
    Click(form->chkCompareToEngineStats);
    EXPECT_FALSE(form->chkCompareToEngineStats->isChecked());
    EXPECT_TRUE(form->chkCompareToTopXX->isChecked());
    // The top-page comparison is now the only one of the pair left on, so clearing it has to bring
    // the engine comparison back. Its dependants lose both their ticks and their enabled state.
    Click(form->chkCompareToTopXX);
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
    for (QCheckBox* box : {form->chkExcludeChanged, form->chkScanTopXX, form->chkHideTopXXStatistics}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    // The count switches the option and names itself in the caption.
    TypeInto(form->txtTopXXCount, QStringLiteral("25"));
    EXPECT_TRUE(form->chkCompareToTopXX->isChecked());
    EXPECT_EQ(form->chkHideTopXXStatistics->text(), QStringLiteral("Hide statistics for each page in top 25 and show averages only."));
    // A count of 0 clears the option just as 25 set it, so the box follows the number in both
    // directions.
    TypeInto(form->txtTopXXCount, QStringLiteral("0"));
    EXPECT_FALSE(form->chkCompareToTopXX->isChecked());

    // The list of comparison pages: the same page twice is listed twice; the
    // averages-only box needs two pages; deleting the last one switches the list off.
    EXPECT_FALSE(form->cmdAddComparisonPage->isEnabled());
    Click(form->chkCompareToList);
    EXPECT_TRUE(form->cmdAddComparisonPage->isEnabled());
    // Turning the list on isn't enough for the averages-only box: with no pages there is nothing
    // to average, and it stays disabled until the second page is added.
    EXPECT_FALSE(form->chkHideComparisonStatistics->isEnabled());
    AddComparisonPage(*form, QStringLiteral("http://compare.pages.test/page.html"));
    AddComparisonPage(*form, QStringLiteral("http://compare.pages.test/page.html"));
    ASSERT_EQ(form->lstComparisonPages->count(), 2);
    EXPECT_TRUE(form->chkHideComparisonStatistics->isEnabled());
    Click(form->chkHideComparisonStatistics);
    EXPECT_FALSE(form->cmdDeleteComparisonPage->isEnabled());
    // Delete depends on a selected row, so it is disabled until this click, although the list
    // already has two entries.
    ClickRow(*form->lstComparisonPages, 1);
    ASSERT_TRUE(form->cmdDeleteComparisonPage->isEnabled());
    Click(form->cmdDeleteComparisonPage);
    EXPECT_EQ(form->lstComparisonPages->count(), 1);
    // Going from two pages to one drops below the minimum, so the box ticked above is cleared as
    // well as disabled. The list option itself stays on while one page remains.
    EXPECT_FALSE(form->chkHideComparisonStatistics->isChecked());
    EXPECT_FALSE(form->chkHideComparisonStatistics->isEnabled());
    EXPECT_TRUE(form->chkCompareToList->isChecked());
    ClickRow(*form->lstComparisonPages, 0);
    Click(form->cmdDeleteComparisonPage);
    EXPECT_EQ(form->lstComparisonPages->count(), 0);
    EXPECT_FALSE(form->chkCompareToList->isChecked());
    EXPECT_FALSE(form->cmdAddComparisonPage->isEnabled());
    EXPECT_TRUE(form->Modified());
}

// Takes the option through three routes: the question cancelled, the question accepted but no word
// entered, and an engine whose list is already known.
TEST_F(AnalyzerOptionsTest, NoiseWordsAskForAListTheEngineLacksAndAnEmptiedListSwitchesThemOff)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    ASSERT_FALSE(form->chkIgnoreNoiseWords->isChecked());

    Prompts().QueueAnswer(PromptAnswer::Cancel);
    Click(form->chkIgnoreNoiseWords);
    // This has to be an assertion that stops the test, since reading the last question of an empty
    // list would be invalid.
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Noise Words Unknown"));
    EXPECT_FALSE(form->chkIgnoreNoiseWords->isChecked());
    EXPECT_FALSE(form->cmdEditNoiseWordList->isEnabled());

    // OK opens the editor at once; closing it with no word switches the option off.
    Prompts().QueueAnswer(PromptAnswer::Ok);
    bool edited = false;
    // The editor is modal, so the click below doesn't return until it closes. The timer is
    // therefore set first and fires from the event loop that runs during that click, where it
    // waits up to 5000 ms for the editor to show.
    QTimer::singleShot(0, [&] {
        frmEditNoiseWords* editor = nullptr;
        if (QTest::qWaitFor([&] {
                // The cast gives null when some other modal widget, or none, is active, so the
                // wait goes on until the editor itself is there.
                editor = qobject_cast<frmEditNoiseWords*>(QApplication::activeModalWidget());
                return editor && editor->isVisible();
            }, 5000)) {
            edited = true;
            QTest::mouseClick(editor->cmdClose, Qt::LeftButton);
        }
    });
    Click(form->chkIgnoreNoiseWords);
    // Without this flag the next check would also pass if the editor had never opened, because the
    // option was off before the click.
    EXPECT_TRUE(edited);
    EXPECT_FALSE(form->chkIgnoreNoiseWords->isChecked());

    // An engine with a known list: ticked without a question, the list in use.
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("NoiseWords"),
                                          QStringLiteral("the\r\nand"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy")));
    EXPECT_TRUE(form->chkIgnoreNoiseWords->isChecked());
    EXPECT_TRUE(form->cmdEditNoiseWordList->isEnabled());
    EXPECT_EQ(form->NoiseWords(), QStringLiteral("the\r\nand"));
    EXPECT_EQ(form->chkIgnoreNoiseWords->text(), QStringLiteral("Ignore known noise words that Delta Legacy also ignores."));
    // The two questions are the cancelled one and the accepted one; choosing the engine added
    // none.
    EXPECT_EQ(Prompts().QuestionCount(), 2);

    // Ticking the small-word option puts a size in an empty size box.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    EXPECT_FALSE(form->txtNoiseWordSize->isEnabled());
    // The box is still disabled and takes no typed input, so the text is cleared directly.
    form->txtNoiseWordSize->setText(QString());
    Click(form->chkIgnoreSmallWords);
    EXPECT_TRUE(form->txtNoiseWordSize->isEnabled());
    EXPECT_EQ(form->txtNoiseWordSize->text(), QStringLiteral("2"));
}

TEST_F(AnalyzerOptionsTest, AreaBoxesTurnToCustomAndTheEnginesRecommendedAreasComeBackOnlyAfterYes)
{
    // Written before the window opens, because the new mission already starts with this engine's
    // areas.
    GlobalModule::CriticKBSubConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma Soap")) + QStringLiteral("DontAnalyzeAreas"),
                                          QStringLiteral("8"));
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 6));
    QCheckBox* title = form->areaBoxes[3];
    QCheckBox* body = form->areaBoxes[0];
    ASSERT_EQ(title->objectName(), QStringLiteral("chkTitleArea"));
    // The engine's recommendation: all but the title.
    EXPECT_TRUE(form->optUseDefaultAreas->isChecked());
    EXPECT_FALSE(title->isChecked());
    EXPECT_TRUE(body->isChecked());
    // With the recommended areas in use the stored value is 0, even though the title is unticked;
    // the engine's own 8 isn't copied into the mission.
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 0);

    Click(body);
    EXPECT_TRUE(form->optUseCustomAreas->isChecked());
    // The value is a set of bits for the areas left out: box 3, the title, adds 8 and box 0, the
    // body, adds 1. The large term, bit 30, is there while the custom choice is on. Ticking the
    // body again takes off just the 1, leaving 1073741832.
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 1073741824 + 8 + 1);
    Click(body);
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 1073741832);
    Click(body);

    // The body is unticked at this point, which makes the two answers distinguishable: after No it
    // stays off and the choice returns to custom, after Yes it is ticked again.
    Prompts().QueueAnswer(PromptAnswer::No);
    Click(form->optUseDefaultAreas);
    EXPECT_TRUE(form->optUseCustomAreas->isChecked());
    EXPECT_FALSE(body->isChecked());
    Prompts().QueueAnswer(PromptAnswer::Yes);
    Click(form->optUseDefaultAreas);
    ASSERT_EQ(Prompts().QuestionCount(), 2);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Confirm"));
    EXPECT_EQ(Prompts().Questions().last().defaultButton, 2);
    EXPECT_TRUE(form->optUseDefaultAreas->isChecked());
    EXPECT_TRUE(body->isChecked());
    EXPECT_FALSE(title->isChecked());
    EXPECT_EQ(form->Values().DontAnalyzeAreas, 0);
}

// Switches one mission through three kinds of engine and back to the first, checking what each one
// clears, disables or restores.
TEST_F(AnalyzerOptionsTest, TheEngineDecidesTheComparisonsAndTheLinkPopularityOption)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Delta Legacy")) + QStringLiteral("DontDoDeepSearch"),
                                     QStringLiteral("1"));
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey(QStringLiteral("Gamma Soap")) + QStringLiteral("PopularityCountStart"),
                                     QStringLiteral("of about <b>"));
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    // An engine that counts links itself.
    EXPECT_TRUE(form->chkLinkPop->isEnabled());
    EXPECT_EQ(form->chkLinkPop->text(), QStringLiteral("Check the link popularity of my site on Gamma Soap."));
    // Asks whether the label was explicitly hidden. A visibility check would also be false merely
    // because the label's tab isn't the current one.
    EXPECT_TRUE(form->lblCheckLinkPop->isHidden());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    // This option and the page list are ticked first so that the checks after the engine change
    // show them being cleared, not just never set.
    Click(form->chkLinkPop);
    ASSERT_TRUE(form->chkLinkPop->isChecked());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 4));
    Click(form->chkCompareToList);
    ASSERT_TRUE(form->chkCompareToList->isChecked());

    // A catalog engine: no comparisons, no link popularity.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Delta Legacy")));
    for (QCheckBox* box : {form->chkCompareToEngineStats, form->chkCompareToTopXX, form->chkCompareToList, form->chkLinkPop}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->lblCheckLinkPop->isHidden());
    EXPECT_EQ(form->lblCheckLinkPop->text(), QStringLiteral("Link popularity is not believed to be a factor on Delta Legacy."));

    // The generic engine: neither comparison with the engine's pages, and no link check of its own.
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Generic Search Engine")));
    // The casts give the list one element type; check box and text field pointers mixed together
    // wouldn't compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(form->chkCompareToEngineStats), static_cast<QWidget*>(form->chkCompareToTopXX),
                       static_cast<QWidget*>(form->txtTopXXCount)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->chkCompareToEngineStats->isChecked());
    EXPECT_TRUE(form->chkLinkPop->isEnabled());
    EXPECT_EQ(form->lblCheckLinkPop->text(), QStringLiteral("(Generic Search Engine does not support link checks)"));
    // Any other engine compares with its averages again; the catalog engine
    // left partial matching off, which the engine would match: Yes turns it on.
    EXPECT_FALSE(form->keywordBasket->PartialMatch());
    // Queued before the engine is chosen, since the question comes up during that choice.
    Prompts().QueueCustom(1);
    ASSERT_NO_FATAL_FAILURE(ChooseEngine(*form->engineList, QStringLiteral("Gamma Soap")));
    EXPECT_TRUE(form->chkCompareToEngineStats->isEnabled());
    EXPECT_TRUE(form->chkCompareToEngineStats->isChecked());
    EXPECT_TRUE(form->keywordBasket->PartialMatch());
    EXPECT_TRUE(form->keywordBasket->PartialMatchEnabled());
}

TEST_F(AnalyzerOptionsTest, CaseSensitiveMatchingIsQuestionedOnceAMissionForAnEngineThatIgnoresCase)
{
    frmAnalyzer* form = NewWithBasics();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 2));
    Click(form->keywordBasket->chkCaseSensitive());
    ASSERT_TRUE(form->keywordBasket->CaseSensitive());

    Prompts().QueueCustom(1); // switch it off
    // Ticking the box raises no question by itself; it comes on moving to the engine tab, so the
    // answer has to be waiting by then.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().last().title, QStringLiteral("Case Sensitive Matching"));
    EXPECT_TRUE(Prompts().Questions().last().text.startsWith(QStringLiteral("Gamma Soap is NOT case sensitive.")));
    EXPECT_FALSE(form->keywordBasket->CaseSensitive());
    EXPECT_TRUE(form->Modified());

    // Not asked again for this mission, nor once it is saved and opened again.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 2));
    Click(form->keywordBasket->chkCaseSensitive());
    // Case sensitivity is on again, the same condition that raised the question before, yet the
    // count stays at 1.
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
    const QString path = PathIn(QStringLiteral("case.cmis"));
    ASSERT_NO_FATAL_FAILURE(SaveAndClose(*form, path));
    // The old pointer belongs to the closed window, so it is replaced before any further use.
    form = OpenFile(path);
    ASSERT_NE(form, nullptr);
    // Needed for the last check to mean anything: with the option off there would be no reason to
    // ask.
    ASSERT_TRUE(form->keywordBasket->CaseSensitive());
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 3));
    EXPECT_EQ(Prompts().QuestionCount(), 1);
}

TEST_F(AnalyzerOptionsTest, ANewMissionStartsOnTheLastDomainAndEachTabFocusesItsMainControl)
{
    CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                              QStringLiteral("last.pages.test"));
    frmAnalyzer* form = OpenNew();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ComboDomainName->currentText(), QStringLiteral("last.pages.test"));
    // Nothing changed yet: it closes without a question.
    EXPECT_FALSE(form->Modified());
    form->SubWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Windows().isEmpty());
    EXPECT_EQ(Prompts().QuestionCount(), 0);
    form = OpenNew();
    ASSERT_NE(form, nullptr);
    // A domain typed with its scheme loses it; leaving it fills the empty page field.
    TypeInto(form->ComboDomainName, QString());
    TypeInto(form->txtPage, QString());
    TypeInto(form->ComboDomainName, QStringLiteral("HTTP://new.pages.test"));
    // Moving the focus is what triggers the clean-up. The upper-case scheme is removed from the
    // domain, and the page gets the domain back with a lower-case one.
    form->txtPage->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->ComboDomainName->currentText(), QStringLiteral("new.pages.test"));
    EXPECT_EQ(form->txtPage->text(), QStringLiteral("http://new.pages.test"));
    // A page name is a page at the domain.
    TypeInto(form->txtPage, QStringLiteral("widgets.htm"));
    form->ComboDomainName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->txtPage->text(), QStringLiteral("http://new.pages.test/widgets.htm"));
    EXPECT_TRUE(form->Modified());
    TypeInto(form->ComboDomainName, QStringLiteral("last.pages.test"));
    TypeInto(form->txtPage, QStringLiteral("http://last.pages.test/a.html"));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 5));
    EXPECT_TRUE(HasFocusIn(form->chkSummarize));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 2));
    EXPECT_TRUE(HasFocusIn(form->keywordBasket));
    ASSERT_NO_FATAL_FAILURE(ShowTab(*form, 1));
    EXPECT_TRUE(HasFocusIn(form->ComboDomainName));
    // Next and Back step through the tabs.
    Click(form->cmdNext);
    // ShowTab counts from 1 and currentIndex from 0. Tab 1 is index 0, Next gives 1, the first
    // Back gives 0, and the second changes nothing because the button is disabled there.
    EXPECT_EQ(form->tabAnalyzer->currentIndex(), 1);
    Click(form->cmdBack);
    Click(form->cmdBack);
    EXPECT_EQ(form->tabAnalyzer->currentIndex(), 0);
    EXPECT_FALSE(form->cmdBack->isEnabled());
    // Esc is Close: the changed mission is asked about first. The window's
    // size is kept for the next one.
    form->SubWindow()->showNormal();
    // The size is changed by an offset so that it differs from the one the window opened with;
    // otherwise the final comparison couldn't show that it was remembered.
    form->SubWindow()->resize(form->SubWindow()->size() + QSize(40, 30));
    QCoreApplication::processEvents();
    // Copied while the window still exists, for the comparisons after it has closed.
    const QSize size = form->size();
    Prompts().QueueCustom(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Windows().isEmpty());
    const QString settings = CommonProcs::SettingsFile();
    // The width is stored in twips, 1440 to the inch. At 96 pixels per inch that is 15 per pixel,
    // so a width of 800 would be stored as 12000.
    EXPECT_EQ(CommonProcs::ReadSetting(settings, QStringLiteral("Main Window"), QStringLiteral("CriticX"), {}),
              QString::number(qRound(Twips::PixelsToTwipsX(size.width()))));
    form = OpenNew();
    ASSERT_NE(form, nullptr);
    // Both dimensions must survive the conversion to twips and back without being a pixel off.
    EXPECT_EQ(form->size(), size);
}
