#include "fIBSOptionsFrame.h"

#include <QtCore/QVariant>

TfrmIBSOptionsFrame::TfrmIBSOptionsFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSFrame(owner), m_schema(schema) {}

void TfrmIBSOptionsFrame::DisableControls() {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        w->setProperty("Tag", w->isEnabled() ? 1 : 0);
        w->setEnabled(false);
    }
}

void TfrmIBSOptionsFrame::EnableControls() {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow()) w->setEnabled(true);
}
