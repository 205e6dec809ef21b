#include "core/validate.h"

#include "platform/common_procs.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "platform/prompt.h"


namespace {

const QString kModule = QStringLiteral("Validate");

std::function<void()>& BeepHook()
{
    static std::function<void()> hook;
    return hook;
}

// The application's beep, installed by the window layer; none without windows.
std::function<void()>& DefaultBeep()
{
    static std::function<void()> beep;
    return beep;
}

// Blanks removed from both ends (only blanks, as the field rules mean).
QString TrimBlanks(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// A control character or an angle bracket has no place in an address that
// becomes part of an SMTP command or a mail header.
bool HoldsForbidden(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029
            || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return true;
    }
    return false;
}

QString Localized(qint32 id, const QString& english)
{
    return CommonModule::GetLocalizedString(id, english);
}

QString InvalidFieldTitle()
{
    return Localized(7506, QStringLiteral("Invalid Field"));
}

// The form test of one address taken from a field line.
bool AddressFormValid(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0 || at == 0 || at == address.size() - 1)
        return false;
    if (address.contains(QLatin1Char(' ')))
        return false;
    if (address.indexOf(QLatin1Char('.'), at + 1) < 0)
        return false;
    return !HoldsForbidden(address);
}

// The standard form of a valid line; empty when the line is not valid.
QString CheckedLine(const QString& line, bool namesAllowed)
{
    const qsizetype open = namesAllowed ? line.indexOf(QLatin1Char('<')) : -1;
    QString address;
    if (open >= 0) {
        const qsizetype close = line.indexOf(QLatin1Char('>'), open);
        address = TrimBlanks(close >= 0 ? line.mid(open + 1, close - open - 1) : line.mid(open + 1));
    } else {
        address = TrimBlanks(line);
    }
    if (!AddressFormValid(address))
        return {};
    // The display name goes into a mail header as well.
    if (HoldsForbidden(line.left(qMax<qsizetype>(open, 0))))
        return {};
    if (open < 0)
        return address;
    QString name = TrimBlanks(line.left(open));
    if (name.isEmpty())
        return address;
    const qsizetype quote = name.indexOf(QLatin1Char('"'), 1);
    if (quote >= 1 && quote < name.size() - 1) {
        name.replace(QLatin1Char('"'), QLatin1Char(' '));
        name = TrimBlanks(name);
    }
    if (!name.startsWith(QLatin1Char('"')))
        name.prepend(QLatin1Char('"'));
    if (!name.endsWith(QLatin1Char('"')) || name.size() == 1)
        name.append(QLatin1Char('"'));
    return name + QStringLiteral(" <") + address + QLatin1Char('>');
}

} // namespace

namespace Validate {

QString ExampleAddress()
{
    return QStringLiteral("name@example.com");
}

bool ValidateEmail(const QVariant& Email, bool silent)
{
    TraceScope trace(kModule, QStringLiteral("Function ValidateEmail"),
                     {{QStringLiteral("Email"), Email}, {QStringLiteral("silent"), silent}});
    try {
        const QString text = Email.toString();
        const QString trimmed = TrimBlanks(text);
        const qsizetype at = text.indexOf(QLatin1Char('@'));
        const bool valid = at > 0 && at != text.size() - 1 && !trimmed.contains(QLatin1Char(' '))
                           && trimmed.contains(QLatin1Char('.')) && !HoldsForbidden(text);
        if (!valid && !silent) {
            Prompt::Message(Localized(1501, QStringLiteral("'E-mail' does not have the form of a valid E-mail "
                                                           "address. Please enter the email address in standard "
                                                           "Internet form of "))
                                + ExampleAddress() + QLatin1Char('.'),
                            PromptButtons::Ok, PromptIcon::Information, InvalidFieldTitle());
        }
        return valid;
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

bool ValidateEmailAddresses(EmailTextBox& textBox, bool namesAllowed, bool silent, qint32 kind)
{
    TraceScope trace(kModule, QStringLiteral("Function ValidateEmailAddresses"),
                     {{QStringLiteral("namesAllowed"), namesAllowed},
                      {QStringLiteral("silent"), silent},
                      {QStringLiteral("kind"), kind}});
    QString emptyMessage;
    int badStart = -1;
    int badLength = 0;
    try {
        QStringList lines;
        if (!textBox.Text().isEmpty()) {
            QString text = textBox.Text();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                const QString trimmed = TrimBlanks(line);
                if (!trimmed.isEmpty())
                    lines << trimmed;
            }
            textBox.SetText(lines.join(QStringLiteral("\r\n")));
        }
        // A field of nothing but blanks is as empty as an empty one.
        if (lines.isEmpty()) {
            if (kind == ToField)
                emptyMessage = Localized(9916, QStringLiteral("You must specify the To E-mail address."));
            else if (kind == FromField)
                emptyMessage = Localized(9894, QStringLiteral("You must specify the From E-mail address."));
            else
                emptyMessage = Localized(9893, QStringLiteral("You must specify the E-mail address."));
        } else {
            QStringList rewritten;
            int offset = 0;
            for (const QString& line : lines) {
                const QString checked = CheckedLine(line, namesAllowed);
                if (checked.isEmpty()) {
                    badStart = offset;
                    badLength = int(line.size());
                    break;
                }
                rewritten << checked;
                offset += int(line.size()) + 2;
            }
            if (badStart < 0) {
                textBox.SetText(rewritten.join(QStringLiteral("\r\n")));
                return true;
            }
        }
    } catch (const std::exception&) {
        // Any unexpected failure counts as a failed check.
    }

    if (silent)
        return false;
    QString message = emptyMessage;
    if (message.isEmpty()) {
        if (kind == FromField)
            message = Localized(9830, QStringLiteral("The From E-mail address does not have the form of a valid "
                                                     "E-mail address."));
        else if (kind == ToField)
            message = Localized(9817, QStringLiteral("The To E-mail address does not have the form of a valid "
                                                     "E-mail address."));
        else
            message = Localized(9802, QStringLiteral("The E-mail address does not have the form of a valid "
                                                     "E-mail address."));
        message += QLatin1Char(' ');
        const QString lead = QStringLiteral("Please enter the E-mail address in standard Internet form of ");
        if (namesAllowed) {
            message += Localized(9800, lead + ExampleAddress() + QStringLiteral(" or \"Your Name\" <")
                                           + ExampleAddress() + QStringLiteral(">."));
        } else {
            message += Localized(9798, lead + ExampleAddress() + QLatin1Char('.'));
        }
    }
    Prompt::Message(message, PromptButtons::Ok, PromptIcon::Information, InvalidFieldTitle());
    try {
        if (badStart >= 0)
            textBox.Select(badStart, badLength);
        else
            textBox.Select(0, 0);
        textBox.Focus();
    } catch (const std::exception&) {
    }
    return false;
}

void ValidateKeysWithCodes(qint16& KeyAscii, const QString& codes)
{
    if (codes.contains(QLatin1String("[NOINPUT]")) && KeyAscii != 3 && KeyAscii != 9)
        KeyAscii = 0;
    if (codes.contains(QLatin1String("[CAPS]"))) {
        const QString upper = CommonModule::ToUpperCase(QString(QChar(ushort(KeyAscii))));
        KeyAscii = qint16(upper.at(0).unicode());
    }
    const bool digit = KeyAscii >= 48 && KeyAscii <= 57;
    if (codes.contains(QLatin1String("[NUM]")) && !digit && KeyAscii != 8) {
        Beep();
        KeyAscii = 0;
    }
    const bool digitNow = KeyAscii >= 48 && KeyAscii <= 57;
    if (codes.contains(QLatin1String("[CC]")) && !digitNow && KeyAscii != 8 && KeyAscii != '-'
        && KeyAscii != 32) {
        Beep();
        KeyAscii = 0;
    }
}

void Beep()
{
    if (BeepHook())
        BeepHook()();
    else if (DefaultBeep())
        DefaultBeep()();
}

void SetBeepHook(std::function<void()> hook)
{
    BeepHook() = std::move(hook);
}

void SetDefaultBeep(std::function<void()> beep)
{
    DefaultBeep() = std::move(beep);
}

QVariant GetParam(const QString& cTag, const QString& cKeyword, const QString& Delimiters)
{
    TraceScope trace(kModule, QStringLiteral("Function GetParam"),
                     {{QStringLiteral("cTag"), cTag},
                      {QStringLiteral("cKeyword"), cKeyword},
                      {QStringLiteral("Delimiters"), Delimiters}});
    try {
        if (Delimiters.isEmpty())
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("GetParam"));
        const QChar opening = Delimiters.front();
        const QChar closing = Delimiters.back();
        const QString upperTag = CommonModule::ToUpperCase(cTag);
        const QString sought = CommonModule::ToUpperCase(cKeyword) + opening;
        const qsizetype keyword = upperTag.indexOf(sought);
        if (keyword < 0)
            return QVariant(QString(QLatin1String("")));
        const qsizetype valueStart = keyword + sought.size();
        // Looked for behind the opening delimiter, which may be the same character.
        const qsizetype end = upperTag.indexOf(closing, valueStart);
        if (end < 0) {
            Prompt::Message(CommonProcs::FillPlaceholders(
                Localized(1500, QStringLiteral("Please use closing %1 character on keyword: %2")),
                {QStringLiteral("%1"), QString(closing), QStringLiteral("%2"), cKeyword}));
            return QVariant();
        }
        return QVariant(cTag.mid(valueStart, end - valueStart));
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
        return QVariant();
    }
}

qint32 FindTagEnd(const QString& text, qint32 start)
{
    if (start <= 0)
        return 0;
    qint32 from = start + 1;
    while (true) {
        const qint32 found = CommonProcs::FindAnyOf(text, QStringLiteral(">'\""), from);
        if (found <= 0)
            return 0;
        const QChar c = text.at(found - 1);
        if (c == QLatin1Char('>'))
            return found;
        const qsizetype closing = text.indexOf(c, found);
        if (closing < 0)
            return 0;
        from = qint32(closing) + 2;
    }
}

} // namespace Validate
