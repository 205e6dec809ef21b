#pragma once

#include "core/object_value.h"
#include "reports/report_output.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <type_traits>

// One row of a report's repeat block: field values under names compared
// without regard to letter case (core/case_fold.h), in the order they were
// added. A value is a text, a whole number, a truth value or an object held as
// a counted reference (ObjectValue, e.g. the listing of a keyword-search row).
//
// Each field carries how a replace directive writes it into the page (Kind):
// plain text is HTML-escaped, a link is filtered to http, https, file and
// relative targets and escaped, and markup that was made safe before it
// reached the row is written as it stands. Conditions and report rules read
// the raw value.
class ReportRow {
public:
    enum class Kind {
        Text, // HTML-escaped (safe as element text and in a quoted attribute)
        Link, // ReportEscaping::LinkHref with relative targets allowed
        Html, // safe markup as it stands (sanitised listing, the program's own HTML)
    };

    // Adds the field, or replaces the value of a field of that name (kept at
    // its place), so a block or condition used twice in one row works.
    void Set(const QString& name, const QVariant& value, Kind kind = Kind::Text);
    // Set with Kind::Link / Kind::Html.
    void SetLink(const QString& name, const QVariant& value) { Set(name, value, Kind::Link); }
    void SetHtml(const QString& name, const QVariant& value) { Set(name, value, Kind::Html); }

    bool Has(const QString& name) const { return IndexOf(name) >= 0; }
    // The value, or defaultValue when the row has no such field.
    QVariant Value(const QString& name, const QVariant& defaultValue = QVariant()) const;
    // The value as text ("True"/"False" for a truth value, decimal for a number).
    QString Text(const QString& name, const QString& defaultValue = QString()) const;
    qint32 Number(const QString& name, qint32 defaultValue = 0) const;
    bool Flag(const QString& name, bool defaultValue = false) const;
    // The object under the name, or nullptr (also for another type).
    template <typename T>
    std::shared_ptr<T> Object(const QString& name) const
    {
        return ObjectOf<T>(Value(name));
    }
    // The field as a replace directive writes it (see Kind); "" when missing.
    QString Rendered(const QString& name) const;
    // The place of the field (0 up to Count - 1), or -1. The place given as
    // hint is tried first: rows built alike keep their fields in one order.
    qsizetype IndexOf(const QString& name, qsizetype hint = -1) const;
    // IndexOf for a caller that keeps where it found the name last (place)
    // and the row's own copy of that name (spelling): when the field at that
    // place holds that very copy, it is taken without comparing names (rows
    // built alike share their names' texts). Both are updated on a find.
    qsizetype Find(const QString& name, qsizetype& place, QString& spelling) const
    {
        if (place >= 0 && place < m_fields.size()) {
            const QString& held = m_fields.at(place).Name;
            if (held.constData() == spelling.constData() && held.size() == spelling.size())
                return place;
        }
        return FindSlow(name, place, spelling);
    }
    // Value, Text, Flag and Object of the field at a place that IndexOf gave.
    const QVariant& ValueAt(qsizetype index) const { return m_fields.at(index).Value; }
    QString TextAt(qsizetype index) const { return ValueText(m_fields.at(index).Value); }
    // Inline for a truth value: conditions read flags for every row.
    bool FlagAt(qsizetype index) const
    {
        const QVariant& value = m_fields.at(index).Value;
        if (TypeIdOf(value) == QMetaType::Bool)
            return *static_cast<const bool*>(value.constData());
        return FlagOfOtherAt(index);
    }
    // The object held at the place (no reference is taken), or nullptr (also for another type).
    template <typename T>
    T* ObjectAt(qsizetype index) const
    {
        const QVariant& value = m_fields.at(index).Value;
        const QtPrivate::QMetaTypeInterface* type = value.data_ptr().typeInterface();
        if (type != QMetaType::fromType<std::shared_ptr<T>>().iface() &&
            value.metaType() != QMetaType::fromType<std::shared_ptr<T>>())
            return nullptr;
        return static_cast<const std::shared_ptr<T>*>(value.constData())->get();
    }
    // Rendered, of the field at a place that IndexOf gave.
    QString RenderedAt(qsizetype index) const;
    // RenderedAt written to the report (numbers and truth values without a text made for them).
    // Inline: the walker writes most row fields through it.
    void WriteRenderedAt(qsizetype index, ReportOutput& out) const
    {
        const Field& field = m_fields.at(index);
        if (field.FieldKind != Kind::Link) {
            // Digits and a sign, or "True" and "False": nothing to escape.
            const int type = TypeIdOf(field.Value);
            if (type == QMetaType::Int) {
                out.WriteNumber(*static_cast<const int*>(field.Value.constData()));
                return;
            }
            if (type == QMetaType::Bool) {
                out.WriteUtf8(*static_cast<const bool*>(field.Value.constData()) ? QByteArrayView("True", 4)
                                                                                 : QByteArrayView("False", 5));
                return;
            }
        }
        WriteRenderedTextAt(index, out);
    }

    qsizetype Count() const { return m_fields.size(); }
    // Sets the value of the field at a place that IndexOf gave (or of the
    // place-th field added), keeping its name and kind.
    void SetAt(qsizetype index, QVariant value) { m_fields[index].Value.swap(value); }
    // SetAt with a value of its own type (a text, number, truth value or
    // counted reference): a field that holds that type already takes it in
    // place, without a value made and dropped around it.
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, QVariant>)
    void SetAt(qsizetype index, T&& value)
    {
        QVariant& held = m_fields[index].Value;
        // A field that holds that very text already keeps it (rows of a block
        // often share a text: an engine name, a status, a link, or none):
        // the same units at the same place, or both null.
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, QString>) {
            if (TypeIdOf(held) == QMetaType::QString) {
                const QString& text = *static_cast<const QString*>(held.constData());
                if (text.data_ptr().data() == value.data_ptr().data() && text.size() == value.size())
                    return;
            }
        }
        held.setValue(std::forward<T>(value));
    }
    // The text of the field at a place that IndexOf gave, to be written in
    // place (a field holding no text gets an empty one first). A text the
    // field alone holds keeps its memory from one value to the next.
    QString& EditTextAt(qsizetype index)
    {
        QVariant& held = m_fields[index].Value;
        if (TypeIdOf(held) != QMetaType::QString)
            held = QVariant(QString());
        return *static_cast<QString*>(held.data());
    }
    // Drops the fields from the place on (those added after the first count).
    void Truncate(qsizetype count);
    void Clear()
    {
        m_fields.clear();
        m_nameBits = 0;
    }

    // A value as the reports write it: "True"/"False", decimal numbers, text.
    static QString ValueText(const QVariant& value);
    // QVariant::typeId, read where the value keeps it (a type of Qt's own has
    // its number there) without a call into Qt. Always inline: asked for
    // every field a row writes or sets.
    Q_ALWAYS_INLINE static int TypeIdOf(const QVariant& value)
    {
        const QtPrivate::QMetaTypeInterface* type = value.data_ptr().typeInterface();
        if (!type)
            return QMetaType::UnknownType;
        const int id = type->typeId.loadRelaxed();
        return id != 0 ? id : value.typeId();
    }

private:
    struct Field {
        QString Name;
        QVariant Value;
        Kind FieldKind = Kind::Text;
    };

    // A bit per name length and first letter (NameBit) of the fields: a name
    // whose bit is clear is no field's, found without a search.
    static quint64 NameBit(const QString& name);
    qsizetype FindSlow(const QString& name, qsizetype& place, QString& spelling) const;
    // FlagAt of a field that holds no truth value.
    bool FlagOfOtherAt(qsizetype index) const;
    // WriteRenderedAt of a field that is no number or truth value outside a link.
    void WriteRenderedTextAt(qsizetype index, ReportOutput& out) const;

    QList<Field> m_fields;
    quint64 m_nameBits = 0;
};
