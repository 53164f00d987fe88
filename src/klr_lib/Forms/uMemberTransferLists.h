// The member lists of a role or group page: the candidates that can still be added and the
// object's members, in two sorted list boxes with ">", "<" and "<<" between them, over the
// logic of TTransferLists. Each entry holds its member (IKLR_RoleMember, which is also the group
// member) beside its name; it is drawn as the member's image of the standard image list, then
// its text. The page gives the image of a member, an optional text shown after a candidate's
// name, and the add and remove operations of its object; a move calls the operation first and
// moves the entry only when it did not raise.
//
// The candidates are a counted copy taken once (SetCandidates) and held for the page's life;
// a member that is not among them is still listed (held counted too while shown). Showing an
// object never offers the object as its own member. The moves do nothing while the page has no
// object (Attached answers false). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "uKLR_Interface.h"

class IKLR_RoleMember;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class TInterfaceList;
class TTransferLists;

class TMemberTransferLists : public QObject {
    Q_OBJECT
public:
    struct TLook {
        // The image index of the standard image list a member is drawn with
        std::function<int(IKLR_RoleMember*)> Image;
        // What follows a candidate's name in the available list (may be empty)
        std::function<QString(IKLR_RoleMember*)> CandidateSuffix;
    };
    using TMemberOperation = std::function<void(IKLR_RoleMember*)>;

    // The widgets are made on `page`, disabled; `attached` tells whether the page has an object
    TMemberTransferLists(QWidget* page, TMemberOperation add, TMemberOperation remove, std::function<bool()> attached, TLook look);
    ~TMemberTransferLists() override;

    // The captions, the lists and the buttons on `grid` from `row`, in columns 0 to 2
    void LayOut(QGridLayout* grid, int row, const QString& availableCaption, const QString& membersCaption);

    // The candidates: every entry of `list` that is a member, counted
    void SetCandidates(TInterfaceList* list);
    // Every candidate available, no member
    void Reset();
    // The candidates without `ownName`; each of `members` in list order moved to the members,
    // or listed there when it is not a candidate
    void ShowMembers(const QString& ownName, TInterfaceList* members);

    // ">" (and a double click on a candidate): every selected candidate; "<" (and a double click
    // on a member): every selected member; "<<": every member
    void AddSelected();
    void RemoveSelected();
    void RemoveAll();

    // The available list and ">"; the members list, "<" and "<<"
    void SetEnabled(bool available, bool members);

    QLabel* lblUsers;
    QListWidget* lbUsers;
    QLabel* lblMembers;
    QListWidget* lbMembers;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;

private:
    void Show();
    template <class F>
    void Moving(QListWidget* from, F move);

    std::unique_ptr<TTransferLists> m_lists;
    std::function<bool()> m_attached;
    TLook m_look;
    std::vector<IPtr<IInterface>> m_candidates;
    std::vector<IPtr<IInterface>> m_others;
};
