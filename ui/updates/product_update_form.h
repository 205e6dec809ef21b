#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QGroupBox;

// "Product Update": the product-update log, day by day, with Clear Log and
// Close (Esc). It reads the log afresh at each showing, keeps the newest
// lines in view, and closes when another window of the program becomes
// active (switching to another program leaves it open).
class frmProductUpdate : public QDialog {
    Q_OBJECT

public:
    explicit frmProductUpdate(QWidget* parent = nullptr);
    ~frmProductUpdate() override;

    // Shows the window modally over the parent, as Help > View Product Download Log does.
    static void ShowModal(QWidget* parent);

    QPlainTextEdit* txtDownloadSummary() const { return m_summary; }
    QPushButton* cmdClose() const { return m_close; }
    QPushButton* cmdClearLog() const { return m_clearLog; }

    void cmdClearLog_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFocusWindowChanged();

    QGroupBox* m_frame = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_clearLog = nullptr;
};
