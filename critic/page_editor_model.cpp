/*
 * Keeps the whole page in m_pageText while the text box shows all of it or one window, and keeps
 * the two in step. Edits only raise flags in TextBufferChanged; MergeEdits later writes the box's
 * text into the page, and has to run before the page is searched, saved or shown through another
 * window. FindNext searches m_windowText, the CR LF form of what the box holds, and converts each
 * match to box positions. Page offsets are 0-based, but m_windowEnd is 1-based, with 0 meaning
 * that the box holds the whole page.
 */
#include "critic/page_editor_model.h"

#include "core/common_module.h"
#include "critic/itext_box.h"
#include "platform/prompt.h"

#include <QFileInfo>
#include <algorithm>

qint32 PageEditorModel::BoxPosition(const QString& editorText, qint32 position)
{
    // Only pairs lying wholly before the position count: in "a\r\nb" the "b" is at position 4, so
    // three characters minus one pair give box position 2.
    const qint32 before = std::min<qint32>(position - 1, static_cast<qint32>(editorText.size()));
    qint32 pairs = 0;
    for (qint32 i = 0; i + 1 < before; ++i) {
        if (editorText.at(i) == u'\r' && editorText.at(i + 1) == u'\n')
            ++pairs;
    }
    return before - pairs;
}

QString PageEditorModel::EditorText(const QString& boxText)
{
    return PageEditorFile::Clean(boxText);
}

void PageEditorModel::PutIntoBox(const QString& editorText)
{
    // While this is set TextBufferChanged returns at once, so text placed by the model does not
    // count as an edit.
    m_settingText = true;
    m_box.SetText(QString(editorText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_settingText = false;
    m_windowText = editorText;
}

qint32 PageEditorModel::WindowLength(qint32 offset) const
{
    const qint32 rest = static_cast<qint32>(m_pageText.size()) - offset;
    if (!m_tooLarge || rest <= WindowSize)
        return std::max(rest, 0);
    qint32 length = WindowSize;
    // A window that would end between CR and LF, or inside a surrogate pair, gives up one
    // character (31999 instead of 32000), which then opens the next window.
    const QChar last = m_pageText.at(offset + length - 1);
    const QChar next = m_pageText.at(offset + length);
    if ((last == u'\r' && next == u'\n') || last.isHighSurrogate())
        --length;
    return length;
}

void PageEditorModel::ShowFirstWindow()
{
    m_windowOffset = 0;
    const qint32 length = WindowLength(0);
    PutIntoBox(m_pageText.left(length));
    m_truncated = length < m_pageText.size();
    m_windowEnd = m_truncated ? length + 1 : 0;
}

bool PageEditorModel::LoadEditor(const QString& path, QString* error)
{
    // A box that already holds text keeps it; only the flags and the search are reset.
    if (m_box.Text().isEmpty()) {
        QString text;
        PageEditorFile::Format format;
        // Loading into locals leaves the editor untouched on failure. For a missing file the error
        // text is not set.
        if (!QFileInfo::exists(path) || !PageEditorFile::Load(path, text, format, error))
            return false;
        PageEditorFile::CutAfterDocumentEnd(text);
        m_path = path;
        m_format = format;
        m_pageText = text;
        // Must be set before ShowFirstWindow, because WindowLength limits the length only for a
        // page that is too large.
        m_tooLarge = text.size() > m_capacity;
        if (m_tooLarge) {
            Prompt::Message(CommonModule::GetLocalizedString(
                                8756, QStringLiteral("Some large pages such as this one cannot be loaded into the Page "
                                                     "Editor. However, Rode Zarazi will still analyze the page correctly.")),
                            PromptButtons::Ok, PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(8757, QStringLiteral("Page Too Large for Editor")));
        }
        ShowFirstWindow();
    }
    m_pageModified = false;
    m_editorChanged = false;
    m_saveEnabled = false;
    m_pageSaved = false;
    m_search.Restart();
    m_searchStarted = false;
    return true;
}

void PageEditorModel::TextBufferChanged()
{
    if (m_settingText)
        return;
    // With the changed flag cleared, MergeEdits does nothing for an emptied box and m_pageText
    // stays as it is.
    if (m_box.Text().isEmpty()) {
        m_saveEnabled = false;
        m_pageModified = false;
        m_editorChanged = false;
        return;
    }
    m_saveEnabled = true;
    m_search.ResetPhrase();
    m_pageModified = true;
    m_editorChanged = true;
}

void PageEditorModel::MergeEdits()
{
    if (!m_editorChanged)
        return;
    const QString edited = EditorText(m_box.Text());
    if (!m_truncated) {
        m_pageText = edited;
    } else {
        // Index of the first character behind the window as it was before the edit. With offset
        // 32000 and an edited window of 32010 characters, the new m_windowEnd is 64011.
        const qint32 after = m_windowEnd - 1;
        const QString tail = m_windowEnd > 0 && after < m_pageText.size() ? m_pageText.mid(after) : QString();
        m_pageText = m_pageText.left(m_windowOffset) + edited + tail;
        m_windowEnd = m_windowOffset + static_cast<qint32>(edited.size()) + 1;
        if (edited.size() == m_pageText.size()) {
            m_truncated = false;
            m_windowEnd = 0;
        }
    }
    m_windowText = edited;
    // Positions found in the old text no longer fit the edited one.
    m_search.Restart();
    m_editorChanged = false;
}

bool PageEditorModel::MoveWindow()
{
    const bool modified = m_pageModified;
    MergeEdits();
    // Past the last window m_windowEnd is the page size plus 1, which ends the walk.
    if (!m_truncated || m_windowEnd <= 0 || m_windowEnd > m_pageText.size())
        return false;
    const qint32 start = m_windowEnd - 1;
    // The rest of the page is taken however short it is, unless it is blank.
    if (QStringView(m_pageText).mid(start).trimmed().isEmpty())
        return false;
    const qint32 length = WindowLength(start);
    PutIntoBox(m_pageText.mid(start, length));
    m_windowOffset = start;
    m_windowEnd = start + length + 1;
    // This flag speaks for the whole page and survives the move; m_editorChanged speaks for the
    // box, whose new content is unedited.
    m_pageModified = modified;
    m_editorChanged = false;
    m_search.Restart();
    return true;
}

bool PageEditorModel::SavePageAs(const QString& path)
{
    MergeEdits();
    m_lastSaveError.clear();
    if (!PageEditorFile::Save(path, m_pageText, m_format, &m_lastSaveError))
        return false;
    // The path changes only after a successful write, so a failed "save as" leaves SavePage on the
    // old file.
    m_path = path;
    // A window over a large page goes back to the first one, as after loading.
    if (m_tooLarge) {
        ShowFirstWindow();
        m_search.Restart();
        m_searchStarted = false;
    }
    m_pageModified = false;
    m_editorChanged = false;
    m_saveEnabled = false;
    m_pageSaved = true;
    return true;
}

bool PageEditorModel::SavePage()
{
    if (m_path.isEmpty()) {
        m_lastSaveError = QStringLiteral("no page file");
        return false;
    }
    return SavePageAs(m_path);
}

PageEditorSearch::Outcome PageEditorModel::FindNext(const QString& keyword, const PageEditorSearch::Options& options)
{
    MergeEdits();
    bool first = !m_searchStarted;
    m_searchStarted = true;
    for (;;) {
        PageEditorSearch::Match match;
        const auto outcome = m_search.SearchNext(m_windowText, keyword, options, first, match);
        if (outcome == PageEditorSearch::Outcome::Found) {
            // The end is converted separately, because a match may span line breaks, which count
            // once in the box.
            const qint32 start = BoxPosition(m_windowText, match.position);
            const qint32 end = BoxPosition(m_windowText, match.position + match.length);
            m_box.Select(start, end - start);
            return outcome;
        }
        if (!m_truncated)
            return outcome;
        // The window holds no further match: on to the next one, searched
        // afresh (its regions found again), until the end of the page.
        if (MoveWindow()) {
            first = true;
            continue;
        }
        // At the end of a large page the first window returns and the next call starts afresh.
        const bool modified = m_pageModified;
        ShowFirstWindow();
        m_pageModified = modified;
        m_search.Restart();
        m_searchStarted = false;
        return PageEditorSearch::Outcome::NoMoreMatches;
    }
}
