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

namespace SubmissionString {

namespace {

QString Setting(const QString& packName, const QString& name, const QString& defaultValue = {})
{
    return GlobalModule::SubmitterConfig().Get(packName + name, defaultValue).toString();
}

// Both forms of the encoder give what a server's form decoding turns back
// into the value: blanks go as %20.
QString Encoded(const QString& text)
{
    return CommonProcs::UrlEncode(text);
}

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

void FillKeywords(QString& text, const QString& packName, const QString& keywords)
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
        Fill(text, QStringLiteral("{@Keyword") + QString::number(n) + QLatin1Char('}'), Encoded(keyword));
    }
    Fill(text, QStringLiteral("{@Keywords}"), Encoded(joined));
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

} // namespace

QString Build(const QString& pattern, const QString& packName, const QString& page, const QString& engineName,
              const SubmissionValues& values, const RandomSource& random)
{
    QString text = pattern;
    Fill(text, QStringLiteral("{@PageURL}"), Encoded(page));
    Fill(text, QStringLiteral("{@Email}"), Encoded(values.Email));
    Fill(text, QStringLiteral("{@IPAddress}"), values.IPAddress);
    FillRandomNumbers(text, random);
    Fill(text, QStringLiteral("{@WebSiteTitle}"), Encoded(values.WebSiteTitle));
    Fill(text, QStringLiteral("{@Telephone}"), Encoded(values.Telephone));

    const QStringList words = values.Name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? QString() : words.first();
    const QString last = words.size() >= 2 ? words.last() : QString();
    Fill(text, QStringLiteral("{@Name}"), Encoded(first + QLatin1Char(' ') + last));
    Fill(text, QStringLiteral("{@FirstName}"), Encoded(first));
    Fill(text, QStringLiteral("{@LastName}"), Encoded(last));
    // The engine's own account, for engines that take it with every submission.
    Fill(text, QStringLiteral("{@LogInUserName}"), Encoded(values.LogInUserName));
    Fill(text, QStringLiteral("{@LogInPassword}"), Encoded(values.LogInPassword));

    const QString special = Setting(packName, QStringLiteral("SpecialCGIEncode"));
    for (const QChar c : special) {
        const QByteArray bytes = TextCodec::Encode(QString(c));
        const qint32 code = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.at(0));
        text.replace(c, QLatin1Char('%') + CommonProcs::HexText(static_cast<quint64>(code), 2));
    }

    if (!values.NeedExtendedData)
        return text;

    Fill(text, QStringLiteral("{@Language}"), Encoded(Mapped(packName, QStringLiteral("LanguageMap"), values.Language)));
    Fill(text, QStringLiteral("{@Country}"), Encoded(Mapped(packName, QStringLiteral("CountryMap"), values.Country)));
    Fill(text, QStringLiteral("{@Company}"), Encoded(values.Company));
    Fill(text, QStringLiteral("{@Address}"), Encoded(values.Address));
    Fill(text, QStringLiteral("{@City}"), Encoded(values.City));
    Fill(text, QStringLiteral("{@State}"), Encoded(values.State));
    Fill(text, QStringLiteral("{@Zip}"), Encoded(values.Zip));
    Fill(text, QStringLiteral("{@Fax}"), Encoded(values.Fax));

    const QString adult = Setting(packName, QStringLiteral("AdultContent"), QStringLiteral("Y|N"));
    const qsizetype bar = adult.indexOf(QLatin1Char('|'));
    const QString adultValue = values.AdultContent ? (bar < 0 ? adult : adult.left(bar))
                                                   : (bar < 0 ? QString() : adult.mid(bar + 1));
    Fill(text, QStringLiteral("{@AdultContent}"), Encoded(adultValue));
    Fill(text, QStringLiteral("{@WebSiteType}"),
         Encoded(Mapped(packName, QStringLiteral("WebSiteTypeMap"), values.WebSiteType)));
    Fill(text, QStringLiteral("{@UserName}"), Encoded(values.UserName));
    Fill(text, QStringLiteral("{@Password}"), Encoded(values.Password));
    FillKeywords(text, packName, values.Keywords);
    Fill(text, QStringLiteral("{@Description}"), Encoded(values.Description));
    const QString category = values.Categories.LookupString(engineName, true);
    Fill(text, QStringLiteral("{@Category}"), Encoded(SubmitterShared::SplitAlias(category, false)));
    return text;
}

QString FillLogInRequest(const QString& request, const QString& userName, const QString& password,
                         const QString& patternReplace)
{
    QString text = request;
    Fill(text, QStringLiteral("{@UserName}"), Encoded(userName));
    Fill(text, QStringLiteral("{@Password}"), Encoded(password));
    return MissionModule::ApplyReplaceList(patternReplace, text);
}

} // namespace SubmissionString
