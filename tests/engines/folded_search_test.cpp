#include "engines/folded_search.h"

#include "core/case_fold.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Long enough that most matches lie in the wide steps, with the first and
// last units of markers in both cases, letters outside ASCII that upper-case
// into it (dotless i, long s), and units far above it.
QString SampleText()
{
    const QString filler = QStringLiteral("cheap blue widgets in every size, delivered fast. ");
    return filler + QStringLiteral("<Div ID=\"Results\">") + filler +
           QStringLiteral("did not match any docUments\r\nın ſtock <ol>") + filler +
           QString::fromUtf8("Ссылка ДАЛЕЕ straße ÄÖÜ äöü") + filler + QStringLiteral("tail<");
}

// Every answer in the text is the one of its upper-cased copy.
void ExpectAnswersOfUpperCasedCopy(QStringView text)
{
    const QString upper = CaseFold::ToUpper(text);
    struct Case {
        QString needle;
        qsizetype from;
    };
    const Case cases[] = {
        {QStringLiteral("<DIV ID=\"RESULTS\">"), 0},
        {QStringLiteral("DID NOT MATCH ANY DOCUMENTS"), 0},
        {QStringLiteral("IN STOCK"), 0},            // "ın ſtock": dotless i and long s
        {QStringLiteral("<OL>"), 0},
        {QStringLiteral("CHEAP"), 1},               // the second occurrence
        {QStringLiteral("CHEAP"), -60},             // counted from the end
        {QStringLiteral("CHEAP"), -100000},         // before the start
        {QStringLiteral("<"), 0},
        {QStringLiteral("TAIL<"), 0},               // at the very end
        {QStringLiteral("TAIL<X"), 0},              // one past the end
        {QString::fromUtf8("ССЫЛКА ДАЛЕЕ"), 0},     // first unit outside ASCII
        {QString::fromUtf8("STRASSE"), 0},          // ß stays one unit: absent
        {QString::fromUtf8("STRAßE"), 0},
        {QString::fromUtf8("ÄÖÜ ÄÖÜ"), 0},
        {QStringLiteral("widgets"), 0},             // lower case never occurs in upper case
        {QStringLiteral("CAPTCHA"), 0},             // absent
        {QString(), 0},                              // empty: found at from
        {QString(), 5},
        {QStringLiteral("X"), text.size() + 1},     // from past the end
        {QString(), text.size() + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldedSearch::IndexOf(text, c.needle, c.from), QStringView(upper).indexOf(c.needle, c.from))
            << c.needle.toStdString() << " from " << c.from;
    }
    // Every start position of every short upper-cased slice, and each
    // position searched from.
    for (qsizetype at = 0; at + 4 <= text.size(); at += 7) {
        const QString needle = upper.mid(at, 1 + at % 9);
        for (qsizetype from : {qsizetype(0), at, at + 1})
            ASSERT_EQ(FoldedSearch::IndexOf(text, needle, from), QStringView(upper).indexOf(needle, from))
                << needle.toStdString() << " from " << from;
    }
    EXPECT_TRUE(FoldedSearch::Contains(text, QStringLiteral("YOUR WIDGETS")) ==
                upper.contains(QStringLiteral("YOUR WIDGETS")));
}

constexpr FoldedSearch::Screening AllScreenings[] = {
    FoldedSearch::Screening::Widest, FoldedSearch::Screening::SixteenUnits, FoldedSearch::Screening::EightUnits,
    FoldedSearch::Screening::OneUnit};

} // namespace

// Every answer must be the one of searching the upper-cased copy of the text,
// whichever screen the processor allows.
TEST(FoldedSearch, FindsWhatTheUpperCasedCopyHolds)
{
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        ExpectAnswersOfUpperCasedCopy(SampleText());
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}

// A prepared text answers as the text does: in the whole text, in views that
// start and end anywhere in it (after units outside ASCII, at its ends), for
// texts that are not it, and after it is gone.
TEST(FoldedSearch, APreparedTextAnswersAsTheTextDoes)
{
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        const QString text = SampleText();
        const QString other = SampleText();  // the same units in a buffer of its own
        {
            const FoldedSearch::PreparedText prepared(text);
            ExpectAnswersOfUpperCasedCopy(text);
            for (const qsizetype start : {qsizetype(0), qsizetype(1), qsizetype(31), qsizetype(33), qsizetype(155)})
                for (const qsizetype end : {text.size(), text.size() - 1, text.size() - 40})
                    ExpectAnswersOfUpperCasedCopy(QStringView(text).sliced(start, end - start));
            const qsizetype afterCyrillic = text.indexOf(QString::fromUtf8("ДАЛЕЕ"));
            ExpectAnswersOfUpperCasedCopy(QStringView(text).sliced(afterCyrillic));
            ExpectAnswersOfUpperCasedCopy(QStringView(text).sliced(afterCyrillic - 3, 40));
            ExpectAnswersOfUpperCasedCopy(other);
            // A second one made meanwhile is not used; its text still answers.
            const FoldedSearch::PreparedText nested(other);
            ExpectAnswersOfUpperCasedCopy(other);
            ExpectAnswersOfUpperCasedCopy(text);
        }
        ExpectAnswersOfUpperCasedCopy(text);
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}

// A copy made from the bytes of a plain ASCII text answers as the text does,
// in the whole text and in views of it, and bytes of another length are not
// used.
TEST(FoldedSearch, APreparedTextFromItsAsciiBytesAnswersAsTheTextDoes)
{
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        const QByteArray bytes = QByteArrayLiteral("cheap blue widgets in every size, delivered fast. <Div ID=\"Results\">"
                                                   "did not match any docUments\r\n<ol>tail<");
        const QString text = QString::fromLatin1(bytes);
        {
            const FoldedSearch::PreparedText prepared(text, bytes);
            ExpectAnswersOfUpperCasedCopy(text);
            ExpectAnswersOfUpperCasedCopy(QStringView(text).sliced(33, 50));
        }
        const QString sample = SampleText();
        const FoldedSearch::PreparedText prepared(sample, bytes);
        ExpectAnswersOfUpperCasedCopy(sample);
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}

// Plain ASCII bytes become their units, one for one, at any length and by
// any step; a byte outside ASCII anywhere, at a step's edges too, turns the
// bytes away and leaves the text as it was.
TEST(FoldedSearch, WidensPlainAsciiAndTurnsAwayAnyOtherByte)
{
    QByteArray ascii;
    for (int i = 0; i < 300; ++i)
        ascii += static_cast<char>(i % 128);
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        for (const qsizetype size : {0, 1, 15, 16, 17, 63, 64, 65, 130, 300}) {
            QString text;
            ASSERT_TRUE(FoldedSearch::WidenAscii(ascii.first(size), &text)) << size;
            EXPECT_EQ(text, QString::fromLatin1(ascii.first(size))) << size;
        }
        for (const qsizetype at : {0, 15, 16, 63, 64, 127, 128, 299}) {
            QByteArray bytes = ascii;
            bytes[at] = static_cast<char>(0xc3);
            QString text = QStringLiteral("kept");
            EXPECT_FALSE(FoldedSearch::WidenAscii(bytes, &text)) << at;
            EXPECT_EQ(text, QStringLiteral("kept"));
        }
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}

namespace {

// A page long enough for its markers to be searched over long stretches:
// one at its very start and one at its very end, one that occurs more often
// than the occurrences kept, overlapping occurrences, letters outside ASCII
// that upper-case into it, and units far above it.
QString PageWithMarkersAtItsEdges()
{
    const QString filler = QStringLiteral("cheap blue widgets in every size, delivered fast. ").repeated(100);
    QString page = QStringLiteral("captcha") + filler + QStringLiteral("<!--results--> aaaa ın ſtock ") +
                   QString::fromUtf8("Ссылка ДАЛЕЕ über ") + filler;
    for (int i = 0; i < 6; ++i)
        page += QStringLiteral("Did Not Match ") + filler.first(300 + i);
    return page + QStringLiteral("Our servers are busy") + filler + QStringLiteral("unusual traffic");
}

} // namespace

// Markers searched over long stretches of one prepared text are found ahead
// in the next: their answers, from any position and in views anywhere in the
// text, stay those of the upper-cased copy, also when more markers share the
// screen than it has groups, when the next text holds other markers, and
// when it is the same text again.
TEST(FoldedSearch, MarkersFoundAheadAnswerAsTheTextDoes)
{
    const QStringList markers = {
        QStringLiteral("CAPTCHA"),             QStringLiteral("UNUSUAL TRAFFIC"),
        QStringLiteral("DID NOT MATCH"),       QStringLiteral("IN STOCK"),
        QStringLiteral("<!--RESULTS-->"),      QStringLiteral("SHOWING RESULTS FOR"),
        QStringLiteral("<TABLE ID=RESULTS>"),  QStringLiteral("AAA"),
        QStringLiteral("OUR SERVERS ARE BUSY"), QStringLiteral("<!-- BM_UNPARSED_PAGE_START_MARKER -->"),
        QString::fromUtf8("ÜBER"),             QStringLiteral("ILL"),
        QStringLiteral("FAST. CHEAP"),
    };
    const QString page = PageWithMarkersAtItsEdges();
    const QString otherPage = QStringLiteral("unusual traffic ") +
                              QStringLiteral("no markers of the last page but this one, cheap. ").repeated(200) +
                              QStringLiteral("aaaaaaa");
    const auto expectAnswers = [&markers](QStringView text) {
        const QString upper = CaseFold::ToUpper(text);
        for (const QString& marker : markers) {
            QList<qsizetype> froms = {0, 1, text.size() / 2, text.size() - marker.size(), text.size()};
            for (qsizetype at = upper.indexOf(marker); at >= 0; at = upper.indexOf(marker, at + 1))
                froms << at << at + 1;
            for (const qsizetype from : froms)
                ASSERT_EQ(FoldedSearch::IndexOf(text, marker, from), QStringView(upper).indexOf(marker, from))
                    << marker.toStdString() << " from " << from;
        }
    };
    const auto expectAnswersInViews = [&](const QString& text) {
        expectAnswers(text);
        for (const qsizetype start : {qsizetype(1), qsizetype(4100), text.size() / 2})
            for (const qsizetype end : {text.size(), text.size() - 1, text.size() - 20})
                expectAnswers(QStringView(text).sliced(start, end - start));
    };
    // Every marker more often than the occurrences kept, all near the start.
    QString crowded = markers.join(QLatin1Char(' ')).toLower().repeated(5) +
                      QStringLiteral("and then nothing of them. ").repeated(400);
    for (const QString& text : {page, QString(page), page, otherPage, QString(page), crowded, QString(crowded)}) {
        const FoldedSearch::PreparedText prepared(text);
        expectAnswersInViews(text);
    }
}

// The copy made while widening serves the prepared text of those bytes at
// any length (the steps' edges too); bytes widened for another text, or let
// go by a later widening, are not taken for the text prepared.
TEST(FoldedSearch, APreparedTextOfWidenedBytesAnswersAsTheTextDoes)
{
    const QByteArray sample = QByteArrayLiteral("<Div ID=\"Results\">did not match any docUments\r\n<ol>cheap, "
                                                "blue Widgets in every size [delivered fast]. `{z}` @tail<");
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        for (const qsizetype size : {0, 1, 63, 64, 65, 127, 128, 130, 333}) {
            const QByteArray bytes = sample.repeated(4).right(size);
            QString text;
            ASSERT_TRUE(FoldedSearch::WidenAsciiToPrepare(bytes, &text));
            const FoldedSearch::PreparedText prepared(text, bytes);
            ExpectAnswersOfUpperCasedCopy(text);
        }
        // Widened for other bytes of the same length, then these prepared.
        const QByteArray bytes = sample.repeated(3);
        QByteArray other = bytes;
        other.replace("did not match", "DID NOT FIND ");
        QString text;
        QString otherText;
        ASSERT_TRUE(FoldedSearch::WidenAscii(bytes, &text));
        ASSERT_TRUE(FoldedSearch::WidenAsciiToPrepare(other, &otherText));
        {
            const FoldedSearch::PreparedText prepared(text, bytes);
            ExpectAnswersOfUpperCasedCopy(text);
        }
        // Widened to prepare, another widening meanwhile, then prepared.
        ASSERT_TRUE(FoldedSearch::WidenAsciiToPrepare(other, &otherText));
        ASSERT_TRUE(FoldedSearch::WidenAscii(bytes, &text));
        const FoldedSearch::PreparedText prepared(otherText, other);
        ExpectAnswersOfUpperCasedCopy(otherText);
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}

// The text of plain ASCII bytes, read in place, answers as its units do: for
// needles of every kind (small letters, units outside ASCII, letters whose
// other forms lie outside ASCII such as I, S and K, the units beside the
// letters such as '@', '[', '`' and '{'), from any position, at the edges of
// every step, by every screen.
TEST(FoldedSearch, PlainAsciiBytesAnswerAsTheirUnits)
{
    const QByteArray sample = QByteArrayLiteral("<Div ID=\"Results\">did not match any docUments\r\n<ol>in stock, "
                                                "Kelvin's [blue] Widgets @ `every` {size}\t\x01\x7f tail<");
    QByteArray everyByte;
    for (int i = 0; i < 128; ++i)
        everyByte += static_cast<char>(i);
    const QStringList needles = {
        QStringLiteral("<DIV ID=\"RESULTS\">"), QStringLiteral("DID NOT MATCH ANY DOCUMENTS"), QStringLiteral("IN STOCK"),
        QStringLiteral("KELVIN'S"),           QStringLiteral("[BLUE]"),  QStringLiteral("@ `EVERY` {SIZE}"),
        QStringLiteral("`"),                  QStringLiteral("@"),       QStringLiteral("{"),
        QStringLiteral("["),                  QStringLiteral("\x7f"),    QStringLiteral("\t\x01"),
        QStringLiteral("TAIL<"),              QStringLiteral("TAIL<X"),  QStringLiteral("widgets"),
        QString::fromUtf8("\u0130N STOCK"),   QString::fromUtf8("\u212aELVIN"), QString::fromUtf8("DOCUMENTS\u00c4"),
        QStringLiteral("E"),                  QStringLiteral("<"),       QString(),
    };
    for (const auto screening : AllScreenings) {
        SCOPED_TRACE(static_cast<int>(screening));
        FoldedSearch::LimitScreening(screening);
        for (const qsizetype size : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 333}) {
            for (const QByteArray& source : {sample, everyByte}) {
                const QByteArray bytes = source.repeated(4).right(size);
                const QLatin1StringView ascii(bytes.constData(), bytes.size());
                const QString text = QString::fromLatin1(bytes);
                const QString upper = CaseFold::ToUpper(text);
                QStringList all = needles;
                for (qsizetype at = 0; at + 1 <= text.size(); at += 5)
                    all << upper.mid(at, 1 + at % 11);
                for (const QString& needle : std::as_const(all)) {
                    for (const qsizetype from : {qsizetype(0), qsizetype(1), size / 2, size - 40, size - 20, size - 1,
                                                 size, size + 1, qsizetype(-3), -size - 1}) {
                        ASSERT_EQ(FoldedSearch::IndexOfAscii(ascii, needle, from),
                                  FoldedSearch::IndexOf(text, needle, from))
                            << needle.toStdString() << " from " << from << " in " << size;
                    }
                }
            }
        }
    }
    FoldedSearch::LimitScreening(FoldedSearch::Screening::Widest);
}
