// Text runs before they are counted: markup and punctuation out, search
// words kept as written, noise words and small words out.
#include "critic/analysis_flags.h"
#include "critic/analyzer_info.h"
#include "critic/critic_analyzer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(TextRunNormalisationTest, MarkupAndPunctuationBecomeBlanks)
{
    struct Case {
        QString text;
        QStringList searchWords;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("Tom&amp;Jerry"), {}, QStringLiteral("Tom Jerry")},
        {QStringLiteral("a&thinsp;b"), {}, QStringLiteral("a b")},
        {QStringLiteral("a&epsilon;b"), {}, QStringLiteral("a epsilon b")},
        {QStringLiteral("don't 'quoted' e-mail well - known"), {}, QStringLiteral("don't quoted e-mail well known")},
        {QStringLiteral("call AT&T now"), {QStringLiteral("at&t")}, QStringLiteral("call AT&T now")},
        {QStringLiteral("call AT&T now"), {}, QStringLiteral("call AT T now")},
        {QStringLiteral("AT&T-branded"), {QStringLiteral("at&t")}, QStringLiteral("AT&T-branded")},
        {QStringLiteral("price: $15.99"), {}, QStringLiteral("price 15 99")},
        {QStringLiteral("r\u00e9sum\u00e9 \u2022 one\u2014two"), {}, QStringLiteral("r\u00e9sum\u00e9 one two")},
        {QStringLiteral("<b>&nbsp;</b><br/>&amp;"), {}, QString()},
        {QStringLiteral("x <b unclosed"), {}, QStringLiteral("x b unclosed")},
        {QStringLiteral("C++ and c++"), {QStringLiteral("c"), QStringLiteral("C++")}, QStringLiteral("C++ and c++")},
    };
    for (const Case& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchWords(c.searchWords);
        EXPECT_EQ(analyzer.PreProcess(c.text), c.expected) << c.text.toStdString();
    }
    AnalysisFlags::Instance().g_bCancelAnalysis = true;
    EXPECT_EQ(CCriticAnalyzer().PreProcess(QStringLiteral("words")), QString());
    AnalysisFlags::Reset();
}

TEST(TextRunNormalisationTest, SearchWordPlacesMeetAndFollowEachOther)
{
    // Each word's places are found one after another past the last; where
    // two words stand at one place the longer is kept; the unit after a kept
    // word is written as any other, even where a place of the word begins.
    struct Case {
        QStringList searchWords;
        QString text;
        QString expected;
    };
    const QList<Case> cases = {
        {{QStringLiteral("a.b"), QStringLiteral("b.c")}, QStringLiteral("a.b.c"), QStringLiteral("a.b c")},
        {{QStringLiteral("b.c"), QStringLiteral("a.b")}, QStringLiteral("a.b.c"), QStringLiteral("a.b c")},
        {{QStringLiteral("ab"), QStringLiteral("ab.c")}, QStringLiteral("ab.cd ab.x"), QStringLiteral("ab.cd ab x")},
        {{QStringLiteral("a.")}, QStringLiteral("a.a."), QStringLiteral("a.a")},
        {{QStringLiteral("aa.")}, QStringLiteral("aaa.aa."), QStringLiteral("aaa.aa")},
        {{QStringLiteral("s.a")}, QStringLiteral("\u017f.a b"), QStringLiteral("\u017f.a b")},
        {{QStringLiteral("a.b")}, QStringLiteral("x A.B"), QStringLiteral("x A.B")},
        // A hyphen or an apostrophe in a word is kept where its neighbours
        // would make it a blank; one such word keeps the places of all.
        {{QStringLiteral("-x")}, QStringLiteral("a -x b"), QStringLiteral("a -x b")},
        {{QStringLiteral("x'")}, QStringLiteral("x' y"), QStringLiteral("x' y")},
        {{QStringLiteral("ab"), QStringLiteral("c.d")}, QStringLiteral("ab c.d-ab"), QStringLiteral("ab c.d-ab")},
        // Words of letters and digits only, beside separators and the units
        // outside ASCII that upper-case into them.
        {{QStringLiteral("is"), QStringLiteral("a1")}, QStringLiteral("\u0131\u017f.a1-is' IS-'a1"),
         QStringLiteral("\u0131\u017f a1-is IS-'a1")},
    };
    for (const Case& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchWords(c.searchWords);
        EXPECT_EQ(analyzer.PreProcess(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(TextRunNormalisationTest, LongStretchesOfWordsAndBlanks)
{
    // Stretches longer than eight units, with what breaks them at every
    // place of such a stretch: doubled blanks, blanks at either end, places
    // of search words, units outside ASCII.
    struct Case {
        QStringList searchWords;
        QString text;
        QString expected;
    };
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QList<Case> cases = {
        {{}, QStringLiteral("        abcdefgh ijklmnop        "), QStringLiteral("abcdefgh ijklmnop")},
        {{}, QStringLiteral("abcd efgh ij kl mnop qrst"), QStringLiteral("abcd efgh ij kl mnop qrst")},
        {{}, QStringLiteral("abcdefgh-ijklmnop abcdefgh -ijklmnop abcdefg'h"),
         QStringLiteral("abcdefgh-ijklmnop abcdefgh ijklmnop abcdefg'h")},
        {{}, QStringLiteral("abcdefghijklmnopéabcdefghijklmnop.abcdefgh"),
         QStringLiteral("abcdefghijklmnopéabcdefghijklmnop abcdefgh")},
        {{QStringLiteral("a.b")}, QStringLiteral("qwertyuiopa.bqwertyuiop qwerta.b"),
         QStringLiteral("qwertyuiopa.bqwertyuiop qwerta.b")},
        {{QStringLiteral("s.a")}, QStringLiteral("qwertyuiopſ.a qwertyuiop"),
         QStringLiteral("qwertyuiopſ.a qwertyuiop")},
        {{QStringLiteral("w.x"), QStringLiteral("y.z"), QStringLiteral("q.r"), QStringLiteral("1.2"),
          QStringLiteral("t.u")},
         QStringLiteral("abcdefghw.xabcdefghy.zabcdefghq.rabcdefgh1.2abcdefght.uabcdefgh"),
         QStringLiteral("abcdefghw.xabcdefghy.zabcdefghq.rabcdefgh1.2abcdefght.uabcdefgh")},
    };
    // A doubled blank and a separator at each place of a 16-unit stretch.
    for (qsizetype at = 1; at < 16; ++at) {
        const QString word = alphabet.left(16);
        cases.append({{}, word.left(at) + QStringLiteral("  ") + word.mid(at),
                      word.left(at) + QStringLiteral(" ") + word.mid(at)});
        cases.append({{}, word.left(at) + QStringLiteral(",") + word.mid(at),
                      word.left(at) + QStringLiteral(" ") + word.mid(at)});
    }
    for (const Case& c : cases) {
        CCriticAnalyzer analyzer;
        analyzer.SetSearchWords(c.searchWords);
        EXPECT_EQ(analyzer.PreProcess(c.text), c.expected) << c.text.toStdString();
    }
}

// The normalisation of a text without markup or search words, unit by unit:
// letters, digits and other units kept, separators a blank, the apostrophe
// and the hyphen kept between a word unit written and a unit that is no
// blank, blanks collapsed and none at either end.
QString NormalisedUnitByUnit(const QString& text)
{
    const auto separator = [](char16_t c) {
        return (c <= 38 && c != 32) || (c >= 40 && c <= 44) || c == 46 || c == 47 || (c >= 58 && c <= 64) ||
               (c >= 91 && c <= 96) || (c >= 123 && c <= 191) || (c >= 8211 && c <= 8260) ||
               (c >= 8453 && c <= 9835) || c == 32;
    };
    QString out;
    const auto put = [&out](char16_t c) {
        if (c != u' ' || (!out.isEmpty() && !out.endsWith(u' ')))
            out += QChar(c);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\'' || c == u'-')
            put(i + 1 < text.size() && text.at(i + 1) != u' ' && !out.isEmpty() && !out.endsWith(u' ') ? c : u' ');
        else
            put(separator(c) ? u' ' : c);
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}

TEST(TextRunNormalisationTest, SeparatorsInLongStretchesAreBlanksAsEachAlone)
{
    // Addresses and prose: separators one by one and in runs, beside blanks,
    // the apostrophe, the hyphen and units outside ASCII, at every place of
    // the eight-unit blocks the normalisation reads.
    const QString units = QStringLiteral("ab1 ./:?=_,-'\u00e9\u2022\t\x7f\x01");
    std::mt19937 draw(7);
    CCriticAnalyzer analyzer;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int size = int(draw() % 40);
        for (int k = 0; k < size; ++k)
            text += units.at(qsizetype(draw() % units.size()));
        ASSERT_EQ(analyzer.PreProcess(text), NormalisedUnitByUnit(text)) << qPrintable(text);
    }
    EXPECT_EQ(analyzer.PreProcess(QStringLiteral("https://duckduckgo.com/?q=some+keyword&t=h_&ia=web")),
              QStringLiteral("https duckduckgo com q some keyword t h ia web"));
}

TEST(TextRunNormalisationTest, NoiseWordsAndSmallWordsAreTakenOutAndCounted)
{
    struct Case {
        QString noiseWords;
        qint32 smallSize;
        QStringList searchWords;
        QString text;
        QString expected;
        qint32 counted;
    };
    const QList<Case> cases = {
        {QStringLiteral("the\r\n of \r\n\r\n"), 0, {}, QStringLiteral("the art of war"), QStringLiteral("art war"), 2},
        {QStringLiteral("the"), 0, {}, QStringLiteral("theatre The"), QStringLiteral("theatre The"), 0},
        {QStringLiteral("car"), 0, {}, QStringLiteral("the cars"), QStringLiteral("the cars"), 0},
        {QStringLiteral("the"), 0, {}, QStringLiteral("the\r\nthe\rend\n"), QStringLiteral("end"), 2},
        {QString(), 2, {}, QStringLiteral("it is a big deal"), QStringLiteral("big deal"), 0},
        {QString(), 2, {QStringLiteral("a+")}, QStringLiteral("A+ grade"), QStringLiteral("+ grade"), 1},
    };
    for (const Case& c : cases) {
        CAnalyzerInfo request;
        request.NoiseWordList = c.noiseWords;
        request.NoiseWordSize = c.smallSize;
        CCriticAnalyzer analyzer;
        analyzer.SetRequest(&request);
        analyzer.SetSearchWords(c.searchWords);
        CCriticDocument& doc = analyzer.Documents().MainDocument();
        QString text = analyzer.PreProcess(c.text);
        if (c.text.contains(u'\r') || c.text.contains(u'\n'))
            text = c.text; // line breaks reach the noise words as they stand
        analyzer.RemoveNoiseWords(doc, text);
        EXPECT_EQ(text, c.expected) << c.text.toStdString();
        EXPECT_EQ(doc.NoiseWordCount, c.counted) << c.text.toStdString();
    }
    // The list is read once per run: a later change to the request has no effect.
    CAnalyzerInfo request;
    request.NoiseWordList = QStringLiteral("of");
    CCriticAnalyzer analyzer;
    analyzer.SetRequest(&request);
    QString first = QStringLiteral("best of all");
    analyzer.RemoveNoiseWords(analyzer.Documents().MainDocument(), first);
    request.NoiseWordList = QStringLiteral("all");
    QString second = QStringLiteral("best of all");
    analyzer.RemoveNoiseWords(analyzer.Documents().MainDocument(), second);
    EXPECT_EQ(second, QStringLiteral("best all"));
}

} // namespace
