#include "integrations/rde_data_import.h"

#include "core/status_line.h"
#include "core/xml_dom_document.h"
#include "core/xml_dom_node.h"
#include "integrations/analytics_request.h"
#include "integrations/export_locale.h"
#include "integrations/export_status_sink.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using NodePtr = std::shared_ptr<CXmlDOMNode>;

QString FirstChildText(const NodePtr& node)
{
    if (!node || node->ChildNodes().Count() == 0)
        return {};
    return node->ChildNodes().Item(1)->Text();
}

bool Attribute(const NodePtr& node, const char* name, QString* value)
{
    if (!node)
        return false;
    const CXmlDOMNodes& attributes = node->Attributes();
    for (qint32 i = 1; i <= attributes.Count(); ++i) {
        if (attributes.Item(i)->NodeName() == QLatin1String(name)) {
            *value = attributes.Item(i)->NodeValue();
            return true;
        }
    }
    return false;
}

// The file holds one row a line: a line break within a value becomes a blank.
QString Quoted(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1String("\r\n"), QLatin1String(" "));
    inner.replace(QLatin1Char('\r'), QLatin1Char(' '));
    inner.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString WithoutSchemes(QString address)
{
    for (const char* scheme : {"http://", "http:\\\\", "https://", "https:\\\\", "ftp://", "ftp:\\\\"})
        address.remove(QLatin1String(scheme), Qt::CaseSensitive);
    return address;
}

void Tell(IExportStatusSink* status, const QString& text)
{
    AnalyticsRequest::AppendFailureLog(text);
    if (status)
        status->setStatusBar(text, true);
}

// The file's lines without those of the day, then the day's new rows.
bool ReplaceDay(const QString& path, const QString& dayPrefix, const QStringList& rows)
{
    QStringList kept;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        // Written as UTF-8, as the other exchange files; a file of an earlier
        // version that is not UTF-8 is read in its Windows-1252.
        const QByteArray bytes = old.readAll();
        const QString text = TextCodec::IsValidUtf8(bytes) ? QString::fromUtf8(bytes)
                                                           : TextCodec::Decode(bytes, TextCodec::Windows1252);
        old.close();
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!line.startsWith(dayPrefix))
                kept << line;
        }
    }
    kept << rows;
    CommonProcs::CreateParentFolders(path);
    const QString text = kept.isEmpty() ? QString() : kept.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return FileSaver::Save(path, text.toUtf8());
}

} // namespace

QString RDE_data_import::CsvValue(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("\\A[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\z"));
    return number.match(value).hasMatch() ? value : Quoted(value);
}

QString RDE_data_import::ExternalDataFile(const QString& folder)
{
    const QString location = CommonProcs::PlatformPath(folder);
    if (location.endsWith(QLatin1Char('/')) || location.endsWith(QLatin1Char('\\')))
        return location + QStringLiteral("externalData.csv");
    return location + QStringLiteral("/externalData.csv");
}

RDE_data_import::DayAnswer RDE_data_import::ReadDayAnswer(const QString& answer, const QString& dayPrefix)
{
    DayAnswer day;
    CXmlDOMDocument document;
    document.LoadXML(AnalyticsRequest::RemoveComments(answer));
    const NodePtr root = document.DocumentElement();
    if (!root) {
        day.result = 116;
        return day;
    }
    day.readable = true;
    if (const NodePtr table = root->SelectSingleNode(QStringLiteral("Report/Chapter/Contents/Table"))) {
        day.table = true;
        IniFile translation(AppIdentity::Instance().ProgramDataFile(QStringLiteral("EngineTranslation.ini")));
        translation.Load();
        QString rowPrefix;
        QString enginePrefix;
        const CXmlDOMNodes pages = table->SelectNodes(QStringLiteral("Row"));
        for (qint32 p = 1; p <= pages.Count(); ++p) {
            // A row of the file names its page and engine: the engines of a
            // page whose address is not given, and the phrases of an engine
            // whose name is not, make none (never another page's or engine's).
            rowPrefix.clear();
            const CXmlDOMNodes& parts = pages.Item(p)->ChildNodes();
            for (qint32 c = 1; c <= parts.Count(); ++c) {
                const NodePtr part = parts.Item(c);
                if (part->NodeName() == QLatin1String("UrlPath")) {
                    const CXmlDOMNodes urls = part->SelectNodes(QStringLiteral("Url"));
                    for (qint32 u = 1; u <= urls.Count(); ++u) {
                        QString href;
                        Attribute(urls.Item(u), "href", &href);
                        rowPrefix = dayPrefix + Quoted(WithoutSchemes(CommonProcs::UrlDecode(href, -1)))
                                    + QLatin1Char(',');
                    }
                } else if (part->NodeName() == QLatin1String("Table") && !rowPrefix.isEmpty()) {
                    const CXmlDOMNodes engines = part->SelectNodes(QStringLiteral("Row"));
                    for (qint32 e = 1; e <= engines.Count(); ++e) {
                        enginePrefix.clear();
                        const CXmlDOMNodes& cells = engines.Item(e)->ChildNodes();
                        for (qint32 k = 1; k <= cells.Count(); ++k) {
                            const NodePtr cell = cells.Item(k);
                            if (cell->NodeName() == QLatin1String("Data")) {
                                const QString name = FirstChildText(cell);
                                enginePrefix = rowPrefix
                                               + Quoted(translation.Value(QStringLiteral("THEngineTranslationTable"),
                                                                          name, name))
                                               + QLatin1Char(',');
                            } else if (cell->NodeName() == QLatin1String("Table") && !enginePrefix.isEmpty()) {
                                const CXmlDOMNodes phrases = cell->SelectNodes(QStringLiteral("Row"));
                                for (qint32 r = 1; r <= phrases.Count(); ++r) {
                                    QStringList values;
                                    const CXmlDOMNodes data = phrases.Item(r)->SelectNodes(QStringLiteral("Data"));
                                    for (qint32 d = 1; d <= data.Count(); ++d)
                                        values << CsvValue(FirstChildText(data.Item(d)));
                                    day.rows << enginePrefix + values.join(QLatin1Char(','));
                                }
                            }
                        }
                    }
                }
            }
        }
        return day;
    }
    if (const NodePtr description = root->SelectSingleNode(QStringLiteral("Error/Description"))) {
        QString id;
        if (Attribute(root->SelectSingleNode(QStringLiteral("Error")), "id", &id)) {
            bool ok = false;
            day.result = static_cast<qint16>(id.trimmed().toInt(&ok));
            if (!ok)
                day.result = 119;
        } else {
            day.failure = FirstChildText(description).remove(QStringLiteral("\r\n")).trimmed();
            day.result = 119;
        }
    } else {
        if (const NodePtr text = root->SelectSingleNode(QStringLiteral("Report/Error/Description")))
            day.failure = FirstChildText(text);
        const NodePtr chapter = root->SelectSingleNode(QStringLiteral("Report/Chapter/Error"));
        QString id;
        if (!chapter)
            day.result = 100;
        else if (Attribute(chapter, "id", &id) && id.trimmed().toInt() == 132)
            day.result = 132;
    }
    return day;
}

qint16 RDE_data_import::ImportFromTallyhawkRDE(const QDate& dDay, const QDate& dRowDate, const QString& sAccount,
                                               const QString& sServer, const QString& sPort, const QString& sUser,
                                               const QString& sPassword, const QString& sProfile,
                                               const QString& sTemplate, const QString& sReportId,
                                               const QString& sExportFolder, const QString& sNumTableItems,
                                               bool bExportPartialDays, IExportStatusSink* status)
{
    TraceScope trace(QStringLiteral("RDE_data_import"), QStringLiteral("ImportFromTallyhawkRDE"));
    const QString finalFile = ExternalDataFile(sExportFolder);
    const QString base = AnalyticsRequest::BaseUrl(sAccount, sServer, sPort);
    if (base.isEmpty()) {
        Tell(status, AnalyticsRequest::NoServerText());
        return 116;
    }
    QString problem;
    const QString answer = AnalyticsRequest::Fetch(
        base + AnalyticsRequest::EntryPageQuery(sProfile, sReportId, dDay, sUser, sPassword, sAccount, sNumTableItems,
                                                sTemplate, bExportPartialDays),
        &problem);
    if (answer.isEmpty()) {
        Tell(status, problem.isEmpty() ? AnalyticsRequest::ConnectionFailureText() : problem);
        GlobalModule::SetStatus(QString());
        return 116;
    }
    const QString dayText = ExportLocale::GeneralDate(dRowDate.startOfDay());
    const QString dayPrefix = Quoted(dayText) + QLatin1Char(',');
    const DayAnswer day = ReadDayAnswer(answer, dayPrefix);
    if (!day.readable) {
        Tell(status, QStringLiteral("The Tallyhawk server's answer could not be read."));
        GlobalModule::SetStatus(QString());
        return 116;
    }
    if (day.table) {
        if (!ReplaceDay(finalFile, dayPrefix, day.rows)) {
            Tell(status, QStringLiteral("The analytics data could not be written to %1.").arg(finalFile));
            GlobalModule::SetStatus(QString());
            return 116;
        }
        GlobalModule::SetStatus(QStringLiteral("Tallyhawk Vista Ledgers data integration complete."));
    } else {
        Tell(status, day.failure);
        if (!QFile::exists(finalFile) && CommonProcs::CreateParentFolders(finalFile))
            FileSaver::Save(finalFile, QByteArray());
    }
    GlobalModule::SetStatus(QString());
    return day.result;
}
