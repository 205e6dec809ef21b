#include "settings/stored_secrets.h"

#include "integrations/analytics_cipher.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"

#include <optional>

namespace {

// The value opened and enciphered anew under the key text it was written
// with, or nothing when no key text opens it. The key texts tried are those
// the program stores values under.
std::optional<QString> Reenciphered(const QString& stored, bool& current)
{
    current = StringCipher::IsCurrent(stored);
    for (const QString& keyText :
         {StringCipher::StoredPasswordKey(), StringCipher::ConfigPassPhrase(), AnalyticsCipher::KeyText()}) {
        bool ok = false;
        const QString plain = StringCipher::Decipher(stored, keyText, &ok);
        if (!ok)
            continue;
        if (current)
            return stored;
        bool enciphered = false;
        const QString again = StringCipher::Encipher(plain, keyText, &enciphered);
        return enciphered ? again : stored;
    }
    return std::nullopt;
}

} // namespace

namespace StoredSecrets {

Review ReviewSettingsFile(const QString& path)
{
    Review review;
    review.file = path;
    if (!StringCipher::CanEncipher())
        return review;
    IniFile ini(path);
    if (!ini.Load())
        return review;
    bool changed = false;
    for (const QString& section : ini.Sections()) {
        for (const QString& key : ini.Keys(section)) {
            const QString stored = ini.Value(section, key);
            if (!StringCipher::IsEnciphered(stored))
                continue;
            bool current = false;
            const std::optional<QString> again = Reenciphered(stored, current);
            if (!again) {
                review.unreadable << QStringLiteral("[%1] %2").arg(section, key);
            } else if (*again != stored) {
                ini.SetValue(section, key, *again);
                ++review.reenciphered;
                changed = true;
            }
        }
    }
    if (changed && !ini.Save())
        TraceLog::Instance().Note(QStringLiteral("%1 cannot be written: %2").arg(path, ini.SaveError()));
    return review;
}

Review ReviewStore(ConfigStore& store)
{
    Review review;
    review.file = store.FileName();
    if (!StringCipher::CanEncipher())
        return review;
    for (const QString& name : store.Names()) {
        const QString stored = store.Get(name, QString()).toString();
        if (!StringCipher::IsEnciphered(stored))
            continue;
        bool current = false;
        const std::optional<QString> again = Reenciphered(stored, current);
        if (!again) {
            review.unreadable << name;
        } else if (*again != stored) {
            store.Set(name, *again);
            ++review.reenciphered;
        }
    }
    if (review.reenciphered > 0 && !store.FileName().isEmpty() && !store.Save())
        TraceLog::Instance().Note(QStringLiteral("%1 cannot be written: %2").arg(store.FileName(), store.SaveError()));
    return review;
}

void ReviewAtStart(const QString& settingsFile, ConfigStore& userConfig)
{
    for (const Review& review : {ReviewSettingsFile(settingsFile), ReviewStore(userConfig)}) {
        if (!review.unreadable.isEmpty())
            StringCipher::AskAgain(review.file, review.unreadable);
    }
}

} // namespace StoredSecrets
