#include "submitter/submitter_mission_file.h"

#include "submitter/mod_submitter.h"
#include "submitter/submitter_shared.h"

#include "core/data_store.h"
#include "missions/report_file_names.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/ini_file.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "reporter/mission_file.h"
#include "services/compat.h"
#include "services/global_stores.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace SubmitterMissionFile {

namespace {

const QString Separator = QStringLiteral("{@}");
const QString DomainPrefix = QStringLiteral("{@Domain}");
// A default no stored text can hold: tells a missing field from an empty one.
const QString Missing = QStringLiteral("\x01\x02missing");

// A value that breaks its encoding: the read fails naming the field.
struct BadField : std::runtime_error {
    explicit BadField(const QString& field) : std::runtime_error(field.toStdString()) {}
};

QString Secret(const StoredSecret& secret, const QString& key)
{
    if (!secret.Stored.isEmpty() &&
        ((secret.Unopened && secret.Plain.isEmpty()) || (!secret.Unopened && secret.Plain == secret.Opened &&
                                                         StringCipher::IsCurrent(secret.Stored))))
        return secret.Stored;
    // Without the installation's key the file keeps what it held.
    bool ok = true;
    const QString enciphered = StringCipher::Encipher(secret.Plain, key, &ok);
    return ok ? enciphered : secret.Stored;
}

QString Secret(const StoredSecret& secret)
{
    return Secret(secret, StringCipher::ConfigPassPhrase());
}

StoredSecret OpenSecret(const QString& stored, const QString& key)
{
    StoredSecret secret;
    secret.Stored = stored;
    bool ok = true;
    secret.Plain = StringCipher::Decipher(stored, key, &ok);
    if (!ok) {
        secret.Plain.clear();
        secret.Unopened = true;
    }
    secret.Opened = secret.Plain;
    return secret;
}

// The fields of one record, read with the file's encodings.
class RecordReader {
public:
    RecordReader(CDataStore& store, const QString& record) : m_store(store), m_record(record) {}

    bool Has(const QString& field) const { return m_store.GetValue(m_record, field, Missing) != Missing; }
    QString Text(const QString& field, const QString& fallback = {}) const
    {
        const QString value = m_store.GetValue(m_record, field, Missing);
        return value == Missing ? fallback : value;
    }
    // Flag 1/0: the leading number, non-zero is True.
    bool Flag10(const QString& field, bool fallback) const
    {
        return Has(field) ? Compat::Val(Text(field)) != 0 : fallback;
    }
    // Flag -1/0: a number or the words True and False.
    bool Flag(const QString& field, bool fallback) const
    {
        if (!Has(field))
            return fallback;
        const QString text = Text(field).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            throw BadField(field);
        return value != 0;
    }
    // A 16-bit integer text (check boxes and integer fields).
    qint16 Int16(const QString& field, qint16 fallback) const
    {
        if (!Has(field))
            return fallback;
        bool ok = false;
        const qint16 value = Text(field).trimmed().toShort(&ok);
        if (!ok)
            throw BadField(field);
        return value;
    }
    // The leading number, rounded half to even, within the width.
    template <typename T>
    T Number(const QString& field, T fallback) const
    {
        if (!Has(field))
            return fallback;
        const double value = std::nearbyint(Compat::Val(Text(field)));
        if (!(value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max()))
            throw BadField(field);
        return static_cast<T>(value);
    }

private:
    CDataStore& m_store;
    QString m_record;
};

class RecordWriter {
public:
    RecordWriter(CDataStore& store, const QString& record) : m_store(store)
    {
        m_store.AddRecord(record);
    }
    void Set(const QString& field, const QString& value) { m_store.SetRecordValue(field, value); }
    void Set(const QString& field, qint32 value) { Set(field, QString::number(value)); }
    void Flag(const QString& field, bool value) { Set(field, QString::fromLatin1(value ? "-1" : "0")); }
    void Flag10(const QString& field, bool value) { Set(field, QString::fromLatin1(value ? "1" : "0")); }

private:
    CDataStore& m_store;
};

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The row's full URL as the run and the history name it.
QString RowUrl(const SubmitPageEntry& row, const QString& domain)
{
    return SubmitterShared::MakeSubmissionURL(row.Page, row.Flags, domain, true);
}

QString RowKey(const QString& engine, const QString& url)
{
    return engine + QLatin1Char('\n') + url.toLower();
}

// Moves a history value from the old record to the new one where the new one
// has none; true when the history changed.
bool MoveHistory(CDataStore& history, const QString& from, const QString& to, const QString& field)
{
    if (field.isEmpty())
        return false;
    const QString value = history.GetValue(from, field, QString());
    if (value.isEmpty() || !history.GetValue(to, field, QString()).isEmpty())
        return false;
    history.AddRecord(to);
    if (history.BadRecord() || !history.SetRecordValue(field, value))
        return false;
    history.FindRecord(from);
    if (!history.BadRecord())
        history.DeleteField(field);
    return true;
}

void WriteRows(CDataStore& store, const QList<SubmitPageEntry>& rows)
{
    RecordWriter urls(store, QStringLiteral("URLs Tab"));
    qint32 n = 0;
    for (const SubmitPageEntry& row : rows)
        urls.Set(QStringLiteral("SubmitPage") + QString::number(++n), EncodeRow(row));
    store.FindRecord(QStringLiteral("URLs Tab"));
    for (qint32 k = n + 1;; ++k) {
        const QString field = QStringLiteral("SubmitPage") + QString::number(k);
        store.FindField(field);
        if (store.BadField())
            break;
        store.DeleteField(field);
    }
}

} // namespace

QString EncodeRow(const SubmitPageEntry& row)
{
    const bool full = (row.Flags & SubmitPageEntry::FullUrlFlag) != 0;
    const bool notApplicable = (row.Flags & SubmitPageEntry::NotApplicableMark) == SubmitPageEntry::NotApplicableMark;
    return (full ? DomainPrefix : QString()) + row.Page + Separator + row.Engine + Separator +
           QLatin1Char(row.Selected ? '1' : '0') + Separator + QLatin1Char(notApplicable ? '1' : '0');
}

SubmitPageEntry DecodeRow(const QString& text)
{
    const QStringList parts = text.split(Separator);
    SubmitPageEntry row;
    row.Page = parts.value(0);
    row.Engine = parts.value(1);
    row.Selected = parts.size() > 2 && Compat::Val(parts[2]) > 0;
    if (parts.size() > 3 && Compat::Val(parts[3]) > 0)
        row.Flags |= SubmitPageEntry::NotApplicableMark;
    if (row.Page.startsWith(DomainPrefix)) {
        row.Page = row.Page.mid(DomainPrefix.size());
        row.Flags |= SubmitPageEntry::FullUrlFlag;
    }
    return row;
}

QString JoinList(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        if (!text.isEmpty())
            text += QLatin1Char('\t');
        text += line;
    }
    return text;
}

QStringList SplitList(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\t'));
}

bool Read(CDataStore& store, SubmitterMission& m, const ReadContext& context, QString* why)
{
    TraceScope trace(QStringLiteral("FRMSUBMITTER.FRM"), QStringLiteral("Function ReadMission"));
    try {
        SubmitterMission r = m;
        const RecordReader general(store, QStringLiteral("General"));
        r.MissionID = general.Number<qint32>(QStringLiteral("MissionID"), 0);
        r.UserOutputPath = general.Flag10(QStringLiteral("UserOutputPath"), false);
        r.LastRunDate = general.Text(QStringLiteral("LastRunDate"));
        r.NoWarnMultiDomains = general.Flag10(QStringLiteral("NoWarnMultiDomains"), false);
        r.WarnedGuidedLimit = general.Flag10(QStringLiteral("WarnedGuidedLimit"), false);
        r.DefaultKeywordsSet = general.Flag10(QStringLiteral("DefaultKeywordsSet"), false);

        const RecordReader mission(store, QStringLiteral("Mission Tab"));
        r.Domain = mission.Text(QStringLiteral("Domain"), m.Domain);
        if (r.Domain.contains(QLatin1Char(',')))
            r.Domain = r.Domain.left(r.Domain.indexOf(QLatin1Char(',')));
        r.Email = mission.Text(QStringLiteral("Email"), m.Email);
        r.Name = mission.Text(QStringLiteral("Name"), m.Name);
        r.Language = mission.Text(QStringLiteral("Language"), m.Language);
        r.Country = mission.Text(QStringLiteral("Country"), m.Country);
        const QString oldTelephone = mission.Text(QStringLiteral("Telephone"));

        const RecordReader contact(store, QStringLiteral("Contact Tab"));
        r.Company = contact.Text(QStringLiteral("Company"));
        r.Address = contact.Text(QStringLiteral("Address"));
        r.City = contact.Text(QStringLiteral("City"));
        r.State = contact.Text(QStringLiteral("State"));
        r.Zip = contact.Text(QStringLiteral("Zip"));
        r.Telephone = contact.Text(QStringLiteral("Telephone"));
        if (r.Telephone.isEmpty())
            r.Telephone = oldTelephone;
        r.Fax = contact.Text(QStringLiteral("Fax"));
        r.WebSiteType = contact.Text(QStringLiteral("WebSiteType"), m.WebSiteType);
        r.UserName = contact.Text(QStringLiteral("UserName"));
        r.Password = OpenSecret(contact.Text(QStringLiteral("Password")), StringCipher::ConfigPassPhrase());
        r.AdultContent = contact.Flag(QStringLiteral("AdultContent"), false);

        const RecordReader keywords(store, QStringLiteral("Keywords Tab"));
        r.Keywords = keywords.Text(QStringLiteral("Keywords"));
        r.WebSiteTitle = keywords.Text(QStringLiteral("WebSiteTitle"));
        r.Description = keywords.Text(QStringLiteral("Description"));

        // Accounts of the engines that need one.
        const RecordReader urls(store, QStringLiteral("URLs Tab"));
        const ConfigStore& config = GlobalModule::SubmitterConfig();
        QSet<QString> listed;
        for (const QString& engine : context.Engines) {
            listed.insert(engine);
            const QString key = CommonProcs::EngineKey(engine);
            if (r.LogInInfo.Exists(key) ||
                Compat::Val(config.Get(key + QStringLiteral("RequiresLogin"), QStringLiteral("0")).toString()) == 0)
                continue;
            const QString user = urls.Text(key + QStringLiteral("LogInUserName"));
            const QString stored = urls.Text(key + QStringLiteral("LogInPassword"));
            // An engine whose account is a key alone keeps the key without a user name.
            if (user.isEmpty() && (stored.isEmpty() || !modSubmitter::LogInIsKeyOnly(key)))
                continue;
            const StoredSecret password = OpenSecret(stored, StringCipher::ConfigPassPhrase());
            auto info = std::make_shared<CSubmitterLogInInfo>();
            info->SetEngine(engine);
            info->SetUserName(user);
            info->SetPassword(password.Plain);
            r.LogInPasswords.insert(key, password);
            r.LogInInfo.Add(info, key);
        }

        // The rows, with renamed engines moved to their new names.
        QList<SubmitPageEntry> stored;
        for (qint32 n = 1;; ++n) {
            const QString text = urls.Text(QStringLiteral("SubmitPage") + QString::number(n));
            if (text.isEmpty())
                break;
            stored.append(DecodeRow(text));
        }
        QSet<QString> held;
        for (const SubmitPageEntry& row : std::as_const(stored))
            if (config.Get(CommonProcs::EngineKey(row.Engine) + QStringLiteral("NewEngineName"), QString())
                    .toString()
                    .isEmpty())
                held.insert(RowKey(row.Engine, RowUrl(row, r.Domain)));
        CDataStore& history = GlobalModule::SubmissionHistory();
        const QString rootDomain = MissionModule::GetDomainRootOnly(r.Domain);
        bool historyChanged = false;
        bool rowDropped = false;
        r.SubmitPages.clear();
        for (SubmitPageEntry row : std::as_const(stored)) {
            const QString renames =
                config.Get(CommonProcs::EngineKey(row.Engine) + QStringLiteral("NewEngineName"), QString()).toString();
            if (!renames.isEmpty()) {
                const QString url = RowUrl(row, r.Domain);
                for (const QString& name : renames.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                    const QString old = row.Engine;
                    row.Engine = name;
                    historyChanged |= MoveHistory(history, old, name, url);
                    const QString oldDomains = QStringLiteral("Domains:") + old;
                    const QString newDomains = QStringLiteral("Domains:") + name;
                    historyChanged |= MoveHistory(history, oldDomains, newDomains, r.Domain);
                    if (rootDomain.compare(r.Domain, Qt::CaseInsensitive) != 0)
                        historyChanged |= MoveHistory(history, oldDomains, newDomains, rootDomain);
                }
                // The mission already holds this page on the new engine.
                const QString key = RowKey(row.Engine, url);
                if (held.contains(key)) {
                    rowDropped = true;
                    continue;
                }
                held.insert(key);
            }
            if (!listed.contains(row.Engine))
                continue;
            if (r.SubmitPages.size() >= MaxRows)
                throw BadField(QStringLiteral("SubmitPage") + QString::number(MaxRows + 1));
            r.SubmitPages.append(row);
        }

        r.VerifyPageExists = urls.Flag(QStringLiteral("VerifyPageExists"), true);
        r.WarnIfTooMany = urls.Flag(QStringLiteral("WarnIfTooMany"), true);
        r.ResubmitRecommended = urls.Int16(QStringLiteral("ResubmitRecommended"), 0);
        r.SkipRankingUrls = urls.Int16(QStringLiteral("SkipRankingUrls"), 0);
        r.SkipRankingPosition = urls.Text(QStringLiteral("SkipRankingPosition"), QStringLiteral("10"));
        r.SkipRankingDays = urls.Text(QStringLiteral("SkipRankingDays"), QStringLiteral("30"));

        r.CategoryMap.SetMapString(RecordReader(store, QStringLiteral("Categories Tab")).Text(QStringLiteral("Categories")));

        const RecordReader options(store, QStringLiteral("Options Tab"));
        r.Timeout = options.Number<qint16>(QStringLiteral("Timeout"), 60);
        r.SimulSubmissions = options.Number<qint16>(QStringLiteral("SimulSubmissions"), 8);
        r.OutputPath = options.Text(QStringLiteral("OutputPath"), m.OutputPath);
        r.HideSerpcompass = options.Flag(QStringLiteral("HideSerpcompass"), false);
        r.Archive = options.Flag(QStringLiteral("Archive"), true);
        r.ArchiveDays = options.Number<qint32>(QStringLiteral("ArchiveDays"), 90);
        r.ArchiveResults = options.Flag(QStringLiteral("ArchiveResults"), false);
        r.IncludeGuidedOnReport = options.Flag(QStringLiteral("IncludeGuidedOnReport"), true);
        if (context.SlowSubmitSwitch) {
            r.SlowSubmit = true;
            r.MinSubmitDelay = context.SlowSubmitMin;
            r.MaxSubmitDelay = context.SlowSubmitMax;
        } else {
            r.SlowSubmit = options.Flag(QStringLiteral("SlowSubmit"), true);
            r.MinSubmitDelay = options.Int16(QStringLiteral("MinSubmitDelay"), 30);
            r.MaxSubmitDelay = options.Int16(QStringLiteral("MaxSubmitDelay"), 60);
        }

        const ConfigStore& user = GlobalModule::UserConfig();
        const auto userText = [&](const char* key) {
            return user.Get(QString::fromLatin1(key), QString()).toString();
        };
        const RecordReader email(store, QStringLiteral("Email Options Tab"));
        r.SMTPto = email.Text(QStringLiteral("SMTPto"));
        r.SMTPbccto = email.Text(QStringLiteral("SMTPbccto"));
        r.SMTPfrom = email.Text(QStringLiteral("SMTPfrom"));
        if (r.SMTPfrom.isEmpty())
            r.SMTPfrom = userText("SMTPfrom");
        r.SMTPSubject = email.Text(QStringLiteral("SMTPSubject"));
        if (r.SMTPSubject.isEmpty())
            r.SMTPSubject = userText("SMTPsubmitterSubject");
        r.SMTPTemplate = email.Text(QStringLiteral("SMTPTemplate"));
        if (!FileExists(r.SMTPTemplate))
            r.SMTPTemplate = userText("SMTPsubmitterTemplate");
        if (!FileExists(r.SMTPTemplate))
            r.SMTPTemplate = CommonProcs::JoinPath(context.ProgramFolder, QStringLiteral("SubmitterEmailTemplate4.txt"));
        r.SMTPserver = email.Text(QStringLiteral("SMTPserver"));
        if (!r.SMTPserver.isEmpty()) {
            r.SMTPrequiresAuthentication = email.Flag(QStringLiteral("SMTPrequiresAuthentication"), false);
            r.SMTPuserName = email.Text(QStringLiteral("SMTPuserName"));
            r.SMTPpassword = OpenSecret(email.Text(QStringLiteral("SMTPpassword")), StringCipher::ConfigPassPhrase());
            r.SMTPport = email.Number<qint32>(QStringLiteral("SMTPport"), 0);
            r.SMTPsecurity = email.Text(QStringLiteral("SMTPsecurity"));
            r.SMTPallowPlainAuth = email.Flag(QStringLiteral("SMTPallowPlainAuth"), false);
        } else {
            r.SMTPserver = userText("SMTPserver");
            r.SMTPrequiresAuthentication = Compat::Val(userText("SMTPrequiresAuthentication")) != 0 ||
                                           userText("SMTPrequiresAuthentication").compare(
                                               QLatin1String("True"), Qt::CaseInsensitive) == 0;
            r.SMTPuserName = userText("SMTPuserName");
            // Kept under another key there: the mission stores it under its own.
            r.SMTPpassword = OpenSecret(userText("SMTPpassword"), StringCipher::StoredPasswordKey());
            r.SMTPpassword.Stored.clear();
            r.SMTPpassword.Unopened = false;
            r.SMTPport = user.Get(QStringLiteral("SMTPport"), 0).toInt();
            r.SMTPsecurity = userText("SMTPsecurity");
            r.SMTPallowPlainAuth = Compat::Val(userText("SMTPallowPlainAuth")) != 0;
        }
        if (r.SMTPsecurity.isEmpty())
            r.SMTPsecurity = QStringLiteral("starttls");
        r.UploadReports = email.Flag(QStringLiteral("UploadReports"), false);
        r.EmailReports = email.Flag(QStringLiteral("Email"), false);
        r.ZipAttachment = email.Flag(QStringLiteral("ZipAttachment"), false);
        r.IncludeSubmissionResults = email.Int16(QStringLiteral("IncludeSubmissionResults"), 0) != 0;
        r.UploadMissionFile = email.Text(QStringLiteral("UploadMissionFile"));
        r.EmailDate = email.Text(QStringLiteral("EmailDate"));
        r.EmailStatus = email.Text(QStringLiteral("EmailStatus"));
        r.UploadDate = email.Text(QStringLiteral("UploadDate"));
        r.UploadStatus = email.Text(QStringLiteral("UploadStatus"));

        const QString settings = CommonProcs::SettingsFile();
        const auto ini = [&](const char* key, const QString& fallback) {
            return IniFile::ReadValue(settings, QStringLiteral("Application"), QString::fromLatin1(key), fallback);
        };
        const RecordReader customize(store, QStringLiteral("Customize Tab"));
        r.TemplateTheme = customize.Text(QStringLiteral("TemplateTheme"), ini("TemplateTheme", QStringLiteral("4")));
        r.CompanyLogo = customize.Text(QStringLiteral("CompanyLogo"), ini("OutputCompanyLogo", QString()));
        r.CompanyName = customize.Text(QStringLiteral("CompanyName"), ini("OutputCompanyName", QString()));
        r.CompanyWebsite = customize.Text(QStringLiteral("CompanyWebsite"), ini("OutputCompanyWebSite", QString()));

        const RecordReader results(store, QStringLiteral("Results Tab"));
        r.ProgressList = SplitList(results.Text(QStringLiteral("ProgressList")));
        r.FailedList = SplitList(results.Text(QStringLiteral("FailedList")));
        r.Retry = results.Int16(QStringLiteral("Retry"), 3);
        r.Wait = results.Int16(QStringLiteral("Wait"), 15);

        if (historyChanged || rowDropped) {
            history.Save();
            WriteRows(store, r.SubmitPages);
            store.Save();
        }
        // Passwords saved by another installation are asked for again.
        QStringList unopened;
        const auto note = [&unopened](const QString& name, const StoredSecret& secret) {
            if (secret.Unopened && !secret.Stored.isEmpty())
                unopened.append(name);
        };
        note(QStringLiteral("Password"), r.Password);
        note(QStringLiteral("SMTPpassword"), r.SMTPpassword);
        QStringList engines = r.LogInPasswords.keys();
        engines.sort();
        for (const QString& engine : engines)
            note(engine + QStringLiteral("LogInPassword"), r.LogInPasswords.value(engine));
        if (!unopened.isEmpty())
            StringCipher::AskAgain(store.FileName(), unopened);
        m = std::move(r);
        return true;
    } catch (const BadField& bad) {
        if (why)
            *why = QString::fromStdString(bad.what());
        TraceLog::Instance().Note(QStringLiteral("The Submitter mission could not be read: the field ") +
                                  QString::fromStdString(bad.what()) + QStringLiteral(" does not read"));
        return false;
    } catch (const std::exception& error) {
        trace.Error(error);
        if (why)
            *why = QString::fromUtf8(error.what());
        return false;
    }
}

bool Write(CDataStore& store, const SubmitterMission& m, QString* why)
{
    if (m.SubmitPages.size() > MaxRows) {
        if (why)
            *why = QStringLiteral("SubmitPage");
        return false;
    }
    {
        RecordWriter general(store, QStringLiteral("General"));
        general.Set(QStringLiteral("MissionID"), m.MissionID);
        general.Flag10(QStringLiteral("UserOutputPath"), m.UserOutputPath);
        general.Flag10(QStringLiteral("NoWarnMultiDomains"), m.NoWarnMultiDomains);
        general.Flag10(QStringLiteral("WarnedGuidedLimit"), m.WarnedGuidedLimit);
        general.Flag10(QStringLiteral("DefaultKeywordsSet"), m.DefaultKeywordsSet);
    }
    {
        RecordWriter mission(store, QStringLiteral("Mission Tab"));
        mission.Set(QStringLiteral("Domain"), m.Domain);
        mission.Set(QStringLiteral("Email"), m.Email);
        mission.Set(QStringLiteral("Name"), m.Name);
        mission.Set(QStringLiteral("Language"), m.Language);
        mission.Set(QStringLiteral("Country"), m.Country);
    }
    IniFile::WriteValue(CommonProcs::SettingsFile(), QStringLiteral("Application"), QStringLiteral("LastDomain"),
                        m.Domain);
    ConfigStore& user = GlobalModule::UserConfig();
    user.Set(QStringLiteral("SubmitterEmail"), m.Email);
    user.Set(QStringLiteral("SubmitterName"), m.Name);
    user.Set(QStringLiteral("SubmitterLanguage"), m.Language);
    user.Set(QStringLiteral("SubmitterCountry"), m.Country);
    {
        RecordWriter contact(store, QStringLiteral("Contact Tab"));
        contact.Set(QStringLiteral("Company"), m.Company);
        contact.Set(QStringLiteral("Address"), m.Address);
        contact.Set(QStringLiteral("City"), m.City);
        contact.Set(QStringLiteral("State"), m.State);
        contact.Set(QStringLiteral("Zip"), m.Zip);
        contact.Set(QStringLiteral("Telephone"), m.Telephone);
        contact.Set(QStringLiteral("Fax"), m.Fax);
        contact.Set(QStringLiteral("WebSiteType"), m.WebSiteType);
        contact.Set(QStringLiteral("UserName"), m.UserName);
        contact.Set(QStringLiteral("Password"), Secret(m.Password));
        contact.Flag(QStringLiteral("AdultContent"), m.AdultContent);
    }
    {
        RecordWriter keywords(store, QStringLiteral("Keywords Tab"));
        keywords.Set(QStringLiteral("Keywords"), m.Keywords);
        keywords.Set(QStringLiteral("WebSiteTitle"), m.WebSiteTitle);
        keywords.Set(QStringLiteral("Description"), m.Description);
    }
    {
        RecordWriter urls(store, QStringLiteral("URLs Tab"));
        for (const auto& info : m.LogInInfo) {
            const QString key = CommonProcs::EngineKey(info->Engine());
            urls.Set(key + QStringLiteral("LogInUserName"), info->UserName());
            StoredSecret password = m.LogInPasswords.value(key);
            password.Plain = info->Password();
            urls.Set(key + QStringLiteral("LogInPassword"), Secret(password));
        }
    }
    WriteRows(store, m.SubmitPages);
    {
        RecordWriter urls(store, QStringLiteral("URLs Tab"));
        urls.Flag(QStringLiteral("VerifyPageExists"), m.VerifyPageExists);
        urls.Flag(QStringLiteral("WarnIfTooMany"), m.WarnIfTooMany);
        urls.Set(QStringLiteral("ResubmitRecommended"), m.ResubmitRecommended);
        urls.Set(QStringLiteral("SkipRankingUrls"), m.SkipRankingUrls);
        urls.Set(QStringLiteral("SkipRankingPosition"), m.SkipRankingPosition);
        urls.Set(QStringLiteral("SkipRankingDays"), m.SkipRankingDays);
    }
    RecordWriter(store, QStringLiteral("Categories Tab")).Set(QStringLiteral("Categories"), m.CategoryMap.MapString());
    {
        RecordWriter options(store, QStringLiteral("Options Tab"));
        options.Set(QStringLiteral("Timeout"), m.Timeout);
        options.Set(QStringLiteral("SimulSubmissions"), m.SimulSubmissions);
        options.Set(QStringLiteral("OutputPath"), m.OutputPath);
        options.Flag(QStringLiteral("HideSerpcompass"), m.HideSerpcompass);
        options.Flag(QStringLiteral("Archive"), m.Archive);
        options.Set(QStringLiteral("ArchiveDays"), m.ArchiveDays);
        options.Flag(QStringLiteral("ArchiveResults"), m.ArchiveResults);
        options.Flag(QStringLiteral("IncludeGuidedOnReport"), m.IncludeGuidedOnReport);
        options.Flag(QStringLiteral("SlowSubmit"), m.SlowSubmit);
        options.Set(QStringLiteral("MinSubmitDelay"), m.MinSubmitDelay);
        options.Set(QStringLiteral("MaxSubmitDelay"), m.MaxSubmitDelay);
    }
    {
        RecordWriter customize(store, QStringLiteral("Customize Tab"));
        customize.Set(QStringLiteral("TemplateTheme"), m.TemplateTheme);
        customize.Set(QStringLiteral("CompanyLogo"), m.CompanyLogo);
        customize.Set(QStringLiteral("CompanyName"), m.CompanyName);
        customize.Set(QStringLiteral("CompanyWebsite"), m.CompanyWebsite);
    }
    {
        RecordWriter results(store, QStringLiteral("Results Tab"));
        results.Set(QStringLiteral("ProgressList"), JoinList(m.ProgressList));
        results.Set(QStringLiteral("FailedList"), JoinList(m.FailedList));
        results.Set(QStringLiteral("Retry"), m.Retry);
        results.Set(QStringLiteral("Wait"), m.Wait);
    }
    {
        RecordWriter email(store, QStringLiteral("Email Options Tab"));
        email.Set(QStringLiteral("SMTPto"), m.SMTPto);
        email.Set(QStringLiteral("SMTPbccto"), m.SMTPbccto);
        email.Set(QStringLiteral("SMTPfrom"), m.SMTPfrom);
        email.Set(QStringLiteral("SMTPSubject"), m.SMTPSubject);
        email.Set(QStringLiteral("SMTPTemplate"), m.SMTPTemplate);
        email.Set(QStringLiteral("SMTPserver"), m.SMTPserver);
        email.Set(QStringLiteral("SMTPport"), m.SMTPport);
        email.Set(QStringLiteral("SMTPsecurity"), m.SMTPsecurity);
        email.Flag(QStringLiteral("SMTPallowPlainAuth"), m.SMTPallowPlainAuth);
        email.Flag(QStringLiteral("SMTPrequiresAuthentication"), m.SMTPrequiresAuthentication);
        email.Set(QStringLiteral("SMTPuserName"), m.SMTPuserName);
        email.Set(QStringLiteral("SMTPpassword"), Secret(m.SMTPpassword));
        email.Set(QStringLiteral("UploadReports"), m.UploadReports ? 1 : 0);
        email.Set(QStringLiteral("Email"), m.EmailReports ? 1 : 0);
        email.Set(QStringLiteral("ZipAttachment"), m.ZipAttachment ? 1 : 0);
        email.Set(QStringLiteral("IncludeSubmissionResults"), m.IncludeSubmissionResults ? 1 : 0);
        email.Set(QStringLiteral("UploadMissionFile"), m.UploadMissionFile);
        email.Set(QStringLiteral("EmailDate"), m.EmailDate);
        email.Set(QStringLiteral("EmailStatus"), m.EmailStatus);
        email.Set(QStringLiteral("UploadDate"), m.UploadDate);
        email.Set(QStringLiteral("UploadStatus"), m.UploadStatus);
    }
    user.Set(QStringLiteral("SMTPfrom"), m.SMTPfrom);
    user.Set(QStringLiteral("SMTPsubmitterSubject"), m.SMTPSubject);
    user.Set(QStringLiteral("SMTPsubmitterTemplate"), m.SMTPTemplate);
    user.Set(QStringLiteral("SMTPrequiresAuthentication"),
             QString::fromLatin1(m.SMTPrequiresAuthentication ? "-1" : "0"));
    user.Set(QStringLiteral("SMTPuserName"), m.SMTPuserName);
    if (!(m.SMTPpassword.Unopened && m.SMTPpassword.Plain.isEmpty())) {
        // Unchanged, the user configuration keeps its own enciphered form.
        const QString stored = user.Get(QStringLiteral("SMTPpassword"), QString()).toString();
        bool ok = false;
        if (StringCipher::Decipher(stored, StringCipher::StoredPasswordKey(), &ok) != m.SMTPpassword.Plain || !ok ||
            !StringCipher::IsCurrent(stored)) {
            bool enciphered = true;
            const QString value = StringCipher::Encipher(m.SMTPpassword.Plain, StringCipher::StoredPasswordKey(), &enciphered);
            if (enciphered)
                user.Set(QStringLiteral("SMTPpassword"), value);
        }
    }
    user.Set(QStringLiteral("SMTPserver"), m.SMTPserver);
    return true;
}

SubmitterMission NewMission(const QString& programFolder)
{
    SubmitterMission m;
    QString domain = IniFile::ReadValue(CommonProcs::SettingsFile(), QStringLiteral("Application"),
                                        QStringLiteral("LastDomain"), QString());
    if (const qsizetype comma = domain.indexOf(QLatin1Char(',')); comma >= 0)
        domain.truncate(comma);
    m.Domain = MissionModule::StripHttpFromDomain(domain);
    const ConfigStore& user = GlobalModule::UserConfig();
    const ConfigStore& config = GlobalModule::SubmitterConfig();
    const auto userText = [&](const char* key, const QString& fallback = {}) {
        return user.Get(QString::fromLatin1(key), fallback).toString();
    };
    m.Email = userText("SubmitterEmail");
    m.Name = userText("SubmitterName");
    m.Language = userText(
        "SubmitterLanguage", config.Get(QStringLiteral("DefLanguage"), QStringLiteral("English")).toString());
    m.Country = userText(
        "SubmitterCountry", config.Get(QStringLiteral("DefCountry"), QStringLiteral("United States")).toString());
    m.SMTPfrom = userText("SMTPfrom");
    m.SMTPSubject = userText("SMTPsubmitterSubject");
    m.SMTPTemplate = userText("SMTPsubmitterTemplate");
    if (!FileExists(m.SMTPTemplate))
        m.SMTPTemplate = CommonProcs::JoinPath(programFolder, QStringLiteral("SubmitterEmailTemplate4.txt"));
    m.SMTPrequiresAuthentication =
        Compat::Val(userText("SMTPrequiresAuthentication")) != 0 ||
        userText("SMTPrequiresAuthentication").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    m.SMTPuserName = userText("SMTPuserName");
    // Kept under another key there: the mission stores it under its own.
    m.SMTPpassword = OpenSecret(userText("SMTPpassword"), StringCipher::StoredPasswordKey());
    m.SMTPpassword.Stored.clear();
    m.SMTPpassword.Unopened = false;
    m.SMTPserver = userText("SMTPserver");
    if (!m.SMTPserver.isEmpty()) {
        m.SMTPport = user.Get(QStringLiteral("SMTPport"), 0).toInt();
        const QString security = userText("SMTPsecurity");
        if (!security.isEmpty())
            m.SMTPsecurity = security;
        m.SMTPallowPlainAuth = Compat::Val(userText("SMTPallowPlainAuth")) != 0;
    }
    return m;
}

} // namespace SubmitterMissionFile
