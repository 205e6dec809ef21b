/*
 * Sets up the process for fuzzing, turns raw input into text, files or parts, and ends the process
 * when a check fails. FuzzInit must run first in a target, as it points the program's home at the
 * temporary directory that FuzzFile writes to. Both get that directory from Home(), which creates
 * it on first use.
 */
#include "fuzz/fuzz_support.h"

#include "platform/app_identity.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Removed when the program ends normally; kept after a crash.
QTemporaryDir* Home()
{
    // The XXXXXX is replaced by a unique suffix, so processes running side by side do not share
    // files.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/rankwright-fuzz-XXXXXX"));
    return &home;
}

} // namespace

void FuzzInit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // QCoreApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // The seed replay runs inside a test program, which has its application already.
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
    qputenv("RANKWRIGHT_HOME", QFile::encodeName(Home()->path()));
    AppIdentity::Reset();
    Prompt::SetUnattended(true);
}

QString FuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString FuzzFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Home()->path() + QLatin1Char('/') + name;
    QFile file(path);
    // A short write fails like a refused open, so no target runs on a cut input. A repeated name
    // replaces the earlier file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFail("cannot write the input file", path);
    return path;
}

QList<QByteArray> FuzzParts(const uint8_t* data, size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> parts;
    qsizetype from = 0;
    // With count 3, "a", NUL, "b", NUL, "c", NUL, "d" gives "a", "b" and "c", NUL, "d"; a lone "a"
    // gives "a" and two empty parts, so callers may index every part.
    while (parts.size() < count - 1) {
        const qsizetype nul = all.indexOf('\0', from);
        if (nul < 0)
            break;
        parts << all.mid(from, nul - from);
        from = nul + 1;
    }
    parts << all.mid(from);
    while (parts.size() < count)
        parts << QByteArray();
    return parts;
}

void FuzzFail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.toLocal8Bit().constData());
    // abort() skips static destructors, so the directory with the failing input's files stays on
    // disk.
    std::abort();
}
