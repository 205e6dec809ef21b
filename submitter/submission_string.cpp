#include "submitter/submission_string.h"

#include "engines/mission_text.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/text_codec.h"
#include "services/compat.h"
#include "services/global_stores.h"
#include "submitter/submission_values.h"
#include "submitter/submitter_shared.h"

#include <QRandomGenerator>
#include <cctype>

namespace SubmissionString {

namespace {

QString Setting(const QString& packName, const QString& name, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(packName + name, defaultValue).toString();
}

// The values of one request, encoded in the engine's code page as a
// browser encodes a form's: a server's form decoding turns them back into
// the value (blanks go as %20). A value the code page cannot hold is never
// sent with "?" in its place: the first such field is named in the refusal.
class Encoder {
public:
    Encoder(qint32 codePage, QString* refusal)
        : m_codePage(codePage > 0 && TextCodec::IsKnownCodePage(codePage) ? codePage : TextCodec::Utf8),
          m_refusal(refusal)
    {
    }
    QString operator()(const QString& field, const QString& value)
    {
        const QByteArray bytes = TextCodec::Encode(value, m_codePage);
        if (TextCodec::Decode(bytes, m_codePage) != value && m_refusal != nullptr && m_refusal->isEmpty())
            *m_refusal = QStringLiteral("%1 holds a character that the engine's code page (%2) cannot hold, so the "
                                        "page was not sent; the engine's definition names its code page in CodePage.")
                             .arg(field, CodePageName());
        return CommonProcs::UrlEncode(value, false, QString(), m_codePage);
    }
    qint32 CodePage() const { return m_codePage; }
    QString CodePageName() const { return TextCodec::IconvName(m_codePage).toLower(); }

private:
    qint32 m_codePage;
    QString* m_refusal;
};

void Fill(QString& text, const QString& field, const QString& value)
{
    text.replace(field, value, Qt::CaseSensitive);
}

QString Mapped(const QString& packName, const QString& mapKey, const QString& value)
{
    CMapString map;
    map.SetSorted(true);
    map.SetMapString(Setting(packName, mapKey));
    return map.LookupString(value, true);
}

void FillRandomNumbers(QString& text, const RandomSource& random)
{
    static const QString Token = QStringLiteral("{@RandomNumber:");
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(Token, from, Qt::CaseSensitive);
        if (start < 0)
            return;
        const qsizetype close = text.indexOf(QLatin1Char('}'), start + Token.size());
        const QString bounds = close < 0 ? QString() : text.mid(start + Token.size(), close - start - Token.size());
        const qsizetype dash = bounds.indexOf(QLatin1Char('-'));
        if (close < 0 || dash < 0) {
            // Left as written; the search goes on behind it.
            from = start + Token.size();
            continue;
        }
        const double low = Compat::Val(bounds.left(dash));
        const double high = Compat::Val(bounds.mid(dash + 1));
        const float u = static_cast<float>(random ? random() : QRandomGenerator::global()->generateDouble());
        double value = low + (high - low) * static_cast<double>(u);
        if (value > high)
            value -= low;
        text.replace(start, close - start + 1, Compat::NumberToText(value, TextCodec::DecimalSeparator().at(0)));
        from = 0;
    }
}

void FillKeywords(QString& text, const QString& packName, const QString& keywords, Encoder& encode)
{
    qint32 limit = static_cast<qint32>(Compat::Val(Setting(packName, QStringLiteral("MaxKeywords"), QStringLiteral("0"))));
    if (limit == 0)
        limit = 32767;
    const QString separator = Setting(packName, QStringLiteral("KeywordsDelimiter"), QStringLiteral(","));
    QString joined;
    qint32 n = 0;
    const QStringList lines = keywords.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.isEmpty())
            break;
        if (++n > limit)
            break;
        const QString keyword = line.trimmed();
        if (keyword.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += separator;
        joined += keyword;
        const QString field = QStringLiteral("{@Keyword") + QString::number(n) + QLatin1Char('}');
        if (text.contains(field))
            Fill(text, field, encode(QStringLiteral("The keyword ") + field, keyword));
    }
    if (text.contains(QStringLiteral("{@Keywords}")))
        Fill(text, QStringLiteral("{@Keywords}"), encode(QStringLiteral("The keywords ({@Keywords})"), joined));
    // The numbered fields no keyword filled.
    static const QString Numbered = QStringLiteral("{@Keyword");
    qsizetype at = 0;
    while ((at = text.indexOf(Numbered, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), at);
        if (close < 0)
            break;
        text.remove(at, close - at + 1);
    }
}

// The page's address as a URL carries it: a blank, a control character, a
// stray "%" and the other ASCII characters an address may not hold raw are
// percent-encoded (UTF-8), so that the engine's decoding of the field gives
// back a valid address. What is already an escape stays one, and letters
// beyond ASCII stay letters (the form encoding sends them in the code page).
QString AsUrl(const QString& page)
{
    static const QLatin1String Unsafe(" \"<>\\^`{|}");
    const auto isHex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()) != 0; };
    QString url;
    url.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page.at(i);
        const bool strayPercent =
            c == QLatin1Char('%') && !(i + 2 < page.size() && isHex(page.at(i + 1)) && isHex(page.at(i + 2)));
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || Unsafe.contains(c) || strayPercent)
            url += QLatin1Char('%') + CommonProcs::HexText(c.unicode(), 2);
        else
            url += c;
    }
    return url;
}

// The first "{@Name}" field of the text, "" when none is left.
QString LeftPlaceholder(const QString& text)
{
    qsizetype at = text.indexOf(QLatin1String("{@"));
    while (at >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), at + 2);
        if (close < 0)
            return {};
        const QStringView name = QStringView(text).mid(at + 2, close - at - 2);
        if (!name.isEmpty() && name.at(0).isLetter())
            return text.mid(at, close - at + 1);
        at = text.indexOf(QLatin1String("{@"), at + 2);
    }
    return {};
}

} // namespace

QString Build(const QString& pattern, const QString& packName, const QString& page, const QString& engineName,
              const SubmissionValues& values, qint32 codePage, QString* refusal, const RandomSource& random)
{
    Encoder encode(codePage, refusal);
    QString text = pattern;
    // Each field is encoded only where the request holds it.
    const auto fill = [&](const char* field, const char* label, const QString& value) {
        const QString name = QLatin1String(field);
        if (text.contains(name))
            Fill(text, name, encode(QLatin1String(label) + QStringLiteral(" (") + name + QLatin1Char(')'), value));
    };
    fill("{@PageURL}", "The page's address", AsUrl(page));
    fill("{@Email}", "The e-mail address", values.Email);
    Fill(text, QStringLiteral("{@IPAddress}"), values.IPAddress);
    FillRandomNumbers(text, random);
    fill("{@WebSiteTitle}", "The site's title", values.WebSiteTitle);
    fill("{@Telephone}", "The telephone number", values.Telephone);

    const QStringList words = values.Name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? QString() : words.first();
    const QString last = words.size() >= 2 ? words.last() : QString();
    fill("{@Name}", "The name", first + QLatin1Char(' ') + last);
    fill("{@FirstName}", "The first name", first);
    fill("{@LastName}", "The last name", last);
    // The engine's own account, for engines that take it with every submission.
    fill("{@LogInUserName}", "The engine log-in's user name", values.LogInUserName);
    fill("{@LogInPassword}", "The engine log-in's password", values.LogInPassword);

    const QString special = Setting(packName, QStringLiteral("SpecialCGIEncode"));
    for (const QChar c : special) {
        const QByteArray bytes = TextCodec::Encode(QString(c), encode.CodePage());
        QString escaped;
        for (const char byte : bytes)
            escaped += QLatin1Char('%') + CommonProcs::HexText(static_cast<quint64>(static_cast<unsigned char>(byte)), 2);
        text.replace(c, escaped);
    }

    // The fields of extended data are filled whether or not an engine of the
    // run asks for it: a request never goes with a field's name in it.
    fill("{@Language}", "The language", Mapped(packName, QStringLiteral("LanguageMap"), values.Language));
    fill("{@Country}", "The country", Mapped(packName, QStringLiteral("CountryMap"), values.Country));
    fill("{@Company}", "The company", values.Company);
    fill("{@Address}", "The address", values.Address);
    fill("{@City}", "The city", values.City);
    fill("{@State}", "The state", values.State);
    fill("{@Zip}", "The postal code", values.Zip);
    fill("{@Fax}", "The fax number", values.Fax);

    const QString adult = Setting(packName, QStringLiteral("AdultContent"), QStringLiteral("Y|N"));
    const qsizetype bar = adult.indexOf(QLatin1Char('|'));
    const QString adultValue = values.AdultContent ? (bar < 0 ? adult : adult.left(bar))
                                                   : (bar < 0 ? QString() : adult.mid(bar + 1));
    fill("{@AdultContent}", "The adult-content value", adultValue);
    fill("{@WebSiteType}", "The site's type", Mapped(packName, QStringLiteral("WebSiteTypeMap"), values.WebSiteType));
    fill("{@UserName}", "The site's user name", values.UserName);
    fill("{@Password}", "The site's password", values.Password);
    FillKeywords(text, packName, values.Keywords, encode);
    fill("{@Description}", "The description", values.Description);
    const QString category = values.Categories.LookupString(engineName, true);
    fill("{@Category}", "The category", SubmitterShared::SplitAlias(category, false));
    // A field the mission has no value for is never sent as its own name.
    const QString left = LeftPlaceholder(text);
    if (!left.isEmpty() && refusal != nullptr && refusal->isEmpty())
        *refusal = QStringLiteral("The engine's request asks for %1, which this mission has no value for, so the page "
                                  "was not sent.")
                       .arg(left);
    return text;
}

QString FillLogInRequest(const QString& request, const QString& userName, const QString& password,
                         const QString& patternReplace, qint32 codePage, QString* refusal)
{
    Encoder encode(codePage, refusal);
    QString text = request;
    Fill(text, QStringLiteral("{@UserName}"), encode(QStringLiteral("The log-in's user name ({@UserName})"), userName));
    Fill(text, QStringLiteral("{@Password}"), encode(QStringLiteral("The log-in's password ({@Password})"), password));
    return MissionModule::ApplyReplaceList(patternReplace, text);
}

} // namespace SubmissionString
