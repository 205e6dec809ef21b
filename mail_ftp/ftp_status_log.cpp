#include "mail_ftp/ftp_status_log.h"

#include <algorithm>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

int StartOfLine(const QString& text, int line)
{
    int start = 0;
    for (int i = 0; i < line; ++i) {
        const int next = int(text.indexOf(LineBreak, start));
        if (next < 0)
            return int(text.size());
        start = next + 2;
    }
    return start;
}

} // namespace

void FtpStatusText::SetText(const QString& text)
{
    m_text = text;
    m_start = 0;
    m_length = 0;
}

void FtpStatusText::Select(int start, int length)
{
    m_start = std::clamp(start, 0, int(m_text.size()));
    m_length = std::clamp(length, 0, int(m_text.size()) - m_start);
}

void FtpStatusText::ReplaceSelection(const QString& text)
{
    m_text.replace(m_start, m_length, text);
    m_start += int(text.size());
    m_length = 0;
}

namespace FtpStatusLog {

int LineOf(const QString& text, int position)
{
    return int(text.left(position).count(LineBreak));
}

void Write(FtpStatusBox& box, const QString& text)
{
    QString current = box.Text();
    if (current.endsWith(text))
        return;
    if (current.size() > MaxCharacters) {
        current = current.right(MaxCharacters);
        box.SetText(current);
    }
    if (current.isEmpty()) {
        box.SetText(text);
    } else {
        box.Select(int(current.size()), 0);
        box.ReplaceSelection(LineBreak + text);
    }
    const QString now = box.Text();
    box.Select(StartOfLine(now, LineOf(now, int(now.size()))), 0);
}

void InsertAtCaret(FtpStatusBox& box, const QString& text)
{
    box.ReplaceSelection(text);
}

void Progress(FtpStatusBox& box, const QString& progressText, const QString& marker)
{
    const QString text = box.Text();
    const int line = LineOf(text, box.SelectionStart());
    if (line <= 0) {
        box.ReplaceSelection(progressText);
        return;
    }
    const int start = StartOfLine(text, line);
    int end = int(text.indexOf(LineBreak, start));
    if (end < 0)
        end = int(text.size());
    if (text.mid(start, end - start).contains(marker)) {
        box.Select(start, end - start);
        box.ReplaceSelection(progressText);
        const int caret = std::min(box.SelectionStart() + 2, int(box.Text().size()));
        box.Select(caret, 0);
        return;
    }
    box.Select(int(text.size()), 0);
    box.ReplaceSelection(LineBreak + progressText);
}

} // namespace FtpStatusLog
