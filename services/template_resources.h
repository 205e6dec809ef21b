#pragma once

#include <QByteArray>
#include <QString>

// The report-template resources of one user-interface language: a folder
// data/templates/<language id>/ of the program data, holding one sub-folder per
// resource type (HTML, XML, CSS, GIF ...) with one file per resource named by
// its decimal id and any extension ("HTML/101.htm", "GIF/7.gif"). Types and
// names are matched without regard to letter case.
class TemplateResources {
public:
    TemplateResources() = default;

    // Opens the resource folder. False when it does not exist; the object then
    // finds no resources.
    bool Open(const QString& folder);
    bool IsOpen() const { return m_open; }
    QString Folder() const { return m_folder; }
    // How many times Open was called (tests).
    int OpenCount() const { return m_openCount; }

    // The text of a resource (UTF-8; a byte-order mark is dropped); "" when missing.
    QString LoadResString(quint16 id, const QString& type) const;
    // The bytes of a resource; empty when missing.
    QByteArray LoadResData(qint32 id, const QString& type) const;
    // True when the resource exists.
    bool HasResource(qint64 id, const QString& type) const;

    // The folder of a language's resources in the program data.
    static QString LanguageFolder(qint32 languageId);

private:
    QString ResourcePath(qint64 id, const QString& type) const;

    QString m_folder;
    bool m_open = false;
    int m_openCount = 0;
};
