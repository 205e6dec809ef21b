#include "submitter/submitter_record.h"

void CSubmitterRecord::SetIndex(qint32 value)
{
    if (value == m_Index)
        return;
    m_Index = value;
    ++s_indexEdits;
}
