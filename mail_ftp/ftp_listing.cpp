#include "mail_ftp/ftp_listing.h"

namespace FtpListing {

namespace {

// Moves past the next blank and any blanks after it; false when there is none.
bool SkipField(const QString& line, qsizetype& pos)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '), pos);
    if (blank < 0)
        return false;
    pos = blank + 1;
    while (pos < line.size() && line.at(pos) == QLatin1Char(' '))
        ++pos;
    return true;
}

bool SkipFields(const QString& line, qsizetype& pos, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!SkipField(line, pos))
            return false;
    }
    return true;
}

QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

Entry ParseLine(const QString& rawLine, bool withFiles)
{
    const QString line = WithoutLineBreaks(rawLine);
    if (line.isEmpty())
        return {};
    const QChar type = line.at(0).toUpper();
    qsizetype pos = 1;
    if (type == QLatin1Char('D') || type == QLatin1Char('L') || (withFiles && type == QLatin1Char('-'))) {
        if (!SkipFields(line, pos, 8))
            return {};
        QString name = line.mid(pos);
        Kind kind = Kind::Folder;
        if (type == QLatin1Char('L')) {
            const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                name.truncate(arrow);
            kind = Kind::Link;
        } else if (type == QLatin1Char('-')) {
            kind = Kind::File;
        }
        if (name.isEmpty())
            return {};
        return {kind, name};
    }
    if (type.isDigit() && type.unicode() < 128) {
        if (!SkipFields(line, pos, 2))
            return {};
        const bool folder = line.mid(pos, 5).toUpper() == QLatin1String("<DIR>");
        if (!folder && !withFiles)
            return {};
        if (!SkipField(line, pos))
            return {};
        const QString name = line.mid(pos);
        if (name.isEmpty())
            return {};
        return {folder ? Kind::Folder : Kind::File, name};
    }
    return {};
}

QStringList Build(const QStringList& lines, bool withFiles,
                  const std::function<bool(const QString&)>& isLinkedDirectory)
{
    QStringList folders;
    QStringList files;
    for (const QString& line : lines) {
        Entry entry = ParseLine(line, withFiles);
        if (entry.kind == Kind::Link)
            entry.kind = isLinkedDirectory && isLinkedDirectory(entry.name) ? Kind::Folder : Kind::File;
        if (entry.kind == Kind::Folder) {
            const QString bracketed = QLatin1Char('[') + entry.name + QLatin1Char(']');
            if (bracketed != QLatin1String("[.]") && bracketed != QLatin1String("[..]"))
                folders.append(bracketed);
        } else if (entry.kind == Kind::File && withFiles) {
            files.append(entry.name);
        }
    }
    return QStringList{QStringLiteral("[.]"), QStringLiteral("[..]")} + folders + files;
}

bool IsFolderEntry(const QString& entry)
{
    return entry.size() >= 3 && entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']'));
}

QString FolderName(const QString& entry)
{
    return entry.mid(1, entry.size() - 2);
}

} // namespace FtpListing
