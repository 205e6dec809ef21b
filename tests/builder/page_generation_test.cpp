#include "tests/builder/generator_test_form.h"

#include "builder/keywords.h"
#include "core/data_store.h"
#include "builder/template_files.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "tests/support/golden_files.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Every placeholder, the non-keyword ones in mixed letter case; "{KeyWord1}"
// is no keyword placeholder and stays.
const QByteArray kMixedTemplate =
    "<html><head>{title}\r\n{METAKEYWORDS}\r\n{metadescription}\r\n{Comment}</head>\r\n"
    "<body bgcolor=\"#{backgroundcolor}\" text=\"#{TextColor}\">{heading}{Image}<p {alttag}></p>\r\n"
    "{KeywordList}|{year}|{url}|{company}|{linktext}|{body}|\r\n"
    "{keyword1}/{KEYWORD1}/{Keyword1}|{keyword2}/{KEYWORD2}/{Keyword2}|{keyword5}|{Keyword7}|{KeyWord1}\r\n"
    "</body></html>";

QString PageText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace

TEST_F(GeneratorBuildTest, EveryPlaceholderOfAMixedCaseTemplateIsFilledAsTheGoldenPageShows)
{
    UseTemplate(kMixedTemplate);
    const QString image = WriteFile(QStringLiteral("pictures/logo.gif"), "GIF89a");
    m_form.m_entries.Image = image;
    m_form.m_entries.Body = QStringLiteral("We sell blue widgets.\r\n\r\nAnd cheap gadgets & more.\r\nx");
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    ExpectGolden(PageText(Page()), QStringLiteral("builder"), QStringLiteral("mixed_case_page.htm"));
    // The image went next to the page; the page ends in one CR LF.
    EXPECT_EQ(ReadFile(PathIn(QStringLiteral("out/logo.gif"))), QByteArray("GIF89a"));
    EXPECT_TRUE(Page().endsWith("</body></html>\r\n"));
    EXPECT_FALSE(Page().endsWith("\r\n\r\n"));

    // What the Submitter reads back for the domain.
    CDataStore store;
    store.SetFileName(BuildPageCommand::LastUsedValuesFile());
    ASSERT_TRUE(store.Load(false));
    EXPECT_EQ(store.GetValue(QStringLiteral("example.com"), QStringLiteral("LastGeneratorTitle")),
              QStringLiteral("Blue Widgets"));
    EXPECT_EQ(store.GetValue(QStringLiteral("example.com"), QStringLiteral("LastGeneratorKeywords")),
              QStringLiteral("<META NAME=\"keywords\" content=\"blue widgets, cheap gadgets, red tools, green things, "
                             ", , , Acme\">"));
    EXPECT_EQ(store.GetValue(QStringLiteral("example.com"), QStringLiteral("LastGeneratorDescription")),
              m_form.m_entries.MetaDescTag);
    EXPECT_EQ(m_form.m_entries.MetaDescTag,
              QStringLiteral("<META NAME=\"description\" content=\"We sell blue widgets.\">"));
    EXPECT_FALSE(m_form.m_entries.MissionChanged);
    EXPECT_EQ(m_form.ShownPane(), 1);
    EXPECT_EQ(m_form.Focus(), GeneratorControl::Page);
}

TEST_F(GeneratorBuildTest, PlaceholdersInsideTheUsersTextsAreFilledInTheirTurn)
{
    UseTemplate(QByteArray(100, ' ') + "[{title}][{body}][{company}]");
    GeneratorEntries& e = m_form.m_entries;
    e.Title = QStringLiteral("{body} page");
    e.Body = QStringLiteral("Try {keyword2} and {KEYWORD3}");
    e.CompanyName = QStringLiteral("{Keyword4} Inc");
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    const QString page = PageText(Page());
    EXPECT_TRUE(page.contains(QStringLiteral("[<TITLE>Try cheap gadgets and RED TOOLS page</TITLE>]")));
    EXPECT_TRUE(page.contains(QStringLiteral("[Try cheap gadgets and RED TOOLS]")));
    EXPECT_TRUE(page.contains(QStringLiteral("[Green Things Inc]")));
}

TEST_F(GeneratorBuildTest, TheCopyrightOfferRewritesTheTemplateOnlyOnYesAndIsSilencedByItsCheckBox)
{
    struct Case {
        const char* name;
        QByteArray copyright;
        int button;   // 0: no offer expected
        int tick;     // the check box afterwards
        const char* pageShows;
        bool templateRewritten;
        const char* setting;
    };
    const QList<Case> cases = {
        {"yes", "Copyright 2001 Acme", 1, 0, "Copyright 2026 Acme", true, ""},
        {"lower case yes", "copyright 2000 Acme", 1, 0, "Copyright 2026 Acme", true, ""},
        {"no, ticked", "Copyright 2001 Acme", 2, 1, "Copyright 2001 Acme", false, "YES"},
        {"yes, ticked", "Copyright 2000 Acme", 1, 1, "Copyright 2026 Acme", true, "YES"},
        {"year already there", "Copyright {YEAR} Acme", 0, 0, "Copyright 2026 Acme", false, ""},
        {"another year", "Copyright 1999 Acme", 0, 0, "Copyright 1999 Acme", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                  QStringLiteral("DontPromptCopyright"), QString());
        const QByteArray original = QByteArray(100, ' ') + "<p>" + c.copyright + "</p>";
        const QString path = UseTemplate(original);
        if (c.button != 0)
            Prompts().QueueCustom(c.button, c.tick);
        ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        EXPECT_TRUE(PageText(Page()).contains(QLatin1String(c.pageShows))) << PageText(Page()).toStdString();
        const QByteArray now = ReadFile(path);
        EXPECT_EQ(now, c.templateRewritten ? QByteArray(100, ' ') + "<p>Copyright {year} Acme</p>\r\n" : original);
        EXPECT_EQ(CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                           QStringLiteral("DontPromptCopyright")),
                  QLatin1String(c.setting));
        EXPECT_TRUE(CommonProcs::CustomDialog().CheckBoxText().isEmpty());
        if (QLatin1String(c.setting) == QLatin1String("YES")) {
            UseTemplate(original); // no offer once silenced
            ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        }
    }
}

TEST_F(GeneratorBuildTest, ATemplateOf99CharactersIsRefusedAndOneOf100IsTaken)
{
    const QString path = UseTemplate(QByteArray(99, 'x'));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Refused);
    ASSERT_EQ(Prompts().QuestionCount(), 1);
    EXPECT_EQ(Prompts().Questions().at(0).title, QStringLiteral("Invalid Template"));
    EXPECT_TRUE(Prompts().Questions().at(0).text.contains(path));
    EXPECT_EQ(m_form.ShownPane(), 7);
    EXPECT_EQ(m_form.Focus(), GeneratorControl::DefaultTemplateButton);
    EXPECT_FALSE(QFile::exists(PagePath()));

    UseTemplate(QByteArray(100, 'x'));
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    EXPECT_EQ(Page(), QByteArray(100, 'x') + "\r\n");
}

TEST_F(GeneratorBuildTest, TheTemplatesEncodingIsThePagesAndA1252PageNamesGreekByReferences)
{
    m_form.m_entries.KeywordsText = QStringLiteral("κόσμος widgets\r\ncafé tables");
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray expected;
    };
    const QByteArray pad(100, ' ');
    const QList<Case> cases = {
        {"utf-8", pad + "\xC2\xA9 [{keyword1}] [{keyword2}]",
         pad + "\xC2\xA9 [\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82 widgets] [caf\xC3\xA9 tables]\r\n"},
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBF" + pad + "[{keyword1}]",
         "\xEF\xBB\xBF" + pad + "[\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82 widgets]\r\n"},
        {"windows-1252", pad + "\xA9 \x80 [{keyword1}] [{keyword2}]",
         pad + "\xA9 \x80 [&#954;&#972;&#963;&#956;&#959;&#962; widgets] [caf\xE9 tables]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTemplate(c.bytes);
        ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        EXPECT_EQ(Page(), c.expected);
    }
}

TEST_F(GeneratorBuildTest, TheBodyLinkTakesThePrimaryKeywordInTextOnlyAndFollowsTheEngineFrequency)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    GeneratorEntries& e = m_form.m_entries;
    struct Case {
        const char* frequency;
        const char* body;
        const char* expected;
    };
    const QList<Case> cases = {
        {"0.5", "Our Blue Widgets", "Our Blue Widgets"},
        {"0.6", "Our Blue Widgets", "Our <A HREF=\"http://example.com/\">Blue Widgets</A>"},
        {"1", "<b title=\"blue widgets\">x</b> &blue widgets; blue widgets",
         "<b title=&quot;blue widgets&quot;>x</b> &amp;<A HREF=\"http://example.com/\">blue widgets</A>; blue widgets"},
        {"1", "<!-- blue widgets --> BLUE widgets", "<!-- blue widgets --> <A HREF=\"http://example.com/\">BLUE "
                                                    "widgets</A>"},
        {"1", "only cheap gadgets here", "only cheap gadgets here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        GlobalModule::EngineKBPt().FindRecord(QStringLiteral("Test Engine"));
        GlobalModule::EngineKBPt().SetRecordValue(QStringLiteral("Link Text Frequency"), QLatin1String(c.frequency));
        e.Body = QString::fromUtf8(c.body);
        ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        EXPECT_EQ(PageText(Page()), QString::fromLatin1(QByteArray(100, ' ')) + QString::fromUtf8(c.expected)
                                        + QStringLiteral("\r\n"));
    }
}

TEST_F(GeneratorBuildTest, StopInAnyYieldOfTheBuildLeavesTheOldPageByteIdentical)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    const QByteArray old = "the old page\r\n";
    WriteFile(QStringLiteral("out/widgets.htm"), old);
    for (int yield = 1; yield <= 3; ++yield) {
        SCOPED_TRACE(yield);
        m_form.m_yields = 0;
        m_form.m_stopAtYield = yield;
        EXPECT_EQ(Build(), BuildPageCommand::Outcome::Stopped);
        EXPECT_EQ(Page(), old);
        EXPECT_FALSE(QFile::exists(BuildPageCommand::LastUsedValuesFile()));
    }
    m_form.m_stopAtYield = 0;
    EXPECT_EQ(Build(), BuildPageCommand::Outcome::Built);
    EXPECT_NE(Page(), old);
}

TEST_F(GeneratorBuildTest, TheAfterBuildChoiceRunsTheActionItNames)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    struct Case {
        qint16 option;
        int button; // the completion box's answer (option 0 only)
        QString call;
    };
    const QList<Case> cases = {
        {1, 0, QStringLiteral("View ") + PagePath()},
        {2, 0, QStringLiteral("Analyze ") + PagePath()},
        {3, 0, QString()},
        {0, 1, QStringLiteral("View ") + PagePath()},
        {0, 3, QStringLiteral("Help 301")},
        {0, 4, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option * 10 + c.button);
        m_form.m_calls.clear();
        m_form.m_entries.Prompt[1] = c.option;
        if (c.option == 0)
            Prompts().QueueCustom(c.button);
        ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        const QString last = m_form.m_calls.last();
        EXPECT_EQ(last, c.call.isEmpty() ? QStringLiteral("EnableControls") : c.call);
        if (c.option == 0) {
            EXPECT_TRUE(Prompts().Questions().last().text.contains(QStringLiteral("for Test Engine and your primary")));
        }
    }
}

TEST_F(GeneratorBuildTest, ABuiltPageJoinsTheOptimizedPagesListOfItsDomain)
{
    UseTemplate(QByteArray(100, ' ') + "{body}");
    m_form.m_entries.DomainName = QStringLiteral("www.Example.com");
    m_form.m_entries.AddPage = 1;
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    EXPECT_TRUE(CKeywords::GetFileName(QStringLiteral("www.Example.com")).endsWith(QStringLiteral("/Keyword-Example_com.dat")));
    CKeywords list;
    list.SetDomain(QStringLiteral("example.com/"));
    EXPECT_EQ(list.GetPageList(QStringLiteral("cheap gadgets"), QStringLiteral("TEST ENGINE")),
              QStringList{QStringLiteral("widgets.htm")});
    EXPECT_EQ(list.GetKeywordList(QStringLiteral("widgets.htm"), QString()).size(), 4);
}

namespace {

QStringList PageNames(int first, int count)
{
    QStringList names;
    for (int i = first; i < first + count; ++i)
        names << QStringLiteral("page%1.htm").arg(i);
    return names;
}

void Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QStringList kFourKeywords = {QStringLiteral("blue widgets"), QStringLiteral("cheap gadgets"),
                                   QStringLiteral("red tools"), QStringLiteral("green things")};

} // namespace

// Builds add to the list without reading it; the additions go into the list
// file once they are as long as it is, and a save of the list takes in the
// rest: every page stays listed, and a page removed does not come back.
TEST_F(GeneratorBuildTest, PagesAddedOneByOneStayListedAsTheirAdditionsGoIntoTheListFile)
{
    const QString domain = QStringLiteral("example.com");
    const QString listFile = CKeywords::GetFileName(domain);
    const QString additions = CKeywords::AdditionsFileName(listFile);
    const int pages = 400;
    for (const QString& page : PageNames(0, pages))
        ASSERT_TRUE(CKeywords::AddPage(domain, kFourKeywords, page, QStringLiteral("Test Engine")));
    // A page built again for another engine, and keywords left empty.
    ASSERT_TRUE(CKeywords::AddPage(domain, {QString(), QStringLiteral("red tools")}, QStringLiteral("page7.htm"),
                                   QStringLiteral("Other Engine")));

    // The list file itself took in most of them; what is left stays short.
    CDataStore file;
    file.SetFileName(listFile);
    ASSERT_TRUE(file.Load(true));
    file.FindRecord(QStringLiteral("cheap gadgets"));
    EXPECT_GT(file.FieldCount(), pages / 2);
    EXPECT_LT(QFileInfo(additions).size(), qMax(CKeywords::SmallestFold, QFileInfo(listFile).size()));

    CKeywords list;
    list.SetDomain(domain);
    QStringList expected = PageNames(0, pages);
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return CDataStore::CompareNames(a, b, false) < 0;
    });
    for (const QString& keyword : kFourKeywords)
        EXPECT_EQ(list.GetPageList(keyword, QStringLiteral("test engine")), expected) << keyword.toStdString();
    EXPECT_EQ(list.GetPageList(QStringLiteral("red tools"), QStringLiteral("Other Engine")),
              QStringList{QStringLiteral("page7.htm")});
    EXPECT_EQ(list.GetKeywordList(QStringLiteral("page7.htm"), QStringLiteral("Other Engine")),
              QStringList{QStringLiteral("red tools")});

    // A removal saves the list whole, additions taken in; the additions file
    // of the version before counts for nothing after it.
    ASSERT_TRUE(CKeywords::AddPage(domain, kFourKeywords, QStringLiteral("late.htm"), QStringLiteral("Test Engine")));
    CKeywords editor;
    editor.SetDomain(domain);
    editor.DeleteKeyword(QStringLiteral("red tools"), QStringLiteral("late.htm"), QStringLiteral("Test Engine"));
    const QByteArray before = ReadFile(additions);
    ASSERT_TRUE(editor.Save());
    EXPECT_FALSE(QFileInfo::exists(additions));
    Overwrite(additions, before);
    CKeywords after;
    after.SetDomain(domain);
    EXPECT_EQ(after.GetKeywordList(QStringLiteral("late.htm"), QString()).size(), 3);
    EXPECT_EQ(after.GetPageList(QStringLiteral("cheap gadgets"), QString()).size(), pages + 1);
}

// What a kill leaves of an addition, a line without its end, is cut off
// before the next; a damaged line costs only itself.
TEST_F(GeneratorBuildTest, AnAdditionCutShortOrDamagedCostsOnlyItself)
{
    const QString domain = QStringLiteral("example.com");
    const QString additions = CKeywords::AdditionsFileName(CKeywords::GetFileName(domain));
    // Texts the lines must carry through: a tab, a backslash, a line end, UTF-8.
    const QString odd = QStringLiteral("tab\there\\ and\nline \u00e9\u4e2d");
    ASSERT_TRUE(CKeywords::AddPage(domain, {odd}, QStringLiteral("a.htm"), QStringLiteral("Test Engine")));
    ASSERT_TRUE(CKeywords::AddPage(domain, {odd}, QStringLiteral("b.htm"), QStringLiteral("Test Engine")));
    Overwrite(additions, ReadFile(additions) + "cheap gadgets\tc.h");
    ASSERT_TRUE(CKeywords::AddPage(domain, {odd}, QStringLiteral("d.htm"), QStringLiteral("Test Engine")));
    const QStringList all = {QStringLiteral("a.htm"), QStringLiteral("b.htm"), QStringLiteral("d.htm")};
    {
        CKeywords list;
        list.SetDomain(domain);
        EXPECT_EQ(list.GetPageList(odd, QString()), all);
        EXPECT_TRUE(list.GetPageList(QStringLiteral("cheap gadgets"), QString()).isEmpty());
    }
    QByteArray bytes = ReadFile(additions);
    bytes[bytes.indexOf("b.htm")] = 'x';
    Overwrite(additions, bytes);
    CKeywords list;
    list.SetDomain(domain);
    EXPECT_EQ(list.GetPageList(odd, QString()), (QStringList{QStringLiteral("a.htm"), QStringLiteral("d.htm")}));
}

// The shipped template for one, three and seven keywords: every placeholder
// filled, the elements closed, every keyword a list item of its own (no empty
// ones, no sentence left with gaps), nothing hidden from readers (no comment,
// no hidden image, no keywords in an ALT text without an image), and one kind
// of line end throughout.
TEST_F(GeneratorBuildTest, TheShippedTemplateWritesASoundPageForOneToSevenKeywords)
{
    ASSERT_TRUE(TemplateFiles::EnsureDefaultTemplate());
    GeneratorEntries& e = m_form.m_entries;
    e.Template = TemplateFiles::DefaultTemplatePath();
    e.Body = QStringLiteral("We make blue widgets.\r\nAnd we mend them.");
    const QStringList keywords = {QStringLiteral("blue widgets"), QStringLiteral("widget repair"),
                                  QStringLiteral("widget parts"), QStringLiteral("red widgets"),
                                  QStringLiteral("widget kits"),  QStringLiteral("widget care"),
                                  QStringLiteral("old widgets")};
    for (const int count : {1, 3, 7}) {
        SCOPED_TRACE(count);
        e.KeywordsText = keywords.mid(0, count).join(QStringLiteral("\r\n"));
        e.MetaKeywordsModified = false;
        ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
        const QString page = QString::fromUtf8(Page());
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\{[A-Za-z0-9]+\\}")))) << page.toStdString();
        EXPECT_FALSE(page.contains(u'\r'));
        for (const char* element : {"html", "head", "title", "style", "body", "header", "main", "footer", "ul", "li",
                                    "p", "h1", "h2", "a", "strong"}) {
            const QString name = QString::fromLatin1(element);
            const QRegularExpression open(QStringLiteral("<%1[\\s>]").arg(name), QRegularExpression::CaseInsensitiveOption);
            const QRegularExpression close(QStringLiteral("</%1>").arg(name), QRegularExpression::CaseInsensitiveOption);
            EXPECT_EQ(page.count(open), page.count(close)) << element;
        }
        static const QRegularExpression item(QStringLiteral("<LI>([^<]*)</LI>"), QRegularExpression::CaseInsensitiveOption);
        QStringList items;
        for (auto it = item.globalMatch(page); it.hasNext();)
            items << it.next().captured(1);
        EXPECT_EQ(items, keywords.mid(0, count));
        for (const QString& gap : {QStringLiteral(" ,"), QStringLiteral(",,"), QStringLiteral(" ."),
                                   QStringLiteral("  "), QStringLiteral("<p></p>"), QStringLiteral("<h2></h2>"),
                                   QStringLiteral("<strong></strong>"), QStringLiteral("&middot;")}) {
            static const QRegularExpression body(QStringLiteral("<body.*</body>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
            EXPECT_FALSE(body.match(page).captured(0).contains(gap, Qt::CaseInsensitive)) << gap.toStdString();
        }
        EXPECT_FALSE(page.contains(QStringLiteral("<!--")));
        EXPECT_FALSE(page.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
        EXPECT_FALSE(page.contains(QStringLiteral("ALT="), Qt::CaseInsensitive));
        EXPECT_FALSE(page.contains(QStringLiteral("display:"), Qt::CaseInsensitive));
    }

    // A picture chosen by the person shows, with its ALT text.
    e.Image = WriteFile(QStringLiteral("pictures/logo.gif"), "GIF89a");
    ASSERT_EQ(Build(), BuildPageCommand::Outcome::Built);
    const QString page = QString::fromUtf8(Page());
    EXPECT_EQ(page.count(QRegularExpression(QStringLiteral("<IMG "), QRegularExpression::CaseInsensitiveOption)), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("<IMG SRC=\"logo.gif\" ALT=\"")));
}
