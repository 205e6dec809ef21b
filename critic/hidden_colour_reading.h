#pragma once

#include <QString>
#include <QStringView>

// What the hidden-colour check reads of a text: the background colour it sets
// (BGCOLOR=, or a BACKGROUND-COLOR: further on), the name of its first tag in
// the form "<NAME>", and its text colour (" TEXT=", else " COLOR="). Attribute
// names are found ignoring case; values are cut as written.
//
// A text that only grows at its end (the scan's collected text) is read on
// from where the last reading stopped: each search remembers how far it got,
// so reading the text again after each addition costs only the addition, and
// the answers are those a reading of the whole text would give.
class HiddenColourReading {
public:
    // Reads the text, which holds the text of the last call as its start
    // (a shorter text starts the reading afresh).
    void Read(QStringView text);
    // Forgets everything read.
    void Clear() { *this = HiddenColourReading(); }

    QString Background() const;
    QString TagName() const { return m_tagName; }
    QString TextColour() const;

    // A search that goes on where it stopped in a text that only grows.
    struct Search {
        qsizetype from = 0; // nothing found starts before this
        qsizetype at = -1;  // where it was found
    };

private:
    // A value behind an attribute name, cut once its end has arrived.
    struct Value {
        Search name;
        qsizetype start = -1; // set once the character after the name has arrived
        bool quoted = false;
        Search end;
        bool done = false;
        QString text;
    };
    void ReadBackground(QStringView text, Value& value, QLatin1StringView name);
    void ReadTextColour(QStringView text, Value& value, QLatin1StringView name);
    void ReadTagName(QStringView text);

    Value m_bgcolor;
    Value m_backgroundColor;
    Value m_textAttribute;
    Value m_colorAttribute;
    Search m_tagStart;
    Search m_tagEnd;
    QString m_tagName;
    qsizetype m_readTo = 0;
};
