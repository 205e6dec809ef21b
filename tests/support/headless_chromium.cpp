/*
 * Runs Chromium once per call, with the shared headless switches first and the caller's own after
 * them, and hands back its standard output. DumpDom uses that output as its result; Screenshot
 * drops it and answers the path of the picture.
 */
#include "tests/support/headless_chromium.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QString Browser = QStringLiteral("/usr/bin/chromium");

} // namespace

HeadlessChromium::HeadlessChromium(QString profileFolder)
    : m_profile(std::move(profileFolder))
{
}

bool HeadlessChromium::Available()
{
    return QFileInfo::exists(Browser);
}

QString HeadlessChromium::Run(const QStringList& arguments) const
{
    QProcess browser;
    browser.start(Browser, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                       QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                                       QStringLiteral("--user-data-dir=") + m_profile} +
                               arguments);
    // The wait ends after 60 seconds at the latest and its result is not looked at: a browser that
    // failed to start gives an empty string.
    browser.waitForFinished(60000);
    return QString::fromUtf8(browser.readAllStandardOutput());
}

QString HeadlessChromium::DumpDom(const QString& path) const
{
    return Run({QStringLiteral("--dump-dom"), QUrl::fromLocalFile(path).toString()});
}

QString HeadlessChromium::Screenshot(const QString& path, const QString& name) const
{
    const QString artifacts = QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    const QString png = artifacts + QLatin1Char('/') + name + QStringLiteral(".png");
    // Removes the picture of an earlier run, so that a file found at this path afterwards comes
    // from this one.
    QFile::remove(png);
    Run({QStringLiteral("--window-size=1280,2400"), QStringLiteral("--screenshot=") + png,
         QUrl::fromLocalFile(path).toString()});
    return png;
}
