#pragma once

#include "missions/ikeyword_basket.h"

#include <QString>

// The keyword basket of a test: its keywords text, one keyword a line (CR LF).
class FakeKeywordBasket : public IKeywordBasket {
public:
    QString Keywords;

    QString KeywordsControlText() const override { return Keywords; }
};
