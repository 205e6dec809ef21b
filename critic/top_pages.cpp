#include "critic/top_pages.h"

#include "core/common_module.h"
#include "core/file.h"
#include "core/object_value.h"
#include "engines/results_file_naming.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "services/cached_engine_value.h"
#include "services/compat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <cmath>
#include <limits>

namespace {

const QString Module = QStringLiteral("TopPages");
constexpr int FileCodePage = 1252;
constexpr qsizetype MaxFileNameBytes = 255;

// The record sizes without their texts: what the bytes left must hold at
// least for the counts a file claims.
constexpr qsizetype EngineRecordMinimum = 2 + 2 + 2 + 4 + 4;
constexpr qsizetype PageRecordMinimum = 2 + 2 + 2 + 2;

AppError DamagedFile()
{
    return AppError(62, QStringLiteral("Input past end of file"), Module);
}

// Reads the file's fields from its bytes; every read checks the bytes left.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    qsizetype Left() const { return m_bytes.size() - m_at; }
    template <typename T>
    T Number()
    {
        if (Left() < qsizetype(sizeof(T)))
            throw DamagedFile();
        const T value = qFromLittleEndian<T>(m_bytes.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    QString Text()
    {
        const quint16 length = Number<quint16>();
        if (Left() < length)
            throw DamagedFile();
        const QString text = TextCodec::Decode(m_bytes.mid(m_at, length), FileCodePage);
        m_at += length;
        return text;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

template <typename T>
void PutNumber(QByteArray& bytes, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    bytes.append(buffer, sizeof(T));
}

void PutText(QByteArray& bytes, const QString& text)
{
    const QByteArray encoded = TextCodec::Encode(text, FileCodePage);
    if (encoded.size() > std::numeric_limits<quint16>::max())
        throw AppError(CTopPages::OverflowError, QStringLiteral("Overflow"), Module);
    PutNumber<quint16>(bytes, static_cast<quint16>(encoded.size()));
    bytes.append(encoded);
}

QString TwoDigits(qint16 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A file part that fits the file system's 255 bytes with its ".htm": a longer
// one keeps its start and ends in a hash of the whole name.
QString BoundedFilePart(const QString& part)
{
    const QString extension = QStringLiteral(".htm");
    if ((part + extension).toUtf8().size() <= MaxFileNameBytes)
        return part + extension;
    const QString hash = u'-' + QString::fromLatin1(
                                    QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const qsizetype room = MaxFileNameBytes - (hash + extension).toUtf8().size();
    QString head;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
        qsizetype length = 1;
        if (part.at(i).isHighSurrogate() && i + 1 < part.size())
            length = 2;
        const qsizetype size = part.mid(i, length).toUtf8().size();
        if (bytes + size > room)
            break;
        head += part.mid(i, length);
        bytes += size;
        i += length - 1;
    }
    return head + hash + extension;
}

} // namespace

void CTopPages::Clear()
{
    m_engines.clear();
}

const CTopPages::EngineRecord& CTopPages::EngineAt(qint16 nEngine) const
{
    if (nEngine < 1 || nEngine > m_engines.size())
        throw AppError(SubscriptError, QStringLiteral("Subscript out of range"), Module);
    return m_engines.at(nEngine - 1);
}

const CTopPages::PageRecord& CTopPages::PageAt(qint16 nEngine, qint16 nURL) const
{
    const EngineRecord& engine = EngineAt(nEngine);
    if (nURL < 1 || nURL > engine.URLs.size())
        throw AppError(SubscriptError, QStringLiteral("Subscript out of range"), Module);
    return engine.URLs.at(nURL - 1);
}

QString CTopPages::Engine(qint16 nEngine) const
{
    return EngineAt(nEngine).Engine;
}

qint16 CTopPages::NumURLs(qint16 nEngine) const
{
    return static_cast<qint16>(EngineAt(nEngine).URLs.size());
}

QString CTopPages::Url(qint16 nEngine, qint16 nURL) const
{
    return PageAt(nEngine, nURL).Url;
}

QString CTopPages::Keyword(qint16 nEngine, qint16 nURL) const
{
    return PageAt(nEngine, nURL).Keyword;
}

qint16 CTopPages::Position(qint16 nEngine, qint16 nURL) const
{
    return PageAt(nEngine, nURL).Position;
}

qint16 CTopPages::AddEngine(const QString& sEngine)
{
    TraceScope trace(Module, QStringLiteral("Function AddEngine"), {{QStringLiteral("sEngine"), sEngine}});
    for (qsizetype i = 0; i < m_engines.size(); ++i) {
        if (m_engines.at(i).Engine == sEngine)
            return static_cast<qint16>(i + 1);
    }
    if (m_engines.size() >= std::numeric_limits<qint16>::max())
        throw AppError(OverflowError, QStringLiteral("Overflow"), Module);
    m_engines.append(EngineRecord{sEngine, {}});
    return static_cast<qint16>(m_engines.size());
}

qint16 CTopPages::AddURL(qint16 nEngine, const CTopPage& page)
{
    TraceScope trace(Module, QStringLiteral("Function AddURL"), {{QStringLiteral("nEngine"), nEngine}});
    EngineAt(nEngine);
    QList<PageRecord>& urls = m_engines[nEngine - 1].URLs;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (urls.at(i).Url == page.Url)
            return static_cast<qint16>(i + 1);
    }
    if (urls.size() >= std::numeric_limits<qint16>::max())
        throw AppError(OverflowError, QStringLiteral("Overflow"), Module);
    urls.append(PageRecord{page.Url, page.Keyword, page.KeywordIndex, page.Position});
    return static_cast<qint16>(urls.size());
}

void CTopPages::SetData(const QList<EngineClass*>& SearchList, bool bClearOldData)
{
    TraceScope trace(Module, QStringLiteral("Sub SetData"),
                     {{QStringLiteral("bClearOldData"), bClearOldData ? QStringLiteral("True") : QStringLiteral("False")}});
    try {
        Clear();
        for (EngineClass* search : SearchList) {
            if (!search)
                continue;
            CCollectionEx& pages = search->TopPages();
            if (!search->Keyword().isEmpty() && pages.Count() > 0) {
                const qint16 engine = AddEngine(search->EngineName());
                for (qint32 i = 1; i <= pages.Count(); ++i) {
                    const auto page = ObjectOf<CTopPage>(pages.Item(i));
                    if (page)
                        AddURL(engine, *page);
                }
            }
            if (bClearOldData)
                pages.RemoveAll();
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QString CTopPages::FileName(qint16 nEngine, qint16 nURL) const
{
    const PageRecord& page = PageAt(nEngine, nURL);
    const QString folder = modSerpcompass::MakeValidFilename(EngineAt(nEngine).Engine);
    const QString part = modSerpcompass::MakeValidFilename(page.Keyword + u'-' + TwoDigits(page.KeywordIndex) + u'-' +
                                                           TwoDigits(page.Position) + u'-' + page.Url);
    return folder + u'/' + BoundedFilePart(part);
}

bool CTopPages::GetList(EngineCollection& SearchList, const QString& OutputDir)
{
    TraceScope trace(Module, QStringLiteral("Sub GetList"), {{QStringLiteral("OutputDir"), OutputDir}});
    try {
        while (SearchList.Count() > 0)
            SearchList.Remove(1);
        QString output = OutputDir;
        if (output.endsWith(u'/') || output.endsWith(u'\\'))
            output.chop(1);
        for (qint16 e = 1; e <= NumEngines(); ++e) {
            const EngineRecord& engine = m_engines.at(e - 1);
            const QString folder = output + u'/' + modSerpcompass::MakeValidFilename(engine.Engine);
            if (!CommonProcs::CreateFolders(folder)) {
                Prompt::Message(CommonProcs::FillPlaceholders(
                                    CommonModule::GetLocalizedString(
                                        4000, QStringLiteral("There was an error creating the directory '%1'. "
                                                             "Aborting mission!")),
                                    {QStringLiteral("%1"), folder}),
                                PromptButtons::Ok, PromptIcon::Critical,
                                CommonModule::GetLocalizedString(12501, QStringLiteral("Directory Error")));
                return false;
            }
            for (qint16 u = 1; u <= engine.URLs.size(); ++u) {
                const PageRecord& page = engine.URLs.at(u - 1);
                auto job = std::make_shared<EngineClass>();
                job->SetListIndex(0);
                job->SetEngineName(engine.Engine);
                job->SetSearchURL(page.Url);
                job->SetKeyword(page.Keyword);
                job->SetLocalFileName(output + u'/' + FileName(e, u));
                job->SetRecordsReturnedAtATime(0);
                job->SetTimesTriedToRun(0);
                job->SetLastFailedRunAt(0);
                const QString key = CommonProcs::EngineKey(engine.Engine);
                auto value = [&](const QString& name, const QString& fallback) {
                    return URLModule::CachedEngineText(key, name + key, fallback);
                };
                job->SetCodePage(static_cast<qint32>(std::llround(Compat::Val(value(QStringLiteral("CodePage"), QStringLiteral("-1"))))));
                job->SetHttpVersion(value(QStringLiteral("HttpVersion"), job->HttpVersion()));
                job->SetRegion(value(QStringLiteral("Region"), QString()));
                job->SetAcceptLanguage(value(QStringLiteral("AcceptLanguage"), QString()));
                SearchList.Add(job, job->IDString());
            }
        }
        return true;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return false;
    }
}

void CTopPages::DeleteTopPages(const QString& OutputDir, bool bDeleteDirectories)
{
    QString output = OutputDir;
    if (output.endsWith(u'/') || output.endsWith(u'\\'))
        output.chop(1);
    for (const EngineRecord& engine : m_engines) {
        const QString folder = output + u'/' + modSerpcompass::MakeValidFilename(engine.Engine);
        try {
            CommonProcs::DeleteFiles(folder + QStringLiteral("/*.*"), false);
        } catch (const AppError&) {
            // every step goes on after a failure
        }
        if (bDeleteDirectories)
            QDir().rmdir(folder);
    }
}

bool CTopPages::ReadFile(const QByteArray& bytes)
{
    Reader in(bytes);
    if (in.Number<quint32>() != Magic)
        return false;
    const qint16 engines = in.Number<qint16>();
    if (engines <= 0)
        return true;
    if (in.Left() / EngineRecordMinimum < engines)
        throw DamagedFile();
    QList<EngineRecord> records;
    records.reserve(engines);
    for (qint16 e = 0; e < engines; ++e) {
        EngineRecord record;
        record.Engine = in.Text();
        const qint16 numURLs = in.Number<qint16>();
        const qint16 dimensions = in.Number<qint16>();
        const quint32 elements = in.Number<quint32>();
        const qint32 lowerBound = in.Number<qint32>();
        if (numURLs < 0 || dimensions != 1 || lowerBound != 1 || elements != quint32(numURLs))
            throw DamagedFile();
        if (in.Left() / PageRecordMinimum < qsizetype(elements))
            throw DamagedFile();
        record.URLs.reserve(numURLs);
        for (qint16 u = 0; u < numURLs; ++u) {
            PageRecord page;
            page.Url = in.Text();
            page.Keyword = in.Text();
            page.KeywordIndex = in.Number<qint16>();
            page.Position = in.Number<qint16>();
            record.URLs.append(page);
        }
        records.append(record);
    }
    m_engines = records;
    return true;
}

bool CTopPages::LoadFile(const QString& sFileName)
{
    TraceScope trace(Module, QStringLiteral("Function LoadFile"), {{QStringLiteral("sFileName"), sFileName}});
    CFile file;
    try {
        Clear();
        if (!CommonProcs::FileExists(sFileName))
            return false;
        if (!file.OpenFile(sFileName, CFile::ModeBinaryReadWrite, false, true))
            return false;
        const QByteArray bytes = file.ReadBytes(file.Length());
        file.CloseFile();
        try {
            return ReadFile(bytes);
        } catch (const AppError&) {
            // cut short or not laid out as a top-pages file
            Clear();
            TraceLog::Instance().Note(QStringLiteral("Not a whole top-pages file: ") + sFileName);
            return false;
        }
    } catch (const AppError& error) {
        file.CloseFile();
        Clear();
        trace.ReportOrRethrow(error);
        return false;
    }
}

bool CTopPages::SaveFile(const QString& sFileName)
{
    TraceScope trace(Module, QStringLiteral("Function SaveFile"), {{QStringLiteral("sFileName"), sFileName}});
    CFile file;
    try {
        QByteArray bytes;
        PutNumber<quint32>(bytes, Magic);
        PutNumber<qint16>(bytes, NumEngines());
        for (const EngineRecord& engine : m_engines) {
            PutText(bytes, engine.Engine);
            PutNumber<qint16>(bytes, static_cast<qint16>(engine.URLs.size()));
            PutNumber<qint16>(bytes, 1);
            PutNumber<quint32>(bytes, static_cast<quint32>(engine.URLs.size()));
            PutNumber<qint32>(bytes, 1);
            for (const PageRecord& page : engine.URLs) {
                PutText(bytes, page.Url);
                PutText(bytes, page.Keyword);
                PutNumber<qint16>(bytes, page.KeywordIndex);
                PutNumber<qint16>(bytes, page.Position);
            }
        }
        if (CommonProcs::FileExists(sFileName))
            CommonProcs::DeleteFiles(sFileName, false);
        if (!file.OpenFile(sFileName, CFile::ModeBinaryReadWrite, false, true))
            return false;
        file.WriteBytes(bytes);
        file.CloseFile();
        return true;
    } catch (const AppError& error) {
        file.CloseFile();
        trace.ReportOrRethrow(error);
        return false;
    }
}
