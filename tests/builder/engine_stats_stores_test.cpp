// The engine statistics stores the program ships: each is the build of its
// text, and the Page Builder reads the generic engine's record from them.

#include "builder/engine_defaults.h"
#include "builder/generator_entries.h"
#include "builder/keyword_texts.h"
#include "core/data_store.h"
#include "critic/report/knowledge_text.h"
#include "platform/app_identity.h"
#include "services/global_stores.h"
#include "tests/support/temp_home.h"

#include <QFile>

namespace {

class ShippedEngineStatsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        GlobalModule::ResetGlobalState();
    }
};

} // namespace

TEST_F(ShippedEngineStatsTest, EachStoreIsTheBuildOfItsText)
{
    for (const QString& name : {QStringLiteral("sekb_40pt"), QStringLiteral("sekb_40sg")}) {
        SCOPED_TRACE(name.toStdString());
        QFile text(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/knowledge/") + name + QStringLiteral(".txt"));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        CDataStore fresh;
        fresh.SetFileName(PathIn(name + QStringLiteral(".dat")));
        QString why;
        ASSERT_TRUE(KnowledgeText::Build(QString::fromUtf8(text.readAll()), fresh, &why)) << why.toStdString();
        ASSERT_TRUE(fresh.Save());
        EXPECT_EQ(ReadFile(PathIn(name + QStringLiteral(".dat"))),
                  ReadFile(QStringLiteral(RANKWRIGHT_BUILD_DATA_DIR "/") + name + QStringLiteral(".dat")))
            << "data/" << name.toStdString() << ".dat is not the build of data/knowledge/" << name.toStdString()
            << ".txt";
    }
}

TEST_F(ShippedEngineStatsTest, AnEngineWithoutARecordIsServedFromTheShippedGenericOne)
{
    // As the start-up does: the shipped files copied into the data folder, then loaded.
    AppIdentity::Instance().CopyMissingDataFiles();
    for (auto [store, name] : {std::pair{&GlobalModule::EngineKBPt(), "sekb_40pt.dat"},
                               std::pair{&GlobalModule::EngineKBSg(), "sekb_40sg.dat"}}) {
        store->SetFileName(AppIdentity::Instance().UserDataFile(QString::fromLatin1(name)));
        ASSERT_TRUE(store->Load(false)) << name;
    }
    GeneratorEntries e;
    QString engine = QStringLiteral("Some Engine Without Statistics");
    EngineDefaults::GetDefaults(e, engine, QString());
    EXPECT_EQ(engine, QStringLiteral("Generic Search Engine"));
    EXPECT_EQ(e.KBLookUpName, QStringLiteral("Generic Search Engine"));
    // The record's own switches, not the all-on answer of a store without it:
    // meta description and keywords, no comments, ALT texts, links, headings.
    const QList<qint16> options(e.GeneratorOptions.begin(), e.GeneratorOptions.begin() + 9);
    EXPECT_EQ(options, (QList<qint16>{1, 1, 1, 0, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(e.MetaDescriptionDefault);
    EXPECT_TRUE(e.MetaKeywordsDefault);
    // The limits the keyword texts and the title read from it.
    KeywordTexts texts(e);
    EXPECT_EQ(texts.EngineValue(QStringLiteral("Title Max Length in characters"), QStringLiteral("0")),
              QStringLiteral("65"));
    EXPECT_EQ(texts.EngineValue(QStringLiteral("Meta Description Max Length in characters"), QStringLiteral("0")),
              QStringLiteral("160"));
    // A single keyword reads the single-word store's record.
    QString single = QStringLiteral("Some Engine Without Statistics");
    EngineDefaults::GetDefaults(e, single, QStringLiteral("widgets"));
    EXPECT_FALSE(e.KBStoreIsPhrase);
    EXPECT_EQ(single, QStringLiteral("Generic Search Engine"));
    EXPECT_EQ(e.GeneratorOptions[3], 0);
}
