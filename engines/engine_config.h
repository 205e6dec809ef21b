#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// The result-page settings of one engine, read from the engine definitions
// with per-setting defaults and fallbacks (regular markers after sponsored
// ones, product-wide record prefixes, the custom engine's own store) and kept
// for the object's life. The result extraction and the report driver make one
// per engine and bind it with Initialize. Settings worked out from the engine
// store alone are also kept for every object of the thread while the store
// keeps its stamp, so a new object reads them without going back to the store.
class CEngineConfig {
public:
    // Binds the object to the engine key; binding again to the same key (letter
    // case counts) keeps the values already read.
    void Initialize(const QString& sEngineNamePacked);
    // The engine key the object is bound to.
    const QString& SearchEngine() const { return m_SearchEngine; }

    // The setting's value: text, or a double for RecordsReturned,
    // LinkCGIDecode, URLReturnsBlankResults and StopNotFoundAtFirstPage.
    // sName is the setting without the engine key.
    QVariant GetValue(const QString& sName, const QString& sDefault = {});
    // GetValue as text.
    QString GetText(const QString& sName, const QString& sDefault = {});

private:
    // *fromStoreAlone is cleared when the value was worked out from other
    // settings of the object (which keeps what it read first).
    QVariant ReadValue(const QString& sName, const QString& sDefault, bool* fromStoreAlone);

    QString m_SearchEngine;
    QHash<QString, QVariant> m_values; // setting name -> value, letter case counts
};
