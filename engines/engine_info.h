#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the engine definitions say about one engine, for the engine picker:
// type, importance and tier, region, link popularity, popularity rating,
// comments, submission limit and the engines a submission to it reaches.
// Every value is read on first use and kept for the object's life.
class CEngineInfo {
public:
    // Bit flags the engine picker keeps for the engine (4: a preferred engine).
    qint32 flags = 0;

    double ImportanceSortAdjuster();
    // The engine's tier; when the engine's own value is "<Unknown>", the lowest
    // tier of the engines its submissions reach, or 2.
    qint32 ImportanceTier();
    const QString& EngineName() const { return m_EngineName; }
    // Sets the display name and makes the engine key; values already read stay.
    void SetEngineName(const QString& value);
    qint32 EngineType();
    qint32 Importance();
    QString Region();
    // The recommended daily submission limit; a value set is kept.
    QString SubmitLimit();
    void SetSubmitLimit(const QString& value);
    // Link popularity; when "<Unknown>", the sum over the engines its
    // submissions reach (when above 0).
    QString Popularity();
    QString Comments();
    // Popularity rating; when "<Unknown>", the smallest rating above 0 of the
    // engines its submissions reach.
    QString AlexaRating();
    // The nIndex-th (1-based) engine of the submission list; raises the
    // out-of-range error (9) for another index.
    QString SubmissionEngineList(qint32 nIndex);
    // The engines a submission to this engine reaches, joined by ", ".
    QString SubmissionEngineListString();
    qint32 SubmissionEngineListCount();
    // False when the submission definitions say the engine is not counted.
    bool CountThisSubmitterEngine();

private:
    QString EngineValue(const QString& setting, const QString& defaultValue) const;
    void LoadSubmissionEngines();

    QString m_EngineName;
    QString m_EngineKey;
    std::optional<double> m_ImportanceSortAdjuster;
    std::optional<qint32> m_ImportanceTier;
    std::optional<qint32> m_EngineType;
    std::optional<qint32> m_Importance;
    std::optional<QString> m_Region;
    std::optional<QString> m_SubmitLimit;
    std::optional<QString> m_Popularity;
    std::optional<QString> m_Comments;
    std::optional<QString> m_AlexaRating;
    std::optional<QString> m_SubmissionEngineListString;
    QStringList m_SubmissionEngines;
    std::optional<bool> m_CountThisSubmitterEngine;
};
