#pragma once

#include <QFont>
#include <QString>

// How wide and how tall a text is in a font, in pixels. The controls' layouts
// measure through this, so that tests can lay out without a screen.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The width of the widest line of the text (lines are split at CR LF, CR or LF).
    virtual int TextWidth(const QString& text, const QFont& font) const = 0;
    // The height of all lines of the text; an empty text is one line tall.
    virtual int TextHeight(const QString& text, const QFont& font) const = 0;
};

// Measures with the font's real metrics.
class FontMetricsMeasurer : public TextMeasurer {
public:
    int TextWidth(const QString& text, const QFont& font) const override;
    int TextHeight(const QString& text, const QFont& font) const override;
};

// Every character is charWidth pixels wide and every line lineHeight pixels
// tall, whatever the font: layouts give the same numbers on every machine.
class FixedWidthMeasurer : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(int charWidth = 7, int lineHeight = 13);
    int TextWidth(const QString& text, const QFont& font) const override;
    int TextHeight(const QString& text, const QFont& font) const override;
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

private:
    int m_charWidth;
    int m_lineHeight;
};

// The lines of a text, split at CR LF, CR or LF; an empty text is one empty line.
QStringList TextLines(const QString& text);
