#pragma once

#include <QString>

class IGeneratorForm;
struct GeneratorEntries;

// The Page Builder mission file (".gmis"): a plain ConfigStore file with one
// key per entry of the window, and the Save, Save As, load and save-prompt
// commands of the window that write and read it.
class GeneratorMissionFile {
public:
    // Writes the entries to path (the store of an empty pass phrase).
    static bool Write(const GeneratorEntries& e, const QString& path);
    // Reads path into e, as the window's load does; false (e untouched) when
    // the file cannot be read or holds a value the window cannot take. With
    // showError the user is told.
    static bool Read(const QString& path, GeneratorEntries& e, bool showError = true);

    // mnuFileSave_Click: asks for a name first when the mission has none.
    static bool Save(IGeneratorForm& form);
    // DoFileSaveAs: true with e.FileName set when a name was chosen.
    static bool DoFileSaveAs(GeneratorEntries& e);
    // PromptToSaveMissionChanges: true when the answer was Yes.
    static bool PromptToSaveMissionChanges(IGeneratorForm& form);
    // The same question with a Cancel button where the caller can call its
    // action off (closing the window, the program's exit); Yes saves.
    enum class SaveAnswer { Yes, No, Cancel };
    static SaveAnswer AskToSaveMissionChanges(IGeneratorForm& form, bool withCancel);

    // mnuFileDeleteMission_Click: asks, then removes exactly the mission file
    // (a link itself, never what it points at) and takes it off the recent
    // files. True when the file went and the window is to close.
    static bool DeleteMission(GeneratorEntries& e);

    // The file name Save As proposes for a domain and a page name.
    static QString SaveAsProposal(const QString& domain, const QString& pageName);
    // The chosen path with ".gmis" in place of another extension; unchanged
    // when its file name ends in ".gmis".
    static QString WithMissionExtension(const QString& chosen);
    // The engine's current name: the first line of its "NewEngineName" (or
    // "NewEngineName158") definition, when it has one.
    static QString CurrentEngineName(const QString& stored);
    // The caption of a window showing the file.
    static QString Caption(const QString& fileName);
};
