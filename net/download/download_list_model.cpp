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
        return line.text;
    if (role == ItemDataRole)
        return line.itemData;
    return {};
}

QString DownloadListModel::List(qint32 index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).text : QString();
}

qint32 DownloadListModel::ItemData(qint32 index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).itemData : 0;
}

void DownloadListModel::AddItem(const QString& text, qint32 itemData)
{
    const int row = static_cast<int>(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append({text, itemData});
    endInsertRows();
}

void DownloadListModel::RemoveItem(qint32 index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_lines.removeAt(index);
    endRemoveRows();
}

void DownloadListModel::Clear()
{
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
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
        lines.append(line.text);
    return lines;
}

qint32 DownloadListModel::LongestLineLength() const
{
    qsizetype longest = 0;
    for (const Line& line : m_lines)
        longest = qMax(longest, line.text.size());
    return static_cast<qint32>(longest);
}

#include "moc_download_list_model.cpp"
