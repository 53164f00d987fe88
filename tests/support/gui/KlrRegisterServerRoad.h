// The main road's "Register Server" step every module's road takes: the Enterprise Manager's
// "Register Server" pressed, the server type chosen on the wizard's first page, the module's
// login page filled by the module's road (`fill`, which answers false when the page is not the
// module's or lacks a box it needs) and Finish pressed. Answers whether the wizard was shown;
// `frameSeen` tells whether `fill` took the page.
#pragma once

#include <functional>
#include <memory>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWizard>

#include "KlrMainRoad.h"
#include "fServerLogin.h"

namespace klrroad {

inline bool RegisterThroughWizard(TMainRoad& road, TKLR_ConnectionType type, std::function<bool(QWidget* frame)> fill,
                                  bool* frameSeen = nullptr) {
    // The responder outlives the call: it keeps its state and is spent afterwards
    struct TState {
        bool done = false, wizardSeen = false, frameSeen = false;
    };
    auto state = std::make_shared<TState>();
    road.Respond([&road, type, fill, state](const KPromptRequest& r, KPromptAnswer& a) {
        auto* wizard = r.kind == KPromptRequest::Dialog && !state->done ? qobject_cast<TfrmServerLogin*>(r.dialog) : nullptr;
        if (!wizard) return false;
        state->wizardSeen = true;
        wizard->show();
        wizard->cbServerType->setCurrentIndex(wizard->cbServerType->findData(int(type)));
        wizard->next();
        QWidget* frame = wizard->LoginFrame();
        if (!frame) return true;
        road.WaitFor([frame] { return frame->isVisible(); });
        if (!fill(frame)) return true;
        state->frameSeen = true;
        wizard->button(QWizard::FinishButton)->click();
        a.result = wizard->result();
        return true;
    });
    const bool shown = road.PressToolButton(QStringLiteral("aServerRegister")) && road.WaitFor([&] { return state->wizardSeen; });
    state->done = true;
    if (frameSeen) *frameSeen = state->frameSeen;
    return shown;
}

}  // namespace klrroad
