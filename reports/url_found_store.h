#pragma once

#include "core/data_store.h"

#include <QDate>
#include <QString>

// The installation's store of found dates, resubmission marks and best
// positions ("URLFound.dat" in the user data folder): one record per engine
// name, fields named by the URL they are about. It is the only code that opens
// the file and the only code that names its fields; the URL Verification
// report, the keyword-match extraction and the Submitter all go through it.
//
// Every user loads it in multi-user mode, changes it in memory and saves it
// once; a save merges what other instances saved meanwhile.
//
// A file that is there but cannot be read as a store is never saved over:
// when the store can take the file's lock alone it renames the file to
// "URLFound.dat.damaged-yyyyMMdd-HHmmss" (the clock's time), notes that in the
// trace log and starts empty. A file whose lock another instance keeps is left
// as it is, and the store then refuses to save.
//
// Field names, for a URL U as a search holds it and a listing URL L:
//   U                               the last day U was found
//   U + "FirstFound"                the first day U was found
//   U without "http://" + "\SubmitURL"   "True": the resubmission mark
//   L + "/" (unless there) + "\TopPos" / "\TopPosDate"   the best position and its day
// Dates are "yyyy-MM-dd"; an absent field, "0" or any other text that is no
// date reads as no date.
class UrlFoundStore {
public:
    static QString FileName() { return QStringLiteral("URLFound.dat"); }
    // The store's file in the user data folder.
    static QString DefaultPath();

    // The store of DefaultPath(), or of another path (tests).
    UrlFoundStore();
    explicit UrlFoundStore(const QString& path);

    // Reads the file (multi-user). True when a store file was read; a missing
    // or empty file, a damaged one (moved aside, see the class comment) or one
    // that is locked gives False.
    bool Load();
    // Writes the store back, merging other instances' changes. The flags are
    // CDataStore::Save's.
    bool Save(bool onlyTryToLockOnce = false, bool allowFailWithoutError = false);
    // The path a damaged file was moved to by the last Load, or "".
    QString MovedAsideTo() const { return m_movedAsideTo; }

    // ---- field names ----
    static QString LastFoundField(const QString& url) { return url; }
    static QString FirstFoundField(const QString& url) { return url + QStringLiteral("FirstFound"); }
    // The URL without a leading "http://" (any letter case) + "\SubmitURL".
    static QString SubmitMarkField(const QString& url);
    // The listing URL ended by "/" + "\TopPos" or "\TopPosDate".
    static QString TopPosField(const QString& listingUrl);
    static QString TopPosDateField(const QString& listingUrl);

    // ---- dates as the store writes and reads them ----
    static QString DateText(const QDate& day);
    // The day of a stored text; an invalid date for no date.
    static QDate ReadDate(const QString& text);

    // ---- reading (a missing record or field is no date, no mark) ----
    bool HasEngine(const QString& engine);
    // The value of a field, or "" when the record or field is missing.
    QString Value(const QString& engine, const QString& field);
    bool HasField(const QString& engine, const QString& field);
    QDate DateOf(const QString& engine, const QString& field) { return ReadDate(Value(engine, field)); }
    bool HasSubmitMark(const QString& engine, const QString& url) { return HasField(engine, SubmitMarkField(url)); }
    // The best position of a listing URL; 0 when none is stored.
    qint32 TopPosition(const QString& engine, const QString& listingUrl);

    // ---- changing (the engine's record is added when missing) ----
    void SetValue(const QString& engine, const QString& field, const QString& value);
    void SetDate(const QString& engine, const QString& field, const QDate& day)
    {
        SetValue(engine, field, DateText(day));
    }
    void SetSubmitMark(const QString& engine, const QString& url);
    bool RemoveSubmitMark(const QString& engine, const QString& url);
    // Keeps the best position of a listing URL: set with its day when none is
    // stored, lowered with a new day when position is smaller, else unchanged.
    void KeepTopPosition(const QString& engine, const QString& listingUrl, qint32 position, const QDate& today);

    // The records and fields themselves, for walks over the whole store.
    CDataStore& Store() { return m_store; }

private:
    void MoveAsideIfDamaged();

    CDataStore m_store;
    QString m_movedAsideTo;
};
