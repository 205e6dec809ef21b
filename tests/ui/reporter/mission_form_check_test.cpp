// The start check driven from the Reporter mission window: a person's edit
// that the check refuses gives its box, and the window shows the page and
// the control the box names, idle again.
#include "ui/reporter/mission_form.h"

#include "platform/common_procs.h"
#include "platform/scripted_prompt.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

using MissionFormCheckTest = MissionWindowTest;

TEST_F(MissionFormCheckTest, ARefusedStartShowsTheBoxThePageAndTheControl)
{
    struct Row {
        const char* what;
        std::function<void(MissionWindowTest&)> edit;
        const char* title;
        int tab;
        int subtab; // 0: any
        const char* focus;
    };
    const Row rows[] = {
        {"a domain twice",
         [](MissionWindowTest& t) { t.TypeInto(QStringLiteral("cmbDomainName"), QStringLiteral("Site.com,site.com")); },
         "Duplicate Domain Name", 1, 0, "cmbDomainName"},
        {"export without a file", [](MissionWindowTest& t) { t.Click(QStringLiteral("chkExportData")); },
         "File name required", 5, 2, "txtExportFileName"},
    };
    // The connection is there: the check is what stops the start.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open(WriteMission(QStringLiteral("m%1.mis").arg(++n)));
        row.edit(*this);
        PressTab(7);
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(QStringLiteral("StartButton"));
        ASSERT_GE(Prompts().QuestionCount(), 1);
        EXPECT_EQ(Prompts().Questions().last().title, QString::fromUtf8(row.title));
        EXPECT_EQ(Window().CurrentTab(), row.tab);
        if (row.subtab != 0) {
            EXPECT_EQ(Window().CurrentOptionsSubtab(), row.subtab);
        }
        QWidget* focus = Window().focusWidget();
        QWidget* expected = Window().Control(QString::fromUtf8(row.focus));
        // A combo box's focus is its own or its text box's.
        if (auto* combo = qobject_cast<QComboBox*>(expected); combo && focus == combo->lineEdit())
            focus = combo;
        EXPECT_EQ(focus, expected) << (focus ? focus->objectName().toStdString() : std::string("none"));
        // The mission did not start.
        EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Start"));
        EXPECT_TRUE(Window().StartButtonEnabled());
        EXPECT_EQ(Prompts().UnexpectedCount(), 0);
        Drop();
    }
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
}
