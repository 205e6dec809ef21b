#pragma once

#include <QString>
#include <QStringList>

class CEngineConfig;
class EngineClass;

// The listings of an extraction result (MissionModule::ExtractContentFromFile):
// the records of each page block (between the engine's record markers; the
// custom engine's come from its own store), records holding the engine's
// excluded-record text left out, each given as "p<page> <link address>".
QStringList Listings(const QString& extracted, EngineClass& job, CEngineConfig& config);
