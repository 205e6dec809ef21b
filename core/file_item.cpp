#include "core/file_item.h"

#include "platform/common_procs.h"

QString CFileItem::FullPathName() const
{
    return CommonProcs::JoinPath(m_path, m_name);
}
