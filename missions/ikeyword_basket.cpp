#include "keywords/ikeyword_basket.h"

IKeywordBasket::~IKeywordBasket() = default;
