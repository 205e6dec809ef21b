#pragma once

#include "tests/support/local_http_server.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A keyword-research service for tests, over HTTPS on loopback (LocalHttpServer
// with the test certificate). It speaks the service's partner interface:
//   /thirdparty/serpcompass/rpc/get_user_basket.php?uid=U     the basket of U
//   /thirdparty/serpcompass/rpc/get_member_projects.php       POST username, password
//   /thirdparty/serpcompass/rpc/get_member_basket.php         POST username, password,
//                                                             basket_name, keyword_tool
// Every call needs the partner account as Basic authorisation ("serpcompass" and
// the partner password); without it the answer is 401. Members and baskets are
// set by the test. A Trouble makes every call answer badly in one way.
class KeywordResearchPeer {
public:
    enum class Trouble { None, Html, NulBytes, Oversize, ServerError, Silent, Redirect };

    struct Project {
        QString name;
        // Keywords per database name ("Wordtracker", "Overture").
        QHash<QString, QStringList> keywords;
    };

    static constexpr const char* PartnerUser = "serpcompass";

    KeywordResearchPeer();

    bool Start();
    // "https://127.0.0.1:PORT"
    QString BaseUrl() const { return m_server.BaseUrl(); }
    LocalHttpServer& Server() { return m_server; }
    const QList<LocalHttpServer::Request>& Requests() const { return m_server.Requests(); }

    void SetPartnerPassword(const QString& password) { m_partnerPassword = password; }
    // The raw answer for a partner basket (the test writes the lines itself).
    void SetBasketAnswer(const QString& uid, const QByteArray& answer) { m_baskets.insert(uid, answer); }
    // A basket in the service's form: two header lines, one line per keyword, an end line.
    static QByteArray BasketAnswer(const QStringList& keywords);
    void AddMember(const QString& userName, const QString& password, const QList<Project>& projects);
    void SetTrouble(Trouble trouble) { m_trouble = trouble; }

    // The form fields of a recorded POST, decoded as UTF-8.
    static QHash<QString, QString> FormFields(const LocalHttpServer::Request& request);

private:
    struct Member {
        QString password;
        QList<Project> projects;
    };

    LocalHttpServer::Response Answer(const LocalHttpServer::Request& request, int call);
    bool PartnerAuthorised(const LocalHttpServer::Request& request) const;

    LocalHttpServer m_server;
    QString m_partnerPassword;
    QHash<QString, QByteArray> m_baskets;
    QHash<QString, Member> m_members;
    Trouble m_trouble = Trouble::None;
};
