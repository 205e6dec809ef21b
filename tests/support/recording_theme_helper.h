#pragma once

#include "ui/controls/theme_helper.h"

#include <QStringList>

#include <memory>

// A ThemeHelper that records every call as one line of text, in order, and
// draws nothing. Active() switches visual styles; OpenThemeData gives a handle
// (1 "Header", 2 "ListView") only while they are active and the class is not
// listed in FailingClasses; GetThemeColor fills in ThemeColor.
//
//   "IsThemeActive"
//   "OpenThemeData Header -> 1"
//   "DrawThemeBackground 1 part 1 state 2 rect 2,0,102,19 clip 2,0,102,19"
//   "GetThemeColor 1 part 1 state 1 prop 3803"
//   "GetThemeSysColorBrush 2 index 5"
//   "CloseThemeData 1"
//   "TrackMouseEvent"
class RecordingThemeHelper : public ThemeHelper {
public:
    bool Active = true;
    QStringList FailingClasses;
    qint32 ThemeColor = 0x000000;
    QStringList Calls;

    bool IsThemeActive() override;
    qint32 OpenThemeData(QWidget* window, const QString& className) override;
    void DrawThemeBackground(qint32 theme, QPainter& painter, int part, int state, const PixelRect& rect,
                             const PixelRect& clip) override;
    qint32 GetThemeColor(qint32 theme, int part, int state, int property, qint32& color) override;
    QBrush GetThemeSysColorBrush(qint32 theme, int colorIndex) override;
    void CloseThemeData(qint32 theme) override;
    void TrackMouseEvent(QWidget* window) override;

    // The calls whose line starts with the prefix.
    QStringList CallsStartingWith(const QString& prefix) const;
};

// Puts a recording double in place of the shared theme helper for the life of
// the scope, and the previous one back at its end.
class ScopedRecordingTheme {
public:
    ScopedRecordingTheme();
    ~ScopedRecordingTheme();
    ScopedRecordingTheme(const ScopedRecordingTheme&) = delete;
    ScopedRecordingTheme& operator=(const ScopedRecordingTheme&) = delete;

    RecordingThemeHelper& operator*() { return *m_helper; }
    RecordingThemeHelper* operator->() { return m_helper.get(); }

private:
    std::shared_ptr<RecordingThemeHelper> m_helper;
    std::shared_ptr<ThemeHelper> m_previous;
};
