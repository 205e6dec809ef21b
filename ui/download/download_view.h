#pragma once

#include "net/download/idownload_view.h"

#include <QPointer>
#include <QWidget>

class Download;
class QLabel;
class QListView;

// The window of the download engine: the caption and list of the searches'
// progress above the caption and list of the failures. It only shows the
// control's two list models; the control does the work.
class DownloadView : public QWidget, public IDownloadView {
    Q_OBJECT

public:
    explicit DownloadView(Download& control, QWidget* parent = nullptr);

    QLabel* ProgressLabel() const { return m_ProgressLabel; }
    QListView* ProgressList() const { return m_ProgressList; }
    QLabel* FailedLabel() const { return m_FailedLabel; }
    QListView* FailedList() const { return m_FailedList; }

    // Widen the list's horizontal extent to its longest line.
    void AdjustProgressListWidth() override;
    void AdjustFailuresListWidth() override;

private:
    void ShowCaptions();
    static void AdjustWidth(QListView* list);

    QPointer<Download> m_Control;
    QLabel* m_ProgressLabel = nullptr;
    QListView* m_ProgressList = nullptr;
    QLabel* m_FailedLabel = nullptr;
    QListView* m_FailedList = nullptr;
};
