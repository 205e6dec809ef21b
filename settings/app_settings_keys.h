#pragma once

#include <QHash>
#include <QList>
#include <QString>

class IMainWindowHost;

// The general settings of the application settings window (its first three
// tabs): one table of keys - control, section, key, default, how the stored
// text is read and which words are written - drives both the load and the OK
// command. The window only moves the values between this record and its
// controls; what is checked, written and applied is decided here.
class AppSettingsKeys {
public:
    // How a check box reads its stored text.
    enum class Rule {
        Exact,      // the text equals the word, letter case included
        AnyCase,    // the text equals the word, letter case ignored
        UpperCased, // the upper-cased text equals the word
        Number,     // the leading number of the text equals the word's number
        Boolean,    // "True"/"False" in any case, or a number (0 False); other texts False
        Text,       // not a check box: a text box
    };

    // One key of the table.
    struct Key {
        const char* control;
        const char* section;
        const char* key;
        const char* defaultText; // for a folder default: the text after the data folder
        Rule rule;
        // Check box: the word compared, and whether a match means checked.
        const char* word;
        bool checkedOnMatch;
        // Written for checked and unchecked (nullptr: nothing is written).
        const char* writtenChecked;
        const char* writtenUnchecked;
    };
    // Every check box and text box of the three tabs, in the order the window loads them.
    static const QList<Key>& Table();
    static const Key* Find(const QString& control);

    // The values the window shows, by control name.
    struct Values {
        QHash<QString, bool> checks;
        QHash<QString, QString> texts;
        // 0: missions open in the last folder used; 1: always in the fixed folder.
        int folderOption = 1;
        bool restoreSavePromptsVisible = false;

        bool Checked(const char* control) const { return checks.value(QLatin1String(control)); }
        QString Text(const char* control) const { return texts.value(QLatin1String(control)); }
    };

    // What a failed check of OK says and where it sends the user.
    struct CheckFailure {
        QString text;
        QString title;
        int tab = 0;     // 1-based
        QString control; // the box that gets the focus
        bool emptyControl = false;
    };

    // The values as the settings file holds them now, each key by its own rule.
    static Values Load();
    // The checks of OK in their order; nothing when they pass. The folder box loses one
    // closing separator here, as the window shows it.
    static bool Check(Values& values, CheckFailure* failure);
    // Writes every value in OK's order and applies what takes effect at once (tool bar,
    // side bar, editor, folders, extension list); mainWindow may be null. Asks the update
    // question and tells of a refused editor path through Prompt.
    static void Write(const Values& values, IMainWindowHost* mainWindow);

    // The text OK stores as the web-page file patterns: unchanged when it equals the stored
    // value, the built-in list when blank, else its entries (split at "," and ";" up to the
    // first empty one) each starting with "*.".
    static QString ValidExtensions(const QString& newExtensions);
    // Reads a check box's stored text by the key's rule.
    static bool ReadCheck(const Key& key, const QString& stored);
    // The leading number of a text (blanks before it skipped), 0 when it begins with none.
    static double LeadingNumber(const QString& text);
    // True when the trimmed text is a number ("-1", "1." and " 3" are).
    static bool IsNumeric(const QString& text);
    // The default text of a key (folder defaults made whole).
    static QString DefaultOf(const Key& key);
    // The built-in list of web-page file patterns.
    static QString BuiltInExtensions();
    // True when the path names a program: an existing, executable regular file. On
    // Windows its name also holds ".EXE"; elsewhere programs carry no such ending.
    static bool IsProgramFile(const QString& path);
    // The file-dialog filter of the program pickers.
    static QString ProgramFilter();
    // The window's size in twips ("Main Window"/"AppSettingsWidth", "AppSettingsHeight").
    static qint32 StoredWidth();
    static qint32 StoredHeight();
};
