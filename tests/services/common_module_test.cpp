#include "platform/localizer.h"
#include "platform/screen_helper.h"
#include "core/common_module.h"
#include "ui/form_icon.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QLocale>
#include <QWidget>
#include <clocale>

namespace {

class CommonModuleTest : public TempHomeTest {
protected:
    void TearDown() override
    {
        Localizer::Instance().Reset();
        TempHomeTest::TearDown();
    }
};

TEST_F(CommonModuleTest, GetLocalizedStringFollowsTheLanguage)
{
    const QString defaultText = QStringLiteral("Error opening %1.");
    EXPECT_EQ(CommonModule::GetLocalizedString(5901, defaultText), defaultText);
    EXPECT_EQ(CommonModule::GetLocalizedString(2516, QStringLiteral("Wait.\\r\\nPress 'Ok'.")),
              QStringLiteral("Wait.\r\nPress 'Ok'."));
    ASSERT_TRUE(Localizer::Instance().LoadLanguage(1031));
    EXPECT_EQ(CommonModule::GetLocalizedString(5901, defaultText), QStringLiteral("Fehler beim Öffnen von %1."));
    EXPECT_EQ(CommonModule::GetLocalizedString(424242, defaultText), defaultText);
}

TEST(CommonModule, ToUpperCaseMapsOneUnitForOne)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("abc xyz 123"), QStringLiteral("ABC XYZ 123")},
        {QStringLiteral("straße"), QStringLiteral("STRAßE")},   // not "STRASSE"
        {QStringLiteral("ŉ"), QStringLiteral("ŉ")},             // full upper case would be two units
        {QStringLiteral("ﬁx"), QStringLiteral("ﬁX")},           // ligature stays one unit
        {QStringLiteral("istanbul ı"), QStringLiteral("ISTANBUL I")},
        {QStringLiteral("éàüÿ"), QStringLiteral("ÉÀÜŸ")},
        {QStringLiteral("ключ"), QStringLiteral("КЛЮЧ")},
        {QString::fromUtf16(u"\U00010428x"), QString::fromUtf16(u"\U00010428X")}, // surrogates kept as they are
    };
    for (const Case& c : cases) {
        const QString upper = CommonModule::ToUpperCase(c.in);
        EXPECT_EQ(upper, c.out) << c.in.toStdString();
        EXPECT_EQ(upper.size(), c.in.size()) << c.in.toStdString();
    }
    EXPECT_TRUE(CommonModule::IsWindowsNT());
}

TEST(CommonModule, ToUpperCaseIgnoresTheLocale)
{
    const QLocale oldLocale;
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    std::setlocale(LC_ALL, "tr_TR.UTF-8"); // where installed
    // (The Turkish locale's own upper case, QLocale::toUpper, gives a dotted capital I.)
    EXPECT_EQ(CommonModule::ToUpperCase(QStringLiteral("file i")), QStringLiteral("FILE I"));
    QLocale::setDefault(oldLocale);
    std::setlocale(LC_ALL, oldC.c_str());
}

TEST(CommonModule, ObjectFromPtrGivesNoObjectOnceTheOwnerIsGone)
{
    // A QObject owner kept in a QPointer.
    QPointer<QObject> none;
    EXPECT_EQ(CommonModule::ObjectFromPtr(none), nullptr);
    auto* owner = new QObject;
    QPointer<QObject> parent(owner);
    EXPECT_EQ(CommonModule::ObjectFromPtr(parent), owner);
    delete owner;
    EXPECT_EQ(CommonModule::ObjectFromPtr(parent), nullptr);

    // A shared owner kept as a weak reference: the answer keeps it alive while held.
    EXPECT_EQ(CommonModule::ObjectFromPtr(std::weak_ptr<int>()), nullptr);
    auto shared = std::make_shared<int>(7);
    std::weak_ptr<int> weak = shared;
    std::shared_ptr<int> held = CommonModule::ObjectFromPtr(weak);
    ASSERT_NE(held, nullptr);
    shared.reset();
    EXPECT_EQ(*held, 7);
    held.reset();
    EXPECT_EQ(CommonModule::ObjectFromPtr(weak), nullptr);
}

TEST(CommonModule, ScreenIconAndEnvironment)
{
    EXPECT_FALSE(CommonModule::InIDE());
    ScreenHelper& screen = CommonModule::GetScreen();
    EXPECT_TRUE(screen.Initialised());
    EXPECT_EQ(&screen, &ScreenHelper::Instance());

    // The program's icon is shipped with its data: a window takes it.
    QWidget window;
    ASSERT_TRUE(QFile::exists(CommonModule::ProgramIconResource()));
    CommonModule::SetFormIcon(&window);
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetWindowIcon));
    CommonModule::SetFormIcon(nullptr);
}

TEST_F(CommonModuleTest, DeleteFileRemovesTheFile)
{
    const QString path = WriteFile(QStringLiteral("cache.tmp"), "x");
    ASSERT_TRUE(QFile::exists(path));
    CommonModule::DeleteFile(path, false);
    EXPECT_FALSE(QFile::exists(path));
    CommonModule::DeleteFile(path, true); // already gone: nothing happens
}

} // namespace
