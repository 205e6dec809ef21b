#include "submitter/submitter_mission_rules.h"

#include "submitter/resume_file.h"
#include "submitter/submitter_shared.h"

#include "core/file_lock.h"
#include "core/html_char_encoding.h"
#include "net/connection/base_url.h"
#include "reporter/mission_file.h"
#include "platform/clock.h"
#include "platform/config_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <limits>
#include <optional>

namespace SubmitterMissionRules {

QString StoredDomain(const QString& boxText)
{
    return MissionModule::StripHttpFromDomain(boxText);
}

QString StoredOutputPath(const QString& boxText)
{
    QString path = boxText.trimmed();
    if (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    return path;
}

QString ShownDomain(QString& domain)
{
    const QString shown = modSerpcompass::BaseURLOfSite(domain);
    if (domain.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return domain.left(8) + shown;
    return shown;
}

qint32 AssignMissionID(qint32 missionID, ConfigStore& appConfig)
{
    if (missionID != 0)
        return missionID;
    const QString file = appConfig.FileName();
    std::optional<FileLock> lock;
    if (!file.isEmpty()) {
        lock.emplace(file + QStringLiteral(".id"));
        lock->Lock(FileLock::Mode::Exclusive, Clock::Instance().MonotonicMs());
        // What another instance handed out since this one loaded the file.
        ConfigStore onDisk;
        if (onDisk.Load(file)) {
            const QVariant stored = onDisk.Get(QStringLiteral("SubmitMissionID"), QVariant());
            if (stored.isValid())
                appConfig.Set(QStringLiteral("SubmitMissionID"), stored);
        }
    }
    bool ok = false;
    qint64 next = appConfig.Get(QStringLiteral("SubmitMissionID"), 1).toLongLong(&ok);
    if (!ok || next < 1 || next > std::numeric_limits<qint32>::max())
        next = 1;
    const qint32 assigned = static_cast<qint32>(next);
    appConfig.Set(QStringLiteral("SubmitMissionID"),
                  assigned == std::numeric_limits<qint32>::max() ? 1 : assigned + 1);
    if (!file.isEmpty()) {
        ConfigStore onDisk;
        onDisk.Load(file);
        onDisk.Set(QStringLiteral("SubmitMissionID"), appConfig.Get(QStringLiteral("SubmitMissionID"), 1));
        onDisk.Save(file);
    }
    return assigned;
}

QString RemoveDuplicateLines(const QString& text)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // An empty line is no keyword.
        if (line.isEmpty() || seen.contains(line))
            continue;
        seen.insert(line);
        kept.append(line);
    }
    return kept.join(QStringLiteral("\r\n"));
}

QString GetQuotedAttribute(const QString& text, const QString& attributeName)
{
    const QString marker = QLatin1Char(' ') + attributeName;
    QString rest = text;
    for (;;) {
        const qsizetype open = rest.indexOf(QLatin1Char('"'));
        if (open < 0)
            return {};
        const qsizetype close = rest.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            return {};
        if (rest.left(open).contains(marker, Qt::CaseInsensitive))
            return rest.mid(open + 1, close - open - 1);
        rest = rest.mid(close + 1);
    }
}

QString MetaContent(const QString& storedMeta)
{
    QString value = modHTMLCharEncoding::DecodeEntities(GetQuotedAttribute(storedMeta, QStringLiteral("CONTENT")));
    // The decoder leaves "&amp;" alone; after it, each stands for one ampersand.
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

QString DefaultKeywords(const QString& generatorMeta, const QString& reporterKeywords)
{
    QString k = MetaContent(generatorMeta);
    if (k.isEmpty())
        return {};
    k.replace(QLatin1String(", ,"), QLatin1String(","));
    k.replace(QLatin1String(", "), QLatin1String("\r\n"));
    k += QStringLiteral("\r\n") + reporterKeywords;
    k.remove(QLatin1Char('"'));
    k = RemoveDuplicateLines(k);
    qsizetype at = -1;
    for (int i = 0; i < 10; ++i) {
        at = k.indexOf(QLatin1String("\r\n"), at + 1);
        if (at < 0)
            return k;
    }
    return k.left(at);
}

int DeleteMissionResults(const QString& missionFile, const QString& outputPath, qint32 missionID)
{
    int removed = 0;
    const auto remove = [&](const QString& path) {
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && QFile::remove(path))
            ++removed;
    };
    const QString resume = ResumeFile::PathFor(missionFile);
    if (!resume.isEmpty())
        remove(resume);
    if (outputPath.trimmed().isEmpty())
        return removed;
    const QString report = QFileInfo(SubmitterShared::GetSubmitResultFilename(outputPath, missionID, 0, 0, -1)).fileName();
    // "SR0" + the identifier + ".htm".
    const QString id = report.mid(3, report.size() - 7);
    const QDir folder(outputPath);
    const QStringList names = folder.entryList(
        {QStringLiteral("SR0") + id + QStringLiteral(".htm"), QStringLiteral("SR1") + id + QStringLiteral("_*.htm"),
         QStringLiteral("SR2") + id + QStringLiteral("_*.htm"), QStringLiteral("SR3") + id + QStringLiteral("_*.htm")},
        QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        remove(folder.filePath(name));
    if (folder.exists() && folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QDir().rmdir(folder.absolutePath());
    return removed;
}

} // namespace SubmitterMissionRules
