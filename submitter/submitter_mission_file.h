#pragma once

#include "submitter/submitter_mission.h"

#include <QString>
#include <QStringList>

class CDataStore;

// Reading and writing a Submitter mission over its loaded record store. The
// writer updates the store in place: fields it does not set (LastRunDate,
// the accounts of engines no longer used, fields of other versions) survive.
namespace SubmitterMissionFile {

constexpr qint32 MaxRows = 32767;

// What a reader needs beyond the file.
struct ReadContext {
    // The submitter engine list; rows of other engines are dropped.
    QStringList Engines;
    // SLOWSUBMIT(min,max) on the command line.
    bool SlowSubmitSwitch = false;
    qint16 SlowSubmitMin = 0;
    qint16 SlowSubmitMax = 0;
    // The program's folder, for the shipped e-mail template.
    QString ProgramFolder;
};

// A row's stored text and back. Decode gives false for a row without engine.
QString EncodeRow(const SubmitPageEntry& row);
SubmitPageEntry DecodeRow(const QString& text);
// The lines of a status list joined by TAB (no empty lines in front) and back.
QString JoinList(const QStringList& lines);
QStringList SplitList(const QString& text);

// Reads the store (already loaded) into mission, which holds the window's
// current values for the fields whose default is the current one. Rows of a
// renamed engine move to the new name with their history; the store and the
// history are then saved at once. False with why naming the field that breaks
// its encoding, or for more than MaxRows rows.
bool Read(CDataStore& store, SubmitterMission& mission, const ReadContext& context, QString* why = nullptr);

// Sets every field of the mission in the store (not saving it), and the
// submitter's values remembered for the next new mission. False with why for
// more than MaxRows rows; the store is then untouched.
bool Write(CDataStore& store, const SubmitterMission& mission, QString* why = nullptr);

// A new mission: the defaults of a mission missing every field, with what the
// submitter's last save remembered: the domain (the part before a first
// comma, without "http://"), name, e-mail, language and country (else the
// submission configuration's DefLanguage, "English", and DefCountry, "United
// States"), and the user configuration's mail settings.
SubmitterMission NewMission(const QString& programFolder);

} // namespace SubmitterMissionFile
