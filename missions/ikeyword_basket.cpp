/*
 * Anchors the virtual destructor, through which derived baskets can be deleted.
 */
#include "missions/ikeyword_basket.h"

IKeywordBasket::~IKeywordBasket() = default;
