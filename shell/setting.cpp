#include "shell/setting.h"

#include "shell/settings_file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"

#include <cmath>

QString Setting::DefaultText() const
{
    switch (m_defaultKind) {
    case DefaultKind::Text:
        return QString::fromLatin1(m_defaultText);
    case DefaultKind::DataFolder:
        return AppIdentity::Instance().UserDataFolder() + QString::fromLatin1(m_defaultText);
    case DefaultKind::InstallFolder:
        return SettingsFile::InstallFolder();
    case DefaultKind::Computed:
    case DefaultKind::None:
        break;
    }
    return {};
}

bool Setting::Exists() const
{
    IniFile ini(CommonProcs::SettingsFile());
    ini.Load();
    return ini.Contains(Section(), Key());
}

QString Setting::ReadRaw(const QString& defaultValue) const
{
    const QString value = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), Section(), Key(), defaultValue);
    if (m_kind != Kind::Secret)
        return value;
    bool ok = false;
    // A plain value (an earlier file, the default) comes back as it is.
    const QString plain = StringCipher::Decipher(value, StringCipher::StoredPasswordKey(), &ok);
    // A value of an earlier version is written again under the installation's key.
    if (ok && StringCipher::IsEnciphered(value) && !StringCipher::IsCurrent(value))
        Write(plain);
    return ok ? plain : QString();
}

QString Setting::Text() const
{
    return ReadRaw(DefaultText());
}

QString Setting::Text(const QString& readerDefault) const
{
    return ReadRaw(readerDefault);
}

QString Setting::Word(bool on) const
{
    switch (m_words) {
    case Words::TrueFalse:
        return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Words::OnOff:
        return on ? QStringLiteral("ON") : QStringLiteral("OFF");
    case Words::YesNo:
        return on ? QStringLiteral("YES") : QStringLiteral("NO");
    case Words::OneZero:
    case Words::NotAFlag:
        break;
    }
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool Setting::Flag() const
{
    const QString value = Text();
    if (m_words == Words::OneZero || m_words == Words::NotAFlag)
        return ToNumber(value) != 0.0;
    return CommonProcs::SameText(value.trimmed(), Word(true));
}

bool Setting::Flag(bool readerDefault) const
{
    const QString value = ReadRaw(Word(readerDefault));
    if (m_words == Words::OneZero || m_words == Words::NotAFlag)
        return ToNumber(value) != 0.0;
    return CommonProcs::SameText(value.trimmed(), Word(true));
}

double Setting::Number() const
{
    return ToNumber(Text());
}

double Setting::Number(double readerDefault) const
{
    return ToNumber(ReadRaw(NumberText(readerDefault)));
}

bool Setting::Write(const QString& value) const
{
    QString stored = value;
    if (m_kind == Kind::Secret) {
        // Without the installation's key the stored value stays as it was.
        bool enciphered = true;
        stored = StringCipher::Encipher(value, StringCipher::StoredPasswordKey(), &enciphered);
        if (!enciphered)
            return false;
    }
    return CommonProcs::WriteSetting(CommonProcs::SettingsFile(), Section(), Key(), stored);
}

bool Setting::WriteFlag(bool on) const
{
    return Write(Word(on));
}

bool Setting::WriteNumber(double value) const
{
    return Write(NumberText(value));
}

double Setting::ToNumber(const QString& text, bool* ok)
{
    QString value = text.trimmed();
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    const double number = value.toDouble(&converted);
    if (ok != nullptr)
        *ok = converted && std::isfinite(number);
    return converted && std::isfinite(number) ? number : 0.0;
}

QString Setting::NumberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}
