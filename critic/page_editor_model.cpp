#include "critic/page_editor_model.h"

#include "critic/itext_box.h"

#include <QFileInfo>

qint32 PageEditorModel::BoxPosition(const QString& editorText, qint32 position)
{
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

bool PageEditorModel::LoadEditor(const QString& path)
{
    if (m_box.Text().isEmpty()) {
        QString text;
        PageEditorFile::Format format;
        if (!QFileInfo(path).isFile() || !PageEditorFile::Load(path, text, format))
            return false;
        PageEditorFile::CutAfterDocumentEnd(text);
        m_path = path;
        m_format = format;
        m_pageText = text;
        m_settingText = true;
        m_box.SetText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_settingText = false;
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
    m_pageText = EditorText(m_box.Text());
    m_search.Restart();
    m_editorChanged = false;
}

bool PageEditorModel::SavePageAs(const QString& path)
{
    MergeEdits();
    if (!PageEditorFile::Save(path, m_pageText, m_format))
        return false;
    m_path = path;
    m_pageModified = false;
    m_editorChanged = false;
    m_saveEnabled = false;
    m_pageSaved = true;
    return true;
}

bool PageEditorModel::SavePage()
{
    return !m_path.isEmpty() && SavePageAs(m_path);
}

PageEditorSearch::Outcome PageEditorModel::FindNext(const QString& keyword, const PageEditorSearch::Options& options)
{
    MergeEdits();
    bool first = !m_searchStarted;
    PageEditorSearch::Match match;
    const auto outcome = m_search.SearchNext(m_pageText, keyword, options, first, match);
    m_searchStarted = true;
    if (outcome == PageEditorSearch::Outcome::Found) {
        const qint32 start = BoxPosition(m_pageText, match.position);
        const qint32 end = BoxPosition(m_pageText, match.position + match.length);
        m_box.Select(start, end - start);
    }
    return outcome;
}
