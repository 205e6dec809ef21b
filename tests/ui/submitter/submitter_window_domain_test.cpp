// The domain of a Submitter mission as a person types it on tab 1: what the
// run sends, what the file keeps and what a scheduled run says of a domain it
// cannot take.

#include "tests/ui/submitter/submitter_window_test.h"

// Typed with its scheme and a trailing "/", and Start pressed at once (no
// tab changed): the pages go to the site's own addresses, and the mission
// keeps the domain without them. A file that stored such a domain opens
// showing the host and sends the same addresses.
TEST_F(SubmitterWindowTest, ADomainTypedWithItsSchemeIsSentAndStoredCleanWhenStartIsPressedAtOnce)
{
    LocalHttpServer server;
    QStringList submitted;
    ServeEngines(server, submitted, 0);
    const QString path = WriteRunnableMission(QStringLiteral("www.old.test"));
    SubmitterForm* form = Open(path);
    ASSERT_NE(form, nullptr);
    TypeInto(*form, "txtDomain", QStringLiteral("http://www.example.test/"));

    Prompts().QueueAnswer(PromptAnswer::No); // view the results
    QSignalSpy ended(&form->Run(), &SubmitterRun::RunEnded);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // leaves the box as a person does, same tab
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control(QStringLiteral("cmdStart"))), Qt::LeftButton);
    if (form->Run().RunState() != 0 || ended.isEmpty()) {
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << Prompts().Questions().value(0).text.toStdString();
    }
    QCoreApplication::processEvents();
    const QStringList alpha = submitted.filter(QStringLiteral("alpha.test"));
    ASSERT_EQ(alpha.size(), 1) << submitted.join(u' ').toStdString();
    EXPECT_TRUE(alpha.first().contains(QStringLiteral("u=http%3A%2F%2Fwww.example.test%2Findex.html")))
        << alpha.first().toStdString();
    EXPECT_FALSE(submitted.join(u' ').contains(QStringLiteral("http%3A%2F%2Fhttp"))) << submitted.join(u' ').toStdString();
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->Control(QStringLiteral("txtDomain")))->text(),
              QStringLiteral("www.example.test"));
    // The run's end saved the mission.
    SubmitterMission saved;
    {
        CDataStore store;
        store.SetFileName(path);
        ASSERT_TRUE(store.Load());
        ASSERT_TRUE(SubmitterMissionFile::Read(store, saved, SubmitterMissionFile::ReadContext{}));
    }
    EXPECT_EQ(saved.Domain, QStringLiteral("www.example.test"));
    Trigger(*form, "mnuFileClose");
    Settle();

    // Stored as typed by an earlier version: shown as the host, sent the same.
    SubmitterMission old = SiteMission();
    old.Domain = QStringLiteral("  http://www.example.test/  ");
    old.OutputPath = Results();
    old.VerifyPageExists = false;
    old.WarnIfTooMany = false;
    old.SlowSubmit = false;
    old.Retry = 0;
    SubmitterForm* reopened = Open(WriteMission(QStringLiteral("Old.smis"), old));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(reopened->Control(QStringLiteral("txtDomain")))->text(),
              QStringLiteral("www.example.test"));
    EXPECT_FALSE(reopened->Modified());
    // A secure domain keeps its scheme in the box.
    old.Domain = QStringLiteral("HTTPS://secure.example.test/shop/");
    SubmitterForm* secure = Open(WriteMission(QStringLiteral("Secure.smis"), old));
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(secure->Control(QStringLiteral("txtDomain")))->text(),
              QStringLiteral("HTTPS://secure.example.test/shop"));
}

// A scheduled run whose domain the check refuses writes why in its log row,
// in the words the check shows a person, not only "Problems with mission.".
TEST_F(SubmitterWindowTest, AScheduledRunRefusedForItsDomainLogsTheReason)
{
    auto log = std::make_shared<SubmitterLogRows>();
    GlobalModule::SetUpdateLogWriter(log);
    const struct {
        const char* domain;
        const char* logged; // the start of the log row's message
    } cases[] = {
        {"localhost:18700", "'localhost:18700' is an invalid domain. Domains must consist of at least two parts"},
        // Shown as the empty host it is.
        {"http://", "You must enter a valid domain name that you are searching positions for."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        SubmitterMission mission = SiteMission();
        mission.Domain = QString::fromLatin1(c.domain);
        mission.OutputPath = Results();
        const QString path = WriteMission(QStringLiteral("Scheduled.smis"), mission);
        GlobalModule::SetMissionsToRun({{path, false, false, 0, 0}});
        GlobalModule::SetCurrentMissionIndex(0);
        GlobalModule::SetUnattendedRun(true);
        log->rows.clear();
        std::shared_ptr<IMissionWindowHandle> handle =
            WindowFactory::Instance().CreateMissionWindow(WindowFactory::SubmitterMission);
        ASSERT_NE(handle, nullptr);
        handle->OpenMission(path, true);
        ASSERT_EQ(log->rows.size(), 1);
        EXPECT_EQ(log->rows.first().value(0), QStringLiteral("Scheduled.smis"));
        EXPECT_TRUE(log->rows.first().value(1).startsWith(QString::fromLatin1(c.logged)))
            << log->rows.first().value(1).toStdString();
        EXPECT_EQ(log->rows.first().value(2), QStringLiteral("Failed"));
        EXPECT_TRUE(GlobalModule::MissionFiles().value(0).isEmpty());
        handle->Unload();
        Settle();
        GlobalModule::SetUnattendedRun(false);
    }
    GlobalModule::SetUpdateLogWriter(nullptr);
}
