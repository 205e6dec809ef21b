#pragma once

#include "core/data_store_record.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The bytes of a record-store data file ("BMDS0000").
//
// Layout (integers little-endian, date-times 8-byte IEEE doubles of the
// system's date, a stored string is a 16-bit byte count and that many bytes):
//   "BMDS0000", record count (32-bit), the record entries,
//   and in multi-user files: one time entry per record,
//   "SCO2FILETIMESTAMP" and the store time stamp.
// A record entry is its name, its field count (32-bit), a list header and the
// field entries (name, value). A time entry is the record's time, a list
// header and the field times. A list header is 16-bit 0 for an empty list, or
// 16-bit 1, the element count and the index of the first element (32-bit each).
//
// Text is written in Windows-1252. A value with a character that Windows-1252
// lacks, or any UTF-16 unit of 0x100 or above, is written as "%EF%BB%BF"
// followed by its UTF-8 bytes; so is a name that Windows-1252 cannot hold, and
// any text that itself starts with "%EF%BB%BF", so that it reads back as it was.
class DataStoreFile {
public:
    static const QByteArray& Magic();       // "BMDS0000"
    static const QByteArray& TimeMarker();  // "SCO2FILETIMESTAMP"
    static const QByteArray& Utf8Prefix();  // "%EF%BB%BF"
    static constexpr int MagicLength = 8;
    static constexpr int TimeMarkerLength = 17;
    // The marker and the store stamp that end a multi-user file.
    static constexpr int TrailerLength = 25;
    // The longest stored string: its count is 16-bit, and 65,535 is kept clear.
    static constexpr int MaxStoredLength = 65534;

    enum class ReadResult {
        Read,       // the whole content was read
        NotAStore,  // empty, or another magic
        Damaged,    // the records end early, counts and lengths exceed the bytes left, or other
                    // bytes than a whole time section follow the records
    };

    // What a file holds.
    struct Content {
        StoreEntryList Records;
        // Multi-user content: the time entries, the marker and the stamp were read.
        bool TimesPresent = false;
        double StoreTime = 0.0;
    };

    // Reads the bytes of a file. A file that ends with its records has no times
    // (TimesPresent False, every time 0). Anything else after the records must
    // be a whole time section (the time entries, the marker and the stamp) that
    // ends the file, or the file is Damaged, in either mode: a damaged count would
    // otherwise load part of the file as if it were all of it. With readTimes the
    // section's times are kept; without, it is checked and left. A stamp that is
    // no number reads as 0. Field and time lists keep their entries of indexes 1
    // to the record's field count; a field list that lacks one of them is Damaged;
    // a field that has no time of its own takes the record's time. Nothing is allocated beyond what
    // the bytes left can hold. content is written only when the result is Read.
    // Values that are plain ASCII stay views of the bytes (see StoreText),
    // which content's records keep without copying them; bytes that the
    // QByteArray does not own (fromRawData) are copied first. A record stored
    // as plain ASCII in exactly the form Write gives keeps its bytes, and its
    // fields are made from them when first asked for (see StoreRecord).
    static ReadResult Read(const QByteArray& bytes, bool readTimes, Content* content);

    // The bytes of a file holding the records; with writeTimes the time entries,
    // the marker and storeTime follow, and a pending time (PendingStamp) is
    // written as storeTime. False (with the reason in *failure) when a
    // name or value would need more than MaxStoredLength bytes.
    static bool Write(const StoreEntryList& records, bool writeTimes, double storeTime,
                      QByteArray* bytes, QString* failure = nullptr);
    // Takes the bytes of the file in turn, a part at a time; false to take no more.
    using Sink = std::function<bool(QByteArrayView)>;
    // Takes a long run of the bytes of records written as they were read,
    // with whether the marker of an enciphered value (StringCipher) lies
    // within the run, which the reader found out; false to take no more.
    using RunSink = std::function<bool(QByteArrayView, bool holdsMarker)>;
    // The same bytes handed to the sink in parts, in order; with runs, the
    // long runs of records written as they were read go there instead, in
    // their place in that order. *sinkOk (when given) tells whether the
    // sinks took every part; after a refusal the rest is not offered. A name
    // or value too long gives False as above, and the sinks may have taken
    // the bytes before it.
    static bool Write(const StoreEntryList& records, bool writeTimes, double storeTime, const Sink& sink,
                      QString* failure = nullptr, bool* sinkOk = nullptr, const RunSink* runs = nullptr);

    // True when any UTF-16 unit of the text is 0x100 or above.
    static bool HasWideChars(const QString& text);
    // The stored bytes of a value and of a name (without the count).
    static QByteArray EncodeValue(const QString& value);
    static QByteArray EncodeName(const QString& name);
    // The text of stored bytes: "%EF%BB%BF" and valid UTF-8 give the UTF-8 text,
    // everything else is Windows-1252.
    static QString DecodeText(const QByteArray& bytes);
};
