#pragma once

#include <QString>

class KeywordListStore;

// The windows the keyword basket's commands open, as the logic sees them; the
// basket widget implements them with the real dialogs, tests script them.
class IKeywordBasketDialogs {
public:
    virtual ~IKeywordBasketDialogs();

    // The keyword selection dialog (a fresh one each call): the kept keywords
    // joined by CR LF, empty on Cancel.
    virtual QString ShowKeywordSelect(const QString& keywordList, int missionOption) = 0;
    // The keyword-list manager over an opened store: the chosen name, empty on Cancel.
    virtual QString ShowKeywordListManager(KeywordListStore& store) = 0;
    // The address prompt with a browse button: the text on OK, empty on Cancel.
    virtual QString GetFileName(const QString& prompt, const QString& caption, const QString& defaultText,
                                const QString& filter) = 0;
    // The import button is disabled while a page is read.
    virtual void SetImportEnabled(bool enabled) = 0;
    // Opens a help topic.
    virtual void DisplayHelpID(int helpId) = 0;
};
