/*
 * Reads the knowledge text line by line into a record store. A bracketed line adds a record and
 * makes it current, and the field lines below it are written to that record. The first bad line
 * ends the work with false, and what was added before it stays in the store.
 */
#include "critic/report/knowledge_text.h"

#include "core/data_store.h"

#include <QStringList>

namespace KnowledgeText {

bool Build(const QString& text, CDataStore& store, QString* why)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool inRecord = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (name.isEmpty() || !store.AddRecord(name)) {
                if (why)
                    *why = QStringLiteral("line %1: the record \"%2\" cannot be added").arg(i + 1).arg(name);
                return false;
            }
            // Fields are set on the store's current record, so the cursor has to move to the new
            // one.
            store.FindRecord(name);
            inRecord = true;
            continue;
        }
        // The first equals sign divides the line, so a value may hold more of them. The value
        // keeps its blanks; only the field name is trimmed.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inRecord || equals <= 0) {
            if (why)
                *why = QStringLiteral("line %1: neither a record nor a field").arg(i + 1);
            return false;
        }
        QString value = line.mid(equals + 1);
        value.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        if (!store.SetRecordValue(line.left(equals).trimmed(), value)) {
            if (why)
                *why = QStringLiteral("line %1: the field cannot be set").arg(i + 1);
            return false;
        }
    }
    return true;
}

} // namespace KnowledgeText
