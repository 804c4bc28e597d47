#pragma once

// The console's data as the pictures see it: preferences, credentials and
// boxes in a folder of the run's own, the stand-in with its sample data, and
// the sample widgets' visitors read into the visitors box.

#include "support/memory_credential_store.h"
#include "support/picture_network.h"
#include "stand_in.h"
#include "wait_for.h"

#include "data/box/box_store.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "ui/utils/core/listerners_manager.h"

#include <QTemporaryDir>

#include <cstdio>

namespace lumeno::test {

inline bool startSampleConsole(const QTemporaryDir &scratch, StandIn &standIn)
{
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    setCredentialStore(std::make_unique<MemoryCredentialStore>());
    servePicturesFromSampleHost();
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return false;
    }
    initBoxStore(scratch.path());
    initViListBox([] { return WidgetRepository::instance().getVisitorsBox(); });
    waitForResult(WidgetRepository::instance().updateVisitors(OperatorRepository::instance().broswerId(),
                                                              {QStringLiteral("wishop0001"), QStringLiteral("wiblog0002")}));
    return true;
}

}  // namespace lumeno::test
