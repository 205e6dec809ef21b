#pragma once

#include "core/data_store.h"

#include <QString>
#include <memory>

// The checks every new submission job of a build passes: a page already
// submitted to the engine today, and (when the mission asks) a page a Reporter
// mission found ranking. The answers that apply to all further jobs last for
// one build; an unattended run never asks and drops both kinds.
class SubmissionSkipChecks {
public:
    enum class Outcome { Keep, Skip, Cancel };
    struct Options {
        bool skipRanking = false;
        QString rankPosition = QStringLiteral("10");
        QString rankDays = QStringLiteral("30");
    };

    explicit SubmissionSkipChecks(Options options) : m_options(std::move(options)) {}

    Outcome Check(const QString& engineName, const QString& url);

private:
    Outcome CheckRanking(const QString& engineName, const QString& url);
    bool Ranks(const QString& engineName, const QString& url);

    Options m_options;
    bool m_askedThisJob = false;
    bool m_removeAllDuplicates = false;
    bool m_keepAllDuplicates = false;
    bool m_removeAllRanking = false;
    bool m_keepAllRanking = false;
    std::unique_ptr<CDataStore> m_ranking;
};
