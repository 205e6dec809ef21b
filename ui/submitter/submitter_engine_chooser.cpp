#include "ui/submitter/submitter_engine_chooser.h"

#include "ui/controls/engines_form.h"

bool SubmitterEngineChooser::ChooseEngines(QString& selection, const QString& url, const QString& prompt,
                                           bool submitOneVisible)
{
    return EnginesForm::ChooseEngines(m_parent, selection, url, prompt, submitOneVisible);
}
