/*
 * Packs files with CZip and reads the archives back through the external unzip program, so the
 * format is judged by an independent reader. Each ZipFile call adds one file to the archive at the
 * given path, and repeated calls build up the same archive. The fixture's Unzip helper runs the
 * command, with -l for the listing and -p for an entry's bytes, and needs unzip to be installed.
 */
#include "core/zip.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

class ZipTest : public TempHomeTest {
protected:
    // The output of unzip with the arguments, or an empty text when it fails.
    static QString Unzip(const QStringList& arguments, QByteArray* bytes = nullptr)
    {
        QProcess unzip;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A UTF-8 locale makes unzip print names such as Übersicht.htm in the encoding that
        // fromUtf8 below expects.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        unzip.setProcessEnvironment(environment);
        unzip.start(QStringLiteral("unzip"), arguments);
        // A failed start, a run over 30 seconds, a crash or a non-zero exit code all end here, and
        // *bytes then keeps its former content.
        if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit
            || unzip.exitCode() != 0)
            return {};
        const QByteArray out = unzip.readAllStandardOutput();
        if (bytes)
            *bytes = out;
        return QString::fromUtf8(out);
    }
};

} // namespace

TEST_F(ZipTest, ThreeCallsMakeOneArchiveOfBareNames)
{
    const QString first = WriteFile(QStringLiteral("reports/Summary.htm"), QByteArray(5000, 'x') + "<html>");
    const QString second = WriteFile(QStringLiteral("reports/graphs/rank.png"), QByteArray("\x89PNG\r\n", 6));
    const QString third = WriteFile(QStringLiteral("other/\u00dcbersicht.htm"), "ä");
    const QString archive = PathIn(QStringLiteral("mail/report.zip"));
    // ZipFile does not create the archive's folder, so it must exist first.
    QDir().mkpath(PathIn(QStringLiteral("mail")));

    CZip zip;
    EXPECT_TRUE(zip.ZipFile(first, archive));
    EXPECT_TRUE(zip.ZipFile(second, archive));
    EXPECT_TRUE(zip.ZipFile(third, archive));

    const QString listing = Unzip({QStringLiteral("-l"), archive});
    ASSERT_FALSE(listing.isEmpty());
    QStringList names;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // "  length  date  time  name"
        bool isLength = false;
        fields.first().toLongLong(&isLength);
        // Keeps only the entry lines: the heading has four fields but no leading number, and the
        // total line starts with a number but has three fields.
        if (fields.size() == 4 && isLength)
            names << fields.at(3);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Summary.htm"), QStringLiteral("rank.png"),
                                  QStringLiteral("\u00dcbersicht.htm")}));
    EXPECT_TRUE(listing.contains(QStringLiteral("3 files")));

    QByteArray content;
    Unzip({QStringLiteral("-p"), archive, QStringLiteral("Summary.htm")}, &content);
    EXPECT_EQ(content, QByteArray(5000, 'x') + "<html>");

    // The same name again replaces its entry.
    WriteFile(QStringLiteral("reports/Summary.htm"), "second version");
    EXPECT_TRUE(zip.ZipFile(first, archive));
    EXPECT_TRUE(Unzip({QStringLiteral("-l"), archive}).contains(QStringLiteral("3 files")));
    Unzip({QStringLiteral("-p"), archive, QStringLiteral("Summary.htm")}, &content);
    EXPECT_EQ(content, QByteArray("second version"));
}

TEST_F(ZipTest, FailuresAnswerFalse)
{
    const QString input = WriteFile(QStringLiteral("a.txt"), "a");
    const QString notZip = WriteFile(QStringLiteral("not.zip"), "this is not a zip archive at all");
    CZip zip;
    EXPECT_FALSE(zip.ZipFile(PathIn(QStringLiteral("absent.txt")), PathIn(QStringLiteral("x.zip"))));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("x.zip"))));
    EXPECT_FALSE(zip.ZipFile(input, PathIn(QStringLiteral("no/such/folder/x.zip"))));
    // An existing file that is no archive is refused, and its bytes must stay untouched.
    EXPECT_FALSE(zip.ZipFile(input, notZip));
    EXPECT_EQ(ReadFile(notZip), QByteArray("this is not a zip archive at all"));
    EXPECT_FALSE(zip.ZipFile(Home(), PathIn(QStringLiteral("x.zip"))));
    EXPECT_FALSE(zip.ZipFile(input, QString()));
}
