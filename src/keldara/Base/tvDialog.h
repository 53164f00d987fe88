// The base of the program's own non-visual dialog components (TTolvaneDialog: Execute shows
// the dialog) and of their grouped sub-properties (TTolvaneSubProperty). Main thread only.
#pragma once

#include <QtCore/QObject>

class TTolvaneDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Shows the dialog; true when it was shown
    virtual bool Execute() = 0;
    // At design time a click on this property runs Execute; nothing at run time
    bool DesigntimeExecute() const { return false; }
};

class TTolvaneSubProperty {
public:
    virtual ~TTolvaneSubProperty() = default;
};
