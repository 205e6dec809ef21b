/*
 * Shows the mission type chooser inside the fixture's main window, sends it mouse and key events
 * and checks what it asks that window to do. OpenChooser brings it up in one of three modes, and
 * ClickIcon turns an icon's identifier into a point on the drawing surface, because the icons are
 * cells of one surface and not widgets. The effects are read from the fixture's opened and helps
 * lists, from the scripted file dialogs and from the stored settings.
 */
#include "platform/file_dialogs.h"
#include "shell/new_mission_choices.h"
#include "shell/settings_file.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/shell/main_window_fixture.h"
#include "ui/controls/icon_view.h"
#include "ui/shell/new_mission_form.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using NewMissionChoices::Mode;
namespace Settings = SettingsFile;

class NewMissionFormTest : public MainWindowTest {
protected:
    // Opens the chooser as the main window's commands do.
    NewMissionForm* OpenChooser(Mode mode)
    {
        chooser = new NewMissionForm();
        if (mode == Mode::OpenMission)
            chooser->ShowAsOpenMissionForm();
        else if (mode == Mode::TagTool)
            chooser->ShowAsTGMissionForm();
        else
            chooser->ShowAsNewMissionForm();
        // Lets the window be laid out, since IconCentre reads cell positions that are valid only
        // afterwards.
        QCoreApplication::processEvents();
        return chooser;
    }

    // The centre of the icon with the identifier, on the view's drawing surface.
    QPoint IconCentre(qint32 id) const
    {
        const QList<NewMissionChoices::Icon> icons = NewMissionChoices::Icons(chooser->Mode());
        for (int i = 0; i < icons.size(); ++i) {
            if (icons.at(i).id == id) {
                // The grid counts its cells from 1 while the list starts at 0, hence i + 1. A cell
                // from 0 to 96 is hit at 48.
                const PixelRect cell = chooser->IconView1()->Grid().CellRect(i + 1);
                return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
            }
        }
        // Marks the test as failed but lets it continue, with the point (0, 0).
        ADD_FAILURE() << "no icon " << id;
        return {};
    }
    void ClickIcon(qint32 id)
    {
        QWidget* surface = chooser->IconView1()->Surface();
        // The pointer is moved first, so the view already has the icon under it when the button
        // goes down.
        QTest::mouseMove(surface, IconCentre(id));
        QTest::mouseClick(surface, Qt::LeftButton, {}, IconCentre(id));
        QCoreApplication::processEvents();
    }
    void ClickCheckBox()
    {
        QCheckBox* box = chooser->chkCloseOnNew();
        // Aims near the left edge, where the box itself is drawn; the middle of a wide check box
        // can lie beyond its text and would not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    QStringList OpenedNames() const
    {
        QStringList names;
        for (const Opened& o : opened)
            names.append(o.name);
        return names;
    }

    // Becomes null by itself when the window is destroyed, which is how the tests notice that it
    // has closed. It follows only the chooser opened last.
    QPointer<NewMissionForm> chooser;
};

TEST_F(NewMissionFormTest, EachModeOffersItsIconsInItsColumns)
{
    // Seven icons in six columns run on to a second row, while the three of the tag mode fit in
    // one.
    struct Case {
        Mode mode;
        int icons;
        qint16 columns;
        QString caption;
        QString heading;
    } cases[] = {
        // The tag and link tools are not installed here: they are not offered.
        {Mode::NewMission, 7, 6, QStringLiteral("New Mission"), QStringLiteral("Create a New Mission:")},
        {Mode::OpenMission, 7, 6, QStringLiteral("Open Mission"), QStringLiteral("Select a Mission Type to Open:")},
        {Mode::TagTool, 3, 3, QStringLiteral("New Mission"), QStringLiteral("Select a Mission Type to Create:")},
    };
    for (const Case& c : cases) {
        OpenChooser(c.mode);
        EXPECT_EQ(chooser->IconView1()->IconCount(), c.icons);
        EXPECT_EQ(chooser->IconView1()->Columns(), c.columns);
        EXPECT_EQ(chooser->windowTitle(), c.caption);
        EXPECT_EQ(chooser->lblHeading()->text(), c.heading);
        EXPECT_EQ(chooser->UsedAsOpenMissionForm(), c.mode == Mode::OpenMission);
        // Closed before the next case, so each mode starts with a chooser of its own.
        chooser->SubWindow()->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(NewMissionFormTest, TheMainWindowWithTheChooserIsKeptAsAPicture)
{
    Settings::Application::NormalizeForms.Write(QStringLiteral("1"));
    Form().resize(1000, 760);
    OpenChooser(Mode::NewMission);
    QTest::mouseMove(chooser->IconView1()->Surface(), IconCentre(1));
    const QImage picture = Form().grab().toImage();
    // Saving does not create folders, so the target must exist beforehand.
    QDir().mkpath(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts"));
    EXPECT_TRUE(picture.save(QStringLiteral(RANKWRIGHT_BINARY_DIR "/artifacts/main_window_chooser.png")));
    // The icons' canvas shows inside the chooser.
    const QPoint canvas = chooser->IconView1()->Surface()->mapTo(&Form(), QPoint(2, 2));
    EXPECT_EQ(picture.pixelColor(canvas), chooser->IconView1()->CanvasColor());
}

TEST_F(NewMissionFormTest, HoverDescribesTheIconAndMovingOffKeepsTheText)
{
    OpenChooser(Mode::NewMission);
    QWidget* surface = chooser->IconView1()->Surface();
    QTest::mouseMove(surface, IconCentre(7));
    EXPECT_TRUE(chooser->lblButtonHelp()->text().startsWith(QStringLiteral("Improving and maintaining")));
    EXPECT_TRUE(chooser->lblButtonHelp()->text().contains(QStringLiteral("Rankwright takes this")));
    QTest::mouseMove(surface, IconCentre(6));
    EXPECT_TRUE(chooser->lblButtonHelp()->text().startsWith(QStringLiteral("You have invested the time")));
    // The lower left corner stands for a spot without an icon; the text of icon 6, the last one
    // hovered, must remain.
    QTest::mouseMove(surface, QPoint(2, surface->height() - 2));
    EXPECT_TRUE(chooser->lblButtonHelp()->text().startsWith(QStringLiteral("You have invested the time")));
}

TEST_F(NewMissionFormTest, ANewMissionClickStartsTheKindAndClosesOnlyWhenAsked)
{
    OpenChooser(Mode::NewMission);
    EXPECT_FALSE(chooser->chkCloseOnNew()->isChecked());
    ClickIcon(5);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).name, QStringLiteral("NewMission"));
    // The icon's identifier is passed on unchanged as the mission type.
    EXPECT_EQ(opened.at(0).args, QVariantList{5});
    ASSERT_FALSE(chooser.isNull());

    ClickCheckBox();
    ClickIcon(1);
    EXPECT_EQ(opened.last().args, QVariantList{1});
    // The window goes away through the event loop and not within the click, so the test waits up
    // to a second for the pointer to become null.
    EXPECT_TRUE(QTest::qWaitFor([this] { return chooser.isNull(); }, 1000));
    // In this mode the box is stored as CloseOnNew; the open mode stores it as
    // SuppressMissionTypeSelection.
    EXPECT_EQ(Settings::Application::CloseOnNew.Text(), QStringLiteral("1"));
}

TEST_F(NewMissionFormTest, OpenModeAsksForAFileOfTheKindExceptForToolsWithoutFiles)
{
    OpenChooser(Mode::OpenMission);

    // A cancelled dialog leaves the window as it was.
    Files().QueueCancel(ScriptedFileDialogs::Kind::Open);
    ClickIcon(1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_FALSE(chooser.isNull());

    // The file is never written: the recording service only notes the path and does not open it.
    const QString mission = PathIn(QStringLiteral("site a.mis"));
    Files().QueueOpen(mission);
    ClickIcon(1);
    ASSERT_EQ(Files().Requests().size(), 2);
    EXPECT_EQ(Files().Requests().last().filter, FileDialogs::QtFilter(QStringLiteral("Reporter Mission Files (*.mis)|*.mis")));
    EXPECT_TRUE(Files().Requests().last().title.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).name, QStringLiteral("OpenFile"));
    EXPECT_EQ(opened.at(0).args, (QVariantList{mission, false, false}));
    ASSERT_FALSE(chooser.isNull());

    // Keyword research, analytics and the scheduler have no files: they start directly.
    for (qint32 id : {0, 6, 7})
        ClickIcon(id);
    EXPECT_EQ(OpenedNames(), (QStringList{QStringLiteral("OpenFile"), QStringLiteral("NewMission"),
                                          QStringLiteral("NewMission"), QStringLiteral("NewMission")}));
    // Still two, so the three clicks on icons 0, 6 and 7 showed no file dialog.
    EXPECT_EQ(Files().Requests().size(), 2);

    // Checked, the box closes the window after a file was opened and is stored as the switch.
    ClickCheckBox();
    Files().QueueOpen(PathIn(QStringLiteral("b.smis")));
    ClickIcon(5);
    EXPECT_EQ(Files().Requests().last().filter,
              FileDialogs::QtFilter(QStringLiteral("Submitter Mission Files (*.smis)|*.smis")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return chooser.isNull(); }, 1000));
    EXPECT_EQ(Settings::Application::SuppressMissionTypeSelection.Text(), QStringLiteral("1"));
}

TEST_F(NewMissionFormTest, TagToolHelpComesFromTheToolsOwnHelpFile)
{
    OpenChooser(Mode::TagTool);
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("cmdHelp")), Qt::LeftButton);
    chooser->IconView1()->setFocus();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_F1);
    // One request from the Help button and one from F1; both must name the same file and topic.
    ASSERT_EQ(helps.size(), 2);
    for (const Help& help : helps) {
        EXPECT_TRUE(help.file.endsWith(QStringLiteral("/tagalchemist4.hlp"))) << help.file.toStdString();
        EXPECT_EQ(help.context, 1);
    }
    ClickIcon(12);
    EXPECT_EQ(opened.last().args, QVariantList{12});
    chooser->SubWindow()->close();

    OpenChooser(Mode::NewMission);
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("cmdHelp")), Qt::LeftButton);
    // The list is not emptied between the two choosers, so the count goes on from 2. This mode
    // uses the help file that the fixture gave the main window.
    ASSERT_EQ(helps.size(), 3);
    EXPECT_EQ(helps.last().file, QStringLiteral("serpco40.hlp"));
    EXPECT_EQ(helps.last().context, 199);
}

TEST_F(NewMissionFormTest, SizeComesFromTheSettingsAndWidensForTheButtons)
{
    // No stored size, opening in the normal state: the designed size, widened to show the buttons.
    Settings::Application::NormalizeForms.Write(QStringLiteral("1"));
    OpenChooser(Mode::NewMission);
    // The designed width of 8160 is too small for the buttons and grows to 9417 twips.
    const qint32 needed = NewMissionChoices::WidthForButtons(8160, 1152, 60, 7995, 0);
    EXPECT_EQ(needed, 9417);
    EXPECT_EQ(chooser->width(), Twips::TwipsToPixelsX(needed));
    EXPECT_EQ(chooser->height(), Twips::TwipsToPixelsY(6280));
    chooser->SubWindow()->close();
    QCoreApplication::processEvents();
    const double storedWidth = Settings::MainWindow::NewMissionWidth.Number();
    // The width passes through whole pixels and back. At 15 twips to the pixel, 9417 is 627.8
    // pixels, so the stored value can differ by less than one pixel.
    EXPECT_NEAR(storedWidth, needed, 15);

    // A window closed maximised leaves the stored size alone; "-1" does not check the box.
    Settings::Application::CloseOnNew.Write(QStringLiteral("-1"));
    OpenChooser(Mode::NewMission);
    EXPECT_FALSE(chooser->chkCloseOnNew()->isChecked());
    chooser->SubWindow()->showMaximized();
    QCoreApplication::processEvents();
    chooser->SubWindow()->close();
    QCoreApplication::processEvents();
    // Compared exactly, because closing the maximised window must not write the width at all.
    EXPECT_EQ(Settings::MainWindow::NewMissionWidth.Number(), storedWidth);

    // A main window too narrow for the buttons keeps the stored width.
    EXPECT_EQ(NewMissionChoices::FittedWidth(8280, 9417, 9000), 8280);
    // Room for 9418 is just enough for the needed 9417, so the width grows to it. A stored 9500
    // already exceeds 9417 and stays as it is.
    EXPECT_EQ(NewMissionChoices::FittedWidth(8280, 9417, 9418), 9417);
    EXPECT_EQ(NewMissionChoices::FittedWidth(9500, 9417, 20000), 9500);
}

} // namespace
