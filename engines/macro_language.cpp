#include "engines/macro_language.h"

#include "services/global_stores.h"
#include "engines/custom_engine.h"
#include "engines/mission_text.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "services/config_error_report.h"

#include <QHash>

#include <cmath>
#include <optional>
#include <vector>

namespace GlobalModule {

namespace {

const QString Module = QStringLiteral("GlobalModule");
const QString LineBreak = QStringLiteral("\r\n");
const QString VariablePrefix = QStringLiteral("{@MACVAR:");
const QString FunctionPrefix = QStringLiteral("{FX:");
const QString CallEnd = QStringLiteral(")}");

// A variable whose markers lead back to itself is cut at this depth at the latest.
constexpr int MaxNesting = 16;

QString Upper(const QString& text)
{
    return CommonModule::ToUpperCase(text);
}

// What one expansion shares between its variables: the page (upper-cased
// once), the engine, the store and the variables being expanded.
struct Expansion {
    const QString& page;
    const QString& pack;
    qint16 searchType;
    QStringList* errors;
    QStringList active; // upper-cased keys of the variables in progress
    std::optional<QString> upperPage;

    const QString& UpperPage()
    {
        if (!upperPage)
            upperPage = Upper(page);
        return *upperPage;
    }
    const ConfigStore& Store() const { return searchType == 3 ? EngineConfig() : SubmitterConfig(); }
    qint32 Kind() const { return searchType == 3 ? 0 : 1; }
    // The user's own engine (a search under its key): its variables are
    // defined in Custom.cfg, which the maker's definitions do not hold.
    bool Custom() const { return searchType == 3 && CustomEngine::IsKey(pack); }
    // A setting of a variable's definition (a key beginning with the engine
    // key): Custom.cfg's value for the user's own engine where the file holds
    // the key, otherwise the store's.
    QString Setting(const QString& key, const QString& defaultValue) const
    {
        QString own;
        if (Custom() && CustomEngine::OwnValue(key.mid(pack.size()), own))
            return own;
        return Store().Get(key, defaultValue).toString();
    }
};

QString VariableValue(Expansion& expansion, const QString& name, const QString& context);

// The most characters that the values of one expansion may add to its text
// (16 MB of text). A definition that would make more (a long value that
// repeats many times) gets empty values from there on.
constexpr qsizetype MaxExpansionSize = 8 * 1024 * 1024;

// Every "{@MacVar:" name "}" of the input replaced by the variable's value. The
// input is read once from left to right and a value, once inserted, is never
// read again: a page that holds the token of its own variable cannot make the
// text grow round after round. Each name (letter case ignored) is looked up
// once; its later occurrences take the same value.
QString ExpandVariables(Expansion& expansion, const QString& input, bool* allFound, const QString& context)
{
    if (allFound != nullptr)
        *allFound = true;
    const QString upperInput = Upper(input);
    QHash<QString, QString> values; // upper-cased name -> value
    QString text;
    bool tooLarge = false;
    qsizetype copied = 0;
    qsizetype scan = 0;
    while (true) {
        const qsizetype found = upperInput.indexOf(VariablePrefix, scan);
        if (found < 0)
            break;
        const qsizetype nameStart = found + VariablePrefix.size();
        const qsizetype close = input.indexOf(QLatin1Char('}'), nameStart);
        if (close < 0)
            break; // the rest stays as written
        const QString name = input.mid(nameStart, close - nameStart);
        const QString upperName = upperInput.mid(nameStart, close - nameStart);
        QString value;
        if (!name.isEmpty()) {
            const auto known = values.constFind(upperName);
            if (known != values.constEnd()) {
                value = *known;
            } else {
                value = VariableValue(expansion, name, context);
                values.insert(upperName, value);
            }
        }
        text += QStringView(input).mid(copied, found - copied);
        if (text.size() + value.size() > input.size() + MaxExpansionSize) {
            value.clear();
            tooLarge = true;
        }
        if (!name.isEmpty() && value.isEmpty() && allFound != nullptr)
            *allFound = false;
        text += value;
        copied = close + 1;
        scan = copied;
    }
    text += QStringView(input).mid(copied);
    if (tooLarge) {
        TraceScope trace(Module, QStringLiteral("Function ExpandMacroVariables"));
        trace.Error(AppError(Compat::InvalidArgumentError,
                             QStringLiteral("The macro variables would make a text of more than %1 characters; "
                                            "the values beyond that are left out")
                                 .arg(MaxExpansionSize),
                             Module));
    }
    return text;
}

void ReportMissingMarker(const Expansion& expansion, const QString& name, const QString& suffix,
                         const QString& context)
{
    const QString code = name.right(7) + suffix;
    if (expansion.errors != nullptr) {
        static const QString separator = QStringLiteral("(::)");
        expansion.errors->append(expansion.pack + separator + code + separator + context + separator
                                 + QString::number(expansion.Kind()) + separator);
    } else if (!expansion.Custom()) {
        SendConfigError(expansion.pack, code, context, expansion.Kind());
    }
}

// The marker lines of a definition value: up to the first empty line, with
// their character codes expanded, in upper case.
QStringList MarkerLines(const QString& markers)
{
    QStringList lines;
    for (const QString& line : markers.split(LineBreak)) {
        if (line.isEmpty())
            break;
        lines << Upper(MissionModule::ExpandCharCodes(line));
    }
    return lines;
}

QString VariableValue(Expansion& expansion, const QString& name, const QString& context)
{
    TraceScope trace(Module, QStringLiteral("Function GetMacroVariableValue"),
                     {{QStringLiteral("sMacro"), name}, {QStringLiteral("sEnginePackName"), expansion.pack}});
    try {
        const QString key = expansion.pack + QStringLiteral("MacVar") + name;
        const QString activeKey = Upper(key);
        if (expansion.active.contains(activeKey) || expansion.active.size() >= MaxNesting) {
            trace.Error(AppError(Compat::InvalidArgumentError,
                                 QStringLiteral("The macro variable %1 refers to itself").arg(name), Module));
            return {};
        }
        expansion.active.append(activeKey);
        struct Pop {
            QStringList& list;
            ~Pop() { list.removeLast(); }
        } pop{expansion.active};

        const QString emptyContext;
        const QString beginMarkers =
            ExpandVariables(expansion, expansion.Setting(key + QStringLiteral("BeginString"), QString()), nullptr,
                            emptyContext);
        const QString endMarkers = ExpandVariables(
            expansion, expansion.Setting(key + QStringLiteral("EndString"), QString()), nullptr, emptyContext);
        const QString stripList = ExpandVariables(
            expansion, expansion.Setting(key + QStringLiteral("StripString"), QString()), nullptr, emptyContext);
        const bool reportOff = expansion.Setting(key + QStringLiteral("AER"), QStringLiteral("-1"))
                               == QStringLiteral("0");

        if (beginMarkers.isEmpty() || endMarkers.isEmpty())
            return {};

        const QString& upperPage = expansion.UpperPage();
        qsizetype valueStart = -1;
        for (const QString& marker : MarkerLines(beginMarkers)) {
            const qsizetype found = upperPage.indexOf(marker);
            if (found >= 0) {
                valueStart = found + marker.size();
                break;
            }
        }
        if (valueStart < 0) {
            if (!reportOff)
                ReportMissingMarker(expansion, name, QStringLiteral("_BS"), context);
            return {};
        }

        qsizetype valueEnd = -1;
        for (const QString& marker : MarkerLines(endMarkers)) {
            const qsizetype found = upperPage.indexOf(marker, valueStart);
            if (found >= 0 && (valueEnd < 0 || found < valueEnd))
                valueEnd = found;
        }
        if (valueEnd < 0) {
            if (!reportOff)
                ReportMissingMarker(expansion, name, QStringLiteral("_ES"), context);
            return {};
        }

        QString value = expansion.page.mid(valueStart, valueEnd - valueStart);
        if (!stripList.isEmpty())
            value = MissionModule::ApplyReplaceList(Upper(stripList), value);
        return value;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return {};
    }
}

// True when the sign at i belongs to an exponent ("1E+20"), not an operator.
bool IsExponentSign(const QString& text, qsizetype segmentStart, qsizetype i)
{
    if (i - 2 < segmentStart || i + 1 >= text.size())
        return false;
    const QChar e = text[i - 1].toUpper();
    const QChar before = text[i - 2];
    const QChar after = text[i + 1];
    return (e == u'E' || e == u'D') && (before.isDigit() || before == u'.') && after.isDigit()
           && !text.mid(segmentStart, i - segmentStart).trimmed().startsWith(QLatin1Char('&'));
}

[[noreturn]] void RaiseDivisionByZero(const QString& equation)
{
    throw AppError(Compat::DivisionByZeroError,
                   QStringLiteral("Division by zero in the engine definition expression \"%1\"").arg(equation),
                   QStringLiteral("GlobalModule.EvalEquation"));
}

[[noreturn]] void RaiseOverflow(const QString& equation)
{
    throw AppError(Compat::OverflowError,
                   QStringLiteral("Overflow in the engine definition expression \"%1\"").arg(equation),
                   QStringLiteral("GlobalModule.EvalEquation"));
}

// Brackets nested deeper than this make the expression an error instead of
// using up the stack.
constexpr int MaxBracketDepth = 256;

// For each "(" of the text the position of its own ")", -1 for the other
// characters and for a "(" that is never closed.
std::vector<qsizetype> MatchBrackets(const QString& text)
{
    std::vector<qsizetype> match(static_cast<size_t>(text.size()), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'(') {
            open.push_back(i);
        } else if (text[i] == u')' && !open.empty()) {
            match[static_cast<size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    return match;
}

bool IsBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r';
}

// The value of text[from, to): operators strictly left to right, no
// precedence. An operand is the number read from the text between two
// operators, or the value of a bracket that stands alone between them; a
// bracket is evaluated first and used as a number, so "10-(2-5)" is 13. A
// bracket with other text beside it in one operand ("2(3)") is written out as
// a number and read with that text.
double EvalRange(const QString& text, qsizetype from, qsizetype to, const std::vector<qsizetype>& match,
                 const QString& equation, int depth)
{
    if (depth > MaxBracketDepth)
        RaiseOverflow(equation);
    double result = 0;
    bool first = true;
    QChar pending;
    qsizetype segmentStart = from;
    QString operandText;
    int brackets = 0;
    bool otherText = false;
    double bracketValue = 0;
    auto combine = [&]() {
        double operand = 0;
        if (brackets == 1 && !otherText) {
            operand = bracketValue;
        } else {
            try {
                operand = Compat::Val(operandText);
            } catch (const AppError&) {
                RaiseOverflow(equation);
            }
        }
        operandText.clear();
        brackets = 0;
        otherText = false;
        if (first) {
            result = operand;
            first = false;
            return;
        }
        switch (pending.unicode()) {
        case u'+':
            result += operand;
            break;
        case u'-':
            result -= operand;
            break;
        case u'*':
            result *= operand;
            break;
        case u'/':
            if (operand == 0)
                RaiseDivisionByZero(equation);
            result /= operand;
            break;
        default:
            break;
        }
        if (!std::isfinite(result))
            RaiseOverflow(equation);
    };
    for (qsizetype i = from; i < to; ++i) {
        const QChar ch = text[i];
        const qsizetype close = ch == u'(' ? match[static_cast<size_t>(i)] : -1;
        if (close >= 0 && close < to) {
            bracketValue = EvalRange(text, i + 1, close, match, equation, depth + 1);
            operandText += Compat::NumberToText(bracketValue, QLatin1Char('.'));
            ++brackets;
            i = close;
            if (i == to - 1)
                combine();
            continue;
        }
        const bool isOperator = (ch == u'+' || ch == u'-' || ch == u'*' || ch == u'/')
                                && !((ch == u'+' || ch == u'-') && IsExponentSign(text, segmentStart, i));
        if (isOperator) {
            combine();
            pending = ch;
            segmentStart = i + 1;
            continue;
        }
        operandText += ch;
        otherText = otherText || !IsBlank(ch);
        if (i == to - 1)
            combine();
    }
    return result;
}

} // namespace

QString ExpandMacros(const QString& text, const QString& sFileContents, const QString& sEnginePackName,
                     qint16 nSearchType, bool* allFound, const QString& context, QStringList* errors)
{
    // Every variable and every call begins with "{": a text without one (most
    // markers) is only cut into its lines, without the page or the store.
    if (!text.contains(QLatin1Char('{'))) {
        if (allFound != nullptr)
            *allFound = true;
        if (!text.contains(LineBreak))
            return text;
        QString joined;
        for (const QStringView line : QStringView(text).tokenize(LineBreak, Qt::SkipEmptyParts)) {
            if (!joined.isEmpty())
                joined += LineBreak;
            joined += line;
        }
        return joined.isEmpty() ? text : joined;
    }
    Expansion expansion{sFileContents, sEnginePackName, nSearchType, errors, {}, std::nullopt};
    const QString expanded = ExpandVariables(expansion, text, allFound, context);

    QString joined;
    for (const QString& line : expanded.split(LineBreak)) {
        if (line.isEmpty())
            continue;
        const QString result = ExpandMacroFunctions(line);
        if (joined.isEmpty()) {
            joined = result;
        } else {
            joined += LineBreak;
            joined += result;
        }
    }
    return joined.isEmpty() ? expanded : joined;
}

QString ExpandMacroVariables(const QString& text, const QString& sFileContents, const QString& sEnginePackName,
                             qint16 nSearchType, bool* allFound, const QString& context, QStringList* errors)
{
    Expansion expansion{sFileContents, sEnginePackName, nSearchType, errors, {}, std::nullopt};
    return ExpandVariables(expansion, text, allFound, context);
}

QString GetMacroVariableValue(const QString& sMacro, const QString& sEnginePackName, const QString& sFileContents,
                              qint16 nSearchType, const QString& context, QStringList* errors)
{
    Expansion expansion{sFileContents, sEnginePackName, nSearchType, errors, {}, std::nullopt};
    return VariableValue(expansion, sMacro, context);
}

QString ExpandMacroFunctions(const QString& input)
{
    QString line = input;
    while (true) {
        const qsizetype call = Upper(line).indexOf(FunctionPrefix);
        if (call < 0)
            break;
        const qsizetype paren = line.indexOf(QLatin1Char('('), call + FunctionPrefix.size());
        if (paren < 0)
            break;
        const QString name = Upper(line.mid(call + FunctionPrefix.size(), paren - call - FunctionPrefix.size()).trimmed());
        qint32 endPosition = -1;
        QString arguments = ExtractArgList(Upper(line.mid(paren + 1)), endPosition);
        if (endPosition <= 0)
            break; // a call that is never closed: the rest stays as written
        if (arguments.contains(FunctionPrefix))
            arguments = ExpandMacroFunctions(arguments);

        QString result;
        if (name == QStringLiteral("EVAL"))
            result = Compat::NumberToText(EvalEquation(arguments), QLatin1Char('.'));
        else if (name == QStringLiteral("ISTRUE"))
            result = IsTrue(arguments) ? QStringLiteral("<True>") : QStringLiteral("<False>");
        // Any other name: the call gives empty text.

        const qsizetype callEnd = paren + endPosition + CallEnd.size();
        line = line.left(call) + result + line.mid(callEnd);
    }
    return line;
}

QString ExtractArgList(const QString& sLine, qint32& endPosition)
{
    const QString upper = Upper(sLine);
    qsizetype position = 0;
    int depth = 0;
    while (true) {
        const qsizetype nextCall = upper.indexOf(FunctionPrefix, position);
        const qsizetype nextEnd = sLine.indexOf(CallEnd, position);
        if (nextEnd < 0) {
            if (nextCall < 0 && depth == 0)
                return {};
            TraceScope trace(Module, QStringLiteral("Function ExtractArgList"), {{QStringLiteral("sLine"), sLine}});
            trace.Error(Compat::InvalidArgumentError, QStringLiteral("A macro function call is not closed by \")}\""));
            endPosition = 0;
            return {};
        }
        if (nextCall >= 0 && nextCall < nextEnd) {
            ++depth;
            position = nextCall + FunctionPrefix.size();
            continue;
        }
        if (depth == 0) {
            endPosition = static_cast<qint32>(nextEnd + 1);
            return sLine.left(nextEnd);
        }
        --depth;
        position = nextEnd + CallEnd.size();
    }
}

double EvalEquation(const QString& sEquation)
{
    return EvalRange(sEquation, 0, sEquation.size(), MatchBrackets(sEquation), sEquation, 0);
}

bool IsTrue(const QString& sExpression)
{
    try {
        const qsizetype open = sExpression.indexOf(QLatin1Char('{'));
        if (open < 0)
            return false;
        const qsizetype close = sExpression.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            return false;
        const QString left = sExpression.left(open).trimmed();
        const QString op = sExpression.mid(open + 1, close - open - 1).trimmed();
        const QString right = sExpression.mid(close + 1).trimmed();
        if (left.isEmpty() || op.isEmpty() || right.isEmpty())
            return false;
        if (op == QStringLiteral("="))
            return Upper(left) == Upper(right);
        if (op == QStringLiteral(">"))
            return Compat::Val(left) > Compat::Val(right);
        if (op == QStringLiteral("<"))
            return Compat::Val(left) < Compat::Val(right);
        return false;
    } catch (const AppError&) {
        return false;
    }
}

qint32 AscWUnsigned(const QString& text)
{
    return text.isEmpty() ? 0 : text.front().unicode();
}

qint32 AscUnsigned(const QString& text)
{
    if (text.isEmpty())
        throw AppError(Compat::InvalidArgumentError, QStringLiteral("Invalid procedure call or argument"),
                       QStringLiteral("GlobalModule.AscUnsigned"));
    const QString first = text.front().isHighSurrogate() && text.size() > 1 ? text.left(2) : text.left(1);
    const QByteArray bytes = TextCodec::Encode(first, TextCodec::Windows1252);
    if (bytes.isEmpty())
        return 0;
    if (bytes.size() >= 2)
        return (static_cast<quint8>(bytes[0]) << 8) | static_cast<quint8>(bytes[1]);
    return static_cast<quint8>(bytes[0]);
}

} // namespace GlobalModule
