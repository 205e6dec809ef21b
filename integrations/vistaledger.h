#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One export unit of the reporting database: the ranking history of a Reporter
// mission written as the exchange files the loader reads (a data file of
// ranking rows, a meta file describing them as a daily table and a config file
// naming the export, in <data location>/temp/RDE_RESULTS/), the external-data
// definition and join files beside them, and the search-data file that those
// join files name. All files are Windows-1252 with CRLF line ends, each saved
// whole. The export window makes one object per unit.
class CVistaledger {
public:
    void Init(const QDate& RunDate, const QDate& missionRunFinishDate, const QString& MissionName,
              const QString& MissionDisplayTitle, const QString& ReportDisplayTitle, const QDateTime& RunTime);
    // Sets the data location and makes the exchange folder. False for a location
    // that cannot be written (told) or a folder that cannot be made.
    bool SetVistaledgerDataStorePath(const QString& vData);
    // The program folder: where EngineTranslation.ini, EDDefJoinInfo.ini and
    // the join template are looked for (empty: the program's data folder).
    void SetVistaledgerDBManagerPath(const QString& path) { m_managerFolder = path; }
    // The table's rows, each of its cells; the line count becomes the row count.
    void SetVistaledgerData(const QList<QStringList>& table);
    void SetHistoryFileName(const QString& path) { m_historyFile = path; }
    // Runs of history records: where the first begins and how many follow.
    struct HistoryRange {
        qint64 position = 0;
        qint32 count = 0;
    };
    // The runs that hold the unit's records, noted by a pass over the history
    // file just before: the history writer reads those alone. Without them it
    // reads the whole file.
    void SetHistoryRanges(const QList<HistoryRange>& ranges)
    {
        m_ranges = ranges;
        m_hasRanges = true;
    }

    // The day's data, config and meta files, then the loader. True only when all
    // three were written and the loader loaded them.
    bool ExportAllDB();
    bool WriteMetaFile();
    bool WriteConfigFile();
    bool WriteDataFile();
    // An empty path: the data file of the exchange folder (header line, short
    // dates); else that file, without header and with "yyyy-MM-dd" dates.
    bool WriteDataFileFromMissionHistory(const QString& dataFilePath, bool bEngineTranslation);
    bool WriteExternalDataMetaFile(QString& sConnectionName);
    bool WriteEDJoinIniFiles();
    bool WriteEDSEKeyPhraseINIFile(QString& sConnectionName);

    static QString replaceQuotes(const QString& strOriginal);
    static QString removeQuotes(const QString& strOriginal);

    QString DataFileName() const;
    QString MetaFileName() const;
    QString ConfigFileName() const;
    QString ExternalDataFileName() const;
    QString ExternalDataDefinitionFileName() const;
    const QString& ExchangeFolder() const { return m_exchangeFolder; }
    const QString& DataLocation() const { return m_dataLocation; }
    qint32 LineCount() const { return m_lineCount; }

    // The text the loader's failure is told with.
    const QString& LoaderError() const { return m_loaderError; }

private:
    QString ProfileGuid() const { return m_profile; }
    static QString ReportGuid() { return QStringLiteral("SCREPORTER"); }
    static QString ReportTableGuid() { return QStringLiteral("SCREPORTERTABLE"); }
    QString InLocation(const QString& name) const;
    QString JoinName(QString& sConnectionName) const;
    bool StartDataLoader();

    QString m_profile;
    QString m_title;
    QString m_reportTitle;
    QDate m_firstDay;
    QDate m_lastDay;
    QString m_runDateText;
    QString m_runTimeText;
    qint32 m_lineCount = 0;
    QString m_dataLocation;
    QString m_exchangeFolder;
    QString m_managerFolder;
    QList<QStringList> m_table;
    bool m_hasTable = false;
    QString m_historyFile;
    QString m_configFileName;
    QString m_loaderError;
    QList<HistoryRange> m_ranges;
    bool m_hasRanges = false;
};
