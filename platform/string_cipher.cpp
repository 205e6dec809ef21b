#include "platform/string_cipher.h"

#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/installation_key.h"
#include "platform/prompt.h"

#include <QByteArray>

#include <cstring>
#include <string>

#include <sodium.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Separates our key derivations from every other use of BLAKE2b.
constexpr char KeyContext[] = "Rankwright StringCipher key v1";
constexpr char InstallationContext[] = "Rankwright StringCipher installation key v2";

constexpr qsizetype NonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype MacBytes = crypto_secretbox_MACBYTES;


struct DerivedKey {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    DerivedKey() = default;
    DerivedKey(const DerivedKey&) = delete;
    DerivedKey& operator=(const DerivedKey&) = delete;
    ~DerivedKey() { sodium_memzero(bytes, sizeof bytes); }
};

// The key of a value written with a built-in key text (marker RWC1): the key text alone.
void DeriveKey(const QString& keyText, DerivedKey& key)
{
    QByteArray text = keyText.toUtf8();
    crypto_generichash(key.bytes, sizeof key.bytes, reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()),
                       reinterpret_cast<const unsigned char*>(KeyContext), sizeof KeyContext - 1);
    sodium_memzero(text.data(), static_cast<size_t>(text.size()));
}

// The key of a value written on this installation (marker RWC2): the key
// text's use, keyed with the installation's key. False when there is no
// installation key.
bool DeriveInstallationKey(const QString& keyText, DerivedKey& key)
{
    const QByteArray installation = InstallationKey::Key();
    if (installation.size() != InstallationKey::KeyBytes)
        return false;
    QByteArray text = QByteArray(InstallationContext) + '\0' + keyText.toUtf8();
    crypto_generichash(key.bytes, sizeof key.bytes, reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()),
                       reinterpret_cast<const unsigned char*>(installation.constData()),
                       static_cast<size_t>(installation.size()));
    sodium_memzero(text.data(), static_cast<size_t>(text.size()));
    return true;
}

QLatin1StringView LegacyMarkerText()
{
    return QLatin1StringView(StringCipher::LegacyMarker);
}

QLatin1StringView MarkerText()
{
    return QLatin1StringView(StringCipher::Marker);
}

// True when the bytes hold either marker ("RWC2:" or "RWC1:"). Sixteen
// places at a time, each told by its first and last byte, so a file's bytes
// are read at about the speed of memory; the rare place that has both is
// checked whole.
bool HoldsMarker(const char* p, qsizetype n)
{
    constexpr const char* Marker = StringCipher::Marker;
    constexpr const char* Legacy = StringCipher::LegacyMarker;
    constexpr qsizetype Length = 5;
    static_assert(std::char_traits<char>::length(Marker) == Length
                  && std::char_traits<char>::length(Legacy) == Length && Marker[0] == Legacy[0]
                  && Marker[Length - 1] == Legacy[Length - 1]);
    const auto isMarkerAt = [p](qsizetype i) {
        return std::memcmp(p + i, Marker, Length) == 0 || std::memcmp(p + i, Legacy, Length) == 0;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(Marker[0]);
    const __m128i last = _mm_set1_epi8(Marker[Length - 1]);
    // The places of sixteen bytes from `at` that begin and end as a marker.
    const auto candidates = [&](qsizetype at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + Length - 1));
        return _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last));
    };
    const auto anyMarkerIn = [&](qsizetype at, __m128i found) {
        for (unsigned mask = unsigned(_mm_movemask_epi8(found)); mask != 0; mask &= mask - 1) {
            if (isMarkerAt(at + __builtin_ctz(mask)))
                return true;
        }
        return false;
    };
    // Sixty-four places a step, told apart only when one of them may be a marker.
    for (; i + 64 + Length - 1 <= n; i += 64) {
        const __m128i c0 = candidates(i);
        const __m128i c1 = candidates(i + 16);
        const __m128i c2 = candidates(i + 32);
        const __m128i c3 = candidates(i + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) != 0
            && (anyMarkerIn(i, c0) || anyMarkerIn(i + 16, c1) || anyMarkerIn(i + 32, c2) || anyMarkerIn(i + 48, c3)))
            return true;
    }
    for (; i + 16 + Length - 1 <= n; i += 16) {
        if (anyMarkerIn(i, candidates(i)))
            return true;
    }
#endif
    for (; i + Length <= n; ++i) {
        if (isMarkerAt(i))
            return true;
    }
    return false;
}

// The first line of a configuration store enciphered whole, up to its key.
QByteArrayView EncipheredStoreStart()
{
    static const QByteArray start = QByteArray(ConfigStore::FormatLine) + " enciphered ";
    return start;
}

qsizetype MarkerSize(const QString& text)
{
    if (text.startsWith(MarkerText()))
        return MarkerText().size();
    if (text.startsWith(LegacyMarkerText()))
        return LegacyMarkerText().size();
    return -1;
}

// The nonce and sealed bytes of a marked value; empty when the value is not
// well formed.
QByteArray SealedBytes(const QString& text)
{
    const qsizetype marker = MarkerSize(text);
    if (marker < 0)
        return {};
    const QByteArray base64 = QStringView(text).mid(marker).toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < NonceBytes + MacBytes)
        return {};
    return decoded.decoded;
}

} // namespace

void StringCipher::EnsureSodium()
{
    static const int state = sodium_init();
    if (state < 0)
        throw AppError(AppError::FileError, QStringLiteral("The cipher library could not be started."),
                       QStringLiteral("StringCipher"));
}

QString StringCipher::Encipher(const QString& plainText, const QString& keyText, bool* ok)
{
    if (ok)
        *ok = true;
    if (plainText.isEmpty())
        return {};
    EnsureSodium();
    DerivedKey key;
    // Without the installation's key nothing is enciphered: never with a key
    // text built into the program, which anyone could open.
    if (!DeriveInstallationKey(keyText, key)) {
        if (ok)
            *ok = false;
        return {};
    }

    QByteArray plain = plainText.toUtf8();
    QByteArray sealed(NonceBytes + MacBytes + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, NonceBytes);
    crypto_secretbox_easy(out + NonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key.bytes);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return MarkerText() + QString::fromLatin1(sealed.toBase64());
}

bool StringCipher::CanEncipher()
{
    return InstallationKey::Key().size() == InstallationKey::KeyBytes;
}

QString StringCipher::KeyProblem()
{
    return InstallationKey::Notice();
}

QString StringCipher::Decipher(const QString& text, const QString& keyText, bool* ok)
{
    if (ok)
        *ok = true;
    if (MarkerSize(text) < 0)
        return text;

    const QByteArray sealed = SealedBytes(text);
    if (sealed.isEmpty()) {
        if (ok)
            *ok = false;
        return {};
    }
    EnsureSodium();
    DerivedKey key;
    if (text.startsWith(MarkerText())) {
        if (!DeriveInstallationKey(keyText, key)) {
            if (ok)
                *ok = false;
            return {};
        }
    } else {
        DeriveKey(keyText, key);
    }

    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - NonceBytes - MacBytes, Qt::Uninitialized);
    const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + NonceBytes,
                                                  static_cast<unsigned long long>(sealed.size() - NonceBytes),
                                                  in, key.bytes);
    if (opened != 0) {
        if (ok)
            *ok = false;
        return {};
    }
    QString result = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return result;
}

bool StringCipher::IsEnciphered(const QString& text)
{
    return !SealedBytes(text).isEmpty();
}

bool StringCipher::IsCurrent(const QString& text)
{
    return text.startsWith(MarkerText()) && IsEnciphered(text);
}

bool StringCipher::HoldsEnciphered(QByteArrayView bytes)
{
    // A configuration store enciphered whole begins with its own line.
    return HoldsMarker(bytes.data(), bytes.size()) || bytes.startsWith(EncipheredStoreStart());
}

bool StringCipher::EncipheredWatch::Take(QByteArrayView part)
{
    return Taken(part, nullptr);
}

bool StringCipher::EncipheredWatch::TakeKnown(QByteArrayView part, bool holdsMarker)
{
    return Taken(part, &holdsMarker);
}

bool StringCipher::EncipheredWatch::Taken(QByteArrayView part, const bool* holdsMarker)
{
    if (m_seen || part.isEmpty())
        return m_seen;
    const QByteArrayView head = EncipheredStoreStart();
    if (m_headMatches && m_taken < head.size()) {
        const qsizetype n = qMin(part.size(), head.size() - qsizetype(m_taken));
        m_headMatches = std::memcmp(part.data(), head.data() + m_taken, size_t(n)) == 0;
        m_seen = m_headMatches && m_taken + n == head.size();
    }
    // A marker that begins in the bytes before this part and ends in it lies
    // within the kept tail and the part's first bytes.
    char joint[2 * TailBytes];
    const qsizetype lead = qMin(part.size(), TailBytes);
    std::memcpy(joint, m_tail, size_t(m_tailSize));
    std::memcpy(joint + m_tailSize, part.data(), size_t(lead));
    m_seen = m_seen || HoldsMarker(joint, m_tailSize + lead) ||
             (holdsMarker != nullptr ? *holdsMarker : HoldsMarker(part.data(), part.size()));
    // The last bytes taken, for the next part.
    if (part.size() >= TailBytes) {
        std::memcpy(m_tail, part.data() + part.size() - TailBytes, TailBytes);
        m_tailSize = TailBytes;
    } else {
        const qsizetype keep = qMin(m_tailSize, TailBytes - part.size());
        std::memmove(m_tail, m_tail + m_tailSize - keep, size_t(keep));
        std::memcpy(m_tail + keep, part.data(), size_t(part.size()));
        m_tailSize = keep + part.size();
    }
    m_taken += part.size();
    return m_seen;
}

QString StringCipher::KeyText(const QString& settingName, const QString& defaultKeyText)
{
    const QString value = IniFile::ReadValue(AppIdentity::Instance().SettingsFile(),
                                             QLatin1StringView(SecretsSection), settingName);
    return value.isEmpty() ? defaultKeyText : value;
}

QString StringCipher::StoredPasswordKey()
{
    return KeyText(QStringLiteral("StoredPasswordKey"), QStringLiteral("Keep clear of gulls!"));
}

QString StringCipher::ConfigPassPhrase()
{
    return KeyText(QStringLiteral("ConfigPassPhrase"), QStringLiteral("Oriel Bram Tesk Wynne Corla"));
}

QString StringCipher::PreviousLogInPasswordKey()
{
    return KeyText(QStringLiteral("PreviousLogInPasswordKey"), QStringLiteral("QRX 7.1 was a grand plan!"));
}

QString StringCipher::AskAgainText(const QString& fileName, const QStringList& names)
{
    return QStringLiteral("%1 holds passwords that were saved on another installation and cannot be read here "
                          "(%2). Please enter them again.")
        .arg(fileName, names.join(QStringLiteral(", ")));
}

void StringCipher::AskAgain(const QString& fileName, const QStringList& names)
{
    Prompt::Message(AskAgainText(fileName, names), PromptButtons::Ok, PromptIcon::Exclamation,
                    QStringLiteral("Passwords Not Read"));
}
