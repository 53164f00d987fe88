// The print options page: one page of check boxes per printable object kind in a stack without
// tabs; the dialog (fPrintOptions.h) shows the page of the kind being printed. The boxes, their
// keys and which ones can be changed for a schema come from uPrintOptions.h; every box starts
// checked. GetOptions answers "<key>=1" for each unchecked box, rebuilt at every call.
#pragma once

#include <vector>

#include <QtCore/QStringList>

#include "fIBSFrame.h"
#include "uKLR_DBTypes.h"

class IKLR_Schema;
class QCheckBox;
class QStackedWidget;

class TfrmPrintOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    TfrmPrintOptionsFrame(QWidget* owner, IKLR_Schema* schema);

    // The options list (owned by the frame): rebuilt at every call
    const QStringList& GetOptions();
    // Shows the page of alias, relation (table, view or relation), index, domain, trigger,
    // stored procedure, stored function, sequence, exception or external function; other
    // kinds leave the page unchanged
    void ShowOptionsForObjectType(TKLR_ObjectType objectType);

    QStackedWidget* pcOptions;
    // The boxes in the order of the options table, named "chk" + page + key
    std::vector<QCheckBox*> Boxes;
    // The box of a key on a page, or nullptr
    QCheckBox* BoxFor(const QString& key) const;

private:
    QStringList m_options;
};
