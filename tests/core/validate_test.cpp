/*
 * Tests the checks on e-mail fields, typed keys, keyword parameters and tag ends, first on plain
 * strings and then on real Qt widgets. A scripted prompt stands in for message boxes: a test
 * queues the answer before the call that asks, then reads the recorded questions. Beeps are
 * counted through a hook. The e-mail field check does more than judge: it tidies the text in the
 * box, and when it may speak it also selects the offending line and takes the focus.
 */
#include "core/validate.h"

#include "core/validation_method_provider.h"
#include "tests/support/temp_home.h"
#include "platform/prompt.h"
#include "ui/validate_controls.h"
#include "platform/scripted_prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace {

// A text box held in memory.
class MemoryBox : public Validate::EmailTextBox {
public:
    explicit MemoryBox(QString initial) : text(std::move(initial)) {}
    QString Text() const override { return text; }
    void SetText(const QString& value) override { text = value; }
    void Select(int start, int length) override
    {
        // Records the latest selection instead of showing it, so a test can cut the same range out
        // of the text.
        selStart = start;
        selLength = length;
    }
    void Focus() override { focused = true; }

    QString text;
    // -1 means that Select has not been called; 0 would be a real position.
    int selStart = -1;
    int selLength = -1;
    bool focused = false;
};

class ValidateTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, so the prompt and the hook live
        // inside the time the temporary home exists.
        TempHomeTest::SetUp();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        Validate::SetBeepHook([this] { ++m_beeps; });
    }
    void TearDown() override
    {
        // The hook holds this fixture's "this" pointer and is set for the whole program, so it
        // must go before the fixture does; otherwise a later beep would reach a destroyed object.
        Validate::SetBeepHook(nullptr);
        Prompt::SetBackend(nullptr);
        TempHomeTest::TearDown();
    }
    std::shared_ptr<ScriptedPrompt> m_prompt;
    int m_beeps = 0;
};

} // namespace

TEST_F(ValidateTest, ValidateEmailTable)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"name@example.com", true},
        {"first.last@localhost", true},          // the only dot before the "@" counts
        {"a@b@c.com", true},                      // only the first "@" is examined
        {"  padded@example.com  ", true},         // blanks around are trimmed for the tests
        {"@example.com", false},
        {"name@", false},
        {"name.example.com", false},
        {"na me@example.com", false},
        {"name@examplecom", false},
        {"", false},
        {"name@example.com\r\nRCPT TO:<x@y.z>", false},
        {"name@example.com\n", false},
        {"name@exa\tmple.com", false},
        {"<name@example.com>", false},
        {"name@example.com>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Validate::ValidateEmail(QString::fromUtf8(c.text), true), c.valid) << c.text;
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    // Not silent: one information box.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(Validate::ValidateEmail(QStringLiteral("nobody"), false));
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    const auto& q = m_prompt->Questions().first();
    EXPECT_EQ(q.title, QStringLiteral("Invalid Field"));
    EXPECT_EQ(q.icon, PromptIcon::Information);
    EXPECT_EQ(q.text, QStringLiteral("'E-mail' does not have the form of a valid E-mail address. Please enter the "
                                     "email address in standard Internet form of name@example.com."));
}

TEST_F(ValidateTest, ValidateEmailAddressesTable)
{
    // A field that passes comes back tidied: blank lines dropped, lines trimmed and joined by CR
    // LF, names put in quotes. A stray quote inside a name turns into a blank, so Jo"hn becomes
    // "Jo hn", and an address in brackets without a name loses them. In the failing cases here the
    // text returns as it was.
    const struct {
        const char* text;
        bool namesAllowed;
        bool valid;
        const char* after; // the box afterwards
    } cases[] = {
        {"John Smith <john@example.com>", true, true, "\"John Smith\" <john@example.com>"},
        {"John Smith <john@example.com>", false, false, "John Smith <john@example.com>"},
        {"  \r\n\r\n  a@example.com  \n\nb@example.org\r\n", false, true, "a@example.com\r\nb@example.org"},
        {"first.last@localhost", false, false, "first.last@localhost"}, // no dot after the "@"
        {"<solo@example.com>", true, true, "solo@example.com"},
        {"   <solo@example.com", true, true, "solo@example.com"},
        {"\"Quoted\" <q@example.com>", true, true, "\"Quoted\" <q@example.com>"},
        {"Jo\"hn <j@example.com>", true, true, "\"Jo hn\" <j@example.com>"},
        {"\"Half <h@example.com>", true, true, "\"Half\" <h@example.com>"},
        // A display name and a bracketed address, then a longer plain address line.
        {"Ann <ann@example.com>\r\nsomeone.with.a.long.address@example.com", true, true,
         "\"Ann\" <ann@example.com>\r\nsomeone.with.a.long.address@example.com"},
        {"a@example.com\r\nbad line", false, false, "a@example.com\r\nbad line"},
        // Nothing that could end an SMTP command or a header line gets through.
        {"x@example.com\rDATA", false, false, "x@example.com\rDATA"},
        {"Evil\rBcc: v@example.com <e@example.com>", true, false, "Evil\rBcc: v@example.com <e@example.com>"},
        {"Name <a\tb@example.com>", true, false, "Name <a\tb@example.com>"},
        {"Name <<a@example.com>>", true, false, "Name <<a@example.com>>"},
    };
    for (const auto& c : cases) {
        MemoryBox box(QString::fromUtf8(c.text));
        EXPECT_EQ(Validate::ValidateEmailAddresses(box, c.namesAllowed, true, Validate::ToField), c.valid)
            << c.text;
        EXPECT_EQ(box.text, QString::fromUtf8(c.after)) << c.text;
        // These calls are silent, so even a refused field must not pull the focus to itself.
        EXPECT_FALSE(box.focused);
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(ValidateTest, ValidateEmailAddressesMessagesAndSelection)
{
    // The offending line is selected where it stands in the tidied field.
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    MemoryBox box(QStringLiteral("Ann Lee <ann@example.com>\n  \n broken  \nc@example.com"));
    EXPECT_FALSE(Validate::ValidateEmailAddresses(box, true, false, Validate::FromField));
    EXPECT_EQ(box.text, QStringLiteral("Ann Lee <ann@example.com>\r\nbroken\r\nc@example.com"));
    // The selection counts in the tidied text: the first line has 25 characters and CR LF adds
    // two, so "broken" starts at 27 with length 6. In the text as typed it stood at 30. The name
    // on the first line stays unquoted because the field as a whole failed.
    EXPECT_EQ(box.text.mid(box.selStart, box.selLength), QStringLiteral("broken"));
    EXPECT_TRUE(box.focused);
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text,
              QStringLiteral("The From E-mail address does not have the form of a valid E-mail address. Please "
                             "enter the E-mail address in standard Internet form of name@example.com or \"Your "
                             "Name\" <name@example.com>."));
    EXPECT_EQ(m_prompt->Questions().at(0).title, QStringLiteral("Invalid Field"));

    // The kind only chooses the word in the message: To, From, or none for other values such as 0
    // and 3. The hint about "Your Name" appears only where names are allowed, and a field of
    // nothing but blanks counts as empty.
    const struct {
        qint32 kind;
        bool namesAllowed;
        const char* text;
        const char* message;
    } cases[] = {
        {Validate::ToField, false, "", "You must specify the To E-mail address."},
        {Validate::FromField, true, "", "You must specify the From E-mail address."},
        {0, false, "", "You must specify the E-mail address."},
        {0, false, "   \r\n  ", "You must specify the E-mail address."},
        {Validate::ToField, false, "x",
         "The To E-mail address does not have the form of a valid E-mail address. Please enter the E-mail "
         "address in standard Internet form of name@example.com."},
        {3, false, "x",
         "The E-mail address does not have the form of a valid E-mail address. Please enter the E-mail "
         "address in standard Internet form of name@example.com."},
    };
    for (const auto& c : cases) {
        // Forgetting the earlier questions keeps this case's box at index 0 and the count at 1.
        m_prompt->Clear();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        MemoryBox field(QString::fromUtf8(c.text));
        EXPECT_FALSE(Validate::ValidateEmailAddresses(field, c.namesAllowed, false, c.kind));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        EXPECT_EQ(m_prompt->Questions().at(0).text, QString::fromUtf8(c.message));
        EXPECT_TRUE(field.focused);
        // With a single bad line, or none, the selection covers the whole field.
        EXPECT_EQ(field.selLength, field.text.isEmpty() ? 0 : int(field.text.size()));
    }
}

TEST_F(ValidateTest, WindowTextBoxes)
{
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral(" Ann <ann@example.com> \n\nbob@example.com"));
    EXPECT_TRUE(Validate::ValidateEmailAddresses(&edit, true, true, Validate::ToField));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("\"Ann\" <ann@example.com>\nbob@example.com"));

    edit.setPlainText(QStringLiteral("ok@example.com\nnot valid\nz@example.com"));
    m_prompt->QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(Validate::ValidateEmailAddresses(&edit, false, false, Validate::ToField));
    // The widget ends a line with one character where the tidied text has CR LF, so the bad line
    // starts at 15 here and not at 16. An offset passed on unchanged would select from the "o" of
    // "not".
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("not valid"));

    QLineEdit line;
    line.setText(QStringLiteral("  solo@example.com "));
    EXPECT_TRUE(Validate::ValidateEmailAddresses(&line, false, true, 0));
    EXPECT_EQ(line.text(), QStringLiteral("solo@example.com"));
}

namespace {

// Supplies its codes to the key check through ValidationMethodProvider. It answers the same for
// any control, and the codes can be changed between cases, so one form serves the whole table.
class FormWithCodes : public QWidget, public ValidationMethodProvider {
public:
    QString codes;
    QString ValidationMethod(QWidget*) const override { return codes; }
};

} // namespace

TEST_F(ValidateTest, ValidateKeys)
{
    // The codes are applied in turn, each to the key the one before left. For "[NUM][CC]" and "-",
    // the first refuses the key, sets it to 0 and beeps; the second then refuses that 0 and beeps
    // again, although "-" alone would pass it. "[NOINPUT]" drops keys without a beep, control keys
    // such as 8 pass "[NUM]", and code names match only in capitals.
    const struct {
        const char* codes;
        qint16 key;
        qint16 result;
        int beeps;
    } cases[] = {
        {"[NUM]", 'a', 0, 1},
        {"[NUM]", '5', '5', 0},
        {"[NUM]", 8, 8, 0},
        {"[CAPS]", 'q', 'Q', 0},
        {"[CAPS]", 0xE9, 0xC9, 0},
        {"[NOINPUT]", 'x', 0, 0},
        {"[NOINPUT]", 3, 3, 0},
        {"[NOINPUT]", 9, 9, 0},
        {"[CC]", '-', '-', 0},
        {"[CC]", ' ', ' ', 0},
        {"[CC]", 'x', 0, 1},
        {"[NUM][CC]", 'x', 0, 2},
        {"[NUM][CC]", '-', 0, 2},
        {"[CAPS][NUM]", 'q', 0, 1},
        {"[num]", 'a', 'a', 0},
        {"", 'a', 'a', 0},
    };
    FormWithCodes form;
    // The form is the parent and deletes the control, so it needs no delete here.
    QLineEdit* control = new QLineEdit(&form);
    form.show();
    control->setFocus();
    // Showing and focusing take full effect only once the window events have been handled.
    QApplication::processEvents();
    for (const auto& c : cases) {
        form.codes = QString::fromUtf8(c.codes);
        m_beeps = 0;
        // ValidateKeys changes its argument in place, with 0 for a refused key, so it works on a
        // copy and the table stays as it is.
        qint16 key = c.key;
        Validate::ValidateKeys(key, &form);
        EXPECT_EQ(key, c.result) << c.codes << " " << c.key;
        EXPECT_EQ(m_beeps, c.beeps) << c.codes << " " << c.key;
    }
    // No window, or a window without codes: the key stays.
    qint16 key = 'a';
    Validate::ValidateKeys(key, nullptr);
    EXPECT_EQ(key, 'a');
    QWidget plain;
    Validate::ValidateKeys(key, &plain);
    EXPECT_EQ(key, 'a');
}

TEST_F(ValidateTest, GetParamAndFindTagEnd)
{
    // The keyword is found in any letter case and the value keeps its own. The last argument holds
    // the opening and the closing character, which may be the same, as with the quotes below.
    EXPECT_EQ(Validate::GetParam(QStringLiteral("x source(Abc) y"), QStringLiteral("Source"), QStringLiteral("()")),
              QVariant(QStringLiteral("Abc")));
    EXPECT_EQ(Validate::GetParam(QStringLiteral("<a TITLE=\"Big Deal\">"), QStringLiteral("title="),
                                 QStringLiteral("\"\"")),
              QVariant(QStringLiteral("Big Deal")));
    const QVariant absent =
        Validate::GetParam(QStringLiteral("x other(Abc)"), QStringLiteral("source"), QStringLiteral("()"));
    // A missing keyword gives a valid variant with an empty text and no message. A keyword whose
    // closing character is missing gives an invalid variant and a box, so callers can tell the two
    // apart by isValid.
    EXPECT_TRUE(absent.isValid());
    EXPECT_EQ(absent.toString(), QString());
    EXPECT_EQ(m_prompt->QuestionCount(), 0);

    m_prompt->QueueAnswer(PromptAnswer::Ok);
    const QVariant unclosed =
        Validate::GetParam(QStringLiteral("x source(Abc y"), QStringLiteral("source"), QStringLiteral("()"));
    EXPECT_FALSE(unclosed.isValid());
    ASSERT_EQ(m_prompt->QuestionCount(), 1);
    EXPECT_EQ(m_prompt->Questions().at(0).text, QStringLiteral("Please use closing ) character on keyword: source"));

    // Positions count from 1, and 0 means no end was found, also when the start itself is 0. A ">"
    // inside quotes does not close the tag: in the first text the one at 12 is passed over and the
    // one at 15 counts. Only the kind of quote that opened a value closes it, so the double quote
    // within single quotes is plain text, and an unclosed quote hides every ">" after it.
    const struct {
        const char* text;
        qint32 start;
        qint32 end;
    } tags[] = {
        {"<a title=\"x>y\">", 1, 15},
        {"<a title=\"x>", 1, 0},
        {"<a title='it\"s'>rest", 1, 16},
        {"<b>", 1, 3},
        {"<b>", 0, 0},
        {"text <i class=\"a\" id='b'> more", 6, 25},
        {"<unclosed", 1, 0},
    };
    for (const auto& t : tags)
        EXPECT_EQ(Validate::FindTagEnd(QString::fromUtf8(t.text), t.start), t.end) << t.text;
}
