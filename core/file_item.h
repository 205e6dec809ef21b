#pragma once

#include <QString>

// One file of a CFileList: its name, folder and type, and where a later copy
// or move should put it.
class CFileItem {
public:
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString newname() const { return m_newName; }
    void Setnewname(const QString& name) { m_newName = name; }
    // The folder, without a closing separator.
    QString Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    QString NewPath() const { return m_newPath; }
    void SetNewPath(const QString& path) { m_newPath = path; }
    // Path and Name joined with one separator.
    QString FullPathName() const;
    // The extension without the dot, as its creator gave it.
    QString FileType() const { return m_fileType; }
    void SetFileType(const QString& fileType) { m_fileType = fileType; }

private:
    QString m_name;
    QString m_newName;
    QString m_path;
    QString m_newPath;
    QString m_fileType;
};
