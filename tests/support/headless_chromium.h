#pragma once

#include <QString>

// A report page in a real browser: headless Chromium, when the machine has it
// (/usr/bin/chromium), run with a profile folder of the test's own.
class HeadlessChromium {
public:
    explicit HeadlessChromium(QString profileFolder);

    // Whether the browser is installed (tests skip otherwise).
    static bool Available();
    // The page's document after its scripts ran, as HTML.
    QString DumpDom(const QString& path) const;
    // Grabs the page into a PNG file "artifacts/<name>.png" under the build
    // folder (not committed: for a person to look at) and answers its path.
    QString Screenshot(const QString& path, const QString& name) const;

private:
    QString Run(const QStringList& arguments) const;

    QString m_profile;
};
