#include "tests/updates/update_server_test.h"

#include "updates/update_run.h"
#include "updates/updates.h"

#include "services/global_stores.h"
#include "shell/settings_file.h"

#include "core/data_store.h"

#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"

#include "tests/support/local_http_server.h"
#include "tests/support/ms_compress.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// An update run against an update server that speaks only TLS, trusted through the settings.
class UpdateRoundTripTest : public UpdateServerTest {
protected:
    UpdateRoundTripTest() : UpdateServerTest(true) {}

    void SetUp() override
    {
        UpdateServerTest::SetUp();
        ASSERT_TRUE(m_server.BaseUrl().startsWith(QStringLiteral("https://")));
        ASSERT_TRUE(SettingsFile::HTTPDownload::CAFile.Write(LocalHttpServer::CertificateFile()));
        ASSERT_TRUE(QDir().mkpath(AppIdentity::Instance().UserDataFolder()));
    }
    void TearDown() override
    {
        UpdateRun::SetHost({});
        UpdateServerTest::TearDown();
    }

    void Serve(const QString& path, const QByteArray& bytes)
    {
        m_server.Route(path, [bytes](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response::Text(bytes, 200, "application/octet-stream");
        });
    }
    // Serves the file at /updates/<name> (or packed at /updates/<stem>.lzc) with the
    // signature of its plain bytes at /updates/<name>.sig.
    void PublishComponent(const QString& name, const QByteArray& bytes, bool packed)
    {
        const QString path = QStringLiteral("/updates/") + name;
        if (packed) {
            const QByteArray lz = MsCompress(bytes, QStringLiteral("component.bin"));
            ASSERT_FALSE(lz.isEmpty());
            ASSERT_NE(lz, bytes);
            Serve(QStringLiteral("/updates/") + QFileInfo(name).completeBaseName() + QStringLiteral(".lzc"), lz);
        }
        // The plain file too, whose bytes the list names.
        Serve(path, bytes);
        Serve(path + QStringLiteral(".sig"), m_keys.SignBase64(bytes));
    }

    static QString DataFile(const QString& name) { return AppIdentity::Instance().UserDataFile(name); }
    static void Install(const QString& name, const QByteArray& bytes)
    {
        QFile file(DataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A product configuration with its version and one engine's value, as the store writes it.
    QByteArray ProductBytes(const QString& version, const QString& engineUrl)
    {
        return StoreBytes({{QStringLiteral("Version"), version}, {QStringLiteral("Google.URL"), engineUrl}});
    }
    // A knowledge base of a few records; the first holds the version and its description.
    QByteArray KnowledgeBaseBytes(const QString& version, const QString& description, int records)
    {
        const QString path = PathIn(QStringLiteral("scratch.dat"));
        QFile::remove(path);
        CDataStore store;
        store.SetFileName(path);
        store.Load();
        for (int i = 0; i < records; ++i) {
            EXPECT_TRUE(store.AddRecord(QStringLiteral("engine%1").arg(i, 4, 10, QLatin1Char('0'))));
            store.SetRecordValue(QStringLiteral("Version"), i == 0 ? version : QStringLiteral("0"));
            store.SetRecordValue(QStringLiteral("VersionDescription"), i == 0 ? description : QString());
            store.SetRecordValue(QStringLiteral("Advice"), QStringLiteral("Advice %1 of version %2").arg(i).arg(version));
        }
        EXPECT_TRUE(store.Save());
        QByteArray bytes = ReadFile(path);
        QFile::remove(path);
        return bytes;
    }
    static QByteArray TableBytes(const char* version, const char* google)
    {
        return QByteArray("[Settings]\r\nVersion=") + version + "\r\n[SCEngineTranslationTable]\r\nGoogle=" + google
               + "\r\n";
    }

    // Installs the old files and loads them as start-up does; the references are taken before a run.
    void InstallOldComponents()
    {
        for (const char* name : {"engines40.cfg", "sekb_40.dat", "EngineTranslation.ini", "EngineTranslation.ini.bak"})
            QFile::remove(DataFile(QLatin1String(name)));
        m_oldProduct = ProductBytes(QStringLiteral("1"), QStringLiteral("http://old.example/"));
        m_oldKB = KnowledgeBaseBytes(QStringLiteral("1"), QStringLiteral("May"), 3);
        m_oldTable = TableBytes("1", "Google");
        Install(QStringLiteral("engines40.cfg"), m_oldProduct);
        Install(QStringLiteral("sekb_40.dat"), m_oldKB);
        Install(QStringLiteral("EngineTranslation.ini"), m_oldTable);
        ASSERT_TRUE(GlobalModule::EngineConfig().Load(DataFile(QStringLiteral("engines40.cfg"))));
        GlobalModule::EngineKB().SetFileName(DataFile(QStringLiteral("sekb_40.dat")));
        ASSERT_TRUE(GlobalModule::EngineKB().Load());
        // The stores of files that are not installed remember their names, as at start-up.
        GlobalModule::EngineKBPt().SetFileName(DataFile(QStringLiteral("sekb_40pt.dat")));
        GlobalModule::EngineKBPt().Load();
    }
    void PublishVersionFile(const QByteArray& text)
    {
        PublishNumberedList(m_server, QStringLiteral("/updates/sc_4.ver"), text, m_keys);
    }

    QByteArray m_oldProduct;
    QByteArray m_oldKB;
    QByteArray m_oldTable;
};

TEST_F(UpdateRoundTripTest, OneRunInstallsEveryComponentOverTlsAndTheStoresSeeTheNewVersionsInPlace)
{
    struct Case {
        const char* name;
        bool packed;
    };
    for (const Case& c : {Case{"plain files", false}, Case{"files packed as .lzc", true}}) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetGlobalState();
        m_server.ClearRequests();
        m_prompt->Clear();
        InstallOldComponents();
        ConfigStore& product = GlobalModule::EngineConfig();
        CDataStore& engineKB = GlobalModule::EngineKB();

        const QByteArray newProduct = ProductBytes(QStringLiteral("2"), QStringLiteral("https://new.example/"));
        const QByteArray newKB = KnowledgeBaseBytes(QStringLiteral("2"), QStringLiteral("June"), 400);
        const QByteArray newTable = TableBytes("2", "Google Search");
        PublishComponent(QStringLiteral("engines40.cfg"), newProduct, c.packed);
        PublishComponent(QStringLiteral("sekb_40.dat"), newKB, c.packed);
        PublishComponent(QStringLiteral("enginetranslation.ini"), newTable, c.packed);
        const QByteArray compressed = c.packed ? "COMPRESSED=True\r\n" : "";
        const QByteArray versionFile = "$engines40.cfg\r\nVERSION=2\r\nMINFILESIZE=10\r\n" + compressed
                                       + "$sekb_40.dat\r\nVERSION=2\r\n" + compressed
                                       + "$enginetranslation.ini\r\nVERSION=2\r\n" + compressed;
        PublishVersionFile(versionFile);

        // The knowledge-base notice, then the closing message.
        m_prompt->QueueCustom(1);
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_TRUE(UpdateRun::GetUpdates(false, true, false));
        ASSERT_EQ(m_prompt->QuestionCount(), 2);
        EXPECT_TRUE(m_prompt->Questions()[0].text.endsWith(QStringLiteral("Search Engine KB - June\r\n")));
        EXPECT_EQ(m_prompt->Questions()[1].title, QStringLiteral("Updates Found"));
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);

        // Installed whole, the translation table's old bytes kept as .bak.
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("engines40.cfg"))), newProduct);
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("sekb_40.dat"))), newKB);
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("EngineTranslation.ini"))), newTable);
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("EngineTranslation.ini.bak"))), m_oldTable);
        EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("enginetranslation.ini"))));
        EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("engines40.cfg.bak"))));
        EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("sekb_40.dat.bak"))));
        EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty());

        // The stores reloaded in place.
        EXPECT_EQ(product.GetConfig(QStringLiteral("Version")).toString(), QStringLiteral("2"));
        EXPECT_EQ(product.GetConfig(QStringLiteral("Google.URL")).toString(), QStringLiteral("https://new.example/"));
        EXPECT_EQ(&product, &GlobalModule::EngineConfig());
        EXPECT_EQ(engineKB.RecordCount(), 400);
        engineKB.FirstRecord();
        EXPECT_EQ(engineKB.GetRecordValue(QStringLiteral("Version")), QStringLiteral("2"));
        EXPECT_EQ(engineKB.GetRecordValue(QStringLiteral("VersionDescription")), QStringLiteral("June"));
        EXPECT_EQ(IniFile::ReadValue(DataFile(QStringLiteral("EngineTranslation.ini")),
                                     QStringLiteral("SCEngineTranslationTable"), QStringLiteral("Google"), {}),
                  QStringLiteral("Google Search"));

        // Each file and each signature was asked for once, in the form the version file gives.
        for (const char* name : {"engines40.cfg", "sekb_40.dat", "enginetranslation.ini"}) {
            SCOPED_TRACE(name);
            const QString plain = QStringLiteral("/updates/") + QLatin1String(name);
            const QString packed = QStringLiteral("/updates/") + QFileInfo(plain).completeBaseName() + QStringLiteral(".lzc");
            EXPECT_EQ(m_server.RequestCount(plain), c.packed ? 0 : 1);
            EXPECT_EQ(m_server.RequestCount(packed), c.packed ? 1 : 0);
            EXPECT_EQ(m_server.RequestCount(plain + QStringLiteral(".sig")), 1);
        }
        EXPECT_EQ(m_server.RequestCount(QStringLiteral("/updates/sc_4.ver")), 1);
        EXPECT_EQ(m_server.RequestCount(QStringLiteral("/updates/sc_4.ver.sig")), 1);

        // A second run reads the versions from what it installed: only the version file is asked.
        m_server.ClearRequests();
        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_TRUE(UpdateRun::GetUpdates(false, true, false));
        EXPECT_EQ(m_prompt->Questions().last().title, QStringLiteral("No Updates Found"));
        EXPECT_EQ(m_server.Requests().size(), 2);
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
    }
}

TEST_F(UpdateRoundTripTest, ARefusedPackedFileIsAskedForAgainAndLeavesItsFileAndStoreAsTheyWere)
{
    const QByteArray newProduct = ProductBytes(QStringLiteral("2"), QStringLiteral("https://new.example/"));
    const QByteArray newKB = KnowledgeBaseBytes(QStringLiteral("2"), QStringLiteral("June"), 50);
    const QByteArray newTable = TableBytes("2", "Google Search");
    const QByteArray packedProduct = MsCompress(newProduct, QStringLiteral("component.bin"));
    const QByteArray packedTable = MsCompress(newTable, QStringLiteral("component.bin"));
    const QByteArray packedKB = MsCompress(newKB, QStringLiteral("component.bin"));
    ASSERT_FALSE(packedProduct.isEmpty() || packedTable.isEmpty() || packedKB.isEmpty());

    struct Case {
        const char* name;
        QString refused; // the packed file's path at the peer
        std::function<void()> spoil;
        // What the user is told: the refusal in words, or (a file too large to take) the server's trouble.
        const char* told = "its signature does not verify";
    };
    const std::vector<Case> cases = {
        {"the product configuration's stream cut short", QStringLiteral("/updates/engines40.lzc"),
         [&] { Serve(QStringLiteral("/updates/engines40.lzc"), packedProduct.left(packedProduct.size() / 2)); },
         "it does not match its entry in the list of updates (length or SHA-256)"},
        {"the translation table signed over its packed bytes", QStringLiteral("/updates/enginetranslation.lzc"),
         [&] { Serve(QStringLiteral("/updates/enginetranslation.ini.sig"), m_keys.SignBase64(packedTable)); }},
        {"the knowledge base declaring more than the limit", QStringLiteral("/updates/sekb_40.lzc"),
         [&] {
             QByteArray bomb = packedKB;
             const quint32 declared = quint32(CUpdates::ComponentLimit + 1);
             for (int i = 0; i < 4; ++i)
                 bomb[10 + i] = char((declared >> (8 * i)) & 0xFF);
             Serve(QStringLiteral("/updates/sekb_40.lzc"), bomb);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalModule::ResetGlobalState();
        m_server.ClearRequests();
        m_prompt->Clear();
        InstallOldComponents();
        PublishComponent(QStringLiteral("engines40.cfg"), newProduct, true);
        PublishComponent(QStringLiteral("enginetranslation.ini"), newTable, true);
        PublishComponent(QStringLiteral("sekb_40.dat"), newKB, true);
        c.spoil();
        PublishVersionFile("$engines40.cfg\r\nVERSION=2\r\nCOMPRESSED=True\r\nRETRYCOUNT=1\r\n"
                           "$enginetranslation.ini\r\nVERSION=2\r\nCOMPRESSED=True\r\nRETRYCOUNT=1\r\n"
                           "$sekb_40.dat\r\nVERSION=2\r\nCOMPRESSED=True\r\nRETRYCOUNT=1\r\n");

        m_prompt->QueueAnswer(PromptAnswer::Ok);
        EXPECT_FALSE(UpdateRun::GetUpdates(false, true, false));
        ASSERT_EQ(m_prompt->QuestionCount(), 1);
        if (c.told != nullptr) {
            EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Update Refused"));
            // The refusal, and what was installed before it.
            EXPECT_TRUE(m_prompt->Questions()[0].text.contains(QStringLiteral(" was refused: %1.").arg(QLatin1String(c.told))))
                << m_prompt->Questions()[0].text.toStdString();
            EXPECT_EQ(m_prompt->Questions()[0].text.endsWith(QStringLiteral("Updated: Reporter.")),
                      !c.refused.contains(QStringLiteral("engines40")));
        } else {
            EXPECT_EQ(m_prompt->Questions()[0].title, QStringLiteral("Error Downloading Updates"));
            EXPECT_TRUE(m_prompt->Questions()[0].text.startsWith(QStringLiteral("There was an error")));
        }
        EXPECT_EQ(m_prompt->UnexpectedCount(), 0);
        EXPECT_NE(GlobalModule::UserConfig().GetConfig(QStringLiteral("ConfigErrDate"), 0).toDouble(), 0.0);

        // Asked for once and once again; the run stops at the refused file.
        EXPECT_EQ(m_server.RequestCount(c.refused), 2);
        const QStringList order = {QStringLiteral("/updates/engines40.lzc"), QStringLiteral("/updates/enginetranslation.lzc"),
                                   QStringLiteral("/updates/sekb_40.lzc")};
        for (qsizetype i = order.indexOf(c.refused) + 1; i < order.size(); ++i)
            EXPECT_EQ(m_server.RequestCount(order[i]), 0) << qPrintable(order[i]);

        // The refused file and its store as they were; what came before it is installed.
        const bool productRefused = c.refused.contains(QStringLiteral("engines40"));
        const bool tableRefused = c.refused.contains(QStringLiteral("enginetranslation"));
        const bool kbRefused = c.refused.contains(QStringLiteral("sekb_40"));
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("engines40.cfg"))), productRefused ? m_oldProduct : newProduct);
        EXPECT_EQ(GlobalModule::EngineConfig().GetConfig(QStringLiteral("Version")).toString(),
                  productRefused ? QStringLiteral("1") : QStringLiteral("2"));
        if (productRefused || tableRefused) {
            EXPECT_EQ(ReadFile(DataFile(QStringLiteral("EngineTranslation.ini"))), m_oldTable);
            EXPECT_FALSE(QFileInfo::exists(DataFile(QStringLiteral("EngineTranslation.ini.bak"))));
        }
        EXPECT_EQ(ReadFile(DataFile(QStringLiteral("sekb_40.dat"))), m_oldKB);
        GlobalModule::EngineKB().FirstRecord();
        EXPECT_EQ(GlobalModule::EngineKB().GetRecordValue(QStringLiteral("Version")), QStringLiteral("1"));
        EXPECT_EQ(GlobalModule::EngineKB().RecordCount(), 3);
        EXPECT_TRUE(kbRefused || m_server.RequestCount(QStringLiteral("/updates/sekb_40.lzc")) == 0);
        EXPECT_TRUE(QDir(CUpdates::DownloadFolder()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
