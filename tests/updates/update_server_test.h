#pragma once

#include "updates/update_trust_root_for_tests.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "services/global_stores.h"
#include "shell/settings_file.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/update_lists.h"
#include "tests/support/update_signing_keys.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <memory>

// An update server on loopback that the settings name, with the maker's key
// pair whose public half the settings trust: the global stores begin afresh
// and every question goes to a scripted prompt; both are put back after.
class UpdateServerTest : public TempHomeTest {
protected:
    // tls: the server speaks only TLS.
    explicit UpdateServerTest(bool tls = false) : m_tls(tls) {}

    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
        ASSERT_TRUE(m_server.Start(m_tls));
        m_prompt = std::make_shared<ScriptedPrompt>();
        Prompt::SetBackend(m_prompt);
        ASSERT_TRUE(SettingsFile::CheckUpdate::UpdateServer.Write(m_server.BaseUrl()));
        UpdateTrustRootForTests::Use({m_keys.publicKey});
    }
    void TearDown() override
    {
        Prompt::SetBackend(nullptr);
        UpdateTrustRootForTests::UseBuiltIn();
        GlobalModule::ResetGlobalState();
        TempHomeTest::TearDown();
    }

    // Serves the bytes at the path and their signature (Base64) at path + ".sig";
    // a list of updates (".ver") written by its sections alone is served numbered,
    // naming the bytes of its files as the server publishes them (update_lists.h).
    void PublishSigned(const QString& path, const QByteArray& bytes)
    {
        if (path.endsWith(QStringLiteral(".ver"))) {
            PublishNumberedList(m_server, path, bytes, m_keys);
            return;
        }
        const QByteArray signature = m_keys.SignBase64(bytes);
        m_server.Route(path, [bytes](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(bytes); });
        m_server.Route(path + QStringLiteral(".sig"),
                       [signature](const LocalHttpServer::Request&) { return LocalHttpServer::Response::Text(signature); });
    }

    // A configuration store holding the values, as the store writes it.
    QByteArray StoreBytes(const QList<QPair<QString, QString>>& values) const
    {
        const QString path = PathIn(QStringLiteral("scratch.cfg"));
        QFile::remove(path);
        ConfigStore store;
        store.Load(path);
        for (const auto& [name, value] : values)
            store.Set(name, value);
        EXPECT_TRUE(store.Save(path));
        QByteArray bytes = ReadFile(path);
        QFile::remove(path);
        return bytes;
    }

    LocalHttpServer m_server;
    UpdateSigningKeys m_keys;
    std::shared_ptr<ScriptedPrompt> m_prompt;

private:
    bool m_tls;
};
