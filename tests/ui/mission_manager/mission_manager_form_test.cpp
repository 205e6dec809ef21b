#include "core/data_store.h"
#include "mission_manager/imission_manager_host.h"
#include "mission_manager/mission_list_rules.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "scheduler/scheduler_events.h"
#include "services/global_stores.h"
#include "tests/support/multilist_rows.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/widget_artefact.h"
#include "ui/mission_manager/mission_manager_form.h"
#include "ui/mission_manager/mission_manager_layout.h"
#include "ui/mission_manager/schedule_event_form.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QTimer>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct RecordingHost : IMissionManagerHost {
    QStringList calls;
    void OpenFile(const QString& path, bool run, bool viewResults) override
    {
        calls << QStringLiteral("OpenFile %1 %2 %3").arg(path).arg(run).arg(viewResults);
        if (onOpen)
            std::exchange(onOpen, nullptr)();
    }
    std::function<void()> onOpen;
    void NewMission(int type) override { calls << QStringLiteral("NewMission %1").arg(type); }
    bool HasWindowFor(int type) const override { return !noWindow.contains(type); }
    QList<int> noWindow;
};

class MissionManagerFormTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        m_clock = std::make_shared<ManualClock>(QDateTime::currentDateTime());
        Clock::SetInstance(m_clock);
        m_folder = PathIn(QStringLiteral("missions"));
        QDir().mkpath(m_folder);
        Store(QStringLiteral("site.mis"), {{QStringLiteral("DomainName"), QStringLiteral("example.com")},
                                           {QStringLiteral("MissionName"), QStringLiteral("Weekly")}});
        Store(QStringLiteral("page.gmis"), {{QStringLiteral("DomainName"), QStringLiteral("pb.example")}});
        Store(QStringLiteral("check.cmis"), {{QStringLiteral("Keywords"), QStringLiteral("blue widgets")}});
        CDataStore submitter;
        submitter.SetFileName(Path(QStringLiteral("submit.smis")));
        submitter.AddRecord(QStringLiteral("Mission Tab"));
        submitter.AddField(QStringLiteral("Domain"));
        submitter.SetFieldValue(QStringLiteral("sub.example"));
        ASSERT_TRUE(submitter.Save());
        Raw(QStringLiteral("tags.tgf"), "tags");
        Store(QStringLiteral("links.snm"), {{QStringLiteral("URL"), QStringLiteral("https://links.example/")}});
        Raw(QStringLiteral("index.htm"), "<html></html>");
        GlobalModule::SetDefaultMissionFolder(m_folder);
        m_form = std::make_unique<frmMissionManager>(m_host);
        m_form->resize(900, 500);
        m_form->ShowMissionList(0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void TearDown() override
    {
        m_form.reset();
        Clock::SetInstance(nullptr);
        ScriptedDialogsTest::TearDown();
    }
    QString Path(const QString& name) const { return m_folder + u'/' + name; }
    void Store(const QString& name, const QList<QPair<QString, QVariant>>& values) const
    {
        ConfigStore store;
        for (const auto& [key, value] : values)
            store.Set(key, value);
        ASSERT_TRUE(store.Save(Path(name)));
    }
    void Raw(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList Names() const
    {
        QStringList names;
        for (qint32 row = 1; row <= m_form->mlstMissions->Count(); ++row)
            names << m_form->mlstMissions->Item(row, 1);
        return names;
    }
    qint32 RowOf(const QString& name) const { return static_cast<qint32>(Names().indexOf(name)) + 1; }
    QPoint RowPoint(qint32 row) const { return MultiListRowPoint(*m_form->mlstMissions, row); }
    void ClickRow(qint32 row) const { ClickMultiListRow(*m_form->mlstMissions, row); }
    void DoubleClickRow(qint32 row) const { DoubleClickMultiListRow(*m_form->mlstMissions, row); }
    static void Shoot(QWidget* widget, const QString& name)
    {
        EXPECT_FALSE(SaveWidgetArtefact(*widget, QStringLiteral("mission_manager"), name).isEmpty()) << name.toStdString();
    }

    std::shared_ptr<ManualClock> m_clock;
    QString m_folder;
    RecordingHost m_host;
    std::unique_ptr<frmMissionManager> m_form;
};

TEST_F(MissionManagerFormTest, ListsFiltersOpensAndRenamesLikeAPerson)
{
    EXPECT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("6"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("<New Mission>"), QStringLiteral("check.cmis"),
                                    QStringLiteral("links.snm"), QStringLiteral("page.gmis"),
                                    QStringLiteral("site.mis"), QStringLiteral("submit.smis"),
                                    QStringLiteral("tags.tgf")}));
    EXPECT_EQ(m_form->CurrentMissionDirectoy(), m_folder);
    Shoot(m_form.get(), QStringLiteral("missions_tab"));

    // Filter: Down four times on the filter box lands on Submitter missions.
    m_form->cboFilter->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(m_form->cboFilter, Qt::Key_Down);
    EXPECT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("1"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("<New Submitter Mission>"), QStringLiteral("submit.smis")}));
    EXPECT_EQ(m_form->CurrentType(), 5);
    QTest::keyClick(m_form->cboFilter, Qt::Key_Home);
    ASSERT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("6"));

    // Double click: the new-mission row makes a new mission, a mission row opens.
    DoubleClickRow(1);
    DoubleClickRow(RowOf(QStringLiteral("site.mis")));
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("NewMission -1"),
                                         QStringLiteral("OpenFile %1 0 0").arg(Path(QStringLiteral("site.mis")))}));

    // F2, a new name, Enter: the file and the cell take it, the extension kept,
    // and the mission's event runs the new file.
    Scheduler::SchedulerEvent event = Scheduler::NewEventForMission(Path(QStringLiteral("site.mis")),
                                                                    QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    ASSERT_TRUE(Scheduler::SaveEvent(event, QDateTime(QDate(2026, 5, 1), QTime(8, 0))));
    ClickRow(RowOf(QStringLiteral("site.mis")));
    QTest::keyClick(m_form->mlstMissions, Qt::Key_F2);
    ASSERT_TRUE(m_form->txtRenameFile->isVisible());
    EXPECT_EQ(m_form->txtRenameFile->text(), QStringLiteral("site.mis"));
    QTest::keyClicks(m_form->txtRenameFile, QStringLiteral("weekly site"));
    EXPECT_EQ(m_form->txtRenameFile->text(), QStringLiteral("weeklysite")); // the blank beeps
    QTest::keyClick(m_form->txtRenameFile, Qt::Key_Return);
    EXPECT_FALSE(m_form->txtRenameFile->isVisible());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("weeklysite.mis"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("site.mis"))));
    EXPECT_TRUE(Names().contains(QStringLiteral("weeklysite.mis")));
    EXPECT_FALSE(Scheduler::FindEventForMission(Path(QStringLiteral("site.mis"))));
    const auto moved = Scheduler::FindEventForMission(Path(QStringLiteral("weeklysite.mis")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->lastRun, QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    EXPECT_TRUE(moved->description.endsWith(QStringLiteral("weeklysite.mis"))) << moved->description.toStdString();
}

TEST_F(MissionManagerFormTest, DeleteAsksVerifyAndTheRowGoesOnlyWithTheFile)
{
    ClickRow(RowOf(QStringLiteral("page.gmis")));
    const QString question =
        QStringLiteral("Are you sure you want to delete the mission file: \r\n\r\n") + Path(QStringLiteral("page.gmis"));
    Prompts().QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(m_form->cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("page.gmis"))));
    EXPECT_TRUE(Names().contains(QStringLiteral("page.gmis")));
    Prompts().QueueAnswer(PromptAnswer::Yes);
    QTest::keyClick(m_form->mlstMissions, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("page.gmis"))));
    EXPECT_FALSE(Names().contains(QStringLiteral("page.gmis")));
    ASSERT_EQ(Prompts().Questions().size(), 2);
    for (const auto& asked : Prompts().Questions()) {
        EXPECT_EQ(asked.text, question);
        EXPECT_EQ(asked.title, QStringLiteral("Verify"));
    }
    EXPECT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("5"));
}

TEST_F(MissionManagerFormTest, AFileCopiedInAppearsAndTheCurrentRowStays)
{
    ClickRow(RowOf(QStringLiteral("tags.tgf")));
    ASSERT_EQ(m_form->mlstMissions->Item(m_form->mlstMissions->CurrentIndex(), 1), QStringLiteral("tags.tgf"));
    const QString outside = PathIn(QStringLiteral("elsewhere.mis"));
    {
        ConfigStore store;
        store.Set(QStringLiteral("DomainName"), QStringLiteral("copied.example"));
        ASSERT_TRUE(store.Save(outside));
    }
    ASSERT_TRUE(QFile::copy(outside, Path(QStringLiteral("aaa.mis"))));
    m_form->MissionWatcher().ReadEvents();
    m_clock->Advance(300);
    m_form->MissionWatcher().CheckDue();
    EXPECT_TRUE(Names().contains(QStringLiteral("aaa.mis")));
    EXPECT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("7"));
    EXPECT_EQ(m_form->mlstMissions->Item(m_form->mlstMissions->CurrentIndex(), 1), QStringLiteral("tags.tgf"));

    m_form->tabMain->setCurrentIndex(1);
    EXPECT_EQ(m_form->mlstWebpages->Item(1, 1), QStringLiteral("<Up One Folder>"));
    EXPECT_EQ(m_form->mlstWebpages->Item(2, 1), QStringLiteral("index.htm"));
}

TEST_F(MissionManagerFormTest, APressOnARowSetsTheMenuAndButtonsByTheMissionsKind)
{
    m_host.noWindow = {2};
    const QString out = PathIn(QStringLiteral("out"));
    QDir().mkpath(out);
    Store(QStringLiteral("site.mis"), {{QStringLiteral("MissionID"), QStringLiteral("70000")},
                                       {QStringLiteral("OutputPath"), out}});
    Raw(QStringLiteral("../out/Menu-70000.htm"), "menu");
    Scheduler::SchedulerEvent event = Scheduler::NewEventForMission(Path(QStringLiteral("links.snm")),
                                                                    QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    ASSERT_TRUE(Scheduler::SaveEvent(event, QDateTime(QDate(2026, 5, 1), QTime(8, 0))));
    m_form->Missions().Populate();
    QMenu* menu = m_form->mnuMissionPopup;
    auto shown = [&] {
        QStringList items;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                items << action->text();
        return items;
    };
    auto enabled = [&] {
        QStringList buttons;
        for (QPushButton* button : {m_form->cmdNew, m_form->cmdOpen, m_form->cmdDelete, m_form->cmdRun,
                                    m_form->cmdViewReports})
            if (button->isEnabled())
                buttons << button->text();
        return buttons;
    };
    auto press = [&](Qt::MouseButton button, const QString& name) {
        QTest::mouseClick(m_form->mlstMissions, button, {}, RowPoint(RowOf(name)));
        const bool open = menu->isVisible();
        menu->hide();
        return open;
    };
    const QStringList all = {QStringLiteral("&New"), QStringLiteral("&Open"), QStringLiteral("&Delete"),
                             QStringLiteral("&Run"), QStringLiteral("&View Reports")};

    // The new-mission row on the right button offers New and Select Folder... alone.
    EXPECT_TRUE(press(Qt::RightButton, QStringLiteral("<New Mission>")));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("New"), QStringLiteral("Select Folder...")}));
    EXPECT_EQ(enabled(), QStringList{QStringLiteral("&New")});
    EXPECT_EQ(menu->defaultAction(), m_form->mnuMissionPopupNew);
    // A press on the header changes nothing.
    QTest::mouseClick(m_form->mlstMissions, Qt::RightButton, {}, QPoint(20, 3));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(enabled(), QStringList{QStringLiteral("&New")});

    // A Reporter whose menu page (identifier past 16 bits) is in its results folder.
    EXPECT_TRUE(press(Qt::RightButton, QStringLiteral("site.mis")));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Rename"),
                                    QStringLiteral("Delete"), QStringLiteral("Run"), QStringLiteral("View Reports"),
                                    QStringLiteral("Schedule..."), QStringLiteral("Select Folder...")}));
    EXPECT_EQ(enabled(), all);
    EXPECT_EQ(menu->defaultAction(), m_form->mnuMissionPopupOpen);
    // The scheduled link tool offers Edit Schedule... and always View Reports;
    // the left button sets the same states without a menu.
    EXPECT_FALSE(press(Qt::LeftButton, QStringLiteral("links.snm")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Edit Schedule...")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Schedule...")));
    EXPECT_TRUE(shown().contains(QStringLiteral("View Reports")));
    // The tag tool: no report, no schedule.
    press(Qt::LeftButton, QStringLiteral("tags.tgf"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Rename"),
                                    QStringLiteral("Delete"), QStringLiteral("Run"), QStringLiteral("Select Folder...")}));
    EXPECT_FALSE(m_form->cmdViewReports->isEnabled());
    // A kind without a window in this program: no New, Open, Run or View Reports.
    press(Qt::LeftButton, QStringLiteral("page.gmis"));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete"),
                                    QStringLiteral("Select Folder...")}));
    EXPECT_EQ(enabled(), QStringList{QStringLiteral("&Delete")});

    // The New button starts a mission of the filter's type from any row.
    press(Qt::LeftButton, QStringLiteral("site.mis"));
    QTest::mouseClick(m_form->cmdNew, Qt::LeftButton);
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("NewMission -1")});
    EXPECT_EQ(m_form->mlstMissions->CurrentIndex(), 1);
}

TEST_F(MissionManagerFormTest, HeaderClicksSortAndColumnWidthsAreKeptForTheUser)
{
    QFile::remove(Path(QStringLiteral("index.htm")));
    const QDateTime base(QDate(2020, 1, 1), QTime(12, 0));
    const QStringList byAge = {QStringLiteral("tags.tgf"), QStringLiteral("site.mis"), QStringLiteral("links.snm")};
    for (int i = 0; i < byAge.size(); ++i) {
        QFile file(Path(byAge[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addDays(i), QFileDevice::FileModificationTime));
    }
    m_form->Missions().Populate();
    // Columns of "All Missions": the fifth is Last Modified.
    qint32 column = 5;
    m_form->HeaderClick(column);
    QStringList names = Names().mid(1);
    EXPECT_EQ(names.mid(0, 3), byAge) << names.join(u' ').toStdString();
    m_form->HeaderClick(column); // again: the other way round
    names = Names().mid(1);
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{byAge[2], byAge[1], byAge[0]}))
        << names.join(u' ').toStdString();
    EXPECT_EQ(Names().first(), QStringLiteral("<New Mission>"));

    // A widened File Name column serves every layout.
    m_form->mlstMissions->SetColumnWidth(1, 3000);
    emit m_form->mlstMissions->ColumnResized(1);
    m_form->cboFilter->setCurrentIndex(4);
    emit m_form->cboFilter->activated(4);
    EXPECT_FLOAT_EQ(m_form->mlstMissions->ColumnWidth(1), 3000);
    // The columns never sized share the rest of the list's width alike, at
    // least their default width each.
    EXPECT_GE(m_form->mlstMissions->ColumnWidth(2), 1800);
    for (qint32 other = 3; other <= m_form->mlstMissions->ColumnCount(); ++other)
        EXPECT_FLOAT_EQ(m_form->mlstMissions->ColumnWidth(other), m_form->mlstMissions->ColumnWidth(2)) << other;
    MissionListRules::StoreColumnWidth(1, 1800);
}

TEST_F(MissionManagerFormTest, APersonWidensAColumnByItsDividerAndTheRowsTellOfTheirMenu)
{
    MultiList& list = *m_form->mlstMissions;
    const qint32 column = 2;
    const PixelRect cell = list.GetColumnLayout(column);
    const int y = list.HeaderHeightPixels() / 2;
    QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(cell.Right, y));
    QTest::mouseMove(&list, QPoint(cell.Right + 30, y));
    QTest::mouseMove(&list, QPoint(cell.Right + 60, y));
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(cell.Right + 60, y));
    const float widened = list.ColumnWidth(column);
    EXPECT_GT(widened, Twips::PixelsToTwipsX(cell.Width() + 40));
    // The width is the user's: the list laid out again under another filter keeps it.
    const int widthKey = MissionListRules::Columns(0)[column - 1].WidthKey;
    EXPECT_FLOAT_EQ(MissionListRules::StoredColumnWidth(widthKey), widened);

    // A row whose texts fit tells of its menu.
    const qint32 row = RowOf(QStringLiteral("site.mis"));
    ASSERT_GT(row, 0);
    QTest::mouseMove(&list, QPoint(list.GetColumnLayout(1).Left + 10, RowPoint(row).y()));
    EXPECT_EQ(list.ContentToolTip(), QStringLiteral("Right click for options"));
    MissionListRules::StoreColumnWidth(widthKey, MissionListRules::DefaultColumnWidth);
}

TEST_F(MissionManagerFormTest, TheLoadPanelCountsAFolderChangeAndLocksTheFilter)
{
    const QString other = PathIn(QStringLiteral("other"));
    QDir().mkpath(other);
    for (const char* name : {"one.mis", "two.mis", "three.snm"}) {
        QFile file(other + u'/' + QLatin1StringView(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList seen;
    const auto connection = QObject::connect(&m_form->Missions(), &MissionFolder::Progress, m_form.get(), [&](int, int) {
        seen << QStringLiteral("%1 %2 %3").arg(m_form->fraLoadStatus->isVisible()).arg(m_form->cboFilter->isEnabled())
                    .arg(m_form->tabMain->isTabEnabled(1));
        // A filter chosen during the listing shows once it has ended.
        if (seen.size() == 1) {
            m_form->cboFilter->setCurrentIndex(6);
            emit m_form->cboFilter->activated(6);
        }
    });
    Files().QueueFolder(other);
    QTest::mouseClick(m_form->cmdSelectMissionFolder, Qt::LeftButton);
    QObject::disconnect(connection);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("1 0 0"));
    EXPECT_FALSE(m_form->fraLoadStatus->isVisible());
    EXPECT_TRUE(m_form->cboFilter->isEnabled());
    EXPECT_EQ(m_form->lblMissionFoundProgress->text(), QStringLiteral("3"));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("<New Anchor Sentry Mission>"), QStringLiteral("three.snm")}));
}

TEST_F(MissionManagerFormTest, AWatcherFailureIsToldWhileActiveElseTheWindowHides)
{
    EXPECT_EQ(frmMissionManager::WatcherErrorText(5, QStringLiteral("Access denied"), 12),
              QStringLiteral("An error has occurred in the folder watcher:\r\nAccess denied(5 at line #12)"));
    QApplication::setActiveWindow(m_form.get());
    m_form->MissionWatcher().SetWatching(false);
    m_form->MissionWatcher().SetFolder(PathIn(QStringLiteral("gone")));
    Prompts().QueueAnswer(PromptAnswer::Ok);
    EXPECT_FALSE(m_form->MissionWatcher().SetWatching(true));
    ASSERT_EQ(Prompts().Questions().size(), 1);
    EXPECT_EQ(Prompts().Questions().first().title, QStringLiteral("Error!"));
    EXPECT_TRUE(Prompts().Questions().first().text.contains(QStringLiteral("(2 at line #3)")))
        << Prompts().Questions().first().text.toStdString();
    EXPECT_TRUE(m_form->isVisible());

    m_form->WebPageWatcher().SetWatching(false);
    m_form->WebPageWatcher().SetFolder(QString());
    m_form->hide();
    m_form->show();
    QApplication::setActiveWindow(nullptr);
    if (m_form->isActiveWindow())
        GTEST_SKIP() << "the platform keeps the window active";
    EXPECT_FALSE(m_form->WebPageWatcher().SetWatching(true));
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(Prompts().Questions().size(), 1);
}

TEST_F(MissionManagerFormTest, AButtonIsIgnoredWhileItsOwnCommandRunsButNotTheOthers)
{
    ClickRow(RowOf(QStringLiteral("site.mis")));
    const QString site = Path(QStringLiteral("site.mis"));
    // While Run is under way, a second Run is ignored and Open still works.
    m_host.onOpen = [&] {
        QTest::mouseClick(m_form->cmdRun, Qt::LeftButton);
        QTest::mouseClick(m_form->cmdOpen, Qt::LeftButton);
    };
    QTest::mouseClick(m_form->cmdRun, Qt::LeftButton);
    QTest::mouseClick(m_form->cmdRun, Qt::LeftButton); // after it ended, Run works again
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("OpenFile %1 1 0").arg(site),
                                         QStringLiteral("OpenFile %1 0 0").arg(site),
                                         QStringLiteral("OpenFile %1 1 0").arg(site)}));
}

TEST_F(MissionManagerFormTest, AResizePlacesTheControlsByTheLayoutInTwips)
{
    const auto px = [&](double twips) { return qRound(twips * m_form->logicalDpiX() / 1440.0); };
    for (const QSize size : {QSize(1200, 700), QSize(400, 300)}) {
        m_form->resize(size);
        const double perPixel = 1440.0 / m_form->logicalDpiX();
        const MissionManagerLayout::Places p =
            MissionManagerLayout::Layout(std::max(m_form->width() * perPixel, MissionManagerLayout::MinWidth),
                                         std::max(m_form->height() * perPixel, MissionManagerLayout::MinHeight));
        SCOPED_TRACE(m_form->width());
        EXPECT_EQ(m_form->tabMain->geometry(),
                  QRect(px(p.picTab.Left), px(p.picTab.Top), px(p.picTab.Width), px(p.picTab.Height)));
        EXPECT_EQ(m_form->mlstMissions->geometry(), QRect(px(p.mlstMissions.Left), px(p.mlstMissions.Top),
                                                          px(p.mlstMissions.Width), px(p.mlstMissions.Height)));
        EXPECT_EQ(m_form->cmdSelectMissionFolder->x(), px(p.cmdSelectMissionFolder.Left));
        EXPECT_EQ(m_form->cboMissionMRUFolder->width(), px(p.cboMissionMRUFolder.Width));
        EXPECT_EQ(m_form->mlstWebpages->geometry(), QRect(px(p.mlstWebpages.Left), px(p.mlstWebpages.Top),
                                                          px(p.mlstWebpages.Width), px(p.mlstWebpages.Height)));
    }
}

TEST_F(MissionManagerFormTest, AnotherFolderBecomesCurrentAndThePendingCacheGoesToTheFirst)
{
    const QString other = PathIn(QStringLiteral("other"));
    QDir().mkpath(other);
    Files().QueueFolder(other);
    QTest::mouseClick(m_form->cmdSelectMissionFolder, Qt::LeftButton);
    EXPECT_EQ(m_form->CurrentMissionDirectoy(), other);
    EXPECT_EQ(m_form->cboMissionMRUFolder->itemText(0), other);
    EXPECT_EQ(m_form->cboMissionMRUFolder->itemText(1), m_folder);
    EXPECT_EQ(m_form->lblMissionsListed->text(), QStringLiteral("0"));
    // The list read in the first folder was saved there, not in the new one.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("sc_mission3.cache"))));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/sc_mission3.cache")));

    m_form->AddFolderToMissionMRU(PathIn(QStringLiteral("missing")));
    ASSERT_EQ(m_form->mlstMissions->Count(), 1);
    EXPECT_EQ(m_form->mlstMissions->Item(1, 1), QStringLiteral("The directory you have entered does not exist."));
    EXPECT_EQ(m_form->mlstMissions->ItemData(1), -1);
}

TEST_F(MissionManagerFormTest, ScheduleShowsItsEventAfterTheScan)
{
    // No systemctl or crontab to be found: nothing is set up outside the test.
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    m_allowSurprises = true; // whatever the set-up says when nothing can keep the runs going

    const qint32 row = RowOf(QStringLiteral("site.mis"));
    ClickRow(row);
    ASSERT_EQ(m_form->mlstMissions->Item(row, 4), QStringLiteral("Not Yet Scheduled"));
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmScheduleEvent*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sawDialog = true;
        EXPECT_FALSE(dialog->cmdRemove->isVisible());
        dialog->cboFrequency->setCurrentIndex(1); // Daily
        dialog->dtpStartTime->setTime(QTime(7, 45));
        Shoot(dialog, QStringLiteral("schedule_dialog"));
        QTest::mouseClick(dialog->cmdSave, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->cmdSchedule, Qt::LeftButton);
    qputenv("PATH", oldPath);
    EXPECT_TRUE(sawDialog);
    const qint32 after = RowOf(QStringLiteral("site.mis"));
    const QString scheduled = m_form->mlstMissions->Item(after, 4);
    EXPECT_TRUE(scheduled.startsWith(QStringLiteral("Daily at 07:45 run "))) << scheduled.toStdString();
    EXPECT_TRUE(scheduled.contains(QStringLiteral("site.mis"))) << scheduled.toStdString();
}

} // namespace
