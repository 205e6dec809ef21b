/*
 * Drives a real MissionForm through key and mouse events and reads back what its controls show. A
 * test writes a mission file with WriteMission, opens it with Open, works the controls by name and
 * compares Shown with what it expects. m_window holds one window at a time and owns it; Close and
 * Drop accept that there is none, while the helpers that act on the window need Open first. A
 * failed ASSERT in a helper ends just that helper, not the test that called it.
 */
#include "tests/support/mission_window_test.h"

#include "core/run_state.h"
#include "platform/config_store.h"
#include "reporter/mission_file.h"
#include "reporter/mission_form_model.h"
#include "services/custom_config.h"
#include "services/global_stores.h"
#include "services/mission_data.h"
#include "tests/support/engine_fixtures.h"
#include "tests/support/reporter_mission_fixture.h"
#include "tests/support/widget_artefact.h"
#include "ui/controls/engine_list.h"
#include "ui/controls/treelist.h"
#include "ui/reporter/mission_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

void MissionWindowTest::SetUp()
{
    ScriptedDialogsTest::SetUp();
    ResetMissionProgramState();
    ASSERT_TRUE(LoadEngineFixtures());
    // The regions the picker's regional tab offers: the test engines are of
    // Germany and France.
    GlobalModule::EngineConfig().Set(QStringLiteral("RegionList"), QStringLiteral("All,France,Germany"));
    QDir().mkpath(Results());
}

void MissionWindowTest::TearDown()
{
    // The window goes first, while the run state and stores it works with are still set up; the
    // base class comes last, as it came first in SetUp.
    Drop();
    GlobalModule::ResetRunState();
    GlobalModule::ResetCustomConfig();
    ClearOpenMissions();
    ScriptedDialogsTest::TearDown();
}

QString MissionWindowTest::WriteMission(const QString& name, const std::function<void(MissionDataType&)>& change)
{
    MissionDataType mission;
    mission.MissionName = QStringLiteral("Widgets");
    mission.DomainName = QStringLiteral("www.example.com");
    mission.OutputPath = Results();
    mission.SearchKeywords = QStringLiteral("blue widgets");
    mission.SearchKeywordsCheck = 1;
    mission.SearchMatches = 30;
    mission.TimeOut = 50;
    mission.ParallelSearches = 8;
    mission.RetryNumber = 3;
    mission.RetryTime = 15;
    mission.PickedEngines = {QStringLiteral("Beta Find")};
    if (change)
        change(mission);
    // Sized after change has run, so that both lists hold one empty entry for each picked engine:
    // three engines picked by change give three entries.
    mission.OldEngineName = QStringList(mission.PickedEngines.size(), QString());
    mission.PickedEnginesDetailError = QStringList(mission.PickedEngines.size(), QString());
    const QString path = PathIn(name);
    EXPECT_TRUE(MissionModule::WriteMissionToFile(mission, path));
    return path;
}

MissionForm& MissionWindowTest::Open(const QString& path)
{
    Drop();
    m_window = std::make_unique<MissionForm>();
    EXPECT_TRUE(m_window->OpenMission(path));
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    return *m_window;
}

bool MissionWindowTest::Close()
{
    if (!m_window)
        return true;
    // close() is false when the window refuses to close; the window is then kept, so the test can
    // go on with it.
    const bool closed = m_window->close();
    if (closed)
        m_window.reset();
    return closed;
}

void MissionWindowTest::Drop()
{
    if (!m_window)
        return;
    // Cleared before Unload, so that edits a test left behind do not count as unsaved.
    m_window->Model().SetDataChanged(false);
    m_window->Unload();
    m_window.reset();
}

void MissionWindowTest::PressTab(int tab)
{
    // The digit keys have consecutive codes, so tab 3 gives Key_1 + 2, which is Key_3; tab must be
    // 1 to 9.
    QTest::keyClick(m_window.get(), static_cast<Qt::Key>(Qt::Key_1 + tab - 1), Qt::AltModifier);
}

void MissionWindowTest::ClickSubTab(int subtab)
{
    QTabBar* bar = m_window->OptionsSubTab();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(subtab - 1).center());
}

void MissionWindowTest::ShowPageOf(const QString& control)
{
    QWidget* widget = m_window->Control(control);
    ASSERT_NE(widget, nullptr) << control.toStdString();
    int tab = 0;
    int subtab = 0;
    // The panes around the control tell where it is: inside "picOptionsTabPane(4)" within
    // "picTabPane(3)" it is on sub-tab 4 of tab 3. One digit is read, after the 18 or 11
    // characters of the prefix; 0 means no such pane was met.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name.startsWith(QLatin1String("picOptionsTabPane(")))
            subtab = name.mid(18, 1).toInt();
        else if (name.startsWith(QLatin1String("picTabPane(")))
            tab = name.mid(11, 1).toInt();
    }
    // The tab goes first, because the sub-tab strip belongs to the options tab and is clicked with
    // the mouse.
    if (tab > 0 && tab != m_window->CurrentTab())
        PressTab(tab);
    if (subtab > 0 && subtab != m_window->CurrentOptionsSubtab())
        ClickSubTab(subtab);
}

void MissionWindowTest::TypeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void MissionWindowTest::ClickEngineCheckBox(int row)
{
    ShowPageOf(QStringLiteral("EngineList1"));
    TreeList* tree = m_window->EngineList1()->Tree(0);
    // With rows 16 pixels high, row 2 is clicked at y = 2 + 32 + 8 = 42. No scroll offset enters,
    // so row counts from the top row on view.
    const QPoint at(6 + 6, 2 + row * tree->RowHeight() + tree->RowHeight() / 2);
    QTest::mouseClick(tree, Qt::LeftButton, {}, at);
}

void MissionWindowTest::ClickEngine(const QString& engine)
{
    ShowPageOf(QStringLiteral("EngineList1"));
    EngineList* list = m_window->EngineList1();
    // The row of the engine in a tree; -1 when the tree does not show it.
    const auto rowOf = [&](int tree) {
        const TreeListModel& rows = list->Tree(tree)->Model();
        for (qint32 row = 0; row < rows.DisplayCount(); ++row) {
            if (list->Tree(tree)->List(rows.ItemAtRow(row)) == engine)
                return row;
        }
        return -1;
    };
    int tree = 0;
    qint32 row = rowOf(0);
    if (row < 0) {
        // A regional engine: its tab, and every region shown.
        tree = 1;
        QComboBox* regions = list->RegionList();
        const int all = regions->findText(QStringLiteral("All"));
        ASSERT_GE(all, 0);
        regions->setFocus();
        // One key press moves one entry; the assertion after it ends the loop when the selection
        // no longer moves, which would otherwise go on forever.
        while (regions->currentIndex() != all) {
            const int before = regions->currentIndex();
            QTest::keyClick(regions, regions->currentIndex() < all ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(regions->currentIndex(), before);
        }
        row = rowOf(1);
    }
    ASSERT_GE(row, 0) << engine.toStdString();
    QTabBar* tabs = list->TabBar();
    if (tabs->currentIndex() != tree)
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tree).center());
    TreeList* shown = list->Tree(tree);
    ASSERT_TRUE(shown->isVisible());
    // The click needs a row on view: with TopRow 5 and 10 visible rows, row 12 passes (7 < 10) and
    // row 15 fails.
    ASSERT_LT(row - shown->TopRow(), shown->VisibleRows());
    const QPoint at(6 + 6, 2 + (row - shown->TopRow()) * shown->RowHeight() + shown->RowHeight() / 2);
    QTest::mouseClick(shown, Qt::LeftButton, {}, at);
}

void MissionWindowTest::TypeInto(const QString& control, const QString& text)
{
    ShowPageOf(control);
    QWidget* widget = m_window->Control(control);
    ASSERT_NE(widget, nullptr);
    QWidget* target = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        target = combo->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
    TypeText(target, text);
}

void MissionWindowTest::Click(const QString& control)
{
    ShowPageOf(control);
    auto* button = qobject_cast<QAbstractButton*>(m_window->Control(control));
    ASSERT_NE(button, nullptr) << control.toStdString();
    // Clicked near the left edge, since a check box or option button takes no clicks in the blank
    // space right of its text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QString MissionWindowTest::Shown(const QString& control)
{
    QWidget* widget = m_window->Control(control);
    if (!widget)
        return QStringLiteral("<none>");
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        return lines->toPlainText();
    // Qt counts partly checked as 1 and checked as 2; the text swaps them, so "1" is checked and
    // "2" is partly checked.
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        return QString::number(int(check->checkState()) == 2 ? 1 : int(check->checkState()) == 1 ? 2 : 0);
    if (auto* option = qobject_cast<QRadioButton*>(widget))
        return option->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList entries;
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            // A ticked Alpha before a plain Beta reads "+Alpha|Beta".
            const bool ticked = (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
            entries << (ticked ? QStringLiteral("+") : QString()) + item->text();
        }
        return entries.join(QLatin1Char('|'));
    }
    return QStringLiteral("<?>");
}

void MissionWindowTest::MailThroughLocalServer(MissionDataType& m, qint32 port, const QString& mailTemplate)
{
    m.chkEmail = 1;
    m.SMTPto = QStringLiteral("owner@example.com");
    m.SMTPfrom = QStringLiteral("reports@example.com");
    m.SMTPserver = QStringLiteral("localhost");
    m.SMTPport = port;
    m.SMTPtemplate = mailTemplate;
}

QString MissionWindowTest::GrabArtefact(const QString& folder, const QString& name)
{
    return SaveWidgetArtefact(*m_window, folder, name);
}
