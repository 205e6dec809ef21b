#include "core/company_info.h"
#include "core/dealer_info.h"

#include "platform/common_procs.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "tests/support/temp_home.h"

namespace {

class BrandingTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        CDealerInfo::Reset();
    }
    void TearDown() override
    {
        CDealerInfo::Reset();
        TempHomeTest::TearDown();
    }
    static void Write(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(CommonProcs::WriteSetting(CommonProcs::SettingsFile(), section, key, value));
    }
};

} // namespace

TEST_F(BrandingTest, CompanyInfoIsRankwrightsOwn)
{
    const CCompanyInfo& info = CCompanyInfo::Instance();
    EXPECT_EQ(info.Company(), QStringLiteral("Rankwright"));
    EXPECT_FALSE(info.WebSite().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(info.WebSite().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(info.SCOpalWebSite(), info.WebSite());
    EXPECT_EQ(info.FaqURL(), info.WebSite() + QStringLiteral("/sc400/faq/"));
    EXPECT_EQ(info.ContactUrl(), info.WebSite() + QStringLiteral("/contact.htm"));
    EXPECT_TRUE(info.HelpEmail().contains(QLatin1Char('@')));
}

TEST_F(BrandingTest, NoDealerSectionGivesEmptyValues)
{
    Write(QStringLiteral("Application"), QStringLiteral("Anything"), QStringLiteral("1"));
    const CDealerInfo& dealer = CDealerInfo::Instance();
    EXPECT_TRUE(dealer.ID().isEmpty());
    EXPECT_TRUE(dealer.WebSite().toString().isEmpty());
    EXPECT_TRUE(dealer.Company().isEmpty());
    EXPECT_TRUE(dealer.Email().isEmpty());
    EXPECT_TRUE(dealer.UserTitle().isEmpty());
}

TEST_F(BrandingTest, DealerSectionWithEncipheredTitle)
{
    const QString title = StringCipher::Encipher(QStringLiteral("Sold by Example Reseller|Support line|Since 2020"),
                                                 StringCipher::StoredPasswordKey());
    ASSERT_TRUE(StringCipher::IsEnciphered(title));
    Write(QStringLiteral("DEALER"), QStringLiteral("DealerID"), QStringLiteral("R-17"));
    Write(QStringLiteral("DEALER"), QStringLiteral("SalesHomePage"), QStringLiteral("https://reseller.example"));
    Write(QStringLiteral("dealer"), QStringLiteral("SalesCompany"), QStringLiteral("Example Reseller Ltd"));
    Write(QStringLiteral("DEALER"), QStringLiteral("SalesEmail"), QStringLiteral("help@reseller.example"));
    Write(QStringLiteral("DEALER"), QStringLiteral("TitleScreen"), title);

    const CDealerInfo& dealer = CDealerInfo::Instance();
    EXPECT_EQ(dealer.ID(), QStringLiteral("R-17"));
    EXPECT_EQ(dealer.WebSite(), QVariant(QStringLiteral("https://reseller.example")));
    EXPECT_EQ(dealer.Company(), QStringLiteral("Example Reseller Ltd"));
    EXPECT_EQ(dealer.Email(), QStringLiteral("help@reseller.example"));
    EXPECT_EQ(dealer.UserTitle(), QStringLiteral("Sold by Example Reseller\r\nSupport line\r\nSince 2020"));
    EXPECT_EQ(dealer.UserTitle(), dealer.UserTitle());

    // Read once: a later change of the file is seen only by a new instance.
    Write(QStringLiteral("DEALER"), QStringLiteral("SalesCompany"), QStringLiteral("Other"));
    EXPECT_EQ(CDealerInfo::Instance().Company(), QStringLiteral("Example Reseller Ltd"));
    CDealerInfo::Reset();
    EXPECT_EQ(CDealerInfo::Instance().Company(), QStringLiteral("Other"));
}

TEST_F(BrandingTest, TitleUnderAReplacedKeyAndPlainTitles)
{
    // An administrator's own key text replaces the built-in one.
    Write(QStringLiteral("Secrets"), QStringLiteral("StoredPasswordKey"), QStringLiteral("our own key text"));
    Write(QStringLiteral("DEALER"), QStringLiteral("TitleScreen"),
          StringCipher::Encipher(QStringLiteral("One|Two"), QStringLiteral("our own key text")));
    EXPECT_EQ(CDealerInfo::Instance().UserTitle(), QStringLiteral("One\r\nTwo"));

    // A plain title of an older file stands as it is; without "|" it is unchanged.
    CDealerInfo::Reset();
    Write(QStringLiteral("DEALER"), QStringLiteral("TitleScreen"), QStringLiteral("Plain title"));
    EXPECT_EQ(CDealerInfo::Instance().UserTitle(), QStringLiteral("Plain title"));

    // A title that does not open under the key is left empty and reported; the
    // rest of the section is still there.
    CDealerInfo::Reset();
    Write(QStringLiteral("DEALER"), QStringLiteral("SalesCompany"), QStringLiteral("Kept"));
    Write(QStringLiteral("DEALER"), QStringLiteral("TitleScreen"),
          StringCipher::Encipher(QStringLiteral("Secret"), QStringLiteral("some other key")));
    EXPECT_TRUE(CDealerInfo::Instance().UserTitle().isEmpty());
    EXPECT_EQ(CDealerInfo::Instance().Company(), QStringLiteral("Kept"));
    EXPECT_TRUE(TraceLog::Instance().RecentLines().join(QLatin1Char('\n')).contains(QStringLiteral("TitleScreen")));
}
