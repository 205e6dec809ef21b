#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
struct GeneratorEntries;

// "Page Generator Engine Options" (frmGeneratorOptions): the optional tags
// of one engine for the window that opened it.
class GeneratorOptionsForm : public QDialog {
    Q_OBJECT

public:
    GeneratorOptionsForm(GeneratorEntries& entries, QWidget* parent = nullptr);

    QString SearchEngine;
    QString DefaultKeyword;
    bool Initialized = false;

    QCheckBox* ChkDefaults(int index) const { return m_boxes[static_cast<size_t>(index)]; }

    void cmdOk_Click();
    void cmdDefaults_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    GeneratorEntries& m_entries;
    QLabel* m_label = nullptr;
    std::array<QCheckBox*, 8> m_boxes{};
};
