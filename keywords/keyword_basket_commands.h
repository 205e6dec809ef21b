#pragma once

#include <QString>

#include <functional>

class IKeywordBasketDialogs;
class KeywordBasketModel;

// The keyword basket's commands that reach outside it: the import button and
// its three sources, AutoFillFromMetaTag, the help links and the saved keyword
// lists. The windows they open are behind IKeywordBasketDialogs.
class KeywordBasketCommands {
public:
    // The import sources (optImportMethod).
    enum ImportMethod { NoImportMethod = -1, WordTrackerImport = 0, MetaTagImport = 1, AnalyticsImport = 2 };

    // Reads the keywords of a page: true when the page was read (the keywords
    // then one a line, empty when it has no keywords tag).
    using PageReader = std::function<bool(const QString& address, QString& keywords)>;
    // Looks keywords up with the keyword-research service.
    using WordTrackerLookup = std::function<QStringList(bool& cancelled, QString& noKeywordsMessage)>;
    // Shows the analytics import dialog and answers its keywords (CR LF after each).
    using AnalyticsImportDialog = std::function<QString()>;

    KeywordBasketCommands(KeywordBasketModel& basket, IKeywordBasketDialogs& dialogs);

    // Defaults: the program's page reader (reading at most MaxPageBytes of a
    // page), the keyword-research client, and the registered analytics import
    // dialog (none registered: the import brings nothing).
    void SetPageReader(PageReader reader) { m_pageReader = std::move(reader); }
    void SetWordTrackerLookup(WordTrackerLookup lookup) { m_wordTracker = std::move(lookup); }
    void SetAnalyticsImportDialog(AnalyticsImportDialog dialog) { m_analytics = std::move(dialog); }
    // Where the saved lists live (default: KeywordLists.dat in the user data folder).
    void SetListStore(const QString& path, const QString& passPhrase);

    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;

    void ImportKeywords(int importMethod);
    QString GetWordTrackerKeywords(bool& cancelled, QString& noKeywordsMessage);
    QString GetMetaTagKeywords(bool suppressMessages);
    void AutoFillFromMetaTag(bool suppressMessages);
    void KeywordHelp();        // topic 118
    void SearchCommandments(); // topic 350

    void SaveList();
    void LoadList();
    QString GetKeywordsFromFile();

private:
    QString Select(const QString& keywords);

    KeywordBasketModel& m_basket;
    IKeywordBasketDialogs& m_dialogs;
    PageReader m_pageReader;
    WordTrackerLookup m_wordTracker;
    AnalyticsImportDialog m_analytics;
    QString m_listPath;
    QString m_listPassPhrase;
};
