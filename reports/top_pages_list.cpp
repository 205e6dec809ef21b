#include "reports/top_pages_list.h"

#include "core/file.h"

namespace ModAnalyzer {

namespace {

QString OneLine(const QString& value)
{
    QString text = value;
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

QString MakeShortName(const QString& text)
{
    static const QString unsafe = QStringLiteral("\\/:*?\"<>| ");
    QString name = text.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 32 || unsafe.contains(c))
            c = u'_';
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return name;
}

QString StripCommas(const QString& text)
{
    QString name = text.trimmed();
    for (QChar& c : name) {
        const ushort u = c.unicode();
        const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '`' ||
                          u >= 192;
        if (!keep)
            c = u'_';
    }
    return name;
}

void PrintCriticRecord(CFile* file, const QString& URLin, const QString& sAnalysisURL, qint16 SkippedRecords,
                       const QString& IndexDate, const QString& PageTitle)
{
    if (!file || !file->IsOpen())
        return;
    const QString line = OneLine(URLin) + QLatin1Char('\t') + OneLine(sAnalysisURL) + QLatin1Char('\t') +
                         QString::number(SkippedRecords) + QLatin1Char('\t') + OneLine(IndexDate) + QLatin1Char('\t') +
                         OneLine(PageTitle) + QStringLiteral("\r\n");
    file->WriteBytes(line.toUtf8());
}

} // namespace ModAnalyzer
