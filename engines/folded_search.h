#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// Finding an upper-cased marker in text of any letter case, in place: the
// answers are those of searching the upper-cased copy of the text
// (CaseFold::ToUpper, one unit for one unit) for the marker, without making
// that copy. Positions are screened sixteen or eight units at a time by two
// units of the marker (for a letter, either case passes), and those that pass
// are compared unit by unit.
namespace FoldedSearch {

// The first position at or after from where the text, each unit in upper
// case (CaseFold::UpperUnit), reads upperNeedle; -1 when there is none. A
// negative from counts from the end, and an empty needle is found at from, as
// in QStringView::indexOf.
qsizetype IndexOf(QStringView text, QStringView upperNeedle, qsizetype from = 0);

// IndexOf in the text of bytes that are all plain ASCII, a unit for each
// byte, read in place: the answers of IndexOf in that text.
qsizetype IndexOfAscii(QLatin1StringView asciiText, QStringView upperNeedle, qsizetype from = 0);

// How wide a screen IndexOf may use: the widest this processor offers, by
// default (sixty-four bytes of a prepared text with AVX-512, else sixteen
// units or thirty-two bytes with AVX2). Narrowing it lets every path be
// tried on any machine.
enum class Screening { Widest, SixteenUnits, EightUnits, OneUnit };
void LimitScreening(Screening widest);

// While one lives, IndexOf in its text, or in any view lying within that
// text, reads a copy of the text with one byte for each unit, in upper case
// (a unit outside ASCII that upper-cases into it as that letter, any other
// such unit as 0x80), and finds a marker of ASCII units by its bytes: half
// the memory of the units, twice the positions a step, and no case to try
// at each. Markers searched over a long stretch of one prepared text are
// found together, in one pass, in the next one's copy, when first searched
// there. The answers stay those of the text. The text must not change
// while it lives; one is in force on a thread at a time, and one made while
// another lives is not used.
class PreparedText {
public:
    explicit PreparedText(QStringView text);
    // As above, with the text's own bytes when it is plain ASCII, one byte
    // for each unit: the copy is made from them, reading half as much.
    PreparedText(QStringView text, QByteArrayView asciiBytes);
    ~PreparedText();
    PreparedText(const PreparedText&) = delete;
    PreparedText& operator=(const PreparedText&) = delete;

private:
    bool m_inForce = false;
};

// The text of bytes that are all plain ASCII, a unit for each byte, as UTF-8
// and the single-byte code pages read them, made as wide a step as the
// screening allows; false, with *text as it was, when a byte is not.
bool WidenAscii(QByteArrayView bytes, QString* text);
// WidenAscii, making on the way the copy that a PreparedText of the text and
// these bytes would make, where the widest step does it. The next
// PreparedText on this thread takes it when given this text and these bytes,
// unchanged since; any other WidenAscii or PreparedText lets it go.
bool WidenAsciiToPrepare(QByteArrayView bytes, QString* text);

inline bool Contains(QStringView text, QStringView upperNeedle)
{
    return IndexOf(text, upperNeedle) >= 0;
}

} // namespace FoldedSearch
