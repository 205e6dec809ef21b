#pragma once

#include <QString>

class ISubmitterFieldsView;

// The check of a Submitter mission's fields before a run.
namespace SubmitterValidation {

// Checks the fields in order, tidies some in place, creates and tries the
// results folder, and last takes its lock. A failure is told (a box on the
// failing field's tab) or, unattended, logged as the mission's one "Failed"
// row with its list entry emptied; the batch goes on. True: the lock is held.
bool ValidateFields(ISubmitterFieldsView& view);

// Why the domain check refuses this text of the domain box, in the words it
// shows a person (empty when it would ask a question or refuse nothing): what
// an unattended run, which shows no box, writes in its log.
QString DomainRefusal(const QString& boxText);

// The folder of the Results box exists or was created, and takes a file.
bool ValidateOutputPath(ISubmitterFieldsView& view);

} // namespace SubmitterValidation
