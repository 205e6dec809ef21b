/*
 * Fetches the signed list of updates and brings one named component at a time up to date.
 * GetVerFile must run first: it checks the list's signature and number and leaves its sections in
 * m_sections. CheckUpdate finds a section by name, has ParseVerText turn it into member fields,
 * and then runs the setup program step, the component step or both. Downloaded bytes are kept only
 * when length, SHA-256 and signature all agree. The fields describe one section at a time, and the
 * outcome stays in m_UpdateError, m_UserCanceled, m_failure and m_refusal.
 */
#include "updates/updates.h"

#include "updates/update_download.h"
#include "updates/update_signature.h"
#include "updates/update_trust_root.h"

#include "services/global_stores.h"
#include "shell/imain_mdi_form.h"
#include "shell/settings_file.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/status_line.h"
#include "core/un_compress.h"

#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/config_store.h"
#include "platform/file_saver.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QVersionNumber>
#include <algorithm>
#include <cmath>

namespace {

const QString Module = QStringLiteral("CUpdates");
constexpr qint64 Scale = 10000;
// The version file's own time-out in seconds.
constexpr qint32 VersionFileTimeout = 45;

// These words and the hooks below belong to the process, not to one CUpdates object, so setting
// one affects each later check. Function-local statics are built on first call, which lets a
// setter run before this file's own globals exist. A hook that was never set is an empty
// std::function and tests false, so it is tested before it is called.
QStringList& AudienceWords()
{
    static QStringList words;
    return words;
}

CUpdates::TerminateHook& TerminateHookRef()
{
    static CUpdates::TerminateHook hook;
    return hook;
}

CUpdates::BrowseHook& BrowseHookRef()
{
    static CUpdates::BrowseHook hook;
    return hook;
}

std::function<bool()>& DeepSearchRef()
{
    static std::function<bool()> active;
    return active;
}

// The leading decimal number of a text as a double ("." or "," as the point);
// 0 when it begins with none.
double LeadingNumber(const QString& text)
{
    // Takes an optional sign, digits and a fraction and ignores what follows: "3,25 beta" gives
    // 3.25, "-.5" gives -0.5, "12." gives 12 and "v3" gives 0. An exponent is not read, so "1e5"
    // is 1. The test for codes below 128 is needed because isDigit also accepts the digits of
    // other scripts.
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString digits;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        digits += t[i++];
    bool any = false;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        digits += t[i++];
        any = true;
    }
    if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        QString fraction;
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            fraction += t[i++];
        if (!fraction.isEmpty()) {
            digits += QLatin1Char('.') + fraction;
            any = true;
        }
    }
    return any ? digits.toDouble() : 0.0;
}

// A whole number rounded to the nearest, halves to the even one.
// Throws when it does not fit the range.
qint32 WholeNumber(const QString& text, qint64 low, qint64 high)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. Text without a leading number
    // counts as 0. The range is tested before the cast, because converting a double that does not
    // fit the integer type is undefined.
    const double value = std::nearbyint(LeadingNumber(text));
    if (value < double(low) || value > double(high))
        throw AppError(6, QStringLiteral("Overflow"), Module);
    return qint32(value);
}

bool BooleanOf(const QString& text)
{
    // Besides the three words, a nonzero number that begins with a digit or a minus is true: "1"
    // and "-1" are, "0", "no" and empty text are not. The emptiness test must stay ahead of t[0].
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("YES") || t == QLatin1String("ON")
           || (LeadingNumber(t) != 0.0 && !t.isEmpty() && (t[0].isDigit() || t[0] == QLatin1Char('-')));
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The browse marker: "@BROWSE: address" leaves the bare address and answers true.
bool ParseSpecial(const QString& s, const QString& sSpecial, QString& sTarget)
{
    // Only the text before the first colon is compared, ignoring case and outer spaces. An
    // ordinary web address has its scheme there, so it answers false and sTarget stays as it was.
    // Callers pass the same string as s and sTarget; that works because mid() builds the new text
    // before the assignment and s is not read afterwards.
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    if (s.left(colon).trimmed().toUpper() != sSpecial.trimmed().toUpper())
        return false;
    sTarget = s.mid(colon + 1).trimmed();
    return true;
}

// A date written by the maker: ISO, month/day/year or day.month.year; invalid otherwise.
QDate DateOf(const QString& text)
{
    // The separators tell the forms apart: slashes put the month first and dots the day, so 3/4 is
    // March 4 and 3.4 is April 3. The year needs four digits.
    const QString t = text.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(t, format);
        if (date.isValid())
            return date;
    }
    return {};
}

// The file in the folder whose name equals `name` ignoring case; the folder + name when none does.
QString FileIgnoringCase(const QString& folder, const QString& name)
{
    // An exact match wins. Otherwise a list entry "ENGINE.KB" finds an existing "Engine.kb", so
    // that on a case-sensitive file system the update replaces that file instead of adding a
    // second one.
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

bool SamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalFilePath resolves links and is empty for a file that does not exist. Without the
    // emptiness test two missing files would count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// The stores of the program that read this file load it again, in place.
void ReloadStoresOf(const QString& path)
{
    using namespace GlobalModule;
    // The stores are shared objects, so they are refilled rather than replaced, and references
    // held elsewhere stay valid. A path that belongs to none of them changes nothing.
    for (ConfigStore* store : {&EngineConfig(), &AppConfig(), &UserConfig(), &SubmitterConfig(), &CriticKBConfig(),
                               &CriticKBSubConfig()}) {
        if (SamePath(store->FileName(), path))
            store->Reload();
    }
    for (CDataStore* store : {&EngineKB(), &EngineKBPt(), &EngineKBSg(), &CriticKB()}) {
        if (SamePath(store->FileName(), path))
            store->Load();
    }
}

void Status(const QString& text, bool log = true)
{
    GlobalModule::SetStatus(text, 0, 0, false, log);
}

// The declared length of an LZ ("SZDD") file, -1 when the bytes are not one.
qint64 DeclaredLzLength(const QByteArray& bytes)
{
    static const QByteArray magic("SZDD\x88\xf0\x27\x33", 8);
    if (bytes.size() < 14 || !bytes.startsWith(magic))
        return -1;
    // The length stands in bytes 10 to 13, lowest byte first, which is why 14 bytes are required
    // above. The bytes 00 10 00 00 give 4096.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + 10;
    return qint64(p[0]) | (qint64(p[1]) << 8) | (qint64(p[2]) << 16) | (qint64(p[3]) << 24);
}

// The version a configuration file names for itself ("Version" of a
// configuration store); -1 when the bytes are no such file or name none.
qint64 OwnVersion(const QByteArray& bytes)
{
    if (!bytes.startsWith(QByteArray(ConfigStore::FormatLine) + '\n') && !bytes.startsWith(QByteArray(ConfigStore::FormatLine) + "\r\n"))
        return -1;
    // ConfigStore loads by file name, so the bytes go through a temporary file. It is flushed and
    // closed before the load and deleted when the object goes out of scope.
    QTemporaryFile file(CUpdates::DownloadFolder() + QStringLiteral("/expanded.XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return -1;
    file.close();
    ConfigStore store;
    if (!store.Load(file.fileName()))
        return -1;
    const QString version = store.GetConfig(QStringLiteral("Version"), QString()).toString();
    bool inRange = false;
    const qint64 value = CUpdates::VersionFromText(version, &inRange);
    // A version that is absent or out of range is reported like a file that is no configuration.
    // The caller then has nothing to compare and goes by the other checks.
    return version.isEmpty() || !inRange ? -1 : value;
}

} // namespace

// ---- helpers ----

QString CUpdates::ServerBase()
{
    QString base = SettingsFile::CheckUpdate::UpdateServer.Text().trimmed();
    // Callers append "/updates/", so closing slashes are dropped to keep the joined address from
    // having two in a row.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString CUpdates::VersionFileUrl(const QString& sFileName)
{
    // A set UpdateVerURL is used exactly as written, and sFileName plays no part then. Otherwise
    // the lower-case name is looked for under the server's updates folder. Empty means that there
    // is nowhere to ask.
    const QString verUrl = SettingsFile::Settings::UpdateVerURL.Text().trimmed();
    if (!verUrl.isEmpty())
        return verUrl;
    const QString base = ServerBase();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/updates/") + sFileName.toLower();
}

qint64 CUpdates::VersionFromText(const QString& text, bool* inRange)
{
    // Versions are held as whole numbers in ten-thousandths, so they compare exactly: "3.25"
    // becomes 32500 and "3.3" becomes 33000. The limit is tested before llround, whose result is
    // unspecified for a value that does not fit. An out-of-range text gives 0, which only inRange
    // tells apart from a real 0.
    const double number = LeadingNumber(text);
    const bool fits = std::isfinite(number) && std::fabs(number) < VersionLimit;
    if (inRange != nullptr)
        *inRange = fits;
    return fits ? qint64(std::llround(number * double(Scale))) : 0;
}

QString CUpdates::VersionText(qint64 version)
{
    const bool negative = version < 0;
    // The size without negating: the most negative number has no positive twin.
    const quint64 magnitude = negative ? 0 - quint64(version) : quint64(version);
    QString text = QString::number(magnitude / quint64(Scale));
    // The remainder is padded to four digits before its closing zeros go. 32500 splits into 3 and
    // "2500" and gives 3.25; 30005 gives "0005" and so 3.0005, where an unpadded 5 would read as
    // 3.5. 30000 leaves no fraction and gives 3.
    QString fraction = QStringLiteral("%1").arg(magnitude % quint64(Scale), 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += TextCodec::DecimalSeparator() + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

qint64 CUpdates::RunningProgramVersion()
{
    // Without an application object the text is empty, and the version comes out as 0.
    const QVersionNumber version = QVersionNumber::fromString(
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationVersion() : QString());
    // Major and minor form the whole part and the patch number the fraction: 2.5.3 becomes (2 *
    // 10000 + 5) * 10000 + 3 = 200050003, which VersionText shows as 20005.0003. A PRIORTOVERSION
    // must be written in that form to be compared with it.
    return (qint64(version.majorVersion()) * 10000 + version.minorVersion()) * Scale + version.microVersion();
}

QString CUpdates::DownloadFolder()
{
    // Empty when the folder cannot be made, so callers must test the answer before joining a name
    // to it. The owner-only permissions are set again at each call, also on a folder that already
    // exists.
    const QString folder = AppIdentity::Instance().UserDataFile(QStringLiteral("updates"));
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void CUpdates::SetAudienceWords(const QStringList& words)
{
    AudienceWords() = words;
}

void CUpdates::SetTerminateProgram(TerminateHook hook)
{
    TerminateHookRef() = std::move(hook);
}

void CUpdates::SetBrowse(BrowseHook hook)
{
    BrowseHookRef() = std::move(hook);
}

void CUpdates::SetDeepSearchActive(std::function<bool()> active)
{
    DeepSearchRef() = std::move(active);
}

QString CUpdates::LatestVersion() const
{
    return VersionText(m_LatestVersion);
}

// Records why the run failed and shows it in the status line. m_refusal is left alone, so a plain
// failure can be told from a refusal.
void CUpdates::Fail(const QString& reason)
{
    m_failure = reason;
    Status(reason);
}

void CUpdates::Refuse(const QString& reason)
{
    // A refusal is also a failure: both texts are set, and the caller can tell it by the non-empty
    // m_refusal.
    m_refusal = reason;
    Fail(reason);
}

qint64 CUpdates::AcceptedSerial()
{
    // 0 until a list has been accepted, so the first list passes with any positive number.
    return GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdateListSerial"), 0).toLongLong();
}

int CUpdates::RemoveStaleDownloads()
{
    return UpdateDownload::RemoveStale();
}

bool CUpdates::MatchesEntry(const QByteArray& bytes) const
{
    // An entry without a well-formed LENGTH and SHA256 matches nothing, not even an empty file.
    // The sizes are compared first, so a file of the wrong length is never hashed.
    if (m_LENGTH < 0 || m_SHA256.size() != 32 || bytes.size() != m_LENGTH)
        return false;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == m_SHA256;
}

// ---- the version file ----

CUpdates::VersionList CUpdates::SplitVersionFile(const QByteArray& bytes)
{
    VersionList list;
    const QString text = TextCodec::Decode(bytes, TextCodec::Windows1252);
    // The pair is tried before the single characters, so that CR LF counts as one line break and
    // not two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    qsizetype count = lines.size();
    // The split leaves one empty piece after a closing line break.
    if (count > 0 && lines.last().isEmpty() && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
        --count;
    for (qsizetype i = 0; i < count; ++i) {
        const QString line = lines[i].trimmed();
        // A "$" line opens a section, and the lines after it belong to it until the next one. Only
        // the lines before the first section are searched for SERIAL: "SERIAL = 42" there gives
        // "42", while the same line inside a section is just part of its text. Sections with equal
        // names are all kept, in order.
        if (line.startsWith(QLatin1Char('$'))) {
            list.sections.append({line.mid(1).trimmed(), QString()});
        } else if (!list.sections.isEmpty()) {
            // The text is rebuilt with CR LF whatever the file used, because ParseVerText splits
            // on exactly that.
            list.sections.last().Text += line + QStringLiteral("\r\n");
        } else if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("SERIAL"), Qt::CaseInsensitive) == 0) {
            list.serialText = line.section(QLatin1Char('='), 1).trimmed();
        }
    }
    return list;
}

bool CUpdates::GetVerFile(const QString& sFileName)
{
    TraceScope trace(Module, QStringLiteral("Function GetVerFile"), {{QStringLiteral("sFileName"), sFileName}});
    // The results of an earlier list go first. Each failing path below also leaves m_sections
    // empty, so a CheckUpdate after a failed fetch finds no section and changes nothing.
    m_failure.clear();
    m_refusal.clear();
    m_sections.clear();
    m_serial = 0;
    // Without a key nothing could be checked: the server is not asked.
    if (!UpdateTrustRoot::HasKey()) {
        Fail(UpdateTrustRoot::NoKeyText());
        return false;
    }
    const QString url = VersionFileUrl(sFileName);
    if (url.isEmpty()) {
        // A missing server is recorded but, unlike the other failures here, not shown in the
        // status line.
        m_failure = QStringLiteral("No update server is set.");
        return false;
    }
    Status(CommonModule::GetLocalizedString(5300, QStringLiteral("Checking available update versions.")) + QStringLiteral(".."));

    QByteArray bytes;
    QString reason;
    if (!UpdateDownload::Fetch(url, VersionFileTimeout, VersionFileLimit, {}, bytes, reason)) {
        Fail(reason);
        return false;
    }
    if (bytes.isEmpty()) {
        Fail(QStringLiteral("The version file %1 is empty.").arg(url));
        return false;
    }
    // The signature covers the bytes as they were received, so it is checked before they are
    // decoded or split. Nothing in the list is acted on until it has verified.
    UpdateDownload::SignatureProblem problem = UpdateDownload::SignatureProblem::None;
    if (!UpdateDownload::VerifySignature(url + QString::fromLatin1(UpdateSignature::SignatureSuffix), bytes,
                                         VersionFileTimeout, reason, nullptr, &problem)) {
        Status(reason);
        Refuse(QStringLiteral("The list of updates was refused: %1.").arg(UpdateDownload::ProblemText(problem)));
        return false;
    }

    VersionList list = SplitVersionFile(bytes);
    m_sections = std::move(list.sections);
    const QString serialText = list.serialText;
    // One unnamed section condemns the whole list; the well-formed ones are not used either.
    const bool unnamed = std::any_of(m_sections.cbegin(), m_sections.cend(),
                                     [](const VersionSection& section) { return section.Name.isEmpty(); });
    if (m_sections.isEmpty() || unnamed) {
        m_sections.clear();
        Refuse(QStringLiteral("The list of updates was refused: it is malformed (%1).")
                   .arg(unnamed ? QStringLiteral("a section has no name") : QStringLiteral("it holds no sections")));
        return false;
    }

    // The list's number: present, and never below the last one accepted.
    const qint64 accepted = AcceptedSerial();
    if (serialText.isEmpty()) {
        m_sections.clear();
        Refuse(QStringLiteral("The list of updates was refused: it is of an earlier form (it has no number, SERIAL), "
                              "which this program does not accept."));
        return false;
    }
    // toLongLong takes the whole text or fails, so "42a" is malformed, and so are 0 and negative
    // numbers.
    bool ok = false;
    m_serial = serialText.toLongLong(&ok);
    if (!ok || m_serial <= 0) {
        m_sections.clear();
        m_serial = 0;
        Refuse(QStringLiteral("The list of updates was refused: its number (SERIAL) is malformed."));
        return false;
    }
    // A signature alone would also let an older signed list through, so the number may not fall.
    // With 41 accepted, 40 is refused, 41 passes again and 42 passes and becomes the new floor.
    if (m_serial < accepted) {
        const QString why = QStringLiteral("it is older than the list already accepted (number %1, below %2)")
                                .arg(m_serial)
                                .arg(accepted);
        m_sections.clear();
        m_serial = 0;
        Refuse(QStringLiteral("The list of updates was refused: %1.").arg(why));
        return false;
    }
    // Stored only after all checks have passed, so a refused list never raises the floor. An equal
    // number needs no write.
    if (m_serial > accepted) {
        GlobalModule::UserConfig().Set(QStringLiteral("UpdateListSerial"), m_serial);
        GlobalModule::UserConfig().Save();
    }
    return true;
}

void CUpdates::ParseVerText(const QString& sText)
{
    // Each field goes back to its default, so nothing from the section parsed before leaks into
    // this one. m_FILEURL is the exception: CheckUpdateImpl sets it to the server's default
    // address beforehand, and it must survive unless the section names another.
    m_VERSION = 0;
    m_BROWSEFILEURL = false;
    m_FILELENGTHCHECK = false;
    m_COMPRESSED = false;
    m_MINFILESIZE = 0;
    m_TIMEOUT = 15;
    m_RETRYCOUNT = 2;
    m_ERRORMSG.clear();
    m_UPDATEPROMPT.clear();
    m_EXITPROMPT.clear();
    m_EXEUPDATEPROMPT.clear();
    m_INSTALLEXEURL.clear();
    m_EXEFILESIZE = 0;
    m_EXECUTE = false;
    m_MSG.clear();
    m_BROWSEMSG = false;
    m_DATA.clear();
    m_PRIORTOVERSION = 0;
    m_PRIORTODATE.clear();
    m_EXPIREDAYS = 0;
    m_DAYSBETWEENBULLETINS = 0;
    m_LENGTH = -1;
    m_SHA256.clear();
    m_malformed.clear();

    // Lines before the first bracketed word apply to everybody. A bracket line switches the lines
    // after it on or off until the next one: after "[BETA]" they count only when BETA is among the
    // audience words, and "[ALL]" switches them on again.
    bool applies = true;
    QString alternative;
    try {
        for (const QString& raw : sText.split(QStringLiteral("\r\n"))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                const QString word = CommonModule::ToUpperCase(line.mid(1, line.size() - 2).trimmed());
                applies = word == QLatin1String("ALL")
                          || AudienceWords().contains(word, Qt::CaseInsensitive);
                continue;
            }
            if (!applies)
                continue;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Keyword and value part at the first "=", so a value may contain more of them, as an
            // address with a query does. Lines without one and unknown keywords are skipped.
            if (equals < 0)
                continue;
            const QString keyword = line.left(equals).trimmed().toUpper();
            const QString value = line.mid(equals + 1).trimmed();
            if (keyword == QLatin1String("VERSION")) {
                bool inRange = true;
                m_VERSION = VersionFromText(value, &inRange);
                // A malformed value does not stop the parsing. It leaves its reason in
                // m_malformed, the last one winning, and CheckUpdateImpl then refuses the whole
                // entry.
                if (!inRange)
                    m_malformed = QStringLiteral("its VERSION is out of range");
            } else if (keyword == QLatin1String("LENGTH")) {
                bool ok = false;
                m_LENGTH = value.toLongLong(&ok);
                if (!ok || m_LENGTH < 0 || m_LENGTH > ComponentLimit) {
                    // Back to -1, so that MatchesEntry could not accept a file by a half-read
                    // value.
                    m_LENGTH = -1;
                    m_malformed = QStringLiteral("its LENGTH is malformed");
                }
            } else if (keyword == QLatin1String("SHA256")) {
                // fromHex skips characters that are no hex digits, so the length of the text is
                // tested as well: 64 digits make 32 bytes, while a digest written with colons
                // between its bytes is refused.
                m_SHA256 = QByteArray::fromHex(value.toLatin1());
                if (m_SHA256.size() != 32 || value.size() != 64)
                    m_malformed = QStringLiteral("its SHA256 is malformed");
            } else if (keyword == QLatin1String("FILEURL2")) {
                // FILEURL2 wins over FILEURL in whichever order they come: it overwrites, while
                // FILEURL only fills an empty place. Of several FILEURL lines the first counts, of
                // several FILEURL2 lines the last.
                alternative = value;
            } else if (keyword == QLatin1String("FILEURL")) {
                if (alternative.isEmpty())
                    alternative = value;
            } else if (keyword == QLatin1String("FILELENGTHCHECK")) {
                m_FILELENGTHCHECK = BooleanOf(value);
            } else if (keyword == QLatin1String("COMPRESSED")) {
                m_COMPRESSED = BooleanOf(value);
            } else if (keyword == QLatin1String("EXECUTE")) {
                m_EXECUTE = BooleanOf(value);
            } else if (keyword == QLatin1String("MINFILESIZE")) {
                // WholeNumber throws for a value outside the range, which ends the parsing at that
                // line: TIMEOUT=40000 does not fit 16 bits, so the lines after it are not read.
                m_MINFILESIZE = WholeNumber(value, INT32_MIN, INT32_MAX);
            } else if (keyword == QLatin1String("EXEFILESIZE")) {
                m_EXEFILESIZE = WholeNumber(value, INT32_MIN, INT32_MAX);
            } else if (keyword == QLatin1String("EXPIREDAYS")) {
                m_EXPIREDAYS = WholeNumber(value, INT32_MIN, INT32_MAX);
            } else if (keyword == QLatin1String("DAYSBETWEENBULLETINS")) {
                m_DAYSBETWEENBULLETINS = WholeNumber(value, INT32_MIN, INT32_MAX);
            } else if (keyword == QLatin1String("TIMEOUT")) {
                m_TIMEOUT = WholeNumber(value, INT16_MIN, INT16_MAX);
            } else if (keyword == QLatin1String("RETRYCOUNT")) {
                m_RETRYCOUNT = WholeNumber(value, INT16_MIN, INT16_MAX);
            } else if (keyword == QLatin1String("ERRORMSG")) {
                m_ERRORMSG = value;
            } else if (keyword == QLatin1String("UPDATEPROMPT")) {
                m_UPDATEPROMPT = value;
            } else if (keyword == QLatin1String("EXITPROMPT")) {
                m_EXITPROMPT = value;
            } else if (keyword == QLatin1String("EXEUPDATEPROMPT")) {
                m_EXEUPDATEPROMPT = value;
            } else if (keyword == QLatin1String("MSG")) {
                m_MSG = value;
            } else if (keyword == QLatin1String("DATA")) {
                m_DATA = value;
            } else if (keyword == QLatin1String("PRIORTODATE")) {
                m_PRIORTODATE = value;
            } else if (keyword == QLatin1String("INSTALLEXEURL")) {
                // Repeated lines add up; SetupProgramStep tries these addresses one by one.
                m_INSTALLEXEURL.append(value);
            } else if (keyword == QLatin1String("PRIORTOVERSION")) {
                bool inRange = true;
                m_PRIORTOVERSION = VersionFromText(value, &inRange);
                if (!inRange)
                    m_malformed = QStringLiteral("its PRIORTOVERSION is out of range");
            }
        }
    } catch (const AppError& error) {
        // The record stays as far as it got, without the browse markers and macros.
        TraceLog::Instance().ReportError(Module, QStringLiteral("ParseVerText"), error);
        return;
    }
    if (!alternative.isEmpty())
        m_FILEURL = alternative;
    // The markers are taken off before the macros are expanded, so {@FILEURL} stands for the bare
    // address and {@BROWSEFILEURL} for the final flag. m_DATA is expanded last, so the prompts
    // receive it as the list wrote it.
    m_BROWSEFILEURL = ParseSpecial(m_FILEURL, QStringLiteral("@BROWSE"), m_FILEURL);
    m_BROWSEMSG = ParseSpecial(m_MSG, QStringLiteral("@BROWSE"), m_MSG);
    ExpandSpecials(m_UPDATEPROMPT);
    ExpandSpecials(m_EXITPROMPT);
    ExpandSpecials(m_EXEUPDATEPROMPT);
    ExpandSpecials(m_MSG);
    ExpandSpecials(m_DATA);
}

void CUpdates::ExpandSpecials(QString& text) const
{
    text.replace(QStringLiteral("{@VERSION}"), VersionText(m_VERSION));
    text.replace(QStringLiteral("{@FILEURL}"), m_FILEURL);
    text.replace(QStringLiteral("{@BROWSEFILEURL}"), BoolText(m_BROWSEFILEURL));
    text.replace(QStringLiteral("{@FILELENGTHCHECK}"), BoolText(m_FILELENGTHCHECK));
    text.replace(QStringLiteral("{@MINFILESIZE)"), QString::number(m_MINFILESIZE));
    text.replace(QStringLiteral("{@TIMEOUT}"), QString::number(m_TIMEOUT));
    text.replace(QStringLiteral("{@RETRYCOUNT)"), QString::number(m_RETRYCOUNT));
    text.replace(QStringLiteral("{@EXECUTE}"), BoolText(m_EXECUTE));
    text.replace(QStringLiteral("{@BROWSEMSG}"), BoolText(m_BROWSEMSG));
    text.replace(QStringLiteral("{@DATA}"), m_DATA);
    // Line breaks come last, so a {@CRLF} that arrived inside DATA is turned into one too.
    text.replace(QStringLiteral("{@CRLF}"), QStringLiteral("\r\n"));
}

// ---- the check ----

bool CUpdates::CheckUpdate(const QString& sFileName, qint64 CurrVersion, qint32 Mode, const QString& sUserName,
                           bool bBackup)
{
    TraceScope trace(Module, QStringLiteral("Function CheckUpdate"),
                     {{QStringLiteral("sFileName"), sFileName}, {QStringLiteral("Mode"), Mode}});
    // The outcome fields are cleared for each component, so after the call they speak of this one
    // alone. The sections and the serial number from GetVerFile stay for the next component.
    m_COMPRESSED = false;
    m_UserCanceled = false;
    m_UpdateError = false;
    m_Terminating = false;
    m_failure.clear();
    m_refusal.clear();
    m_currVersion = CurrVersion;
    m_componentName = sUserName.isEmpty() ? sFileName : sUserName;
    // Mode 0 asks the user, mode 2 only compares versions, and any other value counts as 1, which
    // works without questions.
    if (Mode != 0 && Mode != 2)
        Mode = 1;
    bool result = false;
    try {
        result = CheckUpdateImpl(sFileName, CurrVersion, Mode, sUserName, bBackup);
    } catch (const AppError& error) {
        // An error thrown on the way counts as "not updated": result is still false, and the
        // status line is cleared below as on the normal path.
        trace.Error(error);
    }
    if (m_UpdateError && Mode == 0 && !m_ERRORMSG.isEmpty())
        Prompt::Message(m_ERRORMSG, PromptButtons::Ok, PromptIcon::Exclamation,
                        CommonModule::GetLocalizedString(5309, QStringLiteral("Update Error")));
    GlobalModule::ClearStatus();
    return result;
}

bool CUpdates::CheckUpdateImpl(const QString& sFileName, qint64 CurrVersion, qint32 Mode, const QString& sUserName,
                               bool bBackup)
{
    const QString base = ServerBase();
    // Must come before ParseVerText, which replaces this default only when the section names an
    // address of its own.
    m_FILEURL = base.isEmpty() ? QString() : base + QStringLiteral("/updates/") + sFileName.toLower();
    const VersionSection* section = nullptr;
    // Names are compared ignoring case, and the first of several equal ones is used. A component
    // the list does not name is no error: the answer is just false.
    for (const VersionSection& candidate : m_sections) {
        if (candidate.Name.compare(sFileName, Qt::CaseInsensitive) == 0) {
            section = &candidate;
            break;
        }
    }
    if (section == nullptr)
        return false;
    ParseVerText(section->Text);
    m_LatestVersion = m_VERSION;
    if (!m_malformed.isEmpty()) {
        Refuse(QStringLiteral("The update of %1 was refused: the list of updates is malformed (%2).")
                   .arg(m_componentName, m_malformed));
        m_UpdateError = true;
        return false;
    }

    // The limits of the section.
    if (m_PRIORTOVERSION > 0 && RunningProgramVersion() >= m_PRIORTOVERSION)
        return false;
    // The section applies before the given day only, not on it. A date that cannot be read closes
    // the section instead of lifting the limit.
    if (!m_PRIORTODATE.isEmpty()) {
        const QDate limit = DateOf(m_PRIORTODATE);
        if (!limit.isValid() || Clock::Instance().Now().date() >= limit)
            return false;
    }
    // The comparing mode leaves here, after the section's limits but before the questions and
    // downloads. A pending setup program does not affect its answer.
    if (Mode == 2)
        return m_VERSION > CurrVersion;
    // Nothing is fetched while a downloaded setup program still waits under UpdatePending, when
    // the listed version is equal or older, or while a deep search is active.
    if (!GlobalModule::UserConfig().GetConfig(QStringLiteral("UpdatePending")).toString().isEmpty()
        || m_VERSION <= CurrVersion || (DeepSearchRef() && DeepSearchRef()()))
        return false;

    if (Mode == 0 && !m_UPDATEPROMPT.isEmpty()) {
        const PromptAnswer answer = Prompt::Message(m_UPDATEPROMPT, PromptButtons::YesNo, PromptIcon::Question,
                                                    CommonModule::GetLocalizedString(5301, QStringLiteral("Update")));
        if (answer != PromptAnswer::Yes) {
            // Marks a refusal by the user, which is not an error: m_UpdateError stays false and no
            // error message follows.
            m_UserCanceled = true;
            return false;
        }
    }
    // An unattended run tells of a new setup program in the scheduler's log,
    // in red, without the question that nobody is there to answer.
    if (sFileName.endsWith(QLatin1String(".EXE"), Qt::CaseInsensitive) && !m_UPDATEPROMPT.isEmpty()
        && GlobalModule::UnattendedRun()) {
        QString message = m_UPDATEPROMPT;
        // The same text serves as question and as log line, so the closing question is cut out for
        // the log.
        message.remove(CommonModule::GetLocalizedString(5302, QStringLiteral("Download it now?")));
        GlobalModule::UpdateLog(QString(), QStringLiteral("<font color=\"red\">") + message + QStringLiteral("</font>"),
                                QString());
    }

    bool exitAsked = false;
    bool result = false;
    if (!m_INSTALLEXEURL.isEmpty()) {
        bool finish = false;
        // The step sets finish when the check is over, whether it succeeded, failed or was
        // canceled. It comes back unfinished only in mode 0 when no address gave a usable setup
        // program; the check then goes on to the exit question and the component file.
        result = SetupProgramStep(sFileName, Mode, finish);
        if (finish)
            return result;
        // The error flag carries the failed setup step into the exit question. It is then cleared,
        // so that ComponentStep and the exit below start without it.
        exitAsked = Mode == 0 && !m_UserCanceled && m_UpdateError;
        if (exitAsked)
            m_UpdateError = false;
    }

    bool exitYes = false;
    if (Mode == 0 && (!m_EXITPROMPT.isEmpty() || exitAsked)) {
        const QString title =
            CommonModule::GetLocalizedString(5307, QStringLiteral("Exit %1")).replace(QStringLiteral("%1"), AppIdentity::Instance().DisplayName());
        const PromptAnswer answer =
            Prompt::Message(m_EXITPROMPT, PromptButtons::YesNoCancel, PromptIcon::Question, title);
        // Cancel gives up the component too. No still downloads it but keeps the program running,
        // and Yes is remembered and acted on only after the download.
        if (answer == PromptAnswer::Cancel) {
            m_UserCanceled = true;
            return false;
        }
        exitYes = answer == PromptAnswer::Yes;
    }

    if (!m_FILEURL.isEmpty())
        result = ComponentStep(sFileName, Mode, sUserName, bBackup, exitYes);

    // A failed update keeps the program open even after a Yes. The hook gets false here and true
    // when a setup program has been started.
    if (exitYes && !m_UpdateError) {
        if (TerminateHookRef()) {
            TerminateHookRef()(false);
            m_Terminating = true;
        }
    }
    return result;
}

bool CUpdates::SetupProgramStep(const QString& sFileName, qint32 Mode, bool& finish)
{
    finish = false;
    if (Mode == 0 && SettingsFile::CheckUpdate::NeverPromptForUpdate.Text().toUpper() != QLatin1String("YES")
        && !m_EXEUPDATEPROMPT.isEmpty()) {
        const int answer = Prompt::ShowCustom(
            m_EXEUPDATEPROMPT, CommonModule::GetLocalizedString(5303, QStringLiteral("Download and Install New Version")),
            {CommonModule::GetLocalizedString(4893, QStringLiteral("&OK")), CommonModule::GetLocalizedString(3220, QStringLiteral("&Cancel")),
             CommonModule::GetLocalizedString(8721, QStringLiteral("&Do not prompt again"))},
            {}, nullptr, 2);
        // The answer is the button's number counted from 1: 2 is Cancel and 3 is "Do not prompt
        // again". The latter is remembered as YES in the settings, and the download goes ahead as
        // it does for OK.
        if (answer == 2) {
            m_UserCanceled = true;
            finish = true;
            return false;
        }
        if (answer == 3)
            SettingsFile::CheckUpdate::NeverPromptForUpdate.Write(QStringLiteral("YES"));
    }

    const QString folder = DownloadFolder();
    if (folder.isEmpty()) {
        finish = true;
        return false;
    }
    // Only the last part of the listed name is used, so a name with folders in it still lands
    // directly in the download folder.
    const QString setupPath = QDir(folder).filePath(QFileInfo(sFileName).fileName());

    // Every address once, in random order.
    QStringList addresses;
    for (const QString& address : m_INSTALLEXEURL) {
        if (!address.isEmpty() && !addresses.contains(address))
            addresses.append(address);
    }
    bool first = true;
    QString lastRefusal;
    while (!addresses.isEmpty()) {
        // takeAt removes the address it picks, so each is tried at most once and the loop is sure
        // to end.
        const QString address = addresses.takeAt(QRandomGenerator::global()->bounded(qsizetype(addresses.size())));
        if (!first)
            Status(CommonModule::GetLocalizedString(5306, QStringLiteral("UPDATE FAILED---Retrying...")));
        first = false;
        Status(CommonModule::GetLocalizedString(5304, QStringLiteral("Downloading Update EXE...Wait!")));
        QByteArray bytes;
        QString reason;
        // Without a positive EXEFILESIZE nothing is requested. The reason then stays empty, which
        // selects the "has no size" message below.
        const bool fetched = m_EXEFILESIZE > 0
                             && UpdateDownload::Fetch(address, m_TIMEOUT, m_EXEFILESIZE,
                                                      CommonModule::GetLocalizedString(5305, QStringLiteral("Update EXE")), bytes,
                                                      reason, m_EXEFILESIZE);
        IMainMDIForm& main = MainMDIFormInstance();
        // Tested before the result of the download, so that a stop is not taken for a failed
        // address and followed by the next one. The flag is reset here, or it would end the next
        // download as well.
        if (main.StoppedFromEXEUpload()) {
            main.SetStoppedFromEXEUpload(false);
            m_UserCanceled = true;
            finish = true;
            return false;
        }
        QByteArray signature;
        if (!fetched) {
            Status(reason.isEmpty() ? QStringLiteral("The setup program at %1 has no size.").arg(address) : reason);
            continue;
        }
        if (bytes.size() != m_EXEFILESIZE) {
            Status(QStringLiteral("%1 is not %2 bytes long.").arg(address).arg(m_EXEFILESIZE));
            continue;
        }
        // The comparison with the signed list comes first; the signature file is fetched only for
        // bytes that already match.
        if (!MatchesEntry(bytes)) {
            Status(QStringLiteral("%1 does not match its entry in the version file.").arg(address));
            lastRefusal = QStringLiteral("it does not match its entry in the list of updates (length or SHA-256)");
            continue;
        }
        UpdateDownload::SignatureProblem problem = UpdateDownload::SignatureProblem::None;
        if (!UpdateDownload::VerifySignature(address + QString::fromLatin1(UpdateSignature::SignatureSuffix), bytes,
                                             m_TIMEOUT, reason, &signature, &problem)) {
            Status(reason);
            // A refusal is only remembered here. Another address may still deliver the right file,
            // so Refuse is called after the loop, when all have failed.
            lastRefusal = UpdateDownload::ProblemText(problem);
            continue;
        }
        // The setup program is kept with its signature, so that whoever starts it checks it again.
        const QString signaturePath = setupPath + QString::fromLatin1(UpdateSignature::SignatureSuffix);
        if (!FileSaver::Save(setupPath, bytes, &reason) || !FileSaver::Save(signaturePath, signature, &reason)) {
            Status(reason);
            continue;
        }
        if (Mode != 0) {
            // Without a user present the setup program is not started. Its path is left under
            // UpdatePending, which also keeps later checks from downloading again until the entry
            // is emptied.
            GlobalModule::UserConfig().Set(QStringLiteral("UpdatePending"), setupPath, true);
            finish = true;
            return true;
        }
        // Reads the signature saved beside the setup program and starts a verified copy of it, so
        // both files must be in place by now.
        if (!UpdateSignature::StartVerified(setupPath)) {
            QString message = CommonModule::GetLocalizedString(
                5310, QStringLiteral("Error while attempting to load %1: %2 %3.\r\nYou may run Setup directly by "
                                     "loading file %4."));
            message.replace(QStringLiteral("%1"), setupPath)
                .replace(QStringLiteral("%2"), QStringLiteral("0"))
                .replace(QStringLiteral("%3"), QStringLiteral("The setup program could not be started"))
                .replace(QStringLiteral("%4"), setupPath);
            // A translated text may hold the line break as the written characters \r\n; they
            // become a real one here.
            Prompt::Message(message.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n")), PromptButtons::Ok,
                            PromptIcon::Exclamation, CommonModule::GetLocalizedString(5311, QStringLiteral("Setup Load Error")));
            finish = true;
            return false;
        }
        // The installer runs; the program is asked to end once. When that comes back
        // the check ends: a second setup is never fetched.
        if (TerminateHookRef()) {
            TerminateHookRef()(true);
            m_Terminating = true;
        }
        finish = true;
        return true;
    }
    if (!lastRefusal.isEmpty())
        Refuse(QStringLiteral("The update of %1 was refused: %2.").arg(m_componentName, lastRefusal));
    // Outside mode 0 there is no exit question to go on to, so the check ends here as an error.
    if (Mode != 0) {
        m_UpdateError = true;
        finish = true;
        return false;
    }
    GlobalModule::SetStatus(QString(), 0, 0, false, false);
    m_UpdateError = true; // asks the exit question at once
    return false;
}

bool CUpdates::ComponentStep(const QString& sFileName, qint32 Mode, const QString& sUserName, bool bBackup,
                             bool exitYes)
{
    // In mode 0 the address is shown in the browser and nothing is downloaded; the answer then
    // only says that the page was opened. Without a browse hook, or when it fails, the step is an
    // error.
    if (Mode == 0 && m_BROWSEFILEURL) {
        if (BrowseHookRef() && BrowseHookRef()(m_FILEURL, exitYes))
            return true;
        m_UpdateError = true;
        return false;
    }
    // Lives until the method returns, so it spans the attempts, the temporary files and the
    // installation.
    const UpdateDownload::FolderInUse inUse;
    Status(CommonModule::GetLocalizedString(5308, QStringLiteral("Downloading %1 update."))
               .replace(QStringLiteral("%1"), sUserName.isEmpty() ? sFileName : sUserName)
           + QStringLiteral(".."));

    // The packed file is fetched under its own name, but the signature belongs to the expanded
    // file, so the original address is kept for it.
    const QString kept = m_FILEURL;
    QString url = kept;
    if (m_COMPRESSED) {
        const qsizetype dot = kept.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = kept.lastIndexOf(QLatin1Char('/'));
        // A dot counts as the start of an extension only after the last slash: "updates/engine.kb"
        // becomes "updates/engine.lzc", while "v1.2/engine" becomes "v1.2/engine.lzc".
        url = dot > slash && dot >= 0 ? kept.left(dot + 1) + QStringLiteral("lzc") : kept + QStringLiteral(".lzc");
    }
    QByteArray accepted;
    QByteArray acceptedSignature;
    QString lastRefusal;
    QString lastProblem;
    bool passed = false;
    // RETRYCOUNT counts the repeats after the first try: 2 allows three attempts, 0 one, and a
    // negative number none, which ends as a failure below.
    for (qint32 attempt = 0; attempt < qint32(m_RETRYCOUNT) + 1 && !passed; ++attempt) {
        QByteArray bytes;
        QString reason;
        // No more than the list names: the file's LENGTH, once expanded; a packed file at most the limit.
        const qint64 limit = !m_COMPRESSED && m_LENGTH >= 0 ? m_LENGTH : ComponentLimit;
        bool tooLarge = false;
        if (!UpdateDownload::Fetch(url, m_TIMEOUT, limit, sUserName, bytes, reason, 0, &tooLarge)) {
            Status(reason);
            lastProblem = reason;
            // Larger than the list names: not the file it names.
            if (tooLarge && limit == m_LENGTH)
                lastRefusal = QStringLiteral("it does not match its entry in the list of updates (length or SHA-256)");
            continue;
        }
        qint64 minimum = m_MINFILESIZE;
        if (m_COMPRESSED) {
            const qint64 declared = DeclaredLzLength(bytes);
            // The declared length is looked at before expanding, so a file that announces too much
            // is never written out. A file without the header gives -1 and passes on to the
            // expander.
            if (declared > ComponentLimit) {
                Status(QStringLiteral("%1 expands beyond %2 bytes.").arg(url).arg(ComponentLimit));
                continue;
            }
            QTemporaryFile packed(DownloadFolder() + QStringLiteral("/packed.XXXXXX"));
            QTemporaryFile expanded(DownloadFolder() + QStringLiteral("/expanded.XXXXXX"));
            if (!packed.open() || !expanded.open() || packed.write(bytes) != bytes.size() || !packed.flush()) {
                Status(QStringLiteral("The download folder cannot be written."));
                continue;
            }
            // Closed so that the expander can open them by name; the objects still own the files
            // and delete them when this attempt ends.
            packed.close();
            expanded.close();
            UnCompress expander;
            expander.SetCompressedFile(packed.fileName());
            expander.SetExtractToFile(expanded.fileName());
            // When expanding fails, the bytes stay as they were downloaded and face the same
            // checks as the rest.
            if (expander.LZUnCompress()) {
                QFile result(expanded.fileName());
                // One byte more than allowed is read, which is enough to notice an oversized
                // result without loading all of it.
                if (result.open(QIODevice::ReadOnly))
                    bytes = result.read(ComponentLimit + 1);
                // The length the expander reports takes the place of MINFILESIZE.
                minimum = expander.ExtractLength();
                if (bytes.size() > ComponentLimit) {
                    Status(QStringLiteral("%1 expands beyond %2 bytes.").arg(url).arg(ComponentLimit));
                    continue;
                }
            }
        }
        if (m_FILELENGTHCHECK) {
            if (bytes.size() < 5) {
                Status(QStringLiteral("%1 is too short.").arg(url));
                continue;
            }
            // The last four bytes hold the length of the whole file, themselves included, lowest
            // byte first: a file of 1000 bytes ends with E8 03 00 00. With this check on, the
            // minimum size is not tested.
            const auto* tail = reinterpret_cast<const unsigned char*>(bytes.constData()) + bytes.size() - 4;
            const qint32 length =
                qint32(quint32(tail[0]) | (quint32(tail[1]) << 8) | (quint32(tail[2]) << 16) | (quint32(tail[3]) << 24));
            if (length != bytes.size()) {
                Status(QStringLiteral("%1 does not end with its length.").arg(url));
                continue;
            }
        } else if (bytes.size() < minimum) {
            Status(QStringLiteral("%1 is shorter than %2 bytes.").arg(url).arg(minimum));
            continue;
        }
        // The bytes the signed list names, and no others: no older file and no other file's.
        if (!MatchesEntry(bytes)) {
            Status(QStringLiteral("%1 does not match its entry in the version file.").arg(url));
            lastRefusal = QStringLiteral("it does not match its entry in the list of updates (length or SHA-256)");
            continue;
        }
        UpdateDownload::SignatureProblem problem = UpdateDownload::SignatureProblem::None;
        if (!UpdateDownload::VerifySignature(kept + QString::fromLatin1(UpdateSignature::SignatureSuffix), bytes,
                                             m_TIMEOUT, reason, &acceptedSignature, &problem)) {
            Status(reason);
            lastRefusal = UpdateDownload::ProblemText(problem);
            continue;
        }
        // A configuration file may name its own version. An equal one passes; with 3.25 installed
        // (32500) a file that says 3.2 (32000) is refused, even though the list and the signature
        // agree with it. -1 means there is nothing to compare.
        const qint64 own = OwnVersion(bytes);
        if (own >= 0 && own < m_currVersion) {
            Status(QStringLiteral("%1 holds version %2, older than the installed %3.")
                       .arg(url, VersionText(own), VersionText(m_currVersion)));
            lastRefusal = QStringLiteral("it is older than the installed version");
            continue;
        }
        accepted = bytes;
        passed = true;
    }
    if (!passed) {
        m_UpdateError = true;
        m_failure = lastProblem.isEmpty() ? QStringLiteral("%1 was not updated.").arg(sFileName)
                                          : QStringLiteral("%1 was not updated: %2").arg(sFileName, lastProblem);
        // Set directly and not through Refuse, which would overwrite the failure text just
        // written.
        if (!lastRefusal.isEmpty())
            m_refusal = QStringLiteral("The update of %1 was refused: %2.").arg(m_componentName, lastRefusal);
        return false;
    }

    // Installed beside the file it replaces (its name found ignoring case), whole or not at all.
    const QString target = FileIgnoringCase(AppIdentity::Instance().UserDataFolder(), QFileInfo(sFileName).fileName());
    QString why;
    // The copy is made before the target is touched, and if it fails the old file stays in use. A
    // symbolic link is not backed up, since reading it would copy the file it points to.
    if (bBackup && QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly) || !FileSaver::SaveInPlaceOfLink(target + QStringLiteral(".bak"), old.readAll(), &why)) {
            Fail(QStringLiteral("%1 could not be kept as .bak: %2").arg(target, why));
            m_UpdateError = true;
            return false;
        }
    }
    // A symbolic link placed in the data folder is replaced, never written through.
    if (!FileSaver::SaveInPlaceOfLink(target, accepted, &why)) {
        Fail(QStringLiteral("%1 could not be written: %2").arg(target, why));
        m_UpdateError = true;
        return false;
    }
    // Without this the running program would go on using the old contents, and could write them
    // back over the update when it next saves such a store.
    ReloadStoresOf(target);

    // A file that is started keeps its signature beside it: it starts only when that verifies.
    if (m_EXECUTE
        && FileSaver::SaveInPlaceOfLink(target + QString::fromLatin1(UpdateSignature::SignatureSuffix), acceptedSignature, &why))
        UpdateSignature::StartVerified(target);
    if (Mode == 0 && !m_MSG.isEmpty()) {
        if (m_BROWSEMSG) {
            // The new file is already in place, so the answer stays true. The error flag still
            // brings up ERRORMSG, if there is one, and holds back an exit the user agreed to.
            if (!(BrowseHookRef() && BrowseHookRef()(m_MSG, false)))
                m_UpdateError = true;
        } else {
            QString message = m_MSG;
            Prompt::Message(message, PromptButtons::Ok, PromptIcon::Information,
                            CommonModule::GetLocalizedString(5301, QStringLiteral("Update")));
        }
    }
    return true;
}
