/*
 * Holds a control's settings as a map from key to QVariant and converts them on reading. The typed
 * number reads share one path: an absent key gives the default, AsNumber turns the stored value
 * into a double, and the whole-number reads then round and check the range. Conversion failures
 * leave as AppError, which ReadOrDefaults catches to switch a control to its defaults.
 */
#include "ui/controls/property_bag.h"

#include "platform/app_error.h"

#include <cmath>
#include <limits>

namespace {

constexpr qint32 TypeMismatch = 13;
constexpr qint32 Overflow = 6;

[[noreturn]] void Mismatch(const QString& key)
{
    throw AppError(TypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("PropertyBag ") + key);
}

// The stored value as a number, accepting numbers, Booleans and numeric text.
double AsNumber(const QString& key, const QVariant& value)
{
    // Tested before the general conversion, which would turn a true Boolean into 1 instead of -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return -1.0;
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return 0.0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            Mismatch(key);
        return number;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        Mismatch(key);
    return number;
}

// Rounds half to even, as the system's whole-number conversions do.
double RoundEven(double value)
{
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(value);
}

} // namespace

PropertyBag::PropertyBag(QObject* parent)
    : QObject(parent)
{
}

PropertyBag::PropertyBag(QVariantMap values, QObject* parent)
    : QObject(parent),
      m_values(std::move(values))
{
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const auto found = m_values.constFind(key);
    return found == m_values.constEnd() ? defaultValue : found.value();
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    // Without a default there is nothing to compare with, so the value is stored whatever it is.
    if (defaultValue.isValid() && value == defaultValue)
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

bool PropertyBag::ReadBoolean(const QString& key, bool defaultValue) const
{
    if (!Contains(key))
        return defaultValue;
    // Any number but zero reads as true, so a stored 1 and a stored -1 mean the same.
    return AsNumber(key, m_values.value(key)) != 0.0;
}

qint32 PropertyBag::ReadLong(const QString& key, qint32 defaultValue) const
{
    if (!Contains(key))
        return defaultValue;
    const double number = RoundEven(AsNumber(key, m_values.value(key)));
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw AppError(Overflow, QStringLiteral("Overflow"), QStringLiteral("PropertyBag ") + key);
    return static_cast<qint32>(number);
}

qint16 PropertyBag::ReadInteger(const QString& key, qint16 defaultValue) const
{
    if (!Contains(key))
        return defaultValue;
    const double number = RoundEven(AsNumber(key, m_values.value(key)));
    // The range is checked after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and throws.
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        throw AppError(Overflow, QStringLiteral("Overflow"), QStringLiteral("PropertyBag ") + key);
    return static_cast<qint16>(number);
}

double PropertyBag::ReadDouble(const QString& key, double defaultValue) const
{
    if (!Contains(key))
        return defaultValue;
    return AsNumber(key, m_values.value(key));
}

QString PropertyBag::ReadString(const QString& key, const QString& defaultValue) const
{
    if (!Contains(key))
        return defaultValue;
    const QVariant value = m_values.value(key);
    if (!value.canConvert<QString>())
        Mismatch(key);
    return value.toString();
}

void PropertyBag::WriteBoolean(const QString& key, bool value, bool defaultValue)
{
    // Both sides go in as whole numbers, so the comparison with the default in WriteProperty is
    // between like types.
    WriteProperty(key, value ? -1 : 0, defaultValue ? -1 : 0);
}

void PropertyBag::NotifyChanged(const QString& key)
{
    emit PropertyChanged(key);
}

bool PropertyBag::ReadOrDefaults(const std::function<void()>& read, const std::function<void()>& defaults)
{
    try {
        read();
        return true;
    } catch (const AppError&) {
        // Whatever read had set before it threw is still in place, so defaults has to set every
        // property itself. Other exception types pass through.
        defaults();
        return false;
    }
}

#include "moc_property_bag.cpp"
