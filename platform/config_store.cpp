#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/string_cipher.h"

#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/trace_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QStringDecoder>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

constexpr auto SealAlgorithmName = "argon2id13";
constexpr qsizetype SaltBytes = crypto_pwhash_argon2id_SALTBYTES;
constexpr qsizetype KeyBytes = crypto_secretbox_KEYBYTES;
constexpr qsizetype NonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype MacBytes = crypto_secretbox_MACBYTES;


// Names are compared with each UTF-16 code unit upper-cased on its own.
QString NameKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            if (unit >= u'a' && unit <= u'z')
                c = QChar(unit - (u'a' - u'A'));
        } else {
            c = c.toUpper();
        }
    }
    return key;
}

// The files that a load of any store found damaged, by canonical path, until a
// save keeps them aside: a file is often loaded into one store and saved from
// another, and no save may write over it unkept.
struct DamagedFiles {
    QMutex lock;
    QHash<QString, QString> byCanonical; // canonical path -> the path it was loaded by
};

DamagedFiles& Damaged()
{
    static DamagedFiles files;
    return files;
}

void NoteDamaged(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    QMutexLocker locker(&Damaged().lock);
    Damaged().byCanonical.insert(canonical, path);
}

// The damaged file that a save to target would write over (empty when none).
QString DamagedAt(const QString& target)
{
    const QString canonical = QFileInfo(target).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    QMutexLocker locker(&Damaged().lock);
    return Damaged().byCanonical.contains(canonical) ? target : QString();
}

void ForgetDamaged(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QMutexLocker locker(&Damaged().lock);
    if (!canonical.isEmpty())
        Damaged().byCanonical.remove(canonical);
    // A file gone since it was found damaged has no canonical path any more.
    for (auto it = Damaged().byCanonical.begin(); it != Damaged().byCanonical.end();) {
        if (it.value() == path)
            it = Damaged().byCanonical.erase(it);
        else
            ++it;
    }
}

QByteArray EncipheredPrefix()
{
    return QByteArray(ConfigStore::FormatLine) + " enciphered ";
}

void AppendEscaped(QString& out, QStringView text, bool isName)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'=':
            if (isName)
                out += u"\\=";
            else
                out += c;
            break;
        default:
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else if (c.isSurrogate()) {
                // A lone surrogate has no UTF-8 form; keep it exactly.
                out += u"\\u";
                out += QString::number(c.unicode(), 16).rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
    }
}

bool Unescape(QStringView text, QString& out)
{
    if (!text.contains(u'\\')) {
        out = text.toString();
        return true;
    }
    const qsizetype n = text.size();
    out.resize(n);
    QChar* to = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            *to++ = c;
            continue;
        }
        if (++i >= n)
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            *to++ = u'\\';
            break;
        case u'r':
            *to++ = u'\r';
            break;
        case u'n':
            *to++ = u'\n';
            break;
        case u'=':
            *to++ = u'=';
            break;
        case u'u': {
            if (i + 4 >= n)
                return false;
            bool ok = false;
            const ushort unit = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (!ok)
                return false;
            *to++ = QChar(unit);
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    out.truncate(to - out.constData());
    return true;
}

const char* const DateTimeForm = "yyyy-MM-dd HH:mm:ss";
const char* const DateTimeFormMs = "yyyy-MM-dd HH:mm:ss.zzz";
const char* const DateForm = "yyyy-MM-dd";

QDateTime ParseDateTime(const QString& text, bool* ok)
{
    *ok = true;
    if (text.isEmpty())
        return {};
    for (const char* form : {DateTimeForm, DateTimeFormMs, "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1StringView(form));
        if (value.isValid())
            return value;
    }
    const QDate date = QDate::fromString(text, QLatin1StringView(DateForm));
    if (date.isValid())
        return date.startOfDay();
    *ok = false;
    return {};
}

// The tag and text of a value.
void ValueText(const QVariant& value, QString& out)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        out += u"i16:";
        out += QString::number(value.toInt());
        return;
    case QMetaType::Int:
    case QMetaType::UShort:
        out += u"i32:";
        out += QString::number(value.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        out += u"i64:";
        out += QString::number(value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            out += u"i64:";
            out += QString::number(value.toLongLong());
        } else {
            out += u"s:";
            out += QString::number(value.toULongLong());
        }
        return;
    case QMetaType::Bool:
        out += value.toBool() ? u"b:true" : u"b:false";
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // QString::number always writes "." and the shortest text that reads back exactly.
        out += u"f:";
        out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QDateTime: {
        out += u"t:";
        const QDateTime stamp = value.toDateTime().toLocalTime();
        if (stamp.isValid())
            out += stamp.toString(QLatin1StringView(stamp.time().msec() ? DateTimeFormMs : DateTimeForm));
        return;
    }
    case QMetaType::QDate: {
        out += u"d:";
        const QDate date = value.toDate();
        if (date.isValid())
            out += date.toString(QLatin1StringView(DateForm));
        return;
    }
    case QMetaType::QByteArray:
        out += u"x:";
        out += QString::fromLatin1(value.toByteArray().toBase64());
        return;
    default:
        out += u"s:";
        AppendEscaped(out, value.toString(), false);
        return;
    }
}

double ParseDouble(QString text, bool* ok)
{
    text.replace(u',', u'.');
    return text.toDouble(ok);
}

bool ParseValue(QStringView tag, const QString& text, QVariant& value)
{
    bool ok = true;
    if (tag == u"s") {
        value = text;
    } else if (tag == u"i16") {
        value = QVariant::fromValue<qint16>(text.toShort(&ok));
    } else if (tag == u"i32") {
        value = QVariant::fromValue<qint32>(text.toInt(&ok));
    } else if (tag == u"i64") {
        value = QVariant::fromValue<qint64>(text.toLongLong(&ok));
    } else if (tag == u"b") {
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            value = true;
        else if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            value = false;
        else
            ok = false;
    } else if (tag == u"f") {
        value = ParseDouble(text, &ok);
    } else if (tag == u"t") {
        value = ParseDateTime(text, &ok);
    } else if (tag == u"d") {
        QDate date;
        if (!text.isEmpty()) {
            date = QDate::fromString(text, QLatin1StringView(DateForm));
            if (!date.isValid())
                date = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
            ok = date.isValid();
        }
        value = date;
    } else if (tag == u"x") {
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        value = decoded.decoded;
    } else {
        ok = false;
    }
    return ok;
}

// One "<name>=<tag>:<value>" line of the plain form; false when it cannot be read.
bool ParseLine(QStringView line, QString& name, QString& valueText, QVariant& value)
{
    qsizetype sep = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') {
            ++i;
        } else if (line[i] == u'=') {
            sep = i;
            break;
        }
    }
    const qsizetype colon = sep < 0 ? -1 : line.indexOf(u':', sep + 1);
    return colon >= 0 && Unescape(line.left(sep), name) && Unescape(line.mid(colon + 1), valueText)
           && ParseValue(line.mid(sep + 1, colon - sep - 1), valueText, value);
}

bool DeriveKey(const QString& passPhrase, const QByteArray& salt, unsigned long long opsLimit, size_t memLimit,
               QByteArray& key)
{
    QByteArray phrase = passPhrase.toUtf8();
    key.resize(KeyBytes);
    const int result = crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), KeyBytes, phrase.constData(),
                                     static_cast<unsigned long long>(phrase.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), opsLimit, memLimit,
                                     crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(phrase.data(), static_cast<size_t>(phrase.size()));
    if (result != 0) {
        sodium_memzero(key.data(), static_cast<size_t>(key.size()));
        key.clear();
        return false;
    }
    return true;
}

// "Line 4 could not be read and was skipped." for the first lines skipped; the
// text stays short however much of the file is damaged.
QString SkippedLinesText(const QList<qsizetype>& lines)
{
    constexpr qsizetype Named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < lines.size() && i < Named; ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() == 1)
        return QStringLiteral("Line %1 could not be read and was skipped.").arg(numbers.first());
    QString list = numbers.join(QStringLiteral(", "));
    if (lines.size() > Named)
        list += QStringLiteral(" and %1 more").arg(lines.size() - Named);
    return QStringLiteral("Lines %1 could not be read and were skipped.").arg(list);
}

} // namespace

ConfigStore::~ConfigStore()
{
    if (!m_sealKey.key.isEmpty())
        sodium_memzero(m_sealKey.key.data(), static_cast<size_t>(m_sealKey.key.size()));
}

bool ConfigStore::Reload()
{
    if (m_fileName.isEmpty())
        return false;
    const QString path = m_fileName;
    const QString passPhrase = m_passPhrase;
    return Load(path, passPhrase);
}

bool ConfigStore::Load(const QString& path, const QString& passPhrase, bool* ok, QString* errorText)
{
    TraceScope trace(QStringLiteral("ConfigStore"), QStringLiteral("Function Load"),
                     {{QStringLiteral("sPath"), path}, {QStringLiteral("sPassPhrase"), passPhrase}});
    Clear();
    m_fileName.clear();
    m_passPhrase.clear();
    m_damagedFile.clear();
    m_damagedCanonical.clear();
    m_damageText.clear();
    m_keptAsideFile.clear();
    m_partlyLoaded = false;

    QString error;
    bool loaded = false;
    QFile file(path);
    // What a save of this file killed part-way left beside it goes first.
    FileSaver::RemoveLeftovers(path);
    if (path.isEmpty()) {
        error = QStringLiteral("No file name was given.");
    } else if (!QFileInfo::exists(path)) {
        // A store whose file does not exist yet: the first save creates it.
        m_fileName = path;
        m_passPhrase = passPhrase;
        error = QStringLiteral("The file \"%1\" does not exist.").arg(path);
    } else {
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("The file \"%1\" could not be read: %2").arg(path, file.errorString());
        } else {
            const QByteArray bytes = file.readAll();
            const bool enciphered = bytes.startsWith(EncipheredPrefix());
            QByteArray plain;
            bool readable = true;
            if (enciphered)
                readable = Unseal(bytes, passPhrase, plain, error);
            QHash<QString, Entry> entries;
            QList<qsizetype> skipped;
            if (readable && ParsePlain(enciphered ? plain : bytes, entries, skipped, error)) {
                m_entries = std::move(entries);
                m_stamp = NewStamp();
                m_fileName = path;
                m_passPhrase = enciphered ? passPhrase : QString();
                loaded = true;
                if (!skipped.isEmpty()) {
                    m_partlyLoaded = true;
                    error = SkippedLinesText(skipped);
                }
            }
            if (!plain.isEmpty())
                sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        }
        if (!error.isEmpty()) {
            // The file stays as it was found until a save keeps it aside.
            m_damagedFile = path;
            m_damagedCanonical = QFileInfo(path).canonicalFilePath();
            m_damageText = error;
            NoteDamaged(path);
            TraceLog::Instance().Note(loaded ? QStringLiteral("ConfigStore: \"%1\" was loaded in part: %2").arg(path, error)
                                             : QStringLiteral("ConfigStore: \"%1\" was not loaded: %2").arg(path, error));
        }
    }

    if (ok)
        *ok = loaded;
    if (errorText)
        *errorText = error;
    return loaded;
}

bool ConfigStore::ReadFile(const QString& path, const QString& passPhrase)
{
    return Load(path, passPhrase);
}

QString ConfigStore::KeepAsideName(const QString& path, const QDate& day, int n)
{
    QString name = path + QStringLiteral(".damaged-") + day.toString(QStringLiteral("yyyyMMdd"));
    if (n > 1)
        name += u'-' + QString::number(n);
    return name;
}

void ConfigStore::NoteDamagedFile(const QString& path)
{
    NoteDamaged(path);
}

bool ConfigStore::IsNotedDamaged(const QString& path)
{
    return !DamagedAt(path).isEmpty();
}

bool ConfigStore::KeepDamagedFileAside(const QString& source)
{
    if (!QFileInfo::exists(source)) {
        // Gone since the load: there is nothing left to write over.
        ForgetDamaged(source);
        if (source == m_damagedFile) {
            m_damagedFile.clear();
            m_damagedCanonical.clear();
        }
        return true;
    }
    QFile original(source);
    if (!original.open(QIODevice::ReadOnly)) {
        TraceLog::Instance().Note(QStringLiteral("ConfigStore: the damaged file \"%1\" cannot be read to keep it aside: %2")
                                      .arg(source, original.errorString()));
        return false;
    }
    const QByteArray bytes = original.readAll();
    original.close();

    const QDate today = Clock::Instance().Now().date();
    constexpr int MaxCopies = 100;
    for (int n = 1; n <= MaxCopies; ++n) {
        const QString candidate = KeepAsideName(source, today, n);
        const QFileInfo info(candidate);
        if (info.exists() || info.isSymLink()) {
            // The same damaged bytes kept earlier today serve; other bytes are never replaced.
            QFile earlier(candidate);
            if (info.isFile() && !info.isSymLink() && earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes) {
                m_keptAsideFile = candidate;
                break;
            }
            continue;
        }
        QString why;
        if (FileSaver::Save(candidate, bytes, &why)) {
            QFile::setPermissions(candidate, original.permissions());
            m_keptAsideFile = candidate;
            break;
        }
        TraceLog::Instance().Note(QStringLiteral("ConfigStore: the damaged file \"%1\" could not be kept as \"%2\": %3")
                                      .arg(source, candidate, why));
        return false;
    }
    if (m_keptAsideFile.isEmpty()) {
        TraceLog::Instance().Note(QStringLiteral("ConfigStore: no free name to keep the damaged file \"%1\" aside").arg(source));
        return false;
    }
    TraceLog::Instance().Note(QStringLiteral("ConfigStore: the damaged file \"%1\" is kept as \"%2\"").arg(source, m_keptAsideFile));
    ForgetDamaged(source);
    if (source == m_damagedFile || QFileInfo(source).canonicalFilePath() == m_damagedCanonical) {
        m_damagedFile.clear();
        m_damagedCanonical.clear();
    }
    return true;
}

bool ConfigStore::Save(const QString& path, const QString& passPhrase, bool* ok)
{
    TraceScope trace(QStringLiteral("ConfigStore"), QStringLiteral("Function Save"),
                     {{QStringLiteral("sPath"), path}, {QStringLiteral("sPassPhrase"), passPhrase}});
    QString target = path;
    QString phrase = passPhrase;
    if (target.isEmpty()) {
        target = m_fileName;
        if (phrase.isEmpty())
            phrase = m_passPhrase;
    }

    bool saved = false;
    m_saveError.clear();
    // A file that the load could not read whole is kept aside before anything is written over it.
    // So is one that any other store found damaged.
    const bool overOwn = !target.isEmpty() && !m_damagedFile.isEmpty()
                         && (target == m_damagedFile
                             || (!m_damagedCanonical.isEmpty()
                                 && QFileInfo(target).canonicalFilePath() == m_damagedCanonical));
    const QString damaged = overOwn ? m_damagedFile : target.isEmpty() ? QString() : DamagedAt(target);
    if (!damaged.isEmpty() && !KeepDamagedFileAside(damaged)) {
        m_saveError = QStringLiteral("the damaged file could not be kept aside");
        TraceLog::Instance().Note(QStringLiteral("ConfigStore: \"%1\" is not written: %2").arg(target, m_saveError));
    } else if (!target.isEmpty()) {
        QByteArray plain = PlainBytes();
        QByteArray bytes;
        const bool sealed = phrase.isEmpty() || Seal(plain, phrase, bytes);
        if (phrase.isEmpty())
            bytes = plain;
        else
            sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));

        QString why = QStringLiteral("the content could not be enciphered");
        saved = sealed && FileSaver::Save(target, bytes, &why);
        if (!saved) {
            m_saveError = why;
            TraceLog::Instance().Note(QStringLiteral("ConfigStore: \"%1\" could not be written: %2").arg(target, why));
        }
    }
    if (!saved && m_saveError.isEmpty())
        m_saveError = target.isEmpty() ? QStringLiteral("no file is named") : QStringLiteral("the file could not be written");
    // A new store remembers the first file it is written to.
    if (saved && m_fileName.isEmpty()) {
        m_fileName = target;
        m_passPhrase = phrase;
    }
    if (ok)
        *ok = saved;
    return saved;
}

QVariant ConfigStore::Get(const QString& name, const QVariant& defaultValue) const
{
    if (m_readObserver)
        m_readObserver(name);
    const auto it = m_entries.constFind(NameKey(name));
    return it == m_entries.cend() ? defaultValue : it->value;
}

bool ConfigStore::Set(const QString& name, const QVariant& value, bool commit)
{
    Entry& entry = m_entries[NameKey(name)];
    if (entry.name.isNull())
        entry.name = name.isNull() ? QStringLiteral("") : name;
    entry.value = value;
    m_stamp = NewStamp();
    if (!commit)
        return true;
    if (m_fileName.isEmpty())
        return false;
    return Save();
}

void ConfigStore::Delete(const QString& name)
{
    m_entries.remove(NameKey(name));
    m_stamp = NewStamp();
}

bool ConfigStore::Exists(const QString& name) const
{
    if (m_readObserver)
        m_readObserver(name);
    return m_entries.contains(NameKey(name));
}

QStringList ConfigStore::Names() const
{
    QStringList keys = m_entries.keys();
    std::sort(keys.begin(), keys.end());
    QStringList names;
    names.reserve(keys.size());
    for (const QString& key : keys)
        names.append(m_entries.value(key).name);
    return names;
}

void ConfigStore::Clear()
{
    m_entries.clear();
    m_stamp = NewStamp();
}

quint64 ConfigStore::NewStamp()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

QByteArray ConfigStore::PlainBytes() const
{
    QStringList keys = m_entries.keys();
    std::sort(keys.begin(), keys.end());
    QString text = QLatin1StringView(FormatLine) + u'\n';
    for (const QString& key : keys) {
        const Entry& entry = *m_entries.constFind(key);
        AppendEscaped(text, entry.name, true);
        text += u'=';
        ValueText(entry.value, text);
        text += u'\n';
    }
    QByteArray bytes = text.toUtf8();
    if (!text.isEmpty())
        text.fill(u'\0');
    return bytes;
}

bool ConfigStore::ParsePlain(const QByteArray& bytes, QHash<QString, Entry>& entries, QList<qsizetype>& skippedLines,
                             QString& errorText) const
{
    // The whole file is decoded at once; when some of it is not UTF-8, line by
    // line, so that one damaged line costs only that line.
    QStringDecoder decoder(QStringDecoder::Utf8); // skips a BOM
    QString text = decoder(bytes);
    QList<qsizetype> undecodable; // line numbers
    if (decoder.hasError()) {
        text.clear();
        qsizetype start = 0;
        qsizetype lineNumber = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            ++lineNumber;
            // Only the first line may begin with a BOM.
            QStringDecoder lineDecoder(QStringDecoder::Utf8, lineNumber == 1 ? QStringDecoder::Flag::Default
                                                                             : QStringDecoder::Flag::ConvertInitialBom);
            const QString line = lineDecoder(QByteArrayView(bytes).sliced(start, end - start));
            if (lineDecoder.hasError())
                undecodable.append(lineNumber);
            else
                text += line;
            if (end < bytes.size())
                text += u'\n';
            start = end + 1;
        }
    }

    entries.reserve(text.count(u'\n'));
    QStringView rest(text);
    qsizetype lineNumber = 0;
    QString name;
    QString valueText;
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf(u'\n');
        QStringView line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
        if (line.endsWith(u'\r'))
            line.chop(1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != QLatin1StringView(FormatLine) || undecodable.contains(1)) {
                errorText = QStringLiteral("The file is not a configuration store of this program.");
                return false;
            }
            continue;
        }
        if (!undecodable.isEmpty() && undecodable.contains(lineNumber)) {
            skippedLines.append(lineNumber);
            continue;
        }
        if (line.isEmpty())
            continue;

        QVariant value;
        if (!ParseLine(line, name, valueText, value)) {
            skippedLines.append(lineNumber);
            continue;
        }
        const QString key = NameKey(name);
        entries.insert(key, Entry{name, std::move(value)});
    }
    if (lineNumber == 0) {
        errorText = QStringLiteral("The file is empty.");
        return false;
    }
    return true;
}

bool ConfigStore::Seal(const QByteArray& plain, const QString& passPhrase, QByteArray& out)
{
    StringCipher::EnsureSodium();
    const unsigned long long opsLimit = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
    const size_t memLimit = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
    if (m_sealKey.key.isEmpty() || m_sealKey.passPhrase != passPhrase) {
        QByteArray salt(SaltBytes, Qt::Uninitialized);
        randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
        QByteArray key;
        if (!DeriveKey(passPhrase, salt, opsLimit, memLimit, key))
            return false;
        m_sealKey = SealKey{passPhrase, salt, key};
    }

    out = EncipheredPrefix() + SealAlgorithmName + ' ' + QByteArray::number(opsLimit) + ' '
          + QByteArray::number(static_cast<qulonglong>(memLimit)) + ' ' + m_sealKey.salt.toBase64() + '\n';
    const qsizetype headerSize = out.size();
    out.resize(headerSize + NonceBytes + MacBytes + plain.size());
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + headerSize);
    randombytes_buf(nonce, NonceBytes);
    crypto_secretbox_easy(nonce + NonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(m_sealKey.key.constData()));
    return true;
}

bool ConfigStore::Unseal(const QByteArray& bytes, const QString& passPhrase, QByteArray& plain, QString& errorText)
{
    if (passPhrase.isEmpty()) {
        errorText = QStringLiteral("The file is enciphered and no pass phrase was given.");
        return false;
    }
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QList<QByteArray> fields =
        lineEnd < 0 ? QList<QByteArray>() : bytes.mid(EncipheredPrefix().size(), lineEnd - EncipheredPrefix().size()).split(' ');
    bool opsOk = false;
    bool memOk = false;
    const unsigned long long opsLimit = fields.size() == 4 ? fields[1].toULongLong(&opsOk) : 0;
    const qulonglong memLimit = fields.size() == 4 ? fields[2].toULongLong(&memOk) : 0;
    const auto salt = fields.size() == 4
                          ? QByteArray::fromBase64Encoding(fields[3], QByteArray::AbortOnBase64DecodingErrors)
                          : QByteArray::FromBase64Result{};
    const qsizetype sealedSize = lineEnd < 0 ? 0 : bytes.size() - lineEnd - 1;
    // Limits are bounded so that a hostile file cannot make us spend unbounded memory or time.
    if (fields.size() != 4 || fields[0] != SealAlgorithmName || !opsOk || !memOk
        || opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN || opsLimit > crypto_pwhash_argon2id_OPSLIMIT_SENSITIVE
        || memLimit < crypto_pwhash_argon2id_MEMLIMIT_MIN || memLimit > crypto_pwhash_argon2id_MEMLIMIT_MODERATE
        || !salt || salt.decoded.size() != SaltBytes || sealedSize < NonceBytes + MacBytes) {
        errorText = QStringLiteral("The header of the enciphered file is damaged.");
        return false;
    }

    StringCipher::EnsureSodium();
    QByteArray key;
    if (!DeriveKey(passPhrase, salt.decoded, opsLimit, static_cast<size_t>(memLimit), key)) {
        errorText = QStringLiteral("The key of the enciphered file could not be derived.");
        return false;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.constData() + lineEnd + 1);
    plain.resize(sealedSize - NonceBytes - MacBytes);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + NonceBytes,
                                   static_cast<unsigned long long>(sealedSize - NonceBytes), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()))
        != 0) {
        sodium_memzero(key.data(), static_cast<size_t>(key.size()));
        plain.clear();
        errorText = QStringLiteral("The pass phrase is wrong or the enciphered file is damaged.");
        return false;
    }
    // Kept only when the limits are ours, so that writing back uses our limits.
    if (opsLimit == crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE && memLimit == crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE)
        m_sealKey = SealKey{passPhrase, salt.decoded, key};
    else
        sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    return true;
}

bool ConfigStore::ReadNamedValues(const QString& path, const QStringList& names, QHash<QString, QVariant>& found)
{
    // Opening a named pipe would wait for a writer: only regular files are read.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QHash<QString, QString> wanted; // upper-cased name -> the caller's spelling
    for (const QString& name : names)
        wanted.insert(NameKey(name), name);
    QString name;
    QString valueText;
    bool first = true;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8); // skips a BOM
        const QString line = decoder(bytes);
        if (first) {
            // Only a plain store of this program is read (not an enciphered one).
            if (decoder.hasError() || line != QLatin1StringView(FormatLine))
                return false;
            first = false;
            continue;
        }
        if (decoder.hasError() || line.isEmpty())
            continue;
        // The name is looked at before the value is converted.
        qsizetype sep = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'\\') {
                ++i;
            } else if (line[i] == u'=') {
                sep = i;
                break;
            }
        }
        if (sep < 0 || !Unescape(QStringView(line).left(sep), name) || !wanted.contains(NameKey(name)))
            continue;
        QVariant value;
        if (!ParseLine(line, name, valueText, value))
            return false;
        const auto hit = wanted.constFind(NameKey(name));
        if (hit == wanted.cend())
            continue;
        // A later line of the same name replaces the earlier one.
        found.insert(hit.value(), value);
    }
    return !first;
}
