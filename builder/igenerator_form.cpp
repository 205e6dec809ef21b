/*
 * Latches the change mark in the window's entries.
 */
#include "builder/igenerator_form.h"

#include "builder/generator_entries.h"

void IGeneratorForm::StateChange(bool changed)
{
    // Assigning changed directly would erase an earlier mark.
    if (changed)
        Entries().MissionChanged = true;
}
