#include "tests/support/recording_theme_helper.h"

#include "ui/controls/drawing_helper.h"

namespace {

QString RectText(const PixelRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom);
}

} // namespace

bool RecordingThemeHelper::IsThemeActive()
{
    Calls << QStringLiteral("IsThemeActive");
    return Active;
}

qint32 RecordingThemeHelper::OpenThemeData(QWidget* window, const QString& className)
{
    Q_UNUSED(window);
    qint32 handle = 0;
    if (Active && !FailingClasses.contains(className)) {
        if (className == QLatin1String("Header"))
            handle = 1;
        else if (className == QLatin1String("ListView"))
            handle = 2;
    }
    Calls << QStringLiteral("OpenThemeData %1 -> %2").arg(className).arg(handle);
    return handle;
}

void RecordingThemeHelper::DrawThemeBackground(qint32 theme, QPainter& painter, int part, int state,
                                               const PixelRect& rect, const PixelRect& clip)
{
    Q_UNUSED(painter);
    Calls << QStringLiteral("DrawThemeBackground %1 part %2 state %3 rect %4 clip %5")
                 .arg(theme)
                 .arg(part)
                 .arg(state)
                 .arg(RectText(rect), RectText(clip));
}

qint32 RecordingThemeHelper::GetThemeColor(qint32 theme, int part, int state, int property, qint32& color)
{
    Calls << QStringLiteral("GetThemeColor %1 part %2 state %3 prop %4").arg(theme).arg(part).arg(state).arg(property);
    if (theme == 0)
        return 1;
    color = ThemeColor;
    return 0;
}

QBrush RecordingThemeHelper::GetThemeSysColorBrush(qint32 theme, int colorIndex)
{
    Calls << QStringLiteral("GetThemeSysColorBrush %1 index %2").arg(theme).arg(colorIndex);
    if (theme == 0)
        return QBrush();
    return QBrush(DrawingHelper::ToColor(static_cast<qint32>(0x80000000u | static_cast<quint32>(colorIndex & 0xFF))));
}

void RecordingThemeHelper::CloseThemeData(qint32 theme)
{
    Calls << QStringLiteral("CloseThemeData %1").arg(theme);
}

void RecordingThemeHelper::TrackMouseEvent(QWidget* window)
{
    Q_UNUSED(window);
    Calls << QStringLiteral("TrackMouseEvent");
}

QStringList RecordingThemeHelper::CallsStartingWith(const QString& prefix) const
{
    QStringList found;
    for (const QString& call : Calls)
        if (call.startsWith(prefix))
            found << call;
    return found;
}

ScopedRecordingTheme::ScopedRecordingTheme()
    : m_helper(std::make_shared<RecordingThemeHelper>())
{
    m_previous = ThemeHelper::SetShared(m_helper);
}

ScopedRecordingTheme::~ScopedRecordingTheme()
{
    ThemeHelper::SetShared(m_previous);
}
