#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

#include <string>

// This test program started again as a second process, running only the tests
// that the filter names, with the given environment variables added: the other
// instance of a two-process test. The child talks through lines on its standard
// output and input.
class TestChildProcess {
public:
    enum class AtEnd {
        LetFinish, // close its input and give it time to end before killing it
        Kill       // kill it at once
    };

    TestChildProcess(const QList<QPair<QString, QString>>& environment, const QString& gtestFilter,
                     AtEnd atEnd = AtEnd::LetFinish);
    ~TestChildProcess();
    TestChildProcess(const TestChildProcess&) = delete;
    TestChildProcess& operator=(const TestChildProcess&) = delete;

    // Waits until the child has printed the line.
    bool WaitFor(const QByteArray& line);
    // Gives the child a line of input.
    void Send(const QByteArray& line);
    // Lets a child that waits for its input go on, and waits for it to end well.
    bool Finish();
    // kill -9, and waits until it is gone.
    bool Kill();
    QString Output() const { return QString::fromLocal8Bit(m_output); }
    // How the child ended, and what it printed: for a failed Finish.
    std::string EndReport() const;
    // The child's process id (to stop and continue it).
    qint64 ProcessId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
    AtEnd m_atEnd;
};
