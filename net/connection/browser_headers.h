#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The builder of browser-like request headers: the block of header lines a
// current desktop browser sends, as one text (one "Name: Value" a line, CR LF),
// and its parsing into the headers of a request. A request never sends the
// block's "Host:" line (the client writes its own).
namespace BrowserHeaders {

// What the block is built for.
struct Options {
    // The engine the request is for (empty: none); its engine settings
    // "RandomUserAgentIdentity" and "AcceptLanguage" steer the block.
    QString engineName;
    // The browser identity (0-based index into Identities()); -1 or 999: chosen at random.
    int identity = -1;
    // Accept-Language value; empty: "en-US,en;q=0.9".
    QString acceptLanguage;
    // The Referer header, left out when empty.
    QString referer;
    // A configured block used instead of the built one (the engine's own block).
    QString configuredBlock;
};

// The browser identities (their ids) the builder knows.
QStringList Identities();

// The header block, and the id of the identity used ("config" for a configured block).
QString BuildHeaderBlock(const Options& options, QString* identityId = nullptr);

// What a built block (not a configured one) is made of once its options are
// settled: the identity, as its index into Identities(), and the
// Accept-Language value. The block of a choice is always the same block.
struct Choice {
    int identity = 0;
    QString language;
};
// The choice that BuildHeaderBlock makes for the options (the configured block
// aside), the random one included where the options leave the identity open.
Choice Choose(const Options& options);
// The block of a choice, with the Referer header when one is given.
QString BlockOfChoice(const Choice& choice, const QString& referer = {});

// The headers of a block: one pair per "Name: Value" line; "Host:" lines, empty lines and
// lines without a colon are dropped; "\n" and "\r\n" both end a line.
QList<std::pair<QString, QString>> ParseHeaderBlock(const QString& block);

// The lines of a block without the one named (letter case ignored).
QString RemoveHeader(const QString& block, const QString& name);

// Where the builder reads an engine's settings (engine name, key, default → value). The
// engine definitions install theirs; without one the defaults hold.
using EngineSettingLookup = std::function<QString(const QString& engineName, const QString& key,
                                                  const QString& defaultValue)>;
void SetEngineSettingLookup(EngineSettingLookup lookup);

// The source of random identity choices (tests make it fixed); nullptr: the real one.
void SetRandomSource(std::function<int(int bound)> source);

} // namespace BrowserHeaders
