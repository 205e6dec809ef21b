/*
 * Plays the keyword research service with three routes that all lead to Answer, each with its own
 * Call value. Answer first gives out the trouble a test has chosen, then checks the partner's
 * credentials, then serves a user's basket by uid, or checks the member's name and password from
 * the posted form and serves the project list or one project's keywords. The answers are plain
 * lines with fields parted by "|".
 */
#include "tests/support/keyword_research_peer.h"

#include <QUrlQuery>

namespace {

enum Call { UserBasket, MemberProjects, MemberBasket };

// Plus signs become spaces before the percent codes are decoded; the other way round an encoded
// plus would be lost. "a+b%2Bc" gives "a b+c".
QString FieldValue(const QByteArray& encoded)
{
    QByteArray bytes = encoded;
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

KeywordResearchPeer::KeywordResearchPeer()
{
    m_server.Route(QStringLiteral("/thirdparty/serpcompass/rpc/get_user_basket.php"),
                   [this](const LocalHttpServer::Request& request) { return Answer(request, UserBasket); });
    m_server.Route(QStringLiteral("/thirdparty/serpcompass/rpc/get_member_projects.php"),
                   [this](const LocalHttpServer::Request& request) { return Answer(request, MemberProjects); });
    m_server.Route(QStringLiteral("/thirdparty/serpcompass/rpc/get_member_basket.php"),
                   [this](const LocalHttpServer::Request& request) { return Answer(request, MemberBasket); });
}

bool KeywordResearchPeer::Start()
{
    return m_server.Start(true);
}

// The number on each line falls by one from 100, so keywords "x" and "y" give "kw|100|x|altavista"
// and "kw|99|y|altavista" after a count of 2. Keywords go in unescaped, so a "|" or a line break
// in one would change the format.
QByteArray KeywordResearchPeer::BasketAnswer(const QStringList& keywords)
{
    QByteArray answer = "basket|ok\ncount|" + QByteArray::number(keywords.size()) + "\n";
    for (qsizetype i = 0; i < keywords.size(); ++i)
        answer += "kw|" + QByteArray::number(100 - i) + "|" + keywords.at(i).toUtf8() + "|altavista\n";
    return answer + "end\n";
}

void KeywordResearchPeer::AddMember(const QString& userName, const QString& password, const QList<Project>& projects)
{
    // Adding the same user name again replaces the password and the projects.
    m_members.insert(userName, Member{password, projects});
}

QHash<QString, QString> KeywordResearchPeer::FormFields(const LocalHttpServer::Request& request)
{
    QHash<QString, QString> fields;
    for (const QByteArray& pair : request.body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // Skips pairs without "=" or without a name, but keeps empty values. If a name comes
        // twice, the last value wins.
        if (equals > 0)
            fields.insert(FieldValue(pair.left(equals)), FieldValue(pair.mid(equals + 1)));
    }
    return fields;
}

// Compares the whole header with the Basic form, the base64 of "user:password", so a missing
// header or another scheme is refused.
bool KeywordResearchPeer::PartnerAuthorised(const LocalHttpServer::Request& request) const
{
    const QByteArray expected =
        "Basic " + (QByteArray(PartnerUser) + ':' + m_partnerPassword.toUtf8()).toBase64();
    return request.Header("Authorization") == expected;
}

LocalHttpServer::Response KeywordResearchPeer::Answer(const LocalHttpServer::Request& request, int call)
{
    using Response = LocalHttpServer::Response;
    // Comes before any check of credentials, so a chosen trouble hits all three calls, whoever
    // asks.
    switch (m_trouble) {
    case Trouble::None:
        break;
    case Trouble::Html:
        // A captive portal's sign-in page, served as 200.
        return Response::Text("<!DOCTYPE html><html><body>Sign in to the network|x|y|altavista</body></html>", 200,
                              "text/html");
    case Trouble::NulBytes:
        // The length is given because the text holds a NUL byte, at which a plain string
        // constructor would stop.
        return Response::Text(QByteArray("h1\nh2\nP1\0\nP2\nend\n", 18));
    case Trouble::Oversize:
        // The first line alone is 4 MiB (4194304 bytes); the lines after it are ordinary.
        return Response::Text(QByteArray(4 * 1024 * 1024, 'a') + "\nh2\nP1\nP2\nend\n");
    case Trouble::ServerError:
        return Response::Text("h1\nh2\nP1\nP2\nend\n", 500);
    case Trouble::Silent: {
        Response silent;
        silent.silent = true;
        return silent;
    }
    case Trouble::Redirect:
        return Response::Redirect("https://127.0.0.1:1/elsewhere");
    }
    if (!PartnerAuthorised(request))
        return Response::Text("error: partner authorisation required", 401);

    if (call == UserBasket) {
        const QString uid = request.query.queryItemValue(QStringLiteral("uid"), QUrl::FullyDecoded);
        // An unknown uid gets a well-formed empty basket, not an error.
        return Response::Text(m_baskets.value(uid, "basket|empty\ncount|0\nend\n"), 200, "text/plain; charset=utf-8");
    }
    if (request.method != "POST")
        return Response::Text("ERROR: POST expected\n");
    const QHash<QString, QString> fields = FormFields(request);
    const auto member = m_members.constFind(fields.value(QStringLiteral("username")));
    // An unknown name and a wrong password get different texts, so a test can tell the two
    // refusals apart.
    if (member == m_members.constEnd())
        return Response::Text("error: invalid user\n");
    if (member->password != fields.value(QStringLiteral("password")))
        return Response::Text("error: invalid password\n");

    if (call == MemberProjects) {
        QByteArray answer = "member|ok\nprojects|" + QByteArray::number(member->projects.size()) + "\n";
        for (const Project& project : member->projects)
            answer += project.name.toUtf8() + "\n";
        return Response::Text(answer + "end\n", 200, "text/plain; charset=utf-8");
    }
    const QString name = fields.value(QStringLiteral("basket_name"));
    const QString database = fields.value(QStringLiteral("keyword_tool"));
    for (const Project& project : member->projects) {
        if (project.name != name)
            continue;
        // A database the project lacks is an error, while one stored with no keywords gets the
        // header lines alone.
        if (!project.keywords.contains(database))
            return Response::Text("ERROR: no such database\n");
        QByteArray answer = "member|ok\nproject|" + name.toUtf8() + "\ndatabase|" + database.toUtf8() + "\n";
        const QStringList keywords = project.keywords.value(database);
        // Counts down from 500 here, unlike the 100 of BasketAnswer, and the lines have no engine
        // field: the first is "kw|500|" and the keyword.
        for (qsizetype i = 0; i < keywords.size(); ++i)
            answer += "kw|" + QByteArray::number(500 - i) + "|" + keywords.at(i).toUtf8() + "\n";
        return Response::Text(answer, 200, "text/plain; charset=utf-8");
    }
    return Response::Text("ERROR: no such project\n");
}
