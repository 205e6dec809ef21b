#pragma once

#include <QString>

class CDataStore;
class IGeneratorForm;
struct GeneratorEntries;

// The engine a page is built for: whether the Page Builder applies to it,
// its optional-tag defaults from the knowledge base's two statistics stores,
// the check boxes that follow them, and the engine's Page Builder warning.
class EngineDefaults {
public:
    // The statistics store the entries stand on (m_oKBStore): the phrase
    // store ("sekb_40pt.dat") or the single-word store ("sekb_40sg.dat").
    static CDataStore& KBStore(const GeneratorEntries& e);
    // The generic engine's record name (text 4922).
    static QString GenericEngineName();

    static QString GetKBLookUpName(GeneratorEntries& e, const QString& sEngine);
    // Reads the engine's defaults into GeneratorOptions and positions the
    // store; enginein becomes the record name found.
    static void GetDefaults(GeneratorEntries& e, QString& enginein, const QString& keywordin);

    // True when the Page Builder does not apply to the engine; unless
    // bDontPrompt, the reason is shown.
    static bool CheckEngineforCatalog(const QString& enginein, bool bDontPrompt);

    static void SetHeadingCheck(GeneratorEntries& e, bool bMultiKeywords);
    static void SetMetaKeywordCheck(GeneratorEntries& e);
    static void SetMetaDescriptionCheck(GeneratorEntries& e);

    // Regenerates the meta keyword and description texts; when the user chose
    // to edit the keyword list, stops the build and sends the user there.
    static void RefreshMetaTags(IGeneratorForm& form);

    // Shows the engine's Page Builder warning when there is one to show; True
    // only when the user asked for more information.
    static bool ShowEngineWarning(IGeneratorForm& form, const QString& recordName);

    // The text with every "<...>" pair removed (a "<" without a ">" after it
    // stops the removal).
    static QString RemoveMarkup(QString text);
};
