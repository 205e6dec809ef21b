#include "mail_ftp/ftp_listing.h"
#include "mail_ftp/ftp_status_log.h"

#include <gtest/gtest.h>

namespace {

using FtpListing::Kind;

struct LineCase {
    const char* line;
    bool withFiles;
    Kind kind;
    const char* name;
};

TEST(FtpListingTest, LinesOfBothFormatsReadAsFoldersFilesAndLinks)
{
    const LineCase cases[] = {
        {"total 12", true, Kind::Ignored, ""},
        {"", true, Kind::Ignored, ""},
        {"drwxr-xr-x   2 owner  group   4096 Jan  1 12:00 images", true, Kind::Folder, "images"},
        {"drwxr-xr-x 2 owner group 4096 Jan 1 2020 my  old pages\r\n", false, Kind::Folder, "my  old pages"},
        {"-rw-r--r-- 1 owner group 1234 Feb 10 09:15 index.htm", true, Kind::File, "index.htm"},
        {"-rw-r--r-- 1 owner group 1234 Feb 10 09:15 index.htm", false, Kind::Ignored, ""},
        {"lrwxrwxrwx 1 owner group 11 Mar 3 10:00 www -> public_html", true, Kind::Link, "www"},
        {"Lrwxrwxrwx 1 owner group 11 Mar 3 10:00 plain link", false, Kind::Link, "plain link"},
        {"01-02-20  10:00AM       <DIR>          My Folder", false, Kind::Folder, "My Folder"},
        {"01-02-20  10:00AM       <dir>          lower", true, Kind::Folder, "lower"},
        {"01-02-20  10:00AM                 2048 report.htm", true, Kind::File, "report.htm"},
        {"01-02-20  10:00AM                 2048 report.htm", false, Kind::Ignored, ""},
        // Too few fields for the format: ignored, the rest still comes through.
        {"drwxr-xr-x 2 owner", true, Kind::Ignored, ""},
        {"01-02-20 10:00AM", true, Kind::Ignored, ""},
        {"drwxr-xr-x 2 owner group 4096 Jan 1 12:00 ", true, Kind::Ignored, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const FtpListing::Entry entry = FtpListing::ParseLine(QString::fromUtf8(c.line), c.withFiles);
        EXPECT_EQ(entry.kind, c.kind);
        if (c.kind != Kind::Ignored) {
            EXPECT_EQ(entry.name, QString::fromUtf8(c.name));
        }
    }
}

TEST(FtpListingTest, AListingPutsDotsFirstThenFoldersThenFilesAndAsksAboutLinks)
{
    const QStringList lines = {
        QStringLiteral("total 20"),
        QStringLiteral("drwxr-xr-x 2 o g 4096 Jan 1 12:00 ."),
        QStringLiteral("drwxr-xr-x 2 o g 4096 Jan 1 12:00 .."),
        QStringLiteral("-rw-r--r-- 1 o g 10 Jan 1 12:00 z.htm"),
        QStringLiteral("drwxr-xr-x 2 o g 4096 Jan 1 12:00 b dir"),
        QStringLiteral("lrwxrwxrwx 1 o g 4 Jan 1 12:00 tofolder -> /x"),
        QStringLiteral("lrwxrwxrwx 1 o g 4 Jan 1 12:00 tofile -> /y.htm"),
        QStringLiteral("01-02-20  10:00AM       <DIR>          a"),
    };
    QStringList asked;
    const auto linked = [&asked](const QString& name) {
        asked.append(name);
        return name == QLatin1String("tofolder");
    };
    EXPECT_EQ(FtpListing::Build(lines, true, linked),
              QStringList({"[.]", "[..]", "[b dir]", "[tofolder]", "[a]", "z.htm", "tofile"}));
    EXPECT_EQ(asked, QStringList({"tofolder", "tofile"}));
    EXPECT_EQ(FtpListing::Build(lines, false, linked), QStringList({"[.]", "[..]", "[b dir]", "[tofolder]", "[a]"}));
}

TEST(FtpListingTest, OnlyBracketedEntriesOfThreeOrMoreCharactersAreFolders)
{
    const struct {
        const char* entry;
        bool folder;
        const char* name;
    } cases[] = {
        {"[a]", true, "a"},
        {"[..]", true, ".."},
        {"[b dir]", true, "b dir"},
        {"[]", false, ""},
        {"[", false, ""},
        {"a]", false, ""},
        {"[a", false, ""},
        {"index.htm", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(FtpListing::IsFolderEntry(entry), c.folder);
        if (c.folder) {
            EXPECT_EQ(FtpListing::FolderName(entry), QString::fromUtf8(c.name));
        }
    }
}

TEST(FtpStatusLogTest, LinesAreWrittenOnceTheBoxStaysBoundedAndTheCounterUpdatesInPlace)
{
    FtpStatusText box;
    FtpStatusLog::Write(box, QStringLiteral("Connected"));
    FtpStatusLog::Write(box, QStringLiteral("Connected"));
    FtpStatusLog::Write(box, QStringLiteral("STOR a.htm"));
    EXPECT_EQ(box.Text(), QStringLiteral("Connected\r\nSTOR a.htm"));
    // The caret stands at the start of the newest line.
    EXPECT_EQ(box.SelectionStart(), 11);

    for (int bytes : {100, 200, 300, 400, 500})
        FtpStatusLog::Progress(box, QString::number(bytes) + QStringLiteral(" bytes transferred"),
                               QStringLiteral("bytes transferred"));
    EXPECT_EQ(box.Text(), QStringLiteral("Connected\r\nSTOR a.htm\r\n500 bytes transferred"));
    FtpStatusLog::Write(box, QStringLiteral("226 Transfer complete."));
    EXPECT_TRUE(box.Text().endsWith(QStringLiteral("500 bytes transferred\r\n226 Transfer complete.")));

    FtpStatusText full;
    full.SetText(QString(64001, QLatin1Char('x')));
    FtpStatusLog::Write(full, QStringLiteral("next"));
    EXPECT_EQ(full.Text(), QString(64000, QLatin1Char('x')) + QStringLiteral("\r\nnext"));
}

} // namespace
