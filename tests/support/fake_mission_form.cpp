/*
 * Gives engines one-based ids by their place in the list, leaving 0 for unlisted names.
 */
#include "tests/support/fake_mission_form.h"

#include "platform/common_procs.h"

qint32 FakeEngineList::EngineId(const QString& engineName)
{
    for (qsizetype i = 0; i < Engines.size(); ++i) {
        if (CommonProcs::SameText(Engines.at(i), engineName))
            return static_cast<qint32>(i + 1);
    }
    return 0;
}
