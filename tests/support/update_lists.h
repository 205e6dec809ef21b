#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class LocalHttpServer;
struct UpdateSigningKeys;

// Lists of updates as the maker's tool writes them: numbered ("SERIAL=n"
// before the first section), each section naming the LENGTH and SHA256 of its
// file. Tests write a list by its sections alone and publish it with
// PublishNumberedList, which numbers it and names each file's bytes as the
// server publishes them when the list is asked for.

// The text numbered with the serial, and each section that names no LENGTH
// given the length and SHA-256 of the bytes `published` gives for the path of
// its file: its FILEURL2 or FILEURL (a compressed file by its plain address),
// its first INSTALLEXEURL, else "/updates/" + its name in lower case. A text
// that has a SERIAL line already comes back as it is.
QByteArray NumberedList(const QByteArray& text, qint64 serial,
                        const std::function<QByteArray(const QString& path)>& published);

// Routes the path and path + ".sig" of the server to the numbered list and its
// signature, made at each request from what the server publishes then; the
// serial is the one accepted last, or 1.
void PublishNumberedList(LocalHttpServer& server, const QString& path, const QByteArray& text,
                         const UpdateSigningKeys& keys);
