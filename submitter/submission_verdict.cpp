/*
 * Judges an engine's answer by rules read from the submitter configuration, under keys that begin
 * with the engine's pack name. CheckSubmissionResult decides either by the response status or by
 * the saved answer page, whose decoded text it hands to CheckSubmissionText. That function walks
 * the rule lists in a fixed order and lets AnswerLineMatches test each line. LogInSucceeded stands
 * apart: its rules arrive as arguments and MissionModule tests them. Nothing is kept between
 * calls, so a changed setting counts from the next call on.
 */
#include "submitter/submission_verdict.h"

#include "core/case_fold.h"
#include "engines/engine_class.h"
#include "engines/macro_language.h"
#include "engines/mission_text.h"
#include "platform/config_store.h"
#include "platform/localizer.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QFile>
#include <QUrl>

namespace modSubmitter {

namespace {

// A key that is absent reads as an empty string, so callers cannot tell it from a key set to
// nothing and treat both as "no such rule".
QString Setting(const QString& key)
{
    return GlobalModule::SubmitterConfig().Get(key, QString()).toString();
}

// The submission answer is expanded as a ranking search's is not: through the
// submitter store's macro variables.
constexpr qint16 SubmissionMacroMode = 2;

} // namespace

bool AnswerLineMatches(const QString& line, const QString& page, const QString& packName, const QString& url)
{
    if (line.isEmpty())
        return false;
    const QString context =
        Localizer::Instance().Text(11700, QStringLiteral("Submission: %1")).replace(QStringLiteral("%1"), url);
    QString expanded;
    // The exception stops here so that one bad line does not keep the remaining lines of its list
    // from being tried.
    try {
        expanded = GlobalModule::ExpandMacros(line, page, packName, SubmissionMacroMode, nullptr, context);
    } catch (const std::exception& error) {
        // A line the macro language cannot evaluate holds for no page.
        TraceLog::Instance().Note(QStringLiteral("modSubmitter: an answer rule could not be evaluated: ") +
                                  QString::fromUtf8(error.what()));
        return false;
    }
    // Every page contains the empty string, so without this test a line whose macros expand to
    // nothing would match any page.
    if (expanded.isEmpty())
        return false;
    // Blanks are trimmed for this comparison only. The search below uses the expansion as it is,
    // so blanks at the ends of a rule must occur in the page too.
    if (CaseFold::ToUpper(expanded.trimmed()) == QLatin1String("<TRUE>"))
        return true;
    return CaseFold::ToUpper(page).contains(CaseFold::ToUpper(expanded));
}

// The first kind of rule that applies decides: special errors, then the empty-answer rule, then
// the success list, then the non-success list. With none of them set the 5 assigned at the start
// stands.
void CheckSubmissionText(const QString& page, const QString& packName, const QString& url,
                         bool nullResponsePage, qint32& result, qint16& special)
{
    result = 5;
    special = 0;
    const auto anyLine = [&](const QString& list) {
        // Only CR LF separates lines. The empty piece after a closing CR LF does no harm, because
        // AnswerLineMatches refuses empty lines.
        const QStringList lines = list.split(QStringLiteral("\r\n"));
        for (const QString& line : lines)
            if (AnswerLineMatches(line, page, packName, url))
                return true;
        return false;
    };
    // The numbers must run from 1 without a gap: with lists 1 and 3 set, the loop ends at 2 and
    // list 3 is never read.
    for (qint16 n = 1;; ++n) {
        const QString list = Setting(packName + QStringLiteral("SpecialErrorText") + QString::number(n));
        if (list.isEmpty())
            break;
        if (anyLine(list)) {
            result = 6;
            special = n;
            return;
        }
    }
    if (nullResponsePage) {
        result = page.isEmpty() ? 0 : 5;
        return;
    }
    const QString success = Setting(packName + QStringLiteral("SuccessString"));
    if (!success.isEmpty()) {
        result = anyLine(success) ? 0 : 5;
        return;
    }
    // Reached only without a success list. Here the default turns round: a page counts as accepted
    // unless one of these lines matches.
    const QString nonSuccess = Setting(packName + QStringLiteral("NonSuccessString"));
    if (!nonSuccess.isEmpty())
        result = anyLine(nonSuccess) ? 5 : 0;
}

bool AnswersByStatus(const QString& packName)
{
    return !Setting(packName + QStringLiteral("AnswerStatus")).trimmed().isEmpty();
}

QString AnswerWords(const QString& packName, const QString& status, const QString& page, const QString& key)
{
    if (status.isEmpty())
        return {};
    QString words = Setting(packName + QStringLiteral("AnswerText") + status);
    if (words.isEmpty())
        return AnswersByStatus(packName) ? status : QString();
    // Only scheme, host and port remain of the page's address. Without a host the site is empty,
    // and the key file's address shrinks to "/" + key + ".txt".
    const QUrl url(page);
    const QString site = url.isValid() && !url.host().isEmpty()
                             ? url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                            QUrl::RemoveUserInfo)
                                   .toString()
                             : QString();
    words.replace(QStringLiteral("{@KeyFileURL}"), site + QLatin1Char('/') + key + QStringLiteral(".txt"));
    words.replace(QStringLiteral("{@Site}"), site);
    return words;
}

void CheckSubmissionResult(const EngineClass& search, qint32& result, qint16& special)
{
    result = 5;
    special = 0;
    if (search.AnswersByStatus()) {
        // Statuses are compared as text after trimming, so "200, 202" takes both. The test for an
        // empty response code matters for a list such as "200,", whose last piece is empty and
        // would otherwise equal it.
        const QStringList taken = Setting(search.PackName() + QStringLiteral("AnswerStatus")).split(QLatin1Char(','));
        for (const QString& status : taken)
            if (!search.ResponseCode().isEmpty() && status.trimmed() == search.ResponseCode())
                result = 0;
        return;
    }
    // Without a readable file the result stays 5, even for an engine whose empty answer means
    // success: that case needs a file that exists and is empty.
    QFile file(search.LocalFileName());
    if (search.LocalFileName().isEmpty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QString page = TextCodec::Decode(file.readAll(), search.CodePage());
    CheckSubmissionText(page, search.PackName(), search.Url(), search.bNullResponsePage(), result, special);
}

bool LogInSucceeded(const QString& page, const QString& packName, const QString& success,
                    const QString& nonSuccess)
{
    // A success list settles the matter alone; the non-success list is then not looked at.
    if (!success.isEmpty())
        return MissionModule::TestIfMissing(packName, success, page, true);
    if (!nonSuccess.isEmpty())
        return !MissionModule::TestIfMissing(packName, nonSuccess, page, true);
    return false;
}

} // namespace modSubmitter
