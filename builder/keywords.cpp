#include "builder/keywords.h"

#include "core/data_store.h"
#include "core/file_lock.h"
#include "engines/results_file_naming.h"
#include "engines/root_domain.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSeparator = QStringLiteral("{@}");

// The first line of an additions file, before the version of the list file
// its entries go with.
const QByteArray kAdditionsHeader = QByteArrayLiteral("Rankwright pages added to the list\t");

// What tells one version of a list file from every other: its size and its
// last bytes, which hold the stamp of the save that wrote it (each save's is
// later than the one before). A copy of the file keeps it. Empty when the
// file is there but cannot be read.
struct ListVersion {
    QByteArray id;
    qint64 size = 0;
};

ListVersion VersionOf(const QString& listFile)
{
    const int fd = ::open(QFile::encodeName(listFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? QByteArrayLiteral("none") : QByteArray(), 0};
    ListVersion version;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const qint64 n = qMin<qint64>(info.st_size, 32);
        QByteArray tail(n, Qt::Uninitialized);
        if (::pread(fd, tail.data(), size_t(n), off_t(info.st_size - n)) == n) {
            version.id = QByteArray::number(qint64(info.st_size)) + ' ' + tail.toHex();
            version.size = info.st_size;
        }
    }
    ::close(fd);
    return version;
}

QByteArray HeaderOf(const ListVersion& version)
{
    return kAdditionsHeader + version.id + '\n';
}


// A text as a field of an additions line: UTF-8, with the backslash, the tab
// and the line ends written as backslash escapes.
QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool Unescaped(QByteArrayView field, QString* text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\': bytes += '\\'; break;
        case 't': bytes += '\t'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        default: return false;
        }
    }
    *text = QString::fromUtf8(bytes);
    return true;
}

QByteArray ChecksumOf(QByteArrayView bytes)
{
    return QByteArray::number(qChecksum(bytes), 16).rightJustified(4, '0');
}

// One page's entries, as one line: the page, the engine, the keywords, then
// the checksum of all of them. A line is whole or passed over, so a page is
// listed under all its keywords or none.
QByteArray AdditionLine(const QString& page, const QString& engine, const QStringList& keywords)
{
    QByteArray fields = Escaped(page) + '\t' + Escaped(engine);
    for (const QString& keyword : keywords)
        fields += '\t' + Escaped(keyword);
    return fields + '\t' + ChecksumOf(fields) + '\n';
}

struct Addition {
    QString page;
    QString engine;
    QStringList keywords;
};

// The entries of an additions file that go with the list file's version,
// from the byte at `from` on (where the lines read before end): none when the
// file names another version. A line without its end, or whose checksum does
// not match, is passed over. `end`: where the whole lines end.
QList<Addition> AdditionsIn(const QByteArray& text, const QByteArray& version, qsizetype from, qsizetype* end)
{
    QList<Addition> additions;
    *end = 0;
    const QByteArray header = kAdditionsHeader + version + '\n';
    if (version.isEmpty() || !text.startsWith(header))
        return additions;
    qsizetype at = qMax(from, header.size());
    *end = at;
    while (at < text.size()) {
        const qsizetype lineEnd = text.indexOf('\n', at);
        if (lineEnd < 0)
            break;
        const QByteArrayView line = QByteArrayView(text).sliced(at, lineEnd - at);
        at = *end = lineEnd + 1;
        const qsizetype sum = line.lastIndexOf('\t');
        if (sum < 0 || ChecksumOf(line.first(sum)) != line.sliced(sum + 1))
            continue;
        QList<QByteArrayView> fields;
        for (QByteArrayView rest = line.first(sum);;) {
            const qsizetype tab = rest.indexOf('\t');
            fields.append(tab < 0 ? rest : rest.first(tab));
            if (tab < 0)
                break;
            rest = rest.sliced(tab + 1);
        }
        if (fields.size() < 3)
            continue;
        Addition a;
        bool whole = Unescaped(fields.at(0), &a.page) && Unescaped(fields.at(1), &a.engine);
        for (qsizetype i = 2; i < fields.size() && whole; ++i)
            whole = Unescaped(fields.at(i), &a.keywords.emplaceBack());
        if (whole)
            additions.append(a);
    }
    return additions;
}

bool WriteAt(int fd, const QByteArray& bytes, qint64 at)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The length of the file up to the end of its last whole line.
qint64 WholeLinesLength(int fd, qint64 size, qint64 from)
{
    char buffer[4096];
    for (qint64 end = size; end > from;) {
        const qint64 start = qMax(from, end - qint64(sizeof buffer));
        if (::pread(fd, buffer, size_t(end - start), off_t(start)) != end - start)
            return -1;
        for (qint64 i = end - start - 1; i >= 0; --i) {
            if (buffer[i] == '\n')
                return start + i + 1;
        }
        end = start;
    }
    return from;
}

// Appends the lines to the additions file at path for the list file's
// version, and puts them on the disk; the caller holds the list's write lock.
// A file for another version starts afresh (its entries are in the list file
// already); a line a kill cut short is cut off first. The file's length
// after, or -1.
qint64 Append(const QString& path, const ListVersion& version, const QByteArray& lines)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return -1;
    const QByteArray header = HeaderOf(version);
    qint64 length = -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        QByteArray first(qMin<qint64>(header.size(), info.st_size), Qt::Uninitialized);
        if (::pread(fd, first.data(), size_t(first.size()), 0) == first.size()) {
            // The lines go after the whole lines there, or after a new header.
            const qint64 end = first == header ? WholeLinesLength(fd, info.st_size, header.size()) : 0;
            const QByteArray bytes = end == 0 ? header + lines : lines;
            if (end >= 0 && (end == info.st_size || ::ftruncate(fd, off_t(end)) == 0)) {
                if (WriteAt(fd, bytes, end) && ::fdatasync(fd) == 0)
                    length = end + bytes.size();
                else
                    ::ftruncate(fd, off_t(end)); // else what was written in part is a line without its end
            }
        }
    }
    if (::close(fd) != 0)
        length = -1;
    return length;
}

// Removes an additions file that no longer goes with its list file: its
// entries are in the list file. Left alone while another holds the lock.
void DropOldAdditions(const QString& listFile)
{
    FileLock lock(listFile);
    if (lock.TryLock(FileLock::Mode::Exclusive) != FileLock::Outcome::Held)
        return;
    const QString path = CKeywords::AdditionsFileName(listFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray first = file.read(kAdditionsHeader.size() + 256);
    file.close();
    const ListVersion version = VersionOf(listFile);
    if (!version.id.isEmpty() && !first.startsWith(HeaderOf(version)))
        QFile::remove(path);
}

} // namespace

CKeywords::CKeywords() : m_store(std::make_unique<CDataStore>()) {}

CKeywords::~CKeywords() = default;

QString CKeywords::GetFileName(const QString& sDomain)
{
    QString root = MissionModule::GetRootDomain(sDomain);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString path = CommonProcs::LookUpFile(CommonProcs::JoinPath(
        GlobalModule::DataFolder(),
        QStringLiteral("Keyword-") + modSerpcompass::MakeValidFilename(root) + QStringLiteral(".dat")));
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // A list whose pages all wait in its additions file goes by that file's letter case.
    const QString additions = CommonProcs::LookUpFile(AdditionsFileName(path));
    if (QFileInfo::exists(additions))
        return additions.chopped(AdditionsFileName(QString()).size());
    return path;
}

void CKeywords::SetDomain(const QString& domain)
{
    m_domain = domain.trimmed();
    const QString path = GetFileName(m_domain);
    if (m_store->FileName().compare(path, Qt::CaseInsensitive) == 0)
        return;
    if (!m_store->FileName().isEmpty() && m_changed)
        SaveWithAdditions();
    m_changed = false;
    m_additionsVersion.clear();
    m_additionsRead = 0;
    m_store->Clear();
    m_store->SetFileName(path);
    if (path.isEmpty())
        return;
    // The list file and its additions read as one: no save between them.
    FileLock lock(path);
    lock.Lock(FileLock::Mode::Shared, Clock::Instance().MonotonicMs());
    m_store->Load(true);
    ReadAdditions();
}

bool CKeywords::Save()
{
    if (!m_changed || m_store->FileName().isEmpty())
        return true;
    const bool saved = SaveWithAdditions();
    if (saved)
        m_changed = false;
    return saved;
}

QString CKeywords::AdditionsFileName(const QString& listFile)
{
    return listFile + QStringLiteral(".added");
}

void CKeywords::ReadAdditions()
{
    const QString listFile = m_store->FileName();
    const QByteArray version = VersionOf(listFile).id;
    QFile file(AdditionsFileName(listFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Lines read before are in the store already, with whatever was changed
    // here since (a page removed stays removed).
    const qsizetype from = version == m_additionsVersion ? m_additionsRead : 0;
    qsizetype end = 0;
    for (const Addition& a : AdditionsIn(file.readAll(), version, from, &end)) {
        for (const QString& keyword : a.keywords)
            AddToStore(keyword, a.page, a.engine);
    }
    m_additionsVersion = version;
    m_additionsRead = end;
}

bool CKeywords::SaveWithAdditions()
{
    // Under the write lock, after the merge with what other instances saved:
    // the additions of the list file as it is now go into what is written.
    const bool saved = m_store->SaveChanging([this](CDataStore&) { ReadAdditions(); });
    if (saved)
        DropOldAdditions(m_store->FileName());
    return saved;
}

bool CKeywords::AddPage(const QString& sDomain, const QStringList& keywords, const QString& sPageName,
                        const QString& sEngine)
{
    const QString listFile = GetFileName(sDomain.trimmed());
    QStringList listed = keywords;
    listed.removeAll(QString());
    if (listed.isEmpty())
        return true;
    const QByteArray line = AdditionLine(sPageName, sEngine, listed);
    qint64 length = -1;
    ListVersion version;
    if (!listFile.isEmpty()) {
        FileLock lock(listFile);
        if (lock.Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs()) == FileLock::Outcome::Held) {
            version = VersionOf(listFile);
            if (!version.id.isEmpty())
                length = Append(AdditionsFileName(listFile), version, line);
        }
    }
    if (length >= 0) {
        if (length < qMax(SmallestFold, version.size))
            return true;
        // Long enough to go into the list file: a save of the list takes them in.
        CKeywords list;
        list.SetDomain(sDomain);
        list.SaveWithAdditions();
        return true;
    }
    TraceLog::Instance().Note(
        QStringLiteral("CKeywords.AddPage: the page could not be added to %1; the list is saved whole.")
            .arg(AdditionsFileName(listFile)));
    CKeywords list;
    list.SetDomain(sDomain);
    for (const QString& keyword : std::as_const(listed))
        list.AddKeyword(keyword, sPageName, sEngine);
    return list.Save();
}

bool CKeywords::HasEngine(const QString& sList, const QString& sEngine)
{
    if (sList.isEmpty())
        return false;
    for (const QString& part : sList.split(kSeparator)) {
        if (part.compare(sEngine, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CKeywords::AddEngine(const QString& sEngine)
{
    QString value = m_store->FieldValue();
    if (HasEngine(value, sEngine))
        return false;
    if (!value.isEmpty())
        value += kSeparator;
    value += sEngine;
    m_store->SetFieldValue(value);
    return true;
}

bool CKeywords::AddToStore(const QString& sKeyword, const QString& sPageName, const QString& sEngine)
{
    const bool newRecord = m_store->AddRecord(sKeyword);
    const bool newField = m_store->AddField(sPageName);
    if (m_store->BadField())
        return false;
    const bool newEngine = AddEngine(sEngine);
    return newRecord || newField || newEngine;
}

void CKeywords::AddKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine)
{
    if (AddToStore(sKeyword, sPageName, sEngine))
        m_changed = true;
}

void CKeywords::DeleteKeyword(const QString& sKeyword, const QString& sPageName, const QString& sEngine)
{
    m_store->FindRecord(sKeyword);
    if (m_store->BadRecord())
        return;
    m_store->FindField(sPageName);
    if (m_store->BadField())
        return;
    const QString value = m_store->FieldValue();
    if (sEngine.isEmpty() || value.isEmpty())
        return;
    QStringList parts = value.split(kSeparator);
    qsizetype found = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i).compare(sEngine, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    if (parts.size() == 1) {
        if (m_store->FieldCount() == 1)
            m_store->DeleteRecord(m_store->RecordName());
        else
            m_store->DeleteField(sPageName);
    } else {
        parts.removeAt(found);
        m_store->SetFieldValue(parts.join(kSeparator));
    }
    m_changed = true;
}

QStringList CKeywords::GetPageList(const QString& sKeyword, const QString& sEngine)
{
    QStringList list;
    m_store->FindRecord(sKeyword);
    if (m_store->BadRecord())
        return list;
    for (m_store->FirstField(); !m_store->BadField(); m_store->NextField()) {
        if (sEngine.isEmpty() || HasEngine(m_store->FieldValue(), sEngine))
            list.append(m_store->FieldName());
    }
    return list;
}

QStringList CKeywords::GetKeywordList(const QString& sPageName, const QString& sEngine)
{
    QStringList list;
    for (m_store->FirstRecord(); !m_store->BadRecord(); m_store->NextRecord()) {
        m_store->FindField(sPageName);
        if (m_store->BadField())
            continue;
        if (sEngine.isEmpty() || HasEngine(m_store->FieldValue(), sEngine))
            list.append(m_store->RecordName());
    }
    return list;
}
