/*
 * Stops exceptions from event handlers and wrapped callbacks at the edge of Qt and passes them to
 * KLR_ShowException, which shows one at a time and logs any that arrive meanwhile.
 */
#include "KGuardedApplication.h"

#include <stdexcept>

#include <QtCore/QDebug>

#include "fMessage.h"

namespace {
bool g_showing = false;
}

void KLR_ShowException(const std::exception& e) {
    if (g_showing) {
        qWarning("Exception while an error is shown: %s", e.what());
        return;
    }
    g_showing = true;
    // Callers are already inside a catch block, so a failure of the message window is logged here;
    // otherwise it would escape into Qt and leave g_showing set.
    try {
        TfrmMessage::Execute(e);
    } catch (const std::exception& inner) {
        qWarning("The error could not be shown: %s (%s)", e.what(), inner.what());
    } catch (...) {
        qWarning("The error could not be shown: %s", e.what());
    }
    g_showing = false;
}

bool KLR_RunShowingErrors(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        KLR_ShowException(e);
    } catch (...) {
        KLR_ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}

KGuardedApplication::KGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ++m_caught;
        KLR_ShowException(e);
    } catch (...) {
        ++m_caught;
        KLR_ShowException(std::runtime_error("Unknown error"));
    }
    // Tells Qt that the event was not handled.
    return false;
}
