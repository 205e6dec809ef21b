#include "keywords/iword_tracker_windows.h"

#include "platform/trace_log.h"

namespace {

class StandInWindows : public IWordTrackerWindows {
public:
    void ShowCredentialSettings(CWordTrackerMgr&, bool& Cancelled) override
    {
        TraceLog::Instance().Note(QStringLiteral("No window shows the keyword-research settings: taken as cancelled."));
        Cancelled = true;
    }
    void ShowProjectSelection(CWordTrackerMgr&, bool& Cancelled) override
    {
        TraceLog::Instance().Note(QStringLiteral("No window shows the keyword-research projects: taken as cancelled."));
        Cancelled = true;
    }
    bool OpenURL(const QString&) override
    {
        TraceLog::Instance().Note(QStringLiteral("No browser opens the keyword-research service here."));
        return false;
    }
};

IWordTrackerWindows* g_windows = nullptr;

} // namespace

IWordTrackerWindows& WordTrackerWindowsInstance()
{
    static StandInWindows standIn;
    return g_windows ? *g_windows : standIn;
}

void SetWordTrackerWindowsInstance(IWordTrackerWindows* windows)
{
    g_windows = windows;
}
