#include "reports/report_row.h"

#include "core/case_fold.h"
#include "reports/report_escaping.h"
#include "reports/report_output.h"
#include "services/html_escaping.h"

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
    m_nameBits |= NameBit(name);
}

void ReportRow::Truncate(qsizetype count)
{
    if (count >= m_fields.size())
        return;
    m_fields.resize(count);
    m_nameBits = 0;
    for (const Field& field : std::as_const(m_fields))
        m_nameBits |= NameBit(field.Name);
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
    if (TypeIdOf(value) == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return value.toInt();
}

bool ReportRow::Flag(const QString& name, bool defaultValue) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 ? defaultValue : FlagAt(index);
}

bool ReportRow::FlagOfOtherAt(qsizetype index) const
{
    const QVariant& value = m_fields.at(index).Value;
    if (TypeIdOf(value) == QMetaType::QString) {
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
    return index < 0 ? QString() : RenderedAt(index);
}

QString ReportRow::RenderedAt(qsizetype index) const
{
    const Field& field = m_fields.at(index);
    // Decimal digits and a sign: nothing to escape, no link to filter.
    if (TypeIdOf(field.Value) == QMetaType::Int && field.FieldKind != Kind::Link)
        return QString::number(*static_cast<const int*>(field.Value.constData()));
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

namespace {

// Whether the link filter leaves the text as it stands because it is a plain
// http or https address: written in small letters from its first unit on, and
// not ending in a blank that the filter would trim.
bool PlainWebAddress(QStringView text)
{
    const qsizetype size = text.size();
    if (size < 8 || text.back().isSpace())
        return false;
    const char16_t* units = text.utf16();
    if (units[0] != u'h' || units[1] != u't' || units[2] != u't' || units[3] != u'p')
        return false;
    const qsizetype colon = units[4] == u's' ? 5 : 4;
    return units[colon] == u':' && units[colon + 1] == u'/' && units[colon + 2] == u'/';
}

// Whether the link filter (with relative references allowed) gives the text
// back as it stands: a plain web address, or a relative reference without a
// colon that no blank starts or ends.
bool KeptAsItStands(QStringView text)
{
    if (PlainWebAddress(text))
        return true;
    return !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace() && !text.contains(u':');
}

} // namespace

void ReportRow::WriteRenderedTextAt(qsizetype index, ReportOutput& out) const
{
    const Field& field = m_fields.at(index);
    if (TypeIdOf(field.Value) == QMetaType::QString) {
        const QString& text = *static_cast<const QString*>(field.Value.constData());
        if (field.FieldKind != Kind::Link) {
            // Markup goes out as it is held, and so does a text with nothing to escape.
            if (text.isEmpty())
                return;
            if (field.FieldKind == Kind::Html)
                out.Write(QStringView(text));
            else
                out.WriteHtmlAttribute(text);
            return;
        }
        // A link goes out as the filter leaves it, escaped.
        out.WriteHtmlAttribute(KeptAsItStands(text) ? QStringView(text)
                                                    : HtmlEscaping::SafeLinkUrlView(text, {.allowRelative = true}));
        return;
    }
    out.Write(RenderedAt(index));
}

QString ReportRow::ValueText(const QVariant& value)
{
    switch (TypeIdOf(value)) {
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::Int:
        return QString::number(*static_cast<const int*>(value.constData()));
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

quint64 ReportRow::NameBit(const QString& name)
{
    const char16_t first = name.isEmpty() ? 0 : CaseFold::UpperUnit(name.at(0).unicode());
    return quint64(1) << ((static_cast<quint64>(name.size()) * 7 + first) & 63);
}

qsizetype ReportRow::IndexOf(const QString& name, qsizetype hint) const
{
    if ((m_nameBits & NameBit(name)) == 0)
        return -1;
    if (hint >= 0 && hint < m_fields.size() && CaseFold::Equal(m_fields.at(hint).Name, name))
        return hint;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (CaseFold::Equal(m_fields.at(i).Name, name))
            return i;
    }
    return -1;
}

qsizetype ReportRow::FindSlow(const QString& name, qsizetype& place, QString& spelling) const
{
    const qsizetype index = IndexOf(name, place);
    if (index >= 0) {
        place = index;
        spelling = m_fields.at(index).Name;
    }
    return index;
}
