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

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString& ProcessTextOverride()
{
    static QString text;
    return text;
}

bool& ProcessTextOverridden()
{
    static bool overridden = false;
    return overridden;
}

} // namespace

CommandLine::CommandLine(const QString& text) : m_text(text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && IsBlank(text.at(i)))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !IsBlank(text.at(i)) && text.at(i) != QLatin1Char('(')) {
            if (text.at(i) == QLatin1Char('"')) {
                const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
                i = close < 0 ? n : close + 1;
                continue;
            }
            ++i;
        }
        Word word;
        word.name = text.mid(start, i - start);
        if (i < n && text.at(i) == QLatin1Char('(')) {
            word.openParenthesis = true;
            int depth = 0;
            qsizetype close = -1;
            for (qsizetype k = i; k < n; ++k) {
                if (text.at(k) == QLatin1Char('('))
                    ++depth;
                else if (text.at(k) == QLatin1Char(')') && --depth == 0) {
                    close = k;
                    break;
                }
            }
            if (close >= 0) {
                word.hasArgument = true;
                word.argument = text.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                word.argument = text.mid(i + 1);
                i = n;
            }
            // Whatever is glued to the ")" belongs to this word.
            while (i < n && !IsBlank(text.at(i)))
                ++i;
        }
        word.text = text.mid(start, i - start);
        m_words << word;
    }
}

const CommandLine::Word* CommandLine::Find(const QString& name, Qt::CaseSensitivity cs) const
{
    for (const Word& word : m_words) {
        if (cs == Qt::CaseSensitive ? word.name == name
                                    : CommonModule::ToUpperCase(word.name) == CommonModule::ToUpperCase(name))
            return &word;
    }
    return nullptr;
}

bool CommandLine::Has(const QString& name, Qt::CaseSensitivity cs) const
{
    return Find(name, cs) != nullptr;
}

qint32 CommandLine::LanguageId() const
{
    static const QString marker = QStringLiteral("LANGID:");
    for (const Word& word : m_words) {
        if (CommonModule::ToUpperCase(word.name.left(marker.size())) != marker)
            continue;
        QString digits;
        for (qsizetype i = marker.size(); i < word.name.size() && word.name.at(i).isDigit()
                                          && word.name.at(i).unicode() < 128;
             ++i)
            digits += word.name.at(i);
        if (digits.isEmpty())
            return 0;
        bool ok = false;
        const qint32 id = digits.left(9).toInt(&ok);
        return ok ? id : 0;
    }
    return 0;
}

QStringList CommandLine::FileNames() const
{
    QStringList names;
    for (const Word& word : m_words) {
        if (word.openParenthesis)
            continue;
        QString name = word.name;
        if (name.startsWith(QLatin1Char('"'))) {
            name = name.mid(1);
            const qsizetype close = name.indexOf(QLatin1Char('"'));
            if (close >= 0)
                name = name.left(close);
        }
        name = name.trimmed();
        if (name.contains(QLatin1Char('.')))
            names << name;
    }
    return names;
}

QString CommandLine::ProcessText()
{
    if (ProcessTextOverridden())
        return ProcessTextOverride();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    for (QString& arg : args) {
        const bool blank = arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('\t'));
        if (blank && !arg.contains(QLatin1Char('(')) && !arg.contains(QLatin1Char('"')))
            arg = QLatin1Char('"') + arg + QLatin1Char('"');
    }
    return args.join(QLatin1Char(' '));
}

void CommandLine::SetProcessText(const QString& text)
{
    ProcessTextOverridden() = !text.isNull();
    ProcessTextOverride() = text;
}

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

bool HasSeparator(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('/'));
}

// The file-name part of a path written with either separator.
QString LastElement(const QString& path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// The mission names of a START list: trimmed, empty items left out.
QStringList ListItems(const QString& list)
{
    const QString comma = QStringLiteral(",");
    QStringList items;
    int position = -1;
    for (;;) {
        const QString item = CommonProcs::NextItem(list, position, comma);
        if (item == comma)
            break;
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

// Reads a mission list file: its lines joined by ",". Null when it cannot be read.
QString ReadListFile(const QString& path)
{
    CFile file;
    if (!file.OpenFile(path, CFile::ModeTextRead, true, true))
        return {};
    QString text = QStringLiteral("");
    // Lines may also end in a lone LF (a file written on this platform).
    while (!file.EndOfFile()) {
        for (const QString& line : file.ReadLine().split(QLatin1Char('\n')))
            text += line + QLatin1Char(',');
    }
    file.CloseFile();
    return text;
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

    // The folder of mission names given without a folder.
    QString missionFolder;
    if (const CommandLine::Word* path = commandLine.Find(QStringLiteral("MISSIONPATH")))
        missionFolder = path->hasArgument ? path->argument.trimmed() : QString();
    if (missionFolder.isEmpty())
        missionFolder = AppIdentity::Instance().UserDataFolder();

    if (const CommandLine::Word* start = commandLine.Find(QStringLiteral("START"))) {
        SetUnattendedRun(true);
        if (!start->hasArgument) {
            SyntaxMessage(12924, QStringLiteral("Please specify the START command in the syntax of START(mission1,mission2,etc)"),
                          12925, QStringLiteral("COMMAND LINE ERROR"));
            return;
        }
        QStringList names = ListItems(start->argument);
        if (names.isEmpty()) {
            OneEmptyMission();
            SyntaxMessage(12926, QStringLiteral("You must specify a mission to run within the Start command."),
                          12927, QStringLiteral("Mission Parameter Required"));
            return;
        }
        if (CommonModule::ToUpperCase(names.first()).endsWith(QStringLiteral(".TXT"))) {
            QString listFile = names.first();
            if (!HasSeparator(listFile))
                listFile = CommonProcs::JoinPath(missionFolder, listFile);
            const QString text = ReadListFile(CommonProcs::LookUpFile(listFile));
            // Further items between the parentheses are not used.
            names = text.size() > 1 ? ListItems(text) : QStringList();
            if (names.isEmpty()) {
                OneEmptyMission();
                SyntaxMessage(12928,
                              CommonModule::GetLocalizedString(
                                  12928, QStringLiteral("You must specify one or more mission names to run within the %1 mission command file, in comma delimited format."))
                                  .replace(QStringLiteral("%1"), listFile),
                              12927, QStringLiteral("Mission Parameter Required"));
                return;
            }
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
        for (QString name : names) {
            if (!LastElement(name).contains(QLatin1Char('.')))
                name += QStringLiteral(".mis");
            if (!HasSeparator(name))
                name = CommonProcs::JoinPath(missionFolder, name);
            missions << MissionToRun{name, closeAfterRun, autoSelect, retryCount, retryWait};
        }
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
