// TIBFUDFAccessT: the one implementation of TIBFUDFAccess over a module's kinds record
// (uIBFUDFAccess.h). Included only by the module unit that instantiates it.
#pragma once

#include "uIBEditorPage.h"
#include "uIBFUDF.h"
#include "uIBFUDFAccess.h"

template <class K>
class TIBFUDFAccessT : public TIBFUDFAccess {
public:
    using Function = typename K::Function;
    using Arg = typename K::Argument;

    IKLR_BaseInterface* Attach(IKLR_BaseInterface* object) const override {
        auto* iface = IBAttachAs<typename K::Iface>(object, K::IfaceName);
        return iface ? dynamic_cast<Function*>(iface) : nullptr;
    }
    QString ModuleName(IKLR_BaseInterface* f) const override { return Own(f) ? Own(f)->GetModuleName() : QString(); }
    void SetModuleName(IKLR_BaseInterface* f, const QString& value) const override {
        if (Own(f)) Own(f)->SetModuleName(value);
    }
    QString EntryPoint(IKLR_BaseInterface* f) const override { return Own(f) ? Own(f)->GetEntryPoint() : QString(); }
    void SetEntryPoint(IKLR_BaseInterface* f, const QString& value) const override {
        if (Own(f)) Own(f)->SetEntryPoint(value);
    }
    bool System(IKLR_BaseInterface* f) const override { return Own(f) && Own(f)->GetSystemUDF(); }

    int InputCount(IKLR_BaseInterface* f) const override { return Own(f) ? int(Own(f)->GetInputArguments().size()) : 0; }
    bool HasArgument(IKLR_BaseInterface* f, int row) const override { return At(f, row) != nullptr; }
    TKLR_Datatype Type(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a ? a->GetArgumentType() : dtUnknown;
    }
    void SetType(IKLR_BaseInterface* f, int row, TKLR_Datatype value) const override {
        if (Arg* a = At(f, row)) a->SetArgumentType(value);
    }
    QString TypeText(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a ? a->GetDatatypeString() : QString();
    }
    int Length(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a ? a->GetArgumentLength() : 0;
    }
    void SetLength(IKLR_BaseInterface* f, int row, int value) const override {
        if (Arg* a = At(f, row)) a->SetArgumentLength(value);
    }
    int Scale(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a ? a->GetArgumentScale() : 0;
    }
    void SetScale(IKLR_BaseInterface* f, int row, int value) const override {
        if (Arg* a = At(f, row)) a->SetArgumentScale(value);
    }
    bool LengthEditable(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a && a->GetLengthEditable();
    }
    bool ScaleEditable(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a && a->GetScaleEditable();
    }
    int Mechanism(IKLR_BaseInterface* f, int row) const override {
        Arg* a = At(f, row);
        return a ? int(a->GetMechanism()) : int(amByReference);
    }
    void SetMechanism(IKLR_BaseInterface* f, int row, int value) const override {
        if (Arg* a = At(f, row)) a->SetMechanism(TZNRUDFArgumentMechanism(value));
    }

    void AddInput(IKLR_BaseInterface* f) const override {
        Function* function = Own(f);
        if (!function) return;
        auto* argument = new Arg(function, 1);  // RDB$MECHANISM 1: by reference
        argument->Position = int(function->GetInputArguments().size()) + 1;
        function->AddArgument(argument);
    }
    void RemoveInput(IKLR_BaseInterface* f, int row) const override {
        if (row == kReturnRow) return;
        if (Arg* a = At(f, row)) Own(f)->RemoveArgument(a);
    }

private:
    static Function* Own(IKLR_BaseInterface* f) { return dynamic_cast<Function*>(f); }
    static Arg* At(IKLR_BaseInterface* f, int row) {
        Function* function = Own(f);
        if (!function) return nullptr;
        if (row == kReturnRow) return function->GetReturnArgument();
        const auto& inputs = function->GetInputArguments();
        return row >= 0 && row < int(inputs.size()) ? inputs[size_t(row)].get() : nullptr;
    }
};
