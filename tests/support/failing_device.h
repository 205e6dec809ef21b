#pragma once

#include <QByteArray>
#include <QIODevice>

// A device that stands for a full disk or a dropped peer: it takes writes
// until they would pass `room` bytes and then refuses every write (a write
// that does not fit is refused whole, nothing of it is kept). Read from, it
// hands out the first `room` bytes of its content and then fails every read.
// It opens itself in the given mode.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 room, QIODevice::OpenMode mode = QIODevice::WriteOnly,
                           const QByteArray& content = {});

    // The bytes it took before it failed.
    const QByteArray& Written() const { return m_written; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 m_room;
    QByteArray m_content;
    QByteArray m_written;
    qint64 m_read = 0;
};
