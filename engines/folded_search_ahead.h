#pragma once

#include <QtGlobal>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Shared by the files of FoldedSearch, and by nothing else: markers searched
// over long stretches of one prepared text are found together, in one pass,
// in the next one's copy (the pages of one engine ask for the same markers).
namespace FoldedSearch::Internal {

// Tells the search in the prepared copy apart from an answer.
constexpr qsizetype NotPrepared = -2;

// How often each ASCII byte turns up in a page, in upper case, in tenths of
// a percent, roughly (English text in HTML markup): the rarest bytes of a
// marker screen it best. Blanks and letters such as E, T and S, and the
// markup characters, fill pages; '!', '_', Q, X and Z are seldom seen.
inline constexpr std::array<unsigned char, 128> PageFrequency = [] {
    std::array<unsigned char, 128> f{};
    for (auto& v : f)
        v = 1;
    const auto set = [&f](const char* bytes, unsigned char value) {
        for (; *bytes != 0; ++bytes)
            f[static_cast<unsigned char>(*bytes)] = value;
    };
    set(" ", 150);
    set("E", 127);
    set("T", 91);
    set("A", 82);
    set("O", 75);
    set("IN", 70);
    set("SHR", 62);
    set("DL", 42);
    set("<>\"=/", 30);
    set("CU", 28);
    set("MW", 24);
    set("FGYP", 20);
    set(".B\r\n", 15);
    set("-0123456789", 10);
    set("V,", 9);
    set("K:;", 6);
    set("_&'()#?%{}", 3);
    set("JXQZ!", 1);
    return f;
}();

// The whole needle at the position of the copy.
inline bool Matches(const unsigned char* at, const char16_t* needle, qsizetype n)
{
    for (qsizetype k = 0; k < n; ++k) {
        if (at[k] != needle[k])
            return false;
    }
    return true;
}

// A marker found ahead in the prepared copy, read where its search is kept:
// its first occurrences there, in order; with complete, they are all of them.
struct Anticipated {
    static constexpr int Kept = 4;
    std::u16string_view needle;
    std::array<qsizetype, Kept> at{};
    int count = 0;
    bool complete = false;
};

// The markers of one thread's long searches, over the text in force and the
// one before it.
class MarkersAhead {
public:
    // A new text is in force: the markers noted in the last one are those
    // to find ahead in it.
    void NextText();
    // The first occurrence of the needle from start up to last (positions in
    // the copy of size bytes, followed by zero bytes) as the pass over the
    // copy found it, the pass being made at the first asking when onePass
    // allows it; -1 when there is none, NotPrepared when the pass does not
    // tell.
    qsizetype Answer(const unsigned char* copy, qsizetype size, bool onePass, const char16_t* needle, qsizetype n,
                     qsizetype start, qsizetype last);
    // Remembers the marker for the next text when its search was long.
    void Note(const char16_t* needle, qsizetype n, qsizetype searched);

private:
    void Anticipate(const unsigned char* copy, qsizetype size, bool onePass);

    // The first m_longCount of m_longSearches, and m_toAnticipateCount of
    // m_toAnticipate, are in use; the rest keep their memory for the next
    // texts' markers.
    std::vector<std::u16string> m_longSearches;
    std::size_t m_longCount = 0;
    std::vector<std::u16string> m_toAnticipate;
    std::size_t m_toAnticipateCount = 0;
    std::vector<Anticipated> m_anticipated;
    bool m_tried = false;
};

} // namespace FoldedSearch::Internal
