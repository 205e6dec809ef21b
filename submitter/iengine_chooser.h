#pragma once

#include <QString>

// The Submitter's engine chooser ("Submission Sites"): the person checks the
// engines a page goes to. The window layer implements it with its picker.
class IEngineChooser {
public:
    virtual ~IEngineChooser() = default;
    // True when the person pressed Finished; selection then holds the chosen
    // engines joined by ",". Cancel leaves selection unchanged and answers
    // False. submitOneVisible shows the picker's "one URL per day" box.
    virtual bool ChooseEngines(QString& selection, const QString& url, const QString& prompt,
                               bool submitOneVisible) = 0;
};
