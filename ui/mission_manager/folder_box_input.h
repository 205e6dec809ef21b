#pragma once

#include <QObject>

class QComboBox;

// Makes an editable folder box of the Mission Manager take its input as a
// person expects of it: the text typed is applied on Enter, or when the focus
// leaves the box for another control (Tab, a click elsewhere), and a pick from
// its list is told apart from typing. The box neither completes the text typed
// nor adds it to its list itself: what is applied is the window's to decide.
class FolderBoxInput : public QObject {
    Q_OBJECT
public:
    explicit FolderBoxInput(QComboBox* box);

signals:
    // Apply the text typed into the box.
    void Typed();
    // The person picked the entry of that index from the box's list.
    void Picked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QComboBox* m_box;
    bool m_applying = false;
};
