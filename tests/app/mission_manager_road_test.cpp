// The Mission Manager as a person meets it from the main window's side bar:
// its two folder boxes, its tabs when it is shown again, and Escape.

#include "tests/app/person_road_test.h"

#include "platform/ini_file.h"
#include "ui/shell/shell_pictures.h"
#include "ui/twips.h"

#include <QComboBox>

namespace {

using namespace person_road;

const QString NotExist = QStringLiteral("The directory you have entered does not exist.");

class MissionManagerRoadTest : public PersonRoadTest {
protected:
    void SetUp() override
    {
        PersonRoadTest::SetUp();
        m_missions = GlobalModule::DefaultMissionFolder();
        QDir().mkpath(m_missions);
        ASSERT_TRUE(Write(QDir(m_missions).filePath(QStringLiteral("site.mis")), "DomainName=s:example.com\n"));
        ASSERT_TRUE(Write(QDir(m_missions).filePath(QStringLiteral("index.htm")), "<html></html>"));
    }

    // Opens the Mission Manager with the side-bar item, as a person does.
    frmMissionManager* OpenFromSideBar(const QString& item)
    {
        QToolButton* button = Main().SideBar()->ItemButton(item);
        EXPECT_NE(button, nullptr) << item.toStdString();
        if (button == nullptr)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* manager = qobject_cast<frmMissionManager*>(ActiveChild());
        EXPECT_NE(manager, nullptr) << "the Mission Manager is not the active window";
        return manager;
    }

    static QString Setting(const QString& key)
    {
        return IniFile::ReadValue(AppIdentity::Instance().SettingsFile(), QStringLiteral("Mission Manager"), key);
    }
    static QStringList Entries(const QComboBox* box)
    {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        return entries;
    }
    static QStringList Rows(const MultiList* list)
    {
        QStringList rows;
        for (qint32 row = 1; row <= list->Count(); ++row)
            rows << list->Item(row, 1);
        return rows;
    }
    // Types the text over what the box holds.
    static void TypeInto(QComboBox* box, const QString& text)
    {
        ASSERT_TRUE(FocusOn(box));
        QTest::keyClick(KeyTarget(box), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(KeyTarget(box), Qt::Key_Delete);
        QTest::keyClicks(KeyTarget(box), text);
    }
    // Picks the next entry of the box's list with the arrow key, as from
    // the keyboard.
    static void PickNextEntry(QComboBox* box)
    {
        ASSERT_TRUE(FocusOn(box));
        QTest::keyClick(KeyTarget(box), Qt::Key_Down);
    }

    QString m_missions;
};

// One tab's folder box and what it shows.
struct FolderTab {
    const char* name;
    int tab;
    QComboBox* (*box)(frmMissionManager&);
    MultiList* (*list)(frmMissionManager&);
    QString (*current)(frmMissionManager&);
    FileSystemWatcher& (*watcher)(frmMissionManager&);
    const char* orderKey;
    const char* folderKeyPrefix;
    QString listedName; // a row of the folder of the fixture
    QPushButton* (*selectFolder)(frmMissionManager&);
    const char* browsePrompt;
};

const FolderTab Tabs[] = {
    {"Missions", 0, [](frmMissionManager& m) { return m.cboMissionMRUFolder; },
     [](frmMissionManager& m) { return m.mlstMissions; },
     [](frmMissionManager& m) { return m.CurrentMissionDirectoy(); },
     [](frmMissionManager& m) -> FileSystemWatcher& { return m.MissionWatcher(); }, "MissionFolderMRUList",
     "MissionFolder", QStringLiteral("site.mis"), [](frmMissionManager& m) { return m.cmdSelectMissionFolder; },
     "Select the directory where your mission files are located:"},
    {"Web Pages", 1, [](frmMissionManager& m) { return m.cboWebPageMRUFolder; },
     [](frmMissionManager& m) { return m.mlstWebpages; },
     [](frmMissionManager& m) { return m.picWebPages->CurrentFolder(); },
     [](frmMissionManager& m) -> FileSystemWatcher& { return m.WebPageWatcher(); }, "WebPageFolderMRUList",
     "WebPageFolder", QStringLiteral("index.htm"),
     [](frmMissionManager& m) { return m.picWebPages->cmdSelectWebPageFolder; },
     "Select the directory where your webpage files are located:"},
};

// A folder typed into either tab's box: a folder that does not exist only says
// so in the list, leaving the box's folders, the settings and the watcher as
// they were; an existing one, with or without a trailing separator, left by
// Enter or by Tab, becomes the current folder and is kept. The current folder
// typed again changes nothing, except that it lists the folder again after a
// folder that does not exist.
TEST_F(MissionManagerRoadTest, AFolderTypedIntoEitherBoxIsAppliedOnlyWhenItExists)
{
    frmMissionManager* manager = OpenFromSideBar(QStringLiteral("Reporter"));
    ASSERT_NE(manager, nullptr);
    const QString other = PathIn(QStringLiteral("other"));
    const QString third = PathIn(QStringLiteral("third"));
    QDir().mkpath(other);
    QDir().mkpath(third);
    ASSERT_TRUE(Write(other + QStringLiteral("/b.mis"), "DomainName=s:b.example\n"));
    ASSERT_TRUE(Write(other + QStringLiteral("/b.htm"), "<html></html>"));
    const QString missing = PathIn(QStringLiteral("no such folder"));

    for (const FolderTab& tab : Tabs) {
        SCOPED_TRACE(tab.name);
        ClickTab(manager->tabMain->tabBar(), tab.tab);
        ASSERT_EQ(manager->tabMain->currentIndex(), tab.tab);
        QComboBox* box = tab.box(*manager);
        MultiList* list = tab.list(*manager);
        ASSERT_TRUE(WaitUntil([&] { return Rows(list).contains(tab.listedName); }));
        ASSERT_EQ(tab.current(*manager), m_missions);

        // A folder that does not exist, and Enter.
        const QString order = Setting(QString::fromLatin1(tab.orderKey));
        const QStringList entries = Entries(box);
        TypeInto(box, missing);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        EXPECT_EQ(Rows(list), QStringList{NotExist});
        EXPECT_EQ(list->ItemData(1), -1);
        EXPECT_EQ(box->currentText(), missing);
        EXPECT_EQ(Entries(box), entries);
        EXPECT_EQ(Setting(QString::fromLatin1(tab.orderKey)), order);
        EXPECT_FALSE(Read(AppIdentity::Instance().SettingsFile()).contains("no such folder"));
        EXPECT_EQ(tab.current(*manager), m_missions);
        EXPECT_TRUE(tab.watcher(*manager).Watching());
        EXPECT_EQ(tab.watcher(*manager).Folder(), m_missions);

        // The current folder typed again after it lists that folder again.
        TypeInto(box, m_missions);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return Rows(list).contains(tab.listedName); }, 10000));
        EXPECT_EQ(Setting(QString::fromLatin1(tab.orderKey)), order);

        // An existing folder with a trailing separator, and Enter.
        TypeInto(box, other + u'/');
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        EXPECT_EQ(tab.current(*manager), other);
        EXPECT_EQ(box->itemText(0), other);
        EXPECT_EQ(box->count(), entries.size() + 1);
        ASSERT_TRUE(WaitUntil([&] { return Rows(list).join(u' ').contains(QStringLiteral("b.")); }, 10000));
        const QString slot = Setting(QString::fromLatin1(tab.orderKey)).left(1);
        EXPECT_EQ(Setting(QString::fromLatin1(tab.folderKeyPrefix) + slot), other);
        EXPECT_EQ(tab.watcher(*manager).Folder(), other);

        // Typed and left with Tab.
        TypeInto(box, third);
        QTest::keyClick(KeyTarget(box), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), box);
        EXPECT_EQ(tab.current(*manager), third);
        EXPECT_EQ(Entries(box).mid(0, 2), (QStringList{third, other}));
        EXPECT_EQ(Setting(QString::fromLatin1(tab.orderKey)).size(), order.size() + 2);

        // The current folder typed again: nothing changes.
        const QStringList shown = Rows(list);
        TypeInto(box, third);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        EXPECT_EQ(Entries(box).mid(0, 2), (QStringList{third, other}));
        EXPECT_EQ(Rows(list), shown);

        // Back to the first folder for the other tab, with Select Folder...,
        // after a folder that does not exist.
        TypeInto(box, missing);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        ASSERT_EQ(Rows(list), QStringList{NotExist});
        Files().Clear();
        Files().QueueFolder(m_missions);
        QTest::mouseClick(tab.selectFolder(*manager), Qt::LeftButton);
        ASSERT_EQ(Files().Requests().size(), 1);
        EXPECT_EQ(Files().Requests().first().title, QString::fromLatin1(tab.browsePrompt));
        EXPECT_EQ(Files().Requests().first().startFolder, third);
        EXPECT_EQ(tab.current(*manager), m_missions);
        EXPECT_TRUE(WaitUntil([&] { return Rows(list).contains(tab.listedName); }, 10000));
    }
}

// A folder picked from the box's list that is gone since leaves the box and
// the settings; the list says it does not exist and nothing is watched.
TEST_F(MissionManagerRoadTest, AFolderGoneSincePickedFromTheListLeavesTheBoxAndTheSettings)
{
    frmMissionManager* manager = OpenFromSideBar(QStringLiteral("Reporter"));
    ASSERT_NE(manager, nullptr);
    const QString gone = PathIn(QStringLiteral("gone"));
    for (const FolderTab& tab : Tabs) {
        SCOPED_TRACE(tab.name);
        ClickTab(manager->tabMain->tabBar(), tab.tab);
        QComboBox* box = tab.box(*manager);
        QDir().mkpath(gone);
        TypeInto(box, gone);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        TypeInto(box, m_missions);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        ASSERT_EQ(Entries(box).mid(0, 2), (QStringList{m_missions, gone}));
        const QString order = Setting(QString::fromLatin1(tab.orderKey));
        const QString goneSlot = order.mid(1, 1);
        ASSERT_EQ(Setting(QString::fromLatin1(tab.folderKeyPrefix) + goneSlot), gone);
        ASSERT_TRUE(QDir(gone).removeRecursively());

        PickNextEntry(box);
        EXPECT_EQ(Entries(box), QStringList{m_missions});
        EXPECT_EQ(Setting(QString::fromLatin1(tab.orderKey)), order.left(1));
        EXPECT_EQ(Setting(QString::fromLatin1(tab.folderKeyPrefix) + goneSlot), QString());
        EXPECT_EQ(Rows(tab.list(*manager)), QStringList{NotExist});
        EXPECT_FALSE(tab.watcher(*manager).Watching());

        // The current folder typed again lists it again and watches it.
        TypeInto(box, m_missions);
        QTest::keyClick(KeyTarget(box), Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return Rows(tab.list(*manager)).contains(tab.listedName); }, 10000));
        EXPECT_TRUE(tab.watcher(*manager).Watching());
    }
}

// The side bar opens the window on its missions, whatever tab was in front;
// Escape or File > Close puts the window away, and the side bar brings it
// back as it was.
TEST_F(MissionManagerRoadTest, TheSideBarShowsTheMissionsAfterTheWebPagesAndEscapeOrCloseHidesTheWindow)
{
    frmMissionManager* manager = OpenFromSideBar(QStringLiteral("Reporter"));
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Rows(manager->mlstMissions).contains(QStringLiteral("site.mis")); }));
    ClickTab(manager->tabMain->tabBar(), 1);
    ASSERT_EQ(manager->tabMain->currentIndex(), 1);

    ASSERT_EQ(OpenFromSideBar(QStringLiteral("Submitter")), manager);
    EXPECT_EQ(manager->tabMain->currentIndex(), 0);
    EXPECT_EQ(manager->cboFilter->currentText(), QStringLiteral("Submitter Missions"));
    EXPECT_TRUE(manager->mlstMissions->isVisible());
    // The picture beside the folder box is the Submitter's.
    ASSERT_FALSE(manager->imgCurrentType->pixmap().isNull());
    EXPECT_EQ(manager->imgCurrentType->pixmap().toImage(),
              ShellPictures::Picture(QStringLiteral("Submitter"), manager->imgCurrentType->width()).toImage());
    EXPECT_NE(manager->imgCurrentType->pixmap().toImage(),
              ShellPictures::Picture(QStringLiteral("Reporter"), manager->imgCurrentType->width()).toImage());

    // Escape from the web-page list and from the folder box alike.
    const struct {
        const char* name;
        int tab;
        QWidget* (*control)(frmMissionManager&);
    } places[] = {
        {"web-page list", 1, [](frmMissionManager& m) -> QWidget* { return m.mlstWebpages; }},
        {"mission folder box", 0, [](frmMissionManager& m) -> QWidget* { return m.cboMissionMRUFolder; }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ClickTab(manager->tabMain->tabBar(), place.tab);
        ASSERT_TRUE(FocusOn(place.control(*manager)));
        QTest::keyClick(KeyTarget(place.control(*manager)), Qt::Key_Escape);
        EXPECT_FALSE(manager->isVisibleTo(Main().MdiArea())) << "Escape left the window up";
        EXPECT_NE(ActiveChild(), manager);
        ASSERT_EQ(OpenFromSideBar(QStringLiteral("Reporter")), manager);
        EXPECT_TRUE(manager->isVisible());
        EXPECT_EQ(manager->tabMain->currentIndex(), 0);
        EXPECT_EQ(Children<frmMissionManager>().size(), 1);
        EXPECT_TRUE(Rows(manager->mlstMissions).contains(QStringLiteral("site.mis")));
    }

    // File > Close puts it away as well; the main window's end still closes it.
    ChooseMenuItem(manager, QStringLiteral("mnuFile"), QStringLiteral("mnuFileClose"));
    EXPECT_FALSE(manager->isVisibleTo(Main().MdiArea()));
    ASSERT_EQ(OpenFromSideBar(QStringLiteral("Reporter")), manager);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(Children<frmMissionManager>().size(), 1);

    // F2 renames the current row of the tab in front, whatever has the focus.
    ClickTab(manager->tabMain->tabBar(), 1);
    const qint32 page = static_cast<qint32>(Rows(manager->mlstWebpages).indexOf(QStringLiteral("index.htm"))) + 1;
    ASSERT_GT(page, 0);
    ClickMultiListRow(*manager->mlstWebpages, page);
    ASSERT_TRUE(FocusOn(manager->cboWebPageMRUFolder));
    QTest::keyClick(KeyTarget(manager->cboWebPageMRUFolder), Qt::Key_F2);
    ASSERT_TRUE(manager->txtRenameFile->isVisible());
    EXPECT_EQ(manager->txtRenameFile->text(), QStringLiteral("index.htm"));
    QTest::keyClick(KeyTarget(manager->txtRenameFile), Qt::Key_Escape);
    EXPECT_FALSE(manager->txtRenameFile->isVisible());
    ClickTab(manager->tabMain->tabBar(), 0);

    // In the rename box Escape only ends the renaming.
    ClickMultiListRow(*manager->mlstMissions, 2);
    QTest::keyClick(KeyTarget(manager->mlstMissions), Qt::Key_F2);
    ASSERT_TRUE(manager->txtRenameFile->isVisible());
    QTest::keyClick(KeyTarget(manager->txtRenameFile), Qt::Key_Escape);
    EXPECT_FALSE(manager->txtRenameFile->isVisible());
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(ActiveChild(), manager);
}

// The web-page list's columns that the person never sized share the list's
// width: a long page name and its time show whole, with no wide empty space
// beside them.
TEST_F(MissionManagerRoadTest, TheWebPageColumnsShareTheListsWidth)
{
    const QString name = QStringLiteral("RodeZaraziDownloadPageForTheWidgetWorks.htm");
    ASSERT_TRUE(Write(QDir(m_missions).filePath(name), "<html></html>"));
    frmMissionManager* manager = OpenFromSideBar(QStringLiteral("Reporter"));
    ASSERT_NE(manager, nullptr);
    ClickTab(manager->tabMain->tabBar(), 1);
    MultiList* list = manager->mlstWebpages;
    ASSERT_TRUE(WaitUntil([&] { return Rows(list).contains(name); }));
    const qint32 row = static_cast<qint32>(Rows(list).indexOf(name)) + 1;
    const QFontMetrics metrics(list->font());
    double total = 0;
    for (qint32 column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        const double width = Twips::TwipsToPixelsX(list->ColumnWidth(column));
        EXPECT_GE(width, metrics.horizontalAdvance(list->Item(row, column))) << list->Item(row, column).toStdString();
        total += width;
    }
    EXPECT_GT(total, list->width() * 0.8);
    EXPECT_LE(total, list->width());
}

} // namespace
