/*
 * Loads a mission file into a MissionDataType record and saves it back, and carries out the
 * window's Save. A mission file is a ConfigStore of named keys: ReadKeys converts them through
 * Reader, with a default for each missing one, and WriteKeys sets them again, so a key's name and
 * meaning must agree in both. SaveMission settles the file name, takes the lock and copies the
 * form into the record before WriteMissionToFile keeps a backup, builds the store and saves it.
 * Saving also updates the user settings and the settings file, from which ReadKeys fills gaps in
 * other missions. The reason for a failed save is kept in one shared text until the next save or
 * ClearSaveFailure.
 */
#include "reporter/mission_file.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "engines/results_file_naming.h"
#include "mail_ftp/email_settings.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/mission_file_damage.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "services/compat.h"
#include "reports/reports_template_mgr.h"
#include "services/global_stores.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <limits>

namespace MissionModule {

namespace {

const QString Module = QStringLiteral("MissionModule");
const QString CrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------- reading values

AppError TypeMismatch(const QString& key)
{
    // The key is part of the text, so the message tells which entry of the mission file could not
    // be converted.
    return AppError(13, QStringLiteral("Type mismatch (%1)").arg(key), Module);
}

// A stored value as a number, the way a conversion to a number field reads it:
// numbers as they are, True as -1, a text that reads whole as a number.
double NumberOf(const QVariant& value, const QString& key)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True counts as -1, so a check value stored as a Boolean arrives in an integer field as
        // -1, not as 1; FlagOf treats both alike.
        return value.toBool() ? -1 : 0;
    case QMetaType::QDateTime:
        return OleDate::FromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return OleDate::FromDateAndTime(value.toDate());
    case QMetaType::QString: {
        // Surrounding blanks are dropped and the decimal sign is a point: " 12.5 " gives 12.5,
        // while "12,5" is a type mismatch. An empty text is a mismatch as well, not 0.
        const QString text = value.toString().trimmed();
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        throw TypeMismatch(key);
    }
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw TypeMismatch(key);
        return number;
    }
    }
}

// Rounded half to even into the range of the type; beyond it the overflow error.
template <typename Int>
Int IntegerOf(const QVariant& value, const QString& key)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For a qint16 field 32767.4
    // still fits, but 32767.5 rounds to 32768 and raises the overflow error.
    const double rounded = std::nearbyint(NumberOf(value, key));
    // The test is written as a negation so that a value which is not a number, for which both
    // comparisons are false, also ends in the error instead of reaching the cast.
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        throw AppError(6, QStringLiteral("Overflow (%1)").arg(key), Module);
    return static_cast<Int>(rounded);
}

bool FlagOf(const QVariant& value, const QString& key)
{
    // No rounding takes place, so 1, -1, "True" and even 0.4 all count as set.
    return NumberOf(value, key) != 0;
}

// A text has to be readable as a date and is not tried as a plain number; other types go through
// NumberOf, which turns a date value into its day number.
double DateOf(const QVariant& value, const QString& key)
{
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double date = CommonProcs::TextToDate(value.toString(), &ok);
        if (!ok)
            throw TypeMismatch(key);
        return date;
    }
    return NumberOf(value, key);
}

QString TextOf(const QVariant& value)
{
    // A date is written in the program's own text form; QVariant's conversion would give the ISO
    // form instead.
    if (value.typeId() == QMetaType::QDateTime)
        return CommonProcs::DateToText(OleDate::FromDateTime(value.toDateTime()));
    return value.toString();
}

// Reads the keys of one store, each with its default.
class Reader {
public:
    explicit Reader(const ConfigStore& store) : m_store(store) {}

    bool Has(const char* key) const { return m_store.Exists(QLatin1String(key)); }
    QVariant Raw(const QString& key, const QVariant& fallback) const { return m_store.Get(key, fallback); }
    // Stored value and fallback take the same conversion, so the call throws on a text that is no
    // number or on 40000. One such key makes the whole read of the mission fail.
    qint16 Int16(const QString& key, qint16 fallback) const
    {
        return IntegerOf<qint16>(m_store.Get(key, fallback), key);
    }
    qint32 Int32(const QString& key, qint32 fallback) const
    {
        return IntegerOf<qint32>(m_store.Get(key, fallback), key);
    }
    bool Flag(const QString& key, bool fallback) const { return FlagOf(m_store.Get(key, fallback), key); }
    double Date(const QString& key, double fallback) const
    {
        // Read without a default, so an invalid value means the key is missing, and then the
        // fallback applies. A stored date that cannot be read throws and does not turn into the
        // fallback.
        const QVariant value = m_store.Get(key);
        return value.isValid() ? DateOf(value, key) : fallback;
    }
    QString Text(const QString& key, const QString& fallback = {}) const
    {
        // The fallback stands in for a missing key only. A stored empty text stays empty, which
        // the branding test and the colours in ReadKeys depend on.
        const QVariant value = m_store.Get(key);
        return value.isValid() ? TextOf(value) : fallback;
    }

private:
    // Held by reference, so the store must outlive the reader; ReadMissionFromFile passes a
    // temporary reader on a store that lives through the call.
    const ConfigStore& m_store;
};

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Builds the key of one list item, counted from 0: "EnginesFailed" and 2 give "EnginesFailed2".
QString Indexed(const char* key, qsizetype index)
{
    return QString::fromLatin1(key) + QString::number(index);
}

QString Ini()
{
    return AppIdentity::Instance().SettingsFile();
}

QString ReadIni(const char* section, const char* key, const QString& fallback = {})
{
    return CommonProcs::ReadSetting(Ini(), QString::fromLatin1(section), QString::fromLatin1(key), fallback);
}

void WriteIni(const char* section, const char* key, const QString& value)
{
    CommonProcs::WriteSetting(Ini(), QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// For numbers kept as text in the settings file. Unlike IntegerOf it raises no overflow: 40000
// gives 0, so an odd setting does not stop a mission from loading.
qint16 LeadingNumber(const QString& text)
{
    const double value = std::nearbyint(Compat::Val(text));
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<qint16>(value);
}

// The names of the passwords of the file being read that do not open here
// (a file saved by another installation): they are asked for again.
QStringList& UnopenedPasswords()
{
    // One list serves the whole process. ReadMissionFromFile empties it before ReadKeys,
    // DecipherPassword adds to it, and what it holds afterwards goes to AskAgain.
    static QStringList names;
    return names;
}

// A password that does not open is noted for asking again only when a name is given; without one
// the failure passes quietly, as for the password of the user settings.
QString DecipherPassword(const QVariant& stored, const char* name = nullptr)
{
    bool ok = true;
    const QString plain = StringCipher::Decipher(stored.toString(), StringCipher::StoredPasswordKey(), &ok);
    if (!ok && name != nullptr)
        UnopenedPasswords().append(QString::fromLatin1(name));
    return plain;
}

QString EncipherPassword(const QString& password)
{
    return StringCipher::Encipher(password, StringCipher::StoredPasswordKey());
}

// The e-mail password the mission file holds stays as it is when it cannot be
// opened here (saved on another installation, or before the key was lost) and
// the mission holds none, or when the one the mission holds cannot be
// enciphered (no installation key): it is never saved over with nothing.
void KeepUnreadablePassword(ConfigStore& store, const QString& fileName, const QString& plain)
{
    const QString name = Key("SMTPpassword");
    // WriteKeys has already filled the new store. If that gave a password, it is the one to save;
    // if there is no earlier file, there is nothing to carry over.
    if (!store.Get(name, QString()).toString().isEmpty() || !QFileInfo(fileName).isFile())
        return;
    ConfigStore old;
    if (!old.Load(fileName, QString()))
        return;
    const QString stored = old.Get(name, QString()).toString();
    bool opened = true;
    // Called for its verdict alone; the deciphered text is dropped.
    StringCipher::Decipher(stored, StringCipher::StoredPasswordKey(), &opened);
    // Three cases follow. The mission holds a password but none could be written: the old entry
    // stays. It holds none and the old entry does not open: the old entry stays. It holds none and
    // the old entry opens: the password was cleared on purpose, and the new file has none.
    if (!stored.isEmpty() && (!plain.isEmpty() || (StringCipher::IsEnciphered(stored) && !opened)))
        store.Set(name, stored);
}

// Reads a list stored as a count key and indexed keys: the list is sized to
// the count (1 or more) and filled; 0 and -1 leave it as it was.
qint16 ReadList(const Reader& in, const char* countKey, const char* itemKey, QStringList& list)
{
    // With a count of 3 the items 0 to 2 are read, and an item whose key is missing becomes an
    // empty text. The count is returned as stored, so the caller's number can be -1 while the list
    // is empty.
    const qint16 count = in.Int16(Key(countKey), -1);
    if (count >= 1) {
        list.resize(count);
        for (qint16 i = 0; i < count; ++i)
            list[i] = in.Text(Indexed(itemKey, i));
    }
    return count;
}

void WriteList(ConfigStore& out, const char* countKey, const char* itemKey, const QStringList& list)
{
    // An empty list is stored as -1, the same value ReadList assumes for a missing count. A list
    // with items overwrites it with its size below.
    out.Set(Key(countKey), QVariant::fromValue<qint16>(-1));
    if (list.isEmpty())
        return;
    out.Set(Key(countKey), QVariant::fromValue<qint32>(static_cast<qint32>(list.size())));
    for (qsizetype i = 0; i < list.size(); ++i)
        out.Set(Indexed(itemKey, i), list.at(i));
}

QVariant Int16Value(qint16 value)
{
    // Constructing a QVariant directly from a qint16 would make it an int; fromValue hands the
    // store the field's own type.
    return QVariant::fromValue<qint16>(value);
}

QVariant Int32Value(qint32 value)
{
    return QVariant::fromValue<qint32>(value);
}

QVariant DateValue(double date)
{
    // Dates are day numbers in the record but date values in the store; DateOf makes the way back.
    // A date of 0, which stands for no export or no run so far, is written the same way.
    return OleDate::ToDateTime(date);
}

// Ties a key to its index in ExportColumns, because the order in the file is not the order of the
// columns: "Export_Column_Page" is the fifth key but column 6.
struct ExportColumnKey {
    const char* key;
    int column;
};

// The export columns in the order of the file; the two added later come last.
constexpr ExportColumnKey ExportColumnKeys[] = {
    {"Export_Column_RunDate", 0},  {"Export_Column_Engine", 1},         {"Export_Column_Keyword", 2},
    {"Export_Column_URL", 3},      {"Export_Column_Page", 6},           {"Export_Column_MatchesScanned", 7},
    {"Export_Column_BestPosition", 8}, {"Export_Column_DetailLink", 9},
};
// Kept apart from the others because their default differs: a missing key means on for those
// above, while here it depends on whether the mission has ever exported.
constexpr ExportColumnKey LaterExportColumnKeys[] = {
    {"Export_Column_CompetitorPosition", 4},
    {"Export_Column_PositionExcludingSponsored", 5},
};

// One row serves four uses: the key in the mission file, the key in the settings file, the colour
// for a missing key, and the record field as a member pointer, so that loops can handle all the
// colours alike.
struct ColorKey {
    const char* key;
    const char* iniKey;
    const char* fallback;
    QString MissionDataType::*field;
};

const ColorKey ColorKeys[] = {
    {"ReportsBackgroundColor", "BackgroundColor", "FFFFFF", &MissionDataType::ReportsBackgroundColor},
    {"ReportsAccentColor", "AccentColor", "FFDD00", &MissionDataType::ReportsAccentColor},
    {"ReportsRowHighlightColorA", "HighlightColorA", "F0F0F0", &MissionDataType::ReportsRowHighlightColorA},
    {"ReportsRowHighlightColorB", "HighlightColorB", "FFFFFF", &MissionDataType::ReportsRowHighlightColorB},
};

QString FlagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// ---------------------------------------------------------------- the keys

void ReadKeys(MissionDataType& m, const Reader& in)
{
    // Source for the e-mail settings that the mission leaves empty; WriteKeys fills it from each
    // mission it writes.
    ConfigStore& user = GlobalModule::UserConfig();

    m.CurrTab2 = in.Int16(Key("CurrTab2"), 0);
    m.CurrOptionsSubtab = in.Int16(Key("CurrOptionsSubtab"), 1);
    m.MissionName = in.Text(Key("MissionName"));
    m.MissionID = in.Int16(Key("MissionID"), 1);
    m.DomainName = in.Text(Key("DomainName"));
    m.CompetitorDomains = in.Text(Key("CompetitorDomains"));
    m.SearchKeywords = in.Text(Key("SearchKeywords"));
    m.SearchKeywordsCheck = in.Int16(Key("SearchKeywordsCheck"), 0);
    m.SearchURLs = in.Text(Key("SearchURLs"));
    m.SearchURLsUniqueStrings = in.Text(Key("SearchURLsUniqueStrings"));
    m.SearchURLsCheck = in.Int16(Key("SearchURLsCheck"), 0);
    m.SearchURLsCheck2 = in.Int16(Key("SearchURLsCheck2"), 1);

    // A missing count reads as -1, and for that or 0 the loop does not run, so the lists stay as
    // the caller passed them.
    const qint16 engines = in.Int16(Key("NumPickedEngines"), -1);
    for (qint16 i = 0; i < engines; ++i) {
        // The engine list grows as needed and does not shrink, and the two lists beside it are
        // brought to the same size, so index i is valid in all three.
        m.PickedEngines.resize(qMax<qsizetype>(m.PickedEngines.size(), i + 1));
        m.OldEngineName.resize(m.PickedEngines.size());
        m.PickedEnginesDetailError.resize(m.PickedEngines.size());
        m.PickedEngines[i] = in.Text(Indexed("PickedEngines", i));
        m.OldEngineName[i] = in.Text(Indexed("OldEngineName", i));
        m.PickedEnginesDetailError[i] = in.Text(Indexed("PickedEnginesDetailError", i));
    }

    m.EngineType = in.Int32(Key("EngineType"), 0);
    m.EngineImportance = in.Int32(Key("EngineImportance"), 0);
    m.EngineGeo = in.Int32(Key("EngineGeo"), 1);
    m.EngineRegion = in.Text(Key("EngineRegion"));
    const GlobalModule::CommandLineSwitches& switches = GlobalModule::Switches();
    // Slow search given on the command line wins over the mission's own three values, which are
    // then not read. The switch values become part of the record, so writing the record writes
    // them too.
    if (switches.gbSlowSearch) {
        m.SlowSearch = 1;
        m.MinSearchDelay = switches.gnSlowSearchMin;
        m.MaxSearchDelay = switches.gnSlowSearchMax;
    } else {
        m.SlowSearch = in.Int16(Key("SlowSearch"), 0);
        m.MinSearchDelay = in.Int16(Key("MinSearchDelay"), 2);
        m.MaxSearchDelay = in.Int16(Key("MaxSearchDelay"), 6);
    }
    m.SearchMatches = in.Int16(Key("SearchMatches"), 30);
    // A missing value gives 60, and a stored one below 30 is raised: 10 becomes 30.
    m.TimeOut = qMax<qint16>(30, in.Int16(Key("TimeOut"), 60));
    m.ParallelSearches = in.Int16(Key("ParallelSearches"), 5);
    m.NumTopPages = in.Int16(Key("NumTopPages"), 0);
    m.CriticInvokedMission = in.Flag(Key("CriticInvokedMission"), false);
    m.ConciseTopPageOnly = in.Int16(Key("ConciseTopPageOnly"), 0);
    m.RunLinkSiteStats = in.Int16(Key("RunLinkSiteStats"), 1);
    m.IncludeGraphs = in.Int16(Key("IncludeGraphs"), 1);
    // Taken as text and through Val instead of Int32, so a stored text that does not read whole as
    // a number is not held to the type mismatch rule, which would end the read.
    m.IncludeSponsoredOption = static_cast<qint32>(
        Compat::Val(TextOf(in.Raw(Key("IncludeSponsoredOption"), Int32Value(0)))));
    m.IncludeNoPageFoundOption = in.Int16(Key("IncludeNoPageFoundOption"), 1);
    m.StoreData = in.Int16(Key("StoreData"), 1);
    m.StoreData2 = in.Int16(Key("StoreData2"), 0);
    m.ExportData = in.Int16(Key("ExportData"), 0);
    m.ExportFromDate = in.Date(Key("ExportFromDate"), 0);
    m.ExportToDate = in.Date(Key("ExportToDate"), 0);
    m.LastExportDate = in.Date(Key("LastExportDate"), 0);
    m.ExportFileName = in.Text(Key("ExportFileName"));
    m.ExportSince = in.Date(Key("ExportSince"), 0);
    m.ExportOption = in.Int16(Key("ExportOption"), 2);
    m.ExportUnique = in.Int16(Key("ExportUnique"), 0);
    // Columns added later: on for a mission that never exported, off for one
    // that did, so that an existing export keeps its columns.
    const bool neverExported = m.LastExportDate == 0;
    // Rests on LastExportDate having been read above. A mission with an export date and without
    // these keys gets 0 here and both later columns off; one that never exported gets 1 and both
    // on.
    m.ExportIncludeSponsored = in.Int32(Key("ExportIncludeSponsored"), neverExported ? 1 : 0);
    m.ExportIncludeCompetitor = in.Int32(Key("ExportIncludeCompetitor"), neverExported ? 1 : 0);
    for (const ExportColumnKey& column : ExportColumnKeys)
        m.ExportColumns[column.column] = in.Flag(Key(column.key), true);
    for (const ExportColumnKey& column : LaterExportColumnKeys)
        m.ExportColumns[column.column] = in.Flag(Key(column.key), neverExported);

    m.SMTPto = in.Text(Key("SMTPto"));
    m.SMTPbccto = in.Text(Key("SMTPbccto"));
    m.SMTPfrom = in.Text(Key("SMTPfrom"));
    m.SMTPsubject = in.Text(Key("SMTPsubject"));
    m.SMTPtemplate = in.Text(Key("SMTPtemplate"));
    m.SMTPserver = in.Text(Key("SMTPserver"));
    m.SMTPrequiresAuthentication = in.Flag(Key("SMTPrequiresAuthentication"), false);
    m.SMTPuserName = in.Text(Key("SMTPuserName"));
    // The name is passed along, so a password that does not open here is put on the list of those
    // to ask for once all keys are read.
    m.SMTPpassword = DecipherPassword(in.Raw(Key("SMTPpassword"), QString()), "SMTPpassword");
    m.SMTPport = in.Int32(Key("SMTPport"), 0);
    m.SMTPsecurity = in.Text(Key("SMTPsecurity"));
    m.SMTPallowPlainAuth = in.Flag(Key("SMTPallowPlainAuth"), false);
    // A mission without e-mail settings takes the user's.
    if (m.SMTPfrom.isEmpty())
        m.SMTPfrom = user.Get(QStringLiteral("SMTPfrom"), QString()).toString();
    if (m.SMTPsubject.isEmpty())
        m.SMTPsubject = user.Get(QStringLiteral("SMTPreporterSubject"), QString()).toString();
    // Three places are tried in turn: the mission's template, the user's, and the built-in
    // default. The first two must also exist on disk, so a path from another machine does not
    // linger in the record.
    if (m.SMTPtemplate.isEmpty() || !CommonProcs::FileExists(m.SMTPtemplate)) {
        m.SMTPtemplate = user.Get(QStringLiteral("SMTPreporterTemplate"), QString()).toString();
        if (m.SMTPtemplate.isEmpty() || !CommonProcs::FileExists(m.SMTPtemplate))
            m.SMTPtemplate = DefaultEmailTemplate();
    }
    // An empty server makes the whole group come from the user settings, login, port and security
    // included. Taking them together keeps the login of one server from being paired with another.
    if (m.SMTPserver.isEmpty()) {
        m.SMTPserver = user.Get(QStringLiteral("SMTPserver"), QString()).toString();
        m.SMTPrequiresAuthentication =
            FlagOf(user.Get(QStringLiteral("SMTPrequiresAuthentication"), false), QStringLiteral("SMTPrequiresAuthentication"));
        m.SMTPuserName = user.Get(QStringLiteral("SMTPuserName"), QString()).toString();
        // No name is given, so a user password that cannot be opened is not reported as one the
        // mission file lacks.
        m.SMTPpassword = DecipherPassword(user.Get(QStringLiteral("SMTPpassword"), QString()));
        m.SMTPport = user.Get(QStringLiteral("SMTPport"), 0).toInt();
        m.SMTPsecurity = user.Get(QStringLiteral("SMTPsecurity"), QString()).toString();
        m.SMTPallowPlainAuth =
            FlagOf(user.Get(QStringLiteral("SMTPallowPlainAuth"), false), QStringLiteral("SMTPallowPlainAuth"));
    }
    // Comes after both sources, so it applies only when neither the mission nor the user settings
    // name a security mode.
    if (m.SMTPsecurity.isEmpty())
        m.SMTPsecurity = QStringLiteral("starttls");

    m.chkUploadReports = in.Int16(Key("chkUploadReports"), 0);
    m.chkEmail = in.Int16(Key("chkEmail"), 0);
    // The default depends on chkEmail, which therefore has to be read first: without a key of its
    // own the zip option is on for a mission that mails and off for one that does not.
    m.chkZipAttachment = in.Int16(Key("chkZipAttachment"), m.chkEmail == 1 ? 1 : 0);
    m.chkEmailConcise = in.Int16(Key("chkEmailConcise"), 0);
    m.chkRemoveNonRankingKeywords = in.Int16(Key("chkRemoveNonRankingKeywords"), 0);
    m.chkEmailVisibility = in.Int16(Key("chkEmailVisibility"), 0);
    m.chkEmailMultipart = in.Int16(Key("chkEmailMultipart"), 1);
    m.chkEmailKeywordSummary = in.Int16(Key("chkEmailKeywordSummary"), 0);
    m.txtUploadMissionFile = in.Text(Key("txtUploadMissionFile"));
    m.lblEmailDate = in.Text(Key("lblEmailDate"));
    m.lblEmailStatus = in.Text(Key("lblEmailStatus"));
    m.lblUploadDate = in.Text(Key("lblUploadDate"));
    m.lblUploadStatus = in.Text(Key("lblUploadStatus"));
    m.chkExportToVistaledger = in.Int16(Key("chkExportToVistaledger"), 0);
    m.chkIncludeTallyhawkData = in.Int16(Key("chkIncludeTallyhawkData"), 0);
    m.cmbTallyhawkProfile = in.Text(Key("cmbTallyhawkProfile"));
    m.txtTallyhawkCustomReportGuid = in.Text(Key("txtTallyhawkCustomReportGuid"));
    m.txtMaxNumberOfEntriesToDownLoad = in.Text(Key("txtMaxNumberOfEntriesToDownLoad"), QStringLiteral("20"));
    m.chkExportSCAsSecondaryData = in.Int16(Key("chkExportSCAsSecondaryData"), 0);
    m.txtVLDataStoreLocation = in.Text(Key("txtVLDataStoreLocation"));
    // A blank location is replaced, and GetDefaultDataFolder also creates the folder, so reading a
    // mission can make a directory on disk.
    if (m.txtVLDataStoreLocation.trimmed().isEmpty())
        m.txtVLDataStoreLocation = GetDefaultDataFolder();
    m.txtExportSCAsSecondaryDataLocation = in.Text(Key("txtExportSCAsSecondaryDataLocation"));
    if (m.txtExportSCAsSecondaryDataLocation.trimmed().isEmpty())
        m.txtExportSCAsSecondaryDataLocation = GetDefaultDataFolder();
    m.sVLPrimaryLastExportDate = in.Text(Key("sVLPrimaryLastExportDate"));
    m.sVLSecondaryLastExportDate = in.Text(Key("sVLSecondaryLastExportDate"));
    m.lblMissionGuid = in.Text(Key("lblMissionGuid"));
    // The new identifier is random and exists in the record alone until the mission is saved;
    // reading the same file again before that gives a different one.
    if (m.lblMissionGuid.isEmpty())
        m.lblMissionGuid = CreateMissionGuid();

    // Branding: a file of a version without it takes the settings file's.
    m.CompanyLogo = in.Text(Key("CompanyLogo"), QString::fromLatin1(NoBrandingMarker));
    // The logo key decides for the whole branding group. The marker comes back when the key is
    // missing, whereas a stored empty logo is a real choice and keeps the mission's own branding.
    if (m.CompanyLogo == QLatin1String(NoBrandingMarker)) {
        m.CompanyName = ReadIni("Application", "OutputCompanyName");
        m.CompanyWebSite = ReadIni("Application", "OutputCompanyWebSite");
        m.CompanyLogo = ReadIni("Application", "OutputCompanyLogo");
        m.SuppressSerpcompass = LeadingNumber(ReadIni("Application", "SuppressSerpcompassName", QStringLiteral("0")));
        m.SuppressTips = LeadingNumber(ReadIni("Application", "SuppressTips", QStringLiteral("0")));
        m.HideLog = LeadingNumber(ReadIni("Application", "HideLog", QStringLiteral("0")));
    } else {
        m.CompanyName = in.Text(Key("CompanyName"));
        m.CompanyWebSite = in.Text(Key("CompanyWebSite"));
        m.SuppressSerpcompass = in.Int16(Key("SuppressSerpcompass"), 0);
        m.SuppressTips = in.Int16(Key("SuppressTips"), 0);
        m.HideLog = in.Int16(Key("HideLog"), 0);
    }
    m.TemplateTheme = CReportsTemplateMgr::EffectiveTheme(in.Raw(Key("TemplateTheme"), QVariant()));
    // The fallback colour is for a missing key. WriteKeys leaves the key out for an empty colour,
    // which is how an emptied colour returns to its default on the next read.
    for (const ColorKey& color : ColorKeys)
        m.*color.field = in.Text(Key(color.key), QString::fromLatin1(color.fallback));
    m.UseCustomTemplates = in.Flag(Key("UseCustomTemplates"), false);
    m.UseCustomColors = in.Flag(Key("UseCustomColors"), false);
    m.OutputPath = in.Text(Key("OutputPath"));
    m.LastRunDate = in.Date(Key("LastRunDate"), 0);
    m.StopAfterFirst = in.Int16(Key("StopAfterFirst"), 0);
    // The number keeps the raw count from the file, while the list is changed just for a count of
    // 1 or more.
    m.NumEnginesCompleted = ReadList(in, "NumEnginesCompleted", "EnginesCompleted", m.EnginesCompleted);
    m.NumEnginesFailed = ReadList(in, "NumEnginesFailed", "EnginesFailed", m.EnginesFailed);
    m.RetryNumber = in.Int16(Key("RetryNumber"), 3);
    m.RetryTime = in.Int16(Key("RetryTime"), 15);
    m.CheckUpdate = in.Int16(Key("CheckUpdate"), 0);
    // A mission that never ran has no previous run.
    m.PreviousRunDate = in.Date(Key("PreviousRunDate"), 0);
    m.LastDataRec = in.Int32(Key("LastDataRec"), 1);
    m.chkTrend = in.Int16(Key("chkTrend"), 1);
    m.chkConcise = in.Int16(Key("chkConcise"), 1);
    m.chkKeywordSummary = in.Int16(Key("chkKeywordSummary"), 1);
    m.chkVisStats = in.Int16(Key("chkVisStats"), 1);
    m.chkSummaryDetail = in.Int16(Key("chkSummaryDetail"), 1);
    m.chkSummary = in.Int16(Key("chkSummary"), 1);
    m.chkDetail = in.Int16(Key("chkDetail"), 1);
    m.chkAlert = in.Int16(Key("chkAlert"), 1);
    m.chkCompetitive = in.Int16(Key("chkCompetitive"), 1);
    m.chkPageKeyword = in.Int16(Key("chkPageKeyword"), 1);
    m.chkLog = in.Int16(Key("chkLog"), 1);
    m.chkURLVer = in.Int16(Key("chkURLVer"), 1);
    m.chkArchiveFiles = in.Int16(Key("chkArchiveFiles"), 0);
    m.chkCleanUp = in.Int16(Key("chkCleanUp"), 1);

    // The connection settings belong to the program, not to the mission: they are read afresh each
    // time and WriteKeys does not put them in the mission file.
    m.ProxyServer = CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer"));
    m.HTTPPort = CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort"));
}

void WriteKeys(const MissionDataType& m, ConfigStore& out)
{
    // Besides filling the store, the method changes the user settings and the settings file as it
    // goes, before the caller has saved the mission file.
    ConfigStore& user = GlobalModule::UserConfig();

    out.Set(Key("CurrTab2"), Int16Value(m.CurrTab2));
    out.Set(Key("CurrOptionsSubtab"), Int16Value(m.CurrOptionsSubtab));
    out.Set(Key("MissionName"), m.MissionName);
    out.Set(Key("MissionID"), Int16Value(m.MissionID));
    out.Set(Key("DomainName"), m.DomainName);
    out.Set(Key("CompetitorDomains"), m.CompetitorDomains);
    out.Set(Key("SearchKeywords"), m.SearchKeywords);
    out.Set(Key("SearchKeywordsCheck"), Int16Value(m.SearchKeywordsCheck));
    out.Set(Key("SearchURLs"), m.SearchURLs);
    out.Set(Key("SearchURLsUniqueStrings"), m.SearchURLsUniqueStrings);
    out.Set(Key("SearchURLsCheck"), Int16Value(m.SearchURLsCheck));
    out.Set(Key("SearchURLsCheck2"), Int16Value(m.SearchURLsCheck2));
    // The same convention as in WriteList: -1 stands for no engines and is overwritten by the size
    // when there are some.
    out.Set(Key("NumPickedEngines"), Int16Value(-1));
    if (!m.PickedEngines.isEmpty()) {
        out.Set(Key("NumPickedEngines"), Int32Value(static_cast<qint32>(m.PickedEngines.size())));
        for (qsizetype i = 0; i < m.PickedEngines.size(); ++i) {
            out.Set(Indexed("PickedEngines", i), m.PickedEngines.at(i));
            // value() gives an empty text past the end, so a record whose companion lists are
            // shorter than the engine list can still be written.
            out.Set(Indexed("OldEngineName", i), m.OldEngineName.value(i));
            out.Set(Indexed("PickedEnginesDetailError", i), m.PickedEnginesDetailError.value(i));
        }
    }
    out.Set(Key("EngineType"), Int32Value(m.EngineType));
    out.Set(Key("EngineImportance"), Int32Value(m.EngineImportance));
    out.Set(Key("EngineGeo"), Int32Value(m.EngineGeo));
    out.Set(Key("EngineRegion"), m.EngineRegion);
    out.Set(Key("SlowSearch"), Int16Value(m.SlowSearch));
    out.Set(Key("MinSearchDelay"), Int16Value(m.MinSearchDelay));
    out.Set(Key("MaxSearchDelay"), Int16Value(m.MaxSearchDelay));
    out.Set(Key("SearchMatches"), Int16Value(m.SearchMatches));
    out.Set(Key("TimeOut"), Int16Value(m.TimeOut));
    out.Set(Key("ParallelSearches"), Int16Value(m.ParallelSearches));
    out.Set(Key("NumTopPages"), Int16Value(m.NumTopPages));
    // Stored as false whatever the record says, so the mark does not carry over to a later session
    // through the file.
    out.Set(Key("CriticInvokedMission"), false);
    out.Set(Key("ConciseTopPageOnly"), Int16Value(m.ConciseTopPageOnly));
    out.Set(Key("RunLinkSiteStats"), Int16Value(m.RunLinkSiteStats));
    out.Set(Key("IncludeGraphs"), Int16Value(m.IncludeGraphs));
    out.Set(Key("IncludeSponsoredOption"), Int32Value(m.IncludeSponsoredOption));
    out.Set(Key("IncludeNoPageFoundOption"), Int16Value(m.IncludeNoPageFoundOption));
    out.Set(Key("StoreData"), Int16Value(m.StoreData));
    out.Set(Key("StoreData2"), Int16Value(m.StoreData2));
    out.Set(Key("ExportData"), Int16Value(m.ExportData));
    out.Set(Key("ExportFromDate"), DateValue(m.ExportFromDate));
    out.Set(Key("ExportToDate"), DateValue(m.ExportToDate));
    out.Set(Key("LastExportDate"), DateValue(m.LastExportDate));
    out.Set(Key("ExportFileName"), m.ExportFileName);
    out.Set(Key("ExportSince"), DateValue(m.ExportSince));
    out.Set(Key("ExportOption"), Int16Value(m.ExportOption));
    out.Set(Key("ExportUnique"), Int16Value(m.ExportUnique));
    out.Set(Key("ExportIncludeSponsored"), Int32Value(m.ExportIncludeSponsored));
    out.Set(Key("ExportIncludeCompetitor"), Int32Value(m.ExportIncludeCompetitor));
    for (const ExportColumnKey& column : ExportColumnKeys)
        out.Set(Key(column.key), m.ExportColumns[column.column]);
    for (const ExportColumnKey& column : LaterExportColumnKeys)
        out.Set(Key(column.key), m.ExportColumns[column.column]);
    out.Set(Key("SMTPto"), m.SMTPto);
    out.Set(Key("SMTPbccto"), m.SMTPbccto);
    out.Set(Key("SMTPfrom"), m.SMTPfrom);
    out.Set(Key("SMTPsubject"), m.SMTPsubject);
    out.Set(Key("SMTPtemplate"), m.SMTPtemplate);
    out.Set(Key("SMTPserver"), m.SMTPserver);
    out.Set(Key("SMTPrequiresAuthentication"), m.SMTPrequiresAuthentication);
    out.Set(Key("SMTPuserName"), m.SMTPuserName);
    // Enciphering may yield an empty text when there is no installation key;
    // KeepUnreadablePassword, which runs after this method, then puts the entry of the old file
    // back.
    out.Set(Key("SMTPpassword"), EncipherPassword(m.SMTPpassword));
    out.Set(Key("SMTPport"), Int32Value(m.SMTPport));
    out.Set(Key("SMTPsecurity"), m.SMTPsecurity);
    out.Set(Key("SMTPallowPlainAuth"), m.SMTPallowPlainAuth);
    out.Set(Key("chkUploadReports"), Int16Value(m.chkUploadReports));
    out.Set(Key("chkEmail"), Int16Value(m.chkEmail));
    out.Set(Key("chkZipAttachment"), Int16Value(m.chkZipAttachment));
    out.Set(Key("chkEmailConcise"), Int16Value(m.chkEmailConcise));
    out.Set(Key("chkRemoveNonRankingKeywords"), Int16Value(m.chkRemoveNonRankingKeywords));
    out.Set(Key("chkEmailVisibility"), Int16Value(m.chkEmailVisibility));
    out.Set(Key("chkEmailMultipart"), Int16Value(m.chkEmailMultipart));
    out.Set(Key("chkEmailKeywordSummary"), Int16Value(m.chkEmailKeywordSummary));
    out.Set(Key("txtUploadMissionFile"), m.txtUploadMissionFile);
    out.Set(Key("lblEmailDate"), m.lblEmailDate);
    out.Set(Key("lblEmailStatus"), m.lblEmailStatus);
    out.Set(Key("lblUploadDate"), m.lblUploadDate);
    out.Set(Key("lblUploadStatus"), m.lblUploadStatus);
    out.Set(Key("chkExportToVistaledger"), Int16Value(m.chkExportToVistaledger));
    out.Set(Key("chkIncludeTallyhawkData"), Int16Value(m.chkIncludeTallyhawkData));
    out.Set(Key("cmbTallyhawkProfile"), m.cmbTallyhawkProfile);
    out.Set(Key("txtTallyhawkCustomReportGuid"), m.txtTallyhawkCustomReportGuid);
    out.Set(Key("txtMaxNumberOfEntriesToDownLoad"), m.txtMaxNumberOfEntriesToDownLoad);
    out.Set(Key("chkExportSCAsSecondaryData"), Int16Value(m.chkExportSCAsSecondaryData));
    out.Set(Key("txtVLDataStoreLocation"), m.txtVLDataStoreLocation);
    out.Set(Key("txtExportSCAsSecondaryDataLocation"), m.txtExportSCAsSecondaryDataLocation);
    out.Set(Key("sVLPrimaryLastExportDate"), m.sVLPrimaryLastExportDate);
    out.Set(Key("sVLSecondaryLastExportDate"), m.sVLSecondaryLastExportDate);
    out.Set(Key("lblMissionGuid"), m.lblMissionGuid);

    // New missions take their e-mail settings from the mission saved last.
    user.Set(QStringLiteral("SMTPfrom"), m.SMTPfrom);
    user.Set(QStringLiteral("SMTPreporterSubject"), m.SMTPsubject);
    user.Set(QStringLiteral("SMTPreporterTemplate"), m.SMTPtemplate);
    user.Set(QStringLiteral("SMTPrequiresAuthentication"), m.SMTPrequiresAuthentication);
    user.Set(QStringLiteral("SMTPuserName"), m.SMTPuserName);
    // Skipped when a password exists but cannot be enciphered, so the one already in the user
    // settings is not replaced by an empty text. Clearing the password is still passed on.
    if (m.SMTPpassword.isEmpty() || StringCipher::CanEncipher())
        user.Set(QStringLiteral("SMTPpassword"), EncipherPassword(m.SMTPpassword));
    user.Set(QStringLiteral("SMTPport"), Int32Value(m.SMTPport));
    user.Set(QStringLiteral("SMTPsecurity"), m.SMTPsecurity);
    user.Set(QStringLiteral("SMTPallowPlainAuth"), m.SMTPallowPlainAuth);
    // Stands last in the group, when the other e-mail values are already in the user store, and
    // alone passes the third argument, which is false for a store without a file name.
    user.Set(QStringLiteral("SMTPserver"), m.SMTPserver, !user.FileName().isEmpty());

    out.Set(Key("CompanyName"), m.CompanyName);
    out.Set(Key("CompanyWebSite"), m.CompanyWebSite);
    out.Set(Key("CompanyLogo"), m.CompanyLogo);
    out.Set(Key("SuppressSerpcompass"), Int16Value(m.SuppressSerpcompass));
    out.Set(Key("SuppressTips"), Int16Value(m.SuppressTips));
    out.Set(Key("HideLog"), Int16Value(m.HideLog));
    out.Set(Key("TemplateTheme"), m.TemplateTheme);

    // The branding and colours become the settings of the next new mission.
    WriteIni("Application", "OutputCompanyName", m.CompanyName);
    WriteIni("Application", "OutputCompanyWebSite", m.CompanyWebSite);
    WriteIni("Application", "OutputCompanyLogo", m.CompanyLogo);
    WriteIni("Application", "SuppressSerpcompassName", QString::number(m.SuppressSerpcompass));
    WriteIni("Application", "SuppressTips", QString::number(m.SuppressTips));
    WriteIni("Application", "HideLog", QString::number(m.HideLog));
    // The settings file gets the theme as EffectiveTheme resolves it, while the mission file above
    // keeps the value the record holds.
    WriteIni("Application", "TemplateTheme", CReportsTemplateMgr::EffectiveTheme(m.TemplateTheme).toString());
    WriteIni("Reporter", "UseCustomTemplates", FlagText(m.UseCustomTemplates));
    WriteIni("Reporter", "UseCustomColors", FlagText(m.UseCustomColors));
    for (const ColorKey& color : ColorKeys)
        WriteIni("Reporter", color.iniKey, m.*color.field);

    for (const ColorKey& color : ColorKeys) {
        // An empty colour gets no key. If it were stored as an empty text, ReadKeys would keep it
        // empty; left out, an empty accent colour reads back as "FFDD00".
        if (!(m.*color.field).isEmpty())
            out.Set(Key(color.key), m.*color.field);
    }
    out.Set(Key("UseCustomTemplates"), m.UseCustomTemplates);
    out.Set(Key("UseCustomColors"), m.UseCustomColors);
    out.Set(Key("OutputPath"), m.OutputPath);
    out.Set(Key("LastRunDate"), DateValue(m.LastRunDate));
    out.Set(Key("StopAfterFirst"), Int16Value(m.StopAfterFirst));
    WriteList(out, "NumEnginesCompleted", "EnginesCompleted", m.EnginesCompleted);
    WriteList(out, "NumEnginesFailed", "EnginesFailed", m.EnginesFailed);
    out.Set(Key("RetryNumber"), Int16Value(m.RetryNumber));
    out.Set(Key("RetryTime"), Int16Value(m.RetryTime));
    out.Set(Key("CheckUpdate"), Int16Value(m.CheckUpdate));
    out.Set(Key("PreviousRunDate"), DateValue(m.PreviousRunDate));
    out.Set(Key("LastDataRec"), Int32Value(m.LastDataRec));
    out.Set(Key("chkTrend"), Int16Value(m.chkTrend));
    out.Set(Key("chkConcise"), Int16Value(m.chkConcise));
    out.Set(Key("chkKeywordSummary"), Int16Value(m.chkKeywordSummary));
    out.Set(Key("chkVisStats"), Int16Value(m.chkVisStats));
    // Written as 1 whatever the record holds, the same value ReadKeys assumes when the key is
    // missing.
    out.Set(Key("chkSummaryDetail"), Int32Value(1));
    out.Set(Key("chkSummary"), Int16Value(m.chkSummary));
    out.Set(Key("chkDetail"), Int16Value(m.chkDetail));
    out.Set(Key("chkAlert"), Int16Value(m.chkAlert));
    out.Set(Key("chkCompetitive"), Int16Value(m.chkCompetitive));
    out.Set(Key("chkPageKeyword"), Int16Value(m.chkPageKeyword));
    out.Set(Key("chkLog"), Int16Value(m.chkLog));
    out.Set(Key("chkURLVer"), Int16Value(m.chkURLVer));
    out.Set(Key("chkArchiveFiles"), Int16Value(m.chkArchiveFiles));
    out.Set(Key("chkCleanUp"), Int16Value(m.chkCleanUp));
}

// Keeps the old mission file as the backup beside it: written whole under a
// temporary name and renamed, so a backup is never half a file and the mission
// file itself is not touched.
void KeepBackup(const QString& filename)
{
    // Without an old file there is nothing to keep, and a mission opened from a backup, with
    // ".BAK" anywhere in its path in any letter case, is saved without making another.
    if (!CommonProcs::FileExists(filename) || filename.toUpper().contains(QLatin1String(".BAK")))
        return;
    // The extension is replaced, not extended: "site.mis" is kept as "site.BAK", and each save
    // overwrites the backup of the one before.
    const QString backup = CommonProcs::StripExtension(filename) + QStringLiteral(".BAK");
    if (backup.toUpper() == filename.toUpper())
        return;
    QFile old(filename);
    // A backup that cannot be made raises an error, which ends WriteMissionToFile before the
    // mission file is replaced.
    if (!old.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error: %1: %2").arg(filename, old.errorString()), Module);
    QString why;
    if (!FileSaver::Save(backup, old.readAll(), &why))
        throw AppError(75, QStringLiteral("Path/File access error: %1: %2").arg(backup, why), Module);
}

// Shows a pointer while it lives and puts back the one that was in use.
class PointerScope {
public:
    // The pointer in use is read in the initialiser, before the body sets the new one; swapping
    // the two steps would save the new pointer as the old.
    explicit PointerScope(int pointer) : m_previous(ScreenHelper::Instance().MousePointer())
    {
        ScreenHelper::Instance().SetMousePointer(pointer);
    }
    // Runs on each way out of the scope, exceptions and early returns included, so callers need no
    // restoring code of their own.
    ~PointerScope() { ScreenHelper::Instance().SetMousePointer(m_previous); }
    // A copy would restore the pointer a second time when it is destroyed, so copying is ruled
    // out.
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    int m_previous;
};

// The arrow with the hourglass.
constexpr int ArrowHourglass = 13;

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

} // namespace

// ---------------------------------------------------------------- public

QString DefaultEmailTemplate()
{
    // The E-mail Settings dialog's default for a Reporter mission, which it writes when missing.
    return EmailSettings::DefaultTemplatePath(0);
}

// Makes sure the folder exists before naming it; mkpath also creates missing parents and accepts a
// folder that is already there.
QString GetDefaultDataFolder()
{
    const QString folder = CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(),
                                                 QStringLiteral("My ") + AppIdentity::Instance().DisplayName());
    QDir().mkpath(folder);
    return folder;
}

QString CreateMissionGuid()
{
    // Gives 38 characters, the braces included, with the hexadecimal letters in upper case; Qt
    // itself writes them in lower case.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Returns true only when all the keys were converted. ReadKeys writes straight into the record, so
// after an error in the middle the record holds a mixture of new and old values and should not be
// used. The optional damage text is emptied at the start and filled once the file has loaded.
bool ReadMissionFromFile(MissionDataType& ThisMission, const QString& Filename, QString* damage)
{
    TraceScope trace(Module, QStringLiteral("Function ReadMissionFromFile"), {{"Filename", Filename}});
    if (damage)
        damage->clear();
    try {
        const PointerScope pointer(ScreenHelper::Hourglass);
        if (!CommonProcs::FileExists(Filename)) {
            // The box waits for an answer, so an unattended run skips it and just gets false.
            if (!GlobalModule::UnattendedRun())
                Prompt::Message(Filename + QStringLiteral("\r\r") + Localized(9409, "Mission file does not exist."),
                                PromptButtons::Ok, PromptIcon::Exclamation, Localized(8715, "File not found"));
            return false;
        }
        ConfigStore store;
        // Every mission file holds its keys: an empty one (cut to nothing) is
        // no mission, and reading it as a blank one would let a save write
        // defaults over it.
        if (QFileInfo(Filename).size() == 0 || !store.Load(Filename, QString()))
            return false;
        // A finding does not stop the read: the keys are still taken, and the caller learns of the
        // damage from the text even though the result is true.
        const QString found = MissionFileDamage::Check(store, Filename);
        if (damage)
            *damage = found;
        // Names left from another mission would otherwise be asked for under this file's name, so
        // the list is emptied just before the keys are read.
        UnopenedPasswords().clear();
        ReadKeys(ThisMission, Reader(store));
        if (!UnopenedPasswords().isEmpty())
            StringCipher::AskAgain(Filename, UnopenedPasswords());
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

namespace {

// Shared by WriteMissionToFile and SaveMission. Both clear it on entry, so a text found here
// belongs to the latest attempt, and it is empty after one that worked.
QString& SaveFailure()
{
    static QString failure;
    return failure;
}

} // namespace

QString LastSaveFailure()
{
    return SaveFailure();
}

void ClearSaveFailure()
{
    SaveFailure().clear();
}

// The order of the steps matters: the backup and the old password are taken from the file on disk,
// so both come before the save that replaces it, and the domains are remembered only once the save
// has worked.
bool WriteMissionToFile(MissionDataType& ThisMission, const QString& Filename, bool rememberDomains)
{
    TraceScope trace(Module, QStringLiteral("Function WriteMissionToFile"), {{"Filename", Filename}});
    SaveFailure().clear();
    // Records the reason together with the file name and returns false, so a failing step can
    // report and leave in one statement.
    const auto failed = [&](const QString& why) {
        SaveFailure() = QStringLiteral("%1: %2").arg(Filename, why);
        return false;
    };
    try {
        KeepBackup(Filename);
        ConfigStore store;
        WriteKeys(ThisMission, store);
        // Has to follow WriteKeys, whose password entry it looks at, and precede Save, after which
        // the old entry would be gone from the file.
        KeepUnreadablePassword(store, Filename, ThisMission.SMTPpassword);
        // Runs when the last key is in place, directly before the checks and the save; keys added
        // to the store belong above it.
        MissionFileDamage::MarkEnds(store);
        if (!CommonProcs::CreateParentFolders(Filename)) {
            Prompt::Message(Localized(9203, "Error saving '%1' to disk : Unable to create path.").replace(QLatin1String("%1"), Filename),
                            PromptButtons::Ok, PromptIcon::Critical, Localized(9204, "File Not Saved"));
            return failed(QStringLiteral("Unable to create path."));
        }
        // Written beside and renamed over the old file in one step.
        if (!store.Save(Filename, QString()))
            return failed(store.SaveError());
        if (rememberDomains) {
            WriteIni("Application", "LastDomain", ThisMission.DomainName);
            WriteIni("Application", "LastCompetitorDomain", ThisMission.CompetitorDomains);
        }
        return true;
    } catch (const AppError& error) {
        // Called here for the stored reason; the result is given by the return below.
        failed(error.Description());
        trace.ReportOrRethrow(error);
        return false;
    }
}

// Works on the slot and the record with the same index. The slot's file name is changed in place
// while the name is being settled, so an exit before the write has to put the previous one back.
// bSaveAs is a reference, and the caller sees it become true when a mission without a name gets
// one.
bool SaveMission(IMissionSaveForm& FromForm, qint16 MissionIndex, bool& bSaveAs, bool& bCriticInvokedMission,
                 bool& bSCOMMInvokedMission)
{
    TraceScope trace(Module, QStringLiteral("Function SaveMission"), {{"MissionIndex", QString::number(MissionIndex)}});
    SaveFailure().clear();
    try {
        // The slots are brought up to date before the index is tested against their number.
        SyncMissionSlots();
        if (MissionIndex < 0 || MissionIndex >= GlobalModule::MissionSlots().size())
            throw AppError(9, QStringLiteral("Subscript out of range"), Module);
        MissionSlotType& slot = GlobalModule::MissionSlots()[MissionIndex];
        // Kept for the two exits below, no name chosen and lock refused, where the window goes on
        // with the file it had.
        const QString previousName = slot.FileName;
        if (bCriticInvokedMission) {
            // A temporary mission lives in its own folder, never beside the
            // user's missions.
            slot.FileName = FromForm.TemporaryMissionFile();
        } else if (slot.FileName.isEmpty()) {
            // A mission not saved before gets a proposal made from its domain, placed in the
            // default mission folder if there is one. Setting bSaveAs then lets the user confirm
            // it, except where the condition below leaves the dialog out.
            const QString name = modSerpcompass::DomainToFilename(FromForm.DomainNameText(), QString(), QStringLiteral(".mis"));
            const QString folder = GlobalModule::DefaultMissionFolder();
            slot.FileName = folder.isEmpty() ? name : CommonProcs::FolderPathForm(folder) + CommonProcs::Separator() + name;
            bSaveAs = true;
        }
        if (bSaveAs && !bCriticInvokedMission && !bSCOMMInvokedMission)
            slot.FileName = FromForm.GetSaveAsFilename(slot.FileName);
        // An empty name means no target was settled, for instance when the file dialog gives
        // nothing back; the slot gets its former name and nothing is written.
        if (slot.FileName.isEmpty()) {
            slot.FileName = previousName;
            SaveFailure() = QStringLiteral("no file name was chosen");
            return false;
        }
        if (!FromForm.GetMissionLock(QString())) {
            // The window keeps its own file (and the lock it holds on it): the
            // refused name must not become the target of its next Save.
            slot.FileName = previousName;
            SaveFailure() = QStringLiteral("%1: the mission lock could not be taken").arg(slot.FileName);
            Prompt::Message(Localized(11948, "Unable to overwrite selected mission file because it is currently being used by %1.")
                                .replace(QLatin1String("%1"), AppIdentity::Instance().DisplayName()),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(9846, "Mission Already In Use"));
            return false;
        }
        // Runs before the form is copied, so what it clears in the window does not reach the
        // record or the file.
        FromForm.ClearInvalidExportDates();
        const PointerScope pointer(ArrowHourglass);
        MissionDataType& mission = GlobalModule::MissionData()[MissionIndex];
        FromForm.FormToMissionData(mission);
        // WriteMissionToFile empties the failure text and sets it anew, so the reason shown below
        // belongs to this write.
        if (!WriteMissionToFile(mission, slot.FileName)) {
            // The box says what failed ("No space left on device", ...).
            const QString why = MissionModule::LastSaveFailure();
            Prompt::Message(Localized(12822, "Error encountered while saving this mission.")
                                + (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
                            PromptButtons::Ok, PromptIcon::Exclamation, Localized(10972, "Save Error"));
            return false;
        }
        // A temporary mission is left out of the list of recent files, since its file is not one
        // the user chose.
        if (!bCriticInvokedMission)
            FromForm.AddRecentFile(slot.FileName);
        FromForm.SetCaption(Localized(12823, "Reporter - %1").replace(QLatin1String("%1"), CommonProcs::FileNamePart(slot.FileName)));
        return true;
    } catch (const AppError& error) {
        // A reason that is already recorded is closer to the cause and is kept; the error's own
        // description fills in only when there is none.
        if (SaveFailure().isEmpty())
            SaveFailure() = error.Description();
        trace.ReportOrRethrow(error);
        return false;
    }
}

QString StripHttpFromDomain(const QString& sDomain)
{
    QString text = sDomain;
    // The longest form goes first. Removing "http:" at the start would leave the slashes behind,
    // since the longer forms would no longer be found. The shorter ones catch a mistyped scheme:
    // "http:/shop/" becomes "shop/".
    for (const char* scheme : {"http://", "http:/", "http:"})
        text = text.replace(QLatin1String(scheme), QString(), Qt::CaseSensitive).trimmed();
    text = text.remove(QLatin1Char('"')).trimmed();
    // Tested after quotes and blanks are gone, as a closing quote would hide the slash. One slash
    // is removed, so "shop/" gives "shop" and "shop//" gives "shop/".
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// Lines are paired by position. With the URLs "a", blank, "b" and the unique texts "x", "y", "z"
// the result is (a, x) and (b, z): the blank line still uses up its number, so later pairs do not
// shift.
QList<QPair<QString, QString>> SearchUrlPairs(const MissionDataType& mission)
{
    QList<QPair<QString, QString>> pairs;
    if (mission.SearchURLs.isEmpty())
        return pairs;
    const QStringList urls = mission.SearchURLs.split(CrLf);
    QStringList uniques = mission.SearchURLsUniqueStrings.split(CrLf);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (urls.at(i).trimmed().isEmpty())
            continue; // a blank line goes with its unique text
        // value() gives an empty text when there are fewer unique texts than URLs, so each URL
        // that is not blank is kept.
        pairs.append({urls.at(i), uniques.value(i)});
    }
    return pairs;
}

} // namespace MissionModule
