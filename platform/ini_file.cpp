/*
 * Keeps an INI file as a list of text lines and edits those lines in place, so comments, blank
 * lines and the order of untouched parts survive a save. Load decodes the bytes and notes
 * encoding, line ends and damage; look-ups and edits then scan the lines, and a save encodes them
 * back the same way where it can. While a write hold is open, Save only parks a copy in a shared
 * list; loads and reads look there before the disk, and releasing the last hold writes the files
 * out. One-off reads go through a cache checked against the file's stamp, and the static writers
 * drop its entry first. The parked list and the cache have no lock, so calls that reach them
 * belong on one thread.
 */
#include "platform/ini_file.h"

#include "platform/app_identity.h"

#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/file_stamp.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <vector>


namespace {

// Case-blind comparison of names: one code unit for one, upper-cased.
bool SameName(const QString& a, const QString& b)
{
    return CommonProcs::SameText(a, b);
}

// The name of a section header line, or a null text when the line is no header.
QString HeaderName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    // Text after the bracket is ignored and an unclosed header still counts: "[ Main ] x" and
    // "[Main" both give "Main".
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    // Callers tell a header from other lines by isNull, so "[]" has to give an empty text that is
    // not null.
    return name.isNull() ? QStringLiteral("") : name;
}

// Only ";" starts a comment; a line "#a=1" is a key named "#a".
bool IsComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// Splits a key line into key and value; false for a line that holds no key.
bool SplitKeyLine(const QString& line, QString* key, QString* value)
{
    if (IsComment(line))
        return false;
    // The first "=" splits the line, so "url=a=b" is the key "url" with the value "a=b".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString k = line.left(eq).trimmed();
    // A line such as "[a=b]" is a header to HeaderName; refusing it here keeps the two readings
    // from overlapping.
    if (k.isEmpty() || k.startsWith(QLatin1Char('[')))
        return false;
    // Either output may be null for a caller that needs only the other; both stay untouched when
    // the answer is false.
    if (key != nullptr)
        *key = k;
    if (value != nullptr)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

// A name with a line break in it would come back as two lines after a save and a load, so the
// editing methods refuse it.
bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Files read by ReadValue, kept while their stamp stays the same.
struct CachedIni {
    FileStamp stamp;
    IniFile file{QString()};
};

// The key is the path as the caller spelled it; another spelling of the same file has its own
// entry with its own stamp.
QHash<QString, CachedIni>& ReadCache()
{
    static QHash<QString, CachedIni> cache;
    return cache;
}

// Files saved while a WriteHold was held, in the order first saved.
struct HeldWrites {
    // Holds may nest: this counts the open ones, and the files are written when it falls back to
    // 0.
    int holds = 0;
    // At most one copy for a path, since Save overwrites the copy Find returns instead of adding a
    // second.
    std::vector<IniFile> files;

    // The held file of that path, however it is spelled.
    IniFile* Find(const QString& path)
    {
        // Loads and reads ask here each time; with nothing parked they are spared the path work
        // below.
        if (files.empty())
            return nullptr;
        const QString wanted = QFileInfo(path).absoluteFilePath();
        for (IniFile& file : files) {
            // The plain comparison comes first because it needs no absolute path. The pointer
            // returned leads into the vector, so it must not be kept across a Save or a
            // SaveHeldWrites.
            if (file.Path() == path || QFileInfo(file.Path()).absoluteFilePath() == wanted)
                return &file;
        }
        return nullptr;
    }
};

HeldWrites& HeldFiles()
{
    static HeldWrites held;
    return held;
}

// Counts failed saves too, and a parked file twice: once when parked, once when written. No other
// data is ordered by it, so relaxed access is enough.
std::atomic<quint64> g_saves{0};

} // namespace

IniFile::WriteHold::WriteHold()
{
    ++HeldFiles().holds;
}

// The result of the writes is dropped here; a caller that must know it calls Release itself first,
// after which this call does nothing.
IniFile::WriteHold::~WriteHold()
{
    Release();
}

bool IniFile::WriteHold::Release()
{
    if (!m_held)
        return true;
    // Cleared before the count goes down, so a second Release, or the destructor after it, cannot
    // lower the count twice.
    m_held = false;
    HeldWrites& held = HeldFiles();
    // True here means only that another hold is still open; the parked files are not on disk yet.
    if (--held.holds > 0)
        return true;
    return SaveHeldWrites();
}

// Writes the parked files whether or not holds are still open; a Save under a remaining hold then
// starts a new list.
bool IniFile::SaveHeldWrites()
{
    // Taken out first: a save never finds itself held.
    const std::vector<IniFile> files = std::exchange(HeldFiles().files, {});
    bool saved = true;
    // One file that fails does not stop those after it; the answer is true only when all were
    // written.
    for (const IniFile& file : files) {
        ReadCache().remove(file.Path());
        // SaveNow can give up before it reaches FileSaver, for instance when the folder cannot be
        // made. If the count was 3 and is 4 after the failure, it has been counted already; if it
        // is still 3, it is added below.
        const qint64 failedBefore = FileSaver::FailedSaves();
        if (file.SaveNow())
            continue;
        saved = false;
        // Whoever wrote it was told it went well: the failure is counted here.
        if (FileSaver::FailedSaves() == failedBefore)
            FileSaver::NoteFailedSave();
    }
    return saved;
}

bool IniFile::HasHeldWrite(const QString& path)
{
    return HeldFiles().Find(path) != nullptr;
}

// A parked copy left in the list would be written over the replacement when the last hold ends. If
// the path is parked, the whole list is written, which keeps the order of the saves; if not,
// nothing is written and the answer is true.
bool IniFile::SaveHeldWritesBeforeReplacing(const QString& path)
{
    return HeldFiles().Find(path) == nullptr || SaveHeldWrites();
}

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

namespace {

// A tab is ordinary text here; line ends do not come up, since the text has been split into lines
// before this is asked.
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t');
}

// The first sign of damage in the lines read, "" when there is none.
QString DamageOf(const QStringList& lines, bool loneCarriageReturns)
{
    // Lines are reported counted from 1, and the first fault found wins; lone carriage returns are
    // named only when no single line is at fault.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        for (const QChar c : line) {
            if (IsControl(c))
                return QStringLiteral("line %1 holds control characters").arg(i + 1);
        }
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char(']')))
            return QStringLiteral("line %1 is a section header without \"]\"").arg(i + 1);
    }
    if (loneCarriageReturns)
        return QStringLiteral("its lines end in a carriage return alone");
    return {};
}

// True when the text stops in the middle of its last line: no line end after
// it, and it is neither a section header, a comment nor a key with "=" (a
// hand-written file that merely lacks its last line end reads as it is).
bool CutMidLine(const QStringList& lines, bool endsWithNewline)
{
    if (endsWithNewline || lines.isEmpty())
        return false;
    // With no line end after it, a last line "wid" counts as cut, while "wid=" does not.
    const QString last = lines.last().trimmed();
    return !last.isEmpty() && !last.startsWith(QLatin1Char(';')) && !last.startsWith(QLatin1Char('['))
           && !last.contains(QLatin1Char('='));
}

} // namespace

bool IniFile::Load()
{
    // Everything a former load left is reset first, so the same object can be loaded again.
    m_lines.clear();
    m_bom = false;
    m_codePage = TextCodec::Utf8;
    m_crlf = false;
    m_endsWithNewline = true;
    m_tooLarge = false;
    m_damage.clear();
    // The parked copy is newer than the disk; starting from the disk instead would lose the parked
    // edits at the next save.
    if (const IniFile* it = HeldFiles().Find(m_path)) {
        m_lines = it->m_lines;
        m_bom = it->m_bom;
        m_codePage = it->m_codePage;
        m_crlf = it->m_crlf;
        m_endsWithNewline = it->m_endsWithNewline;
        return true;
    }
    // What a save of this file killed part-way left beside it goes first.
    FileSaver::RemoveLeftovers(m_path);
    QFile file(m_path);
    // A missing file is a success with no lines, so that a first save can create it, in UTF-8 with
    // plain line feeds.
    if (!file.exists())
        return true;
    // False keeps the static writers from saving an empty list over a file that exists but could
    // not be opened.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > MaxFileBytes) {
        // Far beyond any settings file: not read (it would cost the start its time
        // and memory), and never written over.
        m_tooLarge = true;
        m_damage = QStringLiteral("it holds %1 bytes, more than the %2 an INI file may hold")
                       .arg(file.size())
                       .arg(MaxFileBytes);
        TraceLog::Instance().Note(QStringLiteral("The INI file \"%1\" is not read: %2.").arg(m_path, m_damage));
        return false;
    }
    QByteArray bytes = file.readAll();
    QString text;
    // The order of the tests matters: the marks first, then valid UTF-8, which plain ASCII also
    // passes, and Windows-1252 only for what is left. A lone byte E9 between ASCII letters is not
    // valid UTF-8 and so is read as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        // A Windows "Unicode" profile file; it is written back as it came.
        m_codePage = 1200;
        text = TextCodec::Decode(bytes.mid(2), 1200);
        // The mark takes two bytes and each unit two more, so 7 bytes leave half a unit over.
        if (bytes.size() % 2 != 0)
            m_damage = QStringLiteral("its UTF-16 text ends in half a character");
    } else if (TextCodec::IsValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        m_codePage = TextCodec::Windows1252;
        text = TextCodec::Decode(bytes, TextCodec::Windows1252);
    }
    // Looked up before the line ends are unified below. One CR LF is enough, so a file with mixed
    // line ends is saved with CR LF throughout.
    m_crlf = text.contains(QLatin1String("\r\n"));
    if (text.isEmpty())
        return true;
    m_endsWithNewline = text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // With the CR LF pairs gone, any carriage return still here stood alone.
    const bool loneCarriageReturns = text.contains(QLatin1Char('\r'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty text; that last one is no line of the file.
    if (m_endsWithNewline && !m_lines.isEmpty())
        m_lines.removeLast();
    // Damage does not fail the load: the lines stay readable and the caller decides about
    // RepairDamage. The first reason found is kept.
    if (m_damage.isEmpty())
        m_damage = DamageOf(m_lines, loneCarriageReturns);
    if (m_damage.isEmpty() && CutMidLine(m_lines, m_endsWithNewline))
        m_damage = QStringLiteral("it ends in the middle of line %1").arg(m_lines.size());
    return true;
}

// Changes only the lines in memory; the file itself is mended by the next save.
void IniFile::RepairDamage()
{
    // What was past the cut is gone; the part line before it goes too.
    if (CutMidLine(m_lines, m_endsWithNewline)) {
        m_lines.removeLast();
        m_endsWithNewline = true;
    }
    for (QString& line : m_lines) {
        // Control characters go before the header test, because one in front of "[" would hide the
        // header from it.
        line.removeIf(IsControl);
        const QString t = line.trimmed();
        // "[Main" becomes "[Main]", the name HeaderName already read from it.
        if (t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char(']')))
            line = t + QLatin1Char(']');
    }
    m_damage.clear();
}

bool IniFile::Save() const
{
    m_saveError.clear();
    HeldWrites& held = HeldFiles();
    // While a hold is open, true means parked, not written; a write that fails later shows in the
    // answer of the last Release.
    if (held.holds > 0) {
        // A newer copy takes the place of the older one, so the files keep the order in which they
        // were first saved.
        if (IniFile* kept = held.Find(m_path))
            *kept = *this;
        else
            held.files.push_back(*this);
        ReadCache().remove(m_path);
        g_saves.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    return SaveNow();
}

quint64 IniFile::SaveCount()
{
    return g_saves.load(std::memory_order_relaxed);
}

bool IniFile::SaveNow() const
{
    // Counted once the file is written (or the save gave up).
    struct Counted {
        ~Counted() { g_saves.fetch_add(1, std::memory_order_relaxed); }
    } counted;
    m_saveError.clear();
    const QFileInfo info(m_path);
    // The program's own folders are made for their owner alone.
    if (!info.absoluteDir().exists())
        AppIdentity::Instance().MakeOwnFolders();
    if (!QDir().mkpath(info.absolutePath())) {
        m_saveError = QStringLiteral("its folder cannot be made");
        return false;
    }
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The last line gets a line end even if the file had none; a list without lines gives an empty
    // text.
    QString text = m_lines.join(eol);
    if (!m_lines.isEmpty())
        text += eol;
    // The lines are empty for a file that was not read, and writing them would wipe it.
    if (m_tooLarge) {
        m_saveError = QStringLiteral("the file is too large to have been read, so it is not written over");
        return false;
    }
    QByteArray bytes;
    if (m_codePage == 1200) {
        bytes = "\xFF\xFE";
        bytes += TextCodec::Encode(text, 1200);
    } else if (m_codePage == TextCodec::Windows1252) {
        // The legacy bytes stay as they were; a character Windows-1252 lacks makes
        // the whole file UTF-8, marked, rather than a "?".
        bytes = TextCodec::Encode(text, TextCodec::Windows1252);
        // Decoding the bytes again shows whether a character was lost. The code page of the object
        // stays as it is, so each save decides anew.
        if (TextCodec::Decode(bytes, TextCodec::Windows1252) != text)
            bytes = "\xEF\xBB\xBF" + text.toUtf8();
    } else {
        if (m_bom)
            bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    }
    if (!FileSaver::Save(m_path, bytes, &m_saveError)) {
        TraceLog::Instance().Note(
            QStringLiteral("The settings file \"%1\" could not be written: %2").arg(m_path, m_saveError));
        return false;
    }
    return true;
}

int IniFile::SectionLine(const QString& section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = HeaderName(m_lines.at(i));
        if (!name.isNull() && SameName(name, wanted))
            return i;
    }
    return -1;
}

int IniFile::SectionEnd(int headerLine) const
{
    int i = headerLine + 1;
    while (i < m_lines.size() && HeaderName(m_lines.at(i)).isNull())
        ++i;
    return i;
}

// Scans the whole file, since a section may be written in several parts: with [A] x=1, [B], [A]
// y=2, the key y of A is found in the second part. The first match wins, and keys before the first
// header belong to no section.
int IniFile::KeyLine(const QString& section, const QString& key) const
{
    const QString sectionName = section.trimmed();
    const QString wanted = key.trimmed();
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = HeaderName(m_lines.at(i));
        if (!name.isNull()) {
            inSection = SameName(name, sectionName);
            continue;
        }
        QString k;
        if (inSection && SplitKeyLine(m_lines.at(i), &k, nullptr) && SameName(k, wanted))
            return i;
    }
    return -1;
}

int IniFile::LastSectionLine(const QString& section) const
{
    const QString wanted = section.trimmed();
    for (int i = static_cast<int>(m_lines.size()) - 1; i >= 0; --i) {
        const QString name = HeaderName(m_lines.at(i));
        if (!name.isNull() && SameName(name, wanted))
            return i;
    }
    return -1;
}

QString IniFile::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int line = KeyLine(section, key);
    // The default stands only for a missing key; a line "key=" gives an empty value.
    if (line < 0)
        return defaultValue;
    QString value;
    SplitKeyLine(m_lines.at(line), nullptr, &value);
    return value;
}

bool IniFile::Contains(const QString& section, const QString& key) const
{
    return KeyLine(section, key) >= 0;
}

bool IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Refuses a name that would not read back as written: "[a]b]" would be read as the section
    // "a". A refusal leaves the lines unchanged.
    if (sectionName.isEmpty() || HasLineBreak(sectionName) || sectionName.contains(QLatin1Char(']')))
        return false;
    if (keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains(QLatin1Char('=')) ||
        keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('[')))
        return false;
    QString stored = value;
    // The pair is replaced first, so that a CR LF becomes one blank and not two.
    stored.replace(QLatin1String("\r\n"), QLatin1String(" "));
    stored.replace(QLatin1Char('\r'), QLatin1Char(' '));
    stored.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const int line = KeyLine(sectionName, keyName);
    if (line >= 0) {
        QString existingKey;
        SplitKeyLine(m_lines.at(line), &existingKey, nullptr);
        // The key keeps the spelling of the file, but indentation and blanks around "=" go: "
        // Width = 5" set to 7 becomes "Width=7". Of duplicate keys only the first is changed, the
        // one Value reads.
        m_lines[line] = existingKey + QLatin1Char('=') + stored;
        return true;
    }
    // A section written more than once is one section: a new key goes to the end of its last part.
    const int header = LastSectionLine(sectionName);
    if (header < 0) {
        // A blank line sets the new section off from what stands before it.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        m_lines.append(keyName + QLatin1Char('=') + stored);
        return true;
    }
    // After the section's last line that is not blank.
    int insertAt = SectionEnd(header);
    // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, this steps
    // back from 4 to 3, so the blank line stays in front of the next header.
    while (insertAt > header + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, keyName + QLatin1Char('=') + stored);
    return true;
}

// Takes out every duplicate in every part of the section; one left behind would become the value
// that Value reads.
bool IniFile::RemoveKey(const QString& section, const QString& key)
{
    bool removed = false;
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    bool inSection = false;
    for (int i = 0; i < m_lines.size();) {
        const QString name = HeaderName(m_lines.at(i));
        if (!name.isNull()) {
            inSection = SameName(name, sectionName);
            ++i;
            continue;
        }
        QString k;
        if (inSection && SplitKeyLine(m_lines.at(i), &k, nullptr) && SameName(k, keyName)) {
            // The next line moves into this place, so the index stays where it is.
            m_lines.removeAt(i);
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

bool IniFile::RemoveSection(const QString& section)
{
    bool removed = false;
    // Each erase shifts the lines after it, so the search starts again from the top; it ends
    // because every round removes one header. Comments and blank lines inside the section go with
    // it.
    for (int header = SectionLine(section); header >= 0; header = SectionLine(section)) {
        const int end = SectionEnd(header);
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + end);
        removed = true;
    }
    return removed;
}

bool IniFile::ReplaceSection(const QString& section, const QList<std::pair<QString, QString>>& keys)
{
    const QString sectionName = section.trimmed();
    if (sectionName.isEmpty() || HasLineBreak(sectionName) || sectionName.contains(QLatin1Char(']')))
        return false;
    // The new section is built and checked in full before the lines are touched, so one bad key
    // leaves the file as it was.
    QStringList lines;
    lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
    for (const auto& [key, value] : keys) {
        const QString keyName = key.trimmed();
        if (keyName.isEmpty() || HasLineBreak(keyName) || keyName.contains(QLatin1Char('=')) ||
            keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('[')))
            return false;
        QString stored = value;
        stored.replace(QLatin1String("\r\n"), QLatin1String(" "));
        stored.replace(QLatin1Char('\r'), QLatin1Char(' '));
        stored.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.append(keyName + QLatin1Char('=') + stored);
    }
    int at = SectionLine(sectionName);
    if (at >= 0) {
        // The blank lines that end the first part stay after the new keys.
        int end = SectionEnd(at);
        while (end > at + 1 && m_lines.at(end - 1).trimmed().isEmpty())
            --end;
        m_lines.erase(m_lines.begin() + at, m_lines.begin() + end);
        // The other parts must go before the new lines are put in, or this search would find the
        // new header and erase it.
        for (int later = SectionLine(sectionName); later >= 0; later = SectionLine(sectionName)) {
            if (later < at)
                break;
            m_lines.erase(m_lines.begin() + later, m_lines.begin() + SectionEnd(later));
        }
        // Parts after the first were removed above; one before it cannot be (the first is first).
        for (int i = 0; i < lines.size(); ++i)
            m_lines.insert(at + i, lines.at(i));
        return true;
    }
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(lines);
    return true;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const QString& line : m_lines) {
        const QString name = HeaderName(line);
        if (name.isNull())
            continue;
        bool seen = false;
        // Names that differ only in letter case count as one, and the spelling met first is the
        // one listed.
        for (const QString& known : std::as_const(names))
            seen = seen || SameName(known, name);
        if (!seen)
            names.append(name);
    }
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    const QString sectionName = section.trimmed();
    bool inSection = false;
    for (const QString& line : m_lines) {
        const QString name = HeaderName(line);
        if (!name.isNull()) {
            // Keys from all parts of the section are gathered into one list, in the order of the
            // file.
            inSection = SameName(name, sectionName);
            continue;
        }
        QString k;
        if (!inSection || !SplitKeyLine(line, &k, nullptr))
            continue;
        bool seen = false;
        for (const QString& known : std::as_const(keys))
            seen = seen || SameName(known, k);
        if (!seen)
            keys.append(k);
    }
    return keys;
}

QString IniFile::ReadValue(const QString& path, const QString& section, const QString& key,
                           const QString& defaultValue)
{
    // A parked file comes before the disk and the cache, which do not have its edits yet.
    if (const IniFile* held = HeldFiles().Find(path))
        return held->Value(section, key, defaultValue);
    // A file's identity for the read cache: device, inode, size and change times.
    const FileStamp stamp = FileStamp::Of(path);
    if (!stamp.exists)
        return defaultValue;
    auto& cache = ReadCache();
    auto it = cache.find(path);
    if (it == cache.end() || !(it->stamp == stamp)) {
        CachedIni entry;
        entry.file = IniFile(path);
        // A load that fails is not cached, so the next call tries again.
        if (!entry.file.Load())
            return defaultValue;
        // This stamp was taken before the load. If the file changed in between, the next call sees
        // a different stamp and reads it again; a stamp taken afterwards could pair old lines with
        // the new file.
        entry.stamp = stamp;
        it = cache.insert(path, entry);
    }
    return it->file.Value(section, key, defaultValue);
}

bool IniFile::WriteSection(const QString& path, const QString& section,
                           const QList<std::pair<QString, QString>>& keys)
{
    // The file is loaded first so that its other sections are written back with the new one.
    IniFile file(path);
    if (!file.Load())
        return false;
    if (!file.ReplaceSection(section, keys))
        return false;
    ReadCache().remove(path);
    return file.Save();
}

bool IniFile::WriteValue(const QString& path, const QString& section, const QString& key,
                         const QString& value)
{
    IniFile file(path);
    if (!file.Load())
        return false;
    const QStringList before = file.m_lines;
    // SetValue writes the line in its plain form, so "Width = 5" set to 5 still counts as a
    // change, while "Width=5" does not.
    if (!file.SetValue(section, key, value))
        return false;
    // A value the file holds already leaves the file as it is: start-up
    // writes many settings that a later run finds unchanged.
    if (file.m_lines == before && (HasHeldWrite(path) || QFileInfo::exists(path)))
        return true;
    ReadCache().remove(path);
    return file.Save();
}
