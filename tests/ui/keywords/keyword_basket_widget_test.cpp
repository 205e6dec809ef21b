/*
 * Drives the keyword basket widget through key, mouse and clipboard events and checks that the
 * visible box, the model behind it and the keyword count agree. The fixture supplies a host
 * window, a test style and a scripted prompt that answers message boxes from a queue. A test
 * builds a basket with Make for one of three layouts, acts on its child widgets and then compares
 * their state with the model's text and source. Answers must be queued before the act that asks,
 * because TearDown fails on unexpected questions and on answers left over.
 */
#include "ui/keywords/keyword_basket.h"

#include "core/status_line.h"

#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "shell/help_service.h"
#include "tests/support/control_test_style.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/property_bag.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The basket hands out its text with CR LF line ends, while QPlainTextEdit::toPlainText gives a
// bare LF, so the tests convert with this before comparing the two.
const QString kCrLf = QStringLiteral("\r\n");

// Owns what the tests share. The prompt backend and the help opener are process-wide, so TearDown
// puts both back.
class KeywordBasketWidgetTest : public TempHomeTest {
protected:
    // The prompt backend is in place before a basket can exist, so a question goes to the script
    // and not to a message box that would block the run.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_style = std::make_unique<ControlTestStyle>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(560, 400);
    }
    // The window and its basket go first, then the style, and the base class comes last. A nonzero
    // prompt count means that a test asked more, or less, than it had queued.
    void TearDown() override
    {
        m_host.reset();
        m_style.reset();
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        // An opener may capture a local of the test body by reference, so it must not stay
        // installed after that body has returned.
        HelpService::Instance().SetOpener({});
        TempHomeTest::TearDown();
    }
    // A basket of the stored layout on the shown host window.
    KeywordBasket* Make(qint32 layout)
    {
        // The basket is built from a property bag, so the layout arrives as the raw number 0, 1 or
        // 2, just as stored properties would supply it.
        PropertyBag bag;
        bag.WriteProperty(QStringLiteral("kbLayoutType"), layout, 0);
        auto* basket = KeywordBasket::FromProperties(bag, m_host.get());
        basket->setGeometry(0, 0, 544, 381);
        // A child counts as visible only while its window is shown, so the visibility checks need
        // the host to be up. Where Make is called in a loop, the host is already shown from the
        // second round on, and Qt keeps a child added to a visible parent hidden. That is why the
        // tests call show on the basket themselves.
        m_host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        return basket;
    }
    // Pastes through the clipboard with Ctrl+V, as a person does.
    static void Paste(QWidget* box, const QString& text)
    {
        // The text takes the widget's own paste path rather than a setter, so whatever the basket
        // does on user input runs too. The former clipboard content is replaced.
        QApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    // Numbers the keywords and adds no separator after the last: a call with 1, 3 and a comma
    // gives "keyword 1,keyword 2,keyword 3". A caller that wants the last line ended appends the
    // separator itself.
    static QString Lines(int first, int count, const QString& separator)
    {
        QStringList lines;
        for (int i = first; i < first + count; ++i)
            lines.append(QStringLiteral("keyword %1").arg(i));
        return lines.join(separator);
    }
    // The pictures are for people to look at; nothing compares them with a reference. The check
    // fails when the file cannot be written, and a later picture of the same name replaces the
    // earlier one.
    void Grab(QWidget* widget, const QString& name) const
    {
        const QString folder = QStringLiteral(RANKWRIGHT_BINARY_DIR "/screenshots/keywords");
        QDir().mkpath(folder);
        EXPECT_TRUE(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Prompt is given this pointer as well; the fixture's own copy keeps the questions and counts
    // readable in the tests and in TearDown.
    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<ControlTestStyle> m_style;
    // Parent of the baskets, so a basket that a test does not delete goes when this is reset.
    std::unique_ptr<QWidget> m_host;
};

TEST_F(KeywordBasketWidgetTest, EachLayoutShowsItsOwnChildren)
{
    // One row per layout. Layout 0 shows the text box with the reporter frame, 1 the text box with
    // the builder labels and the caution frame, and 2 the entry box, the list and the critic
    // frame.
    struct Case {
        qint32 layout;
        bool text, entry, list, reporter, critic, builderLabels, caution;
    } cases[] = {
        {0, true, false, false, true, false, false, false},
        {1, true, false, false, false, false, true, true},
        {2, false, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        KeywordBasket* basket = Make(c.layout);
        basket->show();
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(basket->txtKeywords()->isVisible(), c.text);
        EXPECT_EQ(basket->txtEnterKeyword()->isVisible(), c.entry);
        EXPECT_EQ(basket->lstKeywords()->isVisible(), c.list);
        EXPECT_EQ(basket->fraReporter()->isVisible(), c.reporter);
        EXPECT_EQ(basket->fraCritic()->isVisible(), c.critic);
        EXPECT_EQ(basket->lblPrimary()->isVisible(), c.builderLabels);
        EXPECT_EQ(basket->lblInfoGen1()->isVisible(), c.builderLabels);
        EXPECT_EQ(basket->fraTwelveCommandments()->isVisible(), c.caution);
        EXPECT_TRUE(basket->fraImportKeywords()->isVisible());
        EXPECT_TRUE(basket->fraKeywordListButtons()->isVisible());
        EXPECT_TRUE(basket->optImportMethod(0)->isChecked());
        // The keywords live in the list in layout 2 and in the text box otherwise. The casts give
        // both branches of the conditional one common type.
        EXPECT_EQ(basket->KeywordsControl(), c.list ? static_cast<QWidget*>(basket->lstKeywords())
                                                    : static_cast<QWidget*>(basket->txtKeywords()));
        // A lookup by object name must lead to the same widget as the accessor.
        EXPECT_EQ(basket->findChild<QWidget*>(QStringLiteral("txtKeywords")), basket->txtKeywords());
        Grab(basket, QStringLiteral("layout-%1").arg(c.layout));
        // Deleted before the next round, or the baskets would pile up at the same place on the
        // host.
        delete basket;
    }
}

TEST_F(KeywordBasketWidgetTest, TypingCountsChecksSearchingAndMarksTheKeywordsTyped)
{
    KeywordBasket* basket = Make(0);
    basket->show();
    // The spy records only signals sent after its creation, so it has to exist before the typing.
    QSignalSpy status(basket, &KeywordBasket::StatusChange);
    QPlainTextEdit* box = basket->txtKeywords();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("red shoes"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("\"blue suede\""));

    EXPECT_EQ(basket->KeywordsControlText(), QStringLiteral("red shoes\r\n\"blue suede\""));
    EXPECT_EQ(basket->KeywordCount(), 2);
    EXPECT_EQ(basket->lblKeywordCount()->text(), QStringLiteral("2 keywords/phrases"));
    EXPECT_EQ(basket->chkSearchKeywords()->checkState(), Qt::Checked);
    EXPECT_EQ(basket->Model().KeywordSource(), KeywordBasketModel::SourceTyped);
    EXPECT_TRUE(basket->Modified());
    // 22 is one signal per key press: 9 for red shoes, 1 for Enter and 12 for the phrase with its
    // two quotes. It is a lower bound, so additional signals are allowed.
    EXPECT_GE(status.count(), 22);

    // Emptying the box unchecks the search and counts nothing; one character checks it again.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(basket->lblKeywordCount()->text(), QStringLiteral("0 keywords/phrases"));
    EXPECT_EQ(basket->chkSearchKeywords()->checkState(), Qt::Unchecked);
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(basket->chkSearchKeywords()->checkState(), Qt::Checked);
}

TEST_F(KeywordBasketWidgetTest, PastingTenThousandLinesCountsThemWhateverTheLineEnds)
{
    for (const QString& separator : {QStringLiteral("\n"), kCrLf, QStringLiteral("\r")}) {
        KeywordBasket* basket = Make(0);
        basket->show();
        // The last keyword is followed by a separator too, which leaves an empty line at the end.
        // That line must not raise the count above 10000.
        Paste(basket->txtKeywords(), Lines(1, 10000, separator) + separator);
        SCOPED_TRACE(separator.size());
        EXPECT_EQ(basket->KeywordCount(), 10000);
        EXPECT_EQ(basket->lblKeywordCount()->text(), QStringLiteral("10000 keywords/phrases"));
        EXPECT_EQ(basket->chkSearchKeywords()->checkState(), Qt::Checked);
        EXPECT_EQ(basket->Model().KeywordSource(), KeywordBasketModel::SourceTyped);
        const QString text = basket->KeywordsControlText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("keyword 1\r\nkeyword 2\r\n")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("keyword 10000\r\n")));
        EXPECT_FALSE(text.contains(QStringLiteral("\n\n")));
        // A lone CR or LF left beside the proper pairs would make these two counts differ.
        EXPECT_EQ(text.count(u'\r'), text.count(u'\n'));
        delete basket;
    }
}

// Texts with characters a keyword cannot hold, pasted into the keyword box
// and into the entry box: both boxes show exactly what the basket keeps, the
// person's place stays behind what they typed, and the status line says what
// was taken out. A tab separates words as a blank does.
TEST_F(KeywordBasketWidgetTest, TheBoxesShowTheKeywordsAsKeptWithTabsAsBlanksAndNoControlCharacters)
{
    const QString note = QStringLiteral("Control characters were removed from the keywords.");
    // An octal escape takes at most three digits, so the b after \001 remains a letter; a
    // hexadecimal escape would swallow it. 177 octal is the DEL character. A tab turned into a
    // blank is not noted, a removed character is: a, tab, b, \002, c becomes "a bc" with the note.
    const struct {
        QString pasted;
        QString kept; // CR LF line ends
        bool noted;
    } cases[] = {
        {QStringLiteral("red\tshoes"), QStringLiteral("red shoes"), false},
        {QStringLiteral("a\001b\nc\177"), QStringLiteral("ab\r\nc"), true},
        {QStringLiteral("col 1\tcol 2\ncol 3"), QStringLiteral("col 1 col 2\r\ncol 3"), false},
        {QStringLiteral("a\tb\002c"), QStringLiteral("a bc"), true},
        {QStringLiteral("plain\nlines"), QStringLiteral("plain\r\nlines"), false},
        {QStringLiteral("\u0431\u0435\u0433"), QStringLiteral("\u0431\u0435\u0433"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        // The status text is global, so it is emptied first. Otherwise the note of an earlier case
        // would still stand when this one expects none.
        GlobalModule::SetStatus(QString());
        KeywordBasket* text = Make(0);
        text->show();
        Paste(text->txtKeywords(), c.pasted);
        EXPECT_EQ(text->Model().Text(), c.kept);
        EXPECT_EQ(text->txtKeywords()->toPlainText(), QString(c.kept).replace(kCrLf, QStringLiteral("\n")));
        // Replacing a box's text can throw the cursor back to the start. After the paste it must
        // stand at the end, so that further typing continues there.
        EXPECT_EQ(text->txtKeywords()->textCursor().position(), text->txtKeywords()->toPlainText().size());
        EXPECT_EQ(GlobalModule::LastStatusText(), c.noted ? note : QString());
        delete text;

        GlobalModule::SetStatus(QString());
        KeywordBasket* entry = Make(2);
        entry->show();
        // The entry box holds a single line, so only the sample's first line is pasted. The second
        // case is cut to a, \001, b and must be kept as "ab".
        const QString line = c.pasted.section(u'\n', 0, 0);
        Paste(entry->txtEnterKeyword(), line);
        const QString keptLine = c.kept.section(kCrLf, 0, 0);
        EXPECT_EQ(entry->Model().EntryText(), keptLine);
        EXPECT_EQ(entry->txtEnterKeyword()->text(), keptLine);
        EXPECT_EQ(entry->txtEnterKeyword()->cursorPosition(), keptLine.size());
        delete entry;
    }
}

// A person's edits one after another in the box: typing, Enter and
// Backspace at line ends, a selection over lines deleted, pastes of lines, a
// pasted tab, a line break of Shift+Enter, all deleted. After each the basket
// keeps what the box shows, with the count of its keywords.
TEST_F(KeywordBasketWidgetTest, EditsOfSomeLinesKeepTheBoxTheKeywordsAndTheirCountTogether)
{
    KeywordBasket* basket = Make(0);
    basket->show();
    QPlainTextEdit* box = basket->txtKeywords();
    box->setFocus();
    // Set through the model, so the box must have taken the text over before the first step.
    // Cursor positions in the steps count a line break as one character, although the model's text
    // uses two.
    basket->Model().SetText(QStringLiteral("red shoes\r\nblue shoes\r\ngreen hat"));
    // textCursor returns a copy, so the moved cursor has to be put back. With an anchor, the
    // cursor is set there first and then moved with the anchor kept, which selects what lies
    // between. In the fourth step, placeAt(28, 4) selects from the start of "shoes" in line one up
    // to the blank before "hat", and deleting that leaves "red hat".
    const auto placeAt = [box](int position, int anchor = -1) {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    };
    // characterCount includes the final paragraph separator that a Qt document has even when
    // empty, so the last cursor position is one less: a box holding just x counts 2 and ends at 1.
    const auto end = [box] { return box->document()->characterCount() - 1; };
    // The steps build on each other. Each starts from the text the one before left, and also from
    // its cursor if it places none, so they cannot be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> edit;
        QString kept;
        // This is not simply the number of lines: a blank line between keywords leaves the count
        // at 3, whereas a blank first line before one, two and red hat makes it 4.
        int count;
    } steps[] = {
        {"a letter at the end of the second line", [&] { placeAt(20); QTest::keyClicks(box, QStringLiteral("s")); },
         QStringLiteral("red shoes\r\nblue shoess\r\ngreen hat"), 3},
        {"Enter at the end of the first line", [&] { placeAt(9); QTest::keyClick(box, Qt::Key_Return); },
         QStringLiteral("red shoes\r\n\r\nblue shoess\r\ngreen hat"), 3},
        {"Backspace joins the blank line again", [&] { QTest::keyClick(box, Qt::Key_Backspace); },
         QStringLiteral("red shoes\r\nblue shoess\r\ngreen hat"), 3},
        {"a selection over three lines deleted", [&] { placeAt(28, 4); QTest::keyClick(box, Qt::Key_Delete); },
         QStringLiteral("red hat"), 1},
        {"two lines pasted at the start", [&] { placeAt(0); Paste(box, QStringLiteral("one\ntwo\n")); },
         QStringLiteral("one\r\ntwo\r\nred hat"), 3},
        {"a blank first line counts once a keyword follows", [&] { placeAt(0); QTest::keyClick(box, Qt::Key_Return); },
         QStringLiteral("\r\none\r\ntwo\r\nred hat"), 4},
        {"a pasted tab separates the words", [&] { placeAt(end()); Paste(box, QStringLiteral("a\tb")); },
         QStringLiteral("\r\none\r\ntwo\r\nred hata b"), 4},
        {"Shift+Enter breaks the line too", [&] {
             placeAt(end());
             // Qt inserts a line separator character here and stays in the same text block, so one
             // block must now yield two keywords.
             QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
             QTest::keyClicks(box, QStringLiteral("z"));
         },
         QStringLiteral("\r\none\r\ntwo\r\nred hata b\r\nz"), 5},
        {"a letter after it", [&] { placeAt(end()); QTest::keyClicks(box, QStringLiteral("y")); },
         QStringLiteral("\r\none\r\ntwo\r\nred hata b\r\nzy"), 5},
        {"all deleted", [&] { box->selectAll(); QTest::keyClick(box, Qt::Key_Delete); }, QString(), 0},
        {"a letter into the empty box", [&] { QTest::keyClicks(box, QStringLiteral("x")); }, QStringLiteral("x"), 1},
        {"undone", [&] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }, QString(), 0},
    };
    for (const Step& step : steps) {
        step.edit();
        EXPECT_EQ(basket->Model().Text(), step.kept) << step.what;
        // The box is compared as well as the model, so a step cannot pass when an edit reached
        // just one of them.
        EXPECT_EQ(QString(box->toPlainText()).replace(u'\n', kCrLf), step.kept) << step.what;
        EXPECT_EQ(basket->KeywordCount(), step.count) << step.what;
        EXPECT_EQ(basket->lblKeywordCount()->text(), QStringLiteral("%1 keywords/phrases").arg(step.count))
            << step.what;
    }
}

TEST_F(KeywordBasketWidgetTest, ThePageBuilderKeepsSevenLinesAndRefusesAnEighth)
{
    KeywordBasket* basket = Make(1);
    basket->show();
    QPlainTextEdit* box = basket->txtKeywords();
    // Nine lines pasted: the first seven stay.
    Paste(box, Lines(1, 9, QStringLiteral("\n")));
    // Lines eight and nine are dropped without a question; no answer is queued at this point, and
    // the question count checked further down is still one.
    EXPECT_EQ(basket->KeywordsControlText(), Lines(1, 7, kCrLf));
    EXPECT_EQ(basket->KeywordCount(), 7);
    EXPECT_EQ(box->toPlainText(), Lines(1, 7, QStringLiteral("\n")));

    // Enter at the end of seven keywords is refused, with a word; typing on the last line is not.
    QTextCursor end = box->textCursor();
    end.movePosition(QTextCursor::End);
    box->setTextCursor(end);
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_TRUE(m_prompt->Questions().first().text.contains(QStringLiteral("seven lines at most")));
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(basket->KeywordsControlText(), Lines(1, 7, kCrLf) + QStringLiteral("x"));

    // A paste whose first line is empty loses that line when cut.
    box->clear();
    // Nine lines again: an empty one and keywords 1 to 8. The cut keeps the first seven, which are
    // the empty line and keywords 1 to 6, and then the empty one goes, so six remain.
    Paste(box, QStringLiteral("\n") + Lines(1, 8, QStringLiteral("\n")));
    EXPECT_EQ(basket->KeywordsControlText(), Lines(1, 6, kCrLf));
}

// A list that repeats half of the basket, merged as the import and the saved
// lists merge: only the exact repeats go, letter case and scripts count.
TEST_F(KeywordBasketWidgetTest, MergingAListThatRepeatsHalfDropsExactlyTheRepeats)
{
    const QStringList present = {QStringLiteral("Shoes"), QStringLiteral("обувь"), QStringLiteral("鞋子"),
                                 QStringLiteral("red shoes")};
    // Four of these eight are exact repeats of the basket. The other four are near misses that
    // must stay: another letter case in Latin and in Cyrillic, a shorter Chinese word and a
    // trailing blank.
    const QStringList offered = {QStringLiteral("shoes"), QStringLiteral("Shoes"), QStringLiteral("ОБУВЬ"),
                                 QStringLiteral("обувь"), QStringLiteral("鞋"), QStringLiteral("鞋子"),
                                 QStringLiteral("red shoes "), QStringLiteral("red shoes")};
    // Appending keeps the basket's own four in front and adds the four new ones in the order
    // offered.
    const QStringList appended = {QStringLiteral("Shoes"),      QStringLiteral("обувь"), QStringLiteral("鞋子"),
                                  QStringLiteral("red shoes"),  QStringLiteral("shoes"), QStringLiteral("ОБУВЬ"),
                                  QStringLiteral("鞋"),         QStringLiteral("red shoes ")};
    // Overwrite empties the basket first; the repeats within the list still go.
    const QStringList overwritten = offered;
    struct Case {
        qint32 layout;
        // The scripted reply to the question about existing keywords: 1 appends, 2 overwrites.
        int answer;
        QStringList expected;
    } cases[] = {{0, 1, appended}, {0, 2, overwritten}, {2, 1, appended}, {2, 2, overwritten}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " answer " << c.answer);
        KeywordBasket* basket = Make(c.layout);
        basket->show();
        if (c.layout == 2) {
            basket->SetKeywords(present.join(kCrLf));
            // Keywords set by code are not typed by a person, so the source is marked by hand
            // here. In the other layout the paste marks it.
            basket->Model().SetKeywordSource(KeywordBasketModel::SourceTyped);
        } else {
            Paste(basket->txtKeywords(), present.join(u'\n'));
        }
        m_prompt->QueueCustom(c.answer);
        basket->Model().DisplayKeywords(offered.join(kCrLf), KeywordBasketModel::SourceMetaTag);
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Existing Keywords"));
        // Each round expects exactly one question, so the record is emptied before the next.
        m_prompt->Clear();

        QStringList shown;
        if (c.layout == 2) {
            for (int i = 0; i < basket->lstKeywords()->count(); ++i)
                shown.append(basket->lstKeywords()->item(i)->text());
        } else {
            shown = basket->txtKeywords()->toPlainText().split(u'\n');
        }
        EXPECT_EQ(shown, c.expected);
        // Sources combine as flags: appending joins the meta tag flag to the typed one, while
        // overwriting leaves the new list's flag alone.
        EXPECT_EQ(basket->Model().KeywordSource(), c.answer == 2
                                                      ? KeywordBasketModel::SourceMetaTag
                                                      : KeywordBasketModel::SourceMetaTag | KeywordBasketModel::SourceTyped);
        delete basket;
    }
}

TEST_F(KeywordBasketWidgetTest, SearchCheckBoxShowsTheHostsValueAndAClickOnGreyChecks)
{
    KeywordBasket* basket = Make(0);
    basket->show();
    QCheckBox* box = basket->chkSearchKeywords();
    const struct {
        qint16 value;
        Qt::CheckState shown;
    } cases[] = {{1, Qt::Checked}, {2, Qt::PartiallyChecked}, {0, Qt::Unchecked}};
    // Zero comes last in the cases, so the first click below starts from an unchecked box.
    for (const auto& c : cases) {
        basket->SetReporterKeywordsChecked(c.value);
        EXPECT_EQ(box->checkState(), c.shown);
        EXPECT_EQ(basket->ReporterKeywordsChecked(), c.value);
    }
    // Clicks: unchecked -> checked -> unchecked; grey -> checked.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(basket->ReporterKeywordsChecked(), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(basket->ReporterKeywordsChecked(), 0);
    basket->SetReporterKeywordsChecked(2);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_EQ(basket->ReporterKeywordsChecked(), 1);
    EXPECT_EQ(box->checkState(), Qt::Checked);
}

TEST_F(KeywordBasketWidgetTest, TheAnalysisEntryListAndOptionsFollowThePerson)
{
    KeywordBasket* basket = Make(2);
    basket->show();
    QSignalSpy critic(basket, &KeywordBasket::UpdateCritic);
    QLineEdit* entry = basket->txtEnterKeyword();
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("blue widgets"));
    EXPECT_TRUE(basket->chkExactMatch()->isEnabled());

    // The exact option quotes the entry, the partial one unquotes it, neither keeps it.
    QTest::mouseClick(basket->chkExactMatch(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(entry->text(), QStringLiteral("\"blue widgets\""));
    EXPECT_TRUE(basket->chkExactMatch()->isChecked());
    EXPECT_EQ(critic.last().at(0).toString(), QStringLiteral("Using Exact Matching"));
    QTest::mouseClick(basket->chkPartialMatches(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(entry->text(), QStringLiteral("blue widgets"));
    EXPECT_FALSE(basket->chkExactMatch()->isChecked());
    EXPECT_EQ(critic.last().at(0).toString(), QStringLiteral("Using Partial Matching"));
    // A click on the selected option changes nothing.
    const qsizetype before = critic.count();
    QTest::mouseClick(basket->chkPartialMatches(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(basket->chkPartialMatches()->isChecked());
    EXPECT_EQ(critic.count(), before);

    // Enter lists the entry and empties the box; a click on the item brings it back.
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(entry->text(), QString());
    ASSERT_EQ(basket->lstKeywords()->count(), 1);
    QListWidget* list = basket->lstKeywords();
    // An item view takes mouse events on its viewport, and visualItemRect is given in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(entry->text(), QStringLiteral("blue widgets"));
    EXPECT_EQ(basket->KeywordsControlListIndex(), 0);
    EXPECT_EQ(basket->KeywordsControlText(), QStringLiteral("blue widgets"));
    // Delete removes the current item.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 0);

    // One word released with the exact option on: neither, and exact unavailable.
    basket->SetSelectedKeyword(QStringLiteral("\"alpha beta\""));
    EXPECT_TRUE(basket->chkExactMatch()->isChecked());
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("alpha"));
    EXPECT_TRUE(basket->chkNeitherMatches()->isChecked());
    EXPECT_FALSE(basket->chkExactMatch()->isEnabled());
}

TEST_F(KeywordBasketWidgetTest, HelpButtonAndLinkOpenTheirTopics)
{
    QStringList shown;
    // Only the file name of the address is recorded, so the check does not depend on where the
    // help files are kept.
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(QUrl(url).fileName());
        return true;
    });
    KeywordBasket* basket = Make(1);
    basket->show();
    QTest::mouseClick(basket->cmdKeywordHelp(), Qt::LeftButton);
    QTest::mouseClick(basket->lblSearchCommandments(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("topic-118.htm"), QStringLiteral("topic-350.htm")}));
}

TEST_F(KeywordBasketWidgetTest, FocusEnteringAndLeavingTheBasketIsReported)
{
    KeywordBasket* basket = Make(0);
    auto* other = new QLineEdit(m_host.get());
    // The basket ends at 381 and the host at 400, so this field lies below the basket and outside
    // it.
    other->move(0, 385);
    basket->show();
    other->show();
    m_host->activateWindow();
    // Without an active window setFocus delivers no focus events, and both counts would stay at
    // zero.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_host.get()));
    other->setFocus();
    // Created once the outside field has the focus, so focus changes from showing and activating
    // the window are not counted.
    QSignalSpy got(basket, &KeywordBasket::GotFocus);
    QSignalSpy lost(basket, &KeywordBasket::LostFocus);
    basket->FocusKeywordsControl();
    // A move between two children of the basket is neither entering nor leaving, so it must add to
    // neither count.
    basket->cmdClearList()->setFocus();
    other->setFocus();
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(lost.count(), 1);
}

} // namespace
