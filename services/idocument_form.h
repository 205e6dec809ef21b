#pragma once

// A window that holds a document: SaveAllForms asks each to save it.
class IDocumentForm {
public:
    virtual ~IDocumentForm() = default;
    // Saves the window's document, as its File > Save menu item does.
    virtual void mnuFileSave_Click() = 0;
};
