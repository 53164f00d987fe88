// The page on which the user chooses the options of a schema compare, embedded by the quick
// compare window and the compare wizard. One check list: three group headers without a check
// box and one item per option (COMPARE_OPTION_ITEMS); the frame keeps no state beyond the
// check boxes.
#pragma once

#include "fIBSFrame.h"
#include "uSchemaCompareObjects.h"

class IKLR_Schema;
class QListWidget;
class QListWidgetItem;

class TfrmSchemaCompareOptionsFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    explicit TfrmSchemaCompareOptionsFrame(QWidget* owner = nullptr);

    // Marks the headers, unchecks "Reverse object lookup" and checks "Ignore case" and "Ignore
    // owner"; with a first schema also enables the items the servers support
    void DoShowHeadersAndDefaults(IKLR_Schema* schema, IKLR_Schema* otherSchema);
    // The options whose items are checked (disabled items included)
    TCompareOptions GetCompareOptions() const;
    // Checks each option item exactly when its option is in the set
    void SetOptions(TCompareOptions options);
    void lbOptionsClickCheck() {}

    QListWidget* lbOptions;

private:
    QListWidgetItem* Item(int index) const;
};
