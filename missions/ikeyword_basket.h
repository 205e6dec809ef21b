#pragma once

#include <QString>

// What the report pipeline uses of the keyword basket on the Reporter mission
// window (KeywordBasket1). The basket implements it.
class IKeywordBasket {
public:
    virtual ~IKeywordBasket();

    // The text of the basket's keywords control (KeywordsControl): one keyword
    // a line, lines ended by CR LF.
    virtual QString KeywordsControlText() const { return {}; }
};
