/*
 * Builds one web page from a template and the form's entries. Generate runs the steps in order: it
 * settles the output paths, reads the template, has FillTemplate put in the texts, writes the
 * page, and only then updates the stores and calls AfterBuild. The steps share the entries (m_e),
 * the prepared keyword texts (m_texts) and the form (m_form), and m_pagePath passes from Generate
 * to AfterBuild. A stop or a refusal ends the build before the page is written, though an image
 * may already have been copied or the template upgraded.
 */
#include "builder/build_page_command.h"

#include "builder/engine_defaults.h"
#include "builder/generator_entries.h"
#include "builder/keywords.h"
#include "builder/page_file.h"
#include "builder/page_html.h"
#include "builder/placeholder_fill.h"
#include "core/common_module.h"
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/mod_analyzer.h"
#include "core/file_helpers.h"
#include "core/status_line.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/custom_message_box.h"
#include "services/global_stores.h"

#include <QFileInfo>

namespace {

QString Text(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

QString Html(const QString& text)
{
    return PageHtml::ConvertTextToHtml(text);
}

// True when both paths name one existing file.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // canonicalFilePath is empty for a missing file, so without this test two missing files would
    // count as the same one. For existing files it resolves links and "..", so different spellings
    // of one path match.
    if (!fa.exists() || !fb.exists())
        return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

QString BuildPageCommand::LastUsedValuesFile()
{
    return CommonProcs::LookUpFile(CommonProcs::JoinPath(GlobalModule::DataFolder(), QStringLiteral("scdata40.dat")));
}

void BuildPageCommand::FillAnalysisRequest(const GeneratorEntries& e, const QString& path, CAnalyzerInfo& request)
{
    request.Page_URLIn.clear();
    request.Page_FilePath_Name = path;
    request.Page_DomainName = e.DomainName.trimmed();
    request.Page_OriginalLocation = path;
    // Pages left from an earlier use of the request must not be compared with this one.
    request.ComparisonPages.Clear();
    const QString keywords = KeywordTexts::BasketKeywords(e.KeywordsText);
    // Only the part before the first comma and space is analyzed: "red shoes, boots" gives "red
    // shoes".
    request.Page_SearchKeywords = keywords.section(QStringLiteral(", "), 0, 0).trimmed();
    request.Page_SearchEngine = e.SearchEngine.trimmed();
    request.Page_PartialMatch = 0;
    request.Page_Summarize = 1;
    request.CompareToEngineStats = true;
    request.ActionChoice = 1;
    request.AnalyzeRequest = 2;
}

QString BuildPageCommand::FirstFourKeywords() const
{
    QStringList list;
    // Only slots 0 to 3 count, and an empty one is skipped without a later keyword moving up: "a",
    // "", "c", "d" and a fifth "e" give "a, c, d". With all four empty the result is empty.
    for (int i = 0; i <= 3; ++i) {
        if (!m_texts.KeywordText()[i].isEmpty())
            list.append(m_texts.KeywordText()[i]);
    }
    return list.join(QStringLiteral(", "));
}

BuildPageCommand::Outcome BuildPageCommand::Generate()
{
    // A 2.
    if (!YieldAndCheckStop())
        return Outcome::Stopped;
    // Must run before FillTemplate and RememberLastUsed, which read the keyword texts from
    // m_texts.
    m_texts.SetupKeywordsForOutput();
    // A 3.
    const QString folder = OutputFolder(m_e.OutputDirectory);
    // The folder actually used goes back into the entries, and the form is told only when it
    // differs from what was entered.
    if (folder != m_e.OutputDirectory) {
        m_e.OutputDirectory = folder;
        m_form.EntriesChanged();
    }
    // Kept with its %1 in place for several messages. QString::replace changes the string it is
    // called on, so each use works on a copy.
    const QString cannotWrite = Text(4891, QStringLiteral("Unable to open %1 for output!"));
    const QString fileError = Text(501, QStringLiteral("File Error"));
    // A 4. The image goes next to the page; never through a link.
    if (!m_e.Image.isEmpty()) {
        const QString copy = folder + CommonProcs::FileNamePart(m_e.Image);
        if (PageFile::IsSymbolicLink(copy)) {
            Fail(QString(cannotWrite).replace(QStringLiteral("%1"), copy), fileError, 4, GeneratorControl::Image);
            return Outcome::Refused;
        }
        // The image has to lie beside the page because FillTemplate writes only its file name into
        // the page. It is copied when the check answers false for that name in the folder and the
        // source is a regular file. Otherwise the build goes on without copying.
        if (!ModAnalyzer::CheckForExistance(folder, CommonProcs::FileNamePart(m_e.Image), false) &&
            PageFile::IsRegularFile(m_e.Image))
            modSerpcompass::FileCopy(m_e.Image, copy, true);
    }
    // A 5, A 6.
    m_pagePath = folder + m_e.PageName.trimmed();
    // Writing over the template would lose its placeholders for later builds, so a page path that
    // leads to the same file is refused, however it is spelled. An empty page name leaves just the
    // folder, which the directory test catches.
    if (PageFile::IsSymbolicLink(m_pagePath) || SameFile(m_pagePath, m_e.Template) || QFileInfo(m_pagePath).isDir()) {
        Fail(QString(cannotWrite).replace(QStringLiteral("%1"), m_pagePath), fileError, 1, GeneratorControl::Page);
        return Outcome::Refused;
    }
    // The question comes only when Prompt[5] is 0. With another value an existing page is replaced
    // without asking.
    if (m_e.Prompt[5] == 0 && QFileInfo::exists(m_pagePath)) {
        const QString question =
            m_pagePath
            + Text(4901, QStringLiteral("\r\nFile name already exists. Do you wish to overwrite it? Any changes made "
                                        "to the page outside of the Page Builder will be lost."));
        if (Prompt::Message(question, PromptButtons::YesNo, PromptIcon::Question,
                            Text(10970, QStringLiteral("File Exists")), 2)
            != PromptAnswer::Yes) {
            BackTo(1, GeneratorControl::Page);
            return Outcome::Refused;
        }
    }
    // B. The template.
    PageFile templateFile;
    // templateFile stays in use to the end of the build: its Read fixes the encoding in which the
    // upgraded template and the finished page are written.
    const PageFile::ReadResult read = templateFile.Read(m_e.Template);
    if (read == PageFile::ReadResult::NotOpened) {
        Prompt::Message(Text(4885, QStringLiteral("Unable to open template file %1 for input!"))
                            .replace(QStringLiteral("%1"), m_e.Template),
                        PromptButtons::Ok, PromptIcon::Exclamation, fileError);
        m_form.EnableControls();
        m_form.StateChange(false);
        GlobalModule::SetStatus(QString());
        return Outcome::Refused;
    }
    QString text = templateFile.Text();
    // The length is counted in decoded characters, not bytes: 99 are refused and 100 pass. After
    // TooLarge the text is empty, as Read clears it first.
    if (read == PageFile::ReadResult::TooLarge || text.size() < 100) {
        Prompt::Message(Text(4886, QStringLiteral("Template file %1 did not read properly, or is not properly "
                                                  "formatted!  You may wish to restore the default template."))
                            .replace(QStringLiteral("%1"), m_e.Template),
                        PromptButtons::Ok, PromptIcon::Exclamation, Text(4887, QStringLiteral("Invalid Template")));
        m_form.EnableControls();
        m_form.StateChange(false);
        GlobalModule::SetStatus(QString());
        m_form.ShowPane(7);
        m_form.SetFocusTo(GeneratorControl::DefaultTemplateButton);
        return Outcome::Refused;
    }
    // C. The copyright placeholder offer.
    const QString dontPrompt = CommonModule::ToUpperCase(
        CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                 QStringLiteral("DontPromptCopyright"))
            .trimmed());
    if (dontPrompt != QStringLiteral("YES") && !text.contains(QStringLiteral("{year}"), Qt::CaseInsensitive)
        && (text.contains(QStringLiteral("Copyright 2000"), Qt::CaseInsensitive)
            || text.contains(QStringLiteral("Copyright 2001"), Qt::CaseInsensitive))) {
        CustomMessageBox& box = CommonProcs::CustomDialog();
        box.SetCheckBoxText(Text(8721, QStringLiteral("&Do not prompt again")));
        box.SetCheckBoxValue(0);
        const int button = box.ShowCustom(
            Text(4888, QStringLiteral("The latest version of Page Builder now allows for the copyright date on the "
                                      "page to be automatically generated based on the current year.  This is "
                                      "performed by using the {year} placeholder in the Page Builder template.  "
                                      "Shall I upgrade your template to default the copyright based on the current "
                                      "year?")),
            Text(4889, QStringLiteral("Enable Copyright Placeholder?")), 2,
            {Text(8736, QStringLiteral("&Yes")), Text(8737, QStringLiteral("&No"))});
        // The check box counts whichever button was pressed, so a user can answer No and not be
        // asked again.
        if (box.CheckBoxValue() == 1)
            CommonProcs::WriteSetting(CommonProcs::SettingsFile(), QStringLiteral("Generator"),
                                      QStringLiteral("DontPromptCopyright"), QStringLiteral("YES"));
        if (button == 1) {
            const QString upgraded = Text(4890, QStringLiteral("Copyright {year}"));
            text.replace(QStringLiteral("Copyright 2000"), upgraded, Qt::CaseInsensitive);
            text.replace(QStringLiteral("Copyright 2001"), upgraded, Qt::CaseInsensitive);
            // Written whole, in the template's own encoding; a template that
            // is a link stays as it is.
            templateFile.Write(m_e.Template, text);
        }
        // The check box is cleared again because AfterBuild gets its dialog from the same
        // CustomDialog call and wants none.
        box.SetCheckBoxValue(0);
        box.SetCheckBoxText(QString());
    }
    // D.
    GlobalModule::SetStatus(Text(4892, QStringLiteral("Generating %1")).replace(QStringLiteral("%1"),
                                                                                m_e.PageName.trimmed()));
    // E.
    bool overflowed = false;
    // FillTemplate answers false for three reasons. A stop is looked for first, then an overflow,
    // which gets its message here. What is left is an empty title, for which FillTemplate has
    // already sent the user to the title field, so nothing more is shown.
    if (!FillTemplate(text, overflowed)) {
        if (m_e.StopBuild)
            return Outcome::Stopped;
        if (overflowed) {
            Prompt::Message(
                QStringLiteral("The page %1 was not written: filling its placeholders made it longer than %2 "
                               "characters (16 MB). A placeholder inside one of the page's texts, such as {body} in "
                               "the title or a keyword placeholder in a keyword, repeats that text again and again.")
                    .arg(m_pagePath)
                    .arg(PageFile::MaxSize),
                PromptButtons::Ok, PromptIcon::Exclamation, QStringLiteral("Page Too Large"));
            m_form.EnableControls();
            m_form.StateChange(false);
            GlobalModule::SetStatus(QString());
            m_form.ShowPane(1);
            m_form.SetFocusTo(GeneratorControl::Page);
        }
        return Outcome::Refused;
    }
    // I 1. The page, whole or not at all.
    QString why;
    // The page is written before either store is touched, so a failed write leaves no entry for a
    // page that was not made.
    if (!templateFile.Write(m_pagePath, text, &why)) {
        Prompt::Message(QString(cannotWrite).replace(QStringLiteral("%1"), m_pagePath), PromptButtons::Ok,
                        PromptIcon::Exclamation, fileError);
        m_form.EnableControls();
        m_form.StateChange(false);
        GlobalModule::SetStatus(QString());
        return Outcome::Refused;
    }
    // I 2.
    m_form.EnableControls();
    m_form.StateChange(false);
    GlobalModule::SetStatus(QString());
    // A 1, once the page is there: the optimized-pages list, added to
    // without reading it.
    if (m_writeStores && m_e.AddPage != 0)
        CKeywords::AddPage(m_e.DomainName, m_aKeywords.mid(0, 4), m_e.PageName, m_e.SearchEngine);
    // I 3.
    if (m_writeStores)
        RememberLastUsed();
    // I 4, I 5.
    m_form.ShowPane(1);
    // The focus goes to the first of domain name and output folder that is still empty, else to
    // the page name.
    if (m_e.DomainName.isEmpty())
        m_form.SetFocusTo(GeneratorControl::DomainName);
    else if (m_e.OutputDirectory.isEmpty())
        m_form.SetFocusTo(GeneratorControl::OutputDirectory);
    else
        m_form.SetFocusTo(GeneratorControl::Page);
    m_form.Yield();
    m_form.BringToFront();
    // J.
    AfterBuild();
    return Outcome::Built;
}

// Replaces the placeholders in a fixed order, and the order matters: text put in by one step is
// open to the later ones. A title holding {body} takes in the body, while {title} is not looked
// for again once the body is in. The keyword placeholders come last so that they are also filled
// inside the title, heading and body. On false the caller must not write the page.
bool BuildPageCommand::FillTemplate(QString& page, bool& overflowed)
{
    // The page keeps the line ends of its template: what the fill inserts
    // with CR LF (the keyword lists, the body's paragraphs) follows them.
    const bool crLf = page.contains(QStringLiteral("\r\n"));
    PlaceholderFill fill(page, PageFile::MaxSize);
    // Escaped once here, as it goes into an HTML comment and into the quoted ALT attribute.
    const QString firstFour = PageHtml::EscapeText(FirstFourKeywords());
    // 1.
    fill.Replace(QStringLiteral("{comment}"),
                 m_e.GeneratorOptions[3] == 1 ? QStringLiteral("<!-- ") + firstFour + QStringLiteral(" -->") : QString());
    if (!YieldAndCheckStop())
        return false;
    // 2. and F.
    QString title;
    // No title at all is allowed, and the page then has no title tag. A title of blanks only, or
    // one the engine's limits cut down to nothing, ends the build below instead.
    if (!m_e.Title.isEmpty()) {
        title = m_e.Title.trimmed();
        if (!title.isEmpty()) {
            // The limits come from the chosen engine's values as text, with "0" as the default,
            // and are rounded to whole numbers.
            const qint16 maxChars = KeywordTexts::RoundedValue(
                m_texts.EngineValue(QStringLiteral("Title Max Length in characters"), QStringLiteral("0")));
            const qint16 maxWords = KeywordTexts::RoundedValue(
                m_texts.EngineValue(QStringLiteral("Title Max Length in words"), QStringLiteral("0")));
            qint16 noRepeats = 999;
            title = m_texts.ApplyEngineLimits(title, maxChars, maxWords, noRepeats, true);
        }
        if (title.isEmpty()) {
            m_form.EnableControls();
            GlobalModule::SetStatus(QString());
            m_form.ShowPane(4);
            m_form.SetFocusTo(GeneratorControl::Title);
            return false;
        }
    }
    fill.Replace(QStringLiteral("{title}"),
                 title.isEmpty() ? QString() : QStringLiteral("<TITLE>") + Html(title) + QStringLiteral("</TITLE>"));
    // The meta tags are refreshed before the steps below read them. The stop flag is tested again
    // afterwards, so that a stop set in the meantime ends the build here.
    EngineDefaults::RefreshMetaTags(m_form);
    m_form.EntriesChanged();
    if (m_e.StopBuild)
        return false;
    // 3. to 9.
    fill.Replace(QStringLiteral("{metakeywords}"), m_e.MetaKeywordCheck != 0 ? m_e.MetaKeywordTag.trimmed() : QString());
    // A description tag with nothing in it tells an engine nothing: the page goes without one.
    const QString descriptionTag = m_e.MetaDescTag.trimmed();
    // Only the start and end of the tag with nothing between them count as empty, letter case
    // aside.
    const bool emptyDescription =
        descriptionTag.compare(KeywordTexts::DescriptionTagStart() + KeywordTexts::TagEnd(), Qt::CaseInsensitive) == 0;
    fill.Replace(QStringLiteral("{metadescription}"),
                 m_e.MetaDescriptionCheck != 0 && !emptyDescription ? descriptionTag : QString());
    fill.Replace(QStringLiteral("{backgroundcolor}"), PageHtml::EscapeText(m_e.BackgroundColor));
    fill.Replace(QStringLiteral("{textcolor}"), PageHtml::EscapeText(m_e.TextColor));
    fill.Replace(QStringLiteral("{heading}"),
                 m_e.HeadingCheck != 0 ? QStringLiteral("<H1 align=\"center\">") + Html(m_e.Heading.trimmed())
                         + QStringLiteral("</H1>")
                                       : QString());
    const QString altTag = QStringLiteral("ALT=\"") + firstFour + QStringLiteral("\"");
    QString image;
    // Without an image {image} is simply removed. Option 4 governs the ALT text in both places,
    // inside the image tag and for {alttag} on its own.
    if (!m_e.Image.isEmpty()) {
        image = QStringLiteral("<P><IMG SRC=\"") + PageHtml::EscapeText(CommonProcs::FileNamePart(m_e.Image))
            + QStringLiteral("\"");
        if (m_e.GeneratorOptions[4] == 1)
            image += QStringLiteral(" ") + altTag;
        image += QStringLiteral("></P>");
    }
    fill.Replace(QStringLiteral("{image}"), image);
    fill.Replace(QStringLiteral("{alttag}"), m_e.GeneratorOptions[4] == 1 ? altTag : QString());
    // 10. The first four keywords, each a link to the site; and every
    // keyword, one item each (no item for a keyword left empty).
    const auto keywordList = [this](int count, bool linked) {
        const QString href = PageHtml::EscapeText(m_e.URL);
        // Without a URL the keywords are listed as plain text, so no link with an empty target is
        // written.
        linked = linked && !m_e.URL.isEmpty();
        QString list = QStringLiteral("<UL>\r\n");
        for (int i = 0; i < count; ++i) {
            const QString& keyword = m_texts.KeywordText()[i];
            if (keyword.isEmpty())
                continue;
            list += QStringLiteral("<LI>");
            if (linked)
                list += QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">");
            list += Html(keyword);
            if (linked)
                list += QStringLiteral("</A>");
            list += QStringLiteral("</LI>");
        }
        list += QStringLiteral("</UL>");
        return list;
    };
    // The list is built only when the template asks for it. The linked list covers slots 0 to 3
    // and the plain one below all seven.
    if (fill.Contains(QStringLiteral("{keywordlist}")))
        fill.Replace(QStringLiteral("{keywordlist}"), keywordList(4, true));
    if (fill.Contains(QStringLiteral("{allkeywordslist}")))
        fill.Replace(QStringLiteral("{allkeywordslist}"), keywordList(7, false));
    // 11. to 14.
    fill.Replace(QStringLiteral("{year}"), Clock::Instance().Now().toString(QStringLiteral("yyyy")));
    fill.Replace(QStringLiteral("{url}"), Html(m_e.URL));
    fill.Replace(QStringLiteral("{company}"), Html(m_e.CompanyName));
    fill.Replace(QStringLiteral("{linktext}"), Html(m_e.LinkingText));
    // 15. and G.
    QString body = PageHtml::ConvertTextToHtml(m_e.Body, true);
    // When the engine's link text frequency is above zero, one occurrence of the first non-empty
    // keyword among the first four becomes a link to the site. This runs before step 16, so a
    // keyword that enters the body through {keyword1} is not there yet to be found.
    if (KeywordTexts::RoundedValue(m_texts.EngineValue(QStringLiteral("Link Text Frequency"), QStringLiteral("0"))) > 0) {
        QString keyword;
        for (int i = 0; i <= 3 && keyword.isEmpty(); ++i)
            keyword = m_aKeywords.at(i);
        const qsizetype at = PageHtml::FindInText(body, keyword);
        if (at >= 0) {
            // The linked words are cut from the body, not taken from the keyword, so the body's
            // own letter case stays. With "red" found at 7, left(7) is followed by the opening
            // tag, mid(7, 3), the closing tag and the rest from 10.
            body = body.left(at) + QStringLiteral("<A HREF=\"") + PageHtml::EscapeText(m_e.URL.trimmed())
                + QStringLiteral("\">") + body.mid(at, keyword.size()) + QStringLiteral("</A>")
                + body.mid(at + keyword.size());
        }
    }
    fill.Replace(QStringLiteral("{body}"), body);
    // 16. The keyword placeholders, each form by its exact letter case.
    for (int n = 1; n <= 7; ++n) {
        // For n = 1 this is "1}", which completes "{keyword1}" and goes with index 0 of the texts.
        // The match must heed letter case: otherwise the first call would take all three forms,
        // and the upper-case and proper-case texts would never be used.
        const QString number = QString::number(n) + QLatin1Char('}');
        fill.Replace(QStringLiteral("{keyword") + number, Html(m_texts.KeywordText()[n - 1]), Qt::CaseSensitive);
        fill.Replace(QStringLiteral("{KEYWORD") + number, Html(m_texts.KeywordUpper()[n - 1]), Qt::CaseSensitive);
        fill.Replace(QStringLiteral("{Keyword") + number, Html(m_texts.KeywordProper()[n - 1]), Qt::CaseSensitive);
    }
    // One test after the last replacement covers all the steps. The page is taken over only when
    // the limit held.
    if (fill.Overflowed()) {
        overflowed = true;
        return false;
    }
    page = fill.TakeText();
    if (crLf) {
        // Everything goes to LF first and then to CR LF, since replacing LF directly would turn an
        // existing CR LF into CR CR LF. One CR LF anywhere in the template is enough to choose
        // this branch.
        page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        page.replace(u'\n', QStringLiteral("\r\n"));
    } else {
        page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return true;
}

void BuildPageCommand::RememberLastUsed()
{
    QStringList slotTexts;
    // Empty slots are kept here, unlike in FirstFourKeywords: "a", "", "c" are joined as "a, , c",
    // so each keyword keeps its position.
    for (const QString& slot : m_texts.KeywordText())
        slotTexts.append(slot);
    CDataStore store;
    store.SetFileName(LastUsedValuesFile());
    store.Load(true);
    // The file is loaded before this and the record named before its values, because
    // SetRecordValue is not told which record it is to change.
    store.AddRecord(m_e.DomainName);
    store.SetRecordValue(QStringLiteral("LastGeneratorTitle"), m_e.Title);
    store.SetRecordValue(QStringLiteral("LastGeneratorKeywords"),
                         KeywordTexts::KeywordsTagStart() + PageHtml::EscapeText(slotTexts.join(QStringLiteral(", ")))
                             + KeywordTexts::TagEnd());
    store.SetRecordValue(QStringLiteral("LastGeneratorDescription"), m_e.MetaDescTag);
    store.Save(false, false);
}

void BuildPageCommand::AfterBuild()
{
    // Values 1 to 3 of Prompt[1] settle the next step without asking; any other value brings up
    // the dialog. Both ways set m_action in the same numbering: 1 views the page, 2 analyzes it, 3
    // shows the tips and 4 closes.
    switch (m_e.Prompt[1]) {
    case 1:
        m_action = 1;
        break;
    case 2:
        m_action = 2;
        break;
    case 3:
        // The setting 3 becomes action 4, not 3: no branch below handles 4, so nothing is opened.
        // The tips can be reached only through the dialog.
        m_action = 4;
        break;
    default: {
        QString text = Text(4902, QStringLiteral("Your page has been created. Page Builder provides only a starting "
                                                 "point to help you design web pages that help you ensure your most "
                                                 "relevant content is being conveyed via the search engines.  For "
                                                 "more information on how to build compelling, content-rich pages, "
                                                 "see the 'Tips for Enhancing Content'.\r\n\r\n"));
        text += Text(4903, QStringLiteral("IMPORTANT: Analyze this page using Rode Zarazi to further optimize it for "
                                          "%1 and your primary keyword."))
                    .replace(QStringLiteral("%1"), m_e.SearchEngine);
        m_action = CommonProcs::CustomDialog().ShowCustom(
            text, Text(4904, QStringLiteral("Page Generation Complete")), 4,
            {Text(4905, QStringLiteral("&View Page")), Text(4906, QStringLiteral("&Analyze in Rode Zarazi")),
             Text(4907, QStringLiteral("&Tips to Enhance Content")), Text(11418, QStringLiteral("&Close"))});
    }
    }
    m_form.Yield();
    if (m_action == 1)
        m_form.ViewPage(m_pagePath);
    else if (m_action == 2)
        m_form.AnalyzeBuiltPage(m_pagePath);
    else if (m_action == 3)
        m_form.ShowHelp(301);
}
