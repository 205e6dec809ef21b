#pragma once

#include <QString>

class CDataStore;

// The advice knowledge base as text (data/knowledge/*.txt), from which the
// shipped record store is built: a line "[Name]" starts a record, a line
// "Field=Value" adds a field to it (the value runs to the end of the line;
// "\n" in it stands for a line break), and lines that are empty or begin with
// "#" are notes.
namespace KnowledgeText {

// Fills the store with the records of the text; false with the line's
// number and the reason in why when a line is neither.
bool Build(const QString& text, CDataStore& store, QString* why = nullptr);

} // namespace KnowledgeText
