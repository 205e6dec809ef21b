/*
 * Both measurers cut the text with TextLines, then take the widest line for the width and the
 * number of lines times a line height for the height, so the two results agree on what a line is.
 * One asks the font's metrics, the other multiplies by its two constants.
 */
#include "ui/controls/text_measurer.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

QStringList TextLines(const QString& text)
{
    // CR LF stands first in the pattern; tried after the single CR, it would turn one line break
    // into two and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

int FontMetricsMeasurer::TextWidth(const QString& text, const QFont& font) const
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : TextLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int FontMetricsMeasurer::TextHeight(const QString& text, const QFont& font) const
{
    const QFontMetrics metrics(font);
    return static_cast<int>(TextLines(text).size()) * metrics.height();
}

FixedWidthMeasurer::FixedWidthMeasurer(int charWidth, int lineHeight)
    : m_charWidth(charWidth),
      m_lineHeight(lineHeight)
{
}

int FixedWidthMeasurer::TextWidth(const QString& text, const QFont& font) const
{
    Q_UNUSED(font);
    qsizetype widest = 0;
    for (const QString& line : TextLines(text))
        widest = std::max(widest, line.size());
    return static_cast<int>(widest) * m_charWidth;
}

int FixedWidthMeasurer::TextHeight(const QString& text, const QFont& font) const
{
    Q_UNUSED(font);
    return static_cast<int>(TextLines(text).size()) * m_lineHeight;
}
