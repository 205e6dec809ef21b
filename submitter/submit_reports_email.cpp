/*
 * Checks a mission's e-mail settings and mails the run's report, either as one self-contained page
 * or as a zip archive with its companion files. cmdSendEmailNow_Click validates, locks the form
 * and calls SendEmail, which builds the message in a CEmail client it owns. m_client points to
 * that client only while a send is under way, and a second call with bAbort true uses it to stop
 * the send. SendEmail reports failures by raising AppError, and the click handler turns them into
 * messages. The free functions above the class methods find the files a report links and fold them
 * into the page.
 */
#include "submitter/submit_reports.h"

#include "submitter/isubmit_reports_form.h"
#include "submitter/submitter_records.h"

#include "core/common_module.h"
#include "core/run_state.h"
#include "core/scheduler_log.h"
#include "core/validate.h"
#include "core/zip.h"
#include "mail_ftp/email.h"
#include "platform/clock.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ole_date.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/date_helpers.h"
#include "services/text_files.h"
#include "services/text_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString Module = QStringLiteral("frmSubmitter");
const QString CrLf = QStringLiteral("\r\n");

QString Text(qint32 id, const char* english)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(english));
}

// A file of the report's own folder that the report or its style sheet links
// by bare name (its style sheet, its pictures): what it needs to look as it
// does on disk. A name with a scheme, a folder or ".." is no file of the
// folder; "" when the name is none.
QString CompanionPath(const QString& folder, const QString& linked)
{
    // The ending must close the name, so a link with a query such as "report.css?v=2" is not taken
    // as a companion.
    static const QRegularExpression kinds(QStringLiteral("\\.(css|png|gif|jpe?g|svg|webp|ico)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString name = linked.trimmed();
    // Refusing ":" keeps out schemes and drive letters alike. With separators and a leading dot
    // refused as well, the joined path cannot leave the report's folder.
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')) || !kinds.match(name).hasMatch())
        return {};
    const QString path = CommonProcs::JoinPath(folder, name);
    const QFileInfo info(path);
    // A symbolic link is refused because its target may lie outside the folder.
    return info.isFile() && !info.isSymLink() ? path : QString();
}

// A file that cannot be opened reads as empty, so for the callers it is a page or sheet without
// links.
QString ReadUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// src="…" and href="…" of a page; url(…) of a style sheet.
const QRegularExpression& PageLinks()
{
    // Group 1 is the attribute with its equals sign, group 2 the quote and group 3 the link.
    // SelfContainedReport puts groups 1 and 2 back around the new address, so their numbers must
    // not shift. An attribute value without quotes is not matched.
    static const QRegularExpression links(QStringLiteral("((?:src|href)\\s*=\\s*)([\"'])([^\"'<>]+)\\2"),
                                          QRegularExpression::CaseInsensitiveOption);
    return links;
}
const QRegularExpression& StyleLinks()
{
    // The quote in group 1 may be empty, which also admits an unquoted address; the address itself
    // is group 2.
    static const QRegularExpression links(QStringLiteral("url\\(\\s*([\"']?)([^\"')]+)\\1\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return links;
}

// The companions of the report: what it links, and what its style sheets link.
QStringList ReportCompanions(const QString& report)
{
    const QString folder = CommonProcs::FolderPart(report);
    QStringList files;
    // Answers true only when a path is added for the first time, so a style sheet linked twice is
    // read once and no file is listed twice.
    const auto take = [&](const QString& path) {
        if (path.isEmpty() || files.contains(path))
            return false;
        files << path;
        return true;
    };
    for (auto match = PageLinks().globalMatch(ReadUtf8(report)); match.hasNext();) {
        const QString path = CompanionPath(folder, match.next().captured(3));
        if (!take(path) || !path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            continue;
        // Links of a sheet are looked up in the report's folder, which is also the sheet's own,
        // since CompanionPath admits no subfolders. What is found here is listed but not searched
        // for further links.
        for (auto inner = StyleLinks().globalMatch(ReadUtf8(path)); inner.hasNext();)
            take(CompanionPath(folder, inner.next().captured(2)));
    }
    return files;
}

// A picture of the folder as a data: address (RFC 2397); "" when it is none.
QString PictureData(const QString& path)
{
    // Apart from css, these endings must cover those CompanionPath accepts. A picture kind added
    // only there would yield no data here, and its link would stay unchanged in the mailed page.
    static const QList<std::pair<const char*, const char*>> types = {
        {"png", "image/png"},   {"gif", "image/gif"},   {"jpg", "image/jpeg"},    {"jpeg", "image/jpeg"},
        {"svg", "image/svg+xml"}, {"webp", "image/webp"}, {"ico", "image/x-icon"}};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto& [ending, type] : types) {
        if (suffix != QLatin1String(ending))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QStringLiteral("data:") + QLatin1String(type) + QStringLiteral(";base64,") +
               QString::fromLatin1(file.readAll().toBase64());
    }
    return {};
}

// The report as one file that looks as it does beside its folder: each style
// sheet it links from the folder set into a <style> element, and each picture
// of the folder (in the page or in its style sheets) carried as a data:
// address. What is not the folder's stays as it is.
QByteArray SelfContainedReport(const QString& report)
{
    const QString folder = CommonProcs::FolderPart(report);
    // Rebuilds the text from the stretches between replaced links. In "a url(x.png) b" the link
    // spans 2 to 12: the output gets "a " and the replacement, from becomes 12, and the closing
    // line adds " b". The callback returns an empty string to leave a link alone.
    const auto inlinePictures = [&](const QString& text, const QRegularExpression& links, int group,
                                    const std::function<QString(const QRegularExpressionMatch&, const QString&)>& put) {
        QString out;
        qsizetype from = 0;
        for (auto it = links.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString path = CompanionPath(folder, match.captured(group));
            const QString replacement = path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive) || path.isEmpty()
                                            ? QString()
                                            : put(match, PictureData(path));
            // Leaving from where it is keeps the untouched link: it is copied with the next
            // stretch or with the tail.
            if (replacement.isEmpty())
                continue;
            out += text.mid(from, match.capturedStart() - from) + replacement;
            from = match.capturedEnd();
        }
        return out + text.mid(from);
    };
    const auto styleText = [&](const QString& path) {
        // The new address is put in double quotes whatever the sheet used, and a picture that
        // could not be read keeps its old link.
        QString css = inlinePictures(ReadUtf8(path), StyleLinks(), 2,
                                     [](const QRegularExpressionMatch&, const QString& data) {
                                         return data.isEmpty() ? QString() : QStringLiteral("url(\"%1\")").arg(data);
                                     });
        // Nothing in the sheet ends the element early.
        return css.replace(QLatin1String("</"), QLatin1String("<\\/"));
    };
    QString page = ReadUtf8(report);
    // <link rel="stylesheet" href="report.css"> becomes <style>…</style>.
    static const QRegularExpression sheetLink(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression stylesheet(QStringLiteral("\\brel\\s*=\\s*[\"']?stylesheet"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString linked;
    qsizetype from = 0;
    // First pass over the page: it collects into linked the text up to each sheet and then the
    // sheet itself as an element.
    for (auto it = sheetLink.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(0);
        const QRegularExpressionMatch href = PageLinks().match(tag);
        const QString path = href.hasMatch() ? CompanionPath(folder, href.captured(3)) : QString();
        // Both conditions are needed. An icon link is not a style sheet and is left for the
        // picture pass below, while a sheet from elsewhere gives an empty path and keeps its link.
        if (!stylesheet.match(tag).hasMatch() || !path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
            continue;
        linked += page.mid(from, match.capturedStart() - from) + QStringLiteral("<style>") + styleText(path) +
                  QStringLiteral("</style>");
        from = match.capturedEnd();
    }
    page = linked + page.mid(from);
    // Second pass, for pictures named by src or href, icon links included. The pictures inside the
    // inserted sheets were already replaced by styleText.
    page = inlinePictures(page, PageLinks(), 3, [](const QRegularExpressionMatch& match, const QString& data) {
        return data.isEmpty() ? QString() : match.captured(1) + match.captured(2) + data + match.captured(2);
    });
    return page.toUtf8();
}

// Accepts CR LF and plain LF, trims each item and drops blank ones, so empty text gives an empty
// list and a closing line break adds no item.
QStringList Lines(const QString& text)
{
    QString joined = text;
    joined.replace(CrLf, QStringLiteral("\n"));
    QStringList items;
    for (const QString& item : joined.split(QLatin1Char('\n')))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

QString StatusFor(qint32 number)
{
    // Error numbers are signed, and these have the top bit set; the cast lets them be compared
    // with the unsigned case labels.
    switch (static_cast<quint32>(number)) {
    case 0x800407D2u:
    case 0x800407D3u: return Text(9920, "Error: Invalid SMTP Server");
    case 0x800407D4u: return Text(9921, "Error: Can't send E-mail");
    case 0x800407D5u: return Text(9922, "Error: Can't add recipient");
    case 0x800407D7u: return Text(9919, "Invalid Attachment");
    case 0x800407D9u: return Text(9923, "Send Process Cancelled");
    default: return Text(9692, "Error sending E-mail");
    }
}

QString DateCaption()
{
    // The clock is read once so that both parts of the caption describe the same moment, even
    // around midnight.
    const double now = Clock::Instance().NowOleDate();
    return GlobalModule::FormatDateTimeText(now, 2) + QLatin1Char(' ') + GlobalModule::FormatDateTimeText(now, 4);
}

// The body template: UTF-8 when its bytes are UTF-8, else as the program reads
// any text file. An unreadable template fails the send, naming the file.
QString ReadBodyTemplate(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw AppError(SubmitReports::ErrUnreadableTemplate,
                       QStringLiteral("The e-mail template %1 could not be read.").arg(path), Module);
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and does not signal a read error itself. Without asking the
    // file, a template cut short by a failed read would go out as the body.
    if (file.error() != QFileDevice::NoError)
        throw AppError(SubmitReports::ErrUnreadableTemplate,
                       QStringLiteral("The e-mail template %1 could not be read.").arg(path), Module);
    // Plain ASCII is valid UTF-8 and takes this way too. A byte such as 0xE9 followed by a letter
    // is not, so hasError answers true and the file is read again by ReadTextFile.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? GlobalModule::ReadTextFile(path) : text;
}

} // namespace

QString SubmitReports::RemoveFileExtension(const QString& text)
{
    // p is the position after the last dot, or 0 without one. For "report.htm" the dot is at 6, p
    // is 7 and the first 6 characters remain. Text whose only dot comes first, such as ".htm", has
    // p 1 and is returned whole.
    const qsizetype p = text.lastIndexOf(QLatin1Char('.')) + 1;
    return p < 2 ? text : text.left(p - 1);
}

QString SubmitReports::FileNameOnly(const QString& text)
{
    // The file name by the platform's separator, or by "\" for a path written that way.
    const qsizetype p = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))) + 1;
    // In "out/p1.htm" the separator is at 3, p is 4 and "p1.htm" remains.
    return p < 2 ? text : text.mid(p);
}

// True means a run or a send may go ahead, which includes the case that no e-mail is wanted.
// Otherwise the checks run in order: required fields, form of each recipient, existence of the
// template. As a side effect the recipients box is rewritten with one trimmed address per line.
bool SubmitReports::ValidateEmailSettings()
{
    TraceScope trace(Module, QStringLiteral("Function ValidateEmailSettings"));
    if (!m_form.EmailChecked())
        return true;
    const bool unattended = GlobalModule::UnattendedRun();
    const EmailSettingsValues settings = m_form.EmailValues();
    // The list starts with a line break so that it can follow its heading directly. Its length of
    // 2 therefore means that nothing is missing, which the test further down relies on.
    QString missing = CrLf;
    const auto need = [&missing](const QString& value, qint32 id, const char* name) {
        if (value.trimmed().isEmpty())
            missing += QLatin1Char('\t') + Text(id, name) + CrLf;
    };
    need(settings.SMTPfrom, 9900, "From");
    need(settings.SMTPRecipients, 9901, "To");
    need(settings.SMTPtemplate, 9902, "E-mail Template");
    need(settings.SMTPserver, 9903, "SMTP Server");
    QString problem;
    QString title = Text(7506, "Invalid Field");
    bool focusRecipients = false;
    if (missing.size() > 2) {
        title = Text(10916, "Configure Email Settings");
        // Rebuilds exactly what need appends when only the recipients are missing, so a change to
        // the format there must be made here as well. This case has its own message and puts the
        // focus on the recipients.
        if (missing == CrLf + QLatin1Char('\t') + Text(9901, "To") + CrLf) {
            problem = unattended ? QStringLiteral("The E-mail recipients must be specified on the Options->E-mail "
                                                  "Reports tab of this mission. Please open your mission, correct "
                                                  "this problem, and run the mission again.")
                                 : Text(9904, "The E-mail recipients must be specified.");
            focusRecipients = true;
        } else {
            problem = Text(9905, "The following fields were not specified:") + missing;
            if (unattended)
                problem += QStringLiteral("Open your mission, go to the Options->Upload/Email tab.");
        }
    } else {
        const QStringList recipients = Lines(settings.SMTPRecipients);
        const QString tidy = recipients.join(CrLf);
        // The box must hold the tidied text before anything is selected in it, because the offsets
        // counted below refer to that text.
        m_form.SetRecipientsText(tidy);
        qint32 position = 0;
        for (const QString& address : recipients) {
            if (!Validate::ValidateEmail(QVariant(address), true)) {
                m_form.SelectRecipients(position, static_cast<qint32>(address.size()));
                focusRecipients = true;
                problem = (unattended ? QStringLiteral("One of the selected recipient addresses on the "
                                                       "Options->Upload/Email tab of your mission does not have the "
                                                       "form of a valid E-mail address. Please enter the email "
                                                       "address in standard Internet form of")
                                      : Text(9907, "One of the selected recipient addresses does not have the form of "
                                                   "a valid E-mail address. Please enter the email address in "
                                                   "standard Internet form of")) +
                          QStringLiteral(" someone@example.com.");
                break;
            }
            // Counts the separator too: after a first address of 10 characters the second begins
            // at 10 + 2 = 12.
            position += static_cast<qint32>(address.size() + CrLf.size());
        }
        if (problem.isEmpty()) {
            const QFileInfo templateFile(settings.SMTPtemplate.trimmed());
            if (templateFile.isFile())
                return true;
            problem = unattended ? QStringLiteral("Invalid path specified for the E-mail template file. Open your "
                                                  "mission, go to the Options->Upload/Email tab.")
                                 : Text(9908, "Invalid path specified for the E-mail template file.");
        }
    }
    const QString message =
        problem + CrLf +
        (unattended ? QStringLiteral("Click the Customize E-mail button to specify these fields.")
                    : QStringLiteral("Would you like to customize the E-mail settings now?"));
    // An unattended run has nobody to answer a question, so the problem goes to the log and no
    // window is shown.
    if (unattended) {
        GlobalModule::UpdateLog(m_form.FileName(), message, QStringLiteral("Failed"));
        return false;
    }
    m_form.ShowEmailPane(focusRecipients);
    CommonProcs::YieldEvents("SubmitReportsEmail");
    // The answer stays false even after the user has customized the settings. The new values are
    // not checked here, so the caller has to start again.
    if (Prompt::Message(message, PromptButtons::YesNo, PromptIcon::None, title) == PromptAnswer::Yes)
        m_form.CustomizeEmail();
    return false;
}

// The abort branch works on the client of another call that is still in progress; with no send
// under way it does nothing. The sending branch either completes or raises, and on both ways it
// clears m_client and sets the status shown in the form.
void SubmitReports::SendEmail(bool bAbort)
{
    TraceScope trace(Module, QStringLiteral("Sub SendEmail"), {{QStringLiteral("bAbort"), bAbort}});
    const bool unattended = GlobalModule::UnattendedRun();
    if (bAbort) {
        if (m_client) {
            m_client->Abort();
            m_form.SetEmailStatus(Text(9910, "E-mail Aborted"));
            if (unattended)
                GlobalModule::UpdateLog(m_form.FileName(), Text(9910, "E-mail Aborted"), Text(9911, "Aborted"));
        }
        return;
    }
    if (!m_form.EmailChecked())
        return;
    const EmailSettingsValues settings = m_form.EmailValues();
    std::unique_ptr<CEmail> client;
    try {
        // Read before the client exists, so an unreadable template fails without a connection
        // object having been made.
        QString body = ReadBodyTemplate(settings.SMTPtemplate.trimmed());
        // Of a list of domains separated by commas only the first is put in: "alpha, beta" gives
        // "alpha".
        const QString domain = m_form.DomainText().section(QLatin1Char(','), 0, 0).trimmed();
        body.replace(QStringLiteral("{domainname}"), domain, Qt::CaseInsensitive);
        client = std::make_unique<CEmail>();
        // The local client keeps ownership and m_client merely watches it. As a QPointer it
        // becomes null by itself if an exception other than AppError destroys the client.
        m_client = client.get();
        client->SpecifyStatusForm(true);
        client->SetSMTPserver(settings.SMTPserver.trimmed());
        client->SetSMTPport(settings.SMTPport);
        client->SetSMTPsecurity(SmtpSettings::SecurityFromText(settings.SMTPsecurity));
        client->SetSMTPallowPlainAuth(settings.SMTPallowPlainAuth);
        client->SpecifySender(settings.SMTPfrom.trimmed(), QString());
        for (const QString& to : Lines(settings.SMTPRecipients))
            client->AddRecipient(to, QString());
        for (const QString& bcc : Lines(settings.SMTPbccto))
            client->AddBCCRecipient(bcc, QString());

        const QString report = m_form.GetSubmitResultFilename(0, 0, -1);
        const QString base = RemoveFileExtension(report);
        // Handles only the failure of a missing attachment; other errors pass through. Unattended,
        // the failure is logged and raised again. Otherwise the user decides: Yes goes on without
        // the file, any other answer raises the error to the outer handler.
        const auto attach = [&](const QString& file, const QString& missingText) {
            try {
                client->AddAttachment(file);
            } catch (const AppError& error) {
                if (error.Number() != CEmail::ErrAttachment)
                    throw;
                // missingText is const and replace changes its object, hence the copy.
                const QString text = QString(missingText).replace(QLatin1String("%1"), base);
                if (unattended) {
                    GlobalModule::UpdateLog(m_form.FileName(), text, Text(10802, "Failed"));
                    throw;
                }
                if (Prompt::Message(text + QLatin1Char(' ') +
                                        Text(9913, "You'll need to run your Submitter mission before this file can "
                                                   "be E-mailed. Would you like to send the E-mail without this "
                                                   "attachment for now?"),
                                    PromptButtons::YesNo, PromptIcon::Exclamation,
                                    Text(9914, "Attachment Missing"), 2) != PromptAnswer::Yes)
                    throw;
            }
        };
        // The copy that travels unzipped, under the report's own name.
        QTemporaryDir mailed;
        // The temporary folder is declared outside this branch so that it lasts until after Send.
        // Inside it, the folder and the copy would be deleted at the closing brace, before the
        // message goes out.
        if (!m_form.ZipAttachment()) {
            const QString copy = mailed.filePath(QFileInfo(report).fileName());
            // Evaluated from left to right, so the page is built only when there is a folder to
            // write to and a report to read. If any step fails the report itself is attached,
            // without its sheets and pictures folded in.
            const bool whole = mailed.isValid() && QFileInfo(report).isFile() &&
                               FileSaver::Save(copy, SelfContainedReport(report));
            attach(whole ? copy : report, Text(9918, "The %1.htm file attachment was not found."));
        } else {
            const QString archive = base + QStringLiteral(".zip");
            // The files are added one by one to the same archive, so one left from an earlier run
            // must go first or its old contents could be mailed along.
            QFile::remove(archive);
            CZip zip;
            // Only the report itself decides whether there is an archive to attach. The results of
            // the later ZipFile calls are not looked at, so a companion or result page that fails
            // to go in does not stop the e-mail.
            const bool zipped = QFileInfo(report).isFile() && zip.ZipFile(report, archive);
            // The report's style sheet and pictures travel with it.
            if (zipped)
                for (const QString& companion : ReportCompanions(report))
                    zip.ZipFile(companion, archive);
            if (zipped && m_form.IncludeSubmissionResults() && m_form.LastRecords()) {
                // Result pages by file name from the results folder only.
                const QString folder = CommonProcs::FolderPart(report);
                // A result page that is not a file in the report's folder is passed over.
                for (const auto& record : *m_form.LastRecords()) {
                    const QString page = CommonProcs::JoinPath(folder, FileNameOnly(record->ResultsFile()));
                    if (QFileInfo(page).isFile())
                        zip.ZipFile(page, archive);
                }
            }
            if (zipped) {
                attach(archive, Text(9912, "The %1.zip file attachment was not found."));
            } else {
                const QString notFound = Text(9917, "The Attachment was not found. Run mission first.");
                if (unattended) {
                    GlobalModule::UpdateLog(
                        m_form.FileName(),
                        Text(9915, "The %1.htm file could not be zipped up.").replace(QLatin1String("%1"), base),
                        Text(10802, "Failed"));
                    // Uses the same number as a failed AddAttachment, so callers see one kind of
                    // error for both forms of the attachment.
                    throw AppError(CEmail::ErrAttachment, notFound, Module);
                }
                // The same choice as in attach: Yes leaves the message without an attachment and
                // carries on below.
                if (Prompt::Message(Text(9912, "The %1.zip file attachment was not found.")
                                            .replace(QLatin1String("%1"), base) +
                                        QLatin1Char(' ') +
                                        Text(9913, "You'll need to run your Submitter mission before this file can "
                                                   "be E-mailed. Would you like to send the E-mail without this "
                                                   "attachment for now?"),
                                    PromptButtons::YesNo, PromptIcon::Exclamation,
                                    Text(9914, "Attachment Missing"), 2) != PromptAnswer::Yes)
                    throw AppError(CEmail::ErrAttachment, notFound, Module);
            }
        }
        client->SetSubject(settings.SMTPsubject);
        client->SetBody(body);
        // Letter case does not matter, but the tag must stand without attributes to switch the
        // message to HTML.
        if (body.contains(QLatin1String("<html>"), Qt::CaseInsensitive))
            client->SetHtmlFormat(true);
        m_form.SetEmailDate(DateCaption());
        client->SetSMTPrequiresAuthentication(settings.SMTPrequiresAuthentication);
        client->SetSMTPuserName(settings.SMTPuserName);
        client->SetSMTPpassword(settings.SMTPpassword);
        // The client is destroyed directly after this call, so Send must have finished with it by
        // the time it returns.
        client->Send(false);
        client.reset();
        m_client = nullptr;
        m_form.SetEmailStatus(Text(9720, "Succeeded"));
    } catch (const AppError& error) {
        // The client goes before the form is touched, so Sending already answers false when the
        // failure status appears.
        client.reset();
        m_client = nullptr;
        m_form.SetEmailDate(DateCaption());
        m_form.SetEmailStatus(StatusFor(error.Number()));
        // Every failed send reaches the caller, with its own description.
        throw AppError(error.Number(), error.Description(), error.Source());
    }
}

void SubmitReports::cmdSendEmailNow_Click()
{
    TraceScope trace(Module, QStringLiteral("Sub cmdSendEmailNow_Click"));
    // A click while m_sendNow is set asks for an abort. During the checks before the send there is
    // no client yet, so such a click has no effect. Every return below has to clear the flag, or
    // later clicks would only try to cancel.
    if (m_sendNow) {
        SendEmail(true);
        return;
    }
    m_sendNow = true;
    m_sentNow = false;
    if (!ValidateEmailSettings()) {
        m_sendNow = false;
        return;
    }
    const double lastRun = m_form.LastRunDate();
    // An OLE date of 0 is 30 December 1899. The year test also turns away other small values that
    // cannot be the date of a run.
    if (lastRun == 0 || OleDate::ToDateTime(lastRun).date().year() < 2000) {
        Prompt::Message(QStringLiteral("You must run this mission before you can send emails."), PromptButtons::Ok,
                        PromptIcon::Exclamation);
        m_sendNow = false;
        return;
    }
    // Every AppError from the send is caught below, so the unlocking call after the handler is
    // reached on failure as well.
    m_form.LockForSend(true);
    bool sent = false;
    try {
        SendEmail(false);
        sent = true;
        m_sentNow = true;
    } catch (const AppError& error) {
        // Cancelling is shown as information, not as an error. A missing attachment gets no
        // message here, because the user has already answered the question about it.
        if (static_cast<quint32>(error.Number()) == 0x800407D9u)
            Prompt::Message(Text(9690, "E-mails have not been sent."), PromptButtons::Ok, PromptIcon::Information,
                            Text(9691, "E-mail Cancelled"));
        else if (error.Number() != CEmail::ErrAttachment)
            Prompt::Message(error.Description(), PromptButtons::Ok, PromptIcon::Exclamation,
                            Text(9692, "Error Sending E-mail"));
    }
    m_form.LockForSend(false);
    // Shown after the form is unlocked, while m_sendNow is still set, so the flag must be cleared
    // after this message and not before.
    if (sent)
        Prompt::Message(Text(9694, "E-mail was sent successfully."), PromptButtons::Ok, PromptIcon::Information);
    m_sendNow = false;
}
