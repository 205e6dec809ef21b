#include "engines/script_arrays.h"

#include "services/cached_engine_value.h"
#include "engines/engine_class.h"
#include "engines/engine_config.h"
#include "engines/mission_text.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "services/compat.h"

#include <array>
#include <vector>

namespace MissionModule {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString Quote = QStringLiteral("\"");
// The item separator once SetJavaArrayDelimiters has made it uniform.
const QString ItemSeparator = QStringLiteral("\" , \"");
constexpr int MaxArrays = 8;

// The first line is 38 characters long, like an unparsed-page marker, so that
// the page walk of the result extraction passes over exactly this line.
const QString TableStart = QStringLiteral("<HTML><BODY><TABLE BORDER=0 WIDTH=70%>");
const QString TableEnd = QStringLiteral("</TABLE></BODY></HTML>");
const QString NoResults = QStringLiteral("<!--  No Results returned  --> ;");

using Row = std::array<QString, MaxArrays>;

QString TrimBlanks(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

// An item without its blanks and one quote at each end.
QString CleanItem(const QString& item)
{
    QString value = TrimBlanks(item);
    if (value.startsWith(Quote))
        value.remove(0, 1);
    if (value.endsWith(Quote))
        value.chop(1);
    return value;
}

// The count the page states: the number between the first "=" after the
// variable and the next ";". -1 when the variable is missing.
qint32 PageCount(const QString& page, const QString& variable, qsizetype& at)
{
    at = page.indexOf(variable);
    if (at < 0)
        return -1;
    const qsizetype equals = page.indexOf(QLatin1Char('='), at + variable.size());
    const qsizetype semicolon = equals < 0 ? -1 : page.indexOf(QLatin1Char(';'), equals + 1);
    if (equals < 0 || semicolon < 0)
        throw AppError(5, QStringLiteral("The result count of the page has no end."));
    return Compat::CInt(Compat::Val(page.mid(equals + 1, semicolon - equals - 1)));
}

} // namespace

QString SetJavaArrayDelimiters(QString& arrayText)
{
    arrayText.replace(QStringLiteral("\" , \"\""), QStringLiteral("\" , \" \""));
    arrayText.replace(QStringLiteral("\",\""), ItemSeparator);
    arrayText.replace(QStringLiteral("\" ,\""), ItemSeparator);
    arrayText.replace(QStringLiteral("\", \""), ItemSeparator);
    return arrayText;
}

QString ParseJavaArrays(const QString& text, EngineClass& search, CEngineConfig& config)
{
    try {
        const QString definition = config.GetText(QStringLiteral("JavaArray"));
        if (definition.isEmpty())
            return {};
        QStringList names;
        int position = -1;
        while (true) {
            const QString item = CommonProcs::NextItem(definition, position, LineBreak);
            if (item == LineBreak)
                break;
            names << item;
        }
        if (names.isEmpty())
            return {};
        const QString countVariable = names.takeFirst();
        if (names.size() > MaxArrays)
            throw AppError(9, QStringLiteral("More script arrays than the result grid holds."));

        const qint32 wanted = std::max<qint32>(search.NumMatches(), 10);
        const QString pack = search.PackName();
        const QString nextPageMarker =
            URLModule::CachedEngineText(pack, pack + QStringLiteral("NextPageString"), QString());

        std::vector<Row> grid;
        qint32 total = 0;
        bool stop = false;
        bool anyResults = false;
        QString page = text;
        while (!stop) {
            qsizetype countAt = -1;
            qint32 count = PageCount(page, countVariable, countAt);
            if (count < 0 && countAt < 0) {
                count = 0;
                stop = true;
            } else if (count < 1) {
                stop = true;
            } else {
                anyResults = true;
            }
            total += count;
            bool lastPage = false;
            if (total > wanted) {
                // A later page that would pass the wanted count is not read; the
                // first page always is, or an engine with long pages gave nothing.
                if (!grid.empty() || count < 1) {
                    total -= count; // this page is not read
                    stop = true;
                }
                else
                    lastPage = true;
            }
            if (stop)
                break;
            grid.resize(static_cast<size_t>(total) + 1);

            for (qsizetype column = 0; column < names.size(); ++column) {
                QString block = ParseBlock(page, names.at(column), QStringLiteral(")"), true);
                SetJavaArrayDelimiters(block);
                // The block runs through the first ")" after the array's name: the
                // last item keeps it (and its closing quote).
                const QStringList items = block.split(ItemSeparator);
                qint32 row = total - count;
                for (const QString& item : items) {
                    if (row > total)
                        break;
                    grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = CleanItem(item);
                    ++row;
                }
            }

            const qsizetype next = page.indexOf(nextPageMarker);
            if (next < 0 || lastPage)
                stop = true;
            else
                page = page.mid(next + 60);
        }

        QString output = TableStart + LineBreak;
        if (!anyResults) {
            output += NoResults + LineBreak;
        } else {
            for (qint32 row = 0; row < total && row < static_cast<qint32>(grid.size()); ++row) {
                const Row& r = grid[static_cast<size_t>(row)];
                output += QStringLiteral("<TR><TD><B><A HREF=\"") + r[1] + QStringLiteral("\">") + r[0] +
                          QStringLiteral("</A></B></TD></TR>") + LineBreak;
                output += QStringLiteral("<TR><TD><FONT SIZE='-1'>") + r[3] + QStringLiteral("</FONT></TD></TR>") +
                          LineBreak;
                output += QStringLiteral("<TR><TD><A HREF=\"") + r[1] + QStringLiteral("\">") + r[1] +
                          QStringLiteral("</A><BR><BR></TD></TR>") + LineBreak;
            }
        }
        output += TableEnd + LineBreak;
        return output;
    } catch (const std::exception& error) {
        ReportFailure(QStringLiteral("Function ParseJavaArrays"), error);
    }
    return {};
}

} // namespace MissionModule
