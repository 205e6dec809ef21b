// The start check driven from the Reporter mission window: a person's edit
// that the check refuses gives its box, and the window shows the page and
// the control the box names, idle again.
#include "ui/reporter/mission_form.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "platform/scripted_prompt.h"
#include "tests/support/mission_window_test.h"
#include "tests/support/qstring_printer.h"

#include <QCheckBox>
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

// The start check's messages send the person to check boxes of the URL page by
// their captions: the page shows those captions.
TEST_F(MissionFormCheckTest, TheMessagesOfTheCheckNameTheUrlPagesCheckBoxesAsThePageShowsThem)
{
    struct Row {
        const char* what;
        std::function<void(MissionDataType&)> change;
        const char* control;
    };
    const Row rows[] = {
        {"URLs ticked, none listed", [](MissionDataType& m) { m.SearchURLsCheck = 1; }, "SearchURLCheck"},
        {"the domain among the keywords",
         [](MissionDataType& m) { m.SearchKeywords = QStringLiteral("widgets at www.example.com"); }, "SearchURLCheck2"},
    };
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), QStringLiteral("1"));
    // Keywords that hold the domain are refused by the keyword check, not before it.
    GlobalModule::EngineConfig().Set(QStringLiteral("AllowDomainInKeywords"), QStringLiteral("true"));
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open(WriteMission(QStringLiteral("u%1.mis").arg(++n), row.change));
        Prompts().Clear();
        Prompts().QueueAnswer(PromptAnswer::Ok);
        Click(QStringLiteral("StartButton"));
        ASSERT_GE(Prompts().QuestionCount(), 1);
        const QString message = Prompts().Questions().last().text;
        auto* box = qobject_cast<QCheckBox*>(Window().Control(QString::fromUtf8(row.control)));
        ASSERT_NE(box, nullptr);
        QString caption = box->text().remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1Char('.')))
            caption.chop(1);
        EXPECT_TRUE(message.contains(caption, Qt::CaseInsensitive)) << message.toStdString() << " / " << caption.toStdString();
        EXPECT_EQ(Window().StartButtonCaption(), QStringLiteral("&Start"));
        Drop();
    }
    GlobalModule::EngineConfig().Set(QStringLiteral("AllowDomainInKeywords"), QString());
    CommonProcs::WriteConnectionSetting(QStringLiteral("ForceDedicated"), {});
}
