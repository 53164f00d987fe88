// What the generator window's tests share: a prompter that answers every question as the test
// says and writes down each text it was shown (error windows included), the window's nodes by
// name, and processing events until something holds.
#pragma once

#include <deque>
#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QTreeWidget>

#include "KPrompter.h"
#include "fMessage.h"
#include "fTestDataGenerator.h"

namespace tdgwin {

// Answers: confirmations Yes unless the test queued another answer, messages OK, inputs and file
// dialogs from their queues (cancelled when empty). Texts: every question's text, an error
// window's rows.
class TAnsweringPrompter : public KScriptedPrompter {
public:
    TAnsweringPrompter() {
        SetHandler([this](const KPromptRequest& r) {
            KPromptAnswer a;
            QString text = r.text;
            if (r.kind == KPromptRequest::Dialog) {
                if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) text = m->RowsText();
                a.result = mrOk;
            } else if (r.kind == KPromptRequest::Confirmation || (r.buttons & mbYes)) {
                a.result = Confirmations.empty() ? mrYes : Pop(Confirmations);
            } else if (r.kind == KPromptRequest::Input) {
                a.result = Inputs.empty() ? mrCancel : mrOk;
                if (!Inputs.empty()) a.value = Pop(Inputs);
            } else if (r.kind == KPromptRequest::OpenFile || r.kind == KPromptRequest::SaveFile ||
                       r.kind == KPromptRequest::Directory || r.kind == KPromptRequest::OpenFiles) {
                a.result = Files.empty() ? mrCancel : mrOk;
                if (!Files.empty()) {
                    a.values = Pop(Files).split(QLatin1Char('|'));
                    a.value = a.values.first();
                }
            } else {
                a.result = mrOk;
            }
            Texts << text;
            if (OnAsk) OnAsk(r, text);
            return a;
        });
    }
    template <class T>
    static T Pop(std::deque<T>& q) {
        T v = q.front();
        q.pop_front();
        return v;
    }
    // The texts shown that contain `part`
    QStringList Shown(const QString& part) const { return Texts.filter(part); }

    std::deque<int> Confirmations;
    std::deque<QString> Inputs;
    std::deque<QString> Files;
    QStringList Texts;
    std::function<void(const KPromptRequest&, const QString&)> OnAsk;
};

inline QTreeWidgetItem* TableNode(TfrmTestDataGenerator* w, const QString& table) {
    for (int i = 0; i < w->tvFiller->topLevelItemCount(); ++i)
        if (w->tvFiller->topLevelItem(i)->text(0) == table) return w->tvFiller->topLevelItem(i);
    return nullptr;
}

inline QTreeWidgetItem* ColumnNode(TfrmTestDataGenerator* w, const QString& table, const QString& column) {
    QTreeWidgetItem* t = TableNode(w, table);
    if (!t) return nullptr;
    t->setExpanded(true);
    for (int i = 0; i < t->childCount(); ++i)
        if (t->child(i)->text(0) == column) return t->child(i);
    return nullptr;
}

inline QStringList TableOrder(TfrmTestDataGenerator* w) {
    QStringList out;
    for (int i = 0; i < w->tvFiller->topLevelItemCount(); ++i) out << w->tvFiller->topLevelItem(i)->text(0);
    return out;
}

inline QStringList CheckedTables(TfrmTestDataGenerator* w) {
    QStringList out;
    for (int i = 0; i < w->tvFiller->topLevelItemCount(); ++i)
        if (w->tvFiller->topLevelItem(i)->checkState(0) == Qt::Checked) out << w->tvFiller->topLevelItem(i)->text(0);
    return out;
}

inline QStringList MessageTabs(TfrmTestDataGenerator* w) {
    QStringList out;
    for (int i = 0; i < w->tsMessageTabs->count(); ++i) out << w->tsMessageTabs->tabText(i);
    return out;
}

inline bool Until(const std::function<bool()>& condition, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace tdgwin
