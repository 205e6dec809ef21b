#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QWidget;
class CustomMessageBox;

// The program-wide utility component: settings INI files, token and list
// readers, text replacement, paths, files and folders, directory listing,
// keys from names, URL coding and resolution, date texts, and the custom
// message boxes. Every function is static; the component keeps only the state
// of the implicit directory listing and the shared message box.
//
// Positions handed to and from callers are 1-based where the text says so;
// paths accept "\" and "/" as separators and are answered with the platform's.
class CommonProcs {
public:
    // ---- settings (INI files with Windows profile semantics) ----

    // The settings file that AppIdentity names.
    static QString SettingsFile();
    // The value of the key, or defaultValue when file, section or key is missing. Writes nothing.
    static QString ReadSetting(const QString& file, const QString& section, const QString& key,
                               const QString& defaultValue = {});
    // Stores the value under the key (file, folder and section made when missing). False on failure.
    static bool WriteSetting(const QString& file, const QString& section, const QString& key,
                             const QString& value);
    // Replaces the whole section by the keys given, in their order, in one atomic write of the
    // file (the Windows profile call that writes a section). False, with the file as it was,
    // when a name cannot be stored or the file cannot be written.
    static bool WriteSection(const QString& file, const QString& section,
                             const QList<std::pair<QString, QString>>& keys);
    // The connection setting (section "Connecting" of the settings file), or the default.
    static QString ReadConnectionSetting(const QString& name, const QString& defaultValue = {});
    // Stores a connection setting in section "Connecting" of the settings file.
    static bool WriteConnectionSetting(const QString& name, const QString& value);

    // ---- token readers and list walker ----

    // What a token reader answers once the text is used up.
    enum class TokenEnd {
        Delimiter, // the delimiter itself (callers stop at that or at an empty item)
        Default,   // the default text
    };
    // The next item of a delimited text. position: -1 (or 0) before the first call, moved
    // on by each call (0-based index of the next item's start). An empty item answers "".
    // A run enclosed in the quote text (one character, or an opening and a closing one such
    // as "\"\"") is part of one item, quotes kept; empty quote: none. A trailing delimiter
    // ends the text. After the last item: the delimiter itself (at once for an empty text).
    static QString NextItem(const QString& text, int& position, const QString& delimiter,
                            const QString& quote = {});
    // The next item as NextItem reads it, but an empty item answers defaultValue, and once
    // the text is used up it answers the delimiter (TokenEnd::Delimiter) or defaultValue
    // (TokenEnd::Default).
    static QString NextToken(const QString& text, int& position, const QString& delimiter,
                             const QString& defaultValue = {}, TokenEnd atEnd = TokenEnd::Delimiter);

    // The state of a list walk.
    struct ListState {
        QString list;
        QString delimiter;
        int position = -1;
    };
    // The first item of a delimited list (state set up for NextListItem); "" when none.
    static QString FirstListItem(const QString& list, const QString& delimiter, ListState& state);
    // The next item of the list; "" after the last (an empty item also ends the walk).
    static QString NextListItem(ListState& state);

    // ---- text ----

    // Every occurrence of find replaced (case-insensitive: one code unit for one, upper-cased).
    static QString ReplaceText(const QString& text, const QString& find, const QString& replacement,
                               Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // As above from the 1-based position start (text before it kept), at most count
    // replacements (-1: all). Callers with the compare value 0 pass Qt::CaseSensitive.
    static QString ReplaceText(const QString& text, const QString& find, const QString& replacement,
                               int start, int count, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Each pair (find, replacement, find, replacement ...) applied in the given order.
    static QString ReplacePairs(const QString& text, const QStringList& pairs,
                                Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Placeholders ("%1", "%2", ...; pairs of placeholder and value) replaced in one pass:
    // a value that holds a placeholder is not filled again; "%10" wins over "%1".
    static QString FillPlaceholders(const QString& templateText, const QStringList& pairs);
    // Number of non-overlapping occurrences of part in text (0 for an empty part).
    static int CountOccurrences(const QString& text, const QString& part,
                                Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Number of delimited fields in text (0 for an empty text, else delimiters + 1).
    static int FieldCount(const QString& text, const QString& delimiter);
    // 1-based position of the first character of text at or after start (1-based) that is
    // one of characters; 0 when none.
    static int FindAnyOf(const QString& text, const QString& characters, int start = 1);
    // Upper-case hexadecimal digits of the value, padded on the left with "0" to width.
    static QString HexText(quint64 value, int width = 0);
    // The signed high-order 16-bit word of a 32-bit value.
    static qint16 HiWord(qint32 value);
    // The characters removed from both ends (endOnly false: mode 0), or from the end only.
    static QString TrimChars(const QString& text, const QString& characters, bool endOnly = false);

    // ---- keys from names ----

    enum KeyMode {
        EngineKeyMode = 0,  // the engine key of an engine name
        FolderNameMode = 1, // one folder name (the system's True, 8; -1 is taken as this too)
        KeywordMode = 2,    // a keyword's packed, file-safe form
    };
    // The key of a name in a mode. Stable, blind to surrounding blanks; a folder name is never
    // empty, ".", ".." and never holds a separator. width: 0 or the system's 8 (no limit).
    static QString MakeKey(const QString& text, int mode = EngineKeyMode, int width = 0);
    // The engine key of an engine name: MakeKey(name, mode, 0).
    static QString EngineKey(const QString& name, int mode = EngineKeyMode);
    // MakeKey(text, KeywordMode) written into key, whose memory serves from one
    // key to the next (a report makes one for every keyword it lists).
    static void KeywordKeyInto(QString& key, QStringView text);

    // ---- one character per byte UTF-8 ----

    // The UTF-8 bytes of the text, one character (U+0000..U+00FF) per byte.
    static QString Utf8Encode(const QString& text);
    // The text of UTF-8 bytes held one character per byte (invalid sequences: U+FFFD).
    static QString Utf8Decode(const QString& bytesText);

    // ---- URLs ----

    // The parts of an address (RFC 3986). The has* flags tell an empty part from a missing one.
    struct AddressParts {
        QString scheme;    // without ":"
        QString authority; // user info, host and port, without "//"
        QString userInfo;
        QString host;
        QString port;
        QString path;
        QString query;     // without "?"
        QString fragment;  // without "#"
        bool hasAuthority = false;
        bool hasQuery = false;
        bool hasFragment = false;
    };
    // Splits an address into its parts; False when it is empty.
    static bool SplitAddress(const QString& address, AddressParts& parts);
    // The address of the parts put together again.
    static QString JoinAddress(const AddressParts& parts);
    // The absolute address of relative parts against base parts (RFC 3986 section 5.2).
    static QString ResolveAddress(const AddressParts& base, const AddressParts& relative);
    // The absolute address of a relative address against a base address ("../" resolved).
    static QString CombineUrl(const QString& base, const QString& relative);
    // %-escaped text of the bytes of the text in the code page (-1 Windows-1252, 65001 UTF-8).
    // Unreserved characters and those in keepChars stay; blanks stay with keepBlanks, else "%20".
    static QString UrlEncode(const QString& text, bool keepBlanks = false, const QString& keepChars = {},
                             int codePage = -1);
    // Every %XX escape taken as a byte and the bytes read in the code page; a "%" without two
    // hexadecimal digits stays as it is.
    static QString UrlDecode(const QString& text, int codePage = -1);
    // As UrlDecode, each run of escapes read as UTF-8 when it is well-formed
    // UTF-8, else in the default code page (how browsers read addresses).
    static QString UrlDecodePreferringUtf8(const QString& text);

    // ---- dates ----

    // A system date as text: "yyyy-MM-dd HH:mm:ss", or "yyyy-MM-dd" without the time.
    static QString DateToText(double date, bool withTime = true);
    // The system date of a text written by DateToText, also "yyyy-MM-ddTHH:mm:ss" and the US
    // forms "M/d/yyyy h:mm:ss AM" and "M/d/yyyy"; 0 (and *ok false) when unreadable.
    static double TextToDate(const QString& text, bool* ok = nullptr);

    // ---- paths ----

    // The platform's path separator ("/" here).
    static QString Separator();
    // The path with "\" and "/" turned into the platform's separator.
    static QString PlatformPath(const QString& path);
    // The text before the last separator (no separator at its end); "" when none.
    static QString FolderPart(const QString& path);
    // The text after the last separator (the extension kept); the whole path when none.
    static QString FileNamePart(const QString& path);
    // FileNamePart as a view into the path.
    static QStringView FileNamePartView(QStringView path);
    // Folder and name joined with one separator (the platform's, or the one given).
    static QString JoinPath(const QString& folder, const QString& name, const QString& separator = {});
    // The path without separators at its end (a root stays a root).
    static QString StripTrailingSeparator(const QString& path);
    // The folder in the form to which a separator and a name are appended: platform
    // separators, no separator at its end.
    static QString FolderPathForm(const QString& folder);
    // The extension of the path's file name, without the dot; "" when none.
    static QString Extension(const QString& path);
    // The path (or file name) without the extension of its file name.
    static QString StripExtension(const QString& path);
    // False for a path that is not acceptable: empty, with a control character or one of
    // * ? " < > |, relative with a ".." step, a name over 255 bytes or a path over 4096.
    static bool CheckPath(const QString& path);

    // ---- letter case of file names (one helper for look-up, masks and extensions) ----

    // The existing path whose components match the path without regard to case (the exact
    // spelling first); the path itself (platform separators) when none exists.
    static QString LookUpFile(const QString& path);
    // True when the name matches the mask ("*", "?"; "*.*" matches every name), case ignored.
    static bool MatchesMask(const QString& name, const QString& mask);
    // True when the path's extension is ext (with or without the dot), case ignored.
    static bool HasExtension(const QString& path, const QString& ext);

    // ---- files and folders ----

    // True when a file (not a folder) is at the path. Creates nothing.
    static bool FileExists(const QString& path);
    static bool FileExists(const QString& path, bool& exists);
    // True when a folder is at the path. Creates nothing.
    static bool FolderExists(const QString& path);
    static bool FolderExists(const QString& path, bool& exists);
    // Creates every missing folder of the path; a path whose last name holds "*" or "?"
    // creates the folders before it. True when they exist afterwards.
    static bool CreateFolders(const QString& path);
    // Creates the folders of a file path, up to its last separator. True when they exist afterwards.
    static bool CreateParentFolders(const QString& filePath);
    // A path in the folder that no file has yet ("rw" + random digits + "." + extension
    // when given); "" when the folder does not exist. Creates nothing.
    static QString NewFileName(const QString& folder, const QString& extension = {});
    // A new file name in the temporary folder.
    static QString TempFileName(const QString& extension = {});
    // The suffix of every lock file (".lck").
    static QString LockFileSuffix();

    // Attribute bits of listed entries.
    enum FileAttribute {
        AttrReadOnly = 0x01,
        AttrHidden = 0x02,
        AttrFolder = 0x10,
        AttrArchive = 0x20, // every plain file carries it
    };
    // The state of one directory listing.
    struct FindState {
        QStringList names;
        QList<int> attributes;
        int next = 0;
    };
    // Directory listing with an explicit state: a pattern (folder, separator, mask) starts
    // a listing and answers the first name (no folder); an empty pattern answers the next.
    // "" at the end. Never "." or "..". attributes gets the entry's bits.
    static QString FindFile(const QString& pattern, FindState& state, int* attributes = nullptr);
    // The same with the component's own states: a pattern starts a nested listing, an empty
    // pattern continues the innermost one, which is dropped when it ends.
    static QString FindFile(const QString& pattern, int* attributes = nullptr);
    // Appends the full path of each file (not folder) of the folder matching the mask.
    static void ListFiles(const QString& folder, QStringList& list, const QString& mask = QStringLiteral("*"));

    // The file-operations object.
    class FileOperator {
    public:
        // Deletes every plain file the path names (wildcards allowed in its last name).
        // force: read-only files too. Never follows a symbolic link, never a folder; refuses
        // an empty path, a root, the home folder and wildcards over a root or the home folder.
        // True when no named file is left.
        bool Delete(const QString& path, bool force = false) const;
    };
    static const FileOperator& FileOperations();
    // FileOperations().Delete(path, force).
    static bool DeleteFiles(const QString& path, bool force = false);

    // ---- collections ----

    // True when the collection holds the key (case ignored); false when there is no collection.
    template <typename Map>
    static bool CollectionHasKey(const Map* collection, const QString& key)
    {
        return collection != nullptr && FindKey(*collection, key) != collection->constEnd();
    }
    template <typename Map>
    static bool CollectionHasKey(const Map& collection, const QString& key)
    {
        return CollectionHasKey(&collection, key);
    }
    // The item under the key (case ignored), or the default when missing.
    template <typename Map>
    static QVariant CollectionValue(const Map* collection, const QString& key, const QVariant& defaultValue)
    {
        if (collection == nullptr)
            return defaultValue;
        const auto it = FindKey(*collection, key);
        return it == collection->constEnd() ? defaultValue : QVariant::fromValue(it.value());
    }
    template <typename Map>
    static QVariant CollectionValue(const Map& collection, const QString& key, const QVariant& defaultValue)
    {
        return CollectionValue(&collection, key, defaultValue);
    }
    // True when the list holds no element.
    template <typename List>
    static bool IsEmptyArray(const List& list)
    {
        return list.isEmpty();
    }
    // Keys compared one code unit for one, upper-cased.
    static bool SameText(const QString& a, const QString& b);

    // ---- events and windows ----

    // Pending window events handled once: a named wait of the program
    // (platform/nested_wait.h), place saying where.
    static void YieldEvents(const char* place);
    // A window with that title (match: exact, else the title contains it): always 0 here.
    static qintptr FindWindowByTitle(const QString& title, bool exactMatch = true);
    // The shared custom message box (reset after each use by its caller's ShowCustom).
    static CustomMessageBox& CustomDialog();
    // Showing, placing and closing windows: WindowProcs (ui/window_procs.h).
    // The folder browser: the chosen folder, "" when cancelled.
    static QString BrowseForFolder(const QString& startFolder, QWidget* owner, const QString& title);

private:
    template <typename Map>
    static auto FindKey(const Map& map, const QString& key)
    {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (SameText(it.key(), key))
                return it;
        }
        return map.constEnd();
    }
};
