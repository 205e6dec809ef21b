#pragma once

#include "platform/file_saver.h"
#include "reports/search_texts.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

class CFile;
class CReportsResult;
class CReportsResults;

// The results data files of a mission ("History3-", "LastRun3-",
// "PreviousDay3-" + mission id + ".dat"): the one reader and writer of their
// format, which is the record-store layout of core/data_store_file.h with the
// records kept in order of writing:
//
//   "BMDS0000", record count (signed 32-bit, little-endian), the records.
//   A record: its name ("r" + sequence number) as a counted text, the field
//   count (32-bit, 13), the list header (16-bit 1, element count 13, lower
//   bound 1) and the 13 fields as counted name and value texts: "RunDate",
//   "StatusCode", "Engine", "Keyword", "URL", "Position",
//   "PositionExcludingSponsored", "Page", "MatchesScanned", "DetailLink",
//   "IsSponsoredListing", "IsFromUserDomain", "PagesFound".
//   A counted text is a 16-bit byte count and that many bytes.
//
// Numbers are plain decimals, flags "-1" and "0", RunDate the
// "yyyy-MM-dd HH:mm:ss" text of CommonProcs::DateToText (readers also take the
// US form earlier files hold). Texts are Windows-1252; a text that
// Windows-1252 cannot hold is stored, as in the record store, as "%EF%BB%BF"
// and its UTF-8 bytes, so it reads back as it was written.
//
// Appending writes all the records of one call first and then, once, the
// header count that counts them, so a failure or a kill during an append leaves
// the count of before: readers see the earlier records whole and none of the
// new ones. Before its first append an opened file is cut back to the end of
// its last counted record, so records left uncounted by such a failure never
// stand between the counted ones and the next append. That first append walks
// the chain of counted records: a file that does not hold every record its
// header counts whole, wherever the damage lies, is not appended to (IsDamaged).
// A file whose chain was found whole when it was last closed, and that nobody
// changed since, is not walked again (DataFileChainRecord). Every count and
// length read from a file is bounded by the bytes left in it.
//
// A data file is either opened (OpenDataFile: read and append, locked against
// other openers) or created as a replacement (CreateReplacement: written to a
// temporary file beside the path, which takes the path's place only at
// CommitReplacement).
class CReportsDataFile {
public:
    static constexpr qint32 FieldCount = 13;
    // Magic and record count.
    static constexpr qint64 HeaderLength = 12;

    CReportsDataFile();
    ~CReportsDataFile();
    CReportsDataFile(const CReportsDataFile&) = delete;
    CReportsDataFile& operator=(const CReportsDataFile&) = delete;

    // Opens the file, creating a new empty one (12 bytes) when it does not
    // exist. False when it cannot be opened or is not a results data file
    // (another magic, a negative count); the object is then not open.
    bool OpenDataFile(const QString& sfilename);
    // Appends the row as a record. False when not open, no row is given, the
    // file is damaged (IsDamaged) or the write fails.
    bool WriteNextResult(const CReportsResult* row);
    bool WriteNextResult(const std::shared_ptr<CReportsResult>& row) { return WriteNextResult(row.get()); }
    // Reads the next record into the row (a new row when none is given).
    // Fields the record lacks leave the row's values as they were. False when
    // not open, no record is left, or the record is damaged; after a damaged
    // record the next call reads the first whole record behind the damage.
    bool GetNextResult(std::shared_ptr<CReportsResult>& row);
    bool GetNextResult(CReportsResult& row);
    // Where the next GetNextResult reads (the byte of its record), and a move
    // back to such a place, so that a reader that noted where the records it
    // wants begin can read those alone. A position not taken from
    // NextReadPosition reads as a damaged record would.
    qint64 NextReadPosition() const { return qMax(m_readPosition, HeaderLength); }
    void ReadFrom(qint64 position);
    // Appends every row in order, counted at once after the last; True also for
    // none. On False (a row missing or not storable, a write failing, a damaged
    // file) the file counts and holds the records of before.
    bool WriteResultsData(const CReportsResults& rows);
    // Reads ResultCount records from the first into new rows of the collection.
    bool ReadResultsData(CReportsResults& rows);
    // Closes the file (a replacement not committed is discarded). The path,
    // ResultCount and the read position stay.
    void CloseDataFile();
    // The header's count when opened plus the records written since.
    qint32 ResultCount() const { return m_ResultCount; }

    // Starts a new, empty data file that is to replace the one at the path
    // (which need not exist); rows are then written with WriteNextResult and
    // WriteResultsData. Reading is not possible on a replacement.
    bool CreateReplacement(const QString& path);
    // Writes the count and puts the new file in the path's place. False (and
    // the file at the path unchanged) on failure. The object is closed after.
    bool CommitReplacement();

    bool IsOpen() const { return m_open; }
    // True when an append found that the file does not hold every record its
    // header counts, whole: nothing is appended to such a file, which only a
    // rewrite can mend.
    bool IsDamaged() const { return m_damaged; }
    // True when reading has come to the end of the file (or no record follows
    // a damaged one): no further GetNextResult can succeed.
    bool AtEnd() const { return !m_open || qMax(m_readPosition, HeaderLength) >= m_fileLength; }
    const QString& FileName() const { return m_path; }

    // The 12 header bytes of a file counting count records.
    static QByteArray HeaderBytes(qint32 count);
    // The bytes of one record: the row's 13 fields under the name "r" + sequence.
    static QByteArray RecordBytes(const CReportsResult& row, qint32 sequence);

private:
    bool ReadRecord(CReportsResult& row);
    // The byte behind the last counted record, or -1 when the file does not
    // hold every counted record whole.
    qint64 FindCountedEnd();
    // The length of the record at p, of which inHand bytes are in hand and
    // inFile bytes lie in the file: 0 when more than inHand are needed, -1 when
    // it is malformed or runs past the end of the file.
    static qint64 RecordLength(const uchar* p, qint64 inHand, qint64 inFile);
    // The start of the first record head at or after from (the file's length
    // when there is none): where reading goes on after a damaged record.
    qint64 NextRecordHead(qint64 from);
    // Cuts an opened file back to the end of its counted records before the
    // first append; raises AppError (and marks the file damaged) when that end
    // cannot be found.
    void PrepareAppend();
    // Starts the records of one append behind the counted ones.
    void BeginAppend();
    // Writes the encoded records behind those written before; counted only by
    // WriteCount.
    void WriteRecords();
    // Writes the bytes at the offset of an opened file; raises AppError (what
    // reached the file counted in its length) when they do not all reach it.
    void WriteAt(qint64 offset, const char* data, qint64 size);
    // Sets the count of the file (of a replacement: at the commit) to count.
    void WriteCount(qint32 count);
    // Cuts away what was written behind the counted records (after a failure).
    void DropUncounted();
    // At least n bytes from the read cursor in the buffer, unless the file ends first.
    bool Fill(qint64 n);
    void DropBuffer();
    QString DateText(double date);
    bool TextDate(const QString& text, double* date);

    QString m_path;
    qint32 m_ResultCount = 0;
    qint64 m_readPosition = 0; // 0-based byte of the next record; 0 = before the first
    std::unique_ptr<CFile> m_file;
    bool m_open = false;

    std::unique_ptr<FileSaver::Writer> m_replacement;
    std::string m_encoded; // records encoded and not yet written
    qint64 m_fileLength = 0;
    // The byte behind the last counted record; -1 until an append needs it.
    qint64 m_countedEnd = -1;
    // The byte behind the records written by the append under way.
    qint64 m_writeEnd = 0;
    // Records read in sequence from the first (to learn m_countedEnd on the way).
    qint32 m_readIndex = 0;
    // The texts of the search of the record read last (rows of a search share them).
    SearchTexts m_lastSearch;
    // Reading has passed a damaged record since the first.
    bool m_readPastDamage = false;
    bool m_damaged = false;
    // Bytes of the file from m_bufferStart, read ahead for the records.
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    // The last date written and read, and their texts (the rows of one run share one date).
    double m_lastDate = -1.0e300;
    QString m_lastDateText;
    QByteArray m_lastReadBytes;
    double m_lastReadDate = 0;
    // The stored bytes and the text of each text field read last: records
    // one after another mostly share an engine and a status, and a field
    // stored as the one before takes its text without decoding it again.
    struct ReadText {
        QByteArray Bytes;
        QString Text;
        bool Known = false;
    };
    ReadText m_lastReadTexts[FieldCount];
};
