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
    // A line's text stands in m_text: a run's progress list has a line for
    // every search, and the lines of one text take a few bytes each instead
    // of a text of their own.
    struct Line {
        qsizetype offset = 0;
        qint32 length = 0;
        qint32 itemData = 0;
    };
    QString TextOf(const Line& line) const { return m_text.mid(line.offset, line.length); }
    // Drops the texts of removed lines from m_text once they are most of it.
    void DropRemovedTexts();

    QList<Line> m_lines;
    // The lines' texts one after the other (a removed line's text stays
    // until DropRemovedTexts).
    QString m_text;
    qsizetype m_removedChars = 0;
};
