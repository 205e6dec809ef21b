#pragma once

#include "ui/hosts/component_host_window.h"

#include <QPointer>

#include "ui/hosts/tg_duplicate_tag_finder_ctl.h"

// "Duplicate Tag Finder" or "Missing Tag Finder": the window of the tag
// component's finder. It has no mission file; it keeps its size in the
// settings section "FinderWindow", opens each page the finder asks for in a
// tag editor window of its own, and passes the pages such a window changed
// back to the finder.
class frmTGDuplicateFinder : public ComponentHostWindow {
    Q_OBJECT

public:
    // The window around a new control of the registered tag component;
    // nullptr when the component makes none.
    static frmTGDuplicateFinder* Create();

    explicit frmTGDuplicateFinder(TGDuplicateTagFinderCtl* control, QWidget* parent = nullptr);

    TGDuplicateTagFinderCtl* TGD() const { return m_tgd; }

    // Sets the finder's type (0 duplicate tags, any other missing tags),
    // captions the window after the type the control answers, and shows it.
    void ShowFromMDI(qint32 MissionType);
    // A tag editor window changed the file.
    void DataChangedByMainForm(const QString& File);
    // Always empty: the window never holds a mission.
    QString FileName() const override { return {}; }
    bool QueryUnload() override;
    void ShowHelp() override;

protected:
    qint32 ControlMinWidth() const override;
    qint32 ControlMinHeight() const override;
    void AfterLayout() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TGD_EditFile(const QString& File, qint16 DisplayTab);

    QPointer<TGDuplicateTagFinderCtl> m_tgd;
};
