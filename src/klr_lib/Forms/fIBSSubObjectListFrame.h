// The list page of an object's sub-objects (indices, triggers, constraints of a table). The
// derived page shows the list and calls ItemDoubleClicked and ItemChanged from its view.
#pragma once

#include <functional>

#include "fIBSFrame.h"

class IKLR_BaseInterface;
class TKLR_InterfaceList;

class TfrmIBSSubObjectListFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TListItemEvent = std::function<void(QObject* sender, IKLR_BaseInterface* item)>;

    using TfrmIBSFrame::TfrmIBSFrame;

    TKLR_InterfaceList* List() const { return m_list; }
    virtual void AttachList(TKLR_InterfaceList* list) { m_list = list; }
    virtual void ClearGUI();
    virtual void ObjectsToGUI();
    virtual void NewItem(IKLR_BaseInterface* object);
    virtual void DropSelectedItem();
    virtual void PromptRenameSelectedItem();
    virtual void DeleteItem(IKLR_BaseInterface* object);

    TListItemEvent OnListItemChange;
    TListItemEvent OnListItemDoubleClick;

    // A double click on an item (nullptr when none was hit): a new item is renamed through the
    // prompter ("Enter Name", "Change object name:"), a saved one raises OnListItemDoubleClick
    void ItemDoubleClicked(IKLR_BaseInterface* item);
    // Raises OnListItemChange
    void ItemChanged(IKLR_BaseInterface* item);

private:
    TKLR_InterfaceList* m_list = nullptr;
};
