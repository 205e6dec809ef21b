#include "ui/controls/engines_form.h"

#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/scripted_prompt.h"
#include "services/custom_config.h"
#include "services/engine_list_lookups.h"
#include "services/global_stores.h"
#include "shell/help_service.h"
#include "tests/support/control_test_style.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList FormRowTexts(const TreeList* tree)
{
    QStringList out;
    for (qint32 i = 0; i < tree->Count(); ++i)
        if (tree->ItemIsOnRoot(i))
            out.append(tree->List(i));
    return out;
}

QStringList FormCheckedRows(const TreeList* tree)
{
    QStringList out;
    for (qint32 i = 0; i < tree->Count(); ++i)
        if (tree->ItemIsOnRoot(i) && tree->Selected(i))
            out.append(tree->List(i));
    return out;
}

// The Submitter's chooser over the picker fixture: the submitter engine list
// is Apex, Bolt, Hub and Kite, and Kite is not submitted to automatically.
class EnginesFormTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetCustomConfig();
        GlobalModule::EngineConfig().Clear();
        GlobalModule::SubmitterConfig().Clear();
        GlobalModule::UserConfig().Clear();
        const QString folder = FixturePath(QStringLiteral("engine_picker/"));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("engines.txt"), GlobalModule::EngineConfig()));
        ASSERT_TRUE(LoadEngineDefinitions(folder + QStringLiteral("submitter.txt"), GlobalModule::SubmitterConfig()));
        GlobalModule::ResetSubmitterNameTable();
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        m_style = std::make_unique<ControlTestStyle>();
    }
    void TearDown() override
    {
        m_style.reset();
        HelpService::Instance().SetOpener({});
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_EQ(m_prompt->PendingCount(), 0);
        Prompt::SetBackend(nullptr);
        GlobalModule::ResetCustomConfig();
        TempHomeTest::TearDown();
    }

    // What the person does once the modal dialog is up; a dialog still open
    // afterwards is closed with its close box, so the call always returns.
    static void WhenShown(std::function<void(EnginesForm&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<EnginesForm*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "no engine chooser shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
            act(*form);
            if (form->isVisible())
                form->close();
        });
    }
    static void ClickRow(TreeList* tree, qint32 row)
    {
        const QPoint at(tree->width() / 2, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
        QTest::mouseClick(tree, Qt::LeftButton, {}, at);
    }
    // Checks or clears the row's box with the keyboard, as a person can.
    static void ToggleRow(TreeList* tree, qint32 row)
    {
        ClickRow(tree, row);
        QTest::keyClick(tree, Qt::Key_Space);
    }
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    static QString UserValue(const char* name) { return GlobalModule::UserConfig().Get(name, "<none>").toString(); }

    std::shared_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<ControlTestStyle> m_style;
};

TEST_F(EnginesFormTest, TheStartingSelectionFollowsTheListGivenOrTheSelectAllDefault)
{
    const struct {
        const char* selection;
        const char* selectAllDefault; // nullptr: never stored
        const char* checked;
    } cases[] = {
        {"", "1", "Apex,Bolt,Hub"},
        {"", "0", ""},
        {"", "2", ""},
        {"", nullptr, ""},
        {"Bolt,Nowhere", "1", "Bolt"},
        {"hub", "0", "Hub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " / " + (c.selectAllDefault ? c.selectAllDefault : "none"));
        GlobalModule::UserConfig().Clear();
        if (c.selectAllDefault)
            GlobalModule::UserConfig().Set("SubmitterSelectAllEnginesByDefault", c.selectAllDefault);
        QString selection = QString::fromUtf8(c.selection);
        QStringList checked;
        QStringList rows;
        QString info;
        bool boxChecked = false;
        WhenShown([&](EnginesForm& form) {
            rows = FormRowTexts(form.Picker()->Tree(0)) + FormRowTexts(form.Picker()->Tree(1));
            checked = FormCheckedRows(form.Picker()->Tree(0));
            info = form.Picker()->AdditionalEngineListInfo();
            boxChecked = form.SelectAllBox()->isChecked();
            Click(form.CancelButton());
        });
        EXPECT_FALSE(EnginesForm::ChooseEngines(nullptr, selection, "http://site.example/", {}));
        EXPECT_EQ(selection, QString::fromUtf8(c.selection)); // Cancel leaves the caller's list alone
        EXPECT_EQ(checked.join(','), QString::fromUtf8(c.checked));
        // Kite is not submitted to automatically; Hub's three reached engines
        // count and Hub itself does not.
        EXPECT_EQ(rows, QStringList({"Apex", "Bolt", "Hub"}));
        EXPECT_EQ(info, "Total auto-submit: 5");
        EXPECT_EQ(boxChecked, c.selectAllDefault && QString(c.selectAllDefault) != "0");
        // The box was stored at the close; nothing was asked.
        EXPECT_EQ(UserValue("SubmitterSelectAllEnginesByDefault"), boxChecked ? "1" : "0");
    }
    EXPECT_EQ(m_prompt->QuestionCount(), 0);
}

TEST_F(EnginesFormTest, FinishedHandsBackTheCheckedEnginesAndCancelOrTheCloseBoxNothing)
{
    enum class Close { Finished, Cancel, Escape, CloseBox };
    const struct {
        const char* start;
        qint32 toggledRow; // -1: none
        Close close;
        bool result;
        const char* after;
    } cases[] = {
        {"Apex", 2, Close::Finished, true, "Apex,Hub"},
        {"Apex", 0, Close::Finished, true, ""},
        {"Apex", 1, Close::Cancel, false, "Apex"},
        {"Apex", 1, Close::Escape, false, "Apex"},
        {"Apex", 1, Close::CloseBox, false, "Apex"},
        {"", -1, Close::Finished, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        QString selection = QString::fromUtf8(c.start);
        WhenShown([&](EnginesForm& form) {
            if (c.toggledRow >= 0)
                ToggleRow(form.Picker()->Tree(0), c.toggledRow);
            switch (c.close) {
            case Close::Finished: Click(form.FinishedButton()); break;
            case Close::Cancel: Click(form.CancelButton()); break;
            case Close::Escape: QTest::keyClick(&form, Qt::Key_Escape); break;
            case Close::CloseBox: form.close(); break;
            }
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(EnginesForm::ChooseEngines(nullptr, selection, {}, "Submit 'a.htm' to which engines:"), c.result);
        EXPECT_EQ(selection, QString::fromUtf8(c.after));
    }
}

// A double click on a row of an engine that Hub reaches toggles Hub itself:
// the ticks shown and the engines handed back agree both ways.
TEST_F(EnginesFormTest, DoubleClicksOnReachedRowsToggleTheirEngineOnScreenAndInTheChoice)
{
    const struct {
        const char* start;
        QList<qint32> doubleClickedRows; // display rows of the US/Global tree
        const char* ticked;
        const char* after;
    } cases[] = {
        // Rows: 0 Apex, 1 Bolt, 2 Hub, 3-5 what Hub reaches (Apex, Bolt, Cirrus).
        {"Apex,Hub", {3}, "Apex", "Apex"},
        {"Apex,Hub", {5}, "Apex", "Apex"},
        {"Apex,Hub", {3, 4}, "Apex,Hub", "Apex,Hub"},
        {"Apex", {4}, "Apex,Hub", "Apex,Hub"},
        {"Apex", {4, 3}, "Apex", "Apex"},
        {"Apex", {0}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        QString selection = QString::fromUtf8(c.start);
        WhenShown([&](EnginesForm& form) {
            TreeList* tree = form.Picker()->Tree(0);
            ASSERT_EQ(tree->Model().DisplayCount(), 6);
            for (const qint32 row : c.doubleClickedRows) {
                const QPoint at(tree->width() / 2, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
                QTest::mouseClick(tree, Qt::LeftButton, {}, at);
                QTest::mouseDClick(tree, Qt::LeftButton, {}, at);
                QTest::mouseRelease(tree, Qt::LeftButton, {}, at);
            }
            EXPECT_EQ(CheckedRows(tree).join(u','), QString::fromUtf8(c.ticked));
            Click(form.FinishedButton());
        });
        EXPECT_TRUE(EnginesForm::ChooseEngines(nullptr, selection, {}, "Submit 'a.htm' to which engines:"));
        EXPECT_EQ(selection, QString::fromUtf8(c.after));
    }
}

// The engines a submission also reaches carry the star that the line under
// the list explains; the engines' own rows carry none.
TEST_F(EnginesFormTest, TheRowsOfReachedEnginesCarryTheStar)
{
    QString selection = QStringLiteral("Apex");
    WhenShown([&](EnginesForm& form) {
        TreeList* tree = form.Picker()->Tree(0);
        ASSERT_EQ(tree->Model().DisplayCount(), 6);
        for (qint32 row = 0; row < 6; ++row) {
            const TreeListItem& item = tree->Model().Item(tree->Model().ItemAtRow(row));
            EXPECT_EQ(item.icon.IsNull(), row < 3) << row << " " << item.text.toStdString();
        }
        QImage shown(tree->size(), QImage::Format_ARGB32);
        tree->render(&shown);
        const int y = 2 + 4 * tree->RowHeight() + tree->RowHeight() / 2;
        bool yellow = false;
        for (int x = 0; x < shown.width() / 2 && !yellow; ++x) {
            const QColor c = shown.pixelColor(x, y);
            yellow = c.red() > 200 && c.green() > 150 && c.blue() < 80;
        }
        EXPECT_TRUE(yellow) << "no star drawn on the row of a reached engine";
        // The line under the list explains the same star.
        auto* legend = form.findChild<QLabel*>(QStringLiteral("Image1"));
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(legend->pixmap().size(), tree->Model().Item(tree->Model().ItemAtRow(4)).icon.Image().size());
        Click(form.FinishedButton());
    });
    EXPECT_TRUE(EnginesForm::ChooseEngines(nullptr, selection, {}, "Submit 'a.htm' to which engines:"));
}

// Engine Properties for an engine that another engine reaches, and whose row
// comes after that engine's: the panel of the engine asked for.
TEST_F(EnginesFormTest, ShowEnginesShowsTheEngineAskedForNotARowItIsReachedOn)
{
    GlobalModule::EngineConfig().Set(CommonProcs::EngineKey("Bolt") + "SubmitterName", "Apex");
    GlobalModule::ResetSubmitterNameTable();
    WhenShown([](EnginesForm& form) {
        EngineList* picker = form.Picker();
        EXPECT_EQ(picker->SelectedItem(), "Bolt");
        EXPECT_EQ(picker->SiteInfoFrame()->title(), "Properties for Bolt");
        EXPECT_TRUE(picker->Tree(0)->ItemIsOnRoot(picker->Tree(0)->CurrentIndex()));
    });
    EnginesForm::ShowEngines(nullptr, "http://site.example/a.htm", "Submitter Engines:", "Bolt");
}

TEST_F(EnginesFormTest, TheSelectAllBoxAsksAndItAndThePreferredMarksAreStoredAfterCancelToo)
{
    QString selection = "Bolt";
    WhenShown([&](EnginesForm& form) {
        EngineList* picker = form.Picker();
        EXPECT_EQ(picker->Caption(), "Pick engines:");
        // Checking the box and answering No leaves the selection but keeps the box.
        m_prompt->QueueAnswer(PromptAnswer::No);
        ClickBox(form.SelectAllBox());
        EXPECT_TRUE(form.SelectAllBox()->isChecked());
        EXPECT_EQ(picker->SelEngineList(), "Bolt");
        // Clearing it and answering Yes de-selects everything; checking it with Yes selects all.
        m_prompt->QueueAnswer(PromptAnswer::Yes);
        ClickBox(form.SelectAllBox());
        EXPECT_EQ(picker->SelEngineList(), "");
        m_prompt->QueueAnswer(PromptAnswer::Yes);
        ClickBox(form.SelectAllBox());
        EXPECT_EQ(picker->SelEngineList(), "Apex,Bolt,Hub");
        ASSERT_EQ(m_prompt->QuestionCount(), 3);
        EXPECT_EQ(m_prompt->Questions()[0].title, "Select All?");
        EXPECT_EQ(m_prompt->Questions()[1].title, "De-Select All?");
        // Apex joins the preferred engines through its box in the panel.
        ClickRow(picker->Tree(0), 0);
        ClickBox(picker->PreferredBox());
        EXPECT_TRUE(picker->PreferredBox()->isChecked());
        Click(form.CancelButton());
    });
    EXPECT_FALSE(EnginesForm::ChooseEngines(nullptr, selection, {}, "Pick engines:"));
    EXPECT_EQ(selection, "Bolt");
    EXPECT_EQ(UserValue("SubmitterSelectAllEnginesByDefault"), "1");
    EXPECT_TRUE(UserValue("SubmitterPreferredEngines").split(',').contains("Apex"));

    // The next chooser starts from the stored default and marks.
    selection.clear();
    QString checked;
    WhenShown([&](EnginesForm& form) {
        checked = form.Picker()->SelEngineList();
        ClickRow(form.Picker()->Tree(0), 0);
        EXPECT_TRUE(form.Picker()->PreferredBox()->isChecked());
        Click(form.CancelButton());
    });
    EnginesForm::ChooseEngines(nullptr, selection, {}, {});
    EXPECT_EQ(checked, "Apex,Bolt,Hub");
}

TEST_F(EnginesFormTest, ShowEnginesShowsOneEngineWithOnlyAClose)
{
    WhenShown([](EnginesForm& form) {
        EngineList* picker = form.Picker();
        EXPECT_FALSE(picker->MultiSelect());
        EXPECT_FALSE(picker->Tree(0)->CheckBoxesVisible());
        EXPECT_EQ(picker->SelectedItem(), "Bolt");
        EXPECT_EQ(picker->Caption(), "Submitter Engines:");
        EXPECT_FALSE(form.FinishedButton()->isVisible());
        EXPECT_EQ(form.CancelButton()->text(), "&Close");
        EXPECT_TRUE(form.CancelButton()->isDefault());
        EXPECT_EQ(form.CancelButton()->geometry(), form.FinishedButton()->geometry());
        GrabControl(form, "engines_form_show");
        // Enter presses Close.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
    EnginesForm::ShowEngines(nullptr, "http://site.example/a.htm", "Submitter Engines:", "Bolt");
}

TEST_F(EnginesFormTest, TheHelpButtonsAndTheStarLinkShowTheirTopicsThroughTheHelpService)
{
    QStringList shown;
    HelpService::Instance().SetOpener([&shown](const QString& url) {
        shown.append(url);
        return true;
    });
    QString selection;
    WhenShown([](EnginesForm& form) {
        GrabControl(form, "engines_form_choose");
        Click(form.HelpButton());
        Click(form.WhereOtherEngineButton());
        QTest::mouseClick(form.StarMeaningLink(), Qt::LeftButton);
        Click(form.CancelButton());
    });
    EnginesForm::ChooseEngines(nullptr, selection, {}, {});
    QStringList expected;
    for (qint32 topic : {346, 343, 388})
        expected.append(QUrl::fromLocalFile(HelpService::PagePath(EnginesForm::HelpFile(), HelpService::ShowTopic, topic))
                            .toString());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), 3);
}

} // namespace
