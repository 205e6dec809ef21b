// The HTML scan over the nine saved result pages of the real engines, read
// as top pages: the scanner's counts per page, and its title, META
// description, addresses and image texts against gumbo's reading of the same
// bytes, both put through the same word stage.
#include "core/html_char_encoding.h"
#include "critic/critic_analyzer.h"
#include "critic/critic_area_types.h"
#include "tests/support/qstring_printer.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <gumbo.h>

namespace {

QByteArray RealPageBytes(const QString& name)
{
    QFile file(QStringLiteral(RANKWRIGHT_FIXTURES_DIR "/serp/pages/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page as the page loader hands it to the scan: "&lt; " made a blank and
// the entities decoded.
QString RealPageAsLoaded(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("&lt; "), QStringLiteral(" "), Qt::CaseInsensitive);
    return modHTMLCharEncoding::DecodeEntities(text);
}

// What gumbo reads of a page.
struct GumboReading {
    QString title;
    bool titleSeen = false;
    QStringList descriptions;
    QStringList addresses; // HREF values of A-named elements, in page order
    QStringList altTexts;  // ALT values of IMG and A-named elements
};

QString GumboValueOf(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

bool GumboHasAttribute(const GumboElement& element, const char* name)
{
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

QString GumboTagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

void GumboWalk(const GumboNode* node, GumboReading& reading)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement& element = node->v.element;
    const QString tag = GumboTagName(element);
    if (element.tag == GUMBO_TAG_TITLE && !reading.titleSeen) {
        reading.titleSeen = true;
        for (unsigned i = 0; i < element.children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                reading.title += QString::fromUtf8(child->v.text.text);
        }
    }
    if (element.tag == GUMBO_TAG_META &&
        GumboValueOf(element, "name").compare(QLatin1StringView("description"), Qt::CaseInsensitive) == 0)
        reading.descriptions << GumboValueOf(element, "content");
    const bool aNamed = tag.startsWith(u'a');
    if (aNamed && GumboHasAttribute(element, "href"))
        reading.addresses << GumboValueOf(element, "href");
    if ((aNamed || element.tag == GUMBO_TAG_IMG) && GumboHasAttribute(element, "alt"))
        reading.altTexts << GumboValueOf(element, "alt");
    for (unsigned i = 0; i < element.children.length; ++i)
        GumboWalk(static_cast<const GumboNode*>(element.children.data[i]), reading);
}

GumboReading ReadWithGumbo(const QByteArray& bytes)
{
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), static_cast<size_t>(bytes.size()));
    GumboReading reading;
    GumboWalk(output->root, reading);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return reading;
}

// Gumbo's texts put through the word stage as the scan hands them over, one
// run each, so that both sides are compared as the page model keeps them.
struct RealPageWordStage {
    CCriticAnalyzer analyzer;
    CCriticDocument* doc = nullptr;
    RealPageWordStage()
    {
        analyzer.SetSearchPhrase(QStringLiteral("TEST KEYWORD"));
        analyzer.Documents().SetSearchWords(QStringLiteral("TEST KEYWORD"));
        doc = analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
    }
    void Hand(bool CCriticAnalyzer::ScanFlags::*flag, const QString& text)
    {
        analyzer.Scan = {};
        analyzer.Scan.*flag = true;
        analyzer.ParseString(*doc, text.trimmed(), 0, false);
    }
};

// An address as the scan hands it over: from after "http://" (else
// "mailto:") when the value holds one, up to its first quote.
QString AddressAsHandedOver(QString href)
{
    for (const QLatin1StringView scheme : {QLatin1StringView("http://"), QLatin1StringView("mailto:")}) {
        const qsizetype at = href.indexOf(scheme, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            href = href.mid(at + scheme.size());
            break;
        }
    }
    const qsizetype quote = href.indexOf(QRegularExpression(QStringLiteral("[\"']")));
    return quote >= 0 ? href.left(quote) : href;
}

// The scanner's figures of one page. Areas: Title, Meta Description,
// Heading, Link Text, Url, Alt, Comment, Body Text.
struct RealPageCounts {
    const char* page;
    QList<qint32> runs;
    float words;
    QList<float> fullMatches;
    QString properties;
};

QString RealPageProperties(const CCriticDocument& doc)
{
    return QStringLiteral("html %1 head %2 body %3 frames %4 controls %5 refresh %6 js %7 vbs %8 java %9 "
                          "hiddeninput %10 hiddentext %11 commas %12 ucase %13")
        .arg(doc.HasHtmlTag)
        .arg(doc.HasHeadTag)
        .arg(doc.HasBodyTag)
        .arg(doc.HasFrames)
        .arg(doc.HasControls)
        .arg(doc.HasMetaRefreshTag)
        .arg(doc.HasJScript)
        .arg(doc.HasVBScript)
        .arg(doc.HasJava)
        .arg(doc.HasHiddenInputFields)
        .arg(doc.HasHiddenText)
        .arg(doc.HasCommasInKeywords)
        .arg(doc.HasUCaseInKeywords);
}

const qint32 RealPageAreas[] = {CriticArea::Title, CriticArea::MetaDescription, CriticArea::Heading,
                                CriticArea::LinkText, CriticArea::Url, CriticArea::Alt, CriticArea::Comment,
                                CriticArea::BodyText};

// Where the readings part, the rules explain it, and the word stage makes
// both sides alike:
// - "&amp;" is no entity of the page loader, so the scan sees "&amp;" where
//   gumbo reads "&"; both become one blank in the word stage.
// - Every SCRIPT that names no VBScript counts as JavaScript, inline or
//   loaded from a file, and so does the first tag with an event handler
//   (onclick=...) of a page without a script before it.
// - An address or image text that the word stage leaves empty ("#",
//   "javascript:void(0)", alt="") records no run on either side.
// - None of the nine pages has a META description: both readings are empty.
// - Google's and DuckDuckGo's META refresh inside NOSCRIPT is counted.
TEST(HtmlScanRealPagesTest, CountsAndTextsAgainstGumbo)
{
    const QList<RealPageCounts> pages = {
        {"bing/page1.html", {1, 0, 3, 67, 70, 1, 6, 1}, 2918, {1.0f, 0.0f, 1.0f, 12.0f, 56.0f, 0.0f, 0.0f, 8.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 0 js 10 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"bing/page2.html", {1, 0, 3, 78, 81, 1, 6, 1}, 3098, {1.0f, 0.0f, 1.0f, 14.5f, 65.5f, 0.0f, 0.0f, 10.5f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 0 js 11 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"bing/page3.html", {1, 0, 3, 73, 75, 1, 6, 1}, 3035, {1.0f, 0.0f, 1.0f, 13.5f, 65.0f, 0.0f, 0.0f, 6.5f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 0 js 10 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"duckduckgo/page1.html", {1, 0, 8, 78, 93, 0, 0, 1}, 918, {1.0f, 0.0f, 0.0f, 5.5f, 39.5f, 0.0f, 0.0f, 18.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 14 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"duckduckgo/page2.html", {1, 0, 8, 135, 169, 0, 0, 1}, 2189, {1.0f, 0.0f, 0.0f, 15.0f, 102.5f, 0.0f, 0.0f, 44.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 14 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"duckduckgo/page3.html", {1, 0, 8, 287, 369, 0, 0, 1}, 5376, {1.0f, 0.0f, 0.0f, 36.5f, 229.5f, 0.0f, 0.0f, 110.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 15 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"google/page1.html", {1, 0, 22, 105, 100, 16, 29, 1}, 804, {1.0f, 0.0f, 5.0f, 7.5f, 69.5f, 0.5f, 0.0f, 16.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 15 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"google/page2.html", {1, 0, 20, 74, 71, 1, 25, 1}, 661, {1.0f, 0.0f, 4.5f, 5.5f, 52.0f, 0.0f, 0.0f, 14.5f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 13 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
        {"google/page3.html", {1, 0, 17, 74, 70, 2, 25, 1}, 530, {1.0f, 0.0f, 7.0f, 4.5f, 42.5f, 1.0f, 0.0f, 12.0f},
         QStringLiteral("html 1 head 1 body 1 frames 0 controls 0 refresh 1 js 11 vbs 0 java 0 hiddeninput 1 hiddentext 0 commas 0 ucase 0")},
    };
    for (const RealPageCounts& row : pages) {
        const QString page = QString::fromLatin1(row.page);
        const QByteArray bytes = RealPageBytes(page);
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(page);
        CCriticAnalyzer analyzer;
        analyzer.SetSearchPhrase(QStringLiteral("TEST KEYWORD"));
        analyzer.Documents().SetSearchWords(QStringLiteral("TEST KEYWORD"));
        CCriticDocument& doc = *analyzer.Documents().NewDocument(CriticDocumentType::TopXX);
        analyzer.SetPageText(RealPageAsLoaded(bytes));
        analyzer.ParseMainLoop(doc);
        analyzer.ParseString(doc, QString(), CriticArea::BodyText, true);

        const GumboReading gumbo = ReadWithGumbo(bytes);
        RealPageWordStage expected;
        expected.Hand(&CCriticAnalyzer::ScanFlags::m_bInTitle, gumbo.title);
        for (const QString& description : gumbo.descriptions)
            expected.Hand(&CCriticAnalyzer::ScanFlags::m_bInMetaDescription, description);
        for (const QString& href : gumbo.addresses)
            expected.Hand(&CCriticAnalyzer::ScanFlags::m_bInUrl, AddressAsHandedOver(href));
        for (const QString& alt : gumbo.altTexts)
            expected.Hand(&CCriticAnalyzer::ScanFlags::m_bInAlt, alt);

        EXPECT_EQ(doc.AccumTitle.toStdString(), expected.doc->AccumTitle.toStdString()) << qPrintable(page);
        EXPECT_EQ(doc.AccumMetaDescription.toStdString(), expected.doc->AccumMetaDescription.toStdString())
            << qPrintable(page);
        EXPECT_EQ(doc.AccumURL.toStdString(), expected.doc->AccumURL.toStdString()) << qPrintable(page);
        EXPECT_EQ(doc.AccumAlt.toStdString(), expected.doc->AccumAlt.toStdString()) << qPrintable(page);

        QList<qint32> runs;
        QList<float> matches;
        for (const qint32 type : RealPageAreas) {
            const CCriticDocumentArea* area = doc.Areas().Find(type);
            runs << qint32(area ? area->Runs().size() : 0);
            matches << (area ? area->FullMatchCount() : 0.0f);
        }
        EXPECT_EQ(runs, row.runs) << row.page;
        EXPECT_FLOAT_EQ(doc.WordCount(), row.words) << row.page;
        EXPECT_EQ(matches, row.fullMatches) << row.page;
        EXPECT_EQ(RealPageProperties(doc).toStdString(), row.properties.toStdString()) << row.page;
    }
}

} // namespace
