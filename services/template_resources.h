#pragma once

#include "platform/file_stamp.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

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

    // The file of a resource; "" when missing. The listing of each type
    // folder is remembered while the folder stays as it was (FileStamp: its
    // modification and status change times among others); a look-up that finds no file in it, or a
    // file that is gone, lists the folder again.
    QString ResourceFile(qint64 id, const QString& type) const;
    // The text of a resource file as LoadResString gives it.
    static QString ReadResString(const QString& path);
    // How many times a type folder was listed (tests).
    int ListingCount() const;

private:
    struct Entry {
        QString fileName;
        QString baseName;
        QString path;
    };
    struct Listing {
        FileStamp folder;
        std::vector<Entry> files;
    };
    static QByteArray ReadResData(const QString& path);

    QString m_folder;
    bool m_open = false;
    int m_openCount = 0;
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<const Listing>> m_listings; // by type folder
    mutable int m_listingCount = 0;
};
