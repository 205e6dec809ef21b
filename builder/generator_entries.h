#pragma once

#include <QString>
#include <array>

// Everything one Page Builder window holds for its mission: the values of its
// controls and the window variables that the build, the keyword texts, the
// engine defaults and the mission file read and write. The window keeps one
// and mirrors its controls into it; the window-less Build Page command and the
// tests work on it directly.
struct GeneratorEntries {
    // ---- pane 1: page setup ----
    QString DomainName;      // cmbDomainName
    QString OutputDirectory; // txtOutputDirectory
    QString PageName;        // txtPage

    // ---- pane 2: engine ----
    QString SearchEngine; // EngineList1.SelectedItem ("" when none)
    qint32 EngineType = 0;
    qint32 EngineImportance = 0;
    qint32 EngineGeo = 1;
    QString EngineRegion;
    bool UseDefaultSettings = true; // optDefault(0); optDefault(1) is the other

    // ---- pane 3: keywords ----
    QString KeywordsText; // the basket's keyword box, one keyword a line, CR LF between
    qint16 AddPage = 1;   // chkAddPage

    // ---- pane 4: description ----
    QString Title;
    QString Heading;
    qint16 HeadingCheck = 1;
    QString CompanyName;
    QString Body;
    QString URL;
    QString LinkingText = QStringLiteral("Back To Home Page");
    QString Image; // TxtImage

    // ---- pane 5: meta tags ----
    QString MetaKeywordTag; // TxtMetakeywords
    qint16 MetaKeywordCheck = 1;
    QString MetaDescTag; // TxtMetadesc
    qint16 MetaDescriptionCheck = 1;

    // ---- pane 6: options (index of the chosen button of OptPrompt, OptPrompt2 .. 7) ----
    std::array<qint16, 8> Prompt{}; // [1] OptPrompt, [2] OptPrompt2 ... [7] OptPrompt7; [0] unused

    // ---- pane 7: template and colours ----
    QString Template; // TxtTemplate
    QString BackgroundColor = QStringLiteral("FFFFFF");
    QString TextColor = QStringLiteral("000000");
    qint32 BackgroundColorEntry = 15; // CmbColor (16: custom, code in BackgroundColorCode)
    QString BackgroundColorCode;      // TxtColor
    qint32 TextColorEntry = 0;        // CmbFontColor
    QString TextColorCode;            // TxtFontcolor

    // ---- window variables ----
    QString FileName; // m_sFileName: the mission file ("" for a new mission)
    QString MetaTagImportURL; // the basket's address for importing meta-tag keywords
    QString Keywords0;
    bool MissionChanged = false;
    std::array<qint16, 10> GeneratorOptions{};
    bool TitleModified = false;
    bool HeadingModified = false;
    bool LinkTextModified = false;
    bool MetaKeywordsModified = false;
    bool MetaDescriptionModified = false;
    bool HeadingCheckChanged = false;
    bool MetaKeywordCheckChanged = false;
    bool MetaDescriptionCheckChanged = false;
    QString LastTitle, LastHeading, LastLinkText, FilledURL;
    QString LastMetaKeywords, LastMetaDescription;
    bool MetaKeywordsDefault = true;
    bool MetaDescriptionDefault = true;
    bool RemoveDuplicates = false;
    bool EditKeywordList = false;
    bool StopBuild = false;
    QString KBLookUpName; // m_sKBLookUpName
    bool KBStoreIsPhrase = true; // m_oKBStore: the phrase store, else the single-word store
    QString WarnedEngine;
};
