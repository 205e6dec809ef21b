#include "core/command_line.h"

#include "core/common_module.h"
#include "core/file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/path_defaults.h"

#include <QCoreApplication>
#include <QRegularExpression>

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

// The closing quote of a quoted text whose opening quote is at open: a
// doubled quote inside stands for one quote. -1 when there is none.
qsizetype ClosingQuote(const QString& text, qsizetype open)
{
    qsizetype at = text.indexOf(QLatin1Char('"'), open + 1);
    while (at >= 0 && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('"'))
        at = text.indexOf(QLatin1Char('"'), at + 2);
    return at;
}

// An argument that is one of the program's switches as it stands: a name of
// letters and digits ("/" before it, a ":" value after it), with its "(...)"
// argument and what is glued behind that. Anything else (a file) is quoted
// when it holds a blank, a parenthesis or a quote.
bool IsSwitchWord(const QString& argument)
{
    static const QRegularExpression word(QStringLiteral("^/?[A-Za-z][A-Za-z0-9_]*(:[^\\s\"()]*)?(\\(.*\\)[A-Za-z0-9]*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return word.match(argument).hasMatch();
}

bool HasSeparator(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char('/'));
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
                const qsizetype close = ClosingQuote(text, i);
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
        const QString name = Unquoted(word.name).trimmed();
        if (name.contains(QLatin1Char('.')))
            names << name;
    }
    return names;
}

QString CommandLine::Unquoted(const QString& word)
{
    if (!word.startsWith(QLatin1Char('"')))
        return word;
    const qsizetype close = ClosingQuote(word, 0);
    return word.mid(1, close < 0 ? -1 : close - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QString CommandLine::ProcessText()
{
    if (ProcessTextOverridden())
        return ProcessTextOverride();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return JoinArguments(std::move(args));
}

QString CommandLine::JoinArguments(QStringList arguments)
{
    // The words read back as they were given: a file (from a file manager,
    // "Weekly (1).mis", a folder "My Missions (2024)") is quoted, with any
    // quote in it doubled; the switches stay as they are.
    for (QString& arg : arguments) {
        if (IsSwitchWord(arg))
            continue;
        const bool special = arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('\t'))
                             || arg.contains(QLatin1Char('(')) || arg.contains(QLatin1Char(')'))
                             || arg.contains(QLatin1Char('"'));
        if (special)
            arg = QLatin1Char('"') + QString(arg).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    return arguments.join(QLatin1Char(' '));
}

void CommandLine::SetProcessText(const QString& text)
{
    ProcessTextOverridden() = !text.isNull();
    ProcessTextOverride() = text;
}

StartList ResolveStartList(const CommandLine& commandLine)
{
    StartList list;
    const CommandLine::Word* start = commandLine.Find(QStringLiteral("START"));
    if (start == nullptr)
        return list;
    if (!start->hasArgument) {
        list.outcome = StartList::Outcome::NoParenthesis;
        return list;
    }
    // The folder of mission names given without a folder.
    QString missionFolder;
    if (const CommandLine::Word* path = commandLine.Find(QStringLiteral("MISSIONPATH")))
        missionFolder = path->hasArgument ? path->argument.trimmed() : QString();
    if (missionFolder.isEmpty())
        missionFolder = AppIdentity::Instance().UserDataFolder();

    QStringList names = ListItems(start->argument);
    if (names.isEmpty()) {
        list.outcome = StartList::Outcome::NoMission;
        return list;
    }
    if (CommonModule::ToUpperCase(names.first()).endsWith(QStringLiteral(".TXT"))) {
        QString listFile = names.first();
        if (!HasSeparator(listFile))
            listFile = CommonProcs::JoinPath(missionFolder, listFile);
        list.listFile = listFile;
        const QString text = ReadListFile(CommonProcs::LookUpFile(listFile));
        // Further items between the parentheses are not used.
        names = text.size() > 1 ? ListItems(text) : QStringList();
        if (names.isEmpty()) {
            list.outcome = StartList::Outcome::EmptyListFile;
            return list;
        }
    }
    for (const QString& name : names)
        list.paths << PathDefaults::Apply(name, missionFolder, QStringLiteral(".mis"));
    list.outcome = StartList::Outcome::Missions;
    return list;
}
