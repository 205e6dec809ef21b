#include "shell/main_window_placement.h"

#include "shell/setting.h"
#include "shell/settings_file.h"
#include "platform/screen_helper.h"

#include <cmath>
#include <limits>

PlacementScreen PlacementScreen::Current()
{
    const ScreenHelper& helper = ScreenHelper::Instance();
    const QRect work = helper.WorkAreaTwips();
    PlacementScreen screen;
    screen.ScreenWidth = helper.Width();
    screen.ScreenHeight = helper.Height();
    screen.WorkLeft = work.left();
    screen.WorkTop = work.top();
    screen.WorkWidth = work.width();
    screen.WorkHeight = work.height();
    screen.TwipsPerPixelX = helper.TwipsPerPixelX();
    screen.TwipsPerPixelY = helper.TwipsPerPixelY();
    return screen;
}

std::optional<int> StoredMainWindowPlacement::Number(const QString& text)
{
    bool ok = false;
    const double value = Setting::ToNumber(text, &ok);
    if (!ok || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(std::nearbyint(value));
}

StoredMainWindowPlacement StoredMainWindowPlacement::Read()
{
    namespace MW = SettingsFile::MainWindow;
    StoredMainWindowPlacement stored;
    stored.Left = Number(MW::Left.Text());
    stored.Top = Number(MW::Top.Text());
    stored.Width = Number(MW::Width.Text());
    stored.Height = Number(MW::Height.Text());
    stored.WindowState = Number(MW::WindowState.Text());
    return stored;
}

namespace GlobalModule {

namespace {

int Tenths8(int extent)
{
    return int(std::nearbyint(extent * 0.8));
}

int Half(int extent)
{
    return int(std::nearbyint(extent / 2.0));
}

} // namespace

MainWindowPlacement PlaceMainWindow(const MainWindowPlacement& current, const StoredMainWindowPlacement& stored,
                                    int formMinWidth, int formMinHeight, const PlacementScreen& screen)
{
    MainWindowPlacement place = current;
    place.Left = stored.Left.value_or(place.Left);
    place.Top = stored.Top.value_or(place.Top);
    place.Width = stored.Width.value_or(place.Width);
    place.Height = stored.Height.value_or(place.Height);

    if (place.Width < formMinWidth)
        place.Width = formMinWidth;
    if (place.Height < formMinHeight)
        place.Height = formMinHeight;

    if (place.Width > screen.WorkWidth)
        place.Width = screen.ScreenWidth == 9600 ? screen.ScreenWidth : Tenths8(screen.WorkWidth);
    if (place.Height > screen.WorkHeight)
        place.Height = screen.ScreenHeight <= 7200 ? screen.ScreenHeight : Tenths8(screen.WorkHeight);

    const int workRight = screen.WorkLeft + screen.WorkWidth;
    if (place.Left < screen.WorkLeft || place.Left + place.Width > workRight) {
        if (place.Width < screen.WorkWidth)
            place.Left = screen.WorkLeft + Half(screen.WorkWidth - place.Width);
        else
            place.Left = screen.WorkLeft + screen.WorkWidth - place.Width;
    }
    const int workBottom = screen.WorkTop + screen.WorkHeight;
    if (place.Top < screen.WorkTop || place.Top + place.Height > workBottom) {
        if (place.Height < screen.WorkHeight)
            place.Top = screen.WorkTop + Half(screen.WorkHeight - place.Height);
        else
            place.Top = screen.WorkTop;
    }

    const int state = stored.WindowState.value_or(-1);
    if (state == 0 || state == 2)
        place.WindowState = state;
    return place;
}

} // namespace GlobalModule
