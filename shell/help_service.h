#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The program's help: a help file and a topic (its context id) name an HTML
// page under help/ in the program data, shown in the browser. The program's
// own help file has its pages in help/ itself ("topic-199.htm", the contents
// "index.htm"); another help file ("tagalchemist4.hlp") in a subfolder named
// after it ("help/tagalchemist4/"). A topic without a page shows the contents
// of its file, a file without pages the program's contents.
class HelpService {
public:
    // The commands of the help call.
    static constexpr qint32 ShowTopic = 1;    // the topic of the context id
    static constexpr qint32 ShowContents = 3; // the contents
    static constexpr qint32 ShowFinder = 11;  // the topics finder: the contents here

    // Shows an address; the start-up installs the browser.
    using Opener = std::function<bool(const QString& url)>;

    static HelpService& Instance();

    void SetOpener(Opener opener) { m_opener = std::move(opener); }

    // The page for the help file, command and context id; empty when the
    // program ships no help pages at all.
    static QString PagePath(const QString& helpFile, qint32 command, qint32 context);
    // Shows that page. False when there is none or nothing could show it.
    bool Show(const QString& helpFile, qint32 command, qint32 context);

private:
    Opener m_opener;
};
