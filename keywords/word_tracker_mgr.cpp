#include "keywords/word_tracker_mgr.h"

#include "keywords/iword_tracker_windows.h"
#include "net/connection/browser_headers.h"
#include "net/connection/http_page_client.h"
#include "net/connection/proxy_settings.h"
#include "platform/app_identity.h"
#include "platform/config_store.h"
#include "platform/http_client.h"
#include "platform/prompt.h"
#include "platform/string_cipher.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QUrl>
#include <QUuid>

namespace {

const QString Module = QStringLiteral("CWordTrackerMgr");

// The partner account's user name at the service.
const QString PartnerUserName = QStringLiteral("serpcompass");

const QString UserNameKey = QStringLiteral("WordTrackerUserName");
const QString PasswordKey = QStringLiteral("WordTrackerPassword");
const QString FullVersionKey = QStringLiteral("WordTrackerFullVersion");
const QString DatabaseTypeKey = QStringLiteral("WordTrackerDatabaseType");
const QString ProjectKey = QStringLiteral("WordTrackerProject");
const QString UidKey = QStringLiteral("WordTrackerUID");
const QString HostKey = QStringLiteral("WordTrackerHost");
const QString PartnerPasswordKey = QStringLiteral("WordTrackerPartnerPassword");

const QString UserBasketPath = QStringLiteral("/thirdparty/serpcompass/rpc/get_user_basket.php?uid=");
const QString MemberProjectsPath = QStringLiteral("/thirdparty/serpcompass/rpc/get_member_projects.php");
const QString MemberBasketPath = QStringLiteral("/thirdparty/serpcompass/rpc/get_member_basket.php");
const QString WelcomePath = QStringLiteral("/thirdparty/serpcompass/welcome.php?uid=");
const QString DatabasePath = QStringLiteral("/database/");

CWordTrackerMgr::RequestOptions& DefaultOptions()
{
    static CWordTrackerMgr::RequestOptions options;
    return options;
}

QString Decipher(const QVariant& stored)
{
    bool ok = true;
    const QString plain = StringCipher::Decipher(stored.toString(), StringCipher::ConfigPassPhrase(), &ok);
    return ok ? plain : QString();
}

QString Encipher(const QString& plain)
{
    return StringCipher::Encipher(plain, StringCipher::ConfigPassPhrase());
}

// The lines of a text split at LF after CR LF became LF.
QStringList LinesAtLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

// Leading and trailing blanks (spaces only) removed.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool LooksLikeHtml(const HttpResponse& response)
{
    if (response.Header(QStringLiteral("Content-Type")).contains(QLatin1String("html"), Qt::CaseInsensitive))
        return true;
    QByteArray start = response.body.left(512);
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    start = start.trimmed().toLower();
    for (const char* opening : {"<!doctype", "<html", "<head", "<body", "<?xml"}) {
        if (start.startsWith(opening))
            return true;
    }
    return false;
}

} // namespace

QString CWordTrackerMgr::LogInFailedMessage()
{
    return QStringLiteral("Log in failed. Please check your user name and password.");
}

QString CWordTrackerMgr::NoKeywordsInWordTrackerMessage()
{
    return QStringLiteral("No keywords were found in Wordtracker.");
}

QString CWordTrackerMgr::NoKeywordsInProjectMessage()
{
    return QStringLiteral("No keywords were found in project '%1' in the %2 database.");
}

QString CWordTrackerMgr::NotSetUpMessage()
{
    return QStringLiteral("No keyword-research service is set up. Enter your Wordtracker user name and password "
                          "on the 5. Wordtracker Settings tab of Edit > Application Settings.");
}

QString CWordTrackerMgr::UnreachableMessage()
{
    return QStringLiteral("The keyword-research service could not be reached.");
}

CWordTrackerMgr::CWordTrackerMgr(IWordTrackerWindows* windows)
    : m_windows(windows), m_options(DefaultOptions())
{
    const ConfigStore& store = GlobalModule::UserConfig();
    m_userName = Decipher(store.Get(UserNameKey, QString()));
    m_password = Decipher(store.Get(PasswordKey, QString()));
    m_useFullVersion = store.Get(FullVersionKey, 0).toInt() != 0;
    m_databaseFormat = store.Get(DatabaseTypeKey, 0).toInt();
    m_project = store.Get(ProjectKey, QString()).toString();
}

CWordTrackerMgr::~CWordTrackerMgr()
{
    if (m_modified && !GlobalModule::UserConfig().FileName().isEmpty())
        GlobalModule::UserConfig().Save();
}

void CWordTrackerMgr::SetDefaultRequestOptions(const RequestOptions& options)
{
    DefaultOptions() = options;
}

CWordTrackerMgr::RequestOptions CWordTrackerMgr::DefaultRequestOptions()
{
    return DefaultOptions();
}

IWordTrackerWindows& CWordTrackerMgr::Windows() const
{
    return m_windows ? *m_windows : WordTrackerWindowsInstance();
}

// ---- properties ----

void CWordTrackerMgr::SetUserName(const QString& value)
{
    if (value == m_userName)
        return;
    m_userName = value;
    // Without the installation's key the stored value stays as it was.
    if (StringCipher::CanEncipher())
        GlobalModule::UserConfig().Set(UserNameKey, Encipher(value));
    m_modified = true;
}

void CWordTrackerMgr::SetPassword(const QString& value)
{
    if (value == m_password)
        return;
    m_password = value;
    if (StringCipher::CanEncipher())
        GlobalModule::UserConfig().Set(PasswordKey, Encipher(value));
    m_modified = true;
}

void CWordTrackerMgr::SetUseFullVersion(bool value)
{
    if (value == m_useFullVersion)
        return;
    m_useFullVersion = value;
    GlobalModule::UserConfig().Set(FullVersionKey, QVariant::fromValue<qint16>(value ? 1 : 0));
    m_modified = true;
}

QString CWordTrackerMgr::DatabaseFormatName() const
{
    switch (m_databaseFormat) {
    case 0:
        return QStringLiteral("Wordtracker");
    case 1:
        return QStringLiteral("Overture");
    default:
        return {};
    }
}

void CWordTrackerMgr::SetDatabaseFormat(qint32 value)
{
    if (value == m_databaseFormat)
        return;
    m_databaseFormat = value;
    GlobalModule::UserConfig().Set(DatabaseTypeKey, QVariant::fromValue<qint32>(value));
    m_modified = true;
}

void CWordTrackerMgr::SetProject(const QString& value)
{
    if (value == m_project)
        return;
    m_project = value;
    GlobalModule::UserConfig().Set(ProjectKey, value);
    m_modified = true;
}

// ---- the service's address and requests ----

QString CWordTrackerMgr::ServiceAddress()
{
    return ServiceAddressOf(GlobalModule::AppConfig().Get(HostKey, QString()).toString());
}

QString CWordTrackerMgr::ServiceAddressOf(const QString& setting)
{
    QString text = setting.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(QLatin1String("://")))
        text = QStringLiteral("https://") + text;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    QString address = QStringLiteral("https://") + url.host(QUrl::FullyEncoded);
    if (url.port() != -1)
        address += QLatin1Char(':') + QString::number(url.port());
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return address + path;
}

QString CWordTrackerMgr::PercentEncode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool CWordTrackerMgr::AnswerOf(const HttpResponse& response, QString* text)
{
    if (!response.Succeeded() || response.statusCode != 200 || response.truncatedForSize ||
        response.body.size() > MaxAnswerBytes || response.body.contains('\0') || LooksLikeHtml(response))
        return false;
    const int codePage =
        TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfHeaders(
            QStringLiteral("Content-Type: ") + response.Header(QStringLiteral("Content-Type"))));
    QString decoded = codePage != -1 ? TextCodec::Decode(response.body, codePage) : QString::fromUtf8(response.body);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    if (text)
        *text = decoded;
    return true;
}

QString CWordTrackerMgr::Request(const QString& pathAndQuery, const QByteArray& formBody)
{
    const QString base = ServiceAddress();
    if (base.isEmpty()) {
        m_lastReach = Reach::NotSetUp;
        return {};
    }
    HttpRequest request;
    request.method = formBody.isNull() ? "GET" : "POST";
    request.url = base + pathAndQuery;
    request.headers = BrowserHeaders::ParseHeaderBlock(BrowserHeaders::BuildHeaderBlock({}));
    const QString partnerPassword = Decipher(GlobalModule::AppConfig().Get(PartnerPasswordKey, QString()));
    request.headers.append({QStringLiteral("Authorization"),
                            QStringLiteral("Basic ") +
                                QString::fromLatin1((PartnerUserName + QLatin1Char(':') + partnerPassword).toUtf8().toBase64())});
    if (!formBody.isNull()) {
        request.headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")});
        request.body = formBody;
    }
    request.followRedirects = false;
    request.timeoutMs = m_options.timeoutMs > 0 ? m_options.timeoutMs : 45000;
    // One byte over the bound tells an oversize answer from one that fits.
    request.sizeLimit = MaxAnswerBytes + 1;
    request.caFile = m_options.caFile;
    request.proxy = ProxySettings::Current();

    HttpClient client;
    const HttpResponse response = client.Execute(request);
    QString text;
    if (AnswerOf(response, &text)) {
        m_lastReach = Reach::Answered;
        return text;
    }
    m_lastReach = Reach::NoAnswer;
    TraceLog::Instance().Note(
        QStringLiteral("The keyword-research service gave no answer to %1 (%2).")
            .arg(CHttpClient::UrlForLog(request.url),
                 response.Succeeded() && response.statusCode == 200 ? QStringLiteral("not a plain-text answer")
                 : response.HasResponse() ? response.statusLine
                                           : response.failureText));
    return {};
}

QString CWordTrackerMgr::UnlessUnreachable(const QString& message) const
{
    return m_lastReach == Reach::NoAnswer ? UnreachableMessage() : message;
}

// ---- the answers ----

QStringList CWordTrackerMgr::PartnerBasketKeywords(const QString& answer)
{
    QStringList keywords;
    const QStringList lines = LinesAtLineFeeds(answer);
    if (lines.size() <= 4)
        return keywords;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() >= 4 && fields.at(3) == QLatin1String("altavista"))
            keywords.append(fields.at(2));
    }
    return keywords;
}

QStringList CWordTrackerMgr::CleanMemberAnswer(const QString& answer)
{
    if (answer.isEmpty() || answer.contains(QLatin1String("ERROR: ")))
        return {};
    QString text = answer;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text = TrimSpaces(text);
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
        text = TrimSpaces(text);
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.size() <= 3 ? QStringList() : lines;
}

QStringList CWordTrackerMgr::ProjectsOfAnswer(const QString& answer)
{
    const QStringList lines = CleanMemberAnswer(answer);
    return lines.isEmpty() ? QStringList() : lines.mid(2, lines.size() - 3);
}

QStringList CWordTrackerMgr::ProjectKeywordsOfAnswer(const QString& answer)
{
    QStringList keywords;
    const QStringList lines = CleanMemberAnswer(answer);
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('|'));
        if (fields.size() >= 3)
            keywords.append(fields.at(2));
    }
    return keywords;
}

// ---- operations ----

QStringList CWordTrackerMgr::LookupKeywordProjects()
{
    TraceScope trace(Module, QStringLiteral("Function LookupKeywordProjects"));
    try {
        const QByteArray body = "username=" + PercentEncode(m_userName).toLatin1() +
                                "&password=" + PercentEncode(m_password).toLatin1();
        return ProjectsOfAnswer(Request(MemberProjectsPath, body));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return {};
}

QStringList CWordTrackerMgr::LookupProjectKeywords()
{
    TraceScope trace(Module, QStringLiteral("Function LookupProjectKeywords"));
    try {
        const QByteArray body = "username=" + PercentEncode(m_userName).toLatin1() +
                                "&password=" + PercentEncode(m_password).toLatin1() +
                                "&basket_name=" + PercentEncode(m_project).toLatin1() +
                                "&keyword_tool=" + PercentEncode(DatabaseFormatName()).toLatin1();
        return ProjectKeywordsOfAnswer(Request(MemberBasketPath, body));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return {};
}

bool CWordTrackerMgr::ValidateCredentials(const QString& sUserName, const QString& sPassword)
{
    // Neither the name nor the password reaches the trace.
    TraceScope trace(Module, QStringLiteral("Function ValidateCredentials"));
    try {
        const QByteArray body = "username=" + PercentEncode(sUserName).toLatin1() +
                                "&password=" + PercentEncode(sPassword).toLatin1();
        const QString answer = Request(MemberProjectsPath, body);
        if (m_lastReach != Reach::Answered || answer.isEmpty())
            return false;
        const QString lower = answer.toLower();
        return !lower.contains(QLatin1String("error: invalid user")) &&
               !lower.contains(QLatin1String("error: invalid password"));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return false;
}

QStringList CWordTrackerMgr::LookupKeywords(bool& Cancelled, QString& NoKeywordsMessage)
{
    TraceScope trace(Module, QStringLiteral("Function LookupKeywords"));
    Cancelled = false;
    NoKeywordsMessage.clear();
    try {
        // A failed log-in lets the user correct the values and start afresh.
        for (;;) {
            if (ServiceAddress().isEmpty()) {
                m_lastReach = Reach::NotSetUp;
                NoKeywordsMessage = NotSetUpMessage();
                return {};
            }
            if (!m_useFullVersion) {
                const QString answer = Request(UserBasketPath + PercentEncode(GetUID()), QByteArray());
                const QStringList keywords = answer.isEmpty() ? QStringList() : PartnerBasketKeywords(answer);
                if (keywords.isEmpty())
                    NoKeywordsMessage = UnlessUnreachable(NoKeywordsInWordTrackerMessage());
                return keywords;
            }
            if (ValidateCredentials(m_userName, m_password))
                break;
            if (Prompt::Message(UnlessUnreachable(LogInFailedMessage()), PromptButtons::OkCancel, PromptIcon::None,
                                AppIdentity::Instance().DisplayName()) != PromptAnswer::Ok) {
                Cancelled = true;
                return {};
            }
            Windows().ShowCredentialSettings(*this, Cancelled);
            if (Cancelled)
                return {};
        }

        Windows().ShowProjectSelection(*this, Cancelled);
        if (Cancelled)
            return {};
        const QStringList keywords = LookupProjectKeywords();
        if (!keywords.isEmpty())
            return keywords;
        NoKeywordsMessage = UnlessUnreachable(
            NoKeywordsInProjectMessage().replace(QLatin1String("%1"), m_project).replace(QLatin1String("%2"), DatabaseFormatName()));
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
    return {};
}

void CWordTrackerMgr::LaunchWordTracker()
{
    TraceScope trace(Module, QStringLiteral("Sub LaunchWordTracker"));
    try {
        QString url;
        for (;;) {
            const QString base = ServiceAddress();
            if (base.isEmpty()) {
                m_lastReach = Reach::NotSetUp;
                Prompt::Message(NotSetUpMessage(), PromptButtons::Ok, PromptIcon::None,
                                AppIdentity::Instance().DisplayName());
                return;
            }
            if (!m_useFullVersion) {
                url = base + WelcomePath + PercentEncode(GetUID());
                break;
            }
            if (ValidateCredentials(m_userName, m_password)) {
                // The member page asks for the log-in itself: no name or password in the address.
                url = base + DatabasePath;
                break;
            }
            if (Prompt::Message(UnlessUnreachable(LogInFailedMessage()), PromptButtons::OkCancel, PromptIcon::None,
                                AppIdentity::Instance().DisplayName()) != PromptAnswer::Ok)
                return;
            bool cancelled = false;
            Windows().ShowCredentialSettings(*this, cancelled);
            if (cancelled)
                return;
        }
        Windows().OpenURL(url);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

// ---- installation identifier ----

QString CWordTrackerMgr::GetUID()
{
    if (!m_uid.isEmpty())
        return m_uid;
    ConfigStore& store = GlobalModule::AppConfig();
    m_uid = store.Get(UidKey, QString()).toString();
    if (m_uid.isEmpty()) {
        m_uid = CreateUID();
        // Kept at once, so the basket built on the service's pages stays this installation's.
        store.Set(UidKey, m_uid, !store.FileName().isEmpty());
    }
    return m_uid;
}

QString CWordTrackerMgr::CreateUID()
{
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull())
        return {};
    return uuid.toString(QUuid::Id128).toUpper();
}
