/*
 * Measures reads and writes against m_room, each with its own count.
 */
#include "tests/support/failing_device.h"

#include <algorithm>
#include <cstring>

FailingDevice::FailingDevice(qint64 room, QIODevice::OpenMode mode, const QByteArray& content)
    : m_room(room), m_content(content)
{
    open(mode);
}

qint64 FailingDevice::readData(char* data, qint64 maxSize)
{
    if (m_read >= m_room)
        return -1;
    // With room 10, content of 6 bytes and 4 already read, 2 are left; after them reads return 0,
    // not the -1 of a used-up room.
    const qint64 count = std::min({maxSize, m_room - m_read, static_cast<qint64>(m_content.size()) - m_read});
    if (count <= 0)
        return 0;
    std::memcpy(data, m_content.constData() + m_read, static_cast<size_t>(count));
    m_read += count;
    return count;
}

qint64 FailingDevice::writeData(const char* data, qint64 size)
{
    if (m_written.size() + size > m_room)
        return -1;
    m_written.append(data, size);
    return size;
}
