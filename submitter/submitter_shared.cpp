#include "submitter/submitter_shared.h"

#include "engines/results_file_naming.h"
#include "platform/common_procs.h"
#include "services/html_escaping.h"

namespace SubmitterShared {

namespace {

QString Base36(qint32 n)
{
    return modSerpcompass::NumberToBase(n, 36);
}

} // namespace

QString MakeSubmissionURL(const QString& page, qint32 itemData, const QString& domain, bool addScheme)
{
    QString url = (itemData & AbsoluteFlag) != 0 ? page : domain + QLatin1Char('/') + page;
    if (addScheme && !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url.prepend(QLatin1String("http://"));
    return url;
}

QString GetSubmitResultFilename(const QString& outputPath, qint32 missionId, qint32 nType, double dateTime,
                                qint32 searchId)
{
    const QString id = Base36(missionId);
    QString name;
    switch (nType) {
    case 0: name = QStringLiteral("SR0") + id + QStringLiteral(".htm"); break;
    case 1: name = QStringLiteral("SR1") + id + QLatin1Char('_') + Base36(searchId) + QStringLiteral(".htm"); break;
    case 2: name = QStringLiteral("SR2") + id + QLatin1Char('_') + modSerpcompass::DateToBase36Stamp(dateTime) +
                   QStringLiteral(".htm"); break;
    case 3: name = QStringLiteral("SR3") + id + QLatin1Char('_') + modSerpcompass::DateToBase36Stamp(dateTime) +
                   QLatin1Char('_') + Base36(searchId) + QStringLiteral(".htm"); break;
    case 4: name = QStringLiteral("SR0*.htm"); break;
    case 5: name = QStringLiteral("SR1") + id + QStringLiteral("_*.htm"); break;
    case 6: name = QStringLiteral("SR2") + id + QStringLiteral("_*.htm"); break;
    case 7: name = QStringLiteral("SR3") + id + QLatin1Char('_') + modSerpcompass::DateToBase36Stamp(dateTime) +
                   QStringLiteral("_*.htm"); break;
    default: name = QStringLiteral("SR") + QString::number(nType) + id + QStringLiteral(".htm"); break;
    }
    return CommonProcs::JoinPath(outputPath, name);
}

QString GetSubmitReportFilename(const QString& outputPath, bool olderName)
{
    return CommonProcs::JoinPath(outputPath, olderName ? QStringLiteral("Submit Results.htm")
                                                       : QStringLiteral("SubmitResults.htm"));
}

QString RemoveUrlEchoes(const QString& text, const QString& url)
{
    QString result = text;
    // p: the 1-based position after which the tail starts (0: the whole URL);
    // the next "/" is searched from position p + 2 on.
    qsizetype p = 0;
    while (true) {
        const QString tail = url.mid(p);
        if (!tail.isEmpty())
            result.remove(tail, Qt::CaseSensitive);
        const qsizetype slash = url.indexOf(QLatin1Char('/'), p + 1);
        if (slash < 0)
            break;
        p = slash + 1;
    }
    return result;
}

QString SplitAlias(const QString& entry, bool afterMarker)
{
    static const QString Marker = QStringLiteral("{@Alias}");
    const qsizetype at = entry.indexOf(Marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return entry;
    return afterMarker ? entry.mid(at + Marker.size()) : entry.left(at);
}

bool IsWebAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString LogInErrorText(const QString& templateText, const QString& engineName, const QString& signUpURL)
{
    const QString address = IsWebAddress(signUpURL) ? HtmlEscaping::HtmlAttribute(signUpURL.trimmed()) : QString();
    return CommonProcs::FillPlaceholders(templateText, {QStringLiteral("%1"), HtmlEscaping::HtmlText(engineName),
                                                        QStringLiteral("%2"), address});
}

} // namespace SubmitterShared
