/*
 * Reads text files and compares generated pages with stored ones, or rewrites the stored ones when
 * the environment asks for it.
 */
#include "tests/support/golden_files.h"

#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ExpectGolden(const QString& page, const QString& fixtureFolder, const QString& name)
{
    const QString path = FixturePath(fixtureFolder + QLatin1Char('/') + name);
    if (qEnvironmentVariableIntValue("RW_WRITE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // A failed ASSERT returns from this function only; the calling test carries on, marked as
        // failed.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page.toUtf8());
        return;
    }
    QFile golden(path);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(page.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}
