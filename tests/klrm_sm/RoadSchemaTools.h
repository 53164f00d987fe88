// The schema tools' road programs: what a user sees of a tool window that the module runs
// modally (through the prompter), and the MDI windows by class.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWizard>

#include <functional>

#include "KlrMainRoad.h"
#include "fMain.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

// What the scripted prompter saw of a tool window run modally
struct TSeen {
    bool Seen = false;
    QString Class;
    bool Visible = false;
    bool OverMain = false;
    int WizardPage = -1;
    QStringList Items, Checked;
};


inline QWidget* MdiWindowOfClass(const TMainRoad& road, const char* className) {
    for (QWidget* w : road.MdiWindows())
        if (w->inherits(className)) return w;
    return nullptr;
}

class RoadSchemaTools : public MainRoadTest {
protected:
    // Answers the next tool window (by its class) the way a user looks at it, then cancels it
    void LookAt(const char* className, TSeen* seen, const QString& picture, std::function<void(QDialog*)> act = nullptr) {
        road.Respond([this, className, seen, picture, act](const KPromptRequest& r, KPromptAnswer& a) {
            if (seen->Seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits(className)) return false;
            seen->Seen = true;
            QDialog* d = r.dialog;
            seen->Class = QLatin1String(d->metaObject()->className());
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            road.Settle(100);
            seen->Visible = d->isVisible() && !d->geometry().isEmpty();
            seen->OverMain = road.Main()->frameGeometry().intersects(d->frameGeometry());
            if (auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"))) seen->WizardPage = w->currentId();
            if (auto* list = d->findChild<QListWidget*>(QStringLiteral("lbItems")))
                for (int i = 0; i < list->count(); ++i) {
                    seen->Items << list->item(i)->text();
                    if (list->item(i)->checkState() == Qt::Checked) seen->Checked << list->item(i)->text();
                }
            // a run closes and frees the window while the picture waits
            QPointer<QDialog> alive(d);
            if (act) act(d);
            road.Picture(picture);
            if (alive && alive->isVisible()) alive->reject();
            a.result = mrCancel;
            return true;
        });
    }
};

