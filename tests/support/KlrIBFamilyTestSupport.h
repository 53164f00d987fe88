// What the tests of the InterBase and Firebird modules share: the messages of an object, the items
// of an extracted script and a raised message as text (KlrOdsSchema.h has the schema double of the version
// tables). Header-only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"

namespace klrtest {

// "W|text", "E|text" or "M|text" per message, in order
inline QStringList MessageLines(const TMessageList* messages) {
    QStringList out;
    for (int i = 0; messages && i < messages->Count(); ++i) {
        const TMessageLevel level = messages->Level(i);
        out << QLatin1String(level == mlError ? "E|" : level == mlWarning ? "W|" : "M|") + messages->Strings(i);
    }
    return out;
}

// The titles and the statements of an extracted script, in order
inline QStringList Titles(TDDLList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->Title;
    return out;
}
inline QStringList Statements(TDDLList* list) {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Get(i)->SQL;
    return out;
}

// The message an action raises, or "(nothing raised)"
inline QString Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

// The privilege state changes of a grantee of the family (TIBSGranteeImpl, TFBGranteeImpl): one
// privilege in state `from`, another made pending first, then one operation; the state after it
// and the grants-changed flag. Save settles the whole record whatever set it is given; Reset only
// the given set.
enum class GranteeOp { Toggle, Grant, Revoke, Reset, Save };
struct GranteeStateCase {
    GranteeOp op;
    TPrivilegeState from, to;
    bool changedAfter;
};
inline std::vector<GranteeStateCase> GranteeStateCases() {
    using O = GranteeOp;
    return {
        {O::Toggle, psGranted, psRevokePending, true},      {O::Toggle, psNotGranted, psGrantPending, true},
        {O::Toggle, psGrantPending, psNotGranted, true},    {O::Toggle, psRevokePending, psGranted, true},
        {O::Toggle, psUnknown, psUnknown, true},            {O::Grant, psGranted, psGranted, true},
        {O::Grant, psNotGranted, psGrantPending, true},     {O::Grant, psGrantPending, psGrantPending, true},
        {O::Grant, psRevokePending, psGranted, true},       {O::Revoke, psGranted, psRevokePending, true},
        {O::Revoke, psNotGranted, psNotGranted, true},      {O::Revoke, psGrantPending, psNotGranted, true},
        {O::Revoke, psRevokePending, psRevokePending, true}, {O::Reset, psGranted, psGranted, false},
        {O::Reset, psGrantPending, psNotGranted, false},    {O::Reset, psRevokePending, psGranted, false},
        {O::Save, psNotGranted, psNotGranted, false},       {O::Save, psGrantPending, psGranted, false},
        {O::Save, psRevokePending, psNotGranted, false},    {O::Save, psUnknown, psUnknown, false},
    };
}
// Runs the cases on grantees of that class over `schema`, the update privilege on `grantable`
// (named "T") moving, select made pending before, and checks the states and the flag after
template <class Grantee>
void ExpectGranteeStateCases(IKLR_Schema* schema, IKLR_Grantable* grantable) {
    for (const GranteeStateCase& c : GranteeStateCases()) {
        Grantee g(schema, QStringLiteral("U"), gtServerUser);
        g.PrivilegeForGrantable(QStringLiteral("T"))->SetPrivilege(prUpdate, c.from);
        g.TogglePrivilegeState(grantable, {prSelect});  // grants changed on, select pending
        switch (c.op) {
        case GranteeOp::Toggle: g.TogglePrivilegeState(grantable, {prUpdate}); break;
        case GranteeOp::Grant: g.Grant(grantable, {prUpdate}); break;
        case GranteeOp::Revoke: g.Revoke(grantable, {prUpdate}); break;
        case GranteeOp::Reset: g.Reset(grantable, {prUpdate}); break;
        case GranteeOp::Save: g.Save(grantable, {prDelete}); break;  // Save settles the whole record
        }
        EXPECT_EQ(g.PrivilegeState(grantable, prUpdate), c.to) << int(c.op) << "/" << int(c.from);
        EXPECT_EQ(g.GetGrantsChanged(), c.changedAfter) << int(c.op) << "/" << int(c.from);
        if (c.op == GranteeOp::Save) EXPECT_EQ(g.PrivilegeState(grantable, prSelect), psGranted);
        if (c.op == GranteeOp::Reset) EXPECT_EQ(g.PrivilegeState(grantable, prSelect), psGrantPending) << "only the given set is reset";
    }
}

}  // namespace klrtest
