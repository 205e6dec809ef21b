#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The host form's store of a control's designed values. A value equal to its
// default leaves no key, so a form stores only what differs. A control tells
// its host that one of its stored settings changed with NotifyChanged, which
// raises PropertyChanged with the key's name.
//
// Booleans are stored as the system stores them: True = -1, False = 0.
class PropertyBag : public QObject {
    Q_OBJECT

public:
    explicit PropertyBag(QObject* parent = nullptr);
    explicit PropertyBag(QVariantMap values, QObject* parent = nullptr);

    // The stored value of the key, or the default when the key is absent.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = {}) const;
    // Stores the value; a value equal to the default removes the key instead.
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = {});

    // Typed reads: the stored value converted to the type, or the default when
    // the key is absent. A value that does not convert throws AppError 13
    // (type mismatch), so that a control's read of all its keys can fall back
    // to all defaults (see ReadOrDefaults).
    bool ReadBoolean(const QString& key, bool defaultValue) const;
    qint32 ReadLong(const QString& key, qint32 defaultValue) const;
    qint16 ReadInteger(const QString& key, qint16 defaultValue) const;
    double ReadDouble(const QString& key, double defaultValue) const;
    QString ReadString(const QString& key, const QString& defaultValue) const;
    // Booleans go in as -1 / 0.
    void WriteBoolean(const QString& key, bool value, bool defaultValue);

    bool Contains(const QString& key) const { return m_values.contains(key); }
    const QVariantMap& Values() const { return m_values; }
    void SetValues(QVariantMap values) { m_values = std::move(values); }

    // Raises PropertyChanged(key): a control's stored setting changed.
    void NotifyChanged(const QString& key);

    // Runs read; when it throws AppError, runs defaults instead, so that every
    // property falls back to its default, not just the one that failed.
    // Returns false when the defaults were used.
    static bool ReadOrDefaults(const std::function<void()>& read, const std::function<void()>& defaults);

signals:
    void PropertyChanged(const QString& key);

private:
    QVariantMap m_values;
};
