// A knowledge-base file as an update may bring it, in its text form or as a
// record store: each record read as an advice rule is evaluated against a
// page's figures (hostile ones among them) and the engine figures of the same
// file, and the description of a rule that fires is expanded, with every
// value from outside inert in it.
// Input: the first byte (odd: a record store data file; even: the text form),
// then the file.
#include "core/data_store.h"
#include "critic/analyzer_info.h"
#include "critic/report/advice_evaluation.h"
#include "critic/report/advice_expansion.h"
#include "critic/report/advice_rule.h"
#include "critic/report/knowledge_text.h"
#include "fuzz/fuzz_support.h"
#include "platform/app_error.h"

#include <QHash>
#include <limits>

namespace {

// What outside text the report puts into a suggestion: never as markup.
const QString OutsideMarkup = QStringLiteral("<i id=fuzz>");

class Sources : public IAdviceSources, public IAdviceTexts {
public:
    QHash<QString, QString> Record; // the engine figures: the file's first record

    double Statistic(const AdviceRule& rule, const QString& areaWord, const QString& statisticField) override
    {
        static const double figures[] = {0, 1, 3, 7, 12, 40, 250, -1, 1e12, std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(), 0.5};
        return figures[qHash(areaWord + rule.StatisticField(statisticField)) % std::size(figures)];
    }
    QString EngineRecord(const QString& field) override { return Record.value(field); }
    QString EngineDefinition(const QString& key) override { return key.size() % 2 ? OutsideMarkup : QString(); }
    QString SubmitterSetting(const QString& key) override { return key.size() % 3 ? QString() : OutsideMarkup; }
    double StringInArea(const AdviceRule& rule) override { return rule.Name.size() % 2; }
    bool StringOnPage(const QString& pieces) override { return pieces.size() % 2 == 0; }
    bool KeepsGeneratedArea(const QString& ruleKey) override { return ruleKey.size() % 5 != 0; }

    QString ConfigValue(const QString& key) override { return key.endsWith(QLatin1String("Help")) ? QStringLiteral("h.htm") : QString(); }
    std::optional<qint64> PageSize() override { return 2048; }
    QString FreeDomainName() override { return QStringLiteral("free") + OutsideMarkup + QStringLiteral(".example"); }
    QString DomainName() override { return QStringLiteral("site") + OutsideMarkup + QStringLiteral(".example"); }
    bool EngineTag(const QString&, AdviceExpansion&) override { return false; }
};

// Whether a text of the rule itself holds the marker's word (the knowledge
// base's own markup may).
bool RuleHolds(const AdviceRule& rule, const QString& word)
{
    for (const QString* text : {&rule.Name, &rule.Area1, &rule.Statistic1, &rule.Compare1, &rule.Value1, &rule.Area2,
                                &rule.Statistic2, &rule.Compare2, &rule.Value2, &rule.Conjunction, &rule.Primary,
                                &rule.EngineList, &rule.SpecialExpressionID, &rule.WhenAreaDoesNotExist,
                                &rule.WhenAreaExists, &rule.Description, &rule.HelpUrl, &rule.HelpLinkText}) {
        if (text->contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString KindOf(const AdviceRule& rule)
{
    QString kind = rule.Area1.toUpper();
    const qsizetype brace = kind.indexOf(QStringLiteral("{@"));
    if (brace >= 0)
        kind = kind.left(brace);
    if (kind.startsWith(QLatin1String("ALWAYSFOR")) || rule.NamesEngine(QStringLiteral("Google")))
        kind = QStringLiteral("ALWAYSDISPLAY");
    return kind;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        CDataStore store;
        if (data[0] & 1) {
            store.SetFileName(FuzzFile(QStringLiteral("kb.dat"), bytes));
            if (!store.Load(false))
                return 0;
        } else if (!KnowledgeText::Build(QString::fromUtf8(bytes), store)) {
            return 0;
        }
        Sources sources;
        store.FirstRecord();
        if (!store.BadRecord()) {
            for (store.FirstField(); !store.BadField(); store.NextField())
                sources.Record.insert(store.FieldName(), store.FieldValue());
        }
        AdviceState state;
        bool insideOptional = false;
        const QStringList areaNames = {QStringLiteral("Title"), QStringLiteral("Body Text"), QStringLiteral("Meta Keywords")};
        const QStringList words = {QStringLiteral("blue"), QStringLiteral("widgets")};
        for (store.FirstRecord(); !store.BadRecord(); store.NextRecord()) {
            const AdviceRule rule = AdviceRule::FromStore(store);
            CAnalyzerInfo request;
            request.Page_SearchEngine = QStringLiteral("Google");
            AdviceEvaluation evaluation(rule, sources, request, qint32(words.size()), words, state);
            if (evaluation.Evaluate(KindOf(rule)) == AdviceEvaluation::Result::Skip)
                continue;
            AdviceExpansion expansion(rule, evaluation, state, sources, insideOptional, areaNames, true);
            const std::optional<QString> suggestion = expansion.Expand(rule.Description);
            if (suggestion && !RuleHolds(rule, QStringLiteral("fuzz")))
                FUZZ_CHECK(!suggestion->contains(OutsideMarkup, Qt::CaseInsensitive), *suggestion);
        }
    } catch (const AppError& error) {
        FuzzFail("an error escaped the advice", error.Description());
    }
    return 0;
}
