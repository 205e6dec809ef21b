#pragma once

#include "core/shared_texts.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

// The texts every listing of one search holds alike: the engine, the keyword
// and the search's anchor in the Detail report. The listings and result rows
// of a search share one copy of them (a pointer each instead of three texts);
// a change through one of them changes only its own copy.
class SearchTexts {
public:
    const QString& Engine() const { return d ? d->engine : SharedTexts::NoText; }
    const QString& Keyword() const { return d ? d->keyword : SharedTexts::NoText; }
    const QString& DetailLink() const { return d ? d->detailLink : SharedTexts::NoText; }
    void SetEngine(const QString& value) { Own().engine = value; }
    void SetKeyword(const QString& value) { Own().keyword = value; }
    void SetDetailLink(const QString& value) { Own().detailLink = value; }

    // These texts when they equal the ones given, else new texts of them
    // (which become these): rows read one after another share their search's.
    SearchTexts Reused(const QString& engine, const QString& keyword, const QString& detailLink)
    {
        if (!d || d->engine != engine || d->keyword != keyword || d->detailLink != detailLink) {
            d = new Data;
            d->engine = engine;
            d->keyword = keyword;
            d->detailLink = detailLink;
        }
        return *this;
    }

private:
    struct Data : QSharedData {
        QString engine;
        QString keyword;
        QString detailLink;
    };
    // The texts to change: made when there are none, copied when shared.
    Data& Own()
    {
        if (!d)
            d = new Data;
        return *d;
    }

    QSharedDataPointer<Data> d;
};
