/*
 * Turns a hand-written update list into a numbered one with file lengths and hashes, and serves it
 * with its signature. NumberedList copies the text line by line and, after each section's "$name"
 * line, looks ahead through the section to find its file and insert the facts about it.
 * PublishNumberedList runs this again at each request, so the answer follows what the server
 * publishes at that time.
 */
#include "tests/support/update_lists.h"

#include "tests/support/local_http_server.h"
#include "tests/support/update_signing_keys.h"

#include "updates/updates.h"

#include <QCryptographicHash>
#include <QList>
#include <QUrl>

#include <algorithm>

namespace {

QString PathOf(const QByteArray& address)
{
    const QUrl url(QString::fromLatin1(address.trimmed()));
    return url.isRelative() ? QString::fromLatin1(address.trimmed()) : url.path();
}

} // namespace

QByteArray NumberedList(const QByteArray& text, qint64 serial,
                        const std::function<QByteArray(const QString& path)>& published)
{
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        if (line.trimmed().toUpper().startsWith("SERIAL="))
            return text;
    }
    // The sections: the index of each "$name" line.
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().startsWith('$'))
            starts.append(i);
    }
    QByteArray out = "SERIAL=" + QByteArray::number(serial) + "\r\n";
    // Index into starts of the next section to meet; it moves on by one at each "$name" line, in
    // step with i.
    qsizetype next = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size())
            out += '\n';
        if (next >= starts.size() || starts[next] != i)
            continue;
        const qsizetype end = next + 1 < starts.size() ? starts[next + 1] : lines.size();
        ++next;
        const QByteArray name = lines[i].trimmed().mid(1).trimmed();
        QString path = QStringLiteral("/updates/") + QString::fromLatin1(name).toLower();
        QByteArray fileUrl;
        QByteArray alternative;
        QList<QByteArray> installers;
        // No file has this size, so without an EXEFILESIZE no installer address matches and the
        // default path stands.
        qint64 exeSize = -1;
        bool hasLength = false;
        for (qsizetype j = i + 1; j < end; ++j) {
            const QByteArray entry = lines[j].trimmed();
            const qsizetype equals = entry.indexOf('=');
            if (equals < 0)
                continue;
            const QByteArray key = entry.left(equals).trimmed().toUpper();
            const QByteArray value = entry.mid(equals + 1).trimmed();
            if (key == "LENGTH")
                hasLength = true;
            else if (key == "FILEURL")
                fileUrl = value;
            else if (key == "FILEURL2")
                alternative = value;
            else if (key == "INSTALLEXEURL")
                installers.append(value);
            else if (key == "EXEFILESIZE")
                exeSize = value.toLongLong();
        }
        // The section already states its length, so its own values are kept, even ones that do not
        // fit the file.
        if (hasLength)
            continue;
        if (!installers.isEmpty()) {
            // A setup program: the first address that publishes a file of its size.
            const auto sized = std::find_if(installers.cbegin(), installers.cend(), [&](const QByteArray& installer) {
                return published(PathOf(installer)).size() == exeSize;
            });
            if (sized != installers.cend())
                path = PathOf(*sized);
        } else if (!alternative.isEmpty()) {
            // FILEURL2 goes before FILEURL when a section has both.
            path = PathOf(alternative);
        } else if (!fileUrl.isEmpty()) {
            path = PathOf(fileUrl);
        }
        const QByteArray bytes = published(path);
        // Null means that nothing is published there, and the section stays without a length; a
        // published file that is empty but not null still gets LENGTH=0.
        if (bytes.isNull())
            continue;
        // Needed when the "$name" line ends the text without a line break; LENGTH would otherwise
        // run on from the name.
        if (!out.endsWith('\n'))
            out += "\r\n";
        out += "LENGTH=" + QByteArray::number(bytes.size()) + "\r\nSHA256="
               + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\r\n";
    }
    return out;
}

void PublishNumberedList(LocalHttpServer& server, const QString& path, const QByteArray& text,
                         const UpdateSigningKeys& keys)
{
    // Holds its own copy of the text but only a reference to the server. An accepted serial of 0
    // gives 1, and 7 gives 7.
    const auto numbered = [&server, text] {
        return NumberedList(text, std::max<qint64>(1, CUpdates::AcceptedSerial()),
                            [&server](const QString& file) { return server.Published(file); });
    };
    server.Route(path, [numbered](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(numbered(), 200, "application/octet-stream");
    });
    // The signature is made over a freshly built list, so it fits the list fetched before only
    // while the published files and the accepted serial stay the same. The keys are held by
    // reference and must outlive the route.
    server.Route(path + QStringLiteral(".sig"), [numbered, &keys](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response::Text(keys.SignBase64(numbered()), 200, "application/octet-stream");
    });
}
