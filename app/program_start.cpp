/*
 * Works on the raw arguments and the environment alone, keeps no state and prints nothing.
 * RequestOf sorts a command line into help, version or a normal run, and UsageText and VersionText
 * supply the text for the first two. PlatformFor asks RequestOf as well, so the platform always
 * follows the same reading of the arguments. Its one-argument form turns the environment into two
 * flags and passes them to the other form, where the decision is made.
 */
#include "app/program_start.h"

#include "core/command_line.h"

#include <QtGlobal>

namespace ProgramStart {

// The first match decides: "--version --help" gives Version. An argument has to match as a whole
// and in the same letter case, so "--HELP" is a normal run, as is an empty list.
Request RequestOf(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("-?"))
            return Request::Help;
        if (argument == QLatin1String("--version"))
            return Request::Version;
    }
    return Request::Run;
}

QString Version()
{
    // RANKWRIGHT_VERSION has to expand to a string literal, because QStringLiteral builds the
    // string at compile time.
    return QStringLiteral(RANKWRIGHT_VERSION);
}

QString VersionText()
{
    // The line end is part of the text, as it is in UsageText, so both can be written out as they
    // are.
    return QStringLiteral("Rankwright ") + Version() + QLatin1Char('\n');
}

// One literal kept by hand: nothing ties it to the code that reads the switches, so a switch added
// or changed there needs its line here too.
QString UsageText()
{
    return QStringLiteral(
        "Usage: rankwright [FILE...] [SWITCH...]\n"
        "\n"
        "Checks where a site ranks on search engines and reports it. Without arguments the\n"
        "main window opens; a mission file named on the command line opens in its window:\n"
        "  a.mis                       a Reporter mission\n"
        "  a.smis                      a Submitter mission\n"
        "  a.cmis                      a Rode Zarazi mission (page analysis)\n"
        "  a.gmis                      a Page Builder mission\n"
        "\n"
        "Unattended runs (no window and no display needed with CLOSE HIDELOG):\n"
        "  START(a.mis,b.smis,...)     runs the missions in turn, then waits (or ends with CLOSE);\n"
        "                              a name without a folder is looked for in the mission\n"
        "                              folder, one without an extension gets \".mis\"; a first\n"
        "                              name ending \".txt\" is a file listing the missions\n"
        "  MISSIONPATH(folder)         the mission folder of START (default: the user data folder)\n"
        "  CLOSE                       ends the program when the last mission is done\n"
        "  HIDELOG                     does not open the scheduler log (Scheduler.htm) afterwards\n"
        "  RETRY(count,seconds)        the missions' retries of a failed search and the wait between\n"
        "  AUTOSELECT                  a Submitter mission selects the pages not submitted today\n"
        "  RERUN                       a Submitter run that did not submit every page asks the\n"
        "                              scheduler to run it once more\n"
        "  /SO                         runs only the Submitter missions of the list\n"
        "  SLOWSEARCH(min,max)         waits min to max seconds between two searches\n"
        "  SLOWSUBMIT(min,max)         waits min to max seconds between two submissions\n"
        "  MINIMIZE                    keeps the main window minimized during the run\n"
        "\n"
        "Other switches:\n"
        "  NOUPDATES                   no update check while the program runs\n"
        "  LANGID:n                    the language of the program's texts (its number)\n"
        "  CHKCRITIC                   Rode Zarazi checks every engine when it opens\n"
        "  UPGRADE                     a start that finishes an upgrade\n"
        "  DESIGNMODE, PRINTPATTERNS   diagnostics: design mode; print parsed engine patterns\n"
        "  FORCEDIALUP, HANGUP, MISSIONHANGUP, [NORAS]\n"
        "                              accepted and ignored: there is no dial-up here\n"
        "  --help, -h                  prints this text\n"
        "  --version                   prints the program's version\n"
        "\n"
        "Environment:\n"
        "  RANKWRIGHT_TODAY=yyyy-MM-dd the day the program takes for today, for the whole run\n"
        "                              (the demo's clock: a missed day's run can be repeated);\n"
        "                              the machine's clock is never changed\n"
        "  RANKWRIGHT_HOME=folder      keeps the settings and all user data in that one folder\n"
        "  XDG_CONFIG_HOME, XDG_DATA_HOME\n"
        "                              otherwise: settings in $XDG_CONFIG_HOME/rankwright, data in\n"
        "                              $XDG_DATA_HOME/rankwright (~/.config, ~/.local/share)\n"
        "  QT_QPA_PLATFORM             the window platform; without a display (DISPLAY,\n"
        "                              WAYLAND_DISPLAY) the program runs offscreen\n"
        "\n"
        "Example: rankwright 'START(/home/me/missions/shop.mis)' CLOSE HIDELOG\n");
}

QByteArray PlatformFor(const QStringList& arguments, bool displaySet, bool platformNamed)
{
    // This test comes first so that a named platform wins over everything below, even for --help
    // or without a display.
    if (platformNamed || arguments.contains(QLatin1String("-platform")))
        return {};
    // Settles the cases that need no look at the mission switches, so the command line is parsed
    // only for a normal run with a display.
    if (!displaySet || RequestOf(arguments) != Request::Run)
        return QByteArrayLiteral("offscreen");
    const CommandLine commandLine(CommandLine::JoinArguments(arguments));
    // All three switches are needed. With a display set, "START(a.mis) CLOSE HIDELOG" gives
    // "offscreen", while "START(a.mis) CLOSE" gives an empty result because that run may still
    // open its log.
    if (commandLine.Has(QStringLiteral("START")) && commandLine.Has(QStringLiteral("CLOSE")) &&
        commandLine.Has(QStringLiteral("HIDELOG")))
        return QByteArrayLiteral("offscreen");
    return {};
}

QByteArray PlatformFor(const QStringList& arguments)
{
    // One of the two variables is enough, and a variable set to an empty text counts as not set:
    // an empty DISPLAY with WAYLAND_DISPLAY=wayland-0 still means there is a display.
    const bool displaySet = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return PlatformFor(arguments, displaySet, !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
}

} // namespace ProgramStart
