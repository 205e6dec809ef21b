#pragma once

#include "engines/engine_class.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A listing as the report driver stores it.
struct ReportedListing {
    qint16 position = 0;
    qint16 page = 0;
    QString address; // empty unless it lies on a tracked domain
};

// The listings that the report driver (CReports) finds in the saved pages of
// a run's searches, cut, cleaned and stored as a Reporter run does, for mission
// 0 with the user's domain and the competitors given: per search, keyed
// "<engine> | <keyword>", its stored listings in order. A listing's address is
// kept only when it lies on a tracked domain, so a test that wants every
// address tracks every host it expects. A search without listings has no entry.
QHash<QString, QList<ReportedListing>> ReportedListings(const EngineCollection& searches,
                                                        const QString& userDomain,
                                                        const QStringList& competitors);

// The hosts of the listing lines among the lines ("<position> p<page>
// <address without its scheme>", blanks before it allowed), each once.
QStringList ListingHosts(const QStringList& lines);
