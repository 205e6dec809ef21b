#pragma once

#include <QString>

struct CAnalyzerInfo;

// The refresh of the engines' own popularity figures at the end of a deep
// search: the link count and the Alexa figure of each engine's main page,
// written into sc_eng20LINKPOP.cfg of the user data folder.
namespace modDeepSearch {

// Runs both passes with the run's request record; linkPopEngine is the
// engine whose query link counts the linking pages.
void RefreshEnginePopularity(CAnalyzerInfo& request, const QString& linkPopEngine);

// The file the refresh writes.
QString EnginePopularityFile();

} // namespace modDeepSearch
