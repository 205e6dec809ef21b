#pragma once

#include "integrations/kvd_keyword.h"
#include "integrations/kvd_keyword_editor.h"

#include <QDialog>

// "Tallyhawk Report Connection": the editor of one stored analytics report
// connection (an account on the hosted service or an own installation), with
// the log-in that lists the account's profiles. One object for the program;
// every ShowModal loads it afresh from EditConnectionName.
class frmKVDKeyword : public QDialog, public IKvdKeyword {
    Q_OBJECT

public:
    explicit frmKVDKeyword(QWidget* parent = nullptr);

    void ShowModal() override;

    template <typename T>
    T* Control(const char* name) const { return findChild<T*>(QLatin1String(name)); }

    void Connect_Click();
    void cmdSave_Click();
    bool validateSettings();

private:
    void Form_Load();
    void SelectServiceOption(int index);
    KvdKeywordEditor::Entries Gather() const;

    QList<std::pair<QString, QString>> m_profiles;
};
