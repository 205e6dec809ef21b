#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

// The duplicate and missing-tag finder of the tag component: it examines web
// pages and lists those whose tags are duplicated (MissionType 0) or missing
// (any other type), and asks its host to open a page in a tag editor.
class TGDuplicateTagFinderCtl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual qint32 MissionType() const = 0;
    virtual void SetMissionType(qint32 type) = 0;
    virtual qint32 MinWidth() const = 0;
    virtual qint32 MinHeight() const = 0;
    // Sets Cancel non-zero to keep the window open.
    virtual void QueryClose(qint16& Cancel, qint16& UnloadMode) = 0;
    // The file was changed in a tag editor window.
    virtual void RescanFile(QString& File) = 0;

signals:
    void EditFile(const QString& File, qint16 DisplayTab);
    void CloseClick();
    void ShowHelpID(qint32 nId);
    void ShowHelpContents();
};
