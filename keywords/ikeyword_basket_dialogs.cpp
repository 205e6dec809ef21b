#include "keywords/ikeyword_basket_dialogs.h"

IKeywordBasketDialogs::~IKeywordBasketDialogs() = default;
