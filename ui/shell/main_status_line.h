#pragma once

#include "core/status_line.h"

#include <QPointer>

class MainMDIForm;

// The status line as the main window shows it: the text and gauge in
// StatusBar1, the percentage in the caption while the window is minimised, and
// an optional copy of both in the product-update log.
class MainStatusLine : public GlobalModule::StatusLineWriter {
public:
    explicit MainStatusLine(MainMDIForm* form);
    void SetStatus(const QString& StatusString, double GaugeValue, double GaugeMax, bool KeepGaugeState,
                   bool WriteToUpdateLog) override;

private:
    QPointer<MainMDIForm> m_form;
};
