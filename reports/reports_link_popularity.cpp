// Link popularity: the counts of the run's "link:" and "site:" searches, and
// the mission's link-popularity history "LinkSite.dat".
#include "reports/reports.h"

#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/ole_date.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "missions/htm_extension.h"
#include "services/mission_data.h"
#include "engines/results_file_naming.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kModule = QStringLiteral("CReports");

// The count as the history writes it: without commas, "0" when that is empty
// or no number.
QString PopularityText(const QString& count)
{
    QString text = count;
    text.remove(QLatin1Char(','));
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty() ? text : QStringLiteral("0");
}

} // namespace

// The first pass stores the counts found in the saved pages on the jobs and the second appends
// them to the history, so a page or pattern error in the first pass leaves the history untouched.
// A search without a saved page or without a match keeps the count its job already had and still
// gets a line. Exceptions end here: they are logged and the result is false. Lines written before
// a failure in the second pass stay in the file.
bool CReports::ParsePopularityCount()
{
    TraceScope trace(kModule, QStringLiteral("Function ParsePopularityCount"));
    try {
        const MissionDataType& mission = Mission();

        // Pass 1: the counts from the saved pages.
        for (const std::shared_ptr<EngineClass>& job : SearchList()) {
            // A job that is neither kind of search is skipped in both passes by the same test.
            // Should both answers be true, the link search wins.
            const bool link = job->IsDomainLinkSearch();
            if (!link && !job->IsDomainSiteSearch())
                continue;
            const QString page =
                MissionModule::AddHtmExtension(modSerpcompass::GetLocalFilename(*job, m_nMissionIndex));
            const QFileInfo info(page);
            if (!info.isFile())
                continue;
            QString text;
            if (info.size() > 0) {
                QFile file(page);
                if (!file.open(QIODevice::ReadOnly))
                    throw AppError(AppError::FileError,
                                   QStringLiteral("Cannot read %1: %2").arg(page, file.errorString()), kModule);
                const QByteArray bytes = file.readAll();
                // This first decoding, with the job's code page, serves to find the charset that
                // the page declares. A declared one is stored on the job and the raw bytes are
                // decoded again with it; at -1 the first decoding stands.
                text = TextCodec::Decode(bytes, job->CodePage());
                const int declared = TextCodec::CodePageOfCharset(TextCodec::DeclaredCharsetOfPage(text));
                if (declared != -1) {
                    job->SetCodePage(declared);
                    text = TextCodec::Decode(bytes, declared);
                }
            } else {
                // The count pattern also runs for an empty page, on this fixed text.
                text = QStringLiteral("<NO RECORDS FOUND>");
            }
            const QRegularExpression pattern(link ? job->LinkSearchCountRegEx() : job->SiteSearchCountRegEx(),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::MultilineOption);
            // A faulty pattern ends the whole method, not just this search.
            if (!pattern.isValid())
                throw AppError(5,
                               QStringLiteral("The count pattern of %1 is no valid regular expression: %2")
                                   .arg(job->EngineName(), pattern.errorString()),
                               kModule);
            const QRegularExpressionMatch match = pattern.match(text);
            // The count is taken from the first capture group. A pattern without a group would
            // yield an empty text here and overwrite the stored count, hence the test of
            // captureCount.
            if (match.hasMatch() && pattern.captureCount() >= 1) {
                if (link)
                    job->SetLinkSearchCount(match.captured(1));
                else
                    job->SetSiteSearchCount(match.captured(1));
            }
        }

        // Pass 2: one line per search in the history.
        const QString path = CommonProcs::JoinPath(mission.OutputPath, QStringLiteral("LinkSite.dat"));
        const QFileInfo info(path);
        // An existing file of zero length counts as new, so it gets the heading line too.
        const bool isNew = !info.isFile() || info.size() == 0;
        CommonProcs::CreateParentFolders(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw AppError(AppError::FileError, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()),
                           kModule);
        // UTF-8, as the Back-links report reads it: a domain or engine name in
        // any script comes back as it was written.
        auto writeLine = [&](const QString& line) {
            const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
            // A short write is treated as a failure, so a truncated line is not passed over
            // silently.
            if (file.write(bytes) != bytes.size())
                throw AppError(AppError::FileError,
                               QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), kModule);
        };
        if (isNew)
            writeLine(QStringLiteral("#Date,Engine,Popularity_Type,Domain,Popularity"));
        // The run's date is formatted once, so the lines appended by one call carry the same date.
        const QString date = CommonProcs::DateToText(mission.LastRunDate, true);
        for (const std::shared_ptr<EngineClass>& job : SearchList()) {
            const bool link = job->IsDomainLinkSearch();
            if (!link && !job->IsDomainSiteSearch())
                continue;
            // The Url is cut at its fifth character: "link:abc" gives the type "link" and the
            // domain "abc", the colon being dropped. The fields follow the order of the heading
            // line.
            writeLine(QStringList{date, job->EngineName(), job->Url().left(4), job->Url().mid(5),
                                  PopularityText(link ? job->LinkSearchCount() : job->SiteSearchCount())}
                          .join(QLatin1Char(',')));
        }
        return true;
    } catch (const std::exception& error) {
        trace.Error(error);
    }
    return false;
}
