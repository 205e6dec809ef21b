#pragma once

#include "critic/page_editor_file.h"
#include "critic/page_editor_search.h"

#include <QString>

class ITextBox;

// The page editor of the analysis window without its widgets: the page text,
// its flags, Find Next over it and the save back to the file. Positions of
// the editor text count CR LF as two characters; the text box holds one line
// break per line, and the model converts between the two.
class PageEditorModel {
public:
    explicit PageEditorModel(ITextBox& box) : m_box(box) {}

    // Reads the page into the box (when the box is empty) and resets the flags.
    // False when the file cannot be read; the editor stays as it was.
    bool LoadEditor(const QString& path);
    // The box's text changed (typed or set): the flags follow it.
    void TextBufferChanged();
    // Writes the edited text back to the page; a failed write keeps the
    // text, PageModified and the Save buttons, and sets no PageSaved.
    bool SavePage();
    bool SavePageAs(const QString& path);

    // Find Next for the keyword; the match is selected in the box.
    PageEditorSearch::Outcome FindNext(const QString& keyword, const PageEditorSearch::Options& options);
    // The editor tab came to the front: the next Find Next starts afresh.
    void TabShown() { m_searchStarted = false; }

    // The box position (0-based, "\n" line breaks) of a 1-based editor position (CR LF).
    static qint32 BoxPosition(const QString& editorText, qint32 position);
    // The editor text of the box's text.
    static QString EditorText(const QString& boxText);

    const QString& PageText() const { return m_pageText; }
    const QString& PagePath() const { return m_path; }
    bool PageModified() const { return m_pageModified; }
    bool EditorChanged() const { return m_editorChanged; }
    bool PageSaved() const { return m_pageSaved; }
    bool SaveEnabled() const { return m_saveEnabled; }

private:
    void MergeEdits();

    ITextBox& m_box;
    QString m_path;
    QString m_pageText;
    PageEditorFile::Format m_format;
    PageEditorSearch m_search;
    bool m_searchStarted = false;
    bool m_pageModified = false;
    bool m_editorChanged = false;
    bool m_pageSaved = false;
    bool m_saveEnabled = false;
    bool m_settingText = false;
};
