#include "ui/download/download_view.h"

#include "net/download/download.h"
#include "net/download/download_list_model.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

DownloadView::DownloadView(Download& control, QWidget* parent) : QWidget(parent), m_Control(&control)
{
    setObjectName(QStringLiteral("Download"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_ProgressLabel = new QLabel(this);
    m_ProgressLabel->setObjectName(QStringLiteral("lblProgress"));
    m_ProgressList = new QListView(this);
    m_ProgressList->setObjectName(QStringLiteral("lstProgress"));
    m_ProgressList->setModel(&control.ProgressListBox());
    m_FailedLabel = new QLabel(this);
    m_FailedLabel->setObjectName(QStringLiteral("lblFailed"));
    m_FailedList = new QListView(this);
    m_FailedList->setObjectName(QStringLiteral("lstFailed"));
    m_FailedList->setModel(&control.FailedListBox());
    for (QListView* list : {m_ProgressList, m_FailedList}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    layout->addWidget(m_ProgressLabel);
    layout->addWidget(m_ProgressList, 3);
    layout->addWidget(m_FailedLabel);
    layout->addWidget(m_FailedList, 1);
    connect(&control, &Download::CaptionsChanged, this, &DownloadView::ShowCaptions);
    // A new line scrolls the progress list to it.
    connect(&control.ProgressListBox(), &QAbstractItemModel::rowsInserted, m_ProgressList,
            [this] { m_ProgressList->scrollToBottom(); });
    ShowCaptions();
    control.AttachView(this, this);
}

void DownloadView::ShowCaptions()
{
    if (m_Control.isNull())
        return;
    m_ProgressLabel->setText(m_Control->ProgressCaption());
    m_FailedLabel->setText(m_Control->FailedCaption());
}

void DownloadView::AdjustWidth(QListView* list)
{
    const QAbstractItemModel* model = list->model();
    if (model == nullptr)
        return;
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(model->index(row, 0).data().toString()));
    // The list scrolls sideways as far as its longest line reaches.
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->horizontalScrollBar()->setRange(0, qMax(0, widest - list->viewport()->width()));
}

void DownloadView::AdjustProgressListWidth()
{
    AdjustWidth(m_ProgressList);
}

void DownloadView::AdjustFailuresListWidth()
{
    AdjustWidth(m_FailedList);
}

#include "moc_download_view.cpp"
