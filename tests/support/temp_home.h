#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points RANKWRIGHT_HOME (settings and user data) at a fresh temporary folder
// for each test; the program data stays the build's data folder. The trace
// log, the clock and the identity are set afresh too.
class TempHomeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Home() const { return m_home.path(); }
    // A path inside the temporary home.
    QString PathIn(const QString& name) const { return m_home.path() + QLatin1Char('/') + name; }
    // Writes a file inside the home and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// The folder of the committed test fixtures.
QString FixturePath(const QString& name);
