#pragma once

#include <QString>

// The FTP client's status box: a multi-line text box with a caret and a
// selection. Lines end with CR LF. The folder dialog adapts its text control
// to it; FtpStatusText is the plain one.
class FtpStatusBox {
public:
    virtual ~FtpStatusBox() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual int SelectionStart() const = 0;  // the caret
    virtual int SelectionLength() const = 0;
    virtual void Select(int start, int length) = 0;
    // Replaces the selection (or inserts at the caret); the caret ends after it.
    virtual void ReplaceSelection(const QString& text) = 0;
};

// A status box that is only text (window-less runs and tests).
class FtpStatusText : public FtpStatusBox {
public:
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override;
    int SelectionStart() const override { return m_start; }
    int SelectionLength() const override { return m_length; }
    void Select(int start, int length) override;
    void ReplaceSelection(const QString& text) override;

private:
    QString m_text;
    int m_start = 0;
    int m_length = 0;
};

// What the client writes into its box: status lines, each once, the newest in
// view, the box bounded to its last 64000 characters, and the one counter line
// of a transfer that updates in place.
namespace FtpStatusLog {

constexpr int MaxCharacters = 64000;

// Appends the text as a new line unless the box already ends with it.
void Write(FtpStatusBox& box, const QString& text);
// Inserts at the caret, replacing the selection, without a line break.
void InsertAtCaret(FtpStatusBox& box, const QString& text);
// The counter line: in place when the caret's line is one (marker found in it).
void Progress(FtpStatusBox& box, const QString& progressText, const QString& marker);
// The 0-based line of a character position.
int LineOf(const QString& text, int position);

} // namespace FtpStatusLog
