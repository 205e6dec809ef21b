#include "hosts/host_layout.h"

#include "services/compat.h"
#include "shell/setting.h"

#include <cmath>

namespace HostLayout {

qint32 FormMinimum(double controlOffset, double controlMinimum, double outerSize, double clientSize)
{
    return static_cast<qint32>(Compat::RoundHalfEven(2 * controlOffset + controlMinimum + (outerSize - clientSize)));
}

double ControlExtent(double clientSize, double controlOffset)
{
    return clientSize - 2 * controlOffset;
}

double KeepInside(double position, double size, double mainClientSize)
{
    if (position + size <= mainClientSize)
        return position;
    const auto left = static_cast<qint64>(Compat::RoundHalfEven(mainClientSize - size));
    return static_cast<double>(left / 2);
}

QList<std::pair<QString, std::optional<QString>>> FinderPlacementToStore(WindowState state, double left,
                                                                         double top, double width, double height)
{
    QList<std::pair<QString, std::optional<QString>>> keys;
    keys.append({QStringLiteral("WindowState"), QString::number(static_cast<int>(state))});
    const auto single = [](double value) {
        return std::optional<QString>(QString::number(static_cast<float>(value), 'g', 7));
    };
    if (state == WindowState::Normal) {
        keys.append({QStringLiteral("Top"), single(top)});
        keys.append({QStringLiteral("Left"), single(left)});
        keys.append({QStringLiteral("Width"), single(width)});
        keys.append({QStringLiteral("Height"), single(height)});
    } else if (state == WindowState::Maximized) {
        for (const char* key : {"Top", "Left", "Width", "Height"})
            keys.append({QString::fromLatin1(key), std::nullopt});
    }
    return keys;
}

std::pair<qint32, qint32> FinderSizeToLoad(const std::optional<QString>& storedWidth,
                                           const std::optional<QString>& storedHeight, qint32 minWidth,
                                           qint32 minHeight)
{
    const auto read = [](const std::optional<QString>& stored, qint32 fallback) {
        if (!stored || stored->trimmed().isEmpty())
            return fallback;
        bool number = false;
        const double value = Setting::ToNumber(*stored, &number);
        if (!number || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
            return fallback;
        return static_cast<qint32>(Compat::RoundHalfEven(value));
    };
    return {read(storedWidth, minWidth), read(storedHeight, minHeight)};
}

QString LinkWebPageExtensions(const QString& patterns)
{
    QString extensions = patterns;
    extensions.remove(QLatin1Char('*'));
    extensions.remove(QLatin1Char('.'));
    extensions.replace(QLatin1Char(';'), QLatin1Char(','));
    return extensions;
}

} // namespace HostLayout
