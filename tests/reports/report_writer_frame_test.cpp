// The report-writer frame: Create, the walker, the row stack, the fall-through
// of unknown names, error comments, cancel, yield and the buffered output.

#include "platform/clock.h"
#include "reports/report_output.h"
#include "reports/report_writer.h"
#include "reports/reports_common_info.h"
#include "services/mission_data.h"
#include "tests/support/failing_device.h"
#include "tests/support/temp_home.h"

#include <QBuffer>
#include <limits>
#include <QDir>
#include <QFile>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The tags of ProbeWriter, each under its place as code.
const QLatin1String ProbeTags[] = {QLatin1String("HELLO"), QLatin1String("ITEMVALUE"), QLatin1String("ANCHOR"),
                                   QLatin1String("CANCEL"), QLatin1String("RETEXT")};

// A report of our own for the frame: the block "ROWS" gives rows with
// "ItemValue" 1..Count (failing at FailAt), the tag "HELLO" gives "hi", the
// condition "YES" is true, and "CANCEL" cancels the writer when written.
class ProbeWriter : public ReportWriter {
public:
    ProbeWriter() : ReportWriter(QStringLiteral("ProbeWriter"), QStringLiteral("Probe"), 99) {}

    QVariant Template;
    qint32 Count = 2;
    qint32 FailAt = 0;
    bool PrepareFails = false;
    bool LinkClass = true;
    bool ClosedFails = false;
    // Every other row with its fields in another order, under names made anew.
    bool Shuffled = false;
    // The "REUSED" block: the row kept between blocks, how many times one was
    // built, and the row with an extra field.
    ReportRow Kept;
    qint32 RowsBuilt = 0;
    qint32 ExtraAt = 0;
    // The "TWICE" block: its children walked with a row whose "Name" is "n1",
    // then Between run on the block, then walked again with "n2". The
    // "RETEXT" tag writes nothing and runs OnRetext on the block walked.
    std::function<void(CReportsTemplateDOMNode&)> Between;
    std::function<void(CReportsTemplateDOMNode&)> OnRetext;
    CReportsTemplateDOMNode* Walked = nullptr;
    // The "NUMBERS" block's rows.
    std::vector<qint32> Numbers;
    // What the page file held when AfterReportClosed ran (null: it did not run).
    QByteArray PageWhenClosed;
    using ReportWriter::YieldCount;

protected:
    QVariant TemplateReference() override { return Template; }
    bool AppliesLinkClass() const override { return LinkClass; }
    void AfterReportClosed() override
    {
        QFile page(FileName());
        PageWhenClosed = page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray("(no file)");
        if (PageWhenClosed.isNull())
            PageWhenClosed = QByteArray("");
        if (ClosedFails)
            throw AppError(5, QStringLiteral("graph failed"));
    }
    void PrepareReport() override
    {
        if (PrepareFails)
            throw AppError(5, QStringLiteral("not prepared"));
    }
    bool RepeatBlock(const QString& name, Node& node, ReportOutput& out) override
    {
        if (name == QLatin1String("TWICE")) {
            Walked = &node;
            for (const int walk : {1, 2}) {
                if (walk == 2 && Between)
                    Between(node);
                ReportRow row;
                row.Set(QStringLiteral("Name"), QStringLiteral("n") + QString::number(walk));
                WalkRow(std::move(row), node, out);
            }
            return true;
        }
        if (name == QLatin1String("REUSED")) {
            // One row for all, kept for the next block; row ExtraAt gets an
            // "Extra" field of its own.
            ReportRow first = std::move(Kept);
            if (first.Count() != 2) {
                ++RowsBuilt;
                first.Clear();
                first.Set(QStringLiteral("ItemValue"), 0);
                first.Set(QStringLiteral("Name"), QString());
            }
            ReusedRow reused(*this, std::move(first), &Kept);
            for (qint32 i = 1; i <= Count; ++i) {
                reused.Row().SetAt(0, i);
                reused.Row().SetAt(1, QStringLiteral("n") + QString::number(i));
                if (i == ExtraAt)
                    reused.Row().Set(QStringLiteral("Extra"), QStringLiteral("x"));
                reused.Walk(node, out);
            }
            return true;
        }
        if (name == QLatin1String("NUMBERS")) {
            // A row per number, with "Number" and "Flag" (odd rows True).
            for (size_t i = 0; i < Numbers.size(); ++i) {
                ReportRow row;
                row.Set(QStringLiteral("Number"), Numbers[i]);
                row.Set(QStringLiteral("Flag"), i % 2 == 1);
                WalkRow(std::move(row), node, out);
            }
            return true;
        }
        if (name != QLatin1String("ROWS"))
            return false;
        for (qint32 i = 1; i <= Count; ++i) {
            if (i == FailAt)
                throw AppError(7, QStringLiteral("Out of <memory>"));
            ReportRow row;
            if (Shuffled && i % 2 == 0) {
                row.Set(QString::fromLatin1("REPORTDATE"), QStringLiteral("row date"));
                row.Set(QString::fromLatin1("name"), QStringLiteral("<b>row</b> ") + QString::number(i));
                row.Set(QString::fromLatin1("ItemValue"), i);
                WalkRow(std::move(row), node, out);
                continue;
            }
            row.Set(QStringLiteral("ItemValue"), i);
            row.Set(QStringLiteral("Name"), QStringLiteral("<b>row</b> ") + QString::number(i));
            row.SetLink(QStringLiteral("Link"), QStringLiteral("javascript:alert(1)"));
            row.Set(QStringLiteral("ReportDate"), QStringLiteral("row date"));
            WalkRow(std::move(row), node, out);
        }
        return true;
    }
    // By name, or (Coded) through the codes the walker keeps per node.
    const void* CodeSpace() const override { return Coded ? &ProbeTags : nullptr; }
    qint32 ReplaceTagCode(const QString& name) const override
    {
        ++CodesAsked;
        for (qint32 i = 0; i < qint32(std::size(ProbeTags)); ++i) {
            if (name == ProbeTags[i])
                return i;
        }
        return NotAnswered;
    }
    bool ReplaceTag(const QString& name, const Node& node, ReportOutput* out, QString& value) override
    {
        return ReplaceTagAt(ReplaceTagCode(name), node, out, value);
    }
    bool ReplaceTagAt(qint32 code, const Node& node, ReportOutput* out, QString& value) override
    {
        (void)node, (void)out;
        switch (code) {
        case 0: // HELLO
        case 1: // ITEMVALUE
            value = QStringLiteral("hi");
            return true;
        case 2: // ANCHOR
            value = QStringLiteral("<a href=\"#x\">x</a>");
            return true;
        case 3: // CANCEL
            Cancel();
            value = QStringLiteral("[cancelled]");
            return true;
        case 4: // RETEXT
            if (OnRetext && Walked)
                OnRetext(*Walked);
            value.clear();
            return true;
        default:
            return false;
        }
    }
    qint32 IfConditionCode(const QString& condition) const override
    {
        ++CodesAsked;
        return condition == QLatin1String("YES") ? 0 : NotAnswered;
    }
    bool IfCondition(const QString& condition, Node& node, bool& holds) override
    {
        return IfConditionAt(IfConditionCode(condition), node, holds);
    }
    bool IfConditionAt(qint32 code, Node& node, bool& holds) override
    {
        if (code != 0)
            return false;
        holds = TestValueOf(node);
        return true;
    }

public:
    bool Coded = false;
    mutable qint32 CodesAsked = 0;
};

class ReportWriterFrameTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::Missions().clear();
        GlobalModule::Missions().append(MissionDataType());
        m_report = PathIn(QStringLiteral("out/report.htm"));
        QDir().mkpath(PathIn(QStringLiteral("out")));
    }

    // Writes the template text as a custom template and renders it.
    QByteArray Render(const QString& templateText, ProbeWriter& writer, bool* created = nullptr)
    {
        writer.Template = WriteFile(QStringLiteral("theme/probe.htm"), templateText.toUtf8());
        writer.SetFileName(m_report);
        writer.SetMissionIndex(0);
        const bool ok = writer.Create();
        if (created)
            *created = ok;
        return ReadFile(m_report);
    }
    QByteArray Render(const QString& templateText)
    {
        ProbeWriter writer;
        return Render(templateText, writer);
    }

    QString m_report;
};

TEST_F(ReportWriterFrameTest, DirectivesAndTheirFallThrough)
{
    struct Case {
        const char* what;
        const char* templateText;
        const char* expected;
    };
    const Case cases[] = {
        {"plain text and comments stay", "a<!-- note -->b", "a<!-- note -->b"},
        {"report tag", "<!--TemplateReplace name=\"Hello\"-->", "hi"},
        {"unknown tag stays its directive", "<!--TemplateReplace name=\"Nobody\"-->",
         "<!--TemplateReplace name=\"Nobody\"-->"},
        {"unknown block writes its raw text", "<!--TemplateBeginRepeat name=\"Nobody\"-->x<!--TemplateReplace name=\"Hello\"--><!--TemplateEndRepeat-->",
         "<!--TemplateBeginRepeat name=\"Nobody\"-->x<!--TemplateReplace name=\"Hello\"--><!--TemplateEndRepeat-->"},
        {"row fields escaped by kind, letter case ignored",
         "<!--TemplateBeginRepeat name=\"Rows\"-->[<!--TemplateReplace name=\"NAME\"-->|<!--TemplateReplace name=\"link\"-->]<!--TemplateEndRepeat-->",
         "[&lt;b&gt;row&lt;/b&gt; 1|#][&lt;b&gt;row&lt;/b&gt; 2|#]"},
        {"report tag before row field", "<!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateReplace name=\"ItemValue\"--><!--TemplateEndRepeat-->",
         "hihi"},
        {"row field before common tag", "<!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateReplace name=\"ReportDate\"-->;<!--TemplateEndRepeat-->",
         "row date;row date;"},
        {"alternate by ItemValue", "<!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"--><!--TemplateEndRepeat-->",
         "oe"},
        {"alternate of another name writes nothing, row after row",
         "<!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateReplaceAlternate name=\"Other\" oddvalue=\"x\" evenvalue=\"y\"-->|<!--TemplateReplaceAlternate name=\"ItemValue\" oddvalue=\"o\" evenvalue=\"e\"--><!--TemplateEndRepeat-->",
         "|o|e"},
        {"if of the report", "<!--TemplateBeginIf condition=\"Yes\" value=\"true\"-->T<!--TemplateEndIf--><!--TemplateBeginIf condition=\"Yes\" value=\"0\"-->F<!--TemplateEndIf-->",
         "T"},
        {"unknown if shows nothing either way", "<!--TemplateBeginIf condition=\"Nobody\" value=\"True\"-->T<!--TemplateEndIf--><!--TemplateBeginIf condition=\"Nobody\" value=\"False\"-->F<!--TemplateEndIf-->",
         ""},
        {"exists on a report tag", "<!--TemplateBeginExists condition=\"Hello\" exists=\"True\"-->E<!--TemplateEndExists-->", "E"},
        {"unknown exists counts as missing", "<!--TemplateBeginExists condition=\"Nobody\" exists=\"False\"-->M<!--TemplateEndExists--><!--TemplateBeginExists condition=\"Nobody\" exists=\"True\"-->X<!--TemplateEndExists-->",
         "M"},
        {"if with no Boolean test value",
         "<!--TemplateBeginIf condition=\"Yes\" value=\"maybe\"-->T<!--TemplateEndIf-->.",
         "<!--Error: Type mismatch (13)--><!--TemplateBeginIf condition=\"Yes\" value=\"maybe\"-->T<!--TemplateEndIf-->."},
        {"nested blocks find their own row again",
         "<!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateBeginRepeat name=\"Rows\"--><!--TemplateReplace name=\"Name\"--><!--TemplateEndRepeat-->/<!--TemplateReplace name=\"Name\"-->;<!--TemplateEndRepeat-->",
         "&lt;b&gt;row&lt;/b&gt; 1&lt;b&gt;row&lt;/b&gt; 2/&lt;b&gt;row&lt;/b&gt; 1;&lt;b&gt;row&lt;/b&gt; 1&lt;b&gt;row&lt;/b&gt; 2/&lt;b&gt;row&lt;/b&gt; 2;"},
    };
    for (const bool coded : {false, true}) {
        for (const Case& c : cases) {
            ProbeWriter writer;
            writer.Coded = coded;
            EXPECT_EQ(Render(QString::fromUtf8(c.templateText), writer), QByteArray(c.expected)) << c.what << coded;
        }
    }
}

TEST_F(ReportWriterFrameTest, CodedReportResolvesEachDirectiveOnceAndReadsEachRowsOwnFields)
{
    // Four rows whose fields come in another order and under names of their
    // own making every other row: each directive's kept field must still be
    // the field of its name in the row at hand.
    ProbeWriter writer;
    writer.Coded = true;
    writer.Count = 4;
    writer.Shuffled = true;
    const QString page = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Rows\"-->"
        "<!--TemplateReplace name=\"Hello\"-->:<!--TemplateReplace name=\"Name\"-->,<!--TemplateReplace name=\"ReportDate\"-->"
        "<!--TemplateBeginIf condition=\"Yes\" value=\"True\"-->+<!--TemplateEndIf-->"
        "<!--TemplateBeginIf condition=\"Nobody\" value=\"True\"-->?<!--TemplateEndIf-->;"
        "<!--TemplateEndRepeat-->");
    QByteArray expected;
    for (int i = 1; i <= 4; ++i)
        expected += "hi:&lt;b&gt;row&lt;/b&gt; " + QByteArray::number(i) + ",row date+;";
    EXPECT_EQ(Render(page, writer), expected);
    EXPECT_EQ(writer.CodesAsked, 5) << "three directives and two conditions, each asked on its first visit only";
}

TEST_F(ReportWriterFrameTest, ReusedRowGivesEachWalkAFreshRowsFieldsAndIsKeptForTheNextBlock)
{
    // The extra field of row 2, and a field a directive's condition would add,
    // reach neither row 3 nor the next block, which starts from the kept row.
    ProbeWriter writer;
    writer.Count = 3;
    writer.ExtraAt = 2;
    const QString block = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Reused\"-->[<!--TemplateReplace name=\"ItemValue\"-->"
        "<!--TemplateReplace name=\"Name\"--><!--TemplateReplace name=\"Extra\"-->]<!--TemplateEndRepeat-->");
    const QByteArray extra = "<!--TemplateReplace name=\"Extra\"-->";
    const QByteArray rows = "[hin1" + extra + "][hin2x][hin3" + extra + "]";
    EXPECT_EQ(Render(block + QStringLiteral("|") + block, writer), rows + "|" + rows);
    EXPECT_EQ(writer.RowsBuilt, 1);
    EXPECT_EQ(writer.Kept.Count(), 2) << "kept with its first fields only";
}

TEST_F(ReportWriterFrameTest, AWalkWritesTheTemplateAsItStandsAfterItsNodesChange)
{
    // The walker keeps what it does with a block's children from one walk to
    // the next: a text changed, a text put first, a text turned into a
    // directive and a child added, between two walks of a block; and a later
    // child's text changed by a tag while the block is being walked.
    using TemplateNode = CReportsTemplateDOMNode;
    const auto child = [](TemplateNode& block, const QString& text) -> std::shared_ptr<TemplateNode> {
        for (const std::shared_ptr<TemplateNode>& node : std::as_const(block).ChildNodes()) {
            if (node->OwnText() == text)
                return node;
        }
        return nullptr;
    };
    ProbeWriter writer;
    writer.Between = [&child](TemplateNode& block) {
        child(block, QStringLiteral("["))->SetText(QStringLiteral("("));
        block.ChildNodes().Add(std::make_shared<TemplateNode>(TemplateNode::TextNode, QStringLiteral("<")),
                               std::nullopt, 1);
        const std::shared_ptr<TemplateNode> hello = child(block, QStringLiteral("|a|hello"));
        hello->SetNodeType(TemplateNode::ReplaceNode);
        hello->SetName(QStringLiteral("Hello"));
        block.AppendChild(std::make_shared<TemplateNode>(TemplateNode::TextNode, QStringLiteral(">")));
    };
    int retexts = 0;
    writer.OnRetext = [&child, &retexts](TemplateNode& block) {
        ++retexts;
        for (const QString& was : {QStringLiteral("|b]"), QStringLiteral("|b1]")}) {
            if (const std::shared_ptr<TemplateNode> later = child(block, was))
                later->SetText(QStringLiteral("|b") + QString::number(retexts) + QLatin1Char(']'));
        }
    };
    const QString page = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Twice\"-->[<!--TemplateReplace name=\"Name\"-->|a|hello"
        "<!--TemplateReplace name=\"Retext\"-->|b]<!--TemplateEndRepeat-->.");
    EXPECT_EQ(Render(page, writer), QByteArray("[n1|a|hello|b1]<(n2hi|b2]>."));
    EXPECT_EQ(retexts, 2);
}

TEST_F(ReportWriterFrameTest, ADirectiveOrConditionRenamedBetweenWalksIsAnsweredUnderItsNewName)
{
    // The first walk writes the row's "Name" and holds the report's "Yes";
    // renamed, the directive is the report's "Hello", the condition one
    // nobody answers. Each renamed alone, coded and by name.
    using TemplateNode = CReportsTemplateDOMNode;
    const struct {
        qint32 renamed;
        const char* page;
    } cases[] = {
        {TemplateNode::ReplaceNode, "[n1]y[hi]y"},
        {TemplateNode::IfNode, "[n1]y[n2]"},
    };
    for (const auto& c : cases) {
        for (const bool coded : {true, false}) {
            ProbeWriter writer;
            writer.Coded = coded;
            writer.Between = [&c](TemplateNode& block) {
                for (const std::shared_ptr<TemplateNode>& node : std::as_const(block).ChildNodes()) {
                    if (node->NodeType() != c.renamed)
                        continue;
                    if (c.renamed == TemplateNode::ReplaceNode)
                        node->SetName(QStringLiteral("Hello"));
                    else
                        node->SetCondition(QStringLiteral("Unknown"));
                }
            };
            const QString page = QStringLiteral(
                "<!--TemplateBeginRepeat name=\"Twice\"-->[<!--TemplateReplace name=\"Name\"-->]"
                "<!--TemplateBeginIf condition=\"Yes\" value=\"True\"-->y<!--TemplateEndIf--><!--TemplateEndRepeat-->");
            EXPECT_EQ(Render(page, writer), QByteArray(c.page)) << c.renamed << coded;
        }
    }
}

TEST_F(ReportWriterFrameTest, TextsAndFieldsOfManyRowsComeOutAsTheyStandWhereverTheBufferEnds)
{
    // Texts of every length from 1 to 40 bytes between a
    // row's number and truth fields, over enough rows that the output's
    // buffer ends inside every kind of piece; numbers of one to three digits,
    // the first beyond, negative ones and the extremes. The page is the same
    // whether the report's names are coded or asked by name.
    std::vector<qint32> numbers;
    for (qint32 n = -12; n <= 1200; ++n)
        numbers.push_back(n);
    for (const qint32 n : {9999, 10000, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()})
        numbers.push_back(n);
    QString body;
    std::vector<QByteArray> texts;
    for (int length = 1; length <= 40; ++length) {
        QString text;
        for (int k = 0; k < length; ++k)
            text += QLatin1Char(static_cast<char>('!' + (length + k) % 26));
        texts.push_back(text.toUtf8());
        body += text + (length % 2 == 0 ? QStringLiteral("<!--TemplateReplace name=\"Number\"-->")
                                        : QStringLiteral("<!--TemplateReplace name=\"Flag\"-->"));
    }
    QByteArray expected;
    for (size_t i = 0; i < numbers.size(); ++i) {
        for (int length = 1; length <= 40; ++length) {
            expected += texts[static_cast<size_t>(length - 1)];
            expected += length % 2 == 0 ? QByteArray::number(numbers[i]) : QByteArray(i % 2 == 1 ? "True" : "False");
        }
    }
    ASSERT_GT(expected.size(), 8 * ReportOutput::BufferSize);
    for (const bool coded : {true, false}) {
        ProbeWriter writer;
        writer.Coded = coded;
        writer.Numbers = numbers;
        const QByteArray page =
            Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Numbers\"-->") + body +
                       QStringLiteral("<!--TemplateEndRepeat-->"),
                   writer);
        EXPECT_EQ(page.size(), expected.size()) << coded;
        EXPECT_TRUE(page == expected) << coded;
    }
}

namespace {

// A manual clock that runs a step when it is read for the given time.
class ReadWatchingClock : public ManualClock {
public:
    qint32 CallAtRead = 0;
    std::function<void()> Call;
    qint64 MonotonicMs() const override
    {
        if (++m_reads == CallAtRead && Call)
            Call();
        return ManualClock::MonotonicMs();
    }

private:
    mutable qint32 m_reads = 0;
};

} // namespace

TEST_F(ReportWriterFrameTest, ACancelAtTheClocksReadStopsTheWalkAmongTextsAndFields)
{
    // The walker reads the clock on its first node (twice, around the
    // yield) and again NodesPerClockRead nodes later; a cancel then stops
    // the walk before that node, though only texts and row fields came
    // since the last look, coded or by name.
    for (const bool coded : {true, false}) {
        auto clock = std::make_shared<ReadWatchingClock>();
        Clock::SetInstance(clock);
        ProbeWriter writer;
        writer.Coded = coded;
        for (qint32 n = 1; n <= 400; ++n)
            writer.Numbers.push_back(n);
        clock->CallAtRead = 3;
        clock->Call = [&writer] { writer.Cancel(); };
        const QByteArray page = Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Numbers\"-->"
                                                      "t<!--TemplateReplace name=\"Number\"--><!--TemplateEndRepeat-->"),
                                       writer);
        // The block is the first node; its rows' texts and numbers the next ones.
        const qint32 written = ReportWriter::NodesPerClockRead - 1;
        QByteArray expected;
        for (qint32 node = 0; node < written; ++node)
            expected += node % 2 == 0 ? QByteArray("t") : QByteArray::number(node / 2 + 1);
        EXPECT_EQ(page, expected) << coded;
        Clock::SetInstance(nullptr);
    }
}

TEST_F(ReportWriterFrameTest, FailingBlockKeepsItsRowsSoFarThenCommentAndRawText)
{
    ProbeWriter writer;
    writer.Count = 3;
    writer.FailAt = 2;
    const QString block = QStringLiteral(
        "<!--TemplateBeginRepeat name=\"Rows\"-->(<!--TemplateReplace name=\"ItemValue\"-->)<!--TemplateEndRepeat-->");
    bool created = false;
    const QByteArray page = Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Rows\"-->") + block +
                                       QStringLiteral("<!--TemplateReplace name=\"Name\"--><!--TemplateEndRepeat-->"),
                                   writer, &created);
    EXPECT_TRUE(created);
    // Each outer row: the inner block's first row, the comment (no "<", ">"),
    // its raw text, then the outer row's own field.
    const QByteArray inner = "(hi)<!--Error: Out of memory (7)-->" + block.toUtf8();
    EXPECT_EQ(page, inner + "&lt;b&gt;row&lt;/b&gt; 1" + "<!--Error: Out of memory (7)-->" +
                        QStringLiteral("<!--TemplateBeginRepeat name=\"Rows\"-->").toUtf8() + block.toUtf8() +
                        "<!--TemplateReplace name=\"Name\"--><!--TemplateEndRepeat-->");
}

TEST_F(ReportWriterFrameTest, FileFromItsFirstByteAsUtf8WithoutMark)
{
    QFile old(m_report);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    EXPECT_EQ(Render(QString()), QByteArray());
    // A custom template file is read as Windows-1252 text; the report is UTF-8.
    ProbeWriter writer;
    writer.Template = WriteFile(QStringLiteral("theme/ansi.htm"), QByteArray("Gr\xFC\xDF" "e \x96 x"));
    writer.SetFileName(m_report);
    ASSERT_TRUE(writer.Create());
    EXPECT_EQ(ReadFile(m_report), QStringLiteral("Grüße – x").toUtf8());
}

TEST_F(ReportWriterFrameTest, CreateAnswersWhetherItWroteTheReport)
{
    {
        ProbeWriter writer; // no such template: nothing written, no file left
        writer.Template = PathIn(QStringLiteral("theme/missing.htm"));
        writer.SetFileName(m_report);
        QFile::remove(m_report);
        WriteFile(QStringLiteral("out/report.htm"), "old report");
        EXPECT_TRUE(writer.Create()) << "a missing custom file is an empty template";
    }
    {
        ProbeWriter writer; // no template at all
        writer.SetFileName(m_report);
        WriteFile(QStringLiteral("out/report.htm"), "old report");
        EXPECT_FALSE(writer.Create());
        EXPECT_FALSE(QFile::exists(m_report)) << "a report that failed leaves no file looking current";
    }
    {
        ProbeWriter writer; // the folder does not exist
        writer.Template = WriteFile(QStringLiteral("theme/probe.htm"), "x");
        writer.SetFileName(PathIn(QStringLiteral("no/such/folder/report.htm")));
        EXPECT_FALSE(writer.Create());
    }
    {
        ProbeWriter writer; // the preparation fails: the old report is untouched
        writer.PrepareFails = true;
        writer.Template = WriteFile(QStringLiteral("theme/probe.htm"), "x");
        WriteFile(QStringLiteral("out/report.htm"), "old report");
        writer.SetFileName(m_report);
        EXPECT_FALSE(writer.Create());
        EXPECT_EQ(ReadFile(m_report), QByteArray("old report"));
    }
}

TEST_F(ReportWriterFrameTest, CancelStopsBeforeTheNextNodeAndTheFileIsClosed)
{
    ProbeWriter writer;
    writer.Count = 5;
    bool created = false;
    const QByteArray page = Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Rows\"-->"
                                                  "<!--TemplateReplace name=\"Name\"--><!--TemplateReplace name=\"Cancel\"-->"
                                                  "after<!--TemplateEndRepeat-->tail"),
                                   writer, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(page, QByteArray("&lt;b&gt;row&lt;/b&gt; 1[cancelled]"));

    ProbeWriter early; // a cancel before the walk writes no node
    early.Cancel();
    EXPECT_EQ(Render(QStringLiteral("abc"), early, &created), QByteArray());
    EXPECT_TRUE(created);
}

TEST_F(ReportWriterFrameTest, WalkerYieldsOnItsFirstNodeThenAfterMoreThan250Ms)
{
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);
    ProbeWriter writer;
    Render(QStringLiteral("a<!--x-->b<!--y-->c"), writer);
    EXPECT_EQ(writer.YieldCount(), 1) << "the first node yields, the others come within 250 ms";

    ProbeWriter slow;
    slow.Count = 3;
    // Each row's node moves the clock: 250 ms is not enough, 251 is.
    Render(QStringLiteral("<!--TemplateBeginRepeat name=\"Rows\"-->x<!--TemplateEndRepeat-->"), slow);
    EXPECT_EQ(slow.YieldCount(), 1);
    clock->Advance(250);
    Render(QStringLiteral("a"), slow);
    EXPECT_EQ(slow.YieldCount(), 1);
    clock->Advance(1);
    Render(QStringLiteral("a"), slow);
    EXPECT_EQ(slow.YieldCount(), 2);
}

TEST_F(ReportWriterFrameTest, ReportHooksForLinkClassAndTheClosedPage)
{
    CReportsCommonInfo info;
    const QString anchor = QStringLiteral("<!--TemplateReplace name=\"Anchor\" linkclass=\"nav\"-->");
    for (const bool linkClass : {true, false}) {
        ProbeWriter writer;
        writer.SetCommonInfo(&info);
        writer.LinkClass = linkClass;
        EXPECT_EQ(Render(anchor, writer), linkClass ? QByteArray("<a class=\"nav\" href=\"#x\">x</a>")
                                                    : QByteArray("<a href=\"#x\">x</a>"))
            << linkClass;
    }

    // After the close the page is complete on disk; a cancelled page is closed too;
    // a failure after the close leaves the report written.
    ProbeWriter writer;
    EXPECT_EQ(Render(QStringLiteral("whole page"), writer), QByteArray("whole page"));
    EXPECT_EQ(writer.PageWhenClosed, QByteArray("whole page"));
    ProbeWriter cancelled;
    cancelled.Cancel();
    Render(QStringLiteral("abc"), cancelled);
    EXPECT_EQ(cancelled.PageWhenClosed, QByteArray(""));
    ProbeWriter failing;
    failing.ClosedFails = true;
    bool created = false;
    EXPECT_EQ(Render(QStringLiteral("kept"), failing, &created), QByteArray("kept"));
    EXPECT_TRUE(created);
    ProbeWriter unwritten; // no template: the page was never written, the hook does not run
    unwritten.SetFileName(m_report);
    EXPECT_FALSE(unwritten.Create());
    EXPECT_TRUE(unwritten.PageWhenClosed.isNull());
}

TEST(ReportOutputTest, BuffersUtf8AndReportsAFailedWrite)
{
    QBuffer memory;
    memory.open(QIODevice::WriteOnly);
    {
        ReportOutput out;
        out.OpenDevice(&memory);
        out.Write(QStringLiteral("é"));
        out.WriteLine(QStringLiteral("x"));
        EXPECT_EQ(memory.data(), QByteArray()) << "small pieces wait in the buffer";
        out.Close();
    }
    EXPECT_EQ(memory.data(), QByteArray("\xC3\xA9x\r\n"));

    FailingDevice full(10);
    ReportOutput out;
    out.OpenDevice(&full);
    out.Write(QString(ReportOutput::BufferSize - 1, QLatin1Char('a')));
    EXPECT_THROW(out.Write(QStringLiteral("bb")), AppError);
    EXPECT_TRUE(out.Failed());
    EXPECT_THROW(out.Close(), AppError) << "a lost report never counts as written";
}

TEST(ReportRowTest, FieldsAreFoundWithoutRegardToLetterCaseAndReplacedInPlace)
{
    ReportRow row;
    row.Set(QStringLiteral("EngineName"), QStringLiteral("Bench"));
    row.Set(QStringLiteral("Position"), 7);
    row.Set(QStringLiteral("Caf\u00e9"), true);
    struct Case {
        const char16_t* name;
        bool found;
    };
    for (const Case& c : {Case{u"ENGINENAME", true}, Case{u"enginename", true}, Case{u"EngineNamf", false},
                          Case{u"EngineNam", false}, Case{u"CAF\u00c9", true}, Case{u"cafe", false},
                          Case{u"", false}}) {
        EXPECT_EQ(row.Has(QString::fromUtf16(c.name)), c.found) << QString::fromUtf16(c.name).toStdString();
    }
    row.Set(QStringLiteral("POSITION"), 3, ReportRow::Kind::Html);
    EXPECT_EQ(row.Count(), 3);
    EXPECT_EQ(row.Number(QStringLiteral("position")), 3);
    EXPECT_EQ(row.Rendered(QStringLiteral("Position")), QStringLiteral("3"));
    EXPECT_EQ(row.Text(QStringLiteral("caf\u00e9")), QStringLiteral("True"));
}

TEST(ReportRowTest, TextsSetByPlaceAreTheTextsGivenWhateverTheFieldHeld)
{
    // A field that holds the very text given keeps it; any other value,
    // including an equal text of its own, an empty and a null text, takes
    // the place of what the field held.
    ReportRow row;
    row.Set(QStringLiteral("Status"), QString());
    const QString yes = QStringLiteral("YES");
    QString buffer = QStringLiteral("made");
    const struct {
        QVariant value;
        const char* text;
        bool null;
    } steps[] = {
        {yes, "YES", false},
        {yes, "YES", false},
        {QString(QStringLiteral("YE")) + QLatin1Char('S'), "YES", false},
        {QString(QLatin1String("")), "", false},
        {QString(), "", true},
        {QString(), "", true},
        {QString(QLatin1String("")), "", false},
        {QString(), "", true},
        {7, "7", false},
        {yes, "YES", false},
        {buffer, "made", false},
    };
    for (const auto& step : steps) {
        if (step.value.typeId() == QMetaType::QString)
            row.SetAt(0, step.value.toString());
        else
            row.SetAt(0, step.value.toInt());
        EXPECT_EQ(row.TextAt(0), QString::fromUtf8(step.text)) << step.text;
        EXPECT_EQ(row.TextAt(0).isNull(), step.null) << step.text;
    }
    // A text made anew in the memory of the one the field let go of.
    row.SetAt(0, QString());
    buffer.resize(0);
    buffer.append(QStringLiteral("anew"));
    row.SetAt(0, buffer);
    EXPECT_EQ(row.TextAt(0), QStringLiteral("anew"));
}

namespace {
struct HeldProbe {
    int value = 0;
};
struct OtherProbe {};
} // namespace

TEST(ReportRowTest, ValueTypesAreReadAsQtReadsThem)
{
    // Read where the value keeps its type: Qt's own types, none, and a type of
    // ours that nothing asked Qt about before (its number is made on the way).
    const auto held = std::make_shared<HeldProbe>(HeldProbe{7});
    const QList<QVariant> values = {QVariant(), QVariant(3), QVariant(true), QVariant(QStringLiteral("x")),
                                    QVariant(2.5), QVariant(qint64(1)), QVariant::fromValue(held),
                                    QVariant::fromValue(std::make_shared<OtherProbe>())};
    for (const QVariant& value : values) {
        const int read = ReportRow::TypeIdOf(value);
        EXPECT_EQ(read, value.typeId()) << value.metaType().name();
    }
    ReportRow row;
    row.Set(QStringLiteral("Held"), QVariant::fromValue(held));
    row.Set(QStringLiteral("Text"), QStringLiteral("x"));
    EXPECT_EQ(row.ObjectAt<HeldProbe>(0), held.get());
    EXPECT_EQ(row.ObjectAt<OtherProbe>(0), nullptr);
    EXPECT_EQ(row.ObjectAt<HeldProbe>(1), nullptr);
}

TEST(ReportRowTest, FindTakesTheKeptPlaceOnlyForTheFieldOfThatName)
{
    // One slot carried from row to row, as a directive carries it: rows built
    // alike, in another order, under equal names made anew, without the field,
    // and with the field dropped and added again.
    const QString engine = QStringLiteral("EngineName");
    const QString position = QStringLiteral("Position");
    const auto rowOf = [](const QList<std::pair<QString, int>>& fields) {
        ReportRow row;
        for (const auto& [name, value] : fields)
            row.Set(name, value);
        return row;
    };
    struct Case {
        const char* what;
        ReportRow row;
        qsizetype expected; // the place, -1 for none
    };
    ReportRow truncated = rowOf({{engine, 1}, {position, 2}});
    truncated.Truncate(1);
    truncated.Set(QStringLiteral("Page"), 3);
    truncated.Set(position, 4);
    const Case cases[] = {
        {"first row", rowOf({{engine, 1}, {position, 2}}), 1},
        {"row built alike", rowOf({{engine, 5}, {position, 6}}), 1},
        {"other order", rowOf({{position, 6}, {engine, 5}}), 0},
        {"another field where the kept one was", rowOf({{engine, 5}, {QStringLiteral("Page"), 6}}), -1},
        {"the name made anew, in another letter case", rowOf({{engine, 5}, {QStringLiteral("x"), 0}, {QString::fromLatin1("POSITION"), 7}}), 2},
        {"back to the first kind", rowOf({{engine, 1}, {position, 2}}), 1},
        {"dropped and added again", truncated, 2},
        {"empty row", ReportRow(), -1},
    };
    qsizetype place = -1;
    QString spelling;
    for (const Case& c : cases) {
        const qsizetype at = c.row.Find(QStringLiteral("POSITION"), place, spelling);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_EQ(at, c.row.IndexOf(QStringLiteral("position"))) << c.what;
        if (at >= 0) {
            EXPECT_EQ(spelling.compare(position, Qt::CaseInsensitive), 0) << c.what;
        }
    }
}

TEST(ReportRowTest, WrittenFieldsAreTheirRenderedText)
{
    // Each kind of field with values that need escaping and values that do not.
    ReportRow row;
    row.Set(QStringLiteral("Plain"), QStringLiteral("Plain words"));
    row.Set(QStringLiteral("Markup"), QStringLiteral("<b>\"A&B\" it's`</b>\r\n"));
    row.Set(QStringLiteral("Wide"), QStringLiteral("caf\u00e9 \u20ac ") + QChar(0xD83D) + QChar(0xDE00));
    row.Set(QStringLiteral("Empty"), QString());
    row.Set(QStringLiteral("Number"), -42);
    row.Set(QStringLiteral("Flag"), true);
    row.SetLink(QStringLiteral("Link"), QStringLiteral("javascript:alert(1)"));
    row.SetLink(QStringLiteral("Page"), QStringLiteral("pages/a b.htm?x=1&y=\"2\""));
    row.SetHtml(QStringLiteral("Html"), QStringLiteral("<i>kept</i>"));
    row.SetHtml(QStringLiteral("WideHtml"), QStringLiteral("<i>caf\u00e9 \u20ac</i>") + QChar(0xD83D) + QChar(0xDE00));
    row.SetHtml(QStringLiteral("NumberHtml"), 7);
    row.Set(QStringLiteral("NumberText"), QStringLiteral("7"), ReportRow::Kind::Link);
    row.SetLink(QStringLiteral("Relative"), QStringLiteral("Detail-E1-1.htm#L5"));
    row.SetLink(QStringLiteral("Blanks"), QStringLiteral(" \thttp://a.example/x y \r\n"));
    row.SetLink(QStringLiteral("BlankLink"), QStringLiteral("   "));
    row.SetLink(QStringLiteral("EmptyLink"), QString());
    row.SetLink(QStringLiteral("WideLink"), QStringLiteral("http://caf\u00e9.example/\u20ac"));
    // Links near the plain web address: blanks the filter trims, other
    // letter cases and schemes, escapes after a plain start.
    int linkNumber = 0;
    for (const QString& link :
         {QStringLiteral("https://a.example/ "), QStringLiteral("http://a.example/\u00a0"),
          QStringLiteral("http://a.example/\t"), QStringLiteral("HTTP://A.example/"), QStringLiteral("https:/a"),
          QStringLiteral("http:x"), QStringLiteral("httpx://a.example/"), QStringLiteral("http://a.example/`x`&y"),
          QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("http://a.example/\x7f"),
          QStringLiteral("Detail-E1-1.htm"), QStringLiteral("\x01Detail.htm"), QStringLiteral("Detail.htm\u00a0"),
          QStringLiteral("javascript&#58;x"), QStringLiteral("a/b:c"), QStringLiteral("Page 1.htm?a=`1`"),
          QStringLiteral("\u00a0")})
        row.SetLink(QStringLiteral("Link%1").arg(++linkNumber), link);
    // Texts with one unit to escape at each place around the eight-unit blocks.
    int textNumber = 0;
    for (const QChar unit : {QChar(u'&'), QChar(u'`'), QChar(u'\x7f'), QChar(u'\x1f'), QChar(u'\t'), QChar(0xFF01)}) {
        for (const qsizetype at : {0, 6, 7, 8, 15, 16}) {
            QString text(17, QLatin1Char('k'));
            text[at] = unit;
            row.Set(QStringLiteral("Text%1").arg(++textNumber), text);
        }
    }
    for (qsizetype i = 0; i < row.Count(); ++i) {
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        ReportOutput out;
        out.OpenDevice(&memory);
        row.WriteRenderedAt(i, out);
        out.Close();
        EXPECT_TRUE(memory.data() == row.RenderedAt(i).toUtf8()) << i;
    }
}

namespace {

// A device in memory that keeps the size of each write it is given.
class WriteRecorder : public QIODevice {
public:
    WriteRecorder() { open(QIODevice::WriteOnly); }
    QByteArray Data;
    std::vector<qint64> Writes;

    // Whether every write but the last was of whole blocks of the output.
    bool WholeBlocksButTheLast() const
    {
        for (size_t i = 0; i + 1 < Writes.size(); ++i) {
            if (Writes[i] == 0 || Writes[i] % ReportOutput::BufferSize != 0)
                return false;
        }
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        Data.append(data, size);
        Writes.push_back(size);
        return size;
    }
};

} // namespace

TEST(ReportOutputTest, PiecesComeOutAsTheirOwnUtf8WhereverTheBufferEnds)
{
    const QString surrogatePair = QString::fromUtf16(u"\U0001F600");
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    struct Case {
        const char* name;
        qsizetype fill; // ASCII written first, to bring the buffer near its end
        QStringList pieces;
    };
    const qsizetype edge = ReportOutput::BufferSize;
    const Case cases[] = {
        {"mixed widths", 0, {QStringLiteral("a\u00e9"), QStringLiteral("\u20ac"), surrogatePair}},
        {"three-byte unit across the end", edge - 2, {QStringLiteral("\u20ac\u20acz")}},
        {"pair across the end", edge - 3, {surrogatePair, QStringLiteral("b")}},
        {"pair split over two writes", 10, {loneHigh, loneLow}},
        {"lone surrogates", edge - 1, {QStringLiteral("x") + loneLow + loneHigh}},
        {"piece larger than the buffer", 5, {QString(edge, QChar(0x00e9)), QStringLiteral("tail")}},
        {"piece filling the buffer", 0, {QString(edge, QLatin1Char('q')), QStringLiteral("r")}},
        {"piece of several blocks", 7, {QString(3 * edge + 5, QLatin1Char('w')), QStringLiteral("\u20ac")}},
        {"pieces filling blocks exactly", edge - 4, {QStringLiteral("abcd"), QString(edge, QLatin1Char('e'))}},
    };
    for (const Case& c : cases) {
        for (const bool lines : {false, true}) {
            WriteRecorder memory;
            QByteArray expected;
            ReportOutput out;
            out.OpenDevice(&memory);
            const QString fill(c.fill, QLatin1Char('f'));
            out.Write(fill);
            expected += fill.toUtf8();
            for (const QString& piece : c.pieces) {
                if (lines) {
                    out.WriteLine(piece);
                    expected += piece.toUtf8() + "\r\n";
                } else {
                    out.Write(piece);
                    expected += piece.toUtf8();
                }
            }
            if (lines) {
                out.WriteLine(QString());
                expected += "\r\n";
            }
            EXPECT_EQ(out.BytesWritten(), expected.size()) << c.name << lines;
            out.Close();
            EXPECT_TRUE(memory.Data == expected) << c.name << lines;
            // The file's pages are filled by one write each.
            EXPECT_TRUE(memory.WholeBlocksButTheLast()) << c.name << lines;
        }
    }
}

// A part copied as it is written (BeginCopy, EndCopy) holds exactly the
// bytes written between the two, wherever in the blocks it begins and ends
// and however its pieces reach the device; written again into another page
// (ReadPart) it gives that page the same bytes, still in whole blocks.
TEST(ReportOutputTest, APartCopiedAsWrittenIsWrittenAgainAsTheSameBytes)
{
    const qsizetype edge = ReportOutput::BufferSize;
    struct Case {
        const char* name;
        qsizetype before; // ASCII written before the part
        QStringList part;
        qsizetype after; // written after the part, before the page ends
    };
    const Case cases[] = {
        {"inside one block", 10, {QStringLiteral("Jump1[0] = 'a\u00e9'")}, 5},
        {"empty part", 7, {}, 3},
        {"from the page's first byte", 0, {QString(edge + 9, QLatin1Char('p'))}, 0},
        {"across a block's end", edge - 3, {QStringLiteral("\u20ac\u20acxyz")}, edge},
        {"a piece of several blocks", 11, {QStringLiteral("s"), QString(3 * edge + 5, QLatin1Char('w'))}, 2},
        {"ending on a block's end", 4, {QString(2 * edge - 4, QLatin1Char('e'))}, 1},
    };
    for (const Case& c : cases) {
        WriteRecorder first;
        QBuffer copy;
        copy.open(QIODevice::ReadWrite);
        QByteArray expected;
        ReportOutput out;
        out.OpenDevice(&first);
        out.Write(QString(c.before, QLatin1Char('b')));
        out.BeginCopy(&copy);
        for (const QString& piece : c.part) {
            out.Write(piece);
            expected += piece.toUtf8();
        }
        EXPECT_EQ(out.EndCopy(), expected.size()) << c.name;
        out.Write(QString(c.after, QLatin1Char('a')));
        out.Close();
        EXPECT_TRUE(copy.data() == expected) << c.name;
        EXPECT_TRUE(first.Data.mid(c.before, expected.size()) == expected) << c.name;

        // Written again into a page whose buffer stands elsewhere.
        for (const qsizetype lead : {qsizetype(0), qsizetype(1), edge - 1}) {
            WriteRecorder second;
            ReportOutput again;
            again.OpenDevice(&second);
            again.Write(QString(lead, QLatin1Char('l')));
            copy.seek(0);
            again.ReadPart(copy, expected.size());
            again.Write(QStringLiteral("end"));
            again.Close();
            EXPECT_TRUE(second.Data == QByteArray(lead, 'l') + expected + "end") << c.name << lead;
            EXPECT_TRUE(second.WholeBlocksButTheLast()) << c.name << lead;
        }
    }
}

// A copy that cannot be written leaves the page as it is and tells so; a part
// that cannot be read back whole fails the page that reads it.
TEST(ReportOutputTest, AFailedCopyLeavesThePageAndAShortPartFailsIt)
{
    const qsizetype edge = ReportOutput::BufferSize;
    for (const qint64 room : {qint64(0), qint64(100), qint64(edge + 1)}) {
        WriteRecorder page;
        FailingDevice copy(room);
        ReportOutput out;
        out.OpenDevice(&page);
        out.BeginCopy(&copy);
        const QString part(2 * edge, QLatin1Char('x'));
        out.Write(part);
        EXPECT_EQ(out.EndCopy(), -1) << room;
        out.Close();
        EXPECT_FALSE(out.Failed()) << room;
        EXPECT_TRUE(page.Data == part.toUtf8()) << room;
    }

    QBuffer shortPart;
    shortPart.setData(QByteArray(100, 'k'));
    shortPart.open(QIODevice::ReadOnly);
    WriteRecorder page;
    ReportOutput out;
    out.OpenDevice(&page);
    EXPECT_THROW(out.ReadPart(shortPart, 101), AppError);
}

TEST(ReportOutputTest, LongAsciiRunsAroundOtherUnitsComeOutAsTheirUtf8)
{
    // ASCII goes out in blocks: a unit beyond ASCII (two or three bytes, a
    // pair, a lone surrogate, the highest ASCII and the lowest beyond it) at
    // every place of a block and its neighbours, and runs that end a block early.
    const QString others[] = {QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QString::fromUtf16(u"\U0001F600"),
                              QString(QChar(0xDC00)), QStringLiteral("\u007f"), QStringLiteral("\u0080"),
                              QStringLiteral("\u00ff\u0100")};
    for (const QString& other : others) {
        for (qsizetype at = 0; at <= 40; ++at) {
            QString text(at, QLatin1Char('a'));
            for (qsizetype k = 0; k < at; ++k)
                text[k] = QLatin1Char(static_cast<char>('!' + k % 90));
            text += other + QString(40 - at, QLatin1Char('z')) + other;
            QBuffer memory;
            memory.open(QIODevice::WriteOnly);
            ReportOutput out;
            out.OpenDevice(&memory);
            out.Write(text);
            out.WriteLine(text.left(at));
            out.Close();
            EXPECT_TRUE(memory.data() == text.toUtf8() + text.left(at).toUtf8() + "\r\n") << at;
        }
    }
}

TEST(ReportOutputTest, LatinTextAndNumbersComeOutAsTheTextsWouldWherever)
{
    // Each piece as the same text written through Write(QString) would be, also
    // where the buffer ends inside it.
    const qsizetype edge = ReportOutput::BufferSize;
    const QByteArray latin("caf\xE9 <b>&amp;</b>");
    const qint64 numbers[] = {0, 7, -1, 1234567890123, std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::min()};
    for (const qsizetype fill : {qsizetype(0), edge - 3, edge - 1}) {
        WriteRecorder memory;
        QByteArray expected;
        ReportOutput out;
        out.OpenDevice(&memory);
        out.Write(QString(fill, QLatin1Char('f')));
        expected += QByteArray(fill, 'f');
        out.Write(QLatin1StringView(latin));
        expected += QString::fromLatin1(latin).toUtf8();
        for (const qint64 number : numbers) {
            out.WriteNumber(number);
            out.Write(QLatin1String(","));
            expected += QString::number(number).toUtf8() + ',';
        }
        out.Write(QLatin1StringView(QByteArray(edge, 'L')));
        expected += QByteArray(edge, 'L');
        EXPECT_EQ(out.BytesWritten(), expected.size()) << fill;
        out.Close();
        EXPECT_TRUE(memory.Data == expected) << fill;
        EXPECT_TRUE(memory.WholeBlocksButTheLast()) << fill;
    }
}

} // namespace
