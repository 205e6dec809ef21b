#include "net/download/download_list_model.h"

DownloadListModel::DownloadListModel(QObject* parent) : QAbstractListModel(parent) {}

int DownloadListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_lines.size())
        return {};
    const Line& line = m_lines.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return TextOf(line);
    if (role == ItemDataRole)
        return line.itemData;
    return {};
}

QString DownloadListModel::List(qint32 index) const
{
    return index >= 0 && index < m_lines.size() ? TextOf(m_lines.at(index)) : QString();
}

qint32 DownloadListModel::ItemData(qint32 index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).itemData : 0;
}

void DownloadListModel::AddItem(const QString& text, qint32 itemData)
{
    const int row = static_cast<int>(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append({m_text.size(), static_cast<qint32>(text.size()), itemData});
    m_text.append(text);
    endInsertRows();
}

void DownloadListModel::RemoveItem(qint32 index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_removedChars += m_lines.at(index).length;
    m_lines.removeAt(index);
    DropRemovedTexts();
    endRemoveRows();
}

void DownloadListModel::DropRemovedTexts()
{
    if (m_removedChars < 4096 || m_removedChars * 2 < m_text.size())
        return;
    QString kept;
    kept.reserve(m_text.size() - m_removedChars);
    for (Line& line : m_lines) {
        const qsizetype offset = kept.size();
        kept.append(QStringView(m_text).mid(line.offset, line.length));
        line.offset = offset;
    }
    m_text = std::move(kept);
    m_removedChars = 0;
}

void DownloadListModel::Clear()
{
    if (m_lines.isEmpty()) {
        m_text.clear();
        m_removedChars = 0;
        return;
    }
    beginResetModel();
    m_lines.clear();
    m_text.clear();
    m_removedChars = 0;
    endResetModel();
}

qint32 DownloadListModel::IndexOfItemData(qint32 itemData) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).itemData == itemData)
            return static_cast<qint32>(i);
    }
    return -1;
}

QStringList DownloadListModel::Lines() const
{
    QStringList lines;
    lines.reserve(m_lines.size());
    for (const Line& line : m_lines)
        lines.append(TextOf(line));
    return lines;
}

qint32 DownloadListModel::LongestLineLength() const
{
    qsizetype longest = 0;
    for (const Line& line : m_lines)
        longest = qMax<qsizetype>(longest, line.length);
    return static_cast<qint32>(longest);
}

#include "moc_download_list_model.cpp"
