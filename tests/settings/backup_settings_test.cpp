/*
 * Checks how backup settings survive a trip through the settings file and how the history and
 * missions ticks depend on each other. The first test loads with nothing written yet, writes raw
 * rows, then loads, saves and reads the rows back. The second needs no file: it runs the tree rule
 * on plain arrays.
 */
#include "platform/common_procs.h"
#include "settings/backup_settings.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace {

class BackupSettingsTest : public TempHomeTest {};

TEST_F(BackupSettingsTest, TheCountGovernsTheFoldersAndTheRowsAreNumberedAnew)
{
    const BackupSettings first = BackupSettings::Load();
    EXPECT_TRUE(first.backupPath.endsWith(QLatin1String("/Backup")));
    EXPECT_TRUE(first.folders.isEmpty());
    EXPECT_TRUE(first.zipMissions && first.zipHistory && first.remind);
    for (bool element : first.elements)
        EXPECT_FALSE(element);

    const QString file = CommonProcs::SettingsFile();
    // The count of 3 limits reading to rows 1 to 3. Row 2 is empty and gets dropped, row 4 lies
    // past the count, so two folders remain.
    const std::pair<const char*, const char*> stored[] = {
        {"MissionFolders", "3"},           {"MissionFolder1", "/a"}, {"MissionFolder1Selected", "-1"},
        {"MissionFolder2", ""},            {"MissionFolder3", "/c"}, {"MissionFolder3Selected", "0"},
        {"MissionFolder4", "/beyond"},     {"BackupElement2", "7"},  {"BackupElement3", "x"},
        {"ZipMissions", "0"},
    };
    for (const auto& [key, value] : stored)
        CommonProcs::WriteSetting(file, QStringLiteral("Backup"), QLatin1String(key), QLatin1String(value));
    BackupSettings settings = BackupSettings::Load();
    // Stops the test on a wrong size, because at() below needs both entries to exist.
    ASSERT_EQ(settings.folders.size(), 2);
    EXPECT_EQ(settings.folders.at(0), (std::pair<QString, bool>{QStringLiteral("/a"), true}));
    EXPECT_EQ(settings.folders.at(1), (std::pair<QString, bool>{QStringLiteral("/c"), false}));
    // Any stored text is possible here: "7" loads as ticked, while "x", which is no number, loads
    // as unticked.
    EXPECT_TRUE(settings.elements[2]);
    EXPECT_FALSE(settings.elements[3]);
    EXPECT_FALSE(settings.zipMissions);
    settings.Save();
    const auto read = [&](const char* key) {
        return CommonProcs::ReadSetting(file, QStringLiteral("Backup"), QLatin1String(key));
    };
    // Saving closes the gap: "/c" moves from row 3 to row 2 and takes its "0" with it. Ticked
    // values are written as -1, so the "7" comes back as "-1".
    EXPECT_EQ(read("MissionFolders"), QStringLiteral("2"));
    EXPECT_EQ(read("MissionFolder2"), QStringLiteral("/c"));
    EXPECT_EQ(read("MissionFolder2Selected"), QStringLiteral("0"));
    EXPECT_EQ(read("MissionFolder1Selected"), QStringLiteral("-1"));
    EXPECT_EQ(read("BackupElement2"), QStringLiteral("-1"));
    EXPECT_EQ(read("MissionFolder4"), QStringLiteral("/beyond")) << "higher keys stay, ignored";
}

TEST(BackupTreeRuleTest, HistoryFilesGoOnlyWithTheirMissionFiles)
{
    struct Case {
        bool before[4];
        int index;
        bool after1;
        bool after2;
    };
    // elements after the click on `index`, before the rule.
    const Case cases[] = {
        {{false, false, true, false}, 1, false, false}, // unticking missions unticks history
        {{false, false, true, false}, 2, true, true},   // ticking history ticks missions
        {{false, true, false, false}, 2, true, false},  // unticking history alone keeps missions
        {{false, true, false, false}, 1, true, false},
    };
    for (const Case& c : cases) {
        // The rule changes the array in place, so each const case is copied first.
        bool elements[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
        BackupSettings::ApplyTreeRule(elements, c.index);
        EXPECT_EQ(elements[1], c.after1);
        EXPECT_EQ(elements[2], c.after2);
    }
}

} // namespace
