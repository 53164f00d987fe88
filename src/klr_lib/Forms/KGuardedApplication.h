// The program's application object: no exception escapes an event handler. One that reaches
// the event dispatch is shown in the message window and the program goes on.
#pragma once

#include <exception>
#include <functional>

#include <QtWidgets/QApplication>

class KGuardedApplication : public QApplication {
    Q_OBJECT
public:
    KGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // How many exceptions were caught so far
    int CaughtCount() const { return m_caught; }

private:
    int m_caught = 0;
};

// Shows an exception in the message window (main thread); while one is being shown a further
// one is only logged, so a failing repaint cannot stack windows
void KLR_ShowException(const std::exception& e);
// Runs a handler that Qt calls (a triggered action, a clicked button): an exception it raises is
// shown as KLR_ShowException shows it and goes no further, since unwinding through Qt's own frames
// would leave what they hold behind. Answers whether the handler ran through.
bool KLR_RunShowingErrors(const std::function<void()>& handler);
