/*
 * Creates five thousand mission files under a FileSystemWatcher whose Changed signal calls
 * MissionFolder::Populate, and expects one change, one listing and a row for each file. Time comes
 * from a ManualClock: ReadEvents takes in the pending notices, Advance moves the time, and
 * CheckDue then emits Changed if it is due.
 */
#include "mission_manager/mission_folder.h"
#include "mission_manager/mission_list_rules.h"
#include "platform/clock.h"
#include "platform/file_system_watcher.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class MissionFolderWatchTest : public TempHomeTest {};

TEST_F(MissionFolderWatchTest, ABurstOfFiveThousandFilesGivesOneChangeOneListingAndEveryRow)
{
    const QString folderPath = PathIn(QStringLiteral("missions"));
    QDir().mkpath(folderPath);
    // Installed before the folder and the watcher are made, and taken out at the end because the
    // instance is shared by the whole process.
    auto clock = std::make_shared<ManualClock>();
    Clock::SetInstance(clock);

    MissionFolder folder;
    folder.SetFolder(folderPath);
    FileSystemWatcher watcher;
    watcher.SetFolder(folderPath);
    QStringList patterns;
    for (const MissionKind& kind : MissionKinds::All())
        patterns << QStringLiteral("*.") + QLatin1StringView(kind.Extension);
    watcher.SetPatterns(patterns);
    int changes = 0;
    int listings = 0;
    QObject::connect(&watcher, &FileSystemWatcher::Changed, [&] {
        ++changes;
        folder.Populate();
    });
    QObject::connect(&folder, &MissionFolder::Listed, [&] { ++listings; });
    ASSERT_TRUE(watcher.SetWatching(true));

    constexpr int Files = 5000;
    for (int i = 0; i < Files; ++i) {
        QFile file(folderPath + QStringLiteral("/t%1.tgf").arg(i, 5, 10, QChar(u'0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tag");
        file.close();
        // True for i = 0, 500 and so on to 4500: ten pauses, one second in all, which must not
        // give a change each.
        if (i % 500 == 0) {
            watcher.ReadEvents(); // the burst arrives in pieces, 100 ms apart
            clock->Advance(100);
            watcher.CheckDue();
        }
    }
    watcher.ReadEvents();
    clock->Advance(FileSystemWatcher::QuietMs);
    watcher.CheckDue();
    // A second round with the longest wait would bring out a late extra change.
    watcher.ReadEvents();
    clock->Advance(FileSystemWatcher::LongestWaitMs);
    watcher.CheckDue();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(listings, 1);
    int rows = 0;
    for (const MissionEntry& entry : folder.Entries())
        rows += MissionListRules::Passes(entry, 0) ? 1 : 0;
    EXPECT_EQ(rows, Files);
    Clock::SetInstance(nullptr);
}

} // namespace
