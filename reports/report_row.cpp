#include "reports/report_row.h"

#include "core/case_fold.h"
#include "reports/report_escaping.h"

void ReportRow::Set(const QString& name, const QVariant& value, Kind kind)
{
    const qsizetype index = IndexOf(name);
    if (index >= 0) {
        m_fields[index].Value = value;
        m_fields[index].FieldKind = kind;
        return;
    }
    if (m_fields.isEmpty())
        m_fields.reserve(16); // a report row holds a dozen or so fields: one allocation
    m_fields.append(Field{name, value, kind});
}

QVariant ReportRow::Value(const QString& name, const QVariant& defaultValue) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 ? defaultValue : m_fields.at(index).Value;
}

QString ReportRow::Text(const QString& name, const QString& defaultValue) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 ? defaultValue : ValueText(m_fields.at(index).Value);
}

qint32 ReportRow::Number(const QString& name, qint32 defaultValue) const
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return defaultValue;
    const QVariant& value = m_fields.at(index).Value;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return value.toInt();
}

bool ReportRow::Flag(const QString& name, bool defaultValue) const
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return defaultValue;
    const QVariant& value = m_fields.at(index).Value;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        return text.toDouble() != 0;
    }
    return value.toBool();
}

QString ReportRow::Rendered(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    if (index < 0)
        return {};
    const Field& field = m_fields.at(index);
    const QString text = ValueText(field.Value);
    switch (field.FieldKind) {
    case Kind::Link:
        return ReportEscaping::LinkHref(text, true);
    case Kind::Html:
        return text;
    case Kind::Text:
        break;
    }
    return ReportEscaping::HtmlAttribute(text);
}

QString ReportRow::ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble());
    default:
        break;
    }
    if (!value.isValid())
        return {};
    if (value.canConvert<QString>())
        return value.toString();
    return {};
}

qsizetype ReportRow::IndexOf(const QString& name) const
{
    // Compared unit by unit in upper case, so neither a field nor a look-up
    // makes an upper-cased copy of its name.
    const qsizetype size = name.size();
    const QChar* wanted = name.constData();
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const QString& have = m_fields.at(i).Name;
        if (have.size() != size)
            continue;
        const QChar* units = have.constData();
        qsizetype j = 0;
        while (j < size && (units[j] == wanted[j]
                            || CaseFold::UpperUnit(units[j].unicode()) == CaseFold::UpperUnit(wanted[j].unicode())))
            ++j;
        if (j == size)
            return i;
    }
    return -1;
}
