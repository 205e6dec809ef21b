#include "app/command_line.h"

#include "core/run_state.h"
#include "core/file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace GlobalModule {

namespace {

// The number of an item as the system's Val reads it: the leading number,
// blanks ignored; 0 when there is none. Rounded half to even, kept in 16 bits.
qint16 WholeNumber(const QString& item)
{
    QString text = item;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (rounded < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(rounded);
}

// The two numbers of a switch written "NAME(first,second)"; false when the
// switch is missing or its argument holds no ",".
bool NumberPair(const CommandLine& commandLine, const QString& name, qint16& first, qint16& second)
{
    const CommandLine::Word* word = commandLine.Find(name);
    if (word == nullptr || !word->hasArgument || !word->argument.contains(QLatin1Char(',')))
        return false;
    const QString comma = QStringLiteral(",");
    int position = -1;
    const QString firstItem = CommonProcs::NextItem(word->argument, position, comma);
    const QString secondItem = CommonProcs::NextItem(word->argument, position, comma);
    first = WholeNumber(firstItem == comma ? QString() : firstItem);
    second = WholeNumber(secondItem == comma ? QString() : secondItem);
    return true;
}

void SyntaxMessage(qint32 textId, const QString& text, qint32 titleId, const QString& title)
{
    Prompt::Message(CommonModule::GetLocalizedString(textId, text), PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(titleId, title));
}

// One entry long, empty: the list after a START syntax message.
void OneEmptyMission()
{
    SetMissionsToRun({MissionToRun{}});
}

void ParseCommandLine(const QString& workingText)
{
    const CommandLine commandLine(workingText);
    CommandLineSwitches& switches = MutableSwitches();

    if (const CommandLine::Word* start = commandLine.Find(QStringLiteral("START"))) {
        SetUnattendedRun(true);
        if (!start->hasArgument) {
            SyntaxMessage(12924, QStringLiteral("Please specify the START command in the syntax of START(mission1,mission2,etc)"),
                          12925, QStringLiteral("COMMAND LINE ERROR"));
            return;
        }
        const StartList list = ResolveStartList(commandLine);
        if (list.outcome == StartList::Outcome::NoMission) {
            OneEmptyMission();
            SyntaxMessage(12926, QStringLiteral("You must specify a mission to run within the Start command."),
                          12927, QStringLiteral("Mission Parameter Required"));
            return;
        }
        if (list.outcome == StartList::Outcome::EmptyListFile) {
            OneEmptyMission();
            SyntaxMessage(12928,
                          CommonModule::GetLocalizedString(
                              12928, QStringLiteral("You must specify one or more mission names to run within the %1 mission command file, in comma delimited format."))
                              .replace(QStringLiteral("%1"), list.listFile),
                          12927, QStringLiteral("Mission Parameter Required"));
            return;
        }

        const bool closeAfterRun = commandLine.Has(QStringLiteral("CLOSE"));
        const bool autoSelect = commandLine.Has(QStringLiteral("AUTOSELECT"));
        qint16 retryCount = 0;
        qint16 retryWait = 0;
        if (!NumberPair(commandLine, QStringLiteral("RETRY"), retryCount, retryWait)) {
            retryCount = 0;
            retryWait = 0;
        }
        QList<MissionToRun> missions;
        for (const QString& name : list.paths)
            missions << MissionToRun{name, closeAfterRun, autoSelect, retryCount, retryWait};
        SetMissionsToRun(missions);
        switches.gbHideLog = commandLine.Has(QStringLiteral("HIDELOG"));
        switches.gbRerun = commandLine.Has(QStringLiteral("RERUN"));
        switches.gbSOSwitch = commandLine.Has(QStringLiteral("/SO"));
    }

    switches.gbMinimize = commandLine.Has(QStringLiteral("MINIMIZE"));
    switches.gbForceDialUp = commandLine.Has(QStringLiteral("FORCEDIALUP"));
    qint16 low = 0;
    qint16 high = 0;
    if (NumberPair(commandLine, QStringLiteral("SLOWSEARCH"), low, high)) {
        switches.gbSlowSearch = true;
        switches.gnSlowSearchMin = low;
        switches.gnSlowSearchMax = high;
    }
    if (NumberPair(commandLine, QStringLiteral("SLOWSUBMIT"), low, high)) {
        switches.gbSlowSubmit = true;
        switches.gnSlowSubmitMin = low;
        switches.gnSlowSubmitMax = high;
    }
    switches.gbMissionHangUp = commandLine.Has(QStringLiteral("MISSIONHANGUP"));
    switches.gbCheckCritic = commandLine.Has(QStringLiteral("CHKCRITIC"), Qt::CaseInsensitive);
}

} // namespace

void SetCommandLineGlobals(bool bClear)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Sub SetCommandLineGlobals"),
                     {{QStringLiteral("bClear"), bClear}});
    try {
        ParseCommandLine(bClear ? QString() : CommandLine::ProcessText());
    } catch (const AppError& error) {
        trace.Error(error);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void SetCommandLineGlobalsFrom(const QString& commandLine)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Sub SetCommandLineGlobals"));
    try {
        ParseCommandLine(commandLine);
    } catch (const AppError& error) {
        trace.Error(error);
    } catch (const std::exception& error) {
        trace.Error(error);
    }
}

void SetDiagnosticSwitches(const CommandLine& commandLine)
{
    CommandLineSwitches& switches = MutableSwitches();
    if (commandLine.Has(QStringLiteral("DESIGNMODE")))
        switches.gbDesignMode = true;
    if (commandLine.Has(QStringLiteral("PRINTPATTERNS")))
        switches.gbPrintPatterns = true;
}

bool UpgradeSwitch(const CommandLine& commandLine)
{
    return commandLine.Has(QStringLiteral("UPGRADE"), Qt::CaseInsensitive);
}

bool HangUpSwitch(const CommandLine& commandLine)
{
    return commandLine.Has(QStringLiteral("HANGUP"), Qt::CaseInsensitive);
}

bool NoRasSwitch(const CommandLine& commandLine)
{
    return commandLine.Has(QStringLiteral("[NORAS]"));
}

} // namespace GlobalModule
