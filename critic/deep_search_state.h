#pragma once

#include <QString>
#include <memory>

class CFile;

// The values of a deep search that its run, the page analysis and the CSV
// rows share (the flags it shares with the analysis are AnalysisFlags). One instance for the program; whether a deep search belongs to
// the run at all is GlobalModule::DeepSearch() (services/reporter_run_state.h).
struct DeepSearchState {
    // Answers to "Export File Exists".
    enum ExportAnswer : qint32 { AnswerNone = 0, AnswerOverwrite = 1, AnswerAppend = 2, AnswerCancel = 3 };
    // g_nDeepSearchKeywordMode: 6 analyses the keywords without their quotes.
    static constexpr qint32 KeywordModeNonExact = 6;
    static constexpr qint32 KeywordModeAsEntered = 7;

    std::shared_ptr<CFile> ExportFile;    // the open export file
    qint32 ExportAnswer = AnswerNone;     // set when the run was confirmed
    qint32 KeywordMode = KeywordModeAsEntered;
    qint32 KeywordKind = 0;               // unattended runs: 0 exact, 1 inexact, 2 single words
    QString ExportID;                     // from the command line's EXPORTID(...)
    qint32 LastPageID = 0;                // the last Page ID handed out
    qint32 StoredPageID = 0;              // what the settings file holds: never below LastPageID
    qint32 PageWords = 0;                 // word totals of the page just analysed
    qint32 BodyTextWords = 0;
    QString WarnURL;                      // address and engine of the page just analysed
    QString WarnEngine;

    // How many Page IDs one write of the settings file sets aside.
    static constexpr qint32 PageIdBlock = 100;

    static DeepSearchState& Instance();
    // Hands out the next Page ID (LastPageID is below the largest). The
    // settings file's LastPageID is written when the ID passes what it holds,
    // PageIdBlock - 1 IDs ahead: a run that never reaches its end leaves a
    // value no ID of it passes, so the next run reuses none, and the file is
    // not rewritten at every page.
    qint32 NextPageID();
    // Writes LastPageID to the settings file when it holds another value, at
    // the end of every deep search: the next run goes on from the last ID.
    void StorePageID();
    // Every value back to its start (tests).
    static void Reset();
};
