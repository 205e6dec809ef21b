#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The program's command line as a list of switches.
//
// A switch is a word that starts the command line or follows a blank; it ends
// at a blank, at "(" or at the end. A "(" right after the word opens its
// argument, which runs to the matching ")", blanks and nested parentheses
// included. A double-quoted run belongs to its word, blanks included. So a
// mission named CLOSEOUT is not the switch CLOSE, and a word inside a
// parenthesised or quoted argument is never a switch.
class CommandLine {
public:
    struct Word {
        QString name;       // the word up to "(" (the whole word without one)
        QString argument;   // what lies between "(" and its matching ")"
        bool hasArgument = false; // "(" follows the name and its ")" was found
        bool openParenthesis = false; // "(" follows the name (with or without its ")")
        QString text;       // the word as it stands, argument included
    };

    CommandLine() = default;
    explicit CommandLine(const QString& text);

    const QString& Text() const { return m_text; }
    // A temporary line hands its words over, so that a loop over
    // CommandLine(text).Words() never reads a line already gone.
    const QList<Word>& Words() const& { return m_words; }
    QList<Word> Words() && { return std::move(m_words); }

    // True when a word is the switch: exactly, or without regard to letter case.
    bool Has(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // The first word that is the switch; nullptr when none.
    const Word* Find(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // LANGID:<digits>: the language id, 0 when the switch is missing or has no digit.
    qint32 LanguageId() const;

    // The words that name files to open (they hold a "."), quotes taken off.
    QStringList FileNames() const;
    // A word without its quotes: what lies between a leading quote and its
    // closing one, a doubled quote inside read as one; any other word as it is.
    static QString Unquoted(const QString& word);

    // The process's command line: the arguments after the program's name joined
    // by blanks (an argument that is no switch and holds a blank, a
    // parenthesis or a quote in double quotes, its quotes doubled), or the
    // text set with SetProcessText.
    static QString ProcessText();
    // Arguments joined as ProcessText joins the process's.
    static QString JoinArguments(QStringList arguments);
    // Replaces the process's command line (tests, the program entry); a null
    // text goes back to the process's arguments.
    static void SetProcessText(const QString& text);

private:
    QString m_text;
    QList<Word> m_words;
};

// The missions of a START switch, resolved as the unattended runs take them:
// items trimmed, empty items left out; a first item ending ".TXT" (any case)
// is a list file (joined to the mission folder when it names no folder) whose
// lines hold the names, further items being ignored; a name without "." in its
// last element gets ".mis"; one without a folder is joined to the mission folder,
// which is MISSIONPATH(...) when given, else the user data folder.
struct StartList {
    enum class Outcome {
        NoStart,        // no START switch
        NoParenthesis,  // START without "(...)"
        NoMission,      // START() or only empty items
        EmptyListFile,  // the list file names no mission (or cannot be read)
        Missions,       // paths holds the missions
    };
    Outcome outcome = Outcome::NoStart;
    QStringList paths;
    QString listFile; // the list file's path, when one was read
};
StartList ResolveStartList(const CommandLine& commandLine);
