#pragma once

#include "critic/noise_word_list.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "Edit Noise Words": the noise words of one engine, sorted, with Add,
// Delete (the selected word nearest the end, one per click), Restore
// Defaults and Close. There is no Cancel: the list left at Close is handed
// back, with whether it differs from the engine's defaults.
class frmEditNoiseWords : public QDialog {
    Q_OBJECT
public:
    explicit frmEditNoiseWords(QWidget* parent = nullptr);

    // Shows the dialog modally for the engine; see NoiseWordList::EditNoiseWordsList.
    static void EditNoiseWordsList(const QString& EngineName, bool& UseCustomList, QString& NoiseList,
                                   QWidget* parent = nullptr);

    QLabel* lblNoiseWords = nullptr;
    QListWidget* lstNoiseWords = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRestoreDefaults = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdRestoreDefaults_Click();
    void cmdClose_Click();
    void lstNoiseWords_Click();

protected:
    void reject() override; // Esc and the close box hide the dialog like Close
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowList();

    NoiseWordList m_list;
    QString m_defaults;
};
