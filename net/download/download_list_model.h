#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

// One of the two lists of the download engine (the progress of the searches
// and the failures waiting for another attempt): lines of text, each with the
// item data its writer gave (the search's EngineClass::ID, 0 for lines a host
// adds). Mission windows and reports read, clear and fill it; a view shows it.
class DownloadListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The role under which data() answers a line's item data.
    static constexpr int ItemDataRole = Qt::UserRole;

    explicit DownloadListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    qint32 ListCount() const { return static_cast<qint32>(m_lines.size()); }
    // The line at the 0-based index (empty outside the list).
    QString List(qint32 index) const;
    qint32 ItemData(qint32 index) const;
    void AddItem(const QString& text, qint32 itemData = 0);
    void RemoveItem(qint32 index);
    void Clear();
    // The index of the first line with that item data, or -1.
    qint32 IndexOfItemData(qint32 itemData) const;
    // Every line, in order.
    QStringList Lines() const;
    // Characters of the longest line.
    qint32 LongestLineLength() const;

private:
    struct Line {
        QString text;
        qint32 itemData = 0;
    };
    QList<Line> m_lines;
};
