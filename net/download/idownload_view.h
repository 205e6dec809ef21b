#pragma once

// What the download control asks of the window that shows it (ui/download/download_view.h).
class IDownloadView {
public:
    virtual ~IDownloadView() = default;
    // Widen the list's horizontal extent to its longest line.
    virtual void AdjustProgressListWidth() = 0;
    virtual void AdjustFailuresListWidth() = 0;
};
