#pragma once

#include <QChar>
#include <QString>

// HTML character entities: decoding of named, decimal and hexadecimal
// references, and the three entity spellings of a text.
//
// The named table holds the 96 Latin-1 entities of HTML 4 ("&nbsp;" to
// "&yuml;", case as HTML 4 writes them) and "&lt;", "&gt;", "&quot;". There is
// no row for "&amp;": an ampersand is neither decoded from "&amp;" nor
// encoded. Numeric references decode any code point from 1 (decimal: 0) to
// U+10FFFF; one above U+FFFF becomes its surrogate pair.
namespace modHTMLCharEncoding {

// The text with every decodable entity replaced by its character, scanning
// left to right; an inserted character is never the start of another entity
// ("&#38;lt;" gives "&lt;").
QString DecodeEntities(const QString& text);
// The same, done on the text itself: no second copy of it is made.
void DecodeEntitiesInPlace(QString& text);
// As making each "&lt; " (any letter case) one blank and then decoding the
// entities of what is left in place, in one pass over the text: each "&" is
// looked at once, and the text is moved once. Answers where find (when given:
// two units or more, no "&" among them) first stands in the text as it ends
// up, -1 when nowhere: it is looked for at each of its second unit as the
// pass goes, where the text stands as written, and in the text it ends up
// from the first place a change of the pass may reach.
qsizetype BlankLessThansAndDecodeEntitiesInPlace(QString& text, QStringView find = {});

// The text with each character of the table written as its named entity, as
// "&#" decimal ";", and as "&#x" two upper-case hex digits ";"; every other
// character stays as it is.
void EncodeEntityForms(const QString& text, QString& namedText, QString& decimalText,
                       QString& hexText);

// The text with its character references decoded once, left to right, as a
// browser reads an attribute value: the named ones of the table, "&amp;" and
// "&apos;", decimal and hexadecimal ones; an "&" that starts none stays.
QString DecodeCharacterReferences(const QString& text);

// One entity text from "&" to ";" inclusive: its character, or an empty text
// when it is no decodable entity.
QString DecodeEntity(const QString& entity);

// The three forms of the character's table row, or three empty texts when the
// character has no row.
void GetEntityForms(QChar character, QString& namedForm, QString& decimalForm, QString& hexForm);

// Builds the entity table when it is still empty (the other procedures do so
// themselves).
void InitEntityTable();

} // namespace modHTMLCharEncoding
