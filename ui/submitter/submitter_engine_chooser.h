#pragma once

#include "submitter/iengine_chooser.h"

#include <QPointer>
#include <QWidget>

// The engine chooser of the Submitter window's submission list: the
// "Submission Sites" dialog over the window.
class SubmitterEngineChooser : public IEngineChooser {
public:
    explicit SubmitterEngineChooser(QWidget* parent) : m_parent(parent) {}
    bool ChooseEngines(QString& selection, const QString& url, const QString& prompt,
                       bool submitOneVisible) override;

private:
    QPointer<QWidget> m_parent;
};
