#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class EngineCatalogue;

// One engine selection written into several Reporter missions at once (the
// "Select Engines for Multiple Missions" dialog without its window). Every
// mission is rewritten under its mission lock, taken once without waiting; a
// mission open in a window of any running copy, one that cannot be read and
// one that cannot be saved are left exactly as they were, and the closing
// message names each with its reason.
class MissionEnginesUpdate {
public:
    enum class SkipReason { OpenInWindow, CannotBeRead, CannotBeSaved };
    struct Skipped {
        QString file;
        SkipReason reason = SkipReason::CannotBeRead;
    };
    // Chooses mission files (title, start folder, filter in the system's
    // form); empty when cancelled. The dialog passes FileDialogs' multi-file open.
    using ChooseFiles = std::function<QStringList(const QString&, const QString&, const QString&)>;

    // Fills the dialog's picker: the product's engines, the Reporter's
    // preferred engines and the engine types. False as InitEngines.
    static bool InitPicker(EngineCatalogue& picker);
    // The dialog's instructions.
    static QString InstructionsText();

    // The Update button: the picked engines (at least one), the instructions
    // (unless turned off), the missions (only ".mis" files; the dialog opens
    // again after another), the confirmation, the update, the closing message;
    // then the preferred engines are kept and the picker's selection cleared.
    // True when missions were updated (the dialog then moves the focus to Close).
    static bool Update(EngineCatalogue& picker, const ChooseFiles& chooseFiles);

    // Rewrites each mission with exactly these engines, in this order; an
    // engine the mission had keeps its old name and detail-error text (names
    // compared without regard to letter case). The missions left as they were.
    static QList<Skipped> UpdateMissionFiles(const QStringList& engines, const QStringList& missionFiles);
    // The closing message: "Selected missions have been updated.", or the list
    // of the missions left as they were, one a line with its reason.
    static QString FinalMessage(const QList<Skipped>& skipped);
    static QString ReasonText(SkipReason reason);
};
