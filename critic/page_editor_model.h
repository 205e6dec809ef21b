#pragma once

#include "critic/page_editor_file.h"
#include "critic/page_editor_search.h"

#include <QString>

class ITextBox;

// The page editor of the analysis window without its widgets: the page text,
// its flags, Find Next over it and the save back to the file. Positions of
// the editor text count CR LF as two characters; the text box holds one line
// break per line, and the model converts between the two.
//
// A page longer than the text box holds is too large: the box then shows a
// window of at most 32000 characters of it (never splitting a CR LF or a
// surrogate pair), Find Next moves the window on when it holds no further
// match, back to the first window at the end of the page, and edits made in
// a window are merged into the whole page before every search, move and
// save, so the file always receives the whole page.
class PageEditorModel {
public:
    static constexpr qint32 DefaultCapacity = 4'000'000;
    static constexpr qint32 WindowSize = 32000;

    explicit PageEditorModel(ITextBox& box) : m_box(box) {}

    // The characters the text box holds; a longer page is too large (tests
    // pass less).
    void SetCapacity(qint32 capacity) { m_capacity = capacity; }

    // Reads the page into the box (when the box is empty) and resets the flags.
    // False when the file is missing or cannot be opened (error: why, when it
    // could not be opened); the editor stays as it was.
    bool LoadEditor(const QString& path, QString* error = nullptr);
    // The box's text changed (typed or set): the flags follow it.
    void TextBufferChanged();
    // Writes the edited text back to the page; a failed write keeps the
    // text, PageModified and the Save buttons, and sets no PageSaved.
    bool SavePage();
    bool SavePageAs(const QString& path);
    // Why the last save failed.
    const QString& LastSaveError() const { return m_lastSaveError; }

    // Find Next for the keyword; the match is selected in the box.
    PageEditorSearch::Outcome FindNext(const QString& keyword, const PageEditorSearch::Options& options);
    // The editor tab came to the front: the next Find Next starts afresh.
    void TabShown() { m_searchStarted = false; }

    // The box position (0-based, "\n" line breaks) of a 1-based editor position (CR LF).
    static qint32 BoxPosition(const QString& editorText, qint32 position);
    // The editor text of the box's text.
    static QString EditorText(const QString& boxText);

    const QString& PageText() const { return m_pageText; }
    // The whole page with the box's edits merged in (the flags stay as they are).
    const QString& CurrentPage()
    {
        const bool changed = m_editorChanged;
        MergeEdits();
        m_editorChanged = changed;
        return m_pageText;
    }
    const PageEditorFile::Format& PageFormat() const { return m_format; }
    const QString& PagePath() const { return m_path; }
    bool PageModified() const { return m_pageModified; }
    bool EditorChanged() const { return m_editorChanged; }
    bool PageSaved() const { return m_pageSaved; }
    bool SaveEnabled() const { return m_saveEnabled; }
    // The window over a too-large page: whether the page was too large, the
    // box holds less than the whole page, the characters before the window,
    // and the 1-based position after it (0 while the box holds the whole page).
    bool TooLarge() const { return m_tooLarge; }
    bool Truncated() const { return m_truncated; }
    qint32 WindowOffset() const { return m_windowOffset; }
    qint32 WindowEnd() const { return m_windowEnd; }

private:
    void MergeEdits();
    // Puts the page, or its first window, into the box.
    void ShowFirstWindow();
    // The next window after the current one; false at the end of the page.
    bool MoveWindow();
    // The length of a window from offset: at most WindowSize when the page is
    // too large, shortened so that it ends on a whole character and line break.
    qint32 WindowLength(qint32 offset) const;
    void PutIntoBox(const QString& editorText);

    ITextBox& m_box;
    QString m_path;
    QString m_pageText;
    QString m_windowText; // the editor text of the window searched
    PageEditorFile::Format m_format;
    qint32 m_capacity = DefaultCapacity;
    bool m_tooLarge = false;
    bool m_truncated = false;
    qint32 m_windowOffset = 0;
    qint32 m_windowEnd = 0;
    PageEditorSearch m_search;
    bool m_searchStarted = false;
    bool m_pageModified = false;
    bool m_editorChanged = false;
    bool m_pageSaved = false;
    bool m_saveEnabled = false;
    bool m_settingText = false;
    QString m_lastSaveError;
};
