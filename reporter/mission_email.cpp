/*
 * Turns the reports in a mission's results folder into one e-mail and sends it through the mail
 * client. SendEmail either cancels the client that is held or runs Deliver, which reads the body
 * template, sets up the client, gathers the report files, packs them as the window's check boxes
 * ask, attaches the result and sends. Packing works on a list of names and a map from each name to
 * the path it is read from; the page step and then the zip step may each replace both with a
 * single file. A failure at any point reaches one handler, which updates the two labels and
 * decides by error number how the error goes on to the caller.
 */
#include "reporter/mission_email.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/zip.h"
#include "mail_ftp/email.h"
#include "platform/app_error.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"
#include "reporter/results_folder_files.h"
#include "services/date_helpers.h"
#include "services/mission_data.h"
#include "services/text_files.h"
#include "services/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kModule = QStringLiteral("MissionForm");
const QString kSource = QStringLiteral("MissionForm.SendEmail");

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

// The extension comes back in lower case with its dot, so "Logo.PNG" gives ".png". Just the last
// dot counts, and a name without one gives an empty text.
QString Extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The scheduler-log entry of the mission in progress.
QString CurrentLogEntry()
{
    // Both ends of the range are tested, so an index that fits no mission file gives an empty
    // entry instead of a read outside the list.
    const int index = GlobalModule::CurrentMissionIndex();
    const QStringList files = GlobalModule::MissionFiles();
    return (index >= 0 && index < files.size()) ? files.at(index) : QString();
}

// Raises ErrDelivery, which Deliver's handler passes on with this description unchanged. As it
// does not return, callers need no exit of their own after it.
[[noreturn]] void Fail(const QString& description)
{
    throw AppError(MissionEmail::ErrDelivery, description, kSource);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("The report file %1 could not be read.").arg(path));
    // readAll returns whatever it got even when the read broke off, so the error state is tested
    // afterwards; otherwise a cut-off report would be packed as if it were whole.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("The report file %1 could not be read.").arg(path));
    return bytes;
}

// The body template as text: UTF-8 when its bytes are UTF-8, else as the
// program reads any text file (Windows-1252 or the character set it declares).
QString ReadTemplate(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("The e-mail template %1 could not be read.").arg(path));
    const QByteArray bytes = file.readAll();
    // The decoder is used for its error flag: plain ASCII and proper UTF-8 pass, while a byte
    // sequence that is not UTF-8 sets hasError and sends the path to ReadTextFile, which reads the
    // file anew.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return GlobalModule::ReadTextFile(path);
}

// A recipients text: CR LF as LF, cut at LF, items trimmed, empty ones left out.
QStringList Addresses(const QString& text)
{
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList items;
    GlobalModule::Split(joined, items, QStringLiteral("\n"));
    // Recipients are taken from index 1 of the split list; the element at index 0 is not used as
    // an address. On an empty list mid(1) is empty too, so no recipient is added.
    return items.mid(1);
}

// Error numbers are signed, but the labels have the top bit set, hence the cast: -2147219502
// becomes 0x800407D2 and gives the server text. An error that carries no number arrives as 0 and
// gets the general text.
QString StatusFor(qint32 number)
{
    switch (static_cast<quint32>(number)) {
    case 0x800407D2u:
    case 0x800407D3u:
        return Localized(9920, "Error: Invalid SMTP Server");
    case 0x800407D4u:
        return Localized(9921, "Error: Can't send E-mail");
    case 0x800407D5u:
        return Localized(9922, "Error: Can't add recipient");
    case 0x800407D7u:
        return Localized(9919, "Invalid Attachment");
    case 0x800407D9u:
        return Localized(9923, "Send Process Cancelled");
    default:
        return Localized(9692, "Error sending E-mail");
    }
}

} // namespace

// ---- the files

bool MissionEmailFiles::IsReportFile(const QString& name)
{
    static const QStringList extensions = {QStringLiteral(".htm"), QStringLiteral(".jpg"), QStringLiteral(".gif"),
                                           QStringLiteral(".png"), QStringLiteral(".css"), QStringLiteral(".js")};
    // The whole extension has to match, so "Report.mhtml" and "Report.zip", which the delivery
    // itself puts in the folder, do not count as reports although ".mhtml" resembles ".htm".
    return extensions.contains(Extension(name)) && ResultsFolderFiles::KindOf(name) != ResultsFolderFiles::SearchPage;
}

QStringList MissionEmailFiles::ReportFileSet(const QString& folder)
{
    QStringList names;
    // An empty path must stop here, because QDir takes an empty path as the current directory and
    // its files would be mailed.
    if (folder.isEmpty())
        return names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (IsReportFile(entry.fileName()) && !names.contains(entry.fileName()))
            names.append(entry.fileName());
    }
    return names;
}

// The text is fixed and does not depend on the folder, so the mailed pages list no archive folders
// of the sender's machine.
QByteArray MissionEmailFiles::MailedArchiveScript()
{
    return QByteArrayLiteral("var IsArchive= 1;\r\nvar archivelist= new Array();\r\n");
}

// The marks are replaced one after another in the order below, so text put in by an earlier step
// is searched by the later ones. Mission 7 gives "menu-7.htm" and mission 0 gives "menu-.htm".
QString MissionEmailFiles::FillBodyTemplate(const QString& text, qint16 missionId, const QString& missionName,
                                            const QString& domainText)
{
    const QString number = missionId == 0 ? QString() : QString::number(missionId);
    int position = -1;
    QString domain = CommonProcs::NextItem(domainText, position, QStringLiteral(","));
    // NextItem can hand back the separator itself; that counts as no domain, and the mark is then
    // replaced by nothing.
    if (domain == QLatin1String(","))
        domain.clear();
    QString body = text;
    body.replace(QStringLiteral("{menufilename}"), QStringLiteral("menu-") + number + QStringLiteral(".htm"),
                 Qt::CaseInsensitive);
    body.replace(QStringLiteral("{missionname}"), missionName, Qt::CaseInsensitive);
    body.replace(QStringLiteral("{domainname}"), domain, Qt::CaseInsensitive);
    return body;
}

// Candidates are tried until one occurs in no part. If a part holds the plain run of letters, the
// next tries end in "_1_=", "_2_=" and so on; the loop ends because finite contents can hold only
// a limited number of them.
QByteArray MissionEmailFiles::MhtmlBoundary(const QList<QByteArray>& parts)
{
    QByteArray boundary = QByteArrayLiteral("AAAAAAAAAAAAA");
    for (int n = 1;; ++n) {
        bool held = false;
        for (const QByteArray& part : parts) {
            if (part.contains(boundary)) {
                held = true;
                break;
            }
        }
        if (!held)
            return boundary;
        boundary = QByteArrayLiteral("AAAAAAAAAAAAA_") + QByteArray::number(n) + QByteArrayLiteral("_=");
    }
}

// MhtmlText relies on the "image/" prefix to choose Base64, so a new picture type needs its line
// here. Anything not named falls through to HTML, which for names passed by IsReportFile means
// ".htm".
QByteArray MissionEmailFiles::MhtmlContentType(const QString& name)
{
    const QString extension = Extension(name);
    if (extension == QLatin1String(".gif"))
        return QByteArrayLiteral("image/gif");
    if (extension == QLatin1String(".png"))
        return QByteArrayLiteral("image/png");
    if (extension == QLatin1String(".jpg"))
        return QByteArrayLiteral("image/jpeg");
    if (extension == QLatin1String(".css"))
        return QByteArrayLiteral("text/css");
    if (extension == QLatin1String(".js"))
        return QByteArrayLiteral("text/javascript");
    return QByteArrayLiteral("text/html");
}

QByteArray MissionEmailFiles::MhtmlText(const QList<std::pair<QString, QByteArray>>& files)
{
    QList<QByteArray> contents;
    for (const auto& file : files)
        contents.append(file.second);
    // The search runs over the raw bytes, not the Base64 form of pictures. That is enough: a
    // delimiter line starts with "--", and Base64 text has no hyphen.
    const QByteArray boundary = MhtmlBoundary(contents);
    const QByteArray crlf = QByteArrayLiteral("\r\n");

    QByteArray out;
    out += "MIME-Version: 1.0" + crlf;
    out += "Content-Location: http://Reports/" + crlf;
    out += "Content-Type: multipart/related; boundary=\"" + boundary +
           "\"; type=\"text/html\"; start=\"http://Reports/menu.htm\"" + crlf;
    // The empty line ends the page's headers; without it the first delimiter would be read as one
    // more header.
    out += crlf;
    // The start page goes first: a browser that opens the first part (as
    // Chromium does) shows the menu as well.
    QList<std::pair<QString, QByteArray>> ordered;
    for (const auto& file : files) {
        if (file.first.compare(QLatin1String("menu.htm"), Qt::CaseInsensitive) == 0)
            ordered.prepend(file);
        else
            ordered.append(file);
    }
    for (const auto& [name, bytes] : ordered) {
        const QByteArray type = MhtmlContentType(name);
        out += "--" + boundary + crlf;
        // A location is a URL: the name's bytes beyond plain ASCII are escaped.
        out += "Content-Location: http://Reports/" + QUrl::toPercentEncoding(name, "!$&'()*+,;=@-._~") + crlf;
        if (type.startsWith("image/")) {
            out += "Content-Transfer-Encoding: Base64" + crlf;
            out += "Content-Type: " + type + ";" + crlf;
            out += crlf;
            const QByteArray base64 = bytes.toBase64();
            // A line of 76 characters carries 57 bytes. A picture of 100 bytes gives 136
            // characters, written as one line of 76 and one of 60.
            for (qsizetype at = 0; at < base64.size(); at += 76)
                out += base64.mid(at, 76) + crlf;
        } else {
            // The bytes as they are; a page that is not plain 7-bit text says so.
            bool binary = false;
            // Counts the bytes since the last line feed, a carriage return included. The 998th
            // byte of a line still passes; the 999th marks the part as binary, as does a zero byte
            // or one from 0x80 up.
            qsizetype lineLength = 0;
            for (const char c : bytes) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte == '\n') {
                    lineLength = 0;
                    continue;
                }
                if (byte >= 0x80 || byte == 0 || ++lineLength > 998) {
                    binary = true;
                    break;
                }
            }
            if (binary)
                out += "Content-Transfer-Encoding: binary" + crlf;
            out += "Content-Type: " + type + ";" + crlf;
            out += crlf;
            // The line break after the bytes belongs to the next delimiter under the MIME rules,
            // so a reader gets the part back exactly as it was in the file.
            out += bytes + crlf;
        }
    }
    // The two hyphens after the boundary close the whole page; a delimiter without them would
    // announce another part.
    out += "--" + boundary + "--" + crlf;
    return out;
}

// ---- the delivery

MissionEmail::MissionEmail(MissionFormModel& window) : m_window(window) {}

// Defined here because the header just declares CEmail, and unique_ptr needs the complete class to
// delete it.
MissionEmail::~MissionEmail() = default;

void MissionEmail::SetStatus(const QString& text)
{
    m_window.Elements().SetText(QStringLiteral("lblEmailStatus"), text);
    m_window.RefreshView();
}

void MissionEmail::SetDateNow()
{
    // Date and time are formatted from one reading of the clock, so the label cannot pair the date
    // before midnight with a time after it.
    const double now = OleDate::FromDateTime(Clock::Instance().Now());
    m_window.Elements().SetText(QStringLiteral("lblEmailDate"), GlobalModule::FormatDateTimeText(now, 2) +
                                                                    QLatin1Char(' ') +
                                                                    GlobalModule::FormatDateTimeText(now, 4));
    m_window.RefreshView();
}

// Deliver calls this when e-mail is off, after a send and after a failure. It acts only when a
// path is given and at least one of the two summary boxes is checked; reportPath itself is left as
// it was.
void MissionEmail::RemoveReportCopies(QString& reportPath) const
{
    if (reportPath.isEmpty())
        return;
    const MissionElements& elements = m_window.Elements();
    if (elements.Check(QStringLiteral("chkEmailConcise")) != 1
        && elements.Check(QStringLiteral("chkEmailKeywordSummary")) != 1)
        return;
    QDir folder(CommonProcs::PlatformPath(reportPath));
    // The files in the folder are about to be deleted, so a root or the user's home directory is
    // refused even if the path names it.
    if (!folder.exists() || folder.isRoot() || folder.absolutePath() == QDir::homePath())
        return;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(entry.absoluteFilePath());
    // Sub-folders are not emptied above, and rmdir removes an empty directory only, so a folder
    // that still holds something stays.
    QDir().rmdir(folder.absolutePath());
}

void MissionEmail::SendEmail(bool abort, QString& reportPath)
{
    TraceScope trace(kModule, QStringLiteral("Sub SendEmail"), {{QStringLiteral("bAbort"), abort}});
    if (abort) {
        Abort();
        return;
    }
    Deliver(reportPath);
}

void MissionEmail::Abort()
{
    // Until Deliver has made a client, and again after a successful send has released it, there is
    // nothing to cancel and the labels keep their text.
    if (!m_client)
        return;
    m_client->Abort();
    const QString aborted = Localized(9910, "E-mail Aborted");
    SetStatus(aborted);
    if (GlobalModule::UnattendedRun())
        GlobalModule::UpdateLog(CurrentLogEntry(), aborted, Localized(9911, "Aborted"));
}

void MissionEmail::Deliver(QString& reportPath)
{
    TraceScope trace(kModule, QStringLiteral("Sub Deliver"));
    MissionElements& elements = m_window.Elements();
    if (elements.Check(QStringLiteral("chkEmail")) != 1) {
        // With e-mail switched off the report copies still have to go, though nothing is sent and
        // the labels stay unchanged.
        RemoveReportCopies(reportPath);
        return;
    }
    const MissionDataType& mission = m_window.Record();
    const QString folder = CommonProcs::PlatformPath(CommonProcs::FolderPathForm(mission.OutputPath));
    const auto inFolder = [&folder](const QString& name) { return CommonProcs::JoinPath(folder, name); };
    bool madeMhtml = false;
    bool madeZip = false;
    // Lives at function level so that the temporary archive script is still on disk while the
    // client sends; the directory goes with its contents when the method returns.
    QTemporaryDir scratch;

    try {
        // The template is read before a client is made, so an unreadable one stops the delivery
        // before any packing. The mission and domain names come from the window's boxes, the
        // number and template path from the mission record.
        const QString body = MissionEmailFiles::FillBodyTemplate(
            ReadTemplate(CommonProcs::PlatformPath(mission.SMTPtemplate)), mission.MissionID,
            elements.Text(QStringLiteral("MissionNameText")), elements.Text(QStringLiteral("cmbDomainName")));

        m_client = m_factory ? m_factory() : std::make_unique<CEmail>();
        CEmail& mail = *m_client;
        mail.SpecifyStatusForm(true);
        mail.SetSMTPserver(mission.SMTPserver);
        mail.SetSMTPport(mission.SMTPport);
        mail.SetSMTPsecurity(SmtpSettings::SecurityFromText(mission.SMTPsecurity));
        mail.SetSMTPallowPlainAuth(mission.SMTPallowPlainAuth);
        mail.SpecifySender(mission.SMTPfrom, QString());
        for (const QString& address : Addresses(mission.SMTPto))
            mail.AddRecipient(address, QString());
        for (const QString& address : Addresses(mission.SMTPbccto))
            mail.AddBCCRecipient(address, QString());

        // The files, each by the path it is read from: the archive script
        // travels as its archived-copy form from a temporary file of its name.
        QStringList names = MissionEmailFiles::ReportFileSet(folder);
        names.removeAll(MissionEmailFiles::MhtmlName);
        // The names keep the order of the attachments; the map says where the bytes of each one
        // are read. Both must change together.
        QHash<QString, QString> paths;
        for (const QString& name : names)
            paths.insert(name, inFolder(name));
        const auto script = std::find_if(names.cbegin(), names.cend(), [](const QString& name) {
            return name.compare(MissionEmailFiles::ArchiveScriptName, Qt::CaseInsensitive) == 0;
        });
        if (script != names.cend()) {
            const QString temporary = scratch.filePath(*script);
            if (!scratch.isValid() || !FileSaver::Save(temporary, MissionEmailFiles::MailedArchiveScript(), nullptr,
                                                         FileSaver::Sync::ByCaller))
                Fail(QStringLiteral("The archive script %1 could not be prepared.").arg(temporary));
            // Inserting under the same name replaces the path, so the mail gets the prepared bytes
            // while the script in the results folder stays untouched.
            paths.insert(*script, temporary);
        }

        if (elements.Check(QStringLiteral("chkEmailMultipart")) == 1) {
            const QString page = inFolder(MissionEmailFiles::MhtmlName);
            QFile::remove(page);
            QList<std::pair<QString, QByteArray>> files;
            for (const QString& name : names)
                files.append({name, ReadAll(paths.value(name))});
            if (!FileSaver::Save(page, MissionEmailFiles::MhtmlText(files)))
                Fail(QStringLiteral("The report page %1 could not be written.").arg(page));
            madeMhtml = true;
            // From here on the page is the one file to send. With both boxes checked the zip step
            // therefore packs this page, and the mail carries Report.zip with Report.mhtml inside.
            names = {MissionEmailFiles::MhtmlName};
            paths = {{MissionEmailFiles::MhtmlName, page}};
        }
        if (elements.Check(QStringLiteral("chkZipAttachment")) == 1) {
            const QString zip = inFolder(MissionEmailFiles::ZipName);
            // An archive left by an earlier delivery goes first, since the loop below passes the
            // same zip path for each file and old entries must not mix with the new ones.
            QFile::remove(zip);
            madeZip = true;
            CZip zipper;
            for (const QString& name : names) {
                if (!zipper.ZipFile(paths.value(name), zip)) {
                    const QString message = QStringLiteral("Unable to create zip file %1.").arg(zip);
                    if (GlobalModule::UnattendedRun())
                        GlobalModule::UpdateLog(CurrentLogEntry(), message, Localized(10802, "Failed"));
                    else
                        Prompt::Message(message, PromptButtons::Ok, PromptIcon::Critical,
                                        QStringLiteral("Zip Operation Failed"));
                    Fail(message);
                }
            }
            names = {MissionEmailFiles::ZipName};
            paths = {{MissionEmailFiles::ZipName, zip}};
        }
        for (const QString& name : names) {
            try {
                mail.AddAttachment(paths.value(name));
            } catch (const AppError& refused) {
                const QString message = QStringLiteral("Unable to add email attachement. (%1)").arg(name);
                if (GlobalModule::UnattendedRun())
                    GlobalModule::UpdateLog(CurrentLogEntry(), message, Localized(10802, "Failed"));
                else
                    Prompt::Message(message, PromptButtons::Ok, PromptIcon::Critical,
                                    QStringLiteral("Zip Operation Failed"));
                // The same error goes on, not a new one, so its number survives and the outer
                // handler can give an attachment failure its own source.
                throw;
            }
        }

        mail.SetSubject(mission.SMTPsubject);
        mail.SetBody(body);
        if (body.contains(QLatin1String("<html>"), Qt::CaseInsensitive))
            mail.SetHtmlFormat(true);
        SetDateNow();
        mail.SetSMTPrequiresAuthentication(mission.SMTPrequiresAuthentication);
        if (mission.SMTPrequiresAuthentication) {
            mail.SetSMTPuserName(mission.SMTPuserName);
            mail.SetSMTPpassword(mission.SMTPpassword);
        }
        // Sending() is true during the Send call alone; the handler below clears the flag when
        // Send throws.
        m_sending = true;
        mail.Send(false);
        m_sending = false;

        if (madeZip)
            QFile::remove(inFolder(MissionEmailFiles::ZipName));
        if (madeMhtml)
            QFile::remove(inFolder(MissionEmailFiles::MhtmlName));
        // Releasing the client before the final status makes a late Abort do nothing, so it cannot
        // overwrite the success.
        m_client.reset();
        SetStatus(Localized(9720, "Succeeded"));
        RemoveReportCopies(reportPath);
    } catch (const std::exception& error) {
        m_sending = false;
        // Errors other than AppError have no number: they count as 0, match neither test below and
        // end in the trace call.
        const auto* appError = dynamic_cast<const AppError*>(&error);
        const qint32 number = appError ? appError->Number() : 0;
        const QString description = appError ? appError->Description() : QString::fromUtf8(error.what());
        RemoveReportCopies(reportPath);
        SetDateNow();
        SetStatus(StatusFor(number));
        // Tested ahead of the range because an attachment failure is raised with a different
        // source; inside the range the source is kSource.
        if (number == CEmail::ErrAttachment)
            throw AppError(number, description, QStringLiteral("MissionForm.SendMail"));
        if (number >= CEmail::ErrSocketCreate && number <= ErrDelivery)
            throw AppError(number, description, kSource);
        trace.ReportOrRethrow(error);
    }
}
