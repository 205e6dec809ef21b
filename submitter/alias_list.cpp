#include "submitter/alias_list.h"

#include "platform/common_procs.h"
#include "platform/trace_log.h"

namespace {

const QString Marker = QStringLiteral("{@Alias}");

} // namespace

qint32 AliasList::PopulateAliasList(QStringList& items, const QString& sList, const QString& sDelimiter)
{
    TraceScope trace(QStringLiteral("frmSubmitter"), QStringLiteral("Function PopulateAliasList"));
    try {
        m_oAliasMap.Clear();
        items.clear();
        qint32 count = 0;
        int position = 0;
        for (;;) {
            const QString entry = CommonProcs::NextToken(sList, position, sDelimiter);
            if (entry == sDelimiter)
                break;
            const qsizetype at = entry.indexOf(Marker, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                const QString shown = entry.mid(at + Marker.size());
                items.append(shown);
                m_oAliasMap.SetMapTo(shown, entry);
            } else {
                items.append(entry);
            }
            ++count;
        }
        return count;
    } catch (const std::exception& error) {
        trace.Error(error);
        return 0;
    }
}

QString AliasList::EntryOf(const QString& item) const
{
    return m_oAliasMap.LookupString(item, true);
}
