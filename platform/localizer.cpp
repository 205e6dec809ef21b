/*
 * Keeps one language's translated texts in a hash and answers lookups by id, falling back to the
 * caller's default. Each load empties the hash first, so texts of two languages never mix. Escapes
 * are expanded at lookup, not at load, so defaults and translations go through the same step.
 */
#include "platform/localizer.h"

#include "platform/app_identity.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

const QString EscapedLineBreak = QStringLiteral("\\r\\n");
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

Localizer& Localizer::Instance()
{
    static Localizer instance;
    return instance;
}

QString Localizer::ExpandEscapes(const QString& text)
{
    if (!text.contains(EscapedLineBreak))
        return text;
    QString result = text;
    result.replace(EscapedLineBreak, LineBreak);
    return result;
}

QString Localizer::Text(qint32 id, const QString& defaultText) const
{
    const auto found = m_texts.constFind(id);
    return ExpandEscapes(found != m_texts.cend() ? *found : defaultText);
}

QString Localizer::LanguageFile(qint32 languageId)
{
    return QDir(AppIdentity::Instance().ProgramDataFolder())
        .filePath(QStringLiteral("lang/%1.txt").arg(languageId));
}

void Localizer::Reset()
{
    m_languageId = English;
    m_texts.clear();
}

bool Localizer::LoadLanguage(qint32 languageId)
{
    // Id 0 is stored as 1033, and no file is looked for.
    if (languageId == 0 || languageId == English) {
        Reset();
        return true;
    }
    return LoadLanguageFile(languageId, LanguageFile(languageId));
}

bool Localizer::LoadLanguageFile(qint32 languageId, const QString& path)
{
    TraceScope trace("Localizer", "Function LoadLanguageFile", {{"languageId", languageId}, {"path", path}});
    // The reset comes before the open: if that fails, the new language id stands with an empty
    // hash, and lookups give defaults.
    Reset();
    m_languageId = languageId;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TraceLog::Instance().Note(QStringLiteral("No texts for language %1 (%2); English texts are used.")
                                      .arg(languageId)
                                      .arg(file.fileName()));
        return false;
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    QString content = decode(file.readAll());
    // A byte order mark left in place would join the first line and spoil its id or its "#".
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);

    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // This is -1 without a "=" and 0 with nothing before it.
        if (eq <= 0)
            continue;
        bool ok = false;
        const qint32 id = line.left(eq).trimmed().toInt(&ok);
        if (!ok)
            continue;
        // The text is kept whole: surrounding blanks and further "=" belong to it.
        // An empty text is a text not yet translated: the default stays.
        const QString text = line.mid(eq + 1);
        // The last line for an id wins: "12=" after "12=Open" removes the entry again.
        if (text.isEmpty())
            m_texts.remove(id);
        else
            m_texts.insert(id, text);
    }
    return true;
}
